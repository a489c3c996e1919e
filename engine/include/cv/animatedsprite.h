// TAnimatedSprite: a sprite showing an animated texture, optionally playing one of its
// timelines through a 2D animation instance. Playback is pulled by drawing: each draw
// updates the instance and selects the sprite's frame on the texture right before drawing
// it, so sprites sharing one animated texture show their own frames. Main thread only.
// Depends on cv/sprite.h, cv/animatedtexture.h, cv/animationinstance.h.
#pragma once
#include "cv/animatedtexture.h"
#include "cv/animationinstance.h"
#include "cv/sprite.h"

#include <memory>

namespace ZI50 {

struct TAnimatedSpriteData {
    int32_t mCurrentFrame = 0;   // -1 = none
    std::shared_ptr<TAnimatedTexture> mAnimatedTexture;
    std::shared_ptr<T2dAnimationInstance> mInstance;
    std::shared_ptr<TClock> mClock;   // empty: each instance makes its own clock
};

class TAnimatedSprite : public TSprite {
    CV_SPRITE_RTTI(TAnimatedSprite, TSprite)

public:
    static std::shared_ptr<TAnimatedSprite> Create(int layer);
    explicit TAnimatedSprite(int layer = 0);
    // Resets and drops the instance, then releases the clock and the texture.
    ~TAnimatedSprite() override;

    void Draw(const TDrawSpec& parent, int depth) override;
    TRect GetRect(const TDrawSpec& parent, int depth) override;
    bool HitTest(const TPoint& point, const TDrawSpec& parent, int mode, int depth) override;
    // An animated texture also becomes the sprite's animated texture, at frame 0.
    void SetTexture(std::shared_ptr<TTexture> texture) override;
    // Values below -1 are ignored; a frame from the texture's count up is stored only.
    virtual void SetCurrentFrame(int frame);
    virtual int GetCurrentFrame();
    // The animated texture's frame count, 1 without one.
    virtual int GetNumFrames();

    // Plays the texture's timeline of that name; a name it lacks stops the sprite.
    void Play(const str& timeline);
    // A new instance on the sprite's clock replaces the current one; empty stops.
    void Play(std::shared_ptr<T2dAnimation> animation);
    void Stop();
    // The sprite's own instance, and with depth != 0 those of animated children.
    bool IsPlaying(int depth);
    void SetClock(std::shared_ptr<TClock> clock);
    std::shared_ptr<TClock> GetClock() const { return mData->mClock; }
    std::shared_ptr<TAnimatedTexture> GetAnimatedTexture() const { return mData->mAnimatedTexture; }
    std::shared_ptr<T2dAnimationInstance> GetInstance() const { return mData->mInstance; }

private:
    std::unique_ptr<TAnimatedSpriteData> mData;
};

} // namespace ZI50
