// TTextSprite: draws its text graphic inside the sprite tree. Depends on cv/textsprite.h.
#include "cv/textsprite.h"
#include "cv/texture.h"

#include <cmath>

namespace ZI50 {

TTextSprite::TTextSprite(uint32_t width, uint32_t height, int layer)
    : TSprite(layer), mBoxWidth(width), mBoxHeight(height),
      mGraphic(TTextGraphic::Create(str(), width, height, 0, str(), 10, TColor(0, 0, 0, 1)))
{
}

TTextSprite::~TTextSprite() = default;

// Draws back to front: children with a negative layer, the texture, the text, then the other
// children. One iterator serves both loops, so mChildren must be sorted by layer.
void TTextSprite::Draw(const TDrawSpec& parent, int depth)
{
    if (!mVisible)
        return;
    TDrawSpec relative = mDrawSpec.GetRelative(parent);
    auto it = mChildren.begin();
    // A depth of 0 draws no children. A negative depth never counts down to 0 and so draws the
    // whole tree.
    if (depth != 0)
        for (; it != mChildren.end() && (*it)->mLayer < 0; ++it)
            (*it)->Draw(relative, depth - 1);
    if (mTexture)
        mTexture->DrawSprite(relative);
    const TMat3& m = relative.mMatrix;
    TVec2 position = m.GetTranslation() + mTextOffset;
    // The length of the matrix's first row is the scale and its direction the angle: a row of (0,
    // 2) gives scale 2 and 90 degrees.
    const float scale = std::sqrt(m.m[0][0] * m.m[0][0] + m.m[0][1] * m.m[0][1]);
    const float angle = std::atan2(m.m[0][1], m.m[0][0]) * 180.0f / float(M_PI);
    mGraphic->SetRotation(angle, (uint32_t)(int)mTextOffset.x, (uint32_t)(int)mTextOffset.y);
    mGraphic->Draw(position, mBoxHeight, scale, relative.mAlpha, std::shared_ptr<TTexture>());
    if (depth != 0)
        for (; it != mChildren.end(); ++it)
            (*it)->Draw(relative, depth - 1);
}

TRect TTextSprite::GetRect(const TDrawSpec& parent, int depth) { return TSprite::GetRect(parent, depth); }

// Right and bottom edges are exclusive, so adjoining sprites don't both claim a point.
bool TTextSprite::HitTest(const TPoint& p, const TDrawSpec& parent, int flags, int depth)
{
    TRect r = GetRect(parent, depth);
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace ZI50
