// KWakeUpPhone: the wake-up phone the heroine answers for a sleeping guest. Least form: made at its board location, in the
// scene, drawing its picture when the art exists; taps, the heroine's arrival
// and the venue placement come with the posts' own code.
// Main thread only. Depends on posts/itempost.h.
#pragma once
#include "tarrowin/posts/itempost.h"
#include <memory>

class KCustomerGroup;

class KWakeUpPhone : public KItemPost
{
public:
    explicit KWakeUpPhone(ZI50::TVec2 location);
    void init() override;
    // The heroine answers the group's call here (its ringing list comes
    // with the phone's own code).
    void wakeUpCustomer(const std::shared_ptr<KCustomerGroup>& group);

protected:
    ZI50::str pictureName() const override { return "hotel/items/phone"; }
};
