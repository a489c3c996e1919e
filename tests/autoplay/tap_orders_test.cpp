// Orders of taps players made, each tap at the middle of the picture a
// player aims at and through the stage's touch path, carried out in full:
// a room tapped again while its guests still wait for the check-out that
// the first tap queued is cleaned after that check-out (the clean had been
// queued as a second check-out, which found nobody and vanished unseen).
#include "autoplay_world.h"
#include "picture_taps.h"
#include "playeraim.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/posts/trash.h"
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using picturetaps::Finger;
using picturetaps::middle;
using picturetaps::StateOf;

using picturetaps::PlaceIn;
using picturetaps::RoomNumbered;

namespace {

typedef KCustomerGroup G;

// A group of the lobby in the room, resting there and asking nothing until
// it is told to check out.
std::shared_ptr<KCustomerGroup> placeIn(KStage& stage, Finger& finger, int number)
{
    const std::shared_ptr<KRoom> room = RoomNumbered(stage, number);
    return room ? PlaceIn(stage, finger, room, true) : nullptr;
}

struct Order {
    const char* what;
    int level;
    std::vector<int> checkOuts;  // rooms whose guests wait to check out
    std::vector<int> dirty;      // rooms left to clean by guests gone before
    std::vector<int> taps;       // the rooms' doors tapped in turn; 0: the laundry's machine
};

} // namespace

TEST(TapOrders, ARoomTappedAgainWhileItsGuestsWaitToCheckOutIsCleanedAfterTheirCheckOut)
{
    const Order orders[] = {
        {"202 check-out, 204 clean, 202 clean, laundry", 2, {202}, {204}, {202, 204, 202, 0}},
        {"301 check-out, 201 check-out, 201 clean, 301 clean, laundry", 3, {301, 201}, {}, {301, 201, 201, 301, 0}},
        {"203 check-out, 201 check-out, 203 clean, 201 clean, laundry", 11, {203, 201}, {}, {203, 201, 203, 201, 0}},
    };
    for (const Order& order : orders) {
        SCOPED_TRACE(std::string("level ") + std::to_string(order.level) + ": " + order.what);
        autoplay::LevelWorld world;
        const std::shared_ptr<KStage> stage = world.Story(order.level);
        ASSERT_TRUE(stage);
        Finger finger(world);
        const std::shared_ptr<KActionsQueue> queue = stage->getActionsQueue();
        const auto idle = [&] { return queue->getActionCount() == 0; };
        // Guests gone before leave their rooms to clean.
        for (int number : order.dirty) {
            const std::shared_ptr<KCustomerGroup> g = placeIn(*stage, finger, number);
            ASSERT_TRUE(g) << "a group in room " << number;
            g->requestCheckOut();
            finger.tap(middle(RoomNumbered(*stage, number)->getDoor()));
            ASSERT_TRUE(finger.until([&] { return idle() && StateOf(g) == G::kStateLeaving; }, 30000));
        }
        // Held weakly: a group that has left is gone.
        std::vector<std::weak_ptr<KCustomerGroup>> leaving;
        for (int number : order.checkOuts) {
            leaving.push_back(placeIn(*stage, finger, number));
            ASSERT_FALSE(leaving.back().expired()) << "a group in room " << number;
        }
        ASSERT_TRUE(finger.until(idle, 30000));
        for (const auto& g : leaving)
            g.lock()->requestCheckOut();
        // She starts from the lobby's bin, away from the rooms.
        const aim::Frame bin = aim::PostPicture(*stage->getTrash());
        finger.tap({bin.midX(), bin.midY()});
        ASSERT_TRUE(finger.until(idle, 30000));
        // Each tap of the order is carried out: none ends refused.
        int refused = 0;
        queue->mOnEnd = [&](const KActionsQueue::End& end) { refused += end.refused; };
        for (int number : order.taps) {
            const std::shared_ptr<KRoom> room = number ? RoomNumbered(*stage, number) : stage->getMap()->getFirstLaundry();
            ASSERT_TRUE(room);
            finger.tap(middle(number ? room->getDoor() : room->getLaundryMachine()));
        }
        ASSERT_TRUE(finger.until(idle, 90000));
        queue->mOnEnd = nullptr;
        EXPECT_EQ(refused, 0) << "taps refused";
        for (const auto& weak : leaving)
            if (const std::shared_ptr<KCustomerGroup> g = weak.lock()) {
                EXPECT_NE(StateOf(g), G::kStateWaitingCheckOut) << "checked out";
            }
        for (int number : std::set<int>(order.taps.begin(), order.taps.end()))
            if (number) {
                EXPECT_EQ(RoomNumbered(*stage, number)->getRoomState(), KRoom::kStateFree)
                    << "room " << number << " is cleaned, its bag taken";
            }
        EXPECT_FALSE(stage->mOlvi->isCarryingItem(ITEM_LAUNDRY, -1)) << "every bag is at the laundry";
        world.Close();
    }
}
