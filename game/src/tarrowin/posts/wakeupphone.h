// KWakeUpPhone: the wake-up phone the heroine answers for a sleeping guest. Least form: made at its board location, in the
// scene, drawing its picture when the art exists; taps, the heroine's arrival
// and the venue placement come with the posts' own code.
// Main thread only. Depends on posts/itempost.h.
#pragma once
#include "tarrowin/posts/itempost.h"
#include <list>
#include <memory>

class KCustomerGroup;

class KWakeUpPhone : public KItemPost
{
public:
    explicit KWakeUpPhone(ZI50::TVec2 location);
    void init() override;
    // A group's call starts ringing: it joins the list, the phone lights up.
    void addWakeCustomer(const std::shared_ptr<KCustomerGroup>& group);
    // A group leaves: its first entry goes; the light goes with the last.
    void removeCustomer(const std::shared_ptr<KCustomerGroup>& group);
    // The heroine answers the group's call here; an answered call leaves the list.
    void wakeUpCustomer(const std::shared_ptr<KCustomerGroup>& group);
    size_t getWaitingCount() const { return mWaitingGroups.size(); }

protected:
    std::list<std::weak_ptr<KCustomerGroup>> mWaitingGroups;
    ZI50::str pictureName() const override { return "hotel/items/phone"; }
};
