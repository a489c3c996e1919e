// KGameMultiAnimatedSprite: strips, the strip holder and switching between
// the base state (own texture = base animation, holder empty) and the strip
// state (own texture none, holder holds one strip sprite).
#include "toskel/media/multianimsprite.h"
#include "cv/animatedtexture.h"

KGameMultiAnimatedSprite::KGameMultiAnimatedSprite(const ZI50::TVec2& location, int layer)
    : KGameAnimatedSprite(location, layer)
{
}

KGameMultiAnimatedSprite::~KGameMultiAnimatedSprite() = default;

// Decides which state the sprite is in: Stop and IsPlaying turn to the strip sprite when this
// gives one, and to the sprite itself when it is empty.
std::shared_ptr<ZI50::TAnimatedSprite> KGameMultiAnimatedSprite::stripSprite() const
{
    if (!mStripHolder || mStripHolder->mChildren.empty())
        return {};
    return std::dynamic_pointer_cast<ZI50::TAnimatedSprite>(mStripHolder->mChildren.front());
}

// Keyed by file rather than strip name, so two strips naming the same file share one animation. A
// failed load is not recorded, and the next request tries again.
std::shared_ptr<ZI50::TAnimatedTexture> KGameMultiAnimatedSprite::animationOf(const ZI50::str& file)
{
    auto held = mAnimations.find(file);
    if (held != mAnimations.end())
        return held->second;
    std::shared_ptr<ZI50::TAnimatedTexture> animation = ZI50::TAnimatedTexture::Get(file, true);
    if (animation)
        mAnimations[file] = animation;
    return animation;
}

// The result is never null: when the file gives no animation the sprite simply has no texture, so
// callers add and play it unchecked.
std::shared_ptr<KGameAnimatedSprite> KGameMultiAnimatedSprite::makeStripSprite(const ZI50::str& file)
{
    auto sprite = std::make_shared<KGameAnimatedSprite>(ZI50::TVec2(0, 0), 0);
    std::shared_ptr<ZI50::TAnimatedTexture> animation = animationOf(file);
    if (animation)
        sprite->SetTexture(animation);
    return sprite;
}

void KGameMultiAnimatedSprite::addStrip(const ZI50::str& name, const ZI50::str& file, bool makeBase)
{
    mStrips[name] = file;
    if (!mStripHolder) {
        // Made without a parent, so its position stays (0, 0) relative to
        // this sprite: strips play on the sprite's own origin.
        mStripHolder = std::make_shared<KGameAnimatedSprite>(ZI50::TVec2(0, 0), 0);
        AddChild(mStripHolder);
    }
    // A further strip is only registered. After "idle" has become the base, adding "walk" without
    // makeBase leaves the texture, the base and the holder untouched.
    if (!makeBase && !mBaseStrip.empty())
        return;
    SetTexture(animationOf(file));
    mBaseStrip = name;
    // The holder is emptied first because stripSprite looks only at its front child; an older one
    // left there would be found instead.
    mStripHolder->RemoveChildren();
    // A still copy of the base animation under the holder until the next Play.
    mStripHolder->AddChild(makeStripSprite(file));
}

void KGameMultiAnimatedSprite::Play(const ZI50::str& name)
{
    if (mStrips.size() < 2) {
        ZI50::TAnimatedSprite::Play(name);
        mCurrentStrip = name;
        return;
    }
    // The old strip sprite is halted before either branch below drops it from the holder.
    if (std::shared_ptr<ZI50::TAnimatedSprite> playing = stripSprite())
        playing->Stop();
    auto found = mStrips.find(name);
    const ZI50::str file = found != mStrips.end() ? found->second : ZI50::str();
    // An unregistered name is not an error. With "idle" as base and "walk" as second strip, "walk"
    // goes to the holder, while "wave" takes the other branch and is played as a timeline of the
    // file of "idle".
    if (!file.empty() && name.compare(mBaseStrip) != 0) {
        // The sprite's own texture is cleared so that the base picture does not show together with
        // the strip.
        SetTexture(std::shared_ptr<ZI50::TTexture>());
        std::shared_ptr<KGameAnimatedSprite> strip = makeStripSprite(file);
        if (mStripHolder) {
            mStripHolder->RemoveChildren();
            mStripHolder->AddChild(strip);
        }
        strip->ZI50::TAnimatedSprite::Play(name);
    } else {
        auto base = mStrips.find(mBaseStrip);
        const ZI50::str baseFile = base != mStrips.end() ? base->second : ZI50::str();
        // The base texture goes back before Play, since the timeline is to come from that file.
        SetTexture(animationOf(baseFile));
        ZI50::TAnimatedSprite::Play(name);
        // With the holder empty, IsPlaying answers for the sprite itself again.
        if (mStripHolder)
            mStripHolder->RemoveChildren();
    }
    mCurrentStrip = name;
}

// Texture and holder stay as they are, so the sprite remains in its base or strip state until the
// next Play.
void KGameMultiAnimatedSprite::Stop()
{
    mCurrentStrip = ZI50::str();
    if (std::shared_ptr<ZI50::TAnimatedSprite> playing = stripSprite())
        playing->Stop();
    ZI50::TAnimatedSprite::Stop();
}

// The depth argument counts only while there is no strip sprite.
bool KGameMultiAnimatedSprite::IsPlaying(int depth)
{
    if (std::shared_ptr<ZI50::TAnimatedSprite> playing = stripSprite())
        return playing->IsPlaying(-1);
    return ZI50::TAnimatedSprite::IsPlaying(depth);
}
