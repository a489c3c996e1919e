// KDogFoodBag: the dog-food post of a level with a dog. A tap sends the
// heroine under the bag, where she takes one dog food (item 0, food kind
// 5); the bag pulses while a dog barks. The scripts place it in every hotel
// ("dogfood1".."dogfood5").
// Main thread only. Depends on posts/itempost.h.
#pragma once
#include "tarrowin/posts/itempost.h"

class KDogFoodBag : public KItemPost
{
public:
    KDogFoodBag(ZI50::TVec2 location, const std::shared_ptr<KStageServices>& stage);

    void init() override;
    std::function<void()> getOnDestiy() override;
    // Highlight on while any dog of the level barks, else off.
    void checkhighlight();

protected:
    ZI50::str scriptTableName() const override { return "dogfood"; }
};
