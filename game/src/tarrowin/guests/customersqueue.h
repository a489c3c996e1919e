// KCustomersQueue: the lobby, a column of places where arrived guest groups
// wait until the player drags them into a room, and the retry list of groups
// that found every place taken, oldest first. Place 0 is the front (lowest
// on screen), place i stands at base + (last index - i) x step; groups keep
// their order and close up when one leaves. The line holds still while the
// player drags a group and for a moment after a group left it, so that a
// press aimed at a group as it stood still takes that group; then the groups
// behind the gap walk up to their places, and a press on one on its way
// takes it where it is drawn. A new group takes the first place behind the
// groups as drawn, and waits as in a full lobby while there is none. When
// the level's last group arrives the stage shows its closed sign. The queue
// has no sprite: the groups draw themselves.
// Main thread only. Depends on toskel/logic/gameentity.h, cv/math.h.
#pragma once
#include "cv/math.h"
#include "toskel/logic/gameentity.h"
#include <list>
#include <memory>
#include <set>
#include <vector>

class KCustomerGroup;
class KGameHUD;

class KCustomersQueue : public KGameEntity
{
public:
    // base: the position of the last place; the queue has lastIndex + 1 places.
    KCustomersQueue(ZI50::TVec2 base, ZI50::TVec2 step, int lastIndex, const std::shared_ptr<KGameHUD>& hud);
    ~KCustomersQueue() override;

    // The line stands still this long after a group left it, and after the
    // player let go of a dragged group (ms of game time).
    static constexpr int kHoldMs = 1000;

    bool isFreePosition() const;
    // A place is free behind every group as drawn: an arriving group never
    // lands on one still walking up.
    bool canTakeArrival() const;
    // Every group stands at its place.
    bool isSettled() const;
    ZI50::TVec2 getLocationAt(int i) const;
    ZI50::TVec2 getPlacePosition(int i) const { return getLocationAt(i); }
    ZI50::TVec2 getFreePosition() const;
    // Takes the group into the next place (behind the groups still walking
    // up); false, with nothing changed, when no such place is free.
    bool addCustomerGroup(const std::shared_ptr<KCustomerGroup>& group);
    // Takes the group out; after the hold the groups behind it walk one
    // place down.
    void removeCustomerGroup(const std::shared_ptr<KCustomerGroup>& group);
    // Puts every group at its place, 15 x scale right of it, at once.
    void setCustomersPos();
    // The groups walk up to their places unless the line is held.
    void onUpdate(int dt) override;

    // --- the retry list (filled and drained by the groups' arrival) ---
    // Appends the group unless it is listed already.
    void addToRetry(const std::shared_ptr<KCustomerGroup>& group);
    bool isOnRetry(const std::shared_ptr<KCustomerGroup>& group) const;
    // The oldest entry; empty when the list is empty.
    std::shared_ptr<KCustomerGroup> getFirstOnRetry() const;
    void removeFirstFromRetry();
    // Removes that group's entry, wherever it stands.
    void removeFromRetry(const std::shared_ptr<KCustomerGroup>& group);

    int getPlaceCount() const { return mLastIndex + 1; }
    const std::list<std::shared_ptr<KCustomerGroup>>& getGroups() const { return mGroups; }
    const std::vector<std::shared_ptr<KCustomerGroup>>& getRetryList() const { return mRetry; }

private:
    // Where the group at index i stands when the line is closed up.
    ZI50::TVec2 placeOf(int i) const;
    bool anyDragged() const;
    // The place a group stands at as drawn (fractions on its way).
    float drawnPlace(const KCustomerGroup& group) const;
    // Where an arriving group goes; -1 when nowhere.
    int arrivalPlace() const;
    // Stops the line for kHoldMs: the groups on their way stand.
    void hold();
    // The group's guests stand facing the lobby again.
    static void stand(KCustomerGroup& group);
    // Moves each group at most step pixels towards its place; its guests
    // walk while it moves and stand when it is there.
    void walkUp(float step);

    std::list<std::shared_ptr<KCustomerGroup>> mGroups;
    std::vector<std::shared_ptr<KCustomerGroup>> mRetry;
    ZI50::TVec2 mStep;
    ZI50::TVec2 mBase;
    int mLastIndex;
    std::weak_ptr<KGameHUD> mHud;
    // Time left before the line may move.
    int mHoldLeftMs = 0;
    // The groups walking up to their places now.
    std::set<const KCustomerGroup*> mWalking;
};
