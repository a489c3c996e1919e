// KProgressBar: a bar in a frame that fills from 0 to 1, by itself over a
// duration or when told, and calls back when it becomes full and when it
// becomes empty (the wake-up call gauge of a guest group). A bar wider than
// tall grows from its left edge, an upright one from its top edge.
// Main thread only. Depends on toskel/logic/gameentity.h, toskel/media.
#pragma once
#include "cv/math.h"
#include "toskel/logic/gameentity.h"
#include <functional>
#include <memory>

class KGameSprite;

class KProgressBar : public KGameEntity
{
public:
    // The frame draws over the bar; the bar starts empty.
    KProgressBar(const std::shared_ptr<KGameSprite>& frame, const std::shared_ptr<KGameSprite>& bar);
    ~KProgressBar() override;

    // Fills by itself in that many milliseconds; 0 or less fills at the next
    // update. The fill is not touched.
    void setDuration(float ms);
    // Clamped to 0..1; an unchanged fill does nothing. Becoming 1 calls
    // mOnFull, then (reading the fill again) becoming 0 calls mOnEmpty.
    void setScale(float v);
    void addScale(float delta) { setScale(mScale + delta); }
    void onUpdate(int dt) override;
    void setLocation(ZI50::TVec2 p);
    // Replaces the bar; the shown part is laid out at the next change of fill.
    void setBarSprite(const std::shared_ptr<KGameSprite>& bar);

    float getScale() const { return mScale; }
    float getSpeed() const { return mSpeed; }
    std::shared_ptr<KGameSprite> getBarSprite() const { return mBarSprite; }
    std::shared_ptr<KGameSprite> getFrameSprite() const { return mFrameSprite; }

    std::function<void()> mOnFull;
    std::function<void()> mOnEmpty;

private:
    void layOut();

    std::shared_ptr<KGameSprite> mFrameSprite;
    std::shared_ptr<KGameSprite> mBarSprite;
    float mScale;
    float mSpeed;     // fill per ms; 0: no fill of its own
    bool mFillAtOnce; // a duration of 0 or less
    unsigned mChanges = 0;  // counts fills set, to spot a callback's own
};
