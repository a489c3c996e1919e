/*
 * Encodes texture fixtures straight into byte strings, or into a ZIP file on disk, so that
 * decoders can be tested without stored sample files. The JPEG 2000 and PNG writers give their
 * library callbacks that collect output in memory, while the PVR helpers assemble their words by
 * hand, lowest byte first. PvrtcBlock takes colours from OpaqueA and OpaqueB, and its 8-byte
 * blocks can be joined as the levels of PvrBytes. The functions returning strings signal a library
 * failure by an empty string.
 */
#include "tex_formats.h"

#include <openjpeg.h>
#include <png.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace textest {

namespace {

// A growable memory file for OpenJPEG's stream callbacks. pos is the next write position and may
// lie before or beyond the end of bytes.
struct TOut {
    std::string bytes;
    size_t pos = 0;
};

OPJ_SIZE_T WriteFn(void* buffer, OPJ_SIZE_T n, void* user)
{
    TOut* o = static_cast<TOut*>(user);
    // Grows only when the write passes the end. The encoder seeks back to fill in box lengths, and
    // those writes must replace bytes rather than append. With 100 bytes and pos 96, writing 8
    // grows the string to 104.
    if (o->bytes.size() < o->pos + n)
        o->bytes.resize(o->pos + n);
    memcpy(&o->bytes[o->pos], buffer, n);
    o->pos += n;
    return n;
}

OPJ_OFF_T SkipFn(OPJ_OFF_T n, void* user)
{
    TOut* o = static_cast<TOut*>(user);
    o->pos += (size_t)n;
    // A skip past the end leaves a gap of zero bytes.
    if (o->bytes.size() < o->pos)
        o->bytes.resize(o->pos);
    return n;
}

OPJ_BOOL SeekFn(OPJ_OFF_T to, void* user)
{
    // The string is not resized here; a later write beyond the end does that.
    static_cast<TOut*>(user)->pos = (size_t)to;
    return OPJ_TRUE;
}

void Le32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += char((v >> (8 * i)) & 0xFF);
}

} // namespace

