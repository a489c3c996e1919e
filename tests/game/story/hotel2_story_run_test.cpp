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
    ExpectIntoLevel(WinThen(10, kIntroStartAt, 400), 2, 11);
    EXPECT_EQ(10, LastLevel());
}

TEST_F(HotelTwoStory, TheWinOfLevelTwentyOpensTheThirdHotelOnTheMap)
{
    // The map's choice glows yellow around the third hotel, not the second.
    ExpectOnMapWithHotelChosen(WinThen(20, kIntroMapAt, 420), 3);
    EXPECT_EQ(20, LastLevel());
}

// Out of the lodge by its front door: the win of level 20 goes on through
// the suite and the shop to the Regent's first intro and into level 21.
TEST_F(HotelTwoStory, TheWinOfLevelTwentyLeadsIntoLevelTwentyOne)
{
    ExpectIntoLevel(WinThen(20, kIntroStartAt, 420), 3, 21);
    EXPECT_EQ(20, LastLevel());
}

// Out of the Regent: the win of level 30 goes on through the Regent's suite
// and shop to the map, where the fourth hotel is open and chosen (the map
// against its golden image), or into level 31.
TEST_F(HotelTwoStory, TheWinOfLevelThirtyOpensTheFourthHotelOnTheMap)
{
    ExpectOnMapWithHotelChosen(WinThen(30, kIntroMapAt, 420), 4);
    EXPECT_EQ(30, LastLevel());
    ExpectLastFrameGolden("map_hotel4_open");
}

TEST_F(HotelTwoStory, TheWinOfLevelThirtyLeadsIntoLevelThirtyOne)
{
    ExpectIntoLevel(WinThen(30, kIntroStartAt, 420), 4, 31);
    EXPECT_EQ(30, LastLevel());
}
