// TDrawSpec: how one textured sprite is placed and tinted (2D transform, registration point,
// colour, alpha, source rectangle, mirror and rotation flags, blend mode), and its
// composition with a parent's draw spec. Depends on cv/math.h.
#pragma once
#include "cv/math.h"

#include <cstdint>

namespace ZI50 {

class TDrawSpec {
public:
    enum EFlags : uint32_t {
        kFlipHorizontal = 0x01,   // mirror horizontally
        kFlipVertical = 0x02,     // mirror vertically
        kUseSourceRect = 0x04,    // draw mSourceRect instead of the whole texture
        kUseCenter = 0x08,        // place mCenter at the origin (else the image is centred)
        kFlipInPlace = 0x10,      // mirror the content, keep the quad
        kRotatedSource = 0x20,    // the source rectangle is stored turned by 90 degrees
    };

    // Identity draw spec at the origin, alpha 1.
    TDrawSpec() = default;
    // Position constructor: the matrix is scaled uniformly unless scale is exactly 1, then
    // its translation row becomes the position.
    TDrawSpec(const TVec2& position, float alpha, float scale, uint32_t flags);

    // Composition: this spec inside parent. The child's transform applies first; only the
    // two mirror bits inherit (and cancel when both mirror); a blend mode of -1 inherits the
    // parent's; alphas multiply. Centre, colour, source rectangle and other flags are this
    // spec's.
    TDrawSpec GetRelative(const TDrawSpec& parent) const;

    TMat3 mMatrix;
    TVec2 mCenter;
    TColor mColor = TColor(1, 1, 1, 1);
    float mAlpha = 1.0f;
    TRect mSourceRect;
    uint32_t mFlags = 0;
    int32_t mBlendMode = -1;   // TEffect::EBlendMode for this draw; -1 keeps the current mode
};

} // namespace ZI50
