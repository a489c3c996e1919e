// Fixed-function lighting records: TMaterial (colours and shininess of a surface) and
// TLight (one light). Used by 3D effects and the renderer's scene lights.
// Depends on cv/math.h.
#pragma once
#include "cv/math.h"

namespace ZI50 {

struct TMaterial {
    TColor mDiffuse;
    TColor mAmbient;
    TColor mSpecular;
    TColor mEmissive;
    float mShininess = 0.0f;
};

inline bool operator==(const TMaterial& a, const TMaterial& b)
{
    return a.mDiffuse == b.mDiffuse && a.mAmbient == b.mAmbient && a.mSpecular == b.mSpecular &&
           a.mEmissive == b.mEmissive && a.mShininess == b.mShininess;
}
inline bool operator!=(const TMaterial& a, const TMaterial& b) { return !(a == b); }

struct TLight {
    enum ELightType { kDirectional = 0, kPoint = 1, kSpot = 2 };

    int32_t mType = kDirectional;
    TColor mDiffuse = TColor(1, 1, 1, 0);
    TColor mSpecular;
    TColor mAmbient;
    TVec3 mPosition;
    TVec3 mDirection = TVec3(0, 0, 1);
    float mRange = 1.8446743e19f;   // 2^64 - 2^40
    float mAttenuationConstant = 0.0f;
    float mAttenuationLinear = 0.0f;
    float mAttenuationQuadratic = 0.0f;
    float mFalloff = 0.0f;    // carried, not used by the GL backend
    float mTheta = 0.0f;      // carried, not used by the GL backend
    bool mEnabled = true;
};

} // namespace ZI50
