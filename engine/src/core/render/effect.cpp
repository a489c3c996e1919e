// TEffect, TBasicEffect, T2dEffect and T3dEffect: dirty tracking, the commit of their state
// into the backend, cloning and 3D defaults. The v3d serialisation is in effect_v3d.cpp.
#include "cv/effect.h"

#include "core/render/rendererdata.h"
#include "core/render/rendererimpl.h"

namespace ZI50 {

// Holds the render state of an effect and writes it to the backend in Commit, where the basic and
// 3D effects add their settings to the base ones. Setters here go through Update, and CheckDirty
// tells the renderer whether batches queued under the old state must go out first. Effects can be
// chained through mNext. ClassId uses the function's own address as an identifier, so no
// registration is needed.
intptr_t TEffect::ClassId() { return reinterpret_cast<intptr_t>(&TEffect::ClassId); }

std::shared_ptr<TEffect> TEffect::Clone() const
{
    return std::shared_ptr<TEffect>(new TEffect(*this));
}

bool TEffect::Commit(TRendererImpl* backend, TRendererData*)
{
    backend->SetBlendMode(mBlendMode);
    backend->SetColorWrite(mColorWrite);
    backend->SetAlphaWrite(mAlphaWrite);
    backend->SetAlphaTest(mAlphaTest);
    backend->SetCullMode(mCullMode);
    backend->SetZBufferTest(mDepthTest);
    backend->SetZBufferWrite(mDepthWrite);
    return true;
}

bool TEffect::CheckDirty()
{
    // Stops at the first dirty effect, so one further down the chain keeps its flag and is
    // reported by a later call.
    if (mDirty) {
        mDirty = false;
        return true;
    }
    return mNext ? mNext->CheckDirty() : false;
}

void TEffect::Set3dDefaults()
{
    SetCullMode(kCullClockwise);
    SetDepthTest(true);
    SetDepthWrite(true);
}

void TEffect::SetBlendMode(int32_t mode)
{
    Update(mBlendMode, mode);
    // Opaque modes never blend, so an alpha test left from a blended use is dropped.
    if ((mode == kBlendOpaque || mode == kBlendSourceOnly) && mAlphaTest != 0)
        Update(mAlphaTest, uint8_t(0));
}

bool TBasicEffect::Commit(TRendererImpl* backend, TRendererData* data)
{
    backend->SetFilteringMode(mFilteringMode);
    backend->SetTextureMapMode(mUMapMode, mVMapMode);
    return TEffect::Commit(backend, data);
}

void TBasicEffect::Set3dDefaults()
{
    SetTextureMapMode(kMapWrap, kMapWrap);
    TEffect::Set3dDefaults();
}

T3dEffect::T3dEffect()
{
    for (TLight& light : mLights)
        light.mEnabled = false;
    Set3dDefaults();
    mDirty = false;   // a new effect starts clean
}

void T3dEffect::SetAmbientColor(const TColor& colour)
{
    Update(mAmbientColor, colour);
    if (!mUseOwnAmbient)
        Update(mUseOwnAmbient, true);
}

bool T3dEffect::Commit(TRendererImpl* backend, TRendererData* data)
{
    TBasicEffect::Commit(backend, data);
    backend->SetMaterial(mMaterial);
    backend->SetShadeMode(mShadeMode);
    // Without renderer data there is no shared ambient colour to fall back on, so the effect's own
    // is used.
    backend->SetAmbientColor(mUseOwnAmbient || !data ? mAmbientColor
                                                     : data->mRenderState.mAmbientColor);
    // Slots are handed out without gaps: two enabled lights of the effect take 0 and 1, then
    // enabled lights of the render state fill 2 and 3, where the loop stops.
    int slot = 0;
    for (const TLight& light : mLights) {
        if (light.mEnabled)
            backend->SetLight(slot++, &light);
    }
    if (data) {
        for (const TLight& light : data->mRenderState.mLights) {
            if (slot > 3)
                break;
            if (light.mEnabled)
                backend->SetLight(slot++, &light);
        }
    }
    return true;
}

} // namespace ZI50
