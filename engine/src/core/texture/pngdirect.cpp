// The direct PNG path (see pngdirect.h). Taken only where the result is the one libpng
// gives with the front end's settings: 8-bit RGB or RGBA, not interlaced, every chunk's
// CRC right, only chunks that leave the pixels alone, the IDAT chunks in one run, the
// stream inflating to exactly the rows. Inflating the whole stream at once into a pixel
// buffer and undoing each row's filter while it is in the cache cost a fraction of
// libpng's row-at-a-time inflate and copies. Depends on libdeflate and zlib's crc32.
#include "pngdirect.h"

#include "cv/imagecodec.h"
#include "cv/pixelbuffer.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ZI50 {

namespace {

// The inflater of each decoding thread, made once.
struct TInflater {
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    ~TInflater()
    {
        if (inflater)
            libdeflate_free_decompressor(inflater);
    }
};

uint32_t Be32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool Is(const unsigned char* type, const char* name)
{
    return memcmp(type, name, 4) == 0;
}

// Ancillary chunks libpng reads without changing the pixels the front end asks for.
bool LeavesPixels(const unsigned char* type)
{
    static const char* const kNames[] = {"bKGD", "pHYs", "tEXt", "zTXt", "iTXt", "tIME", "oFFs", "vpAg"};
    for (const char* name : kNames)
        if (Is(type, name))
            return true;
    return false;
}

struct THeader {
    uint32_t width = 0, height = 0;
    int channels = 0;
};

// Walks the chunks: the header, the IDAT run joined in place (moved down over the chunks'
// framing, which is checked by then) into *stream, *streamBytes long, and IEND. False for
// anything this path does not take.
bool ReadChunks(unsigned char* file, size_t size, THeader* header, unsigned char** stream, size_t* streamBytes)
{
    static const unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (size < 8 || memcmp(file, kSignature, 8) != 0)
        return false;
    *stream = nullptr;
    *streamBytes = 0;
    size_t at = 8;
    int idatRun = 0;   // 0 none yet, 1 in the run, 2 the run ended
    bool first = true;
    while (at + 12 <= size) {
        const uint32_t length = Be32(file + at);
        const unsigned char* type = file + at + 4;
        if (length > size - at - 12)
            return false;
        unsigned char* data = file + at + 8;
        if (uint32_t(crc32(crc32(0, nullptr, 0), type, length + 4)) != Be32(data + length))
            return false;
        at += 12 + size_t(length);
        if (first != Is(type, "IHDR"))
            return false;
        if (first) {
            first = false;
            if (length != 13)
                return false;
            header->width = Be32(data);
            header->height = Be32(data + 4);
            const int depth = data[8], colour = data[9];
            if (depth != 8 || (colour != 2 && colour != 6) || data[10] != 0 || data[11] != 0 || data[12] != 0)
                return false;
            header->channels = colour == 6 ? 4 : 3;
        } else if (Is(type, "IDAT")) {
            if (idatRun == 2)
                return false;
            if (idatRun == 0)
                *stream = data;
            idatRun = 1;
            memmove(*stream + *streamBytes, data, length);
            *streamBytes += length;
        } else if (Is(type, "IEND")) {
            return idatRun != 0;
        } else if (LeavesPixels(type)) {
            idatRun = idatRun ? 2 : 0;
        } else {
            return false;
        }
    }
    return false;   // no IEND
}

// Paeth's predictor, as the format defines it.
inline unsigned char Paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return (unsigned char)(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes one row's filter in place; prev is the row above, already undone (zeros for the
// first). False for an unknown filter.
template <int Bpp>
bool Unfilter(int filter, unsigned char* row, const unsigned char* prev, size_t bytes)
{
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (size_t i = Bpp; i < bytes; ++i)
            row[i] = (unsigned char)(row[i] + row[i - Bpp]);
        return true;
    case 2:
        for (size_t i = 0; i < bytes; ++i)
            row[i] = (unsigned char)(row[i] + prev[i]);
        return true;
    case 3:
        for (size_t i = 0; i < Bpp; ++i)
            row[i] = (unsigned char)(row[i] + (prev[i] >> 1));
        for (size_t i = Bpp; i < bytes; ++i)
            row[i] = (unsigned char)(row[i] + ((row[i - Bpp] + prev[i]) >> 1));
        return true;
    case 4:
        for (size_t i = 0; i < Bpp; ++i)
            row[i] = (unsigned char)(row[i] + prev[i]);
        for (size_t i = Bpp; i < bytes; ++i)
            row[i] = (unsigned char)(row[i] + Paeth(row[i - Bpp], prev[i], prev[i - Bpp]));
        return true;
    default:
        return false;
    }
}

// Rows of red, green, blue (alpha) into blue, green, red, alpha texels. out may be rows
// itself when each texel takes no more bytes than a pixel of the rows (alpha pictures):
// texel row y then ends before the filtered row y + 1 begins, and the row above is kept
// unfiltered apart, so that no byte is written before it is read.
template <int Bpp>
bool Rows(unsigned char* rows, uint32_t width, uint32_t height, unsigned char* out)
{
    static_assert(Bpp == 3 || Bpp == 4, "8-bit RGB or RGBA rows");
    const size_t bytes = size_t(width) * Bpp, stride = bytes + 1;
    std::vector<unsigned char> above(bytes, 0);   // the row above, unfiltered (zeros first)
    for (uint32_t y = 0; y < height; ++y) {
        unsigned char* row = rows + stride * y + 1;
        if (!Unfilter<Bpp>(row[-1], row, above.data(), bytes))
            return false;
        memcpy(above.data(), row, bytes);
        const unsigned char* p = above.data();
        unsigned char* texel = out + size_t(width) * 4 * y;
        for (uint32_t x = 0; x < width; ++x, texel += 4, p += Bpp) {
            texel[0] = p[2];
            texel[1] = p[1];
            texel[2] = p[0];
            texel[3] = Bpp == 4 ? p[3] : 0xFF;
        }
    }
    return true;
}

} // namespace

