// The direct PNG path: the common 8-bit RGB and RGBA pictures decoded from a file held in
// memory with one whole-stream inflate (libdeflate) and the row filters undone here,
// straight into the blue, green, red, alpha buffer. Anything else (other formats,
// interlacing, chunks that change pixels, damage of any kind) is left to libpng, which
// decodes it or says what is wrong.
#pragma once

#include <cstddef>
#include <memory>

namespace ZI50 {

// A byte buffer kept by a decoding thread between pictures: grown without clearing,
// given back after a picture that needed more than kMostKept.
class TKeptBytes {
public:
    static constexpr size_t kMostKept = 4u << 20;
    unsigned char* Get(size_t bytes);
    void Trim();

private:
    std::unique_ptr<unsigned char[]> mBytes;
    size_t mSize = 0;
};

// 1 with *pixels (from cvAllocPixels), the size and the alpha flag set; 0 when the
// picture is not one this path takes (nothing allocated, nothing reported).
int cvPngDecodeDirect(const unsigned char* file, size_t size, unsigned char** pixels, int* width,
                      int* height, int* alphaFlag);

} // namespace ZI50
