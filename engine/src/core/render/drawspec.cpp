// TDrawSpec construction and parent composition.
#include "cv/drawspec.h"

namespace ZI50 {

// Builds a draw transform and folds a parent's into it, multiplying the alphas and taking the
// parent's blend mode where its own is -1.
TDrawSpec::TDrawSpec(const TVec2& position, float alpha, float scale, uint32_t flags)
    : mAlpha(alpha), mFlags(flags)
{
    if (scale != 1.0f)
        mMatrix.Scale(scale);
    mMatrix.SetRow(2, TVec3(position.x, position.y, 1.0f));
}

TDrawSpec TDrawSpec::GetRelative(const TDrawSpec& parent) const
{
    TDrawSpec out(*this);
    out.mMatrix = mMatrix * parent.mMatrix;
    // XOR lets a child's flip cancel the same flip in its parent.
    out.mFlags = mFlags ^ (parent.mFlags & (kFlipHorizontal | kFlipVertical));
    if (mBlendMode == -1)
        out.mBlendMode = parent.mBlendMode;
    out.mAlpha = mAlpha * parent.mAlpha;
    return out;
}

} // namespace ZI50
