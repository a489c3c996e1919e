// A post is moved by one edit of the post layout script, in every hotel:
// its point there moves the picture, and a tap at the middle of the moved
// picture sends the heroine (to a post) or the staff member (to a switch
// that is on) to a stop under it; the troublemaker goes to the moved
// switch too. The script's table is set anew before the level loads, as an
// edited script would give it.
#include "autoplay_world.h"
#include "busystage.h"
#include "playeraim.h"
#include "cv/script.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/characters/torvek.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/characters/drimsa.h"
#include "tarrowin/posts/switchpost.h"
#include <gtest/gtest.h>
#include <string>

namespace {

struct MovedPost {
    const char* what;
    int level;
    const char* table;
    ZI50::TVec2 point;  // where the script puts it now
    int floor;          // the floor it stands on there
    // The post of the loaded level.
    std::shared_ptr<KItemPost> (*post)(const KStage& stage);
};

std::shared_ptr<KItemPost> theMop(const KStage& stage) { return stage.mMopPost; }
std::shared_ptr<KItemPost> thePowerSwitch(const KStage& stage)
{
    return stage.mBlackOutSwitches.empty() ? nullptr : stage.mBlackOutSwitches.front();
}
std::shared_ptr<KItemPost> theFireAlarm(const KStage& stage)
{
    return stage.mFireAlarmSwitches.empty() ? nullptr : stage.mFireAlarmSwitches.front();
}

// Each to another floor, on a stretch of wall free of rooms: the first
// hotel's mop and power switch from floor 3 to floor 1 between the left
// lift and the first room, the fourth hotel's fire alarm from floor 1 to
// floor 2 between the left lift and the first room.
const MovedPost kMoved[] = {
    {"the first hotel's mop", 10, "mop1", ZI50::TVec2(310, 377), 1, theMop},
    {"the first hotel's power switch", 10, "powerswitch1", ZI50::TVec2(310, 360), 1, thePowerSwitch},
    {"the fourth hotel's fire alarm", 40, "firealarm4", ZI50::TVec2(430, 206), 2, theFireAlarm},
};

void setScriptPoint(const char* table, ZI50::TVec2 p)
{
    ZI50::TWindowScript* script = ZI50::TWindowManager::GetInstance()->GetScript();
    ASSERT_NE(script, nullptr);
    script->DoLuaString(ZI50::str::getFormattedUnsafe("%s = { x = %g, y = %g }", table, p.x, p.y));
}

// Where a tap at the middle of the post's picture sends someone: the
// heroine to a post, the staff member to a switch (turned on first). The
// walker's stop and its feet there; false when nobody went.
bool stopForTap(autoplay::LevelWorld& world, KStage& stage, KItemPost& post, const aim::Frame& f,
                ZI50::TVec2* grid, ZI50::TVec2* feet)
{
    if (auto power = dynamic_cast<KSwitchPost*>(&post)) {
        power->turnOn(power->getLocation().x);
        world.Step();
        const std::shared_ptr<KTorvek> staff = stage.getTorvek();
        busystage::PressAt(stage, f.midX(), f.midY());
        if (!staff || staff->getTargetSwitch().get() != power)
            return false;
        *grid = staff->getDestination();
        *feet = staff->getMapLocation(*grid);
        return true;
    }
    const std::shared_ptr<KActionsQueue> queue = stage.getActionsQueue();
    const size_t before = queue->getCheckSprites().size();
    post.highlight(true);
    busystage::PressAt(stage, f.midX(), f.midY());
    if (queue->getCheckSprites().size() == before)
        return false;
    *grid = stage.getOlvi()->getDestination();
    *feet = stage.getOlvi()->getMapLocation(*grid);
    return true;
}

} // namespace

TEST(PostsMoved, OneScriptPointMovesThePictureAndTheStopUnderIt)
{
    for (const MovedPost& m : kMoved) {
        SCOPED_TRACE(m.what);
        autoplay::LevelWorld world;
        setScriptPoint(m.table, m.point);
        const std::shared_ptr<KStage> stage = world.Story(m.level, 1);
        ASSERT_TRUE(stage);
        world.Step();
        const std::shared_ptr<KItemPost> post = m.post(*stage);
        ASSERT_TRUE(post);
        aim::Frame f = aim::PostPicture(*post);
        if (f.empty()) {
            // A story level bakes the still posts into its background.
            post->loadMainTexture();
            f = aim::PostPicture(*post);
        }
        ASSERT_FALSE(f.empty());
        // The picture is centred on the script's point.
        EXPECT_NEAR(f.midX(), m.point.x, 2);
        EXPECT_NEAR(f.midY(), m.point.y, 2);
        ZI50::TVec2 grid, feet;
        ASSERT_TRUE(stopForTap(world, *stage, *post, f, &grid, &feet)) << "a tap at " << f.show() << " sent nobody";
        EXPECT_EQ((int)grid.x, m.floor);
        EXPECT_GE(feet.x, f.x0) << "stop at column " << grid.y;
        EXPECT_LT(feet.x, f.x1) << "stop at column " << grid.y;
        // The troublemaker, sent to switch it on, walks to the moved switch's
        // floor too: nothing else tells her where it is.
        if (auto power = std::dynamic_pointer_cast<KSwitchPost>(post)) {
            ASSERT_TRUE(stage->mDrimsa);
            auto disaster = std::make_shared<KDrimsa::tDisaster>();
            disaster->type = m.post == thePowerSwitch ? DRIMSA_BLACKOUT : DRIMSA_FIREALARM;
            disaster->floor = m.floor;
            disaster->start = disaster->exit = ZI50::TVec2(0, 40);
            stage->mDrimsa->startDisaster(disaster);
            EXPECT_EQ(stage->mDrimsa->getSwitch(), power);
            EXPECT_EQ((int)stage->mDrimsa->getDestination().x, m.floor);
        }
    }
}
