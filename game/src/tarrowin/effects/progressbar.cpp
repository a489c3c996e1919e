// KProgressBar: fill, callbacks and the shown part of the bar.
// Depends on progressbar.h, toskel/factory.h, toskel/media/gamesprite.h.
#include "tarrowin/effects/progressbar.h"
#include "cv/dbg.h"
#include "cv/drawspec.h"
#include "cv/texture.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"

KProgressBar::KProgressBar(const std::shared_ptr<KGameSprite>& frame, const std::shared_ptr<KGameSprite>& bar)
    : mScale(0), mSpeed(0), mFillAtOnce(false)
{
    setSprite(KFactory::createSprite(ZI50::str()));
    setBarSprite(bar);
    mFrameSprite = frame;
    if (mFrameSprite) {
        getSprite()->AddChild(mFrameSprite);
        mFrameSprite->mDrawSpec.mCenter = ZI50::TVec2(0, 0);
        mFrameSprite->mDrawSpec.mFlags |= ZI50::TDrawSpec::kUseCenter;
    }
    layOut();
}

KProgressBar::~KProgressBar() {}

void KProgressBar::setDuration(float ms)
{
    // A zero duration would divide by zero: such a bar fills at the next update.
    mFillAtOnce = ms <= 0;
    mSpeed = mFillAtOnce ? 0 : 1.0f / ms;
}

void KProgressBar::setScale(float v)
{
    if (v < 0)
        v = 0;
    if (v > 1)
        v = 1;
    if (v == mScale)
        return;
    mScale = v;
    const unsigned change = ++mChanges;
    if (mScale == 1 && mOnFull)
        mOnFull();
    // A callback that set a new fill has reported and laid it out already:
    // the bar would otherwise call back twice for one emptying.
    if (change != mChanges)
        return;
    if (mScale == 0 && mOnEmpty)
        mOnEmpty();
    layOut();
}

void KProgressBar::onUpdate(int dt)
{
    if (mFillAtOnce) {
        if (dt > 0)
            setScale(1);
        return;
    }
    setScale(mScale + dt * mSpeed);
}

void KProgressBar::setLocation(ZI50::TVec2 p)
{
    getSprite()->setLocation(p);
}

void KProgressBar::setBarSprite(const std::shared_ptr<KGameSprite>& bar)
{
    if (mBarSprite)
        getSprite()->RemoveChild(mBarSprite);
    mBarSprite = bar;
    if (!mBarSprite)
        return;
    // Under the frame, which is added after it.
    getSprite()->AddChild(mBarSprite);
    if (mFrameSprite && mFrameSprite->GetParent() == getSprite().get()) {
        getSprite()->RemoveChild(mFrameSprite);
        getSprite()->AddChild(mFrameSprite);
    }
    mBarSprite->mDrawSpec.mCenter = ZI50::TVec2(0, 0);
    mBarSprite->mDrawSpec.mFlags |= ZI50::TDrawSpec::kUseCenter | ZI50::TDrawSpec::kUseSourceRect;
}

void KProgressBar::layOut()
{
    std::shared_ptr<ZI50::TTexture> texture = mBarSprite ? mBarSprite->GetTexture() : nullptr;
    if (!texture) {
        // Nothing to measure: the bar is left as it is.
        return;
    }
    const int w = (int)texture->GetWidth();
    const int h = (int)texture->GetHeight();
    if (w < h)
        mBarSprite->mDrawSpec.mSourceRect = ZI50::TRect(0, 0, w, (int)(h * mScale));
    else
        mBarSprite->mDrawSpec.mSourceRect = ZI50::TRect(0, 0, (int)(w * mScale), h);
}