int cvPngDecodeDirect(unsigned char* file, size_t size, unsigned char** pixels, int* width, int* height,
                      int* alphaFlag)
{
    static thread_local TInflater inflater;
    THeader header;
    unsigned char* stream = nullptr;
    size_t streamBytes = 0;
    if (!file || !pixels || !inflater.inflater || !ReadChunks(file, size, &header, &stream, &streamBytes))
        return 0;
    const uint64_t w = header.width, h = header.height;
    if (w == 0 || h == 0 || w > uint64_t(kMaxImageSide) || h > uint64_t(kMaxImageSide) ||
        int64_t(w * h) > kMaxImagePixels)
        return 0;
    // Deflate expands at most about 1032 : 1: more rows than the file can hold are left
    // to libpng's refusal.
    const size_t rowsBytes = size_t((w * header.channels + 1) * h);
    if (double(rowsBytes) > double(size) * 1100.0 + 65536.0)
        return 0;
    // The inflated rows in a pixel buffer: a freed one serves the next picture while a
    // load goes on, and they leave the process together once it ends.
    unsigned char* rows = static_cast<unsigned char*>(cvAllocPixels(rowsBytes));
    size_t inflated = 0;
    int ok = rows &&
             libdeflate_zlib_decompress(inflater.inflater, stream, streamBytes, rows, rowsBytes, &inflated) ==
                 LIBDEFLATE_SUCCESS &&
             inflated == rowsBytes;
    // An alpha picture's texels take the rows' own buffer (a level's largest pictures then
    // need one buffer each while they decode, not two); three-byte rows are shorter than
    // their texels, which go into a buffer of their own.
    unsigned char* out = nullptr;
    if (ok)
        out = header.channels == 4 ? rows : static_cast<unsigned char*>(cvAllocPixels(size_t(w * h * 4)));
    if (out)
        ok = header.channels == 4 ? Rows<4>(rows, uint32_t(w), uint32_t(h), out)
                                  : Rows<3>(rows, uint32_t(w), uint32_t(h), out);
    else
        ok = 0;
    if (out != rows)
        cvFreePixels(rows);
    if (!ok) {
        cvFreePixels(out);
        return 0;
    }
    *pixels = out;
    *width = int(w);
    *height = int(h);
    if (alphaFlag)
        *alphaFlag = header.channels == 4 ? 1 : 0;
    return 1;
}

} // namespace ZI50
