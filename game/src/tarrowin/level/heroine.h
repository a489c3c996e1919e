// KHeroine: what the board, the rooms and the posts ask of the heroine: walk
// somewhere and do something there, carry and hand over items, the radio's
// talk. KOlvi implements it; the stage hands it out (KStageServices::
// getHeroine), so those folders include no character header.
// Main thread only.
// Depends on cv/math.h.
#pragma once
#include "cv/math.h"
#include <cstdint>
#include <functional>
#include <memory>

class KItemPost;
class KObstacleJar;
class KRoom;
enum item_t : int32_t;
enum class KRefusal;

class KHeroine
{
public:
    // Queues a walk to (floor, column); onArrive runs when she is there.
    virtual void setWalkByClick(int floor, int column, std::function<void()> onArrive, ZI50::TVec2 iconPos,
                                bool noAdvance) = 0;

    // Where she stands (floor, column) to serve the room at its door.
    virtual ZI50::TVec2 standAt(const std::shared_ptr<KRoom>& room) const = 0;

    // The screen point of her feet standing at (floor, column); (-1, -1)
    // when she cannot tell (no board).
    virtual ZI50::TVec2 feetAt(int floor, int column) const
    {
        (void)floor, (void)column;
        return ZI50::TVec2(-1, -1);
    }

    // --- what she carries ---
    virtual bool isCarryingItem(item_t kind, int sub) const = 0;
    virtual bool setCarry(item_t kind, int sub, bool idle) = 0;
    virtual bool removeCarryingItem(item_t kind, int sub) = 0;
    virtual bool carriesUnwantedItem() const = 0;
    // Whether guests ask for the mop now (their bubble shows it).
    virtual bool guestsAskForMop() { return false; }
    // Guests who asked for the mop were lost before it was used: a mop she
    // holds for them goes back once nothing else needs it.
    virtual void mopRequestLost() {}
    virtual void changeCartDirection(bool toLeft) = 0;

    // --- arrivals ---
    virtual void onRoomDestiny(const std::shared_ptr<KRoom>& room) = 0;
    virtual void onLoungeDestiny() = 0;
    virtual void onPostDestiny(const std::shared_ptr<KItemPost>& post) = 0;
    virtual void takeFood(int slot, bool keepCartDirection) = 0;
    virtual bool beverageMachine() = 0;
    virtual void onGarbageDestiny() = 0;
    virtual void onJarDestiny(const std::shared_ptr<KObstacleJar>& jar) = 0;

    // --- the running action's end, for what a post does on her arrival ---
    // It did what it was for (a call answered, the radio wound up).
    virtual void actionDone() = 0;
    // It cannot be done: the tap shows refused, saying why.
    virtual void refuseAction(KRefusal why) = 0;

    // --- the radio's talk ---
    virtual void startTalkMusic() = 0;
    virtual void playAnimTalkMusic() = 0;
    virtual void endTalkMusic() = 0;

protected:
    // Not deleted through this interface.
    ~KHeroine() = default;
};
