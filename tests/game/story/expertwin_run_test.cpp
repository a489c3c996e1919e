// The win dialog's word of praise by the score reached: a win at the goal
// and a win at the expert score, by scripted touches in the real program
// (the expert win comes from the developer's key, cheat mode on).
#include "storywin.h"

#include <cstdlib>
#include <filesystem>

namespace {

class ExpertWin : public storywin::WinRun
{
protected:
    ExpertWin() : WinRun("expertwin") {}
};

// The praise line between the guests served and the count-up.
constexpr int kPraise[4] = {272, 232, 752, 280};

} // namespace

// At the expert score the praise says so; at the goal it is the goal's
// (the expert dialog once counted up: a golden image).
TEST_F(ExpertWin, AnExpertWinIsPraisedAsOne)
{
    const storywin::TTaps endCountUp = {{storywin::kWinToSuite[0][0], storywin::kWinToSuite[0][1],
                                         storywin::kWinToSuite[0][2]}};
    goldentest::TImageRGBA frames[2];
    for (int expert = 0; expert < 2; ++expert) {
        SCOPED_TRACE(expert ? "expert" : "goal");
        if (expert) {  // a fresh folder: bundle copy and player
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
        }
        WinThen(2, expert, false, endCountUp, 190);
        ASSERT_TRUE(goldentest::ReadPng(dir + "/last.png", &frames[expert]));
        if (expert)
            ExpectLastFrameGolden("win_expert_level2");
    }
    int differing = 0;
    for (int y = kPraise[1]; y < kPraise[3]; ++y)
        for (int x = kPraise[0]; x < kPraise[2]; ++x) {
            const unsigned char* a = &frames[0].pixels[((size_t)y * frames[0].width + x) * 4];
            const unsigned char* b = &frames[1].pixels[((size_t)y * frames[1].width + x) * 4];
            differing += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60;
        }
    EXPECT_GT(differing, 400) << "the same praise at the goal and at the expert score";
}
