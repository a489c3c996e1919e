// A wake-up call as a player meets it with the sound off, in the level that
// brings the calls (the first hotel's third, at its busiest: busystage.h).
// A group at its door, served its luggage, asks to be woken:
// - while its guests sleep the clock over their door stands still; once the
//   call rings, the door's part of the screen changes over a patch a player
//   sees from across the board (the clock shaking in its burst, the bold
//   bar), not a few pixels;
// - tapped before it rings, the heroine goes there and the tap shows one
//   refusal on the door, one sign and one line saying why she cannot answer
//   yet, clear of the hearts; tapped once it rings, she answers it, whether the tap
//   lands on the door or on the ringing clock over it; the hearts the group
//   kept stay on the door a moment, then go as it rests inside.
// And a level's row whose group asks for three calls, one after the other
// (the Regent's first level's board): each call's wait shows the calm clock,
// each ring the clock in its burst; the group's hearts stand on its door,
// clear of its number, from each call's asking to a moment after its answer
// (the player sees how many the group kept), and hold while it waits (no tap
// can help the group then); an answered call leaves the
// group with no fewer hearts than it asked with, answered as it rings or
// once its red phase has run out; a call left ringing drains the group in
// their sight until it leaves; a tap during a wait shows refused where it
// was made.
#include "autoplay_world.h"
#include "busystage.h"
#include "files_fixture.h"
#include "picture_taps.h"
#include "render_gl.h"
#include "cv/animatedtexture.h"
#include "cv/file.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/effects/progressbar.h"
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/request.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/rooms/room.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/media/textsprite.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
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

// A frame of the level as the level window draws it.
void DrawBoard()
{
    ZI50::rendertest::BeginFrame(0xFF000000u);
    KGameLogic::getInstance()->draw();
    ZI50::rendertest::EndFrame();
}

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
        DrawBoard();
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

// The one refusal a tap on a door whose call waits to ring shows: the tap's
// forbidden sign on the door and one line saying why, its letters clear of
// the group's hearts; no plaque of the door's own stacked with them.
void ExpectOneRefusalOnDoor(KStage& stage, const KCustomerGroup& group)
{
    const KRoom& room = *group.getRoom();
    EXPECT_EQ(signText(room), "(no sign)") << "the door of room " << room.getNumber()
                                           << " shows no plaque of its own besides the tap's sign";
    const aim::Frame door = aim::DoorPicture(room);
    int signs = 0;
    std::vector<std::shared_ptr<ZI50::TSprite>> lines;
    for (const auto& child : stage.getActionsQueue()->refusalSprite()->mChildren) {
        if (!child->IsVisible())
            continue;
        if (child->GetTexture() == ZI50::TTexture::Get("hotel/misc/forbiddensign")) {
            ++signs;
            const aim::Frame sign = aim::PictureOf(child);
            EXPECT_TRUE(sign.midX() >= door.x0 && sign.midX() < door.x1 && sign.midY() >= door.y0 &&
                        sign.midY() < door.y1)
                << "the sign " << sign.show() << " stands on the door tapped " << door.show();
        }
        if (const auto* text = dynamic_cast<const KGameTextSprite*>(child.get()))
            if (text->getText().find("<outline") == 0)
                lines.push_back(child);
    }
    EXPECT_EQ(signs, 1) << "one sign";
    ASSERT_EQ(lines.size(), 1u) << "one line saying why";
    const aim::Frame ink = aim::InkBoxOf(lines.front());
    if (group.getHeartsSprite() && group.getHeartsSprite()->IsShownOnScreen()) {
        const ZI50::TRect hearts = group.getHeartsSprite()->GetScreenRect(-1);
        EXPECT_FALSE(ink.overlaps(aim::Frame{hearts.left, hearts.top, hearts.right, hearts.bottom}))
            << "the line " << ink.show() << " is clear of the hearts";
    }
}

// The Regent's first level as a level of our own: its board, and one group
// of its rows whose three requests are wake-up calls, each asked a second
// after the last is answered and ringing four seconds later. A tourist
// alone, six seconds a heart: a call left ringing empties the hearts in a
// quarter of a minute.
const int kNightLevel = 21;
const char* const kThreeCalls = ",0,6,TOURIST,BLUE,1,2,,,1,wakeup,4,1,wakeup,4,1,wakeup,4\n";
const int kCalls = 3;
const int kRoomNumber = 302;

