// KCloset: the closet that holds the towel post and the pillow post. Least
// form: made at its grid location, it draws its picture when the art exists
// and makes its two posts (setTowels, setPillows), which the stage orders
// beside it; the shelves' own behaviour comes with the posts' code.
// Main thread only. Depends on toskel/logic/gameentity.h, posts/*.
#pragma once
#include "cv/math.h"
#include "toskel/logic/gameentity.h"
#include <memory>

class KPillowPost;
class KStage;
class KTowelPost;

class KCloset : public KGameEntity
{
public:
    explicit KCloset(ZI50::TVec2 location);
    ~KCloset() override;

    void init();
    // Each makes its post at the closet's place, adds it to the stage (the
    // closet's parent) and initialises it.
    void setTowels();
    void setPillows();

    ZI50::TVec2 getLocation() const { return mLocation; }
    std::shared_ptr<KTowelPost> getTowelPost() const { return mTowelPost; }
    std::shared_ptr<KPillowPost> getPillowPost() const { return mPillowPost; }

private:
    std::shared_ptr<KStage> getStage() const;

    ZI50::TVec2 mLocation;
    std::shared_ptr<KTowelPost> mTowelPost;
    std::shared_ptr<KPillowPost> mPillowPost;
};
