// KCloset: the closet of a level's "Closet" row, an invisible entity at its
// board location that makes the two posts guests' towels and pillows come
// from: the towel post and the pillow post (setTowels, setPillows), both
// children of the stage (the pillow post, made last, is drawn above and
// offered taps first).
// Main thread only. Depends on toskel/logic/gameentity.h, posts/*.
#pragma once
#include "cv/math.h"
#include "toskel/logic/gameentity.h"
#include <memory>

class KPillowPost;
class KStageServices;
class KTowelPost;

class KCloset : public KGameEntity
{
public:
    // The scripts place the shelves; the location is their fallback.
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
    std::shared_ptr<KStageServices> getStage() const;

    std::weak_ptr<KStageServices> mStage;
    std::weak_ptr<KCloset> mSelf;
    ZI50::TVec2 mLocation;
    std::shared_ptr<KTowelPost> mTowelPost;
    std::shared_ptr<KPillowPost> mPillowPost;
};
