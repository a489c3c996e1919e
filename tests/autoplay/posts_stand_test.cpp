// Where the service posts stand, over every bundled story level and every
// hotel's endless shift, loaded as the level windows load them, with the
// hotel's radio and wake-up phone bought:
// - each post's picture lies whole on the screen and clear of every room's
//   door, every elevator's shaft (from its lowest hole to its highest, the
//   way its cabin rides), the lounge, the reception's sign and every other
//   post's picture (the buffet's dishes among them);
// - a tap at the middle of the picture sends the heroine to a stop under
//   it: her feet within the picture's width, on the floor it stands on.
// A switch that is on sends the staff member instead, to a stop under it the
// same way. And each room's door stands clear of every elevator's shaft and
// of the windows in the walls, with its star row over it.
#include "autoplay_world.h"
#include "playeraim.h"
#include "busystage.h"
#include "cv/sprite.h"
#include "toskel/media/gamesprite.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/board/obstaclejar.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/characters/torvek.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/closetshelf.h"
#include "tarrowin/posts/dogfoodbag.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/newspaperpost.h"
#include "tarrowin/posts/radio.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/posts/wakeupphone.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include "toskel/screenscale.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using StandLevel = autoplay::LevelCase;

struct StandShown {
    std::string what;
    aim::Frame frame;
    std::shared_ptr<KItemPost> post;  // empty for what is not a post
};

// Every picture of a sprite's tree drawn now.
void growStandTree(aim::Frame* frame, const std::shared_ptr<ZI50::TSprite>& sprite)
{
    if (!sprite || !sprite->IsVisible())
        return;
    frame->grow(aim::PictureOf(sprite));
    for (const auto& child : sprite->mChildren)
        growStandTree(frame, child);
}

// The hotel's radio and wake-up phone, as a player who bought them has.
void standBuyPostUpgrades(KStage& stage)
{
    for (const auto& row : KUpgradesManager::GetInstance()->getUpgradesList(stage.mVenue)) {
        const ZI50::str& id = row.mId;
        if (id.find("RADIO") >= 0 || id.find("UPGRADE_WAKEPHONE") >= 0)
            stage.applyUpgrade(id);
    }
}

std::vector<StandShown> standPostsOf(KStage& stage)
{
    busystage::NamedPosts all = busystage::PostsByName(stage);
    int n = 0;
    for (const auto& d : stage.mBeverageDispensers)
        all.push_back({"ice machine " + std::to_string(++n), d});
    for (const auto& s : stage.mBlackOutSwitches)
        all.push_back({"the power switch", s});
    for (const auto& s : stage.mFireAlarmSwitches)
        all.push_back({"the fire-alarm switch", s});
    std::vector<StandShown> out;
    for (const auto& p : all) {
        if (!p.second || !p.second->getEntityParent())
            continue;
        // A story level bakes its still posts into the board's picture and
        // drops their own; the endless shift keeps them. Both stand at the
        // same point: the pictures are loaded back to be measured.
        aim::Frame f = aim::PostPicture(*p.second);
        if (f.empty()) {
            p.second->loadMainTexture();
            f = aim::PostPicture(*p.second);
        }
        EXPECT_FALSE(f.empty()) << p.first << " draws nothing";
        if (!f.empty())
            out.push_back({p.first, f, p.second});
    }
    if (const auto buffet = stage.getBuffetTable()) {
        aim::Frame dishes;
        for (int slot = 0; slot < KBuffetTable::kSlots; ++slot)
            dishes.grow(aim::DishPicture(*buffet, slot));
        if (!dishes.empty())
            out.push_back({"the buffet's dishes", dishes, nullptr});
    }
    return out;
}


