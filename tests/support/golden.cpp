// Golden-image comparison (see golden.h), through libpng's simplified API.
#include "golden.h"
#include <png.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace goldentest {

bool ReadPng(const std::string& path, TImageRGBA* image)
{
    png_image png;
    memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    png.format = PNG_FORMAT_RGBA;
    image->pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    return true;
}

bool WritePng(const std::string& path, const TImageRGBA& image)
{
    png_image png;
    memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) != 0;
}

bool MatchesGolden(const std::string& name, const TImageRGBA& frame, int tolerance,
                   double maxDifferentFraction, std::string* why)
{
    const std::string golden = std::string(VANTREL_SOURCE_DIR) + "/tests/golden/" + name + ".png";
    const char* update = getenv("VANTREL_UPDATE_GOLDEN");
    if (update && *update && strcmp(update, "0") != 0) {
        mkdir((std::string(VANTREL_SOURCE_DIR) + "/tests/golden").c_str(), 0755);
        if (!WritePng(golden, frame)) {
            *why = "cannot write " + golden;
            return false;
        }
        return true;
    }
    TImageRGBA want;
    if (!ReadPng(golden, &want)) {
        *why = "no golden image " + golden + " (run with VANTREL_UPDATE_GOLDEN=1 to make it)";
        return false;
    }
    const std::string actual = std::string(VANTREL_BINARY_DIR) + "/" + name + ".actual.png";
    if (want.width != frame.width || want.height != frame.height) {
        WritePng(actual, frame);
        *why = "size " + std::to_string(frame.width) + "x" + std::to_string(frame.height) + ", golden " +
               std::to_string(want.width) + "x" + std::to_string(want.height);
        return false;
    }
    size_t different = 0;
    int worst = 0;
    for (size_t i = 0; i < want.pixels.size(); i += 4) {
        int off = 0;
        for (size_t c = 0; c < 4; ++c)
            off = std::max(off, std::abs(int(want.pixels[i + c]) - int(frame.pixels[i + c])));
        worst = std::max(worst, off);
        if (off > tolerance)
            ++different;
    }
    const size_t total = want.pixels.size() / 4;
    if (different > maxDifferentFraction * double(total)) {
        WritePng(actual, frame);
        *why = std::to_string(different) + " of " + std::to_string(total) + " pixels differ by more than " +
               std::to_string(tolerance) + " (worst " + std::to_string(worst) + "); frame written to " + actual;
        return false;
    }
    return true;
}

} // namespace goldentest
