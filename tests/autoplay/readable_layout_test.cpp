// Every bundled story level and every hotel's endless shift at a busy
// moment: the heroine has her cart, every room that fits a group holds one
// (half of them at their doors asking for their luggage, whose pieces wait
// at the lobby counter, the other half asking for their first request), and
// the lobby queue is full. Nothing a player must read is then covered or
// cut (readable.h): no bubble, heart row, clock, cart or guest lies over
// another room's door, number or stars, another group's bubble or hearts,
// or a post; no post or vase stands before a door; no door, star, bubble,
// heart row, clock, cart or heroine leaves the screen; no request picture
// sticks out of its bubble. A fault must still be there a second later (a
// bubble that just appeared may still move aside). The groups are placed
// the way a drop over a room places them, and their luggage handed over the
// way the heroine hands it.
#include "autoplay_world.h"
#include "readable.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/misteriouslady.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/rooms/room_drag.h"
#include "toskel/input/gameevent.h"
#include "toskel/screenscale.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// Lets every group that can come wait in the lobby queue.
void letGroupsQueue(KStage& stage)
{
    const auto queue = stage.getCustomerQueue();
    while (queue && queue->isFreePosition() && stage.forceSpawnFirstCustomer()) {
    }
}

void sendPointer(autoplay::LevelWorld& world, eInputEventType kind, int x, int y)
{
    KGameMouseEvent event(x, y, kind, world.elapsed());
    event.InvokeEvent();
}

// A finger drags the group by its front guest's middle onto the room's
// door and lets go there.
void dragGroup(autoplay::LevelWorld& world, const KCustomerGroup& group, const KRoom& room)
{
    const ZI50::TVec2 feet = group.getCustomers().front()->getLocationSprite();
    const int gx = (int)feet.x, gy = (int)feet.y - kScaled(40);
    const ZI50::TRect door = room.getRoomAreaBox();
    const int rx = (door.left + door.right) / 2, ry = (door.top + door.bottom) / 2 + 10;
    sendPointer(world, kEventMouseMove, gx, gy);
    sendPointer(world, kEventMouseDown, gx, gy);
    world.Step();
    for (int i = 1; i <= 4; ++i) {
        sendPointer(world, kEventMouseMove, gx + (rx - gx) * i / 4, gy + (ry - gy) * i / 4);
        world.Step();
    }
    sendPointer(world, kEventMouseUp, rx, ry);
    world.Step();
}

// Drags each waiting group onto a free room that fits it.
void dragGroupsToRooms(autoplay::LevelWorld& world, KStage& stage)
{
    const auto map = stage.getMap();
    if (!map)
        return;
    std::vector<std::shared_ptr<KCustomerGroup>> waiting;
    for (const auto& g : stage.getCustomerGroups())
        if (g->getGroupState().getState() == KCustomerGroup::kStateLobby && !g->getCustomers().empty())
            waiting.push_back(g);
    for (const auto& g : waiting)
        for (const auto& room : map->getRooms())
            if (roomdrag::isFree(*room) && roomdrag::fits(*room, (int)g->getCustomers().size())) {
                dragGroup(world, *g, *room);
                break;
            }
}

int groupsIn(const KStage& stage, int state)
{
    int n = 0;
    for (const auto& g : stage.getCustomerGroups())
        n += g->getGroupState().getState() == state;
    return n;
}

// The level at its busy moment (see the file's comment).
void makeBusyMoment(autoplay::LevelWorld& world, KStage& stage)
{
    if (stage.mOlvi)
        stage.mOlvi->setCart(4);
    for (int round = 0; round < 4; ++round) {
        letGroupsQueue(stage);
        dragGroupsToRooms(world, stage);
    }
    // The placed groups walk (and ride) to their doors.
    for (int ms = 0; ms < 60 * 1000 && groupsIn(stage, KCustomerGroup::kStateWalkingToRoom) > 0; ms += 16)
        world.Step();
    // Every other group gets its luggage and asks for its first request.
    bool serve = false;
    for (const auto& g : stage.getCustomerGroups()) {
        if (g->getGroupState().getState() != KCustomerGroup::kStateWaitingLuggage)
            continue;
        serve = !serve;
        if (!serve)
            continue;
        while (g->getGroupState().getState() == KCustomerGroup::kStateWaitingLuggage && !g->getLuggageSprites().empty()) {
            g->removeLuggage();
            g->takeLuggage();
        }
        g->forceNextRequest();
    }
    letGroupsQueue(stage);
    for (int ms = 0; ms < 1000; ms += 16)
        world.Step();
}

