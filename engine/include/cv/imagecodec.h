// Image codec front ends: PNG (libpng), JPEG (libjpeg-turbo) and JPEG 2000 (OpenJPEG) decode from and encode to
// logical files of the engine file layer. Pixels are 4 bytes each in blue, green, red,
// alpha order, rows top to bottom; loaders return rows packed at width x 4 bytes, savers
// take a row stride in bytes. Images without alpha come out with alpha 255. Results are 1
// for success and 0 for failure; every call keeps its own error context (thread-safe).
#pragma once

#include <cstdint>

namespace ZI50 {

// Largest side and largest pixel count a decoder accepts; checked before any allocation.
const int kMaxImageSide = 16384;
const int64_t kMaxImagePixels = int64_t(1) << 26;

} // namespace ZI50

extern "C" {
int EzPngLoadImage(const char* name, unsigned char** pixels, int* width, int* height,
                   unsigned long* backgroundColour, int* alphaFlag);
// Writes a temporary file beside the target and renames it, so a failed save leaves the
// previous file intact. quality is not used.
int EzPngSaveImage(const char* name, float quality, int width, int height, int stride,
                   const unsigned char* pixels);
void EzPngFreeImage(unsigned char* pixels);

int EzJpegLoadImage(const char* name, unsigned char** pixels, int* width, int* height);
// quality 0..1 becomes the library quality quality x 100 (truncated), baseline tables.
int EzJpegSaveImage(const char* name, float quality, int width, int height, int stride,
                    const unsigned char* pixels);
void EzJpegFreeImage(unsigned char* pixels);

// Decodes a ".jp2" file or a bare JPEG 2000 codestream; alphaFlag is 1 when an opacity
// component was read. Samples of any depth are scaled to 8 bits.
int EzJp2LoadImage(const char* name, unsigned char** pixels, int* width, int* height, int* alphaFlag);
void EzJp2FreeImage(unsigned char* pixels);
}
