// JPEG front end over libjpeg-turbo (6b interface with the extended BGRA colour spaces):
// reads and writes logical files through cv_read/cv_write in 4096-byte steps. Loading and
// saving share one error manager that writes the library's message as a debug line and
// jumps back, so a corrupt file or a failed write returns 0 instead of ending the process.
// Image sizes are checked against the caps and the bytes in the file before allocation.
// Functions that call setjmp hold no C++ objects with destructors.
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/imagecodec.h"
#include "cv/pixelbuffer.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// Turns a JPEG file into a top-down buffer of 4-byte BGRA pixels and writes such rows back as a
// JPEG. The two exported entry points check arguments and own the file handle; JpegDecode and
// JpegEncode each own one library object and run it from create to destroy. The library pulls or
// pushes bytes through callbacks on TJpegSource and TJpegDest, which carry the file and its
// buffer. Any library error leaves through cv_error_exit to the setjmp of the running call. State
// lives in that call's locals, so calls share nothing here.
const int kBufferSize = 4096;

struct TJpegError {
    // Must stay the first member: the library only knows a jpeg_error_mgr pointer, and
    // cv_error_exit casts it back to reach mJump.
    jpeg_error_mgr mPub;
    jmp_buf mJump;
};

void cv_output_message(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    // The message goes in as an argument, so a percent sign in it is not taken as a format.
    ZI50::cvWriteDbg("%s", text);
}

void cv_error_exit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    TJpegError* err = reinterpret_cast<TJpegError*>(cinfo->err);
    // The library requires error_exit not to return. The jump is valid only while the function
    // that called setjmp is still running.
    longjmp(err->mJump, 1);
}

struct TJpegSource {
    jpeg_source_mgr mPub;
    ZI50::TFile* mFile;
    JOCTET* mBuffer;
    bool mStartOfFile;
};

void init_source_tfile(j_decompress_ptr cinfo)
{
    reinterpret_cast<TJpegSource*>(cinfo->src)->mStartOfFile = true;
}

