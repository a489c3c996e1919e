// TSprite: child ordering, drawing with composed draw specs, bounds, hit tests and the
// live-sprite count. Depends on cv/sprite.h, cv/texture.h, cv/platform.h.
#include "cv/sprite.h"

#include "cv/platform.h"
#include "cv/str.h"
#include "cv/texture.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace ZI50 {

namespace {
// Raised by the constructor and lowered by the destructor, which each call PublishSpriteCount
// straight after, so the published setting follows every change.
int gSpriteCount = 0;

// Sixteen bytes are enough for a 32-bit count: at most eleven characters with the sign, plus the
// terminating null.
void PublishSpriteCount()
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", gSpriteCount);
    TPlatform::SetConfig("current_sprite_count", text);
}

// Left lies beyond right and top beyond bottom, so HitTest finds no point in it. TextureRect
// returns it for a sprite without a texture, and GetRect then unites it with the children's
// rectangles.
const TRect kEmptyRect(10000000, 10000000, -10000000, -10000000);
} // namespace

int TSprite::GetSpriteCount() { return gSpriteCount; }

std::shared_ptr<TSprite> TSprite::Create(int layer, std::shared_ptr<TTexture> texture)
{
    std::shared_ptr<TSprite> sprite = std::make_shared<TSprite>(layer);
    if (texture)
        sprite->SetTexture(std::move(texture));
    return sprite;
}

TSprite::TSprite(int layer) : mLayer(layer)
{
    ++gSpriteCount;
    PublishSpriteCount();
}

// Children can outlive this sprite through other shared pointers, so their raw mParent is cleared
// before the list goes; otherwise it would point at freed memory.
TSprite::~TSprite()
{
    for (auto& child : mChildren)
        if (child->mParent == this)
            child->mParent = nullptr;
    mChildren.clear();
    --gSpriteCount;
    PublishSpriteCount();
}

// Null, the sprite itself and a child already held here are ignored. With deferSort the child
// stays at the end of the list until something calls ResortSprites, and Draw depends on layer
// order.
void TSprite::AddChild(std::shared_ptr<TSprite> child, bool deferSort)
{
    if (!child || child.get() == this || child->mParent == this)
        return;
    // A sprite sits in one child list at a time. The by-value pointer keeps it alive while the old
    // parent drops its own reference.
    if (child->mParent)
        child->mParent->RemoveChild(child);
    mChildren.push_back(child);
    if (!deferSort)
        ResortSprites();
    child->mParent = this;
}

bool TSprite::RemoveChild(std::shared_ptr<TSprite> child)
{
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end())
        return false;
    child->mParent = nullptr;
    mChildren.erase(it);
    return true;
}

void TSprite::RemoveChildren()
{
    for (auto& child : mChildren)
        child->mParent = nullptr;
    mChildren.clear();
}

// An unchanged layer costs no sort. With deferSort the caller has to get the parent's list sorted
// before the new order shows.
void TSprite::SetLayer(int layer, bool deferSort)
{
    if (layer == mLayer)
        return;
    mLayer = layer;
    if (!deferSort && mParent)
        mParent->ResortSprites();
}

void TSprite::ResortSprites()
{
    // std::list::sort is stable: equal layers keep the order they were added in.
    mChildren.sort([](const std::shared_ptr<TSprite>& a, const std::shared_ptr<TSprite>& b) {
        return a->mLayer < b->mLayer;
    });
}

void TSprite::SetTexture(std::shared_ptr<TTexture> texture) { mTexture = std::move(texture); }

void TSprite::DrawSprite(const TDrawSpec& spec)
{
    if (mTexture)
        mTexture->DrawSprite(spec);
}

// Children below layer 0 are drawn first, then this sprite's texture, then the rest: with layers
// -1, 0 and 2, only -1 lies behind the texture. Depth counts the levels of descendants to draw: 0
// draws the sprite alone, 1 adds its direct children, and a negative value counts away from 0 and
// so takes in the whole tree.
void TSprite::Draw(const TDrawSpec& parent, int depth)
{
    if (!mVisible)
        return;
    // Keeps this sprite alive while a child's drawing (a Lua keyframe action) detaches it.
    std::shared_ptr<TSprite> self = weak_from_this().lock();
    const TDrawSpec spec = mDrawSpec.GetRelative(parent);
    auto it = mChildren.begin();
    if (depth != 0) {
        while (it != mChildren.end() && (*it)->mLayer < 0) {
            // The next position is taken before drawing, so a child may detach itself.
            std::shared_ptr<TSprite> child = *it++;
            child->Draw(spec, depth - 1);
        }
    }
    DrawSprite(spec);
    if (depth != 0) {
        // Continues where the first loop stopped, at the first child with layer 0 or above.
        while (it != mChildren.end()) {
            std::shared_ptr<TSprite> child = *it++;
            child->Draw(spec, depth - 1);
        }
    }
}

// Takes the box around all four corners, so a rotated texture is covered too. The casts cut toward
// zero: 10.7 becomes 10 and -0.5 becomes 0.
TRect TSprite::TextureRect(const TDrawSpec& spec)
{
    if (!mTexture)
        return kEmptyRect;
    TVec2 corners[4];
    mTexture->GetRenderVerts(spec, corners, nullptr);
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const TVec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return TRect((int32_t)minX, (int32_t)minY, (int32_t)maxX, (int32_t)maxY);
}

// Visibility is not consulted here, so hidden children still widen the result. Depth counts as in
// Draw.
TRect TSprite::GetRect(const TDrawSpec& parent, int depth)
{
    const TDrawSpec spec = mDrawSpec.GetRelative(parent);
    TRect rect = TextureRect(spec);
    if (depth != 0) {
        for (auto& child : mChildren) {
            TRect united;
            united.Union(rect, child->GetRect(spec, depth - 1));
            rect = united;
        }
    }
    return rect;
}

// Parents are collected from the nearest up to the root but composed from the root down, because
// each spec is relative to the one above it. This sprite's own spec is left out, since GetRect
// applies it.
TRect TSprite::GetScreenRect(int depth)
{
    std::vector<TSprite*> chain;
    for (TSprite* p = mParent; p; p = p->mParent)
        chain.push_back(p);
    TDrawSpec spec;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        spec = (*it)->mDrawSpec.GetRelative(spec);
    return GetRect(spec, depth);
}

bool TSprite::IsShownOnScreen() const
{
    for (const TSprite* s = this; s; s = s->mParent)
        if (!s->mVisible)
            return false;
    return true;
}

// The right and bottom edges are outside: a rectangle from 10 to 20 is hit at 10 but not at 20.
// Only this sprite's own visibility is checked; IsShownOnScreen also covers its ancestors.
bool TSprite::HitTest(const TPoint& point, const TDrawSpec& parent, int mode, int depth)
{
    (void)mode;
    if (!mVisible)
        return false;
    TRect r = GetRect(parent, depth);
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

} // namespace ZI50
