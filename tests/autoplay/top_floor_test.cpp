// The score texts ("+ 20", "Clean room x3", "Customers lost!!" over
// "- 50", ...) as a player meets them, in the game's own words, in each
// hotel's last level:
// - the heroine cleans the top floor's rooms as a player taps them and takes
//   their laundry to the laundry (up there too), where the screen's top
//   edge runs just above the doors;
// - the groups at the top floor's doors ask for wake-up calls: every frame
//   of each ringing clock (its burst included) is drawn whole on the screen,
//   its points clear of the top edge, and she answers them at the doors;
// - at the hotel's busiest, groups in the lobby and at the doors run out of
//   patience together.
// Every text stands whole on the screen above the score bar from its first
// frame to its last as it rises, none drawn over another.
#include "autoplay_world.h"
#include "busystage.h"
#include "playeraim.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/request.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/popupscore.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"
#include "cv/texture.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace topfloor {

const int kStepsPerSecond = 62;

// What a pop-up's text draws on the screen now (its box is drawn centred on
// the pop-up's point); empty when its pixels cannot be read.
aim::Frame TextInk(const KPopUpScore& popUp)
{
    aim::Frame f;
    const std::shared_ptr<KGameTextSprite> text = popUp.getTextSprite();
    const std::shared_ptr<ZI50::TTexture> texture = text ? text->getTexture() : nullptr;
    const int w = texture ? (int)texture->GetWidth() : 0, h = texture ? (int)texture->GetHeight() : 0;
    ZI50::TColor32* px = nullptr;
    uint32_t pitch = 0;
    if (w <= 0 || h <= 0 || !texture->Lock(&px, &pitch, ZI50::TTexture::kLockReadOnly))
        return f;
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px[(size_t)y * pitch + x].Alpha() > 0)
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    texture->Unlock();
    if (x1 < x0)
        return f;
    const ZI50::TVec2 at = popUp.mSprite->getLocation();
    const int left = (int)std::floor(at.x - (float)w / 2), top = (int)std::floor(at.y - (float)h / 2);
    f.x0 = left + x0, f.x1 = left + x1 + 1, f.y0 = top + y0, f.y1 = top + y1 + 1;
    return f;
}

bool OnScreen(const aim::Frame& f)
{
    return f.x0 >= 0 && f.y0 >= 0 && f.x1 <= SCREEN_WIDTH && f.y1 <= SCREEN_HEIGHT;
}

std::string Label(const KPopUpScore& popUp)
{
    std::string s = popUp.getTextSprite()->getText().std_str();
    const size_t open = s.find('>'), close = s.rfind("</");
    return open != std::string::npos && close != std::string::npos && close > open ? s.substr(open + 1, close - open - 1)
                                                                                   : s;
}

// The level being played, each step looking at the pop-ups shown: each
// fault is written once, the pop-ups seen counted, their texts kept.
struct Watch {
    autoplay::LevelWorld& world;
    std::shared_ptr<KStage> stage;
    std::vector<std::string> faults;
    std::set<const KPopUpScore*> seen;
    std::set<std::string> texts;

