// JPEG 2000 front end over OpenJPEG: decodes ".jp2" files (or bare codestreams) read
// through the engine file layer into blue, green, red, alpha pixels. Image size, component
// count and file size are checked against caps before the decode allocates anything.
// Samples of any precision are scaled to 8 bits (deeper ones shifted down); signed samples
// are offset; subsampled components are stretched; sYCC is turned into RGB.
// Depends on cv/imagecodec.h, cv/file.h, cv/dbg.h and libopenjp2.
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/imagecodec.h"
#include "cv/pixelbuffer.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace ZI50;

// Larger JPEG 2000 images are refused: the library keeps 4 bytes per sample while decoding.
const int64_t kMaxJp2Pixels = int64_t(1) << 24;
const unsigned long kMaxJp2FileBytes = 64ul << 20;

// A read position over a buffer it doesn't own. The buffer must outlive the stream, and the
// callbacks keep pos within 0..size.
struct TMemoryStream {
    const unsigned char* data;
    OPJ_SIZE_T size;
    OPJ_SIZE_T pos;
};

// Hands out what is left, so a request for 100 bytes with 30 remaining returns 30. At the end
// OpenJPEG expects -1 and not 0.
OPJ_SIZE_T StreamRead(void* buffer, OPJ_SIZE_T bytes, void* user)
{
    TMemoryStream* s = static_cast<TMemoryStream*>(user);
    if (s->pos >= s->size)
        return (OPJ_SIZE_T)-1;
    OPJ_SIZE_T n = std::min(bytes, s->size - s->pos);
    memcpy(buffer, s->data + s->pos, n);
    s->pos += n;
    return n;
}

// Moves relative to the current position and returns the distance really moved. From position 10 a
// skip of -20 stops at 0 and returns -10.
OPJ_OFF_T StreamSkip(OPJ_OFF_T bytes, void* user)
{
    TMemoryStream* s = static_cast<TMemoryStream*>(user);
    if (bytes < 0) {
        OPJ_OFF_T back = std::min<OPJ_OFF_T>(-bytes, (OPJ_OFF_T)s->pos);
        s->pos -= (OPJ_SIZE_T)back;
        return -back;
    }
    OPJ_OFF_T n = std::min<OPJ_OFF_T>(bytes, (OPJ_OFF_T)(s->size - std::min(s->pos, s->size)));
    s->pos += (OPJ_SIZE_T)n;
    return n;
}

OPJ_BOOL StreamSeek(OPJ_OFF_T to, void* user)
{
    TMemoryStream* s = static_cast<TMemoryStream*>(user);
    // A position equal to the size is accepted, and the next read then reports the end.
    if (to < 0 || (OPJ_SIZE_T)to > s->size)
        return OPJ_FALSE;
    s->pos = (OPJ_SIZE_T)to;
    return OPJ_TRUE;
}

void OnError(const char* message, void*)
{
    std::string text = message ? message : "";
    // The library's messages end in a line break, which is removed for the log line.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    cvWriteDbg("ERROR: JPEG 2000: %s", text.c_str());
}

void OnQuiet(const char*, void*) {}

bool ReadWholeFile(const char* name, std::vector<unsigned char>* bytes)
{
    TFile file;
    if (!name || !file.Open(str(name), kFileRead))
        return false;
    unsigned long size = file.Size();
    // The minimum of 12 bytes lets the caller compare the full signature without checking the
    // length again. The maximum is tested before the buffer is sized.
    if (size < 12 || size > kMaxJp2FileBytes)
        return false;
    bytes->resize(size);
    // A short read counts as failure, so the decoder isn't given a partly filled buffer.
    return file.Read(bytes->data(), size) == size;
}

// A sample scaled to 0..255 whatever its precision and sign.
inline unsigned char Scale(OPJ_INT32 v, const opj_image_comp_t& c)
{
    // 64 bits leave room for the sign offset and for the top value at 31 bits of precision.
    int64_t s = v;
    const int prec = std::max<int>(1, std::min<int>((int)c.prec, 31));
    // Moves the signed range up to start at 0: with 8 bits, -128 becomes 0 and 127 becomes 255.
    if (c.sgnd)
        s += int64_t(1) << (prec - 1);
    const int64_t top = (int64_t(1) << prec) - 1;
    // Values outside the declared precision are limited first, as the cast to a byte would wrap
    // them. A 12-bit 4095 then gives 4095 >> 4 = 255.
    s = std::max<int64_t>(0, std::min(s, top));
    return (unsigned char)(prec <= 8 ? s << (8 - prec) : s >> (prec - 8));
}

