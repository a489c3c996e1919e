// PVR containers: reading the bytes of ".pvr" and ".pvz" files, the header checks, level
// sizes, the alpha-mask merge and the conversion of uncompressed levels to blue, green,
// red, alpha pixels. Depends on cv/pvr.h, cv/file.h, cv/imagecodec.h (size caps), zlib,
// MiniZip.
#include "cv/pvr.h"

#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/imagecodec.h"

#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace ZI50 {

namespace {

// Larger PVR payloads (plain or inflated) are refused.
const uint64_t kMaxPvrBytes = 64ull << 20;

// Reads a little-endian word byte by byte, so neither the alignment of p nor the host's byte order
// matters.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

bool PvrNameEndsWith(const std::string& s, const char* tail)
{
    size_t n = strlen(tail);
    // The size test comes first: for a name shorter than the tail, s.size() - n would wrap round.
    // The comparison is case-sensitive.
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Reads only the archive's first entry, whatever it is called. The declared size is checked
// against the cap before the buffer is allocated, and success needs exactly that many bytes. On
// failure data may already be resized, so its contents mean nothing.
bool ReadZipFirstEntry(const str& name, std::vector<uint8_t>* data)
{
    str path = TFile::TranslateResource(name, false);
    unzFile zip = path.empty() ? nullptr : unzOpen64(path.c_str());
    if (!zip) {
        cvWriteDbg("Failed to open .pvz texture %s", name.c_str());
        return false;
    }
    bool ok = false;
    unz_file_info64 info;
    if (unzGoToFirstFile(zip) == UNZ_OK &&
        unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
        info.uncompressed_size <= kMaxPvrBytes && unzOpenCurrentFile(zip) == UNZ_OK) {
        data->resize((size_t)info.uncompressed_size);
        int read = data->empty() ? 0 : unzReadCurrentFile(zip, data->data(), (unsigned)data->size());
        // A bad checksum shows when the entry is closed.
        int closed = unzCloseCurrentFile(zip);
        ok = read >= 0 && (uint64_t)read == info.uncompressed_size && closed == UNZ_OK;
    }
    if (!ok)
        cvWriteDbg("ERROR: Failed in readDataWithBuffer for texture %s", name.c_str());
    // Reached on success and failure alike once the archive is open, so the handle is not leaked.
    unzClose(zip);
    return ok;
}

bool ReadFile(const str& name, std::vector<uint8_t>* data)
{
    TFile file;
    if (!file.Open(name, kFileRead)) {
        cvWriteDbg("Failed to open texture %s", name.c_str());
        return false;
    }
    unsigned long size = file.Size();
    if (size > kMaxPvrBytes) {
        cvWriteDbg("ERROR: Texture %s is too large (%lu bytes)", name.c_str(), size);
        return false;
    }
    data->resize(size);
    // An empty file succeeds here with empty data; TPvrHeader::Parse is what turns it down later,
    // as shorter than its header.
    return size == 0 || file.Read(data->data(), size) == size;
}

// Inflates a zlib stream; the output starts at 8192 bytes and grows as needed.
int Inflate(const std::vector<uint8_t>& in, std::vector<uint8_t>* out)
{
    z_stream z;
    memset(&z, 0, sizeof(z));
    if (inflateInit(&z) != Z_OK)
        return Z_MEM_ERROR;
    out->resize(8192);
    z.next_in = const_cast<Bytef*>(in.data());
    // The input comes from ReadFile, whose 64 MiB cap keeps its size within uInt.
    z.avail_in = (uInt)in.size();
    int result = Z_OK;
    while (result == Z_OK) {
        // Grows only when the buffer is full. Doubling from 8192 reaches the 64 MiB cap exactly
        // after 13 steps, and a stream still unfinished with that much output is refused.
        if (z.total_out == out->size()) {
            if (out->size() >= kMaxPvrBytes) {
                result = Z_BUF_ERROR;
                break;
            }
            out->resize((size_t)std::min<uint64_t>(out->size() * 2, kMaxPvrBytes));
        }
        // Set afresh on each pass because resize may have moved the buffer; total_out is the
        // number of bytes already written.
        z.next_out = out->data() + z.total_out;
        z.avail_out = (uInt)(out->size() - z.total_out);
        result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_BUF_ERROR && z.avail_in == 0)
            break; // the stream ends early
        if (result == Z_BUF_ERROR)
            result = Z_OK;
    }
    out->resize(z.total_out);
    inflateEnd(&z);
    // Only Z_STREAM_END counts as success, so a truncated stream is an error even though part of
    // it was inflated.
    return result == Z_STREAM_END ? Z_OK : (result == Z_OK ? Z_DATA_ERROR : result);
}

} // namespace

