// TAnimatedSprite: instance updates pulled by drawing, per-sprite frames on shared
// textures, bounds with the frame's registration point. Depends on cv/animatedsprite.h.
#include "cv/animatedsprite.h"

namespace ZI50 {

// Shows keyframe animation on a sprite, advanced by drawing: Draw updates the running instance,
// takes over its texture and frame, and then draws through the base class. The sprite keeps its
// own frame number because a texture can be shared and holds one current frame for all its users.
// Drawing, bounds and hit tests therefore put the sprite's frame on the texture before calling the
// base class. Play creates a new instance on the sprite's clock, and Stop resets and releases it.
std::shared_ptr<TAnimatedSprite> TAnimatedSprite::Create(int layer)
{
    return std::make_shared<TAnimatedSprite>(layer);
}

TAnimatedSprite::TAnimatedSprite(int layer) : TSprite(layer), mData(new TAnimatedSpriteData) {}

TAnimatedSprite::~TAnimatedSprite()
{
    if (mData->mInstance)
        mData->mInstance->Reset();
    mData->mInstance.reset();
    mData->mClock.reset();
    mData->mAnimatedTexture.reset();
}

void TAnimatedSprite::SetTexture(std::shared_ptr<TTexture> texture)
{
    TSprite::SetTexture(texture);
    if (texture) {
        mData->mAnimatedTexture = cvAssetCast<TAnimatedTexture>(texture);
        // This also sets a running instance to frame 0, which is why Draw saves the instance's
        // frame around its call to SetTexture.
        SetCurrentFrame(0);
    } else {
        mData->mAnimatedTexture.reset();
    }
}

// Accepts -1 but ignores anything lower. The number is stored before the range test, so it is kept
// even without a texture: frame 7 on a texture of 5 frames is remembered here but passed neither
// to the texture nor to the instance.
void TAnimatedSprite::SetCurrentFrame(int frame)
{
    if (frame < -1)
        return;
    mData->mCurrentFrame = frame;
    const std::shared_ptr<TAnimatedTexture>& texture = mData->mAnimatedTexture;
    if (texture && frame < texture->GetNumFrames()) {
        texture->SetCurrentFrame(frame);
        if (mData->mInstance)
            mData->mInstance->SetCurrentFrame(frame);
    }
}

int TAnimatedSprite::GetCurrentFrame() { return mData->mCurrentFrame; }

int TAnimatedSprite::GetNumFrames()
{
    return mData->mAnimatedTexture ? mData->mAnimatedTexture->GetNumFrames() : 1;
}

// Without an animated texture this does nothing, and an animation already running goes on. A null
// result of the lookup acts as Stop.
void TAnimatedSprite::Play(const str& timeline)
{
    if (mData->mAnimatedTexture)
        Play(mData->mAnimatedTexture->Get2dAnimation(timeline));
}

void TAnimatedSprite::Play(std::shared_ptr<T2dAnimation> animation)
{
    if (!animation) {
        Stop();
        return;
    }
    mData->mInstance = T2dAnimationInstance::Create(animation, mData->mClock);
}

void TAnimatedSprite::Stop()
{
    if (!mData->mInstance)
        return;
    // Draw may hold a second reference while a keyframe action calls this, so releasing the
    // pointer alone might not end the instance.
    mData->mInstance->Reset();
    mData->mInstance.reset();
}

// Depth 0 asks about this sprite alone, and 1 adds its direct children. A negative depth never
// reaches 0, so the search goes down as far as there are animated sprites. A child of another type
// is skipped together with everything below it.
bool TAnimatedSprite::IsPlaying(int depth)
{
    if (mData->mInstance && mData->mInstance->IsPlaying())
        return true;
    if (depth == 0)
        return false;
    for (auto& child : mChildren)
        if (std::shared_ptr<TAnimatedSprite> a = GetCast<TAnimatedSprite>(child))
            if (a->IsPlaying(depth - 1))
                return true;
    return false;
}

void TAnimatedSprite::SetClock(std::shared_ptr<TClock> clock)
{
    // Kept for instances created by later calls to Play; a running one is switched over below.
    mData->mClock = clock;
    if (mData->mInstance)
        mData->mInstance->SetAnimClock(clock);
}

void TAnimatedSprite::Draw(const TDrawSpec& parent, int depth)
{
    // A Lua keyframe action may drop this sprite or its instance while it runs.
    std::shared_ptr<TSprite> self = weak_from_this().lock();
    if (std::shared_ptr<T2dAnimationInstance> instance = mData->mInstance) {
        // Must come before the texture and frame are read, as both are results of the update.
        instance->Update();
        if (std::shared_ptr<TAnimatedTexture> texture = instance->GetNewTexture()) {
            // SetTexture selects frame 0 everywhere; the instance's frame is shown after it.
            int frame = instance->GetCurrentFrame();
            SetTexture(texture);
            // With the instance on frame 3, SetTexture has just put it back to 0; this restores 3,
            // and the call below copies it to the sprite.
            instance->SetCurrentFrame(frame);
        }
        SetCurrentFrame(instance->GetCurrentFrame());
    }
    // Another sprite on the same texture may have selected its own frame since this one last did.
    if (mData->mAnimatedTexture)
        mData->mAnimatedTexture->SetCurrentFrame(mData->mCurrentFrame);
    TSprite::Draw(parent, depth);
}

TRect TAnimatedSprite::GetRect(const TDrawSpec& parent, int depth)
{
    TDrawSpec spec = parent;
    const std::shared_ptr<TAnimatedTexture>& texture = mData->mAnimatedTexture;
    if (texture) {
        const TAnimationFrame* frame = texture->GetFrame(texture->GetCurrentFrame());
        if (frame && frame->HasTransform())
            spec.mMatrix = frame->TransformMatrix() * spec.mMatrix;
    }
    bool setCentre = false;
    // A centre set by the user wins. Otherwise the frame's registration point is lent to the draw
    // spec for the base class call.
    if (texture && !(mDrawSpec.mFlags & TDrawSpec::kUseCenter)) {
        mDrawSpec.mFlags |= TDrawSpec::kUseCenter;
        TPoint reg = texture->GetRegistrationPoint(mData->mCurrentFrame);
        mDrawSpec.mCenter = TVec2((float)reg.x, (float)reg.y);
        setCentre = true;
    }
    if (texture)
        texture->SetCurrentFrame(mData->mCurrentFrame);
    TRect rect = TSprite::GetRect(spec, depth);
    // If the flag stayed set, the next call would take this frame's point for a centre set by the
    // user and never look up the new frame's.
    if (setCentre)
        mDrawSpec.mFlags &= ~TDrawSpec::kUseCenter;
    return rect;
}

bool TAnimatedSprite::HitTest(const TPoint& point, const TDrawSpec& parent, int mode, int depth)
{
    // The texture may still hold a frame chosen by another sprite, and the test must run against
    // the picture this one shows.
    if (mData->mAnimatedTexture)
        mData->mAnimatedTexture->SetCurrentFrame(mData->mCurrentFrame);
    return TSprite::HitTest(point, parent, mode, depth);
}

} // namespace ZI50
