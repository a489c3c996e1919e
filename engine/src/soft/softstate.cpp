// TSoftRendererImpl's state setters, matrices, projections, viewport, clip and options: kept
// here for drawing in main memory and for GL when it takes over, and passed on to GL at
// once while it draws.
#include "soft/softrenderer.h"

#include "gles/glesrenderer.h"
#include "gles/glestexturedata.h"

namespace ZI50 {

// Keeps the drawing state in members and forwards it to mGL while OnGL() holds. A setter that
// keeps a value stores it before it tests OnGL(), so the members hold the latest call whichever
// backend draws. Blend, write masks and alpha reference go into mState, while lighting, shade mode
// and the toon texture go into mKept. Filtering and texture wrapping go straight to the current
// texture's data instead. Orthographic projections are worked out from the viewport or target size
// at the moment of the call, so those must be set first.
void TSoftRendererImpl::SetBlendMode(int32_t mode)
{
    mBlendMode = mode;
    switch (mode) {
    case 0: mState.blend = soft::kBlendSrcOver; break;
    case 1:
    case 5: mState.blend = soft::kBlendNone; break;
    case 2: mState.blend = soft::kBlendAddAlpha; break;
    case 3: mState.blend = soft::kBlendSubtract; break;
    case 4: mState.blend = soft::kBlendMultiply; break;
    case 6: mState.blend = soft::kBlendAdd; break;
    default: break;   // stored, nothing else changes
    }
    // A mode outside 0 to 6 changes only mBlendMode: after mode 4, a call with 9 leaves
    // mKnownBlendMode at 4 and mState.blend at multiply. Modes 1 and 5 both select kBlendNone, but
    // only 1 turns mBlendOn off.
    if (mode >= 0 && mode <= 6) {
        mKnownBlendMode = mode;
        mBlendOn = mode != 1;
    }
    if (OnGL())
        mGL->SetBlendMode(mode);
}

void TSoftRendererImpl::SetCullMode(int32_t mode)
{
    mCullMode = mode;
    if (OnGL())
        mGL->SetCullMode(mode);
}

void TSoftRendererImpl::SetZBufferTest(bool on)
{
    mDepthTest = on;
    if (OnGL())
        mGL->SetZBufferTest(on);
}

void TSoftRendererImpl::SetZBufferWrite(bool on)
{
    mDepthWrite = on;
    if (OnGL())
        mGL->SetZBufferWrite(on);
}

void TSoftRendererImpl::SetColorWrite(bool on)
{
    mState.colourWrite = on;
    if (OnGL())
        mGL->SetColorWrite(on);
}

void TSoftRendererImpl::SetAlphaWrite(bool on)
{
    mState.alphaWrite = on;
    if (OnGL())
        mGL->SetAlphaWrite(on);
}

void TSoftRendererImpl::SetAlphaTest(uint8_t reference)
{
    if (reference)
        WarnAlphaTest();
    mState.alphaRef = reference;
    if (OnGL())
        mGL->SetAlphaTest(reference);
}

void TSoftRendererImpl::SetShadeMode(int32_t mode)
{
    mKept.shadeMode = mode;
    if (OnGL())
        mGL->SetShadeMode(mode);
}

void TSoftRendererImpl::SetMaterial(const TMaterial& material)
{
    mKept.hasMaterial = true;
    mKept.material = material;
    if (OnGL())
        mGL->SetMaterial(material);
}

void TSoftRendererImpl::SetAmbientColor(const TColor& colour)
{
    mKept.hasAmbient = true;
    mKept.ambient = colour;
    if (OnGL())
        mGL->SetAmbientColor(colour);
}

void TSoftRendererImpl::SetLight(int index, const TLight* light)
{
    // There are four slots, 0 to 3; another index is dropped before GL sees it too.
    if (index < 0 || index > 3)
        return;
    // 2 marks a light that was given, 1 a null one. Null leaves the old values in lights[index],
    // so the mark has to be read before them.
    mKept.lightSet[index] = light ? 2 : 1;
    if (light)
        mKept.lights[index] = *light;
    if (OnGL())
        mGL->SetLight(index, light);
}

void TSoftRendererImpl::SetTexture(std::shared_ptr<TTexture> texture)
{
    mCurrentTexture = texture;
    if (OnGL())
        mGL->SetTexture(mCurrentTexture);
}

void TSoftRendererImpl::SetToonEffectTexture(std::shared_ptr<TTexture> texture)
{
    mKept.toonTexture = texture;
    if (OnGL())
        mGL->SetToonEffectTexture(texture);
}

void TSoftRendererImpl::SetFilteringMode(int32_t mode)
{
    // The mode is written to the current texture's own data, so it does not carry over to a
    // texture set later. Without such data the call does nothing.
    if (TGLESTextureData* data = CurrentData())
        data->SetFilteringMode(mode);
}

void TSoftRendererImpl::SetTextureMapMode(int32_t uMode, int32_t vMode)
{
    if (TGLESTextureData* data = CurrentData())
        data->SetTextureMapMode(uMode, vMode);
}

void TSoftRendererImpl::SetWorldMatrix(const TMat4& m)
{
    mWorld = m;
    if (OnGL())
        mGL->SetWorldMatrix(m);
}

void TSoftRendererImpl::SetViewMatrix(const TMat4& m)
{
    mView = m;
    if (OnGL())
        mGL->SetViewMatrix(m);
}

void TSoftRendererImpl::SetProjectionMatrix(const TMat4& m)
{
    mProjection = m;
    if (OnGL())
        mGL->SetProjectionMatrix(m);
}

void TSoftRendererImpl::SetOrthogonalProjection(float nearZ, float farZ)
{
    int32_t w = 0, h = 0;
    GetRenderTargetDims(&w, &h);
    // Computed once from the present viewport and target size; a later SetViewport does not update
    // mProjection.
    mProjection = ViewportProjection(mViewport, w, h, nearZ, farZ);
    if (OnGL())
        mGL->SetOrthogonalProjection(nearZ, farZ);
}

void TSoftRendererImpl::PushOrthographicProjection(bool useViewport)
{
    int32_t w = 0, h = 0;
    GetRenderTargetDims(&w, &h);
    // Only the size of the viewport counts here, not its position: left 100, top 50, right 740,
    // bottom 530 gives 640 by 480 with the origin at 0.
    float width = (float)(useViewport ? mViewport.right - mViewport.left : w);
    float height = (float)(useViewport ? mViewport.bottom - mViewport.top : h);
    // Saved before the next line overwrites it; each push needs its own pop to bring the old
    // matrix back.
    mProjectionStack.push_back(mProjection);
    mProjection.Orthogonal(0, width, height, 0, -1.0f, 1.0f);
    if (OnGL())
        mGL->PushOrthographicProjection(useViewport);
}

void TSoftRendererImpl::PopOrthographicProjection()
{
    // GL gets the pop before the check below, so an empty stack here does not hold it back.
    if (OnGL())
        mGL->PopOrthographicProjection();
    if (mProjectionStack.empty())
        return;
    mProjection = mProjectionStack.back();
    mProjectionStack.pop_back();
}

void TSoftRendererImpl::SetViewport(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    mViewport = TRect(left, top, right, bottom);
    if (OnGL())
        mGL->SetViewport(left, top, right, bottom);
}

void TSoftRendererImpl::SetClipRectangle(const TURect& rect)
{
    mClipRect = rect;
    if (OnGL())
        mGL->SetClipRectangle(rect);
}

void TSoftRendererImpl::GetRenderTargetDims(int32_t* width, int32_t* height) const
{
    TargetDims(mData, mRenderTarget, width, height);
}

void TSoftRendererImpl::GetSurfaceSize(int32_t* width, int32_t* height) { QuerySurfaceSize(width, height); }

void TSoftRendererImpl::SetOption(const str& key, const str& value)
{
    // A nonzero value arms the listing; zero does not disarm one already armed.
    if (key == "drawlisting" && value.to_int() != 0)
        mListing.Arm();
    // Tests mGL and not OnGL(), so options reach a GL renderer that exists but is not drawing yet.
    if (mGL)
        mGL->SetOption(key, value);
}

// Answers two keys itself; any other key gives an empty string, without asking GL.
str TSoftRendererImpl::GetOption(const str& key) const
{
    if (key == "backend")
        return str("cpu");
    // The frame's draws in order: those drawn here, then those GL drew after taking over.
    if (key == "drawlisting")
        return str(mListing.TakeWith(mGL ? &mGL->GetDrawListing() : nullptr).c_str());
    return str();
}

} // namespace ZI50