// The level's file, its guest rows replaced by the rows given, read for the
// level while this lives (scanned over the bundle's); the bundle's again after.
class LevelRows
{
public:
    LevelRows(int level, const std::string& rows) : mKey("levels/level" + std::to_string(level) + ".csv")
    {
        const std::string bundled = filestest::ReadFile(autoplay::BundleAssets() + "/" + mKey);
        const std::string section = "Customers Group\n";
        const size_t at = bundled.find(section);
        mDir = filestest::MakeTempDir("nightrows");
        if (at != std::string::npos)
            filestest::WriteFile(mDir + "/" + mKey, bundled.substr(0, at + section.size()) + rows + "-\n");
        ZI50::TFile::ScanFolderForResources(ZI50::str(mDir.c_str()), ZI50::str("."));
    }
    ~LevelRows()
    {
        const std::string levels = autoplay::BundleAssets() + "/levels";
        ZI50::TFile::ScanFolderForResources(ZI50::str(levels.c_str()), ZI50::str("levels/"));
        filestest::RemoveTree(mDir);
    }

private:
    std::string mKey, mDir;
};

// What the clock over the group's door was drawn with in the frame just
// drawn: the name of its animation's frame ("animwakeclock_asleep.png"),
// "(not drawn)" when the clock is not on the board.
std::string DrawnClockFrame(const KCustomerGroup& group)
{
    const std::shared_ptr<KGameAnimatedSprite> clock = group.getWakeUpClock();
    bool onBoard = false;
    for (const auto& child : group.getChildren())
        onBoard = onBoard || (clock && child && child->getSprite().get() == clock->GetParent());
    if (!onBoard || !clock->IsShownOnScreen())
        return "(not drawn)";
    const auto texture = clock->GetAnimatedTexture();
    const ZI50::TAnimationFrame* frame = texture ? texture->GetFrame(clock->GetCurrentFrame()) : nullptr;
    return frame ? frame->mName.std_str() : "(no frame)";
}

// Pixels of the burst a ringing clock shakes in (its yellow and its red
// sound waves) in the clock's part of the frame just drawn.
int BurstPixels(const KCustomerGroup& group)
{
    const ZI50::TRect box = group.getWakeUpClock()->GetScreenRect(0);
    const std::vector<uint32_t> px = ZI50::rendertest::ScreenRect(std::max(0, box.left - 8), std::max(0, box.top - 8),
                                                                  std::min(1024, box.right + 8), box.bottom + 8);
    int n = 0;
    for (uint32_t c : px)
        n += ZI50::rendertest::ColourDistance(c, 0xFFFFD83Au) < 24 || ZI50::rendertest::ColourDistance(c, 0xFFC0392Bu) < 24;
    return n;
}

bool HasChild(const KCustomerGroup& group, const std::shared_ptr<KGameEntity>& entity)
{
    for (const auto& child : group.getChildren())
        if (child && child == entity)
            return true;
    return false;
}

// The group's call asked and waiting to ring (its bar on the board).
bool CallWaits(const KCustomerGroup& group)
{
    const std::shared_ptr<request> shown = group.getActualRequest();
    return shown && !shown->items.empty() && shown->items.front()->kind == ITEM_WAKEUP && !group.isWakeUpRinging() &&
           HasChild(group, group.getWakeUpBar());
}

// The group's hearts are up, on its shut door under its number (over the
// plate they would hide it).
void ExpectHeartsOnDoor(const KCustomerGroup& group)
{
    ASSERT_TRUE(group.getHeartsSprite()->IsShownOnScreen()) << "the group's hearts are up";
    const ZI50::TRect row = group.getHeartsSprite()->GetScreenRect(-1);
    const ZI50::TRect door = group.getRoom()->getRoomAreaBox(), plate = group.getRoom()->getPlate()->GetScreenRect(0);
    EXPECT_TRUE(row.left >= door.left && row.right <= door.right && row.top >= plate.bottom && row.bottom <= door.bottom)
        << "the hearts (" << row.left << ", " << row.top << ")-(" << row.right << ", " << row.bottom
        << ") stand on door (" << door.left << ", " << door.top << ")-(" << door.right << ", " << door.bottom
        << ") under its number, whose plate ends at " << plate.bottom;
}

