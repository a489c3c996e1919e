// The scripted taps of the runs of the real program that play the story to
// levelbundle::OneGroupLevel and win it (the story runs, the run on a full
// disk): from the main menu to the level, the one group served, and from the
// win dialog through the VIP suite and the shop to the next intro. Screen
// points are the middle of what is drawn (1024 x 768); frames are 33 ms.
// Header only; depends on gamerun.h and lobbytaps.h.
#pragma once
#include "gamerun.h"
#include "lobbytaps.h"
#include <sstream>

namespace onegroup {

inline constexpr int kStorySign[2] = {860, 256};     // main menu: Story Mode
inline constexpr int kPlay[2] = {762, 658};          // story map: Play
inline constexpr int kIntroStart[2] = {684, 562};    // level intro: Start!
inline constexpr int kIntroBack[2] = {300, 562};     // level intro: back to the map
inline constexpr int kWinNext[2] = {512, 648};       // win dialog: next (the VIP suite)
inline constexpr int kVipSkip[2] = {872, 38};        // VIP suite: skip its lesson
inline constexpr int kVipContinue[2] = {872, 38};    // VIP suite: Next Level, where Skip stood
inline constexpr int kShopSkip[2] = {140, 712};      // upgrade shop: skip its lesson
inline constexpr int kShopContinue[2] = {822, 711};  // upgrade shop: continue

// ToTheLevel's taps after its first: the map's Play, the intro's Start.
inline constexpr long kPlayAfter = 50, kStartAfter = 140;

inline void Tap(std::ostringstream& touches, long frame, const int* point)
{
    gamerun::Tap(touches, frame, point[0], point[1]);
}

// From the main menu at frame at: Story Mode, the story map's Play, the
// intro's Start.
inline void ToTheLevel(std::ostringstream& touches, long at)
{
    Tap(touches, at, kStorySign);
    Tap(touches, at + kPlayAfter, kPlay);
    Tap(touches, at + kStartAfter, kIntroStart);
}

// Serves the group from frame at on: the drag from the lobby to room 101, the
// luggage at the counter, the luggage to the room; the photo once the group
// asks; the check-out; the room's bag; the laundry.
inline void Serve(std::ostringstream& touches, long at)
{
    const lobbytaps::TPoint front = lobbytaps::Queue(1);
    touches << at << ",began," << front.x << "," << front.y << "\n";
    for (int i = 1; i <= 15; ++i)
        touches << at + i << ",moved," << front.x + (365 - front.x) * i / 15 << ","
                << front.y + (400 - front.y) * i / 15 << "\n";
    touches << at + 17 << ",ended,365,400\n";
    const lobbytaps::TPoint bag = lobbytaps::Luggage(1);
    const int taps[][3] = {{160, bag.x, bag.y}, {320, 330, 340}, {700, 370, 400},
                           {900, 370, 400}, {1000, 360, 380}, {1150, 845, 60}};
    for (const auto& tap : taps)
        gamerun::Tap(touches, at + tap[0], tap[1], tap[2]);
}

// From the win dialog that opened at frame at: past the count-up on through
// the VIP suite (its lesson skipped) and the upgrade shop (its lesson
// skipped) to the next level's intro, and from there back to the map.
inline void OnToTheNextIntroAndBack(std::ostringstream& touches, long at)
{
    Tap(touches, at + 210, kWinNext);
    Tap(touches, at + 270, kVipSkip);
    Tap(touches, at + 310, kVipContinue);
    Tap(touches, at + 360, kShopSkip);
    Tap(touches, at + 400, kShopContinue);
    Tap(touches, at + 500, kIntroBack);
}

} // namespace onegroup