// What a post must keep clear of.
std::vector<StandShown> standFixturesOf(const KStage& stage)
{
    std::vector<StandShown> out;
    const std::shared_ptr<KMap> map = stage.getMap();
    for (const auto& room : map->getRooms())
        out.push_back({"the door of room " + std::to_string(room->getNumber()), aim::DoorPicture(*room), nullptr});
    int n = 0;
    for (const auto& lift : map->getElevators()) {
        // The cabin rides between the holes, from the lowest to the highest;
        // the holes' pictures are wider than the shaft drawn in them, which
        // is the lobby door's width and the frame's edges beside it. Where
        // the cabin's door has no picture (the manor's), the shaft is what
        // is drawn of the holes (a mirrored hole keeps its clear margin on
        // the other side).
        aim::Frame shaft, door = aim::PictureOf(lift->getDoor());
        for (const auto& hole : lift->getHoles())
            shaft.grow(door.empty() ? aim::InkOf(hole) : aim::PictureOf(hole));
        if (!door.empty())
            shaft.x0 = door.x0 - kScaled(4), shaft.x1 = door.x1 + kScaled(4);
        out.push_back({"the shaft of elevator " + std::to_string(++n), shaft, nullptr});
    }
    // The lounge's seats (its window and rug belong to the wall and floor;
    // a post may stand between two seats).
    for (const auto& seat : map->mRestSprites)
        out.push_back({"a seat of the lounge", aim::PictureOf(seat), nullptr});
    // The vases standing in the corridors.
    for (const auto& vase : stage.getObstacleJarList())
        if (vase)
            out.push_back({"a vase", aim::VasePicture(*vase), nullptr});
    // The reception counter's sign (the middle three fifths of its picture):
    // a post may stand at the counter's ends, not over its word.
    aim::Frame counter;
    if (stage.mLobbyCounter)
        growStandTree(&counter, stage.mLobbyCounter->getSprite());
    const int end = (counter.x1 - counter.x0) / 5;
    counter.x0 += end, counter.x1 -= end;
    out.push_back({"the reception counter's sign", counter, nullptr});
    return out;
}

// Where the heroine's feet stop for a tap at the middle of the post's
// picture: false when the tap queued nothing.
bool standStopFor(const KStage& stage, const StandShown& post, ZI50::TVec2* feet, ZI50::TVec2* grid)
{
    // A switch takes taps while it is on, and sends the staff member.
    if (const auto power = std::dynamic_pointer_cast<KSwitchPost>(post.post)) {
        const std::shared_ptr<KTorvek> staff = stage.getTorvek();
        if (!staff)
            return false;
        power->turnOn((int)power->getLocation().x);
        busystage::PressAt(stage, post.frame.midX(), post.frame.midY());
        const bool sent = staff->getTargetSwitch() == power;
        *grid = staff->getDestination();
        *feet = staff->getMapLocation(*grid);
        power->turnOff(true);
        // Back at his post for the next switch.
        staff->setTargetSwitch(nullptr);
        staff->setAvailable(true);
        staff->setLocationBase();
        return sent;
    }
    const std::shared_ptr<KActionsQueue> queue = stage.getActionsQueue();
    const std::shared_ptr<KOlvi> olvi = stage.getOlvi();
    const size_t before = queue->getCheckSprites().size();
    // A post takes taps while it is lit (the mop only lends itself then).
    const bool lit = post.post->isHighlighted();
    post.post->highlight(true);
    busystage::PressAt(stage, post.frame.midX(), post.frame.midY());
    post.post->highlight(lit);
    if (queue->getCheckSprites().size() == before)
        return false;
    // The walk starts at once (the queue was empty): her target is set.
    *grid = olvi->getDestination();
    *feet = olvi->getMapLocation(*grid);
    queue->nextAction();
    return true;
}

class PostsStand : public ::testing::TestWithParam<StandLevel>
{
};

// Faults the check knows of that wait for a hotel's board to be laid out
// anew (its corridors have no gap wide enough for the post): the level's
// name (a prefix: "level1" holds levels 10 to 19 too, so names are given
// whole) and the start of the fault's line. A known fault that is gone
// fails the check too, so that the list only shrinks.
struct KnownFault {
    std::vector<std::string> levels;
    std::string fault;
};
const std::vector<KnownFault>& knownFaults()
{
    static const std::vector<KnownFault> known = {
        // The fourth hotel: its fire-alarm switch hangs on floor 2's terrace
        // left of the lift, which nobody walks, so the staff member turns it
        // off from the lobby below; the walkable stretch of floors 1 and 2
        // is all doors, and the lobby's wall has no switch's height between
        // floor 1 and the counters.
        {{"level37", "level39", "level40"},
         "for the fire-alarm switch (287,178)-(327,234) the heroine stops at floor 0"},
    };
    return known;
}

bool isKnown(const std::string& level, const std::string& fault, std::vector<bool>* seen)
{
    const std::vector<KnownFault>& known = knownFaults();
    for (size_t i = 0; i < known.size(); ++i)
        for (const std::string& l : known[i].levels)
            if (l == level && fault.rfind(known[i].fault, 0) == 0) {
                (*seen)[i] = true;
                return true;
            }
    return false;
}

} // namespace

