// The way into the fifth hotel, Ravenhill Manor, and the story's end, by
// scripted touches in the real program. The win of level 40 goes on through
// the suite and the shop to the map, where the manor is open with its first
// level chosen (a golden image), or into level 41. The win of level 50 at
// expert, by a player who won every level before at expert, keeps the
// story's medal and the expert medal and goes on from the suite to the
// story's closing word (a golden image), then to the main menu, whose
// Endless Shift is open: it leads to the endless map, where the manor's
// shift starts.
#include "cv/cvhiscores.h"
#include "cv/prefsdb.h"
#include "storywin.h"
#include <set>

namespace {

using storywin::kIntroMapAt;
using storywin::kIntroStartAt;
using storywin::Taps;

// The closing word's button to the main menu.
const int kStoryEndOk[3] = {290, 512, 520};
// The main menu's Endless Shift, then on the endless map the manor, the
// medium shift and the endless intro's Start.
const int kManorEndlessShift[][3] = {{350, 860, 348}, {410, 896, 375}, {450, 342, 370}, {510, 512, 468}};

class HotelFiveStory : public storywin::WinRun
{
protected:
    HotelFiveStory() : WinRun("hotel5story") {}
    // Ann has played to level `level` - 1, every level won (at expert when
    // `expert`), and wins `level`; then the taps.
    gamerun::TRun WinThen(int level, bool expert, const storywin::TTaps& taps, long frames)
    {
        return WinRun::WinThen(level, expert, true, taps, frames);
    }
    // The medals Ann holds in her saved-score file.
    std::set<std::string> Medals()
    {
        std::set<std::string> names;
        gamerun::ReadPlayerPrefs(home, [&](ZI50::TPrefsDB&) {
            ZI50::TCvHiscores client(true);
            client.SetProperty(ZI50::TCvHiscores::kPlayerName, "Ann");
            for (int i = 0; i < client.GetNumMedalsEarned(); ++i) {
                ZI50::str name;
                client.GetEarnedMedalInfo(i, &name, nullptr, nullptr, nullptr);
                names.insert(name.c_str());
            }
        });
        return names;
    }
};

} // namespace

// Out of the fourth hotel by its front door: the suite and the shop, then
// the manor's first intro and level 41.
TEST_F(HotelFiveStory, TheWinOfLevelFortyLeadsIntoLevelFortyOne)
{
    ExpectIntoLevel(WinThen(40, false, Taps({storywin::kShopContinue, kIntroStartAt}), 420), 5, 41);
    EXPECT_EQ(40, Pref("last_played_level"));
}

// From the manor's first intro back to the map: the manor is open and
// chosen, its first level shown (a golden image).
TEST_F(HotelFiveStory, TheWinOfLevelFortyOpensTheManorOnTheMap)
{
    // The map's choice glows yellow around the manor, not the fourth hotel.
    ExpectOnMapWithHotelChosen(WinThen(40, false, Taps({storywin::kShopContinue, kIntroMapAt}), 420), 5);
    ExpectLastFrameGolden("map_level41");
}

// The story's end: level 50 won at expert after every other level at
// expert. No shop follows; after the closing word the main menu's Endless
// Shift is open and the endless map opens the manor's shift.
TEST_F(HotelFiveStory, TheWinOfLevelFiftyEndsTheStory)
{
    storywin::TTaps taps = Taps({kStoryEndOk});
    for (const auto& tap : kManorEndlessShift)
        taps.push_back({tap[0], tap[1], tap[2]});
    const gamerun::TRun run = WinThen(50, true, taps, 610);
    EXPECT_EQ(1, gamerun::CountLines(run.log, "File lookup: found scripts/storyend.lua")) << run.log;
    EXPECT_EQ(50, Pref("last_played_level"));
    EXPECT_EQ(3, Pref("level_result-50")) << "won at expert";
    EXPECT_EQ((std::set<std::string>{"vantrel-skeleton_medal5", "vantrel-skeleton_medalstory",
                                     "vantrel-skeleton_medalexpert"}),
              Medals())
        << "the manor's medal, the story's and the expert's";
    EXPECT_EQ(0, gamerun::CountLines(run.log, "found scripts/upgrades.lua")) << "no shop after the last level";
    EXPECT_EQ(0, gamerun::CountLines(run.log, "levels/level51.csv")) << run.log;
    EXPECT_GT(gamerun::CountLines(run.log, "File lookup: found scripts/metamapendless.lua"), 0) << run.log;
    EXPECT_GT(gamerun::CountLines(run.log, "File lookup: found levels/levelendlessshift5.csv"), 0) << run.log;
    EXPECT_EQ(1, gamerun::CountLines(run.log, "File lookup: found scripts/gameendless.lua")) << run.log;
}

// The suite's "continue" after the last level: the story closes on a word
// of thanks over the finished manor before the main menu.
TEST_F(HotelFiveStory, TheStoryClosesOnAWordOfThanks)
{
    const gamerun::TRun run = WinThen(50, false, Taps({}), 290);
    EXPECT_EQ(1, gamerun::CountLines(run.log, "File lookup: found scripts/storyend.lua")) << run.log;
    EXPECT_EQ(0, gamerun::CountLines(run.log, "File lookup: found scripts/mainmenu.lua")) << "not before its button";
    ExpectLastFrameGolden("story_end");
}
