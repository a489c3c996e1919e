// The PNG front end's two paths give the same texels: 8-bit RGB and RGBA files (each row
// filter, odd widths, the image data split over many chunks, text chunks between) against
// libpng's own decode of the same bytes; formats the direct path leaves to libpng still
// load; damaged files are refused with a debug line, never decoded into garbage.
#include "lua_testutil.h"

#include "cv/file.h"
#include "cv/imagecodec.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

using namespace ZI50;

namespace {

// Encode turns one of these into a whole PNG file. The tests also read their expectations from it:
// width and height are what Load must report, and colour decides the expected alpha flag.
struct TFixture {
    const char* name;
    int colour;      // PNG_COLOR_TYPE_*
    int depth;
    int filters;     // PNG_FILTER_* (several: libpng picks per row)
    bool interlaced;
    int width, height;
};

// libpng calls this for every piece it writes. The I/O pointer is the string handed to
// png_set_write_fn, so appending in call order builds the complete file in memory.
void WriteBytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Must be a real function: given a null flush callback, libpng falls back on its stdio flush,
// which would take the string for a FILE*.
void NoFlush(png_structp) {}

// Pixels that exercise every filter: gradients, noise, edges.
std::string Encode(const TFixture& f)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handlers given, libpng reports a failure by jumping back here. The empty
    // string returned then is what the callers can test for.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(png, &out, WriteBytes, NoFlush);
    png_set_IHDR(png, info, f.width, f.height, f.depth, f.colour,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, 0, f.filters);
    // Each time this buffer fills, its contents go out as one IDAT chunk, so a chunk carries at
    // most 97 bytes of the compressed stream and a reader has to join the stream across chunk
    // borders.
    png_set_compression_buffer_size(png, 97);   // many IDAT chunks
    png_color palette[4] = {{10, 20, 30}, {200, 100, 0}, {0, 255, 128}, {255, 255, 255}};
    if (f.colour == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette, 4);
    // Set before png_write_info, so the text chunk lands ahead of the image data and a reader must
    // step over it to reach the first IDAT.
    png_text text;
    memset(&text, 0, sizeof(text));
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = const_cast<char*>("Comment");
    text.text = const_cast<char*>("made by the test");
    png_set_text(png, info, &text, 1);
    png_write_info(png, info);
    const int channels = f.colour == PNG_COLOR_TYPE_RGBA ? 4 : f.colour == PNG_COLOR_TYPE_RGB ? 3 : 1;
    // An RGBA row 37 wide gives 37 * 4 * 8 / 8 + 1 = 149 bytes, of which libpng reads 148; it adds
    // the filter byte itself. The spare byte covers the division rounding down at depths below 8.
    const size_t rowBytes = size_t(f.width) * channels * f.depth / 8 + 1;
    std::vector<std::vector<unsigned char>> rows(f.height, std::vector<unsigned char>(rowBytes));
    // A fixed seed, so each run encodes the same pixels; the unsigned multiplication simply wraps.
    uint32_t r = 12345;
    for (int y = 0; y < f.height; ++y)
        for (size_t i = 0; i < rowBytes; ++i) {
            r = r * 1664525u + 1013904223u;
            // A slope of 7 per byte and 3 per row, noise of 0 to 15 from the generator's high
            // bits, and a jump of 90 at every eleventh byte. For y = 1, i = 11 that is 77 + 3 + 90
            // = 170 plus noise; the cast wraps larger sums modulo 256.
            rows[y][i] = (unsigned char)((i * 7 + y * 3) + ((r >> 24) & 15) + (i % 11 == 0 ? 90 : 0));
            // The palette has four entries, so 8-bit indices are cut down to 0..3; a larger one
            // would point past its end.
            if (f.colour == PNG_COLOR_TYPE_PALETTE)
                rows[y][i] &= f.depth == 8 ? 3 : 0xFF;
        }
    // All rows are handed over together because Adam7 interlacing goes over the picture in several
    // passes. The pointers stay good since rows is not resized after this.
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// libpng's own reading of the bytes as blue, green, red, alpha.
std::vector<unsigned char> Reference(const std::string& bytes, int* w, int* h)
{
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return {};
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it. BGRA makes it four bytes a pixel for every colour type,
    // so 37 x 13 needs 1924 bytes, and files without alpha get 255.
    image.format = PNG_FORMAT_BGRA;
    std::vector<unsigned char> px(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr))
        return {};
    *w = int(image.width);
    *h = int(image.height);
    return px;
}

