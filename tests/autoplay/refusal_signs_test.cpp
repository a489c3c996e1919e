// Refused taps seen without the sound: each tap made at the middle of the
// picture a player aims at, through the stage's touch path, on something
// the heroine cannot do now (the lit mop post tapped again behind a puddle
// while she keeps the mop for another, a post with nothing for her, the ice machine
// emptied, the lobby's bin with nothing to throw, a switch with nothing to
// turn off, a barking dog she has no food for, water before a door without
// the mop, a door she brings the wrong thing to, a door whose wake-up call
// is not ringing yet, a top-floor door, a post with her cart full (of
// dishes nobody asks for: the line says to bin them), the gym's doorway)
// draws the forbidden sign on what was tapped and, beside it, a line saying
// why in the game's words: wholly on the screen and above the score bar,
// near the tap, off the top floor's doors (a line there hid the doors it
// spoke of), on the tapped door's floor (each hotel's top-left door), off
// the signed doorways and off every group's hearts. And every reason's line, in each
// hotel's busiest level, keeps above the score bar and off the lobby. A
// room that turns a dropped group away says why by the room the same way.
// REFUSAL_SHOTS=<folder> writes each case's screen as the line shows.
#include "autoplay_world.h"
#include "busystage.h"
#include "golden.h"
#include "render_gl.h"
#include "picture_taps.h"
#include "playeraim.h"
#include "stage_posts.h"
#include "tarrowin/board/map.h"
#include "tarrowin/hud/gamehud.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/dogfoodbag.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/newspaperpost.h"
#include "tarrowin/posts/pillowpost.h"
#include "tarrowin/posts/radio.h"
#include "tarrowin/posts/towelpost.h"
#include "tarrowin/posts/wakeupphone.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/rooms/room.h"
#include "cv/texture.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/gametext.h"
#include "toskel/media/textsprite.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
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

bool isSign(const ZI50::TSprite& s)
{
    return s.IsVisible() && s.GetTexture() == ZI50::TTexture::Get("hotel/misc/forbiddensign");
}

// The words a line shows, its line break read as a space.
std::string wordsOf(const ZI50::TSprite& sprite)
{
    const auto* text = dynamic_cast<const KGameTextSprite*>(&sprite);
    if (!text || text->getText().find("<outline") != 0)
        return std::string();
    std::string words = text->getText().std_str();
    std::replace(words.begin(), words.end(), '\n', ' ');
    return words;
}

// The words the game shows for a reason (the string table's).
std::string reasonWords(KRefusal why)
{
    return gametext::text(KActionsQueue::refusalKey(why)).std_str();
}

// The refusal's line saying why, when one is up.
std::shared_ptr<ZI50::TSprite> lineSaying(KActionsQueue& queue, KRefusal why)
{
    for (const auto& child : queue.refusalSprite()->mChildren)
        if (wordsOf(*child).find(reasonWords(why)) != std::string::npos)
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
    // The tapped door's floor, where the line must lie (lower down it
    // spoke of the rooms there): false where the case taps no door.
    bool ownFloor = false;
};

// The top floor's leftmost room with its door drawn.
std::shared_ptr<KRoom> topLeftRoom(KStage& stage)
{
    std::shared_ptr<KRoom> found;
    for (const auto& room : stage.getMap()->getRooms())
        if (room->getDoor() && room->getDoor()->IsShownOnScreen() && room->getRoomState() == KRoom::kStateFree &&
            (!found || room->getFloor() > found->getFloor() ||
             (room->getFloor() == found->getFloor() && aim::DoorPicture(*room).x0 < aim::DoorPicture(*found).x0)))
            found = room;
    return found;
}

