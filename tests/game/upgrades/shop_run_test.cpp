// The upgrade shop on the sample bundle, run as the screen flow opens it
// before level 2 of the first hotel with no money saved: a tap on "Skip"
// ends the room-star tutorial and shows the buttons, a tap on the cart's
// button opens its pop-up (grey: the cash cannot pay it) and previews the
// cart beside the heroine. The last frame is a golden image
// (VANTREL_UPDATE_GOLDEN=1 rewrites it).
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "shop_screen.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using shopscreen::replaceIn;
} // namespace

TEST(ShopRun, ShopBeforeLevelTwoLooksAsDesigned)
{
    std::string dir = filestest::MakeTempDir("shoprun");
    std::string bundle = dir + "/bundle";
    fs::copy(gamerun::kBundle, bundle, fs::copy_options::recursive);
    replaceIn(bundle + "/assets/transitions.csv", "start,mainmenu,mainmenu,", "start,mainmenu,upgrades,", "");
    replaceIn(bundle + "/assets/scripts/upgrades.lua", "", "", "vSelected = 1 gSelected = 2\n");
    // Skip (bottom left), then the cart's button beside the heroine.
    std::ofstream(dir + "/touches.csv") << "60,began,140,712\n62,ended,140,712\n"
                                        << "100,began,205,500\n102,ended,205,500\n";
    std::string shot = dir + "/shot.png";
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = dir + "/home";
    spec.options = {"--frames=160", "--screenshot=" + shot, "--touches=" + dir + "/touches.csv"};
    gamerun::TRun run = gamerun::RunGame(spec);
    ASSERT_EQ(0, run.status) << run.log;
    // "has no frame": a decoration the shop previews is missing from the
    // hotel's frame maps.
    for (const char* complaint :
         {"has no child window", "has no game button", "called after its object", "has no frame"})
        EXPECT_EQ(run.log.find(complaint), std::string::npos) << complaint << "\n" << run.log;
    EXPECT_EQ("", gamerun::OwnLeaks(run.log));
    goldentest::TImageRGBA frame;
    ASSERT_TRUE(goldentest::ReadPng(shot, &frame)) << shot;
    std::string why;
    EXPECT_TRUE(goldentest::MatchesGoldenFile(std::string(VANTREL_SOURCE_DIR) +
                                                  "/tests/game/upgrades/golden/shop_level2.png",
                                              frame, 12, 0.005,
                                              std::string(VANTREL_BINARY_DIR) + "/shop_level2.actual.png", &why))
        << why;
    fs::remove_all(dir);
}
