// The runs of the story's ways between hotels (hotel<N>_story_run_test.cpp):
// the program starts on a won level's win dialog and scripted touches go on
// through the VIP suite, the shop and the next intro. Each test has its own
// folder, kept when the test fails.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "gamerun.h"

namespace storywin {

// Frames are 33 ms. The win dialog's count-up is ended, "next" opens the
// suite, its VIP guest's remark is closed, "continue" leads on (to the shop,
// or after the last level to the main menu).
inline constexpr int kWinToSuite[][3] = {{150, 100, 100}, {165, 512, 650}, {210, 512, 454}, {240, 872, 38}};
// The shop's "continue" to the next level's intro; the intro's start and map.
inline constexpr int kShopContinue[3] = {300, 822, 711};
inline constexpr int kIntroStartAt[3] = {340, 684, 562};
inline constexpr int kIntroMapAt[3] = {340, 300, 562};

using TTaps = std::vector<std::array<int, 3>>;

// The way to the suite, then `more` (each {frame, x, y}).
TTaps Taps(std::initializer_list<const int*> more);

class WinRun : public ::testing::Test
{
protected:
    explicit WinRun(const char* tag) : tag_(tag) {}
    void SetUp() override;
    void TearDown() override;
    // Ann (the story's first comic read) wins `level` (at its expert score
    // when `expert`: the developer's key, cheat mode on); when `earlierWon`
    // she has played to it with every level before won (at expert when
    // `expert`). Then the taps, and the run ends at frame `frames` with its
    // screenshot, dir/last.png.
    gamerun::TRun WinThen(int level, bool expert, bool earlierWon, const TTaps& taps, long frames);
    // An integer of Ann's saved preferences (-1 when missing).
    int Pref(const char* key);
    // The run went on into level `level` of hotel `venue`: its story stage
    // started once, from its level file.
    void ExpectIntoLevel(const gamerun::TRun& run, int venue, int level);
    // The run ended on the story map with hotel `venue` open and chosen and
    // none of its levels started: the choice glows yellow around its button
    // (hotels 2 to 5), not around the hotel before's.
    void ExpectOnMapWithHotelChosen(const gamerun::TRun& run, int venue);
    // The run's last frame against tests/game/story/golden/<name>.png.
    void ExpectLastFrameGolden(const char* name);

    std::string dir, home;

private:
    const char* tag_;
};

} // namespace storywin
