// Game sprites: screen placement through the ancestor chain, dimming,
// in-place mirroring, the debug outline, touch areas and the animated
// sprite's clock.
#include "toskel/media/gamesprite.h"
#include "cv/dbg.h"
#include "cv/modalwindow.h"
#include "cv/renderer.h"
#include "cv/texture.h"
#include "cv/windowmanager.h"
#include "toskel/logic/gameentity.h"
#include <algorithm>
#include <cstdlib>

namespace {

ZI50::TColor randomDebugColour()
{
    // rand() gives 0 .. 2^31 - 1 here, so each component lies in [0, 1).
    const float scale = 1.0f / 2147483648.0f;
    ZI50::TColor c;
    c.r = (float)std::rand() * scale;
    c.g = (float)std::rand() * scale;
    c.b = (float)std::rand() * scale;
    c.a = 1.0f;
    return c;
}

// The corners may come in either order: min and max sort them before the rectangle is built.
// Without a renderer nothing is drawn.
void fillEdge(int l, int t, int r, int b, const ZI50::TColor& colour)
{
    ZI50::TRenderer* renderer = ZI50::TRenderer::PeekInstance();
    if (!renderer)
        return;
    renderer->FillRect(ZI50::TURect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)),
                       colour);
}

} // namespace

template <class Base>
KGameSpriteBase<Base>::KGameSpriteBase(const ZI50::TVec2& location, int layer) : Base(layer)
{
    mDebugColor = randomDebugColour();
    // No parent is passed to the constructor, so the location is stored as given plus mOffset.
    // Adding the sprite to a parent later makes that stored position relative, and its screen
    // location shifts by the ancestors' positions.
    setLocation(location);
}

template <class Base>
KGameSpriteBase<Base>::~KGameSpriteBase() = default;

// Exact counterpart of getLocation; a change to one needs the same change in the other. With
// mOffset (5, 0), a parent at (100, 50) and a grandparent at (10, 10), a call with (200, 100)
// stores (95, 40), and getLocation adds the same terms back to (200, 100). Ancestors count by
// translation only, not by scale or rotation, and as they stand at the call: one that moves later
// carries the sprite along.
template <class Base>
void KGameSpriteBase<Base>::setLocation(const ZI50::TVec2& p)
{
    ZI50::TVec2 v(p.x + mOffset.x, p.y + mOffset.y);
    for (const ZI50::TSprite* a = this->mParent; a; a = a->mParent) {
        const ZI50::TVec2 at = a->mDrawSpec.mMatrix.GetTranslation();
        v.x -= at.x;
        v.y -= at.y;
    }
    this->mDrawSpec.mMatrix.SetTranslation(v.x, v.y);
}

template <class Base>
ZI50::TVec2 KGameSpriteBase<Base>::getLocation() const
{
    ZI50::TVec2 v = this->mDrawSpec.mMatrix.GetTranslation();
    for (const ZI50::TSprite* a = this->mParent; a; a = a->mParent) {
        const ZI50::TVec2 at = a->mDrawSpec.mMatrix.GetTranslation();
        v.x += at.x;
        v.y += at.y;
    }
    return ZI50::TVec2(v.x - mOffset.x, v.y - mOffset.y);
}

template <class Base>
void KGameSpriteBase<Base>::setOpaque(float alpha)
{
    mOpaque = alpha;
    // The two game sprite classes share no common game base, since each instantiates the template
    // separately, hence one cast for each. Only children present now get the value; a child added
    // later keeps its own.
    for (const std::shared_ptr<ZI50::TSprite>& child : this->mChildren) {
        if (auto* still = dynamic_cast<KGameSprite*>(child.get()))
            still->setOpaque(alpha);
        else if (auto* animated = dynamic_cast<KGameAnimatedSprite*>(child.get()))
            animated->setOpaque(alpha);
    }
}

template <class Base>
void KGameSpriteBase<Base>::flipH(bool flipped)
{
    // This guard keeps the shift from being applied twice. With a 64 pixel wide texture at x =
    // 100, flipping moves the location to 164 and flipping back returns it to 100, provided the
    // texture has the same width at both calls.
    if (flipped == mFlipped)
        return;
    // Without a texture there is no width to keep the picture in place with:
    // the mirror bit still changes and the sprite stays where it is.
    float width = 0.0f;
    if (this->mTexture)
        width = (float)this->mTexture->GetWidth();
    else
        ZI50::cvWriteDbg("Warning: flipH on a sprite without texture");
    ZI50::TVec2 at = getLocation();
    if (flipped) {
        this->mDrawSpec.mFlags |= ZI50::TDrawSpec::kFlipHorizontal;
        at.x += width;
    } else {
        // The cast makes the complement an unsigned mask, so every other flag bit survives.
        this->mDrawSpec.mFlags &= ~(uint32_t)ZI50::TDrawSpec::kFlipHorizontal;
        at.x -= width;
    }
    setLocation(at);
    mFlipped = flipped;
}