// The component's sample under image pixel x, y (nearest, for subsampled components).
inline OPJ_INT32 SampleAt(const opj_image_comp_t& c, uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    // The product is formed in 64 bits so that it can't overflow. For an image 100 wide and a
    // component 50 wide, x = 99 reads column 49.
    uint32_t cx = c.w == width ? x : (uint32_t)((uint64_t)x * c.w / width);
    uint32_t cy = c.h == height ? y : (uint32_t)((uint64_t)y * c.h / height);
    // Keeps the index inside the component. This needs a width and height above 0, which Usable
    // checks, so callers must test a component first.
    cx = std::min(cx, c.w - 1);
    cy = std::min(cy, c.h - 1);
    return c.data[(size_t)cy * c.w + cx];
}

bool Usable(const opj_image_comp_t& c)
{
    return c.data && c.w > 0 && c.h > 0 && c.prec > 0;
}

// Fills pixels from the decoded image; false when it has nothing to show.
bool Convert(const opj_image_t* image, uint32_t width, uint32_t height, unsigned char* pixels, int* alphaFlag)
{
    const uint32_t n = image->numcomps;
    const opj_image_comp_t* comps = image->comps;
    int alphaIndex = -1;
    // If several usable components are flagged as alpha, the last one is taken.
    for (uint32_t i = 0; i < n; ++i)
        if (comps[i].alpha && Usable(comps[i]))
            alphaIndex = (int)i;
    const bool grey = image->color_space == OPJ_CLRSPC_GRAY || n <= 2;
    // In a two-component image without an alpha flag, the second component is taken as alpha.
    if (grey && alphaIndex < 0 && n == 2 && Usable(comps[1]))
        alphaIndex = 1;
    // Colour components: the first ones that are not alpha.
    int colour[3] = {-1, -1, -1};
    int found = 0;
    // An unusable component still takes its slot, as -1. Its channel stays 0 and later components
    // don't slide into the wrong colour.
    for (uint32_t i = 0; i < n && found < (grey ? 1 : 3); ++i)
        if ((int)i != alphaIndex)
            colour[found++] = Usable(comps[i]) ? (int)i : -1;
    // The fourth of four components serves as alpha even when the file doesn't flag it.
    if (!grey && n == 4 && alphaIndex < 0 && Usable(comps[3]))
        alphaIndex = 3;
    // The conversion mixes all three channels, so it is left out if one is missing.
    const bool sycc = !grey && image->color_space == OPJ_CLRSPC_SYCC && colour[0] >= 0 &&
                      colour[1] >= 0 && colour[2] >= 0;
    *alphaFlag = alphaIndex >= 0 ? 1 : 0;
    for (uint32_t y = 0; y < height; ++y) {
        unsigned char* row = pixels + (size_t)y * width * 4;
        for (uint32_t x = 0; x < width; ++x) {
            unsigned char* p = row + (size_t)x * 4;
            unsigned char rgb[3] = {0, 0, 0};
            if (grey) {
                unsigned char g = colour[0] >= 0 ? Scale(SampleAt(comps[colour[0]], x, y, width, height), comps[colour[0]]) : 0;
                rgb[0] = rgb[1] = rgb[2] = g;
            } else {
                for (int k = 0; k < 3; ++k)
                    if (colour[k] >= 0)
                        rgb[k] = Scale(SampleAt(comps[colour[k]], x, y, width, height), comps[colour[k]]);
                if (sycc) {
                    // The chroma channels are centred on 128. With Y = 100, cb = 128 and cr = 228,
                    // red is 100 + 140.2 and blue stays 100.
                    const float Y = rgb[0], cb = rgb[1] - 128.0f, cr = rgb[2] - 128.0f;
                    // Adds 0.5 to round to nearest and limits the result, since strong chroma can
                    // push a channel outside 0..255.
                    auto clamp = [](float v) { return (unsigned char)std::max(0.0f, std::min(255.0f, v + 0.5f)); };
                    rgb[0] = clamp(Y + 1.402f * cr);
                    rgb[1] = clamp(Y - 0.344136f * cb - 0.714136f * cr);
                    rgb[2] = clamp(Y + 1.772f * cb);
                }
            }
            // Stored in the order blue, green, red, alpha. Without an alpha component the pixel is
            // opaque.
            p[0] = rgb[2];
            p[1] = rgb[1];
            p[2] = rgb[0];
            p[3] = alphaIndex >= 0 ? Scale(SampleAt(comps[alphaIndex], x, y, width, height), comps[alphaIndex]) : 255;
        }
    }
    return true;
}

} // namespace

