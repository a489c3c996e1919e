// The scripted taps that serve the one group of levelbundle::OneGroupLevel,
// as the runs of the real program on that level play it (the story runs, the
// run on a full disk).
// Header only; depends on gamerun.h and lobbytaps.h.
#pragma once
#include "gamerun.h"
#include "lobbytaps.h"
#include <sstream>

namespace onegroup {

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

} // namespace onegroup