// alpha starts at -1, so a flag the loader left unset matches neither of the expected values 0 and
// 1.
struct TLoaded {
    int ok = 0, w = 0, h = 0, alpha = -1;
    std::vector<unsigned char> px;
};

TLoaded Load(const std::string& bytes)
{
    TFile::AddMemoryFile(str("mem/direct.png"), bytes.data(), bytes.size());
    TLoaded got;
    unsigned char* out = nullptr;
    unsigned long bg = 0;
    got.ok = EzPngLoadImage("mem/direct.png", &out, &got.w, &got.h, &bg, &got.alpha);
    // Pixels are copied out only on success, before the buffer is freed. The free runs after a
    // failure as well, which is why out has to start as null.
    if (got.ok)
        got.px.assign(out, out + size_t(got.w) * got.h * 4);
    EzPngFreeImage(out);
    // Every Load uses this one name, so the entry is replaced by an empty one before the next
    // bytes are registered.
    TFile::AddMemoryFile(str("mem/direct.png"), nullptr, 0);
    return got;
}

// Rewrites the CRC of the chunk whose data starts at dataAt (length bytes).
void FixCrc(std::string* bytes, size_t dataAt, size_t length)
{
    // A PNG chunk's CRC covers the four type bytes and the data but not the length field, hence
    // the start four bytes before dataAt. The four CRC bytes must already exist in the string, as
    // they are overwritten in place, highest byte first.
    const unsigned char* type = reinterpret_cast<const unsigned char*>(bytes->data()) + dataAt - 4;
    uLong crc = crc32(0, type, uInt(length + 4));
    for (int i = 0; i < 4; ++i)
        (*bytes)[dataAt + length + i] = char((crc >> (24 - 8 * i)) & 0xFF);
}

// Where the first chunk of the type begins (its length field); npos when none.
size_t FindChunk(const std::string& bytes, const char* type)
{
    // Chunks start after the 8-byte signature. Each has 12 bytes around its data (length, type,
    // CRC), so after an IHDR of 13 bytes at 8 the next chunk is at 8 + 12 + 13 = 33. A length
    // running past the end just ends the loop.
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        const size_t length = (size_t(p[0]) << 24) | (size_t(p[1]) << 16) | (size_t(p[2]) << 8) | p[3];
        if (memcmp(p + 4, type, 4) == 0)
            return at;
        at += 12 + length;
    }
    return std::string::npos;
}

TEST(PngDirect, EveryFilterAndFormatGivesLibpngsTexels)
{
    // Fixtures with a single filter tie a failure to that filter. The picture one pixel wide has
    // no left neighbour in any row, so its Sub and edge handling rest on zeros alone.
    const TFixture kFixtures[] = {
        {"rgba none", PNG_COLOR_TYPE_RGBA, 8, PNG_FILTER_NONE, false, 37, 13},
        {"rgba sub", PNG_COLOR_TYPE_RGBA, 8, PNG_FILTER_SUB, false, 37, 13},
        {"rgba up", PNG_COLOR_TYPE_RGBA, 8, PNG_FILTER_UP, false, 37, 13},
        {"rgba average", PNG_COLOR_TYPE_RGBA, 8, PNG_FILTER_AVG, false, 37, 13},
        {"rgba paeth", PNG_COLOR_TYPE_RGBA, 8, PNG_FILTER_PAETH, false, 37, 13},
        {"rgba mixed", PNG_COLOR_TYPE_RGBA, 8, PNG_ALL_FILTERS, false, 64, 40},
        {"rgb sub", PNG_COLOR_TYPE_RGB, 8, PNG_FILTER_SUB, false, 1, 9},
        {"rgb average", PNG_COLOR_TYPE_RGB, 8, PNG_FILTER_AVG, false, 29, 17},
        {"rgb paeth", PNG_COLOR_TYPE_RGB, 8, PNG_FILTER_PAETH, false, 29, 17},
        {"rgb mixed", PNG_COLOR_TYPE_RGB, 8, PNG_ALL_FILTERS, false, 50, 33},
        // Left to libpng: the same texels by its road.
        {"rgba interlaced", PNG_COLOR_TYPE_RGBA, 8, PNG_ALL_FILTERS, true, 21, 11},
        {"gray", PNG_COLOR_TYPE_GRAY, 8, PNG_ALL_FILTERS, false, 19, 7},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, PNG_FILTER_NONE, false, 19, 7},
    };
    for (const TFixture& f : kFixtures) {
        SCOPED_TRACE(f.name);
        const std::string bytes = Encode(f);
        ASSERT_FALSE(bytes.empty());
        int w = 0, h = 0;
        const std::vector<unsigned char> want = Reference(bytes, &w, &h);
        ASSERT_FALSE(want.empty());
        const TLoaded got = Load(bytes);
        ASSERT_EQ(got.ok, 1);
        EXPECT_EQ(got.w, f.width);
        EXPECT_EQ(got.h, f.height);
        // The flag follows the colour type, not the alpha values found in the pixels.
        EXPECT_EQ(got.alpha, f.colour == PNG_COLOR_TYPE_RGBA ? 1 : 0);
        EXPECT_TRUE(got.px == want);
    }
}

