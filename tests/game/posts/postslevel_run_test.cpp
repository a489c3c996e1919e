// The real program on a first-hotel level with every post the level file
// can place (postslevel.csv beside this file): each post stands at its
// place of the first hotel, on its floor and clear of the elevator shaft,
// and the whole frame matches its golden image.
// Set VANTREL_UPDATE_GOLDEN=1 to rewrite the golden image.
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string kHere = std::string(VANTREL_SOURCE_DIR) + "/tests/game/posts";

// Pixels within 24 on each channel of (r, g, b) in the box.
int pixels(const goldentest::TImageRGBA& image, int r, int g, int b, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = &image.pixels[((size_t)y * image.width + x) * 4];
            n += std::abs(p[0] - r) < 24 && std::abs(p[1] - g) < 24 && std::abs(p[2] - b) < 24;
        }
    return n;
}

} // namespace

TEST(PostsLevelRun, EveryPostOfTheFirstHotelStandsAtItsPlace)
{
    const std::string dir = filestest::MakeTempDir("postsrun");
    const std::string bundle = levelbundle::Make(dir, 1, 2);
    fs::copy_file(kHere + "/postslevel.csv", bundle + "/assets/levels/level2.csv",
                  fs::copy_options::overwrite_existing);
    const std::string png = dir + "/posts.png";
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = dir + "/home";
    spec.options = {"--frames=60", "--screenshot=" + png};
    gamerun::TRun run = gamerun::RunGame(spec);
    ASSERT_EQ(0, run.status) << run.log;
    EXPECT_EQ(("\n" + run.log).find("\nERROR: "), std::string::npos) << run.log;
    EXPECT_EQ("", gamerun::OwnLeaks(run.log));

    goldentest::TImageRGBA frame;
    ASSERT_TRUE(goldentest::ReadPng(png, &frame)) << png;
    ASSERT_EQ(1024, frame.width);
    // The bin's grey body stands on the lobby floor, not in front of it.
    EXPECT_GT(pixels(frame, 0x6d, 0x7b, 0x86, 540, 520, 610, 590), 300) << "bin on the floor";
    EXPECT_EQ(pixels(frame, 0x6d, 0x7b, 0x86, 540, 600, 610, 690), 0) << "bin below the floor";
    // The newspaper rack's paper on the top floor, right of the shaft at column 10.
    EXPECT_GT(pixels(frame, 0xfb, 0xfb, 0xf5, 210, 60, 270, 110), 100) << "rack with its paper";
    // The mop's blue bucket upstairs.
    EXPECT_GT(pixels(frame, 0x2e, 0x86, 0xc1, 740, 230, 800, 280), 100) << "mop bucket";

    std::string why;
    EXPECT_TRUE(goldentest::MatchesGoldenFile(kHere + "/golden/postslevel.png", frame, 12, 0.005,
                                              std::string(VANTREL_BINARY_DIR) + "/postslevel.actual.png", &why))
        << why;
    fs::remove_all(dir);
}