// Bytes of one level, or 0 for a type not handled here, which Parse uses as its test of the type.
// The products are 64-bit so that large sides do not overflow.
uint64_t cvPvrLevelSize(uint32_t type, uint32_t w, uint32_t h)
{
    switch (type) {
    case kPvrRgba4444:
    case kPvrRgba5551:
    case kPvrRgb565:
        return uint64_t(w) * h * 2;
    case kPvrRgba8888:
        return uint64_t(w) * h * 4;
    case kPvrtc2:
        // PVRTC levels take at least 2 x 2 blocks of 8 bytes, the same minimum cvDecodePvrtc uses.
        // A 4 x 4 level at 4 bits per pixel therefore takes 32 bytes, not 8.
        return uint64_t(std::max<uint32_t>(w / 8, 2)) * std::max<uint32_t>(h / 4, 2) * 8;
    case kPvrtc4:
        return uint64_t(std::max<uint32_t>(w / 4, 2)) * std::max<uint32_t>(h / 4, 2) * 8;
    default:
        return 0;
    }
}

bool TPvrHeader::HasAlpha() const
{
    switch (pixelType) {
    case kPvrRgba4444:
    case kPvrRgba5551:
    case kPvrRgba8888:
        return true;
    case kPvrtc2:
    case kPvrtc4:
        // PVRTC blocks can carry alpha whether or not the picture uses it, so the header's mask
        // field decides.
        return alphaMask != 0;
    default:
        return false;
    }
}

// Fills the header from the file's bytes and checks it. The fields are written before the checks,
// so after false they hold refused values. *why is set only on failure, and why may be null.
bool TPvrHeader::Parse(const std::vector<uint8_t>& data, const char** why)
{
    const char* reason = nullptr;
    const uint8_t* p = data.data();
    if (data.size() < kPvrHeaderSize) {
        reason = "shorter than its header";
    } else if (memcmp(p + 44, "PVR!", 4) != 0) {
        reason = "no PVR tag";
    } else {
        // Height is stored before width.
        height = U32(p + 4);
        width = U32(p + 8);
        pixelType = U32(p + 16) & 0xFF;
        dataLength = U32(p + 20);
        alphaMask = U32(p + 40);
        // The order of the tests matters: the type must be known before its level size means
        // anything, and the sides are capped before their product is taken. The file size was
        // found to cover the header above, so the subtraction below cannot wrap.
        if (cvPvrLevelSize(pixelType, 1, 1) == 0)
            reason = "pixel type refused";
        else if (width == 0 || height == 0 || width > (uint32_t)kMaxImageSide || height > (uint32_t)kMaxImageSide ||
                 int64_t(width) * height > kMaxImagePixels)
            reason = "size refused";
        else if (dataLength == 0)
            reason = "no level data";
        else if (uint64_t(dataLength) > data.size() - kPvrHeaderSize)
            reason = "data length beyond the end of the file";
        else if (cvPvrLevelSize(pixelType, width, height) > dataLength)
            reason = "first level beyond the data length";
    }
    if (reason) {
        if (why)
            *why = reason;
        return false;
    }
    // The stored size is the default; the optional block below can only make the picture smaller,
    // for example 100 x 60 inside a 128 x 64 texture.
    imageWidth = width;
    imageHeight = height;
    // The image-size block: the last 16 bytes, after the level data.
    if (data.size() >= kPvrHeaderSize + uint64_t(dataLength) + 16) {
        // The block is sought at the very end of the file, and the size test above ensures that it
        // does not overlap the level data.
        const uint8_t* t = data.data() + data.size() - 16;
        if (memcmp(t + 4, "VT_PVR_SIZE", 11) == 0) {
            uint32_t iw = uint32_t(t[0]) | uint32_t(t[1]) << 8, ih = uint32_t(t[2]) | uint32_t(t[3]) << 8;
            // A block claiming more than the stored texture is ignored.
            if (iw > 0 && ih > 0 && iw <= width && ih <= height) {
                imageWidth = iw;
                imageHeight = ih;
            }
        }
    }
    return true;
}

// A ".pvz" name means two formats: a zip archive when the source is the filesystem, a bare zlib
// stream from any other source. Other names are returned as read. The header is not checked here.
bool cvGetPvrDataFromFile(const str& name, std::vector<uint8_t>* data)
{
    data->clear();
    std::string n = name.std_str();
    if (PvrNameEndsWith(n, ".pvz") && TFile::Source(name) == str("filesystem"))
        return ReadZipFirstEntry(name, data);
    if (!ReadFile(name, data))
        return false;
    if (!PvrNameEndsWith(n, ".pvz"))
        return true;
    std::vector<uint8_t> inflated;
    int result = Inflate(*data, &inflated);
    if (result != Z_OK) {
        cvWriteDbg("ERROR: Uncompress error %d decompressing %s", result, name.c_str());
        return false;
    }
    data->swap(inflated);
    return true;
}