// Guests in the top floor's leftmost room asking for a towel, brought a
// pillow: their door.
aim::Frame topLeftDoorBroughtAPillow(KStage& stage, Finger& finger)
{
    const std::shared_ptr<KRoom> room = topLeftRoom(stage);
    const std::shared_ptr<KCustomerGroup> group = room ? PlaceIn(stage, finger, room, true) : nullptr;
    if (!group) {
        ADD_FAILURE() << "no group placed in room " << (room ? room->getNumber() : -1);
        return aim::Frame();
    }
    group->addRequest(ITEM_TOWEL, 1, 0);
    group->forceNextRequest();
    if (!finger.until([&] { return StateOf(group) == G::kStateWaitingRequest; }, 5000))
        return aim::Frame();
    stage.mOlvi->setCarry(ITEM_PILLOW, 0, true);
    return aim::DoorPicture(*room);
}

// The ice machine emptied by a first tap: she takes its cup (with the
// floor dark when one is given).
aim::Frame emptiedMachine(KStage& stage, Finger& finger, int blackoutFloor)
{
    const std::shared_ptr<KBeverageDispenser> machine = stage.mBeverageDispensers.front();
    finger.tap(picturetaps::MidOf(aim::PostPicture(*machine)));
    finger.until([&] { return stage.mOlvi->isCarryingItem(ITEM_BEVERAGE, -1); }, 30000);
    if (blackoutFloor >= 0)
        stage.mBlackOutSwitches.front()->turnOn(blackoutFloor);
    return aim::PostPicture(*machine);
}

} // namespace

