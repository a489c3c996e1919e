// The ways into and out of the second, third and fourth hotels, by scripted
// touches in the real program: the win of level 10 goes on through the VIP
// suite and the lodge's shop to the intro of level 11 and into that level;
// the win of level 20 goes on to the map, where the third hotel is open with
// its first level chosen, or into level 21; the win of level 30 likewise
// opens the fourth hotel or goes into level 31 (the win of level 40 is in
// hotel5_story_run_test.cpp). Each run starts on the won level's win dialog.
#include "storywin.h"

namespace {

using storywin::kIntroMapAt;
using storywin::kIntroStartAt;

class HotelTwoStory : public storywin::WinRun
{
protected:
    HotelTwoStory() : WinRun("hotel2story") {}
    // Ann (the story's first comic read) has just won `level`; after the
    // shop, the intro's `lastTap`; the run ends at frame `frames`.
    gamerun::TRun WinThen(int level, const int* lastTap, long frames)
    {
        return WinRun::WinThen(level, false, false, storywin::Taps({storywin::kShopContinue, lastTap}), frames);
    }
    int LastLevel() { return Pref("last_played_level"); }
};

} // namespace

TEST_F(HotelTwoStory, TheWinOfLevelTenLeadsIntoLevelEleven)
{
    const gamerun::TRun run = WinThen(10, kIntroStartAt, 400);
    EXPECT_EQ(1, gamerun::CountLines(run.log, "TGame: venue 2, level 11: story stage")) << run.log;
    EXPECT_GT(gamerun::CountLines(run.log, "File lookup: found levels/level11.csv"), 0);
    EXPECT_EQ(10, LastLevel());
}

TEST_F(HotelTwoStory, TheWinOfLevelTwentyOpensTheThirdHotelOnTheMap)
{
    const gamerun::TRun run = WinThen(20, kIntroMapAt, 420);
    EXPECT_GT(gamerun::CountLines(run.log, "File lookup: found scripts/metamap.lua"), 0) << run.log;
    EXPECT_EQ(0, gamerun::CountLines(run.log, "TGame: venue 3")) << "no level of hotel 3 was started";
    EXPECT_EQ(20, LastLevel());
    // The map's choice glows yellow around the third hotel, not the second.
    goldentest::TImageRGBA frame;
    ASSERT_TRUE(goldentest::ReadPng(dir + "/last.png", &frame));
    EXPECT_GT(goldentest::CountColour(frame, 248, 235, 0, 416, 297, 608, 452, 40), 300);
    EXPECT_LT(goldentest::CountColour(frame, 248, 235, 0, 222, 125, 414, 280, 40), 50);
}

// Out of the lodge by its front door: the win of level 20 goes on through
// the suite and the shop to the Regent's first intro and into level 21.
TEST_F(HotelTwoStory, TheWinOfLevelTwentyLeadsIntoLevelTwentyOne)
{
    const gamerun::TRun run = WinThen(20, kIntroStartAt, 420);
    EXPECT_EQ(1, gamerun::CountLines(run.log, "TGame: venue 3, level 21: story stage")) << run.log;
    EXPECT_GT(gamerun::CountLines(run.log, "File lookup: found levels/level21.csv"), 0);
    EXPECT_EQ(20, LastLevel());
}

// Out of the Regent: the win of level 30 goes on through the Regent's suite
// and shop to the map, where the fourth hotel is open and chosen (the map
// against its golden image), or into level 31.
TEST_F(HotelTwoStory, TheWinOfLevelThirtyOpensTheFourthHotelOnTheMap)
{
    const gamerun::TRun run = WinThen(30, kIntroMapAt, 420);
    EXPECT_GT(gamerun::CountLines(run.log, "File lookup: found scripts/metamap.lua"), 0) << run.log;
    EXPECT_EQ(0, gamerun::CountLines(run.log, "TGame: venue 4")) << "no level of hotel 4 was started";
    EXPECT_EQ(30, LastLevel());
    std::string why;
    EXPECT_TRUE(gamerun::ShotMatchesGolden(dir + "/last.png", "tests/game/story/golden", "map_hotel4_open",
                                           gamerun::kGoldenTolerance, gamerun::kGoldenMaxFraction,
                                           dir + "/map_hotel4_open.actual.png", &why))
        << why;
    goldentest::TImageRGBA frame;
    ASSERT_TRUE(goldentest::ReadPng(dir + "/last.png", &frame));
    EXPECT_GT(goldentest::CountColour(frame, 248, 235, 0, 610, 125, 800, 280, 40), 300);
    EXPECT_LT(goldentest::CountColour(frame, 248, 235, 0, 416, 297, 608, 452, 40), 50);
}

TEST_F(HotelTwoStory, TheWinOfLevelThirtyLeadsIntoLevelThirtyOne)
{
    const gamerun::TRun run = WinThen(30, kIntroStartAt, 420);
    EXPECT_EQ(1, gamerun::CountLines(run.log, "TGame: venue 4, level 31: story stage")) << run.log;
    EXPECT_GT(gamerun::CountLines(run.log, "File lookup: found levels/level31.csv"), 0);
    EXPECT_EQ(30, LastLevel());
}