// Writes the mask's red channel into the alpha of the first level, in place. The mask must parse
// and match the header's stored size, which also keeps the reads from it in bounds. data must be
// the file that header was parsed from, as its length is not checked again.
bool cvPvrMergeMask(const TPvrHeader& header, std::vector<uint8_t>* data, const std::vector<uint8_t>& mask)
{
    TPvrHeader m;
    if (!m.Parse(mask) || m.width != header.width || m.height != header.height || m.pixelType < kPvrRgba4444 ||
        m.pixelType > kPvrRgb565)
        return false;
    const uint32_t type = header.pixelType;
    if (type < kPvrRgba4444 || type > kPvrRgba8888)
        return true; // nothing to merge into
    const uint64_t pixels = uint64_t(header.width) * header.height;
    const uint8_t* mp = mask.data() + kPvrHeaderSize;
    uint8_t* fp = data->data() + kPvrHeaderSize;
    const int mSize = m.pixelType == kPvrRgba8888 ? 4 : 2, fSize = type == kPvrRgba8888 ? 4 : 2;
    for (uint64_t i = 0; i < pixels; ++i) {
        uint32_t v, vmax;
        if (m.pixelType == kPvrRgba8888) {
            v = mp[i * 4];
            vmax = 255;
        } else {
            uint32_t word = uint32_t(mp[i * mSize]) | uint32_t(mp[i * mSize + 1]) << 8;
            if (m.pixelType == kPvrRgba4444) {
                // Red is in the top bits of the 16-bit word: four for 4444, five for the other
                // two-byte types.
                v = word >> 12;
                vmax = 15;
            } else {
                v = word >> 11;
                vmax = 31;
            }
        }
        // Integer division makes the mask all or nothing: 255 / 255 is 1, but 254 / 255 is 0.
        const uint32_t full = v / vmax; // 1 only at the maximum
        uint8_t* f = fp + i * fSize;
        if (type == kPvrRgba8888)
            f[3] = uint8_t(full * 255);
        else if (type == kPvrRgba4444)
            f[0] = uint8_t((f[0] & 0xF0) | full * 15);
        else
            f[0] = uint8_t((f[0] & 0xFE) | full);
    }
    return true;
}

// Converts one level to four bytes per pixel; out must have room for w * h * 4 bytes. The size
// check up front covers the reads of the loops below.
bool cvPvrLevelToBgra(uint32_t type, const uint8_t* p, uint64_t bytes, uint32_t w, uint32_t h, bool alpha,
                      uint8_t* out)
{
    if (w == 0 || h == 0 || bytes < cvPvrLevelSize(type, w, h))
        return false;
    const uint64_t n = uint64_t(w) * h;
    // Scales so that the maximum gives exactly 255, rounding down: 4-bit 8 gives 136, 5-bit 16
    // gives 131.
    auto expand = [](uint32_t v, int bits) { return uint8_t(v * 255 / ((1u << bits) - 1)); };
    switch (type) {
    case kPvrRgba8888:
        for (uint64_t i = 0; i < n; ++i) {
            out[i * 4] = p[i * 4 + 2];
            out[i * 4 + 1] = p[i * 4 + 1];
            out[i * 4 + 2] = p[i * 4];
            out[i * 4 + 3] = p[i * 4 + 3];
        }
        break;
    case kPvrRgba4444:
    case kPvrRgba5551:
    case kPvrRgb565:
        for (uint64_t i = 0; i < n; ++i) {
            uint32_t v = uint32_t(p[i * 2]) | uint32_t(p[i * 2 + 1]) << 8;
            uint8_t* o = out + i * 4;
            if (type == kPvrRgba4444) {
                o[2] = expand(v >> 12, 4);
                o[1] = expand((v >> 8) & 15, 4);
                o[0] = expand((v >> 4) & 15, 4);
                o[3] = expand(v & 15, 4);
            } else if (type == kPvrRgba5551) {
                o[2] = expand(v >> 11, 5);
                o[1] = expand((v >> 6) & 31, 5);
                o[0] = expand((v >> 1) & 31, 5);
                o[3] = (v & 1) ? 255 : 0;
            } else {
                o[2] = expand(v >> 11, 5);
                o[1] = expand((v >> 5) & 63, 6);
                o[0] = expand(v & 31, 5);
                o[3] = 255;
            }
        }
        break;
    case kPvrtc2:
    case kPvrtc4:
        // Fails when a side is not a power of two, which the header checks do not rule out.
        if (!cvDecodePvrtc(p, bytes, w, h, type == kPvrtc2, out))
            return false;
        break;
    default:
        return false;
    }
    // Done last so that it overrides whatever alpha the format stored, including what the PVRTC
    // decoder wrote.
    if (!alpha)
        for (uint64_t i = 0; i < n; ++i)
            out[i * 4 + 3] = 255;
    return true;
}

} // namespace ZI50

#include "cv/texturedata.h"

namespace ZI50 {

// Only logs both names and reports failure; neither file is opened.
bool TTextureData::PvrLoadImage(const str& file, const str& mask)
{
    cvWriteDbg("PVR textures can not be loaded on devices other than iPhone. Color = %s\tAlpha = %s",
               file.c_str(), mask.c_str());
    return false;
}

} // namespace ZI50