// Refills the whole buffer. Assuming full reads, a 10000-byte file arrives as 4096, 4096 and 1808
// bytes. It never returns FALSE, so the library never suspends and callers need not handle a
// partial result.
boolean fill_input_buffer_tfile(j_decompress_ptr cinfo)
{
    TJpegSource* src = reinterpret_cast<TJpegSource*>(cinfo->src);
    int got = cv_read(src->mFile, src->mBuffer, kBufferSize);
    if (got <= 0) {
        // An empty file is an error, but one that ends early gets a warning and a made-up end
        // marker, so the library stops asking for data and the rows decoded so far can still be
        // delivered.
        if (src->mStartOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->mBuffer[0] = (JOCTET)0xFF;
        src->mBuffer[1] = (JOCTET)JPEG_EOI;
        got = 2;
    }
    src->mPub.next_input_byte = src->mBuffer;
    src->mPub.bytes_in_buffer = (size_t)got;
    src->mStartOfFile = false;
    return TRUE;
}

void skip_input_data_tfile(j_decompress_ptr cinfo, long count)
{
    TJpegSource* src = reinterpret_cast<TJpegSource*>(cinfo->src);
    if (count <= 0)
        return;
    // Skipping 5000 bytes with 300 buffered leaves 4700, then 604 after one full refill; the
    // pointer then moves 604 into the next one. Past the end of the file each refill supplies 2
    // bytes, so the loop still ends.
    while (count > (long)src->mPub.bytes_in_buffer) {
        count -= (long)src->mPub.bytes_in_buffer;
        fill_input_buffer_tfile(cinfo);
    }
    src->mPub.next_input_byte += count;
    src->mPub.bytes_in_buffer -= (size_t)count;
}

void term_source_tfile(j_decompress_ptr) {}

void jpeg_stdio_src_tfile(j_decompress_ptr cinfo, ZI50::TFile* file)
{
    if (!cinfo->src) {
        // The permanent pool lives until the object is destroyed, so both jump and normal exits
        // free the manager and its buffer without separate code.
        cinfo->src = static_cast<jpeg_source_mgr*>((*cinfo->mem->alloc_small)(
            (j_common_ptr)cinfo, JPOOL_PERMANENT, sizeof(TJpegSource)));
        TJpegSource* src = reinterpret_cast<TJpegSource*>(cinfo->src);
        src->mBuffer = static_cast<JOCTET*>(
            (*cinfo->mem->alloc_small)((j_common_ptr)cinfo, JPOOL_PERMANENT, kBufferSize));
    }
    TJpegSource* src = reinterpret_cast<TJpegSource*>(cinfo->src);
    src->mPub.init_source = init_source_tfile;
    src->mPub.fill_input_buffer = fill_input_buffer_tfile;
    src->mPub.skip_input_data = skip_input_data_tfile;
    src->mPub.resync_to_restart = jpeg_resync_to_restart;
    src->mPub.term_source = term_source_tfile;
    // An empty buffer makes the library call fill_input_buffer_tfile for its first byte.
    src->mPub.bytes_in_buffer = 0;
    src->mPub.next_input_byte = nullptr;
    src->mFile = file;
}

struct TJpegDest {
    jpeg_destination_mgr mPub;
    ZI50::TFile* mFile;
    JOCTET* mBuffer;
};

void init_dest_tfile(j_compress_ptr cinfo)
{
    TJpegDest* dest = reinterpret_cast<TJpegDest*>(cinfo->dest);
    dest->mPub.next_output_byte = dest->mBuffer;
    dest->mPub.free_in_buffer = kBufferSize;
}

boolean empty_output_buffer(j_compress_ptr cinfo)
{
    TJpegDest* dest = reinterpret_cast<TJpegDest*>(cinfo->dest);
    // Writes all 4096 bytes without looking at free_in_buffer, which the library does not keep
    // current when it makes this call.
    if (cv_write(dest->mFile, dest->mBuffer, kBufferSize) != kBufferSize)
        ERREXIT(cinfo, JERR_FILE_WRITE);
    dest->mPub.next_output_byte = dest->mBuffer;
    dest->mPub.free_in_buffer = kBufferSize;
    return TRUE;
}

void term_destination(j_compress_ptr cinfo)
{
    TJpegDest* dest = reinterpret_cast<TJpegDest*>(cinfo->dest);
    // Only the last, partly filled buffer is left here: with 4000 bytes free, 96 are written.
    int left = kBufferSize - (int)dest->mPub.free_in_buffer;
    if (left > 0 && cv_write(dest->mFile, dest->mBuffer, left) != left)
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

void jpeg_stdio_dest_tfile(j_compress_ptr cinfo, ZI50::TFile* file)
{
    if (!cinfo->dest) {
        cinfo->dest = static_cast<jpeg_destination_mgr*>((*cinfo->mem->alloc_small)(
            (j_common_ptr)cinfo, JPOOL_PERMANENT, sizeof(TJpegDest)));
        TJpegDest* dest = reinterpret_cast<TJpegDest*>(cinfo->dest);
        dest->mBuffer = static_cast<JOCTET*>(
            (*cinfo->mem->alloc_small)((j_common_ptr)cinfo, JPOOL_PERMANENT, kBufferSize));
    }
    TJpegDest* dest = reinterpret_cast<TJpegDest*>(cinfo->dest);
    dest->mPub.init_destination = init_dest_tfile;
    dest->mPub.empty_output_buffer = empty_output_buffer;
    dest->mPub.term_destination = term_destination;
    dest->mFile = file;
}

long FileSize(ZI50::TFile* file)
{
    long here = cv_tell(file);
    cv_seek(file, 0, ZI50::kSeekEnd);
    long size = cv_tell(file);
    // Restores the position, since the decode reads on from wherever the file stands.
    cv_seek(file, here, ZI50::kSeekStart);
    return size;
}

// The decode; *pixels (a pixel buffer) is released by the caller on failure.
// volatile keeps the buffer pointer valid across the jump.
int JpegDecode(ZI50::TFile* file, long fileSize, unsigned char* volatile* pixels, int* width,
               int* height)
{
    jpeg_decompress_struct cinfo;
    TJpegError err;
    cinfo.err = jpeg_std_error(&err.mPub);
    err.mPub.error_exit = cv_error_exit;
    err.mPub.output_message = cv_output_message;
    if (setjmp(err.mJump)) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    jpeg_create_decompress(&cinfo);
    // The memory manager exists only after jpeg_create_decompress, so the limit cannot be set
    // earlier.
    cinfo.mem->max_memory_to_use = 16777216;
    jpeg_stdio_src_tfile(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    // Has to follow jpeg_read_header, which sets its own default output space. The library fills
    // the alpha byte with 255.
    cinfo.out_color_space = JCS_EXT_BGRA;
    // A coded block costs at least a few bits, so a file cannot describe more than about a
    // thousand pixels per byte; larger claims are refused before the buffer is made.
    int64_t count = (int64_t)cinfo.image_width * cinfo.image_height;
    // A 10000-byte file may claim up to 10305536 pixels: 3000 x 3000 passes this last test, 4000 x
    // 3000 does not. The product is taken in 64 bits so it cannot wrap.
    if (cinfo.image_width == 0 || cinfo.image_height == 0 ||
        cinfo.image_width > (JDIMENSION)ZI50::kMaxImageSide ||
        cinfo.image_height > (JDIMENSION)ZI50::kMaxImageSide || count > ZI50::kMaxImagePixels ||
        count > (int64_t)fileSize * 1024 + 65536) {
        ZI50::cvWriteDbg("ERROR: JPEG: image size %ux%u refused", (unsigned)cinfo.image_width,
                         (unsigned)cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 4) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    size_t rowBytes = (size_t)cinfo.output_width * 4;
    *pixels = static_cast<unsigned char*>(ZI50::cvAllocPixels(rowBytes * cinfo.output_height));
    if (!*pixels) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    // The library advances output_scanline itself with each row read, so it serves as both loop
    // counter and row index.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = *pixels + rowBytes * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    *width = (int)cinfo.output_width;
    *height = (int)cinfo.output_height;
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return 1;
}

int JpegEncode(ZI50::TFile* file, float quality, int width, int height, int stride,
               const unsigned char* pixels)
{
    jpeg_compress_struct cinfo;
    TJpegError err;
    cinfo.err = jpeg_std_error(&err.mPub);
    err.mPub.error_exit = cv_error_exit;
    err.mPub.output_message = cv_output_message;
    if (setjmp(err.mJump)) {
        jpeg_destroy_compress(&cinfo);
        return 0;
    }
    jpeg_create_compress(&cinfo);
    cinfo.image_width = (JDIMENSION)width;
    cinfo.image_height = (JDIMENSION)height;
    cinfo.input_components = 4;
    // The fourth byte of each pixel is ignored, as JPEG stores no alpha. This must be set before
    // jpeg_set_defaults, which picks the file's colour space from it.
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    // Quality is a fraction: 0.75 becomes 75, and the library clamps the result to 1 to 100. It
    // follows jpeg_set_defaults, which would otherwise overwrite it.
    jpeg_set_quality(&cinfo, (int)(quality * 100.0f), TRUE);
    jpeg_stdio_dest_tfile(&cinfo, file);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + (size_t)stride * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Flushes the last bytes through term_destination, so a write can still fail here and jump
    // back.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return 1;
}

} // namespace

extern "C" {

int EzJpegLoadImage(const char* name, unsigned char** pixels, int* width, int* height)
{
    if (!name || !pixels || !width || !height)
        return 0;
    ZI50::TFile* file = ::cv_open(name, ZI50::kFileRead);
    if (!file)
        return 0;
    long size = FileSize(file);
    unsigned char* volatile buffer = nullptr;
    int ok = JpegDecode(file, size, &buffer, width, height);
    cv_close(file);
    if (!ok) {
        // A decode can fail after the buffer was made. The caller's *pixels stays untouched on
        // failure, though width and height may already be set.
        ZI50::cvFreePixels(buffer);
        return 0;
    }
    *pixels = buffer;
    return 1;
}

int EzJpegSaveImage(const char* name, float quality, int width, int height, int stride,
                    const unsigned char* pixels)
{
    // A stride may exceed width * 4 for padded rows; a smaller or negative one is refused.
    if (!name || !pixels || width <= 0 || height <= 0 || width > ZI50::kMaxImageSide ||
        height > ZI50::kMaxImageSide || stride < width * 4)
        return 0;
    ZI50::TFile* file = ::cv_open(name, ZI50::kFileWrite);
    if (!file)
        return 0;
    int ok = JpegEncode(file, quality, width, height, stride, pixels);
    cv_close(file);
    return ok;
}

// Pixels from EzJpegLoadImage come from cvAllocPixels, so they must be returned here and not to
// free or delete.
void EzJpegFreeImage(unsigned char* pixels) { ZI50::cvFreePixels(pixels); }

} // extern "C"