// Every half-heart the group loses, and whether its hearts were up on the
// screen as it went.
struct HeartsWatch {
    const KCustomerGroup& group;
    int last;
    std::vector<std::string> unseen;

    void operator()(int ms)
    {
        const int now = group.getPatience();
        const bool shown = group.getHeartsSprite() && group.getHeartsSprite()->IsShownOnScreen();
        if (now < last && !shown)
            unseen.push_back("at " + std::to_string(ms) + " ms patience " + std::to_string(last) + " -> " +
                             std::to_string(now) + " with no hearts shown");
        last = now;
    }
};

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
    ExpectOneRefusalOnDoor(*call.stage, *call.group);
    EXPECT_TRUE(call.group->getWakeUpBar()->getEntityParent() == call.group) << "the call still waits";
    for (int i = 0; i < kCallMs * kStepsPerSecond / 1000 && !call.group->isWakeUpRinging(); ++i)
        call.step();
    ASSERT_TRUE(call.group->isWakeUpRinging());
    // Its next request comes a while after the call.
    auto later = std::make_shared<request>();
    later->items.push_back(std::make_shared<requestItem>(ITEM_TOWEL, 0));
    later->delay = 20000;
    call.group->addRequest(later);
    call.TapDoor();
    EXPECT_FALSE(call.group->isWakeUpRinging()) << "she answered the call at the door";
    // The hearts it kept stay a moment on the door, then go as it rests.
    EXPECT_TRUE(call.group->getHeartsSprite()->IsShownOnScreen()) << "its hearts on the door after the answer";
    call.Steps(3 * kStepsPerSecond);
    ASSERT_EQ(call.group->getGroupState().getState(), KCustomerGroup::kStateInRoom);
    EXPECT_FALSE(call.group->getHeartsSprite()->IsShownOnScreen()) << "resting inside, its hearts gone";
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