// Needs at least one plane, and no plane may hold more than width * height values, because the
// copy into the component buffers is not bounded.
std::string Jp2Bytes(int width, int height, const std::vector<std::vector<int>>& planes, int prec, bool alphaLast,
                     bool sgnd)
{
    const int n = (int)planes.size();
    std::vector<opj_image_cmptparm_t> params((size_t)n);
    for (opj_image_cmptparm_t& p : params) {
        memset(&p, 0, sizeof(p));
        // A step of 1 both ways means no subsampling: each component has the full image size.
        p.dx = p.dy = 1;
        p.w = (OPJ_UINT32)width;
        p.h = (OPJ_UINT32)height;
        p.prec = (OPJ_UINT32)prec;
        p.sgnd = sgnd ? 1 : 0;
    }
    opj_image_t* image = opj_image_create((OPJ_UINT32)n, params.data(), n >= 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
    if (!image)
        return std::string();
    // opj_image_create leaves the image area unset, and the encoder takes the picture's size from
    // it.
    image->x1 = (OPJ_UINT32)width;
    image->y1 = (OPJ_UINT32)height;
    for (int c = 0; c < n; ++c)
        std::copy(planes[(size_t)c].begin(), planes[(size_t)c].end(), image->comps[c].data);
    if (alphaLast)
        image->comps[n - 1].alpha = 1;
    opj_cparameters_t cp;
    opj_set_default_encoder_parameters(&cp);
    cp.tcp_numlayers = 1;
    // Rate 0 asks for no size limit on the single layer, which with the default reversible
    // transform keeps the samples exact.
    cp.tcp_rates[0] = 0;
    cp.cp_disto_alloc = 1;
    // Each further resolution halves the image, so the shorter side limits the count. For 8 x 8
    // the loop stops at 4 (8, 4, 2, 1); a side of 1 gives 1, and 6 is the cap.
    int res = 1;
    while ((1 << res) <= std::min(width, height) && res < 6)
        ++res;
    cp.numresolution = res;
    TOut out;
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
    opj_stream_t* stream = opj_stream_create(4096, OPJ_FALSE);
    // The null free function leaves ownership of out with this function; it outlives the stream.
    opj_stream_set_user_data(stream, &out, nullptr);
    opj_stream_set_write_function(stream, WriteFn);
    opj_stream_set_skip_function(stream, SkipFn);
    opj_stream_set_seek_function(stream, SeekFn);
    // The first failing step stops the chain, but the three objects are still released below.
    bool ok = opj_setup_encoder(codec, &cp, image) && opj_start_compress(codec, image, stream) &&
              opj_encode(codec, stream) && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    return ok ? out.bytes : std::string();
}

std::string PvrBytes(uint32_t type, uint32_t width, uint32_t height, uint32_t alphaMask, const std::string& levels,
                     uint32_t imageW, uint32_t imageH)
{
    std::string s;
    // The header's own length: the 13 four-byte fields up to the level bytes. Height comes before
    // width.
    Le32(s, 52);
    Le32(s, height);
    Le32(s, width);
    Le32(s, 0);
    Le32(s, type);
    Le32(s, (uint32_t)levels.size());
    Le32(s, 32);
    for (int i = 0; i < 3; ++i)
        Le32(s, 0);
    Le32(s, alphaMask);
    s += "PVR!";
    Le32(s, 1);
    s += levels;
    // The optional trailer is 16 bytes: two 16-bit sizes, the 11-letter tag and a zero byte. It is
    // not counted in the data size field, and sizes above 65535 would lose their upper bits.
    if (imageW > 0) {
        s += char(imageW & 0xFF);
        s += char(imageW >> 8);
        s += char(imageH & 0xFF);
        s += char(imageH >> 8);
        s += "VT_PVR_SIZE";
        s += char(0);
    }
    return s;
}

std::string PvrtcBlock(uint32_t modulation, uint32_t colourB16, uint32_t colourA15, bool modeFlag)
{
    std::string s;
    Le32(s, modulation);
    // B fills bits 16 to 31, A bits 1 to 15 and the flag bit 0. An A wider than 15 bits would
    // spill into B.
    Le32(s, (colourB16 << 16) | (colourA15 << 1) | (modeFlag ? 1u : 0u));
    return s;
}

// Channels must fit their fields, as nothing is masked. Full red gives 0xFC00 here and 0x7E00 in
// OpaqueA.
uint32_t OpaqueB(int r5, int g5, int b5) { return 0x8000u | uint32_t(r5) << 10 | uint32_t(g5) << 5 | uint32_t(b5); }
uint32_t OpaqueA(int r5, int g5, int b4) { return 0x4000u | uint32_t(r5) << 9 | uint32_t(g5) << 4 | uint32_t(b4); }

namespace {
void PngAppend(png_structp png, png_bytep data, png_size_t n)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
// A real function is needed: given null, libpng would use its stdio flush on the string pointer.
void PngNoFlush(png_structp) {}
} // namespace

std::string PngRgbBytes(int width, int height, uint32_t argb)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in any later call ends in
    // this cleanup branch.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(png, &out, PngAppend, PngNoFlush);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One row serves for the whole image, since every pixel is the same. The png_byte casts keep
    // the low 8 bits, dropping alpha.
    std::vector<png_byte> row((size_t)width * 3);
    for (int x = 0; x < width; ++x) {
        row[(size_t)x * 3] = png_byte(argb >> 16);
        row[(size_t)x * 3 + 1] = png_byte(argb >> 8);
        row[(size_t)x * 3 + 2] = png_byte(argb);
    }
    for (int y = 0; y < height; ++y)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string ZlibBytes(const std::string& bytes)
{
    // The worst-case size, so the output always fits; compress2 then sets size to the real length
    // for the resize.
    uLongf size = compressBound((uLong)bytes.size());
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  (uLong)bytes.size(), 9) != Z_OK)
        return std::string();
    out.resize(size);
    return out;
}

bool WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    zipFile zip = zipOpen64(path.c_str(), 0);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto& e : entries) {
        zip_fileinfo info;
        memset(&info, 0, sizeof(info));
        info.tmz_date.tm_year = 2020;
        // Once ok is false the remaining entries are skipped.
        ok = ok && zipOpenNewFileInZip64(zip, e.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                         Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, e.second.data(), (unsigned)e.second.size()) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands first so that it runs, and frees the handle, even after a failed entry.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

} // namespace textest