std::set<std::string> faultsThatLast(autoplay::LevelWorld& world, KStage& stage)
{
    const std::set<std::string> first = readable::Faults(stage);
    for (int ms = 0; ms < 1000; ms += 16)
        world.Step();
    const std::set<std::string> second = readable::Faults(stage);
    std::set<std::string> both;
    std::set_intersection(first.begin(), first.end(), second.begin(), second.end(),
                          std::inserter(both, both.begin()));
    return both;
}

std::string faultLines(const std::set<std::string>& faults)
{
    std::string out;
    for (const std::string& f : faults)
        out += "\n  " + f;
    return out;
}

} // namespace

TEST(ReadableLayout, NothingAPlayerReadsIsCoveredOrCutAtABusyMomentOfEveryLevel)
{
    autoplay::LevelWorld world;
    for (int level : autoplay::BundleLevels()) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::shared_ptr<KStage> stage = world.Story(level, 1);
        ASSERT_TRUE(stage && stage->getMap());
        makeBusyMoment(world, *stage);
        EXPECT_GT(groupsIn(*stage, KCustomerGroup::kStateWaitingLuggage) +
                      groupsIn(*stage, KCustomerGroup::kStateWaitingRequest),
                  0)
            << "no group stands at its door";
        const std::set<std::string> faults = faultsThatLast(world, *stage);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << faultLines(faults);
    }
}

TEST(ReadableLayout, NothingAPlayerReadsIsCoveredOrCutInAnEndlessShift)
{
    autoplay::LevelWorld world;
    for (int venue = 1; venue <= autoplay::kLastVenue; ++venue) {
        SCOPED_TRACE("endless shift of hotel " + std::to_string(venue));
        const std::shared_ptr<KStage> stage = world.Endless(venue, 0, 1);
        ASSERT_TRUE(stage && stage->getMap());
        // The shift sends its groups as it goes: its first ones arrive.
        for (int ms = 0; ms < 30 * 1000; ms += 16)
            world.Step();
        makeBusyMoment(world, *stage);
        const std::set<std::string> faults = faultsThatLast(world, *stage);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << faultLines(faults);
    }
}

// The lady who heralds a dog or a skater peeks in at either edge of the top
// floor: a guest's size (no taller than the floor's height), whole on the
// screen at her furthest in, and standing within the top floor's band.
TEST(ReadableLayout, ThePeekingLadyStandsWholeOnTheTopFloorAtAGuestsSize)
{
    autoplay::LevelWorld world;
    for (int venue = 1; venue <= autoplay::kLastVenue; ++venue) {
        SCOPED_TRACE("hotel " + std::to_string(venue));
        const std::shared_ptr<KStage> stage = world.Story(venue == 1 ? 8 : venue * 10, 1);
        ASSERT_TRUE(stage && stage->getMisteriousLady());
        const auto lady = stage->getMisteriousLady();
        lady->playLeft();
        lady->playRight();
        for (int ms = 0; ms < 1000; ms += 16)
            world.Step();
        const float floorHeight = (float)kScaled(120);
        const float topFloorFeet = stage->getMap()->calculatePosition(3, 20).y + (float)kScaled(100);
        for (const auto& figure : {lady->getPeekLeft(), lady->getPeekRight()}) {
            ASSERT_TRUE(figure && figure->IsVisible());
            const ZI50::TRect r = figure->GetScreenRect(0);
            EXPECT_GE(r.left, 0);
            EXPECT_LE(r.right, SCREEN_WIDTH);
            EXPECT_GE(r.top, 0);
            EXPECT_LE(r.bottom - r.top, floorHeight) << "taller than a floor";
            EXPECT_LE(std::abs((float)r.bottom - topFloorFeet), (float)kScaled(12))
                << "her feet at " << r.bottom << ", the top floor's at " << topFloorFeet;
        }
    }
}