TEST(AutoplayWakeUpCall, EveryCallOfAGroupWaitsCalmRingsInItsBurstAndDrainsInSight)
{
    // The level's group placed in room 302, its luggage brought; then each
    // of its three calls in turn: while it waits the clock over the door is
    // the calm one and a tap on the door shows refused there; once it rings
    // the clock shakes in its burst. Throughout, the group's hearts stand on
    // the door, clear of its number and of the tap's sign. She answers the
    // first call at the door as it rings, the second once its red phase has
    // run out, each leaving the group with at least the hearts it asked
    // with, and leaves the third ringing until the group leaves. No
    // half-heart goes unseen.
    if (!ZI50::rendertest::Ready())
        GTEST_SKIP() << "no GL to draw the board";
    autoplay::LevelWorld world;
    LevelRows rows(kNightLevel, kThreeCalls);
    const std::shared_ptr<KStage> stage = world.Story(kNightLevel);
    ASSERT_TRUE(stage);
    ASSERT_EQ(stage->getCustomerGroups().size(), 1u);
    const std::shared_ptr<KCustomerGroup> group = stage->getCustomerGroups().front();
    picturetaps::Finger finger(world);
    HeartsWatch hearts{*group, 0, {}};
    const auto until = [&](const std::function<bool()>& done, int ms) {
        return finger.until(
            [&] {
                hearts(world.elapsed());
                return done();
            },
            ms);
    };
    typedef KCustomerGroup G;
    const auto state = [&group] { return group->getGroupState().getState(); };
    ASSERT_TRUE(until([&] { return state() == G::kStateLobby; }, 5000));
    std::shared_ptr<KRoom> room;
    for (const auto& r : stage->getMap()->getRooms())
        if (r->getNumber() == kRoomNumber)
            room = r;
    ASSERT_TRUE(room);
    finger.drag(picturetaps::middle(group->getCustomers().front()->getAnim()), picturetaps::middle(room->getDoor()));
    ASSERT_TRUE(until([&] { return state() == G::kStateWaitingLuggage; }, 20000));
    finger.tap(picturetaps::middle(group->getLuggageSprites().front()));
    finger.tap(picturetaps::middle(room->getDoor()));
    ASSERT_TRUE(until([&] { return state() == G::kStateInRoom; }, 30000)) << "her luggage brought in";
    hearts.unseen.clear();  // the lobby's and the luggage's waits are not the calls'

    const std::shared_ptr<KActionsQueue> queue = stage->getActionsQueue();
    for (int call = 1; call <= kCalls; ++call) {
        SCOPED_TRACE("call " + std::to_string(call));
        ASSERT_TRUE(until([&] { return CallWaits(*group); }, 5000)) << "the call is asked";
        const int asked = group->getPatience();
        until([] { return false; }, 500);
        DrawBoard();
        EXPECT_EQ(DrawnClockFrame(*group), "animwakeclock_asleep.png") << "waiting, the clock is the calm one";
        EXPECT_LT(BurstPixels(*group), 20) << "no burst over the door while the call waits";
        ExpectHeartsOnDoor(*group);
        if (call == 2) {
            // The player taps the door before it rings: she goes there and
            // the tap shows refused where it was made, the door saying why.
            const picturetaps::Point door = picturetaps::middle(room->getDoor());
            finger.tap(door);
            ASSERT_TRUE(until([&] { return queue->getActionCount() == 0; }, 10000));
            ASSERT_TRUE(CallWaits(*group)) << "her walk took longer than the call's wait";
            int signs = 0;
            for (const auto& child : queue->refusalSprite()->mChildren)
                if (child->IsVisible() && child->GetTexture() == ZI50::TTexture::Get("hotel/misc/forbiddensign")) {
                    ++signs;
                    // Its top-left corner at the tap's mark, on the door's
                    // right half.
                    const ZI50::TVec2 at = std::static_pointer_cast<KGameSprite>(child)->getLocation();
                    const ZI50::TRect d = room->getRoomAreaBox();
                    EXPECT_TRUE(at.x >= d.left && at.x < d.right && at.y >= d.top && at.y < d.bottom &&
                                std::abs(at.x - door.x) < 40 && std::abs(at.y - door.y) < 40)
                        << "the refused sign at (" << at.x << ", " << at.y << ") stands where the door was tapped ("
                        << door.x << ", " << door.y << ")";
                    EXPECT_EQ(ZI50::OverlapArea(child->GetScreenRect(0), group->getHeartsSprite()->GetScreenRect(-1)), 0)
                        << "the hearts leave the sign in sight";
                }
            EXPECT_EQ(signs, 1) << "the refused tap shows its sign";
            ExpectOneRefusalOnDoor(*stage, *group);
        }
        ASSERT_TRUE(until([&] { return group->isWakeUpRinging(); }, 6000));
        EXPECT_EQ(group->getPatience(), asked) << "asleep until the call rings, the group kept its hearts";
        for (int look = 0; look < 4; ++look) {
            until([] { return false; }, 150);
            DrawBoard();
            EXPECT_NE(DrawnClockFrame(*group).find("_ring"), std::string::npos)
                << "ringing, the clock shakes: " << DrawnClockFrame(*group);
        }
        EXPECT_GT(BurstPixels(*group), 200) << "the burst over the door";
        ExpectHeartsOnDoor(*group);
        if (call == kCalls)
            break;
        // The first answered as it rings; the second once its red phase
        // has run out (answered sooner, a call leaves the group draining at
        // half its speed from then on: the third, left ringing, must still
        // empty its hearts).
        if (call == 2) {
            ASSERT_TRUE(until([&] { return !HasChild(*group, group->getWakeUpBar()); }, 4000));
        }
        finger.tap(picturetaps::middle(room->getDoor()));
        ASSERT_TRUE(until([&] { return !group->isWakeUpRinging(); }, 10000)) << "she answers the call";
        EXPECT_GE(group->getPatience(), asked) << "the answered call left the group with fewer half-hearts than it "
                                                  "asked with";
        // Half a second on, before the next call is asked, the player still
        // sees on the door how many hearts the group kept.
        until([] { return false; }, 500);
        ASSERT_FALSE(CallWaits(*group)) << "the next call came sooner than the level's row asks";
        ExpectHeartsOnDoor(*group);
    }
    ASSERT_TRUE(until([&] { return state() == G::kStateLeaving; }, 60000)) << "left ringing, the group leaves";
    EXPECT_TRUE(group->getHeartsSprite()->IsShownOnScreen()) << "its empty hearts up as it goes";
    for (const std::string& line : hearts.unseen)
        ADD_FAILURE() << line;
    std::printf("[ night ] %d ms of play\n", world.elapsed());
}