TEST(RefusalSigns, ATapRefusedShowsItsSignAndWhyBesideItOnTheScreenOffTheTopDoors)
{
    const Case cases[] = {
        // (Tapped twice in a row, the second tap adds nothing and is no
        // refusal: a puddle's tap lies between.)
        {"the lit lobby mop tapped, a puddle, the mop again, finding the mop on her cart for the other puddle", 44,
         KRefusal::kHasMop,
         [](KStage& stage, Finger& finger) {
             stage.mOlvi->setCart(3);
             const std::vector<std::shared_ptr<KRoom>> wet = picturetaps::TwoFreeGroundRooms(stage);
             if (wet.size() < 2)
                 return aim::Frame();
             for (const auto& room : wet)
                 room->showLoadedJacuzziTimes();
             finger.tap(picturetaps::MidOf(aim::PostPicture(*stage.getMopPost())));
             finger.until([&] { return wet.front()->getWater()->IsShownOnScreen(); }, 2000);
             finger.tap(picturetaps::MidOf(aim::PictureOf(wet.front()->getWater())));
             return aim::PostPicture(*stage.getMopPost());
         }},
        {"the pillows with her cart full", 20, KRefusal::kCartFull,
         [](KStage& stage, Finger&) {
             stage.mOlvi->setCart(3);
             for (item_t kind : {ITEM_LAUNDRY, ITEM_BEVERAGE, ITEM_NEWSPAPER})
                 stage.mOlvi->setCarry(kind, 0, true);
             return aim::PostPicture(*stage.mCloset->getPillowPost());
         }},
        {"the pillows with her cart full of dishes nobody asks for", 20, KRefusal::kCartFullSpares,
         [](KStage& stage, Finger&) {
             stage.mOlvi->setCart(3);
             // No group of the level asks for a dish, now or later.
             for (const auto& group : stage.getCustomerGroups())
                 group->setRequestList({});
             for (int dish : {0, 1, 2})
                 stage.mOlvi->setCarry(ITEM_FOOD, dish, true);
             return aim::PostPicture(*stage.mCloset->getPillowPost());
         }},
        {"the gym's doorway, where guests go on their own", 10, KRefusal::kOutingArea,
         [](KStage& stage, Finger&) {
             const auto gym = stage.getMap()->getRecreationArea(RECREATION_GYM);
             return gym && gym->doorway ? aim::PictureOf(gym->doorway) : aim::Frame();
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
             finger.tap(picturetaps::MidOf(aim::PostPicture(*stage.getTrash())));
             finger.until([&] { return stage.getActionsQueue()->getActionCount() == 0; }, 30000);
             // A pillow for guests asking for a towel.
             stage.mOlvi->setCarry(ITEM_PILLOW, 0, true);
             return frameOf(group->getRoom()->getDoor()->GetScreenRect(0));
         },
         // A free room's door and the laundry.
         [](KStage& stage, Finger& finger) {
             finger.tap(middle(roomOnFloor(stage, 2)->getDoor()));
             finger.tap(middle(stage.getMap()->getFirstLaundry()->getLaundryMachine()));
         },
         2},
        {"a top-floor door whose guests ask for a towel, her hands empty", 44, KRefusal::kNoTowels,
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
             finger.until([&] { return stage.getCustomerQueue()->isSettled() && picturetaps::LobbyGroups(stage) >= 3; }, 60000);
             return picturetaps::LobbyGroups(stage) >= 3 ? aim::PostPicture(*stage.getTrash()) : aim::Frame();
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
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Each hotel's top floor's leftmost door, beside the screen's edge.
    for (int level : {10, 20, 30, 40, 50})
        all.push_back({"the top floor's leftmost door, brought a pillow for a towel", level, KRefusal::kNotAsked,
                       topLeftDoorBroughtAPillow, nullptr, 0, true});
    for (const Case& c : all) {
        SCOPED_TRACE(std::string(c.what) + ", level " + std::to_string(c.level));
        autoplay::LevelWorld world;
        const std::shared_ptr<KStage> stage = world.Story(c.level);
        ASSERT_TRUE(stage);
        Finger finger(world);
        const std::shared_ptr<KActionsQueue> queue = stage->getActionsQueue();
        const aim::Frame tapped = c.setUp(*stage, finger);
        ASSERT_FALSE(tapped.empty()) << "set up";
        finger.tap(picturetaps::MidOf(tapped));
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
            EXPECT_NE(wordsOf(*line).find(
                          gametext::text(KActionsQueue::kDroppedLineKey, reasonWords(c.why)).std_str()),
                      std::string::npos)
                << "the line says the queued taps went: " << wordsOf(*line);
        const aim::Frame ink = aim::InkBoxOf(line);
        ASSERT_FALSE(ink.empty());
        EXPECT_TRUE(ink.x0 >= 0 && ink.y0 >= 0 && ink.x1 <= 1024 && ink.y1 <= 768)
            << "the line " << ink.show() << " is on the screen";
        EXPECT_LE(ink.y1, aim::PictureOf(stage->getGameHud()->getPanel()).y0)
            << "the line " << ink.show() << " is above the score bar";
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
        for (const auto& area : stage->getMap()->getRecreationAreas())
            if (area->doorway && area->doorway->IsShownOnScreen())
                EXPECT_FALSE(ink.overlaps(aim::PictureOf(area->doorway)))
                    << "the line " << ink.show() << " lies over a signed doorway " << aim::PictureOf(area->doorway).show();
        if (c.ownFloor)
            // Where the floor has no room for it (level 20's top floor), just
            // under its beam.
            EXPECT_TRUE(ink.y1 > tapped.y0 && ink.y0 < tapped.y1 + 50)
                << "the line " << ink.show() << " is on the floor of the door tapped " << tapped.show()
                << ", at most just under its beam";
        world.Close();
    }
}

namespace {

// Every reason a tap is refused for, in the order of the game's table.
std::vector<KRefusal> allReasons()
{
    std::vector<KRefusal> all;
    for (int why = (int)KRefusal::kHandsFull; why <= (int)KRefusal::kNothingDone; ++why)
        all.push_back((KRefusal)why);
    return all;
}

// The letters a text sprite draws, read once for each text in its box
// (sprites of the same text share one picture).
class Letters
{
public:
    aim::Frame of(const std::shared_ptr<ZI50::TSprite>& line)
    {
        const aim::Frame at = aim::PictureOf(line);
        const auto& text = static_cast<const KGameTextSprite&>(*line);
        const std::string picture = text.getText().std_str() + "|" + std::to_string(text.getRect().right) + "x" +
                                    std::to_string(text.getRect().bottom) + "|" + std::to_string(text.getSize());
        auto known = mInk.find(picture);
        if (known == mInk.end()) {
            const aim::Frame ink = aim::InkBoxOf(line);
            aim::Frame offsets;
            offsets.x0 = ink.x0 - at.x0, offsets.y0 = ink.y0 - at.y0;
            offsets.x1 = ink.x1 - at.x0, offsets.y1 = ink.y1 - at.y0;
            known = mInk.emplace(picture, offsets).first;
        }
        aim::Frame ink;
        ink.x0 = at.x0 + known->second.x0, ink.y0 = at.y0 + known->second.y0;
        ink.x1 = at.x0 + known->second.x1, ink.y1 = at.y0 + known->second.y1;
        return ink;
    }

private:
    std::map<std::string, aim::Frame> mInk;
};

// What a player taps in a busy level: each post, each door, each dog and
// the luggage at the counter.
std::vector<std::pair<std::string, aim::Frame>> tapTargets(KStage& stage)
{
    std::vector<std::pair<std::string, aim::Frame>> out;
    for (const auto& post : stageposts::EveryPost(stage))
        out.push_back({post.first, aim::PostPicture(*post.second)});
    for (const auto& room : stage.getMap()->getRooms())
        out.push_back({"room " + std::to_string(room->getNumber()), aim::DoorPicture(*room)});
    for (const auto& dog : stage.mDogs)
        out.push_back({"the dog", aim::PictureOf(dog->getAnim())});
    for (const auto& group : stage.getCustomerGroups())
        out.push_back({"luggage at the counter", aim::LuggagePicture(*group)});
    out.erase(std::remove_if(out.begin(), out.end(), [](const auto& t) { return t.second.empty(); }), out.end());
    return out;
}

// The lobby's guests and the counter's luggage labels: what they draw.
std::vector<std::pair<std::string, aim::Frame>> lobbyShown(KStage& stage, Letters& letters)
{
    std::vector<std::pair<std::string, aim::Frame>> out;
    for (const auto& group : stage.getCustomerGroups()) {
        for (const auto& piece : group->getLuggageSprites())
            if (piece->IsShownOnScreen())
                for (const auto& label : piece->mChildren)
                    if (dynamic_cast<const KGameTextSprite*>(label.get()) && label->IsShownOnScreen())
                        out.push_back({"a luggage label", letters.of(label)});
        if (StateOf(group) != G::kStateLobby)
            continue;
        for (const auto& guest : group->getCustomers())
            if (guest->getSprite() && guest->getSprite()->IsShownOnScreen())
                out.push_back({"a guest in the lobby queue", aim::InkBoxOf(guest->getAnim())});
    }
    return out;
}

// The screen now, to REFUSAL_SHOTS/<name>.png when that is set; the
// faults shown so far (at most three shots a level).
size_t writeShot(const std::string& name, size_t faults)
{
    const char* shots = std::getenv("REFUSAL_SHOTS");
    if (!shots || !ZI50::rendertest::Ready() || faults > 3)
        return faults;
    ZI50::rendertest::BeginFrame(0xFF000000u);
    KGameLogic::getInstance()->draw();
    ZI50::rendertest::EndFrame();
    goldentest::WritePng(std::string(shots) + "/" + name + ".png",
                         goldentest::FromArgb(ZI50::rendertest::ScreenRect(0, 0, 1024, 768), 1024, 768));
    return faults;
}

// Two lobby groups sent to free rooms (their luggage left at the counter),
// and the lobby queue full again behind them.
bool busyLobby(KStage& stage, Finger& finger)
{
    int sent = 0;
    for (const auto& room : stage.getMap()->getRooms()) {
        if (sent == 2)
            break;
        if (room->getRoomState() != KRoom::kStateFree || !room->getDoor() || !room->getDoor()->IsShownOnScreen())
            continue;
        sent += picturetaps::SendTo(stage, finger, room) != nullptr;
    }
    finger.until([&] { return stage.getCustomerQueue()->isSettled() && picturetaps::LobbyGroups(stage) >= 3; }, 90000);
    return sent == 2 && picturetaps::LobbyGroups(stage) >= 3;
}

} // namespace

// In each hotel's busiest level, with its lobby queue full and luggage
// waiting at the counter, every reason's line, alone and saying that the
// taps queued behind went, drawn for a tap on each post, door, dog and
// piece of luggage: the game's own words, wholly on the screen and above
// the score bar, off the lobby queue's guests and the counter's labels, and
// off every post's picture.
TEST(RefusalSigns, EveryLineReadsAboveTheScoreBarOffTheLobbyInEachHotelsBusiestLevel)
{
    for (int level : {10, 20, 30, 40, 50}) {
        SCOPED_TRACE("level " + std::to_string(level));
        autoplay::LevelWorld world;
        const std::shared_ptr<KStage> stage = world.Story(level);
        ASSERT_TRUE(stage);
        Finger finger(world);
        ASSERT_TRUE(busyLobby(*stage, finger)) << "two groups sent up and three waiting";
        const std::shared_ptr<KActionsQueue> queue = stage->getActionsQueue();
        ASSERT_TRUE(finger.until([&] { return queue->getActionCount() == 0; }, 30000));
        const aim::Frame bar = aim::PictureOf(stage->getGameHud()->getPanel());
        ASSERT_FALSE(bar.empty());
        Letters letters;
        const std::vector<std::pair<std::string, aim::Frame>> lobby = lobbyShown(*stage, letters);
        EXPECT_GE(lobby.size(), 5u) << "guests and labels to keep clear of";
        // The posts' pictures: a line there hides what a player taps.
        std::vector<std::pair<std::string, aim::Frame>> posts;
        for (const auto& target : tapTargets(*stage))
            if (target.first.rfind("room ", 0) != 0 && target.first != "the dog" &&
                target.first != "luggage at the counter")
                posts.push_back(target);
        std::set<std::string> faults;
        size_t shot = 0;  // faults shown so far (REFUSAL_SHOTS)
        int lines = 0;
        for (const auto& [what, frame] : tapTargets(*stage))
            for (KRefusal why : allReasons())
                for (bool dropped : {false, true}) {
                    queue->refusalSprite()->RemoveChildren();
                    const ZI50::TVec2 at((float)frame.midX(), (float)frame.midY());
                    std::string words = reasonWords(why);
                    if (!dropped) {
                        queue->showRefusedTap(at, &why);
                    } else {
                        queue->enqueueAction([] {}, at);
                        queue->enqueueAction([] {}, at);
                        queue->refuseRunningAndQueued(why);
                        queue->nextAction();
                        words = gametext::text(KActionsQueue::kDroppedLineKey, ZI50::str(words)).std_str();
                    }
                    std::shared_ptr<ZI50::TSprite> line;
                    for (const auto& child : queue->refusalSprite()->mChildren)
                        if (!wordsOf(*child).empty())
                            line = child;
                    const std::string said = "\"" + words + "\" at " + what + " " + frame.show();
                    if (!line) {
                        faults.insert(said + ": no line");
                        continue;
                    }
                    ++lines;
                    if (wordsOf(*line).find(words) == std::string::npos || words.find("REFUSED_") != std::string::npos ||
                        words.find("#####") != std::string::npos)
                        faults.insert(said + ": the line reads \"" + wordsOf(*line) + "\"");
                    const aim::Frame ink = letters.of(line);
                    if (ink.x0 < 0 || ink.y0 < 0 || ink.x1 > 1024)
                        faults.insert(said + ": the line " + ink.show() + " leaves the screen");
                    if (ink.y1 > bar.y0)
                        faults.insert(said + ": the line " + ink.show() + " runs under the score bar (top " +
                                      std::to_string(bar.y0) + ")");
                    for (const auto& [shown, box] : lobby)
                        if (ink.overlaps(box))
                            faults.insert(said + ": the line " + ink.show() + " lies over " + shown + " " + box.show());
                    for (const auto& [post, box] : posts)
                        if (ink.overlaps(box))
                            faults.insert(said + ": the line " + ink.show() + " lies over " + post + " " + box.show());
                    if (faults.size() > shot)
                        shot = writeShot("level" + std::to_string(level) + "_fault" + std::to_string(faults.size()),
                                         faults.size());
                }
        queue->refusalSprite()->RemoveChildren();
        EXPECT_GT(lines, 1000);
        std::string list;
        int n = 0;
        for (const std::string& f : faults)
            if (n++ < 40)
                list += f + "\n";
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << list;
        world.Close();
    }
}

// A group let go on a room that cannot take it stays in the lobby, and a
// line by that room says why, as a refused tap's does (the room's sign
// shows only a second, a word under it): too small for the three of them,
// taken by other guests.
TEST(RefusalSigns, ARoomTurningAwayADroppedGroupSaysWhyByTheRoom)
{
    struct DropCase {
        const char* what;
        int members;
        bool taken;  // another group placed there first
        const char* key;
    } cases[] = {
        {"three guests let go on a single room", 3, false, "REFUSED_ROOM_SMALL"},
        {"a pair let go on a room taken", 2, true, "REFUSED_ROOM_TAKEN"},
    };
    autoplay::LevelWorld world;
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<KStage> stage = world.Story(10);
        ASSERT_TRUE(stage);
        Finger finger(world);
        std::shared_ptr<KRoom> room;
        for (const auto& r : stage->getMap()->getRooms())
            if (!room && r->getDoor() && r->getDoor()->IsShownOnScreen() && r->getRoomState() == KRoom::kStateFree &&
                (c.taken || r->getType() == ROOM_SINGLE))
                room = r;
        ASSERT_TRUE(room) << "a room to let the group go on";
        if (c.taken)
            ASSERT_TRUE(PlaceIn(*stage, finger, room, true)) << "room " << room->getNumber() << " taken";
        finger.until([&] { return picturetaps::LobbyGroups(*stage) < 4 && stage->getCustomerQueue()->isSettled(); },
                     30000);
        const std::shared_ptr<KCustomerGroup> group = busystage::ArriveGroup(stage, CUSTOMER_TOURIST, c.members);
        ASSERT_TRUE(group) << "a group of " << c.members << " arrives";
        ASSERT_TRUE(finger.until(
            [&] { return StateOf(group) == G::kStateLobby && stage->getCustomerQueue()->isSettled(); }, 30000));
        const std::shared_ptr<KActionsQueue> queue = stage->getActionsQueue();
        const std::string words = gametext::text(c.key).std_str();
        ASSERT_FALSE(words.empty());
        ASSERT_NE(words, c.key) << "the game's table has the words";
        finger.drag(middle(group->getCustomers().front()->getAnim()), middle(room->getDoor()));
        EXPECT_EQ(StateOf(group), G::kStateLobby) << "the group stays in the lobby";
        std::shared_ptr<ZI50::TSprite> line;
        for (const auto& child : queue->refusalSprite()->mChildren)
            if (wordsOf(*child).find(words) != std::string::npos)
                line = child;
        ASSERT_TRUE(line) << "a line says \"" << words << "\"";
        const aim::Frame ink = aim::InkBoxOf(line), door = aim::DoorPicture(*room);
        EXPECT_TRUE(ink.x0 >= 0 && ink.y0 >= 0 && ink.x1 <= SCREEN_WIDTH && ink.y1 <= SCREEN_HEIGHT)
            << "the line " << ink.show() << " is on the screen";
        EXPECT_LT(std::abs(ink.midY() - door.midY()), 160) << "the line " << ink.show() << " is by the door " << door.show();
        EXPECT_TRUE(ink.x0 < door.x1 + 200 && ink.x1 > door.x0 - 200)
            << "the line " << ink.show() << " is by the door " << door.show();
        // Up long enough to read.
        finger.until([] { return false; }, 2500);
        EXPECT_TRUE(line->GetParent()) << "still up after two and a half seconds";
        world.Close();
    }
}
