// Taps at the middle of what a picture draws, sent through the stage's
// touch path of an in-process level (autoplay_world.h), one logic step per
// pointer event, as a finger does; and a group placed in a room that way.
// Header only.
#pragma once
#include "autoplay_world.h"
#include "playeraim.h"
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/rooms/room.h"
#include "toskel/input/gameevent.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/multianimsprite.h"
#include "cv/sprite.h"
#include <functional>
#include <memory>
#include <vector>

namespace picturetaps {

struct Point {
    int x, y;
};

// The state a group's state machine is in (KCustomerGroup's kState... values).
inline int StateOf(const std::shared_ptr<KCustomerGroup>& g)
{
    return g->getGroupState().getState();
}

// The groups waiting in the lobby.
inline int LobbyGroups(KStage& stage)
{
    int n = 0;
    for (const auto& g : stage.getCustomerGroups())
        n += StateOf(g) == KCustomerGroup::kStateLobby;
    return n;
}

// The middle of a drawn frame, where a person aims.
inline Point MidOf(const aim::Frame& f)
{
    return {f.midX(), f.midY()};
}

// The middle of what the sprite itself draws on the screen.
inline Point middle(const std::shared_ptr<ZI50::TSprite>& sprite)
{
    const ZI50::TRect r = sprite->GetScreenRect(0);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A finger on the level: each pointer event, then one logic step.
class Finger
{
public:
    explicit Finger(autoplay::LevelWorld& world) : mWorld(world) {}

    void tap(Point p)
    {
        send(kEventMouseMove, p);
        send(kEventMouseDown, p);
        send(kEventMouseUp, p);
    }
    void drag(Point from, Point to)
    {
        send(kEventMouseMove, from);
        send(kEventMouseDown, from);
        for (int i = 1; i <= 12; ++i)
            send(kEventMouseMove, {from.x + (to.x - from.x) * i / 12, from.y + (to.y - from.y) * i / 12});
        send(kEventMouseUp, to);
    }
    // Steps until done() holds, at most ms of game time; whether it held.
    bool until(const std::function<bool()>& done, int ms)
    {
        for (int t = 0; t < ms; t += KGameLogic::kStepTime) {
            if (done())
                return true;
            mWorld.Step();
        }
        return done();
    }

private:
    void send(int kind, Point p)
    {
        KGameMouseEvent event(p.x, p.y, (eInputEventType)kind, mWorld.elapsed());
        event.InvokeEvent();
        mWorld.Step();
    }
    autoplay::LevelWorld& mWorld;
};

inline std::shared_ptr<KRoom> RoomNumbered(KStage& stage, int number)
{
    for (const auto& room : stage.getMap()->getRooms())
        if (room->getNumber() == number)
            return room;
    return nullptr;
}

// Up to two free rooms of the lobby's floor with their doors drawn, for
// puddles a test spills.
inline std::vector<std::shared_ptr<KRoom>> TwoFreeGroundRooms(KStage& stage)
{
    std::vector<std::shared_ptr<KRoom>> rooms;
    for (const auto& room : stage.getMap()->getRooms())
        if (rooms.size() < 2 && room->getFloor() == 1 && room->getDoor() && room->getDoor()->IsShownOnScreen() &&
            room->getRoomState() == KRoom::kStateFree)
            rooms.push_back(room);
    return rooms;
}

// No room's floor is wet.
inline bool NoWaterLeft(KStage& stage)
{
    for (const auto& room : stage.getMap()->getRooms())
        if (room->needCleanWaterJacuzzi())
            return false;
    return true;
}

// The next group of the lobby that fits the room, dragged to its door (its
// luggage left at the counter): it is given the room (null when that failed).
inline std::shared_ptr<KCustomerGroup> SendTo(KStage& stage, Finger& finger, const std::shared_ptr<KRoom>& room)
{
    std::shared_ptr<KCustomerGroup> group;
    finger.until(
        [&] {
            for (const auto& g : stage.getCustomerGroups())
                if (StateOf(g) == KCustomerGroup::kStateLobby &&
                    (room->getType() == ROOM_DOUBLE || g->getCustomers().size() <= 2))
                    group = g;
            return group && stage.getCustomerQueue()->isSettled();
        },
        60000);
    if (!group)
        return nullptr;
    finger.drag(middle(group->getCustomers().front()->getAnim()), middle(room->getDoor()));
    return group->getRoom() == room ? group : nullptr;
}

// The same, then its luggage tapped and brought: it is in the room (null
// when that failed). With asksNothing its requests are taken off as it is
// placed: it rests there until told to check out.
inline std::shared_ptr<KCustomerGroup> PlaceIn(KStage& stage, Finger& finger, const std::shared_ptr<KRoom>& room,
                                               bool asksNothing = false)
{
    const std::shared_ptr<KCustomerGroup> group = SendTo(stage, finger, room);
    if (!group)
        return nullptr;
    if (asksNothing)
        group->setRequestList({});
    finger.tap(middle(group->getLuggageSprites().front()));
    finger.tap(middle(room->getDoor()));
    finger.until([&] { return StateOf(group) == KCustomerGroup::kStateInRoom; }, 40000);
    return StateOf(group) == KCustomerGroup::kStateInRoom ? group : nullptr;
}

} // namespace picturetaps