TEST_P(PostsStand, ClearOfDoorsLiftsLoungeAndEachOtherWithTheHeroineStoppingUnderThem)
{
    const StandLevel& s = GetParam();
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = s.level ? world.Story(s.level, 1) : world.Endless(s.venue, 0, 1);
    ASSERT_TRUE(stage);
    standBuyPostUpgrades(*stage);
    world.Step();
    const std::vector<StandShown> posts = standPostsOf(*stage);
    const std::vector<StandShown> fixtures = standFixturesOf(*stage);
    std::vector<std::string> faults;
    for (size_t i = 0; i < posts.size(); ++i) {
        const StandShown& p = posts[i];
        const aim::Frame& f = p.frame;
        if (!(f.x0 >= 0 && f.y0 >= 0 && f.x1 <= SCREEN_WIDTH && f.y1 <= SCREEN_HEIGHT))
            faults.push_back(p.what + " " + f.show() + " is cut by the screen's edge");
        for (const StandShown& x : fixtures)
            if (f.overlaps(x.frame))
                faults.push_back(p.what + " " + f.show() + " stands on " + x.what + " " + x.frame.show());
        for (size_t j = i + 1; j < posts.size(); ++j)
            if (f.overlaps(posts[j].frame))
                faults.push_back(p.what + " " + f.show() + " and " + posts[j].what + " " + posts[j].frame.show() +
                                 " stand on each other");
    }
    // The heroine stands still meanwhile: each tap's walk starts at once.
    for (const StandShown& p : posts) {
        if (!p.post)
            continue;
        ZI50::TVec2 feet, grid;
        if (!standStopFor(*stage, p, &feet, &grid)) {
            faults.push_back("a tap at the middle of " + p.what + " " + p.frame.show() + " sends nobody");
            continue;
        }
        // Her feet are on the floor the picture stands on: the first floor
        // line below its foot (the lobby's front floor reaches a little
        // below her path) of the floors that reach under it.
        const float foot = (float)p.frame.y1 - (float)kScaled(70);
        bool between = false;
        for (int f = 0; f <= 3; ++f) {
            const std::shared_ptr<KMap> map = stage->getMap();
            if (f == (int)grid.x || grid.y < map->getFirstColumn(f) || grid.y > map->getLastColumn(f))
                continue;
            const float line = stage->getOlvi()->getMapLocation(ZI50::TVec2((float)f, grid.y)).y;
            between = between || (line >= foot && line < feet.y);
        }
        // And the picture stands on her floor, not on a stretch of the floor
        // above that she cannot walk (passed over as ending before it): its
        // foot lies more than a quarter of a storey below that floor's feet
        // line, drawn there whether she walks it or not.
        const std::shared_ptr<KOlvi> olvi = stage->getOlvi();
        const int lower = std::min((int)grid.x, 2);
        const float above = olvi->getMapLocation(ZI50::TVec2((float)lower + 1, grid.y)).y;
        const float storey = olvi->getMapLocation(ZI50::TVec2((float)lower, grid.y)).y - above;
        const bool ownFloor = (int)grid.x == 3 || (float)p.frame.y1 > above + storey / 4;
        if (!(feet.x >= p.frame.x0 && feet.x < p.frame.x1 && feet.y >= foot && !between && ownFloor))
            faults.push_back("for " + p.what + " " + p.frame.show() + " the heroine stops at floor " +
                             std::to_string((int)grid.x) + ", column " + std::to_string((int)grid.y) +
                             ", her feet at " + std::to_string((int)feet.x) + ", " + std::to_string((int)feet.y));
    }
    // No door stands on a shaft or a window.
    const std::shared_ptr<KMap> map = stage->getMap();
    std::vector<StandShown> behindDoors;
    for (const StandShown& x : fixtures)
        if (x.what.rfind("the shaft", 0) == 0)
            behindDoors.push_back(x);
    // A window is its view and the frame and sill the wall draws round it,
    // up to 10 pixels out.
    if (map->mWindowsLayer && map->mWindowsLayer->getSprite())
        for (const auto& pane : map->mWindowsLayer->getSprite()->mChildren) {
            aim::Frame window = aim::PictureOf(pane);
            if (window.empty())
                continue;
            window.x0 -= 10, window.x1 += 10, window.y0 -= 10, window.y1 += 10;
            behindDoors.push_back({"a window", window, nullptr});
        }
    for (const auto& room : map->getRooms()) {
        // What the door's picture draws (a door's frame has clear margins
        // where it swings open).
        const aim::Frame door = aim::InkOf(room->getRoomState() == KRoom::kStateLaundry
                                               ? std::static_pointer_cast<ZI50::TSprite>(room->getLaundryMachine())
                                               : std::static_pointer_cast<ZI50::TSprite>(room->getDoor()));
        for (const StandShown& x : behindDoors)
            if (door.overlaps(x.frame))
                faults.push_back("the door of room " + std::to_string(room->getNumber()) + " " + door.show() +
                                 " stands on " + x.what + " " + x.frame.show());
    }
    // Each room's star row stands over its own door: across the door's
    // middle, its foot no lower than the door's middle and no higher than
    // a row's height over the door's top.
    for (const auto& room : map->getRooms()) {
        if (room->getRoomState() == KRoom::kStateLaundry || !room->getStarHolder() ||
            room->getStarHolder()->mChildren.empty())
            continue;
        const aim::Frame door = aim::InkOf(room->getDoor());
        const aim::Frame stars = aim::InkOf(room->getStarHolder()->mChildren.front());
        if (door.empty() || stars.empty()) {
            faults.push_back("room " + std::to_string(room->getNumber()) + " shows no door or no star row");
            continue;
        }
        const int rowHeight = stars.y1 - stars.y0;
        if (stars.midX() < door.x0 || stars.midX() >= door.x1 || stars.y1 > door.midY() ||
            stars.y1 < door.y0 - rowHeight)
            faults.push_back("the star row of room " + std::to_string(room->getNumber()) + " " + stars.show() +
                             " stands off its door " + door.show());
    }
    std::vector<bool> seen(knownFaults().size(), false);
    for (const std::string& fault : faults)
        EXPECT_TRUE(isKnown(s.name, fault, &seen)) << fault;
    for (size_t i = 0; i < seen.size(); ++i)
        for (const std::string& l : knownFaults()[i].levels)
            EXPECT_TRUE(l != s.name || seen[i]) << "known fault gone (take it off the list): " << knownFaults()[i].fault;
}