// Returns 1 and hands over a pixel buffer that the caller releases with EzJp2FreeImage, or returns
// 0. Once the arguments are accepted, *pixels stays null on failure.
extern "C" int EzJp2LoadImage(const char* name, unsigned char** pixels, int* width, int* height,
                              int* alphaFlag)
{
    if (!pixels || !width || !height || !alphaFlag)
        return 0;
    *pixels = nullptr;
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(name, &bytes))
        return 0;
    static const unsigned char kJp2Signature[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    OPJ_CODEC_FORMAT format;
    // A file that starts with the JP2 signature box goes to the container decoder. Otherwise the
    // first two markers of a bare codestream are required, and other data is refused before a
    // decoder is created.
    if (memcmp(bytes.data(), kJp2Signature, 12) == 0)
        format = OPJ_CODEC_JP2;
    else if (bytes[0] == 0xFF && bytes[1] == 0x4F && bytes[2] == 0xFF && bytes[3] == 0x51)
        format = OPJ_CODEC_J2K;
    else
        return 0;

    TMemoryStream memory = {bytes.data(), bytes.size(), 0};
    opj_stream_t* stream = opj_stream_create(64 * 1024, OPJ_TRUE);
    opj_codec_t* codec = opj_create_decompress(format);
    opj_image_t* image = nullptr;
    int result = 0;
    if (stream && codec) {
        // The null argument means the library has nothing to free: memory lives on this stack
        // frame and points into bytes, and both outlast the stream.
        opj_stream_set_user_data(stream, &memory, nullptr);
        opj_stream_set_user_data_length(stream, bytes.size());
        opj_stream_set_read_function(stream, StreamRead);
        opj_stream_set_skip_function(stream, StreamSkip);
        opj_stream_set_seek_function(stream, StreamSeek);
        opj_set_error_handler(codec, OnError, nullptr);
        opj_set_warning_handler(codec, OnQuiet, nullptr);
        opj_set_info_handler(codec, OnQuiet, nullptr);
        opj_dparameters_t parameters;
        opj_set_default_decoder_parameters(&parameters);
        // Only the header is read at this point, so the dimensions are known and can be refused
        // before opj_decode runs.
        if (opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &image) && image) {
            // The image area may start away from the origin, so its size is the difference of the
            // corners, taken in 64 bits.
            const int64_t w = (int64_t)image->x1 - image->x0, h = (int64_t)image->y1 - image->y0;
            if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxJp2Pixels ||
                image->numcomps == 0 || image->numcomps > 4) {
                cvWriteDbg("ERROR: JPEG 2000: image %lldx%lld with %u components refused", (long long)w,
                           (long long)h, (unsigned)image->numcomps);
            } else if (opj_decode(codec, stream, image) && opj_end_decompress(codec, stream)) {
                // The limits above hold this to 2^24 pixels of 4 bytes, which is 64 MiB.
                unsigned char* out = static_cast<unsigned char*>(cvAllocPixels((size_t)w * h * 4));
                if (out && Convert(image, (uint32_t)w, (uint32_t)h, out, alphaFlag)) {
                    *pixels = out;
                    *width = (int)w;
                    *height = (int)h;
                    result = 1;
                } else {
                    cvFreePixels(out);
                }
            }
        }
    }
    // Every path after the stream was created ends here. Each handle is tested, because creating
    // the codec or reading the header may have failed.
    if (image)
        opj_image_destroy(image);
    if (codec)
        opj_destroy_codec(codec);
    if (stream)
        opj_stream_destroy(stream);
    return result;
}

// Pairs with cvAllocPixels in EzJp2LoadImage, so these buffers must not go to another deallocator.
extern "C" void EzJp2FreeImage(unsigned char* pixels) { cvFreePixels(pixels); }