TEST(PngDirect, DamagedFilesAreRefusedWithADebugLine)
{
    const TFixture kPaeth = {"rgba paeth", PNG_COLOR_TYPE_RGBA, 8, PNG_FILTER_PAETH, false, 37, 13};
    const std::string good = Encode(kPaeth);
    // The first IDAT of many, while IEND marks the end of them all; the damage below cuts and
    // splices at these two offsets.
    const size_t idat = FindChunk(good, "IDAT"), iend = FindChunk(good, "IEND");
    ASSERT_NE(idat, std::string::npos);
    ASSERT_NE(iend, std::string::npos);
    struct TDamage {
        const char* name;
        std::string bytes;
    };
    std::string badCrc = good;
    // Skips the length and type fields and flips one bit in the fourth data byte, so the byte is
    // certain to differ.
    badCrc[idat + 8 + 3] ^= 0x40;   // image data changed, its CRC not
    // A row's filter byte of 7: the zlib stream is made anew so that only the filter is wrong.
    std::string badFilter;
    {
        const size_t rowBytes = 37 * 4 + 1;
        // Each row is a filter byte and 148 pixel bytes, all 1, which makes every row a valid Sub
        // row. Overwriting byte 5 * 149 = 745 then spoils the sixth row only, after five good
        // ones.
        std::vector<unsigned char> raw(rowBytes * 13, 1);
        raw[rowBytes * 5] = 7;
        // Goes into compress as the room available and comes back as the real length, which the
        // chunk header, the data and the CRC below all use.
        uLongf packedSize = compressBound(uLong(raw.size()));
        std::vector<unsigned char> packed(packedSize);
        compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
        badFilter = good.substr(0, idat);
        const unsigned char head[8] = {(unsigned char)(packedSize >> 24), (unsigned char)(packedSize >> 16),
                                       (unsigned char)(packedSize >> 8), (unsigned char)packedSize,
                                       'I', 'D', 'A', 'T'};
        badFilter.append(reinterpret_cast<const char*>(head), 8);
        const size_t dataAt = badFilter.size();
        badFilter.append(reinterpret_cast<const char*>(packed.data()), packedSize);
        // Room for the CRC, which FixCrc fills in; without a right CRC the file could be refused
        // for that instead of for its filter.
        badFilter.append(4, '\0');
        FixCrc(&badFilter, dataAt, packedSize);
        badFilter += good.substr(iend);
    }
    // The cut at idat + 40 leaves the 8 header bytes and 32 bytes of data, less than the chunk's
    // length promises. The file without IEND still has all its image data and must be refused all
    // the same.
    const TDamage kDamage[] = {
        {"image data with a wrong CRC", badCrc},
        {"cut inside the image data", good.substr(0, idat + 40)},
        {"no IEND", good.substr(0, iend)},
        {"an unknown row filter", badFilter},
    };
    for (const TDamage& d : kDamage) {
        SCOPED_TRACE(d.name);
        // Made before Load and anew for each case, so that it is in place when the refusal is
        // reported.
        luatest::DbgLines lines;
        const TLoaded got = Load(d.bytes);
        EXPECT_EQ(got.ok, 0);
        EXPECT_TRUE(lines.Has("ERROR: PNG: mem/direct.png"));
    }
}

} // namespace