INSTANTIATE_TEST_SUITE_P(Levels, PostsStand, ::testing::ValuesIn(autoplay::AllLevelCases()),
                         [](const ::testing::TestParamInfo<StandLevel>& info) { return info.param.name; });

// The closet's shelves stand where no group waiting at a door of their floor
// covers them: at each single room a pair, at each double room a group of
// three (the most each takes), with its bubble and hearts, dragged there as
// a player drags.
TEST(ClosetShelves, ClearOfTheWidestGroupAtEachDoorOfTheirFloor)
{
    for (int level : {26, 36}) {
        SCOPED_TRACE("level " + std::to_string(level));
        // The rooms of the shelves' floor, from a first load.
        std::vector<int> numbers;
        {
            autoplay::LevelWorld world;
            const std::shared_ptr<KStage> stage = world.Story(level, 1);
            ASSERT_TRUE(stage && stage->mCloset && stage->getMap());
            const int floor = (int)stage->mCloset->getPillowPost()->locGoOlvi().x;
            for (const auto& room : stage->getMap()->getRooms())
                if (room->getFloor() == floor && room->getRoomState() == KRoom::kStateFree)
                    numbers.push_back(room->getNumber());
            world.Close();
        }
        ASSERT_FALSE(numbers.empty());
        for (int number : numbers) {
            SCOPED_TRACE("room " + std::to_string(number));
            autoplay::LevelWorld world;
            const std::shared_ptr<KStage> stage = world.Story(level, 1);
            ASSERT_TRUE(stage);
            std::shared_ptr<KRoom> room;
            for (const auto& r : stage->getMap()->getRooms())
                room = r->getNumber() == number ? r : room;
            ASSERT_TRUE(room);
            const bool single = room->getType() != ROOM_DOUBLE;
            const auto group =
                busystage::ArriveGroup(stage, CUSTOMER_TOURIST, single ? 2 : 3);
            ASSERT_TRUE(group);
            std::vector<std::string> problems;
            ASSERT_TRUE(busystage::PlaceGroup(group, room, [&world] { world.Step(); }, &problems))
                << (problems.empty() ? "" : problems.front());
            std::vector<aim::Frame> waiting = {aim::BubblePicture(*group), aim::PictureOf(group->getHeartsSprite())};
            for (const auto& guest : group->getCustomers())
                waiting.push_back(aim::BodyPicture(*guest));
            for (const auto& shelf : busystage::PostsByName(*stage)) {
                if (shelf.first.find("shelf") == std::string::npos || !shelf.second)
                    continue;
                aim::Frame f = aim::PostPicture(*shelf.second);
                if (f.empty()) {
                    shelf.second->loadMainTexture();
                    f = aim::PostPicture(*shelf.second);
                }
                for (const aim::Frame& w : waiting)
                    EXPECT_FALSE(f.overlaps(w)) << shelf.first << " " << f.show() << " under the group " << w.show();
            }
            world.Close();
        }
    }
}
