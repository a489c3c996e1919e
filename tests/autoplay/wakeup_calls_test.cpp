// A wake-up call as a player meets it with the sound off, in the level that
// brings the calls (the first hotel's third, at its busiest: busystage.h).
// A group at its door, served its luggage, asks to be woken:
// - while its guests sleep the clock over their door stands still; once the
//   call rings, the door's part of the screen changes over a patch a player
//   sees from across the board (the clock shaking in its burst, the bold
//   bar), not a few pixels;
// - tapped before it rings, the heroine goes there and the door says why she
//   cannot answer yet; tapped once it rings, she answers it, whether the tap
//   lands on the door or on the ringing clock over it.
#include "autoplay_world.h"
#include "busystage.h"
#include "render_gl.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/effects/progressbar.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/request.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/rooms/room.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace wakeupcalls {

const int kStepsPerSecond = 62;
// The call's time before it rings (a level row's "wakeup,6"), and how long
// the score pop-ups of the luggage handed over float past the door.
const int kCallMs = 6000;
const int kPopUpSteps = 3 * kStepsPerSecond;
// Pixels of the door's part of the screen that a ringing call changes at the
// least (a burst some 50 pixels across), and that a sleeping one may (its
// bar filling, a neighbour's guests breathing).
const int kRingPixels = 1200;
const int kStillPixels = 200;

// The level and a group at its door asking to be woken, its guests asleep.
struct Call {
    autoplay::LevelWorld world;
    std::shared_ptr<KStage> stage;
    std::shared_ptr<KCustomerGroup> group;
    std::function<void()> step;

    bool Make()
    {
        stage = world.Story(3, 1);
        if (!stage)
            return false;
        step = [this] { world.Step(); };
        const busystage::Busy busy = busystage::MakeBusy(stage, step);
        for (const auto& g : busy.atDoors) {
            auto call = std::make_shared<request>();
            call->items.push_back(std::make_shared<requestItem>(ITEM_WAKEUP, kCallMs));
            busystage::Ask(g, call);
            Steps(1);
            if (g->getWakeUpBar() && g->getWakeUpBar()->getEntityParent() == g) {
                group = g;
                return true;
            }
        }
        return false;
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            step();
    }
    // The door's part of the screen: the door, and above it where its bar
    // and clock stand.
    std::vector<uint32_t> DoorPart() const
    {
        const ZI50::TRect door = group->getRoom()->getRoomAreaBox();
        ZI50::rendertest::BeginFrame(0xFF000000u);
        KGameLogic::getInstance()->draw();
        ZI50::rendertest::EndFrame();
        return ZI50::rendertest::ScreenRect(std::max(0, door.left - 20), std::max(0, door.top - 60),
                                            std::min(1024, door.right + 20), door.bottom);
    }
    // A tap at the middle of the door's picture, and her walk there.
    void TapDoor() { TapAt(aim::DoorPicture(*group->getRoom())); }
    // A tap at the middle of the clock as it is drawn over the door.
    void TapClock()
    {
        const ZI50::TRect clock = group->getWakeUpClock()->GetScreenRect(0);
        TapAt(aim::Frame{clock.left, clock.top, clock.right, clock.bottom});
    }
    void TapAt(const aim::Frame& picture)
    {
        busystage::PressAt(*stage, picture.midX(), picture.midY());
        for (int i = 0; i < 20 * kStepsPerSecond && stage->getActionsQueue()->getActionCount() > 0; ++i)
            step();
    }
};

int changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += ZI50::rendertest::ColourDistance(a[i], b[i]) > 64;
    return n;
}

std::string signText(const KRoom& room)
{
    if (!room.getForbiddenSign() || !room.getForbiddenSign()->IsVisible())
        return "(no sign)";
    for (const auto& child : room.getForbiddenSign()->mChildren)
        if (const auto text = std::dynamic_pointer_cast<KGameTextSprite>(child))
            return text->getText().std_str();
    return "";
}

} // namespace wakeupcalls

using namespace wakeupcalls;

TEST(AutoplayWakeUpCall, ARingingCallIsSeenWithoutItsSound)
{
    if (!ZI50::rendertest::Ready())
        GTEST_SKIP() << "no GL to draw the board";
    Call call;
    ASSERT_TRUE(call.Make()) << "no group took the wake-up call";
    call.Steps(kPopUpSteps);
    ASSERT_FALSE(call.group->isWakeUpRinging());
    const std::vector<uint32_t> asleep = call.DoorPart();
    call.Steps(kStepsPerSecond / 4);
    EXPECT_LE(changed(asleep, call.DoorPart()), kStillPixels) << "the clock stands still while the guests sleep";
    for (int i = 0; i < kCallMs * kStepsPerSecond / 1000 && !call.group->isWakeUpRinging(); ++i)
        call.step();
    ASSERT_TRUE(call.group->isWakeUpRinging());
    call.Steps(kStepsPerSecond / 4);
    const int ring = changed(asleep, call.DoorPart());
    std::printf("[ ring ] room %d: %d pixels change\n", call.group->getRoom()->getNumber(), ring);
    EXPECT_GE(ring, kRingPixels) << "the ringing call of room " << call.group->getRoom()->getNumber()
                                 << " changes only " << ring << " pixels of its door's part of the screen";
}

TEST(AutoplayWakeUpCall, TappedBeforeItRingsTheDoorSaysWhyAndOnceItRingsSheAnswers)
{
    Call call;
    ASSERT_TRUE(call.Make()) << "no group took the wake-up call";
    const std::shared_ptr<KRoom> room = call.group->getRoom();
    call.TapDoor();
    ASSERT_FALSE(call.group->isWakeUpRinging()) << "her walk took longer than the call's time";
    EXPECT_EQ(signText(*room), "WAKEUPNOTYET") << "the door of room " << room->getNumber()
                                                << " says the guests still sleep";
    EXPECT_TRUE(call.group->getWakeUpBar()->getEntityParent() == call.group) << "the call still waits";
    for (int i = 0; i < kCallMs * kStepsPerSecond / 1000 && !call.group->isWakeUpRinging(); ++i)
        call.step();
    ASSERT_TRUE(call.group->isWakeUpRinging());
    call.TapDoor();
    EXPECT_FALSE(call.group->isWakeUpRinging()) << "she answered the call at the door";
}

TEST(AutoplayWakeUpCall, ATapOnTheRingingClockIsATapOnItsDoor)
{
    Call call;
    ASSERT_TRUE(call.Make()) << "no group took the wake-up call";
    for (int i = 0; i < (kCallMs + 1000) * kStepsPerSecond / 1000 && !call.group->isWakeUpRinging(); ++i)
        call.step();
    ASSERT_TRUE(call.group->isWakeUpRinging());
    const ZI50::TRect door = call.group->getRoom()->getRoomAreaBox();
    const ZI50::TRect clock = call.group->getWakeUpClock()->GetScreenRect(0);
    ASSERT_LT((clock.top + clock.bottom) / 2, door.top) << "the clock's middle stands over the door";
    call.TapClock();
    EXPECT_FALSE(call.group->isWakeUpRinging()) << "she answered the call tapped at its clock";
}
