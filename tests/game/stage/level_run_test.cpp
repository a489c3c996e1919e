// The story level window on the sample bundle, run as a player would: the
// map's globals choose level 2 of the first hotel, the level window builds
// its stage and the last frame shows the baked hotel upright with the
// rooms' doors and the elevators drawn over it, and the HUD along the bottom.
// Set VANTREL_UPDATE_GOLDEN=1 to rewrite the golden image.
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string kGolden = std::string(VANTREL_SOURCE_DIR) + "/tests/game/stage/golden/level2.png";

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void spill(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A copy of the bundle whose first screen is the story level, with the
// globals the map screen sets before it opens the level.
std::string levelBundle(const std::string& dir, int venue, int level)
{
    std::string bundle = dir + "/bundle";
    fs::copy(gamerun::kBundle, bundle, fs::copy_options::recursive);
    std::string flow = slurp(bundle + "/assets/transitions.csv");
    const std::string from = "start,mainmenu,mainmenu,";
    size_t at = flow.find(from);
    if (at != std::string::npos)
        flow.replace(at, from.size(), "start,mainmenu,game,");
    spill(bundle + "/assets/transitions.csv", flow);
    std::string game = slurp(bundle + "/assets/scripts/game.lua");
    spill(bundle + "/assets/scripts/game.lua", "vSelected = " + std::to_string(venue) +
                                                   " gSelected = " + std::to_string(level) + "\n" + game);
    return bundle;
}

struct Rgb {
    int r, g, b;
};

Rgb at(const goldentest::TImageRGBA& image, int x, int y)
{
    const unsigned char* p = &image.pixels[((size_t)y * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

} // namespace

TEST(LevelRun, SecondLevelOfTheFirstHotelShowsItsBoardUpright)
{
    std::string dir = filestest::MakeTempDir("level2run");
    std::string bundle = levelBundle(dir, 1, 2);
    std::string shot = dir + "/level2.png";
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = dir + "/home";
    spec.options = {"--frames=60", "--screenshot=" + shot};
    gamerun::TRun run = gamerun::RunGame(spec);
    ASSERT_EQ(0, run.status) << run.log;
    EXPECT_NE(run.log.find("venue 1, level 2: story stage"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("could not be rendered"), std::string::npos) << run.log;
    EXPECT_EQ("", gamerun::OwnLeaks(run.log));

    goldentest::TImageRGBA frame;
    ASSERT_TRUE(goldentest::ReadPng(shot, &frame)) << shot;
    ASSERT_EQ(1024, frame.width);
    ASSERT_EQ(768, frame.height);
    // Upright: the marble lobby floor above the HUD's bar, the wallpaper's
    // wooden cornice at the top of the top floor.
    Rgb marble = at(frame, 992, 650);  // right of the bin
    EXPECT_GT(marble.r, 190);
    EXPECT_GT(marble.g, 180);
    Rgb cornice = at(frame, 600, 4);
    EXPECT_GT(cornice.r, cornice.b + 40);
    EXPECT_LT(cornice.g, 120);
    // Live over the background: the left elevator's shaft and the yellow
    // door of room 201 (floor 2, column 20).
    Rgb shaft = at(frame, 163, 200);
    EXPECT_LT(shaft.r + shaft.g + shaft.b, 200);
    Rgb door = at(frame, 259, 220);  // its frame's casing, left of the leaf
    EXPECT_GT(door.r, 200);
    EXPECT_GT(door.g, 200);
    EXPECT_LT(door.b, 180);

    // The HUD along the bottom: its cream bar and the walnut score plate.
    Rgb bar = at(frame, 950, 700);
    EXPECT_GT(bar.r, 230);
    EXPECT_GT(bar.g, 220);
    Rgb plate = at(frame, 326, 745);
    EXPECT_GT(plate.r, plate.b + 60);
    EXPECT_LT(plate.g, 90);

    std::string why;
    EXPECT_TRUE(goldentest::MatchesGoldenFile(kGolden, frame, 12, 0.005,
                                              std::string(VANTREL_BINARY_DIR) + "/level2.actual.png", &why))
        << why;
    fs::remove_all(dir);
}
