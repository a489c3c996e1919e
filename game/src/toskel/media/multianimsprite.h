// KGameMultiAnimatedSprite: an animated game sprite whose animations are
// spread over several animation files ("strips"), one of them the base. The
// base strip's file is the sprite's own texture; any other strip plays on a
// separate sprite under a strip holder child, so that one file at a time is
// shown. A strip's name is also the timeline played from its file. Each
// strip's animation, once loaded, is held for the sprite's life, so that
// switching strips never decodes and uploads its pictures again.
// Main thread only. Depends on toskel/media/gamesprite.h.
#pragma once
#include "cv/str.h"
#include "toskel/media/gamesprite.h"
#include <map>
#include <memory>

namespace ZI50 {
class TAnimatedTexture;
}

class KGameMultiAnimatedSprite : public KGameAnimatedSprite
{
    CV_SPRITE_RTTI(KGameMultiAnimatedSprite, KGameAnimatedSprite)

public:
    explicit KGameMultiAnimatedSprite(const ZI50::TVec2& location = ZI50::TVec2(0, 0), int layer = 0);
    ~KGameMultiAnimatedSprite() override;

    // Registers (or replaces) the strip; the first strip, or one added with
    // makeBase, becomes the base and the sprite's own texture.
    void addStrip(const ZI50::str& name, const ZI50::str& file, bool makeBase);
    // Plays the strip of that name: a non-base strip on a fresh strip sprite
    // (so playing it again restarts it), anything else from the base file.
    // With fewer than two strips the timeline plays on the sprite itself.
    void Play(const ZI50::str& name);
    // Forgets the current strip and halts the strip sprite and the sprite.
    void Stop();
    // The strip sprite's answer (whole subtree) while there is one, else the
    // engine's answer for the sprite itself.
    bool IsPlaying(int depth);

    const ZI50::str& getBaseStrip() const { return mBaseStrip; }
    const ZI50::str& getCurrentStrip() const { return mCurrentStrip; }
    std::shared_ptr<KGameAnimatedSprite> getStripHolder() const { return mStripHolder; }

private:
    // The holder's first child when it is an animated sprite.
    std::shared_ptr<ZI50::TAnimatedSprite> stripSprite() const;
    // The file's animation: the one held since its first use, else loaded
    // now and held. None (and nothing held) for a missing file.
    std::shared_ptr<ZI50::TAnimatedTexture> animationOf(const ZI50::str& file);
    // A new game animated sprite at (0, 0) on layer 0 showing the file.
    std::shared_ptr<KGameAnimatedSprite> makeStripSprite(const ZI50::str& file);

    ZI50::str mBaseStrip;
    ZI50::str mCurrentStrip;
    std::map<ZI50::str, ZI50::str> mStrips;  // name -> animation file ("" = no strip)
    std::shared_ptr<KGameAnimatedSprite> mStripHolder;
    std::map<ZI50::str, std::shared_ptr<ZI50::TAnimatedTexture>> mAnimations;  // file -> held animation
};
