// Refused taps seen without the sound: each tap made at the middle of the
// picture a player aims at, through the stage's touch path, on something
// the heroine cannot do now (a post with nothing for her, the ice machine
// emptied, the lobby's bin with nothing to throw, a switch with nothing to
// turn off, a barking dog she has no food for, water before a door without
// the mop, a door she brings the wrong thing to, a door whose wake-up call
// is not ringing yet, a top-floor door)
// draws the forbidden sign on what was tapped and, beside it, a line saying
// why: wholly on the screen, near the tap, off the top floor's doors (a
// line there hid the doors it spoke of) and off every group's hearts.
// REFUSAL_SHOTS=<folder> writes each case's screen as the line shows.
#include "autoplay_world.h"
#include "golden.h"
#include "render_gl.h"
#include "picture_taps.h"
#include "playeraim.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/rooms/room.h"
#include "cv/texture.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/media/textsprite.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using picturetaps::Finger;
using picturetaps::middle;
using picturetaps::StateOf;
using picturetaps::PlaceIn;

namespace {

typedef KCustomerGroup G;

aim::Frame frameOf(const ZI50::TRect& r)
{
    aim::Frame f;
    f.x0 = r.left, f.y0 = r.top, f.x1 = r.right, f.y1 = r.bottom;
    return f;
}

picturetaps::Point midOf(const aim::Frame& f)
{
    return {f.midX(), f.midY()};
}

// A free room of the floor with a door drawn.
std::shared_ptr<KRoom> roomOnFloor(KStage& stage, int floor)
{
    for (const auto& room : stage.getMap()->getRooms())
        if (room->getFloor() == floor && room->getDoor() && room->getDoor()->IsShownOnScreen() &&
            room->getRoomState() == KRoom::kStateFree)
            return room;
    return nullptr;
}

// A group in a room of the floor asking for a towel, at its door.
std::shared_ptr<KCustomerGroup> askingForATowel(KStage& stage, Finger& finger, int floor)
{
    const std::shared_ptr<KRoom> room = roomOnFloor(stage, floor);
    const std::shared_ptr<KCustomerGroup> group = room ? PlaceIn(stage, finger, room) : nullptr;
    if (!group)
        return nullptr;
    group->setRequestList({});
    group->addRequest(ITEM_TOWEL, 1, 0);
    group->forceNextRequest();
    finger.until([&] { return StateOf(group) == G::kStateWaitingRequest; }, 5000);
    return StateOf(group) == G::kStateWaitingRequest ? group : nullptr;
}

int lobbyGroups(KStage& stage)
{
    int n = 0;
    for (const auto& g : stage.getCustomerGroups())
        n += StateOf(g) == G::kStateLobby;
    return n;
}

bool isSign(const ZI50::TSprite& s)
{
    return s.IsVisible() && s.GetTexture() == ZI50::TTexture::Get("hotel/misc/forbiddensign");
}

// The refusal's line saying why, when one is up.
std::shared_ptr<ZI50::TSprite> lineSaying(KActionsQueue& queue, KRefusal why)
{
    for (const auto& child : queue.refusalSprite()->mChildren)
        if (const auto* text = dynamic_cast<const KGameTextSprite*>(child.get()))
            if (text->getText().find("<outline") == 0 &&
                text->getText().std_str().find(KActionsQueue::refusalKey(why)) != std::string::npos)
                return child;
    return nullptr;
}

struct Case {
    const char* what;
    int level;
    KRefusal why;
    // Sets the level up; the picture to tap (empty: the case could not be
    // set up).
    std::function<aim::Frame(KStage&, Finger&)> setUp;
    // Taps made after it, queued behind it and dropped with it (how many).
    std::function<void(KStage&, Finger&)> after = nullptr;
    int dropped = 0;
};

// The ice machine emptied by a first tap: she takes its cup (with the
// floor dark when one is given).
aim::Frame emptiedMachine(KStage& stage, Finger& finger, int blackoutFloor)
{
    const std::shared_ptr<KBeverageDispenser> machine = stage.mBeverageDispensers.front();
    finger.tap(midOf(aim::PostPicture(*machine)));
    finger.until([&] { return stage.mOlvi->isCarryingItem(ITEM_BEVERAGE, -1); }, 30000);
    if (blackoutFloor >= 0)
        stage.mBlackOutSwitches.front()->turnOn(blackoutFloor);
    return aim::PostPicture(*machine);
}

} // namespace

