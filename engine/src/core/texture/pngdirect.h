// The direct PNG path: the common 8-bit RGB and RGBA pictures decoded from a file held in
// memory with one whole-stream inflate (libdeflate) and the row filters undone here,
// straight into the blue, green, red, alpha buffer. Anything else (other formats,
// interlacing, chunks that change pixels, damage of any kind) is left to libpng, which
// decodes it or says what is wrong.
#pragma once

#include <cstddef>

namespace ZI50 {

// 1 with *pixels (from cvAllocPixels), the size and the alpha flag set; 0 when the
// picture is not one this path takes (nothing allocated, nothing reported). The file's
// bytes are used as scratch: the image data is joined in place.
int cvPngDecodeDirect(unsigned char* file, size_t size, unsigned char** pixels, int* width,
                      int* height, int* alphaFlag);

} // namespace ZI50
