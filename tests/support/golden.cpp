// Golden-image comparison (see golden.h), through libpng's simplified API.
#include "golden.h"
#include <png.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace goldentest {

namespace {

// The map of differing pixels printed with a failed comparison: a log from
// another machine then shows where its frame differs without the frame itself.
constexpr int kMapColumns = 32;
// The cells form one row-by-row list of 32 x 16 = 512 counts, which PixelDifference fills and
// DifferenceMap reads with the same indexing.
constexpr int kMapRows = 16;

std::string DifferenceMap(const std::vector<int>& cells, int width, int height)
{
    // At 640x480 a cell is 20 x 30 = 600 pixels, so '#' needs more than 150 differing ones and '+'
    // more than 12. The minimum of 1 serves frames smaller than the map, where a single differing
    // pixel shows as '#'.
    const int cellPixels = std::max(1, (width / kMapColumns) * (height / kMapRows));
    std::string map;
    for (int row = 0; row < kMapRows; ++row) {
        for (int column = 0; column < kMapColumns; ++column) {
            const int n = cells[row * kMapColumns + column];
            map += n * 4 > cellPixels ? '#' : n * 50 > cellPixels ? '+' : '.';
        }
        map += '\n';
    }
    return map;
}

// "what: value" lines of a HUD file; "" when there is none.
std::string ReadHud(const std::string& pngPath)
{
    std::ifstream in(HudPath(pngPath), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of two HUD files that differ, each under what the golden says.
std::string HudDifference(const std::string& want, const std::string& got)
{
    std::istringstream a(want), b(got);
    std::string out;
    for (std::string x, y; ;) {
        // Two separate reads, so both texts advance on each pass. Lines are paired by position:
        // one line missing near the top makes the later ones differ too.
        const bool moreA = (bool)std::getline(a, x), moreB = (bool)std::getline(b, y);
        if (!moreA && !moreB)
            break;
        // A failed read can leave the previous line in the string, so it has to be overwritten.
        if (!moreA)
            x = "(nothing)";
        if (!moreB)
            y = "(nothing)";
        if (x != y)
            out += "  golden: " + x + "\n  frame:  " + y + "\n";
    }
    return out;
}

} // namespace

std::string HudPath(const std::string& pngPath)
{
    const std::string png = ".png";
    // The size test comes first because the subtraction would wrap on a shorter path. The match is
    // case-sensitive: "a.png" gives "a.hud.txt", but "a.PNG" gives "a.PNG.hud.txt".
    const bool isPng = pngPath.size() >= png.size() && pngPath.compare(pngPath.size() - png.size(), png.size(), png) == 0;
    return (isPng ? pngPath.substr(0, pngPath.size() - png.size()) : pngPath) + ".hud.txt";
}

bool ReadPng(const std::string& path, TImageRGBA* image)
{
    png_image png;
    // libpng's simplified API wants the structure zeroed and its version set before the first
    // call.
    memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    // The format must be set after the header is read and before PNG_IMAGE_SIZE, which depends on
    // it: a 100x50 picture takes 20000 bytes. libpng converts other PNG kinds to this layout.
    png.format = PNG_FORMAT_RGBA;
    image->pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    image->hud = ReadHud(path);
    return true;
}

TImageRGBA Crop(const TImageRGBA& image, int x, int y, int w, int h)
{
    TImageRGBA part;
    part.width = w;
    part.height = h;
    for (int row = y; row < y + h; ++row) {
        // Nothing is clipped here: a box reaching past the image would read the wrong pixels or
        // run off the buffer. The cast keeps the index from overflowing int.
        const unsigned char* from = &image.pixels[((size_t)row * image.width + x) * 4];
        part.pixels.insert(part.pixels.end(), from, from + (size_t)w * 4);
    }
    return part;
}

TImageRGBA FromArgb(const std::vector<uint32_t>& pixels, int width, int height)
{
    TImageRGBA image;
    image.width = width;
    image.height = height;
    // Shifts give the same byte order on every machine: 0xFF102030 becomes 10 20 30 FF. The caller
    // must see to it that the pixel count is width times height.
    for (uint32_t p : pixels) {
        image.pixels.push_back((p >> 16) & 0xFF);
        image.pixels.push_back((p >> 8) & 0xFF);
        image.pixels.push_back(p & 0xFF);
        image.pixels.push_back((p >> 24) & 0xFF);
    }
    return image;
}

bool WritePng(const std::string& path, const TImageRGBA& image)
{
    png_image png;
    memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // The 0 after the pixels means rows packed without padding, as ReadPng and FromArgb lay them
    // out.
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr))
        return false;
    std::error_code ignored;
    if (image.hud.empty()) {
        std::filesystem::remove(HudPath(path), ignored);
        return true;
    }
    std::ofstream hud(HudPath(path), std::ios::binary | std::ios::trunc);
    hud << image.hud;
    // Flushing here lets a failed open or write show in the result; the destructor would swallow
    // it. The PNG is already written by then.
    return (bool)hud.flush();
}

