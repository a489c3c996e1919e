// The real program on a level with every special character: a stray dog on
// floor 2, the skater and a vase on floor 3, the troublemaker's blackout on
// floor 1. Ten seconds in, the floor is dark, the dog barks and the vase lies
// broken, and the program ends cleanly.
#include "golden.h"
#include "levelbundle.h"
#include "files_fixture.h"
#include <gtest/gtest.h>
#include <filesystem>

namespace {


// The mean brightness of a band of rows of the frame.
double meanLight(const goldentest::TImageRGBA& image, int y0, int y1)
{
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = &image.pixels[((size_t)y * image.width + x) * 4];
            sum += p[0] + p[1] + p[2];
        }
    return sum / (3.0 * image.width * (y1 - y0));
}

goldentest::TImageRGBA runLevel(const std::string& name, bool specials, int frames)
{
    const std::string dir = filestest::MakeTempDir(name.c_str());
    const std::string bundle = levelbundle::Make(dir, 1, 2);
    if (specials)
        std::filesystem::copy_file(std::string(VANTREL_SOURCE_DIR) + "/tests/game/specials/specials_level.csv",
                                   bundle + "/assets/levels/level2.csv",
                                   std::filesystem::copy_options::overwrite_existing);
    const std::string shot = dir + "/shot.png";
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = dir + "/home";
    spec.options = {"--frames=" + std::to_string(frames), "--frame-ms=50", "--screenshot=" + shot};
    gamerun::TRun run = gamerun::RunGame(spec);
    EXPECT_EQ(0, run.status) << run.log;
    EXPECT_EQ(run.log.find("has no switch"), std::string::npos) << run.log;
    EXPECT_EQ("", gamerun::OwnLeaks(run.log));
    goldentest::TImageRGBA frame;
    EXPECT_TRUE(goldentest::ReadPng(shot, &frame)) << shot;
    return frame;
}

TEST(SpecialsRun, ABlackedOutFloorIsDarkerThanTheSameLevelWithoutItsTroublemaker)
{
    const goldentest::TImageRGBA plain = runLevel("specialsplain", false, 260);
    const goldentest::TImageRGBA special = runLevel("specialsrun", true, 260);
    ASSERT_EQ(special.width, 1024);
    ASSERT_EQ(plain.width, 1024);
    // Floor 1's band of the first hotel (its shade stands at 335 design units).
    const int y0 = 380, y1 = 470;
    EXPECT_LT(meanLight(special, y0, y1), meanLight(plain, y0, y1) * 0.7) << "the shade darkens floor 1";
}

} // namespace
