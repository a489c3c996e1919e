// PNG front end over libpng 1.6: reads and writes logical files through cv_read/cv_write,
// delivers blue, green, red, alpha pixels. The error context is each call's own png_struct
// jump buffer, so decodes on several threads do not disturb each other. Header fields are
// checked against the size caps and the bytes in the file before the pixel buffer exists.
// Functions that call setjmp hold no C++ objects with destructors.
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/imagecodec.h"
#include "cv/pixelbuffer.h"
#include "pngdirect.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct TPngReadState {
    ZI50::TFile* file;
    const char* name;  // for the debug lines: a refused file is named
};

void PngReadData(png_structp png, png_bytep data, png_size_t length)
{
    TPngReadState* st = static_cast<TPngReadState*>(png_get_io_ptr(png));
    if (cv_read(st->file, data, (int)length) != (int)length)
        png_error(png, "Read Error");
}

void PngWriteData(png_structp png, png_bytep data, png_size_t length)
{
    ZI50::TFile* file = static_cast<ZI50::TFile*>(png_get_io_ptr(png));
    if (cv_write(file, data, (int)length) != (int)length)
        png_error(png, "Write Error");
}

void PngFlush(png_structp) {}

void PngError(png_structp png, png_const_charp message)
{
    const TPngReadState* st = static_cast<const TPngReadState*>(png_get_error_ptr(png));
    if (st && st->name)
        ZI50::cvWriteDbg("ERROR: PNG: %s: %s", st->name, message ? message : "");
    else
        ZI50::cvWriteDbg("ERROR: PNG: %s", message ? message : "");
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

long PngFileSize(ZI50::TFile* file)
{
    long here = cv_tell(file);
    cv_seek(file, 0, ZI50::kSeekEnd);
    long size = cv_tell(file);
    cv_seek(file, here, ZI50::kSeekStart);
    return size;
}

// The decode proper; pixels, rows are released by the caller on failure.
int PngDecode(ZI50::TFile* file, const char* name, long fileSize, unsigned char** pixels, png_bytep** rows,
              int* width, int* height, int* alphaFlag)
{
    TPngReadState state = {file, name};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, PngError, PngWarning);
    if (!png)
        return 0;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return 0;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    png_set_user_limits(png, ZI50::kMaxImageSide, ZI50::kMaxImageSide);
#if defined(PNG_IGNORE_ADLER32)
    // Every chunk's CRC is still checked, and it covers the same compressed bytes: the
    // zlib stream's own Adler-32 over the inflated rows (a tenth of the decode) adds no
    // check a damaged file would fail only there.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_set_read_fn(png, &state, PngReadData);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);

    png_uint_32 w = 0, h = 0;
    int depth = 0, colourType = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colourType, nullptr, nullptr, nullptr);
    // Deflate expands at most about 1032 : 1; a header that promises more pixels than the
    // file can hold is refused before the buffer is made.
    double rawBytes = ((double)w * depth * png_get_channels(png, info) / 8.0 + 1.0) * h;
    if (w == 0 || h == 0 || (int64_t)w * h > ZI50::kMaxImagePixels ||
        rawBytes > (double)fileSize * 1100.0 + 65536.0) {
        ZI50::cvWriteDbg("ERROR: PNG: %s: image size %ux%u refused", name ? name : "", (unsigned)w, (unsigned)h);
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }

    if (depth == 16)
        png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE || depth < 8)
        png_set_expand(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double gamma = 0.0;
    if (png_get_gAMA(png, info, &gamma))
        png_set_gamma(png, 2.2, gamma);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_read_update_info(png, info);

    int alpha = (colourType & PNG_COLOR_MASK_ALPHA) ? 1 : 0;
    if (colourType == PNG_COLOR_TYPE_PALETTE && png_get_valid(png, info, PNG_INFO_tRNS))
        alpha = 1;

    size_t rowBytes = (size_t)w * 4;
    if (png_get_rowbytes(png, info) != rowBytes) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    // Every row is written by png_read_image (a failure frees the buffer), so it is not
    // zeroed first: that would touch a large picture's pages twice.
    *pixels = static_cast<unsigned char*>(ZI50::cvAllocPixels((size_t)h * rowBytes));
    *rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * h));
    if (!*pixels || !*rows) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    for (png_uint_32 y = 0; y < h; ++y)
        (*rows)[y] = *pixels + rowBytes * y;
    png_read_image(png, *rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    *width = (int)w;
    *height = (int)h;
    *alphaFlag = alpha;
    return 1;
}

