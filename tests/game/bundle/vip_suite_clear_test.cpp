// Each hotel's VIP suite with every decoration bought, as the bundle draws
// it: the heroine at the left and, on a hotel's last level, the VIP guest
// stand in front of the room; neither may hide most of a decoration the
// player paid for. Measured on the pictures themselves (opaque pixels of the
// frames where their maps put them on the screen), not on their boxes.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "golden.h"

namespace vipclear {

const std::string kWinItems = std::string(VANTREL_BINARY_DIR) + "/bundle/assets/hotel/winitems/";

// The screen is 1024 x 768; a mask of the opaque pixels drawn on it.
constexpr int kW = 1024, kH = 768;
using TMask = std::vector<bool>;

struct TFrame
{
    std::string name;
    int sx, sy, w, h;  // where it lies in its atlas
    int x, y;          // where the suite draws it (minus its registration point)
};

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<TFrame> Frames(const std::string& map)
{
    static const std::regex frame(
        "<frame name=\"([^\"]*)\" x=\"(\\d+)\" y=\"(\\d+)\" w=\"(\\d+)\" h=\"(\\d+)\" regx=\"(-?\\d+)\" regy=\"(-?\\d+)\"");
    std::vector<TFrame> out;
    const std::string text = ReadText(map);
    for (std::sregex_iterator it(text.begin(), text.end(), frame), end; it != end; ++it) {
        const std::smatch& m = *it;
        out.push_back({m[1], std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]), -std::stoi(m[6]),
                       -std::stoi(m[7])});
    }
    return out;
}

TMask Mask(const goldentest::TImageRGBA& atlas, const TFrame& f)
{
    TMask mask(kW * kH, false);
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const int ax = f.sx + x, ay = f.sy + y, sx = f.x + x, sy = f.y + y;
            if (ax >= atlas.width || ay >= atlas.height || sx < 0 || sy < 0 || sx >= kW || sy >= kH)
                continue;
            if (atlas.pixels[(ay * atlas.width + ax) * 4 + 3] > 64)
                mask[sy * kW + sx] = true;
        }
    return mask;
}

// The share of the picture's opaque pixels that the figure's cover.
double Hidden(const TMask& picture, const TMask& figure)
{
    long all = 0, under = 0;
    for (size_t i = 0; i < picture.size(); ++i)
        if (picture[i]) {
            ++all;
            under += figure[i];
        }
    return all ? (double)under / all : 0.0;
}

} // namespace vipclear

using namespace vipclear;

TEST(VipSuiteClear, NeitherTheHeroineNorTheVipGuestHidesMostOfADecoration)
{
    // The heroine's picture stands at the left edge on the floor line (640).
    goldentest::TImageRGBA olvi;
    ASSERT_TRUE(goldentest::ReadPng(kWinItems + "olvi.png", &olvi));
    const TMask heroine = Mask(olvi, {"heroine", 0, 0, olvi.width, olvi.height, 0, 640 - olvi.height});
    for (int venue = 1; venue <= 5; ++venue) {
        const std::string dir = kWinItems + "venue" + std::to_string(venue) + "/";
        goldentest::TImageRGBA guestAtlas;
        ASSERT_TRUE(goldentest::ReadPng(dir + "customer.png", &guestAtlas)) << dir;
        const std::vector<TFrame> moods = Frames(dir + "customer.xml");
        ASSERT_FALSE(moods.empty()) << dir;
        TMask guest(kW * kH, false);
        for (const TFrame& mood : moods) {
            const TMask m = Mask(guestAtlas, mood);
            for (size_t i = 0; i < m.size(); ++i)
                guest[i] = guest[i] || m[i];
        }
        for (int map = 0; map <= 6; ++map) {
            const std::string xml = dir + "items1_" + std::to_string(map) + ".xml";
            goldentest::TImageRGBA atlas;
            if (!goldentest::ReadPng(dir + "items1_" + std::to_string(map) + ".png", &atlas))
                continue;
            for (const TFrame& f : Frames(xml)) {
                // Walls, floors and carpets span the room: something always stands on them.
                if (f.w >= 560 || f.w * f.h < 400)
                    continue;
                const TMask picture = Mask(atlas, f);
                EXPECT_LE(Hidden(picture, heroine), 0.5) << "venue " << venue << ": the heroine hides " << f.name;
                EXPECT_LE(Hidden(picture, guest), 0.5) << "venue " << venue << ": the VIP guest hides " << f.name;
            }
        }
    }
}
