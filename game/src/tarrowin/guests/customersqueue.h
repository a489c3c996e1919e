// KCustomersQueue: the lobby queue, places where arriving guest groups wait
// for a room (place i at base + (last index - i) x step) and the groups that
// arrived while every place was taken, in arrival order. Least form: the
// places and the lists; walking groups in and the retries come with the
// guests' code.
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
    KCustomersQueue(ZI50::TVec2 base, ZI50::TVec2 step, int lastIndex, const std::shared_ptr<KGameHUD>& hud);
    ~KCustomersQueue() override;

    int getPlaceCount() const { return (int)mPlaces.size(); }
    // Screen point of place i (0 is the front of the queue).
    ZI50::TVec2 getPlacePosition(int i) const;
    // Takes the group into the first free place, or lists it to retry.
    void addCustomerGroup(const std::shared_ptr<KCustomerGroup>& group);
    void removeCustomerGroup(const std::shared_ptr<KCustomerGroup>& group);
    const std::vector<std::shared_ptr<KCustomerGroup>>& getPlaces() const { return mPlaces; }
    const std::vector<std::shared_ptr<KCustomerGroup>>& getRetryList() const { return mRetry; }

private:
    ZI50::TVec2 mBase, mStep;
    std::weak_ptr<KGameHUD> mHud;
    std::vector<std::shared_ptr<KCustomerGroup>> mPlaces;  // empty pointer: free place
    std::vector<std::shared_ptr<KCustomerGroup>> mRetry;
};