    void Step()
    {
        world.Step();
        std::vector<std::pair<std::string, aim::Frame>> inks;
        for (const auto& child : stage->getChildren()) {
            const auto popUp = std::dynamic_pointer_cast<KPopUpScore>(child);
            if (!popUp || !popUp->mSprite->GetParent())
                continue;
            seen.insert(popUp.get());
            texts.insert(Label(*popUp));
            const aim::Frame ink = TextInk(*popUp);
            if (ink.empty())
                continue;
            if (!OnScreen(ink))
                Fault("the pop-up \"" + Label(*popUp) + "\" " + ink.show() + " leaves the screen");
            if (ink.y1 > (int)stage->scoreBarTop())
                Fault("the pop-up \"" + Label(*popUp) + "\" " + ink.show() + " reaches the score bar");
            for (const auto& other : inks)
                if (other.second.overlaps(ink))
                    Fault("the pop-up \"" + Label(*popUp) + "\" " + ink.show() + " is drawn over \"" + other.first +
                          "\" " + other.second.show());
            inks.push_back({Label(*popUp), ink});
        }
    }
    // Whether a text containing part was shown.
    bool Shown(const std::string& part) const
    {
        return std::any_of(texts.begin(), texts.end(),
                           [&part](const std::string& t) { return t.find(part) != std::string::npos; });
    }
    void Fault(const std::string& what)
    {
        if (std::find(faults.begin(), faults.end(), what) == faults.end())
            faults.push_back(what);
    }
    // Taps the middle of a room's door (the laundry's machine) as a player
    // does and lets the heroine go there: until the room gave her its bag
    // (the laundry took hers), or she turned back.
    void TapAndWait(const KRoom& room)
    {
        const aim::Frame door = aim::DoorPicture(room);
        if (door.empty())
            return;
        const std::shared_ptr<KOlvi> olvi = stage->getOlvi();
        for (int i = 0; i < 5 * kStepsPerSecond && olvi->isShakingHead(); ++i)
            Step();
        busystage::PressAt(*stage, door.midX(), door.midY());
        const bool laundry = room.getRoomState() == KRoom::kStateLaundry;
        for (int i = 0; i < 15 * kStepsPerSecond; ++i) {
            Step();
            if (olvi->isShakingHead() || (laundry ? !olvi->isCarryingItem(ITEM_LAUNDRY, -1)
                                                  : room.getRoomState() != KRoom::kStateToClean))
                break;
        }
        Steps(kStepsPerSecond / 4);
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            Step();
    }
};

int TopFloor(const KStage& stage)
{
    int top = 0;
    for (const auto& room : stage.getMap()->getRooms())
        top = std::max(top, room->getFloor());
    return top;
}

} // namespace topfloor


TEST(AutoplayTopFloor, CleaningScoresStayWholeOnTheScreenAsTheyRise)
{
    autoplay::LevelWorld world;
    for (int level : {10, 20, 30, 40, 50}) {
        SCOPED_TRACE("level " + std::to_string(level));
        topfloor::Watch watch{world, world.Story(level, 1)};
        ASSERT_TRUE(watch.stage);
        const int top = topfloor::TopFloor(*watch.stage);
        std::vector<std::shared_ptr<KRoom>> rooms;
        std::shared_ptr<KRoom> laundry;
        for (const auto& room : watch.stage->getMap()->getRooms()) {
            if (room->getRoomState() == KRoom::kStateLaundry)
                laundry = room;
            else if (room->getFloor() == top)
                rooms.push_back(room);
        }
        ASSERT_TRUE(laundry) << "the level has a laundry";
        ASSERT_FALSE(rooms.empty());
        EXPECT_EQ(laundry->getFloor(), top) << "the laundry stands on the top floor";
        // Two rounds over the top floor's rooms: the second round's bags chain
        // on the first's ("Clean room x3" and on).
        for (int round = 0; round < 2; ++round) {
            for (const auto& room : rooms) {
                room->setToClean();
                watch.TapAndWait(*room);
                if (room->getRoomState() == KRoom::kStateToClean) {
                    // Her hands were full: the laundry first, then this room.
                    watch.TapAndWait(*laundry);
                    watch.TapAndWait(*room);
                }
            }
            watch.TapAndWait(*laundry);
            watch.Steps(2 * topfloor::kStepsPerSecond);
        }
        EXPECT_GE(watch.seen.size(), 3u) << "two bags' points and a chain's label shown";
        EXPECT_TRUE(watch.Shown("Clean room x")) << "the chain's label in the game's words";
        for (const std::string& fault : watch.faults)
            ADD_FAILURE() << fault;
        world.Close();
    }
}

