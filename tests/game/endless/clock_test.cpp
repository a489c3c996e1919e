// The endless shift's HUD clock: groups keep arriving in the lobby with no
// day to count, so the clock stays where the shift started it instead of
// jumping to the end of the day at the first arrival.
#include "endless_world.h"
#include "tarrowin/hud/gamehud.h"
#include "toskel/media/gamesprite.h"
#include <gtest/gtest.h>

using namespace endlesstest;

TEST(EndlessClock, ArrivalsLeaveTheClockAtTheStartOfTheShift)
{
    EndlessWorld world;
    auto stage = world.Stage(0);
    ASSERT_TRUE(stage->mHud && stage->mHud->getDayClock());
    world.Run(38000);
    EXPECT_GT(stage->mArrivedGroups, 2) << "groups came into the lobby";
    EXPECT_EQ(0, stage->mHud->getDayClock()->GetCurrentFrame());
}