int PngEncode(ZI50::TFile* file, int width, int height, int stride, const unsigned char* pixels,
              png_bytep* rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png)
        return 0;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return 0;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return 0;
    }
    png_set_write_fn(png, file, PngWriteData, PngFlush);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    for (int y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(pixels + (size_t)stride * y);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return 1;
}

// The whole file read into a pixel buffer (kept for the next picture while a load goes
// on, like the pictures' own) and tried on the direct path; 0 when
// that path does not take it (libpng then reads the file from just after its signature).
int DecodeDirect(ZI50::TFile* file, long size, unsigned char** pixels, int* width, int* height, int* alpha)
{
    const long kMostBytes = 64l << 20;
    if (size <= 8 || size > kMostBytes)
        return 0;
    unsigned char* bytes = static_cast<unsigned char*>(ZI50::cvAllocPixels(size_t(size)));
    cv_seek(file, 0, ZI50::kSeekStart);
    int ok = bytes && cv_read(file, bytes, int(size)) == int(size) &&
             ZI50::cvPngDecodeDirect(bytes, size_t(size), pixels, width, height, alpha);
    ZI50::cvFreePixels(bytes);
    return ok;
}

} // namespace

extern "C" {

int EzPngLoadImage(const char* name, unsigned char** pixels, int* width, int* height,
                   unsigned long* backgroundColour, int* alphaFlag)
{
    if (backgroundColour)
        *backgroundColour = 0;
    if (!pixels || !width || !height)
        return 0;
    if (*pixels) {
        ZI50::cvFreePixels(*pixels);
        *pixels = nullptr;
    }
    if (!name)
        return 0;
    ZI50::TFile* file = ::cv_open(name, ZI50::kFileRead);
    if (!file)
        return 0;
    unsigned char sig[8];
    if (cv_read(file, sig, 8) != 8 || png_sig_cmp(sig, 0, 8) != 0) {
        ZI50::cvWriteDbg("ERROR: PNG: %s: not a PNG file", name);
        cv_close(file);
        return 0;
    }
    long size = PngFileSize(file);
    int alpha = 0;
    if (DecodeDirect(file, size, pixels, width, height, &alpha)) {
        cv_close(file);
        if (alphaFlag)
            *alphaFlag = alpha;
        return 1;
    }
    cv_seek(file, 8, ZI50::kSeekStart);
    png_bytep* rows = nullptr;
    int ok = PngDecode(file, name, size, pixels, &rows, width, height, &alpha);
    free(rows);
    cv_close(file);
    if (!ok) {
        ZI50::cvFreePixels(*pixels);
        *pixels = nullptr;
        return 0;
    }
    if (alphaFlag)
        *alphaFlag = alpha;
    return 1;
}

int EzPngSaveImage(const char* name, float, int width, int height, int stride,
                   const unsigned char* pixels)
{
    if (!name || !pixels || width <= 0 || height <= 0 || width > ZI50::kMaxImageSide ||
        height > ZI50::kMaxImageSide || stride < width * 4)
        return 0;
    std::string target = name;
    std::string temp = target + ".tmp";
    ZI50::TFile* file = ::cv_open(temp.c_str(), ZI50::kFileWrite);
    if (!file)
        return 0;
    png_bytep* rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * height));
    int ok = rows ? PngEncode(file, width, height, stride, pixels, rows) : 0;
    free(rows);
    cv_close(file);
    ZI50::str tempPath = ZI50::TFile::TranslateResource(ZI50::str(temp.c_str()), false);
    ZI50::str targetPath = ZI50::TFile::TranslateResource(ZI50::str(name), false);
    if (ok && (tempPath.empty() || targetPath.empty() ||
               std::rename(tempPath.c_str(), targetPath.c_str()) != 0)) {
        ZI50::cvWriteDbg("ERROR: PNG: could not replace %s", name);
        ok = 0;
    }
    if (!ok && !tempPath.empty())
        std::remove(tempPath.c_str());
    return ok;
}

void EzPngFreeImage(unsigned char* pixels) { ZI50::cvFreePixels(pixels); }

} // extern "C"
