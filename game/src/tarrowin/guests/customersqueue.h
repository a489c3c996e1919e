// KCustomersQueue: the lobby, a column of places where arrived guest groups
// wait until the player drags them into a room, and the retry list of groups
// that found every place taken, oldest first. Place 0 is the front (lowest
// on screen), place i stands at base + (last index - i) x step; groups keep
// their order and close up when one leaves. When the level's last group
// arrives the stage shows its closed sign. The queue has no sprite: the
// groups draw themselves.
// Main thread only. Depends on toskel/logic/gameentity.h, cv/math.h.
#pragma once
#include "cv/math.h"
#include "toskel/logic/gameentity.h"
#include <list>
#include <memory>
#include <vector>

class KCustomerGroup;
class KGameHUD;

class KCustomersQueue : public KGameEntity
{
public:
    // base: the position of the last place; the queue has lastIndex + 1 places.
    KCustomersQueue(ZI50::TVec2 base, ZI50::TVec2 step, int lastIndex, const std::shared_ptr<KGameHUD>& hud);
    ~KCustomersQueue() override;

    bool isFreePosition() const;
    ZI50::TVec2 getLocationAt(int i) const;
    ZI50::TVec2 getPlacePosition(int i) const { return getLocationAt(i); }
    ZI50::TVec2 getFreePosition() const;
    // Takes the group into the next place; false, with nothing changed, when
    // every place is taken.
    bool addCustomerGroup(const std::shared_ptr<KCustomerGroup>& group);
    // Takes the group out; the groups behind it move one place down.
    void removeCustomerGroup(const std::shared_ptr<KCustomerGroup>& group);
    // Puts every group at its place, 15 x scale right of it.
    void setCustomersPos();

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
    std::list<std::shared_ptr<KCustomerGroup>> mGroups;
    std::vector<std::shared_ptr<KCustomerGroup>> mRetry;
    ZI50::TVec2 mStep;
    ZI50::TVec2 mBase;
    int mLastIndex;
    std::weak_ptr<KGameHUD> mHud;
};
