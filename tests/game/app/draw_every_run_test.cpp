// Headless runs that draw only every nth frame ("--draw-every", which the
// test runs use through VANTREL_DRAW_EVERY) play exactly as runs that draw
// every frame: a level with guests walking in and animations running ends on
// the very same picture, and the program writes the frame it ends on whole.
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The bundle's second level straight after start-up.
std::string LevelBundle(const std::string& dir)
{
    std::string bundle = dir + "/bundle";
    fs::copy(gamerun::kBundle, bundle, fs::copy_options::recursive);
    const std::string flow = bundle + "/assets/transitions.csv";
    std::string text = gamerun::Slurp(flow);
    const std::string from = "start,mainmenu,mainmenu,";
    size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), "start,mainmenu,game,");
    std::ofstream(flow, std::ios::binary) << text;
    const std::string game = bundle + "/assets/scripts/game.lua";
    std::string script = gamerun::Slurp(game);
    std::ofstream(game, std::ios::binary) << "vSelected = 1 gSelected = 2\n" << script;
    return bundle;
}

goldentest::TImageRGBA RunLevel(const std::string& dir, const std::string& bundle, const std::string& tag,
                           const std::vector<std::string>& extra)
{
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = dir + "/home_" + tag;
    const std::string shot = dir + "/" + tag + ".png";
    // 149 frames: the last one falls between two drawn ones (at every 8th or 32nd).
    spec.options = {"--frames=149", "--frame-ms=33", "--screenshot=" + shot};
    spec.options.insert(spec.options.end(), extra.begin(), extra.end());
    gamerun::TRun run = gamerun::RunGame(spec);
    EXPECT_EQ(0, run.status) << run.log;
    EXPECT_EQ(("\n" + run.log).find("\nERROR: "), std::string::npos) << run.log;
    goldentest::TImageRGBA frame;
    EXPECT_TRUE(goldentest::ReadPng(shot, &frame)) << shot;
    return frame;
}

} // namespace

TEST(DrawEveryRun, ALevelDrawnEveryNthFrameEndsOnTheSamePicture)
{
    const std::string dir = filestest::MakeTempDir("draweveryrun");
    const std::string bundle = LevelBundle(dir);
    goldentest::TImageRGBA every = RunLevel(dir, bundle, "every", {"--draw-every=1"});
    ASSERT_EQ(every.width, 1024);
    ASSERT_EQ(every.height, 768);
    for (const char* n : {"8", "32"}) {  // 32: what the test runs use
        goldentest::TImageRGBA sparse = RunLevel(dir, bundle, n, {std::string("--draw-every=") + n});
        ASSERT_EQ(sparse.width, every.width);
        ASSERT_EQ(sparse.height, every.height);
        size_t differing = 0;
        for (size_t i = 0; i < every.pixels.size(); i += 4) {
            for (size_t c = 0; c < 3; ++c) {
                if (every.pixels[i + c] != sparse.pixels[i + c]) {
                    ++differing;
                    break;
                }
            }
        }
        EXPECT_EQ(differing, 0u) << "pixels that differ from the run drawing every frame, drawing every " << n;
    }
    if (!HasFailure())
        fs::remove_all(dir);
}