template <class Base>
void KGameSpriteBase<Base>::Draw(const ZI50::TDrawSpec& parent, int depth)
{
    Base::Draw(parent, depth);
    if (mOpaque > 0.0f) {
        // The black pass borrows the sprite's own colour and alpha, so both are saved here and put
        // back afterwards; otherwise the next frame's normal pass would be black too. Under normal
        // blending with an opaque parent, mOpaque = 0.25 leaves an opaque pixel three quarters of
        // its brightness.
        const ZI50::TColor colour = this->mDrawSpec.mColor;
        const float alpha = this->mDrawSpec.mAlpha;
        this->mDrawSpec.mColor = ZI50::TColor(0, 0, 0, 1);
        this->mDrawSpec.mAlpha = mOpaque;
        Base::Draw(parent, depth);
        this->mDrawSpec.mColor = colour;
        this->mDrawSpec.mAlpha = alpha;
    }
    if (!KGameEntity::mDebugTouchArea)
        return;
    // An empty or reversed area, such as the initial four zeros, has no outline.
    if (mTouchArea[2] <= mTouchArea[0] || mTouchArea[3] <= mTouchArea[1])
        return;
    // Truncated in the same way as in hitTestTouchArea, so that the outline shows the area really
    // tested. At x = 10.7 an area from 0 to 20 is outlined from 10 to 30, with edges two pixels
    // thick lying inward.
    const ZI50::TVec2 at = getLocation();
    const int lx = (int)at.x, ly = (int)at.y;
    const int left = lx + mTouchArea[0], right = lx + mTouchArea[2];
    const int top = ly + mTouchArea[1], bottom = ly + mTouchArea[3];
    fillEdge(left, top, right, top + 2, mDebugColor);
    fillEdge(left, top, left + 2, bottom, mDebugColor);
    fillEdge(right - 2, top, right, bottom, mDebugColor);
    fillEdge(left, bottom - 2, right, bottom, mDebugColor);
}

// The member definitions live in this source file and the header declares both instantiations
// extern, so a further Base type needs a line in each place.
template class KGameSpriteBase<ZI50::TSprite>;
template class KGameSpriteBase<ZI50::TAnimatedSprite>;

// --- KGameSprite ---

KGameSprite::KGameSprite(const ZI50::TVec2& location, int layer)
    : KGameSpriteBase<ZI50::TSprite>(location, layer)
{
}

KGameSprite::~KGameSprite() = default;

// The corners are stored unsorted: with x2 <= x1 or y2 <= y1 no point hits and no outline is
// drawn. They are relative to getLocation, which flipH moves by the texture's width, so the area
// moves with it.
void KGameSprite::setTouchArea(int x1, int y1, int x2, int y2)
{
    mTouchArea[0] = x1;
    mTouchArea[1] = y1;
    mTouchArea[2] = x2;
    mTouchArea[3] = y2;
}

// At location (10.7, 20.2) the area (0, 0, 20, 5) takes x from 10 to 29 and y from 20 to 24.
bool KGameSprite::hitTestTouchArea(int x, int y) const
{
    const ZI50::TVec2 at = getLocation();
    const int lx = (int)at.x, ly = (int)at.y;  // truncated toward zero
    return lx + mTouchArea[0] <= x && x < lx + mTouchArea[2] && ly + mTouchArea[1] <= y &&
           y < ly + mTouchArea[3];
}

// --- KGameAnimatedSprite ---

KGameAnimatedSprite::KGameAnimatedSprite(const ZI50::TVec2& location, int layer)
    : KGameSpriteBase<ZI50::TAnimatedSprite>(location, layer)
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TModalWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    if (top) {
        // The clock is chosen once, here; a modal window opened later does not change it.
        SetClock(top->GetClock());
        return;
    }
    static bool reported = false;
    if (!reported) {
        reported = true;
        ZI50::cvWriteDbg("Warning: animated game sprite made without a modal window; "
                         "its animations run on their own clocks");
    }
}

KGameAnimatedSprite::~KGameAnimatedSprite() = default;

std::shared_ptr<KGameAnimatedSprite> KGameAnimatedSprite::getFirstAnimationChild() const
{
    // front() on an empty list is undefined, hence the check. Later children are not searched when
    // the first is of another class.
    if (mChildren.empty())
        return {};
    return ZI50::TSprite::GetCast<KGameAnimatedSprite>(mChildren.front());
}
