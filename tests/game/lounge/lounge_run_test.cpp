// The lounge in the real program: the first hotel's second level with a
// lounge on the top floor, by the two sofas. A tap on empty lobby floor is
// refused; a tap on the sofas sends the heroine up by elevator to the lounge.
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

// The heroine's red dress in the lounge's corner of the top floor.
int heroinePixels(const goldentest::TImageRGBA& image)
{
    int n = 0;
    for (int y = 0; y < 135; ++y)
        for (int x = 200; x < 460; ++x) {
            const unsigned char* p = &image.pixels[((size_t)y * image.width + x) * 4];
            n += std::abs(p[0] - 207) < 40 && std::abs(p[1] - 35) < 40 && std::abs(p[2] - 41) < 40;
        }
    return n;
}

goldentest::TImageRGBA shot(const std::string& bundle, const std::string& dir, int frames, const std::string& touches)
{
    const std::string png = dir + "/frame" + std::to_string(frames) + ".png";
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = dir + "/home" + std::to_string(frames);
    spec.options = {"--frames=" + std::to_string(frames), "--frame-ms=33", "--screenshot=" + png,
                    "--touches=" + touches};
    gamerun::TRun run = gamerun::RunGame(spec);
    EXPECT_EQ(0, run.status) << run.log;
    EXPECT_EQ("", gamerun::OwnLeaks(run.log));
    EXPECT_EQ(("\n" + run.log).find("\nERROR: "), std::string::npos) << run.log;
    goldentest::TImageRGBA image;
    EXPECT_TRUE(goldentest::ReadPng(png, &image)) << png;
    return image;
}

} // namespace

TEST(LoungeRun, ATapOnTheSofasSendsTheHeroineToTheLounge)
{
    const std::string dir = filestest::MakeTempDir("loungerun");
    const std::string bundle = levelbundle::Make(dir, 1, 2);
    std::ofstream(bundle + "/assets/levels/level2.csv", std::ios::app) << "RecreationAreas\n,lounge,3,24\n-\n";
    const std::string csv = dir + "/touches.csv";
    // Empty lobby floor, then the right sofa.
    std::ofstream(csv) << "5,began,650,650\n6,ended,650,650\n10,began,400,80\n11,ended,400,80\n";

    goldentest::TImageRGBA start = shot(bundle, dir, 8, csv);
    ASSERT_EQ(start.width, 1024);
    EXPECT_EQ(heroinePixels(start), 0) << "she starts in the lobby";
    goldentest::TImageRGBA there = shot(bundle, dir, 500, csv);
    EXPECT_GT(heroinePixels(there), 200) << "by the sofas on the top floor";
    fs::remove_all(dir);
}
