// KWakeUpPhone: the wake-up phone of a level's "WakeUpPhone" row or of the
// phone upgrade. It lists the groups whose wake-up call rings, oldest
// first, pulses while any is listed, and on the heroine's arrival answers
// the oldest one still ringing. The scripts place it in every hotel that
// sells it ("phone2".."phone5").
// Main thread only. Depends on posts/itempost.h.
#pragma once
#include "tarrowin/posts/itempost.h"
#include <list>

class KCustomerGroup;

class KWakeUpPhone : public KItemPost
{
public:
    // The location argument is not used: the phone stands at (0, 30).
    explicit KWakeUpPhone(ZI50::TVec2 location);

    void init() override;
    std::function<void()> getOnDestiy() override;
    // A group's call starts ringing (listed again when listed already).
    void addWakeCustomer(const std::shared_ptr<KCustomerGroup>& group);
    // A group leaves: its first entry goes.
    void removeCustomer(const std::shared_ptr<KCustomerGroup>& group);
    // Answers one call: the given group's, or with an empty pointer the
    // oldest listed group whose call still rings. Whether one was answered.
    bool wakeUpCustomer(const std::shared_ptr<KCustomerGroup>& group);
    size_t getWaitingCount() const { return mWaitingGroups.size(); }

protected:
    ZI50::str scriptTableName() const override { return "phone"; }

    std::list<std::weak_ptr<KCustomerGroup>> mWaitingGroups;
    std::weak_ptr<KWakeUpPhone> mSelf;
};
