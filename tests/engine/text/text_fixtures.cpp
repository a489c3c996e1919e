// Text test helpers: memory texture, box fonts and PNG golden images (libpng).
#include "text_fixtures.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace texttest {

namespace {
// Appends the low 16 bits, low byte first; a negative value keeps its two's complement bits, so
// -128 is stored as 80 FF.
void Put16(std::vector<uint8_t>& o, int v)
{
    o.push_back(uint8_t(v & 0xFF));
    o.push_back(uint8_t((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& o, uint32_t v)
{
    for (int s = 0; s < 32; s += 8)
        o.push_back(uint8_t(v >> s));
}
}

// Lays out a 12-byte header, one 18-byte record per box, then the outline programs in the same
// order. With a single box the program starts at byte 12 + 18 = 30, which is where RasterTest's
// Square cuts the image.
std::vector<uint8_t> MakeBoxFont(const std::vector<Box>& boxes)
{
    std::vector<uint8_t> img = {'M', 'V', 'C', '4'};
    Put16(img, (int)boxes.size());
    img.resize(12, 0);
    std::vector<std::vector<uint8_t>> progs;
    for (auto& b : boxes) {
        std::vector<uint8_t> p = {2, 1, 4};
        Put16(p, b.x0 * 128);
        Put16(p, b.y0 * 128);
        // The outline starts at (x0, y0) and the fourth point returns there, so the square is
        // closed before the end command.
        const int pts[4][2] = {{b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}, {b.x0, b.y0}};
        for (auto& q : pts) {
            p.push_back(5);
            Put16(p, q[0] * 128);
            Put16(p, q[1] * 128);
        }
        p.push_back(8);
        progs.push_back(p);
    }
    // Each program takes 7 + 4 * 5 + 1 = 28 bytes, so two boxes get the offsets 48 and 76.
    uint32_t off = uint32_t(12 + 18 * boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        Put32(img, b.cp);
        Put16(img, b.x0 * 128);
        Put16(img, b.x1 * 128);
        Put16(img, b.y0 * 128);
        Put16(img, b.y1 * 128);
        Put16(img, b.adv * 128);
        Put32(img, off);
        off += (uint32_t)progs[i].size();
    }
    for (auto& p : progs)
        img.insert(img.end(), p.begin(), p.end());
    return img;
}

bool ReadPng(const std::string& path, uint32_t* w, uint32_t* h, std::vector<uint32_t>* px)
{
    png_image img;
    std::memset(&img, 0, sizeof(img));
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str()))
        return false;
    // Bytes in the order B, G, R, A read as 0xAARRGGBB in a uint32_t on a little-endian machine.
    img.format = PNG_FORMAT_BGRA;
    px->assign(size_t(img.width) * img.height, 0);
    if (!png_image_finish_read(&img, nullptr, px->data(), 0, nullptr))
        return false;
    *w = img.width;
    *h = img.height;
    return true;
}

bool WritePng(const std::string& path, uint32_t w, uint32_t h, const std::vector<uint32_t>& px)
{
    png_image img;
    std::memset(&img, 0, sizeof(img));
    img.version = PNG_IMAGE_VERSION;
    img.width = w;
    img.height = h;
    img.format = PNG_FORMAT_BGRA;
    return png_image_write_to_file(&img, path.c_str(), 0, px.data(), 0, nullptr) != 0;
}

bool MatchGolden(const std::string& name, uint32_t w, uint32_t h, const std::vector<uint32_t>& px,
                 int tolerance, int maxBadPixels, std::string* why)
{
    const std::string path = std::string(VANTREL_SOURCE_DIR) + "/tests/engine/text/golden/" + name;
    uint32_t gw = 0, gh = 0;
    std::vector<uint32_t> gold;
    // Any failed read counts as a missing golden, so an unreadable file is overwritten too.
    if (std::getenv("VANTREL_UPDATE_GOLDEN") || !ReadPng(path, &gw, &gh, &gold)) {
        WritePng(path, w, h, px);
        *why = "golden image written: " + path;
        return std::getenv("VANTREL_UPDATE_GOLDEN") != nullptr;
    }
    // Has to come before the loop, which indexes gold with positions in px.
    if (gw != w || gh != h) {
        *why = "size differs from " + path;
        return false;
    }
    int bad = 0;
    for (size_t i = 0; i < px.size(); ++i) {
        for (int s = 0; s < 32; s += 8) {
            int d = std::abs(int((px[i] >> s) & 0xFF) - int((gold[i] >> s) & 0xFF));
            if (d > tolerance) {
                ++bad;
                // A pixel counts once, even when all four channels are off.
                break;
            }
        }
    }
    if (bad > maxBadPixels) {
        // Written under another name, so the golden itself stays as it was.
        WritePng(path + ".actual.png", w, h, px);
        *why = std::to_string(bad) + " pixels differ from " + path;
        return false;
    }
    return true;
}

} // namespace texttest