TEST(RefusalSigns, ATapRefusedShowsItsSignAndWhyBesideItOnTheScreenOffTheTopDoors)
{
    const Case cases[] = {
        {"the lobby mop while the mop rides on her cart", 44, KRefusal::kHasMop,
         [](KStage& stage, Finger&) {
             stage.mOlvi->setCart(3);
             stage.mOlvi->setCarry(ITEM_MOP, 0, true);
             return aim::PostPicture(*stage.getMopPost());
         }},
        {"the ice machine emptied by a tap before", 50, KRefusal::kMachineRefilling,
         [](KStage& stage, Finger& finger) { return emptiedMachine(stage, finger, -1); }},
        {"the grey ice machine on a floor in a blackout", 10, KRefusal::kMachineRefilling,
         [](KStage& stage, Finger& finger) { return emptiedMachine(stage, finger, 1); }},
        {"the power switch with the power on", 10, KRefusal::kPowerOn,
         [](KStage& stage, Finger&) { return aim::PostPicture(*stage.mBlackOutSwitches.front()); }},
        {"a door she brings nothing asked for, two taps queued behind", 20, KRefusal::kNotAsked,
         [](KStage& stage, Finger& finger) {
             const std::shared_ptr<KCustomerGroup> group = askingForATowel(stage, finger, 1);
             if (!group)
                 return aim::Frame();
             // She goes to the lobby's bin first, so that the taps queue.
             finger.tap(midOf(aim::PostPicture(*stage.getTrash())));
             finger.until([&] { return stage.getActionsQueue()->getActionCount() == 0; }, 30000);
             return frameOf(group->getRoom()->getDoor()->GetScreenRect(0));
         },
         // A free room's door and the laundry.
         [](KStage& stage, Finger& finger) {
             finger.tap(middle(roomOnFloor(stage, 2)->getDoor()));
             finger.tap(middle(stage.getMap()->getFirstLaundry()->getLaundryMachine()));
         },
         2},
        {"a top-floor door she brings nothing asked for", 44, KRefusal::kNotAsked,
         [](KStage& stage, Finger& finger) {
             const std::shared_ptr<KCustomerGroup> group = askingForATowel(stage, finger, 3);
             if (!group)
                 return aim::Frame();
             return frameOf(group->getRoom()->getDoor()->GetScreenRect(0));
         }},
        {"the hotel dog barking in the lobby, tapped with no dog food", 10, KRefusal::kNoDogFood,
         [](KStage& stage, Finger& finger) {
             std::shared_ptr<KDog> barking;
             finger.until(
                 [&] {
                     for (const auto& dog : stage.mDogs)
                         if (dog->isBarking())
                             barking = dog;
                     return barking != nullptr;
                 },
                 120000);
             return barking ? frameOf(barking->getAnim()->GetScreenRect(0)) : aim::Frame();
         }},
        {"the water spilled before a free room's door, without the mop", 20, KRefusal::kNoMop,
         [](KStage& stage, Finger&) {
             const std::shared_ptr<KRoom> room = roomOnFloor(stage, 1);
             if (!room)
                 return aim::Frame();
             room->showLoadedJacuzziTimes();
             return frameOf(room->getDoor()->GetScreenRect(0));
         }},
        {"the lobby's bin with nothing to throw, groups waiting beside it", 44, KRefusal::kNothingToBin,
         [](KStage& stage, Finger& finger) {
             finger.until([&] { return stage.getCustomerQueue()->isSettled() && lobbyGroups(stage) >= 3; }, 60000);
             return lobbyGroups(stage) >= 3 ? aim::PostPicture(*stage.getTrash()) : aim::Frame();
         }},
        {"a door whose wake-up call waits to ring", 3, KRefusal::kCallNotDue,
         [](KStage& stage, Finger& finger) {
             // The first guests of the level ask for a wake-up call at once.
             const std::shared_ptr<KRoom> room = roomOnFloor(stage, 3);
             const std::shared_ptr<KCustomerGroup> group = room ? PlaceIn(stage, finger, room) : nullptr;
             const auto waiting = [&] {
                 const std::shared_ptr<request> shown = group ? group->getActualRequest() : nullptr;
                 return shown && !shown->items.empty() && shown->items.front()->kind == ITEM_WAKEUP &&
                        !group->isWakeUpRinging();
             };
             if (!group || !finger.until(waiting, 20000))
                 return aim::Frame();
             return frameOf(room->getDoor()->GetScreenRect(0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", level " + std::to_string(c.level));
        autoplay::LevelWorld world;
        const std::shared_ptr<KStage> stage = world.Story(c.level);
        ASSERT_TRUE(stage);
        Finger finger(world);
        const std::shared_ptr<KActionsQueue> queue = stage->getActionsQueue();
        const aim::Frame tapped = c.setUp(*stage, finger);
        ASSERT_FALSE(tapped.empty()) << "set up";
        finger.tap(midOf(tapped));
        if (c.after)
            c.after(*stage, finger);
        std::shared_ptr<ZI50::TSprite> line;
        ASSERT_TRUE(finger.until([&] { return (line = lineSaying(*queue, c.why)) != nullptr; }, 30000))
            << "a line saying " << KActionsQueue::refusalKey(c.why);
        if (const char* shots = std::getenv("REFUSAL_SHOTS"))
            if (ZI50::rendertest::Ready()) {
                ZI50::rendertest::BeginFrame(0xFF000000u);
                KGameLogic::getInstance()->draw();
                ZI50::rendertest::EndFrame();
                goldentest::WritePng(std::string(shots) + "/level" + std::to_string(c.level) + "_" +
                                         KActionsQueue::refusalKey(c.why) + ".png",
                                     goldentest::FromArgb(ZI50::rendertest::ScreenRect(0, 0, 1024, 768), 1024, 768));
            }
        bool signOnTapped = false;
        for (const auto& child : queue->refusalSprite()->mChildren)
            signOnTapped = signOnTapped || (isSign(*child) && aim::PictureOf(child).overlaps(tapped));
        EXPECT_TRUE(signOnTapped) << "the sign on what was tapped " << tapped.show();
        int signs = 0;
        for (const auto& child : queue->refusalSprite()->mChildren)
            signs += isSign(*child);
        EXPECT_GE(signs, 1 + c.dropped) << "a sign on each tap dropped with it too";
        if (c.dropped)
            EXPECT_NE(static_cast<const KGameTextSprite&>(*line).getText().std_str().find(
                          KActionsQueue::kDroppedLineKey),
                      std::string::npos)
                << "the line says the queued taps went";
        const aim::Frame ink = aim::InkBoxOf(line);
        ASSERT_FALSE(ink.empty());
        EXPECT_TRUE(ink.x0 >= 0 && ink.y0 >= 0 && ink.x1 <= 1024 && ink.y1 <= 768)
            << "the line " << ink.show() << " is on the screen";
        EXPECT_LT(std::abs(ink.midY() - tapped.midY()), 160)
            << "the line " << ink.show() << " is near the tap " << tapped.show();
        EXPECT_TRUE(ink.x0 < tapped.x1 + 200 && ink.x1 > tapped.x0 - 200)
            << "the line " << ink.show() << " is near the tap " << tapped.show();
        for (const auto& group : stage->getCustomerGroups())
            if (group->getHeartsSprite() && group->getHeartsSprite()->IsShownOnScreen())
                EXPECT_FALSE(ink.overlaps(frameOf(group->getHeartsSprite()->GetScreenRect(-1))))
                    << "the line " << ink.show() << " lies over a group's hearts";
        for (const auto& room : stage->getMap()->getRooms()) {
            if (room->getFloor() != 3 || !room->getDoor() || !room->getDoor()->IsShownOnScreen())
                continue;
            EXPECT_FALSE(ink.overlaps(frameOf(room->getDoor()->GetScreenRect(0))))
                << "the line " << ink.show() << " lies over room " << room->getNumber() << "'s door";
        }
        world.Close();
    }
}