int CountColour(const TImageRGBA& image, int r, int g, int b, int x0, int y0, int x1, int y1, int tolerance)
{
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(y1, image.height); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, image.width); ++x) {
            const unsigned char* p = &image.pixels[((size_t)y * image.width + x) * 4];
            // The comparison is strict, so a tolerance of 1 counts exact matches only and 0 counts
            // nothing. Alpha is not looked at.
            n += std::abs(p[0] - r) < tolerance && std::abs(p[1] - g) < tolerance && std::abs(p[2] - b) < tolerance;
        }
    return n;
}

namespace {

// "" when the pixels match within the tolerance, else how they differ.
std::string PixelDifference(const TImageRGBA& want, const TImageRGBA& frame, int tolerance,
                            double maxDifferentFraction)
{
    // Must come first, because the loop below uses one index for both pixel lists.
    if (want.width != frame.width || want.height != frame.height)
        return "size " + std::to_string(frame.width) + "x" + std::to_string(frame.height) + ", golden " +
               std::to_string(want.width) + "x" + std::to_string(want.height) + "\n";
    size_t different = 0;
    int worst = 0;
    std::vector<int> cells(kMapColumns * kMapRows, 0);
    for (size_t i = 0; i < want.pixels.size(); i += 4) {
        int off = 0;
        // The largest single channel difference counts, not the sum: (10, 20, 30) against (13, 20,
        // 25) is off by 5.
        for (size_t c = 0; c < 3; ++c)
            off = std::max(off, std::abs(int(want.pixels[i + c]) - int(frame.pixels[i + c])));
        worst = std::max(worst, off);
        if (off > tolerance) {
            ++different;
            const int p = int(i / 4);
            // Multiplying before dividing keeps row and column inside the map for sizes that do
            // not divide evenly. At 640x480, pixel (100, 240) falls in row 8, column 5, so cell 8
            // * 32 + 5 = 261.
            ++cells[(p / want.width) * kMapRows / want.height * kMapColumns + (p % want.width) * kMapColumns / want.width];
        }
    }
    const size_t total = want.pixels.size() / 4;
    // The limit itself still passes: a fraction of 0.005 at 640x480 allows 1536 differing pixels.
    if (different <= maxDifferentFraction * double(total))
        return std::string();
    return std::to_string(different) + " of " + std::to_string(total) + " pixels differ by more than " +
           std::to_string(tolerance) + " (worst " + std::to_string(worst) + ")" +
           "\nwhere they differ (one character a cell of the frame; # many, + some, . few or none):\n" +
           DifferenceMap(cells, want.width, want.height);
}

} // namespace

bool UpdatingGoldens()
{
    const char* update = getenv("VANTREL_UPDATE_GOLDEN");
    // Unset, empty and "0" mean no; any other value means yes, "hud" included.
    return update && *update && strcmp(update, "0") != 0;
}

bool UpdatingGolden(const std::string& goldenPath, const TImageRGBA& frame)
{
    // Has to come first: it proves the variable is set, so the strcmp below never gets a null
    // pointer.
    if (!UpdatingGoldens())
        return false;
    // "hud": only the pictures that show a HUD, or showed one.
    return strcmp(getenv("VANTREL_UPDATE_GOLDEN"), "hud") != 0 || !frame.hud.empty() ||
           std::filesystem::exists(HudPath(goldenPath));
}

bool MatchesGoldenFile(const std::string& goldenPath, const TImageRGBA& frame, int tolerance,
                       double maxDifferentFraction, const std::string& actualPath, std::string* why)
{
    if (UpdatingGolden(goldenPath, frame)) {
        std::error_code ignored;
        // Lets a golden go into a new folder. An error here is ignored because the write below
        // then fails and reports it.
        std::filesystem::create_directories(std::filesystem::path(goldenPath).parent_path(), ignored);
        if (!WritePng(goldenPath, frame)) {
            *why = "cannot write " + goldenPath;
            return false;
        }
        return true;
    }
    TImageRGBA want;
    // Also reached under "hud" for a new picture without a HUD: it fails here, and no frame is
    // written to actualPath.
    if (!ReadPng(goldenPath, &want)) {
        *why = "no golden image " + goldenPath + " (run with VANTREL_UPDATE_GOLDEN=1 to make it)";
        return false;
    }
    // Both are told: a HUD that differs with the pixels within the tolerance
    // is a number that changed, with them past it a frame of another moment.
    std::string differences = PixelDifference(want, frame, tolerance, maxDifferentFraction);
    // Compared as whole text, so the same lines in another order differ too.
    if (want.hud != frame.hud)
        differences += "the HUD showed other things than the golden's (" + HudPath(goldenPath) + "):\n" +
                       HudDifference(want.hud, frame.hud);
    if (differences.empty())
        return true;
    // WritePng puts the frame's HUD text beside the picture as well, so the pair can be compared
    // with the golden's.
    WritePng(actualPath, frame);
    *why = "frame written to " + actualPath + "\n" + differences;
    return false;
}

bool MatchesGolden(const std::string& name, const TImageRGBA& frame, int tolerance,
                   double maxDifferentFraction, std::string* why)
{
    return MatchesGoldenFile(std::string(VANTREL_SOURCE_DIR) + "/tests/golden/" + name + ".png", frame,
                             tolerance, maxDifferentFraction,
                             std::string(VANTREL_BINARY_DIR) + "/" + name + ".actual.png", why);
}

} // namespace goldentest