TEST(AutoplayTopFloor, RingingClocksAndTheirScoresStayWholeOnTheScreen)
{
    autoplay::LevelWorld world;
    for (int level : {10, 20, 30, 40, 50}) {
        SCOPED_TRACE("level " + std::to_string(level));
        topfloor::Watch watch{world, world.Story(level, 1)};
        ASSERT_TRUE(watch.stage);
        const busystage::Busy busy = busystage::MakeBusy(watch.stage, [&watch] { watch.Step(); });
        const int top = topfloor::TopFloor(*watch.stage);
        std::vector<std::shared_ptr<KCustomerGroup>> calls;
        for (const auto& group : busy.atDoors) {
            if (!group->getRoom() || group->getRoom()->getFloor() != top)
                continue;
            auto call = std::make_shared<request>();
            call->items.push_back(std::make_shared<requestItem>(ITEM_WAKEUP, 1000));
            busystage::Ask(group, call);
            calls.push_back(group);
        }
        ASSERT_GE(calls.size(), 2u) << "groups at the top floor's doors";
        watch.Steps(topfloor::kStepsPerSecond * 3 / 2);
        // A ring's cycle is under half a second: every frame of it, each clock.
        for (int i = 0; i < topfloor::kStepsPerSecond; ++i) {
            watch.Step();
            for (const auto& group : calls) {
                ASSERT_TRUE(group->isWakeUpRinging()) << "room " << group->getRoom()->getNumber();
                const aim::Frame clock = aim::PictureOf(group->getWakeUpClock());
                ASSERT_FALSE(clock.empty()) << "the clock of room " << group->getRoom()->getNumber() << " is drawn";
                // Its burst's points clear of the top edge, where they would
                // read as cut off.
                if (!topfloor::OnScreen(clock) || clock.y0 < kScaled(4))
                    watch.Fault("the ringing clock of room " + std::to_string(group->getRoom()->getNumber()) + " " +
                                clock.show() + " reaches the screen's edge");
            }
        }
        // She answers the calls at their doors.
        for (const auto& group : calls) {
            const aim::Frame door = aim::DoorPicture(*group->getRoom());
            busystage::PressAt(*watch.stage, door.midX(), door.midY());
        }
        for (int i = 0; i < 60 * topfloor::kStepsPerSecond && watch.stage->getActionsQueue()->getActionCount() > 0; ++i)
            watch.Step();
        watch.Steps(2 * topfloor::kStepsPerSecond);
        for (const auto& group : calls)
            EXPECT_FALSE(group->isWakeUpRinging()) << "room " << group->getRoom()->getNumber() << " was answered";
        EXPECT_TRUE(watch.Shown("Wake-up x")) << "the chain's label in the game's words";
        for (const std::string& fault : watch.faults)
            ADD_FAILURE() << fault;
        world.Close();
    }
}

TEST(AutoplayScoreTexts, GroupsLostTogetherShowTheirScoresWholeAndApart)
{
    autoplay::LevelWorld world;
    for (int level : {10, 20, 30, 40, 50}) {
        SCOPED_TRACE("level " + std::to_string(level));
        topfloor::Watch watch{world, world.Story(level, 1)};
        ASSERT_TRUE(watch.stage);
        const busystage::Busy busy = busystage::MakeBusy(watch.stage, [&watch] { watch.Step(); });
        ASSERT_GE(busy.lobby.size(), 2u);
        ASSERT_GE(busy.atDoors.size(), 3u);
        // Two groups of the lobby's queue and three at their doors, on
        // different floors where the level has them, run out of patience at
        // once.
        std::vector<std::shared_ptr<KCustomerGroup>> losing = {busy.lobby[0], busy.lobby[1]};
        std::set<int> floors;
        for (const auto& group : busy.atDoors)
            if (losing.size() < 5 && floors.insert(group->getRoom()->getFloor()).second)
                losing.push_back(group);
        for (const auto& group : busy.atDoors)
            if (losing.size() < 5 && std::find(losing.begin(), losing.end(), group) == losing.end())
                losing.push_back(group);
        for (const auto& group : losing)
            group->setPatience(1);
        for (int i = 0; i < 30 * topfloor::kStepsPerSecond; ++i) {
            watch.Step();
            const auto& groups = watch.stage->getCustomerGroups();
            if (std::none_of(losing.begin(), losing.end(), [&groups](const std::shared_ptr<KCustomerGroup>& g) {
                    return std::find(groups.begin(), groups.end(), g) != groups.end();
                }))
                break;
        }
        watch.Steps(2 * topfloor::kStepsPerSecond);
        EXPECT_TRUE(watch.Shown("Customers lost!!")) << "the loss in the game's words";
        for (const std::string& fault : watch.faults)
            ADD_FAILURE() << fault;
        world.Close();
    }
}
