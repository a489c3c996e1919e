// TSprite: child ordering, drawing with composed draw specs, bounds and hit tests.
// Depends on cv/sprite.h, cv/texture.h.
#include "core/sprite/sprite.h"
#include "cv/texture.h"

#include <algorithm>

namespace ZI50 {

TSprite::TSprite(int layer) : mLayer(layer) {}

TSprite::~TSprite() = default;

void TSprite::AddChild(std::shared_ptr<TSprite> child)
{
    if (!child)
        return;
    auto it = mChildren.begin();
    while (it != mChildren.end() && (*it)->mLayer <= child->mLayer)
        ++it;
    mChildren.insert(it, child);
}

void TSprite::RemoveChild(std::shared_ptr<TSprite> child) { mChildren.remove(child); }

void TSprite::ResortSprites()
{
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

void TSprite::DrawChildren(const TDrawSpec& relative, int depth, bool negative)
{
    for (auto& c : mChildren) {
        if ((c->mLayer < 0) != negative)
            continue;
        c->Draw(relative, depth - 1);
    }
}

void TSprite::Draw(const TDrawSpec& parent, int depth)
{
    if (!mVisible)
        return;
    TDrawSpec relative = mDrawSpec.GetRelative(parent);
    if (depth != 0)
        DrawChildren(relative, depth, true);
    DrawSprite(relative);
    if (depth != 0)
        DrawChildren(relative, depth, false);
}

TRect TSprite::TextureRect(const TDrawSpec& relative)
{
    if (!mTexture)
        return TRect(10000000, 10000000, -10000000, -10000000);
    float w, h;
    if (relative.mFlags & TDrawSpec::kUseSourceRect) {
        w = (float)relative.mSourceRect.Width();
        h = (float)relative.mSourceRect.Height();
    } else {
        w = (float)mTexture->GetWidth();
        h = (float)mTexture->GetHeight();
    }
    TVec2 centre = (mDrawSpec.mFlags & TDrawSpec::kUseCenter) ? mDrawSpec.mCenter : TVec2(w / 2, h / 2);
    const TVec2 corners[4] = {TVec2(0, 0), TVec2(w, 0), TVec2(w, h), TVec2(0, h)};
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    const TMat3& m = relative.mMatrix;
    for (const TVec2& c : corners) {
        float x = c.x - centre.x, y = c.y - centre.y;
        float tx = x * m.m[0][0] + y * m.m[1][0] + m.m[2][0];
        float ty = x * m.m[0][1] + y * m.m[1][1] + m.m[2][1];
        minX = std::min(minX, tx);
        maxX = std::max(maxX, tx);
        minY = std::min(minY, ty);
        maxY = std::max(maxY, ty);
    }
    return TRect((int)minX, (int)minY, (int)maxX, (int)maxY);
}

TRect TSprite::GetRect(const TDrawSpec& parent, int depth)
{
    TDrawSpec relative = mDrawSpec.GetRelative(parent);
    TRect r = TextureRect(relative);
    if (depth != 0) {
        for (auto& c : mChildren) {
            TRect cr = c->GetRect(relative, depth - 1);
            TRect u;
            u.Union(r, cr);
            r = u;
        }
    }
    return r;
}

bool TSprite::HitTest(const TPoint& p, const TDrawSpec& parent, int flags, int depth)
{
    TRect r = GetRect(parent, depth);
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace ZI50
