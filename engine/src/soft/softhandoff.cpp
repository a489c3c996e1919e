// TSoftRendererImpl's hand-over to GL: which draws need GL's 3D stages, the GL backend made
// and given the state, the picture drawn so far carried into GL's framebuffer (and read
// back once frames stop drawing 3D), and a render target handed over for the rest of its
// block.
#include "soft/softrenderer.h"

#include "cv/dbg.h"
#include "cv/texture.h"
#include "cv/vertexset.h"
#include "gles/glesrenderer.h"
#include "gles/glestexturedata.h"
#include "gles/glstatecache.h"
#include "gles/glutil.h"

#include <algorithm>
#include <cstring>

namespace ZI50 {

// Lit vertices, depth testing and face culling are GL's; so are vertices that GL would
// clip in depth or divide by w (3D geometry drawn with another effect).
bool TSoftRendererImpl::NeedsGL(const TVertexSet& set) const
{
    const TVertexSet::EVertexType vtype = set.GetType();
    if (vtype == TVertexSet::kVert || mDepthTest || mCullMode != 1)
        return true;
    if (vtype != TVertexSet::kLitVert && vtype != TVertexSet::kTransformedLitVert)
        return false;
    const TMat4 m = (mWorld * mView) * mProjection;
    const uint8_t* src = static_cast<const uint8_t*>(set.GetData());
    for (uint32_t i = 0; i < set.GetCount(); ++i, src += 24) {
        float p[3];
        memcpy(p, src, 12);
        const TVec4 c = TVec4(p[0], p[1], p[2], 1.0f) * m;
        if (c.w != 1.0f || c.z < -1.0f || c.z > 1.0f)
            return true;
    }
    return false;
}

TGLESRendererImpl* TSoftRendererImpl::GL()
{
    if (mGL)
        return mGL.get();
    mGL.reset(new TGLESRendererImpl(mData));
    msRendererImplInstance = this;   // the renderer's backend is still this one
    mGL->Begin2d();                  // its one-time set-up, which the renderer ran on this one
    if (mListing.IsArmed() || mListing.IsListing())
        mGL->SetOption(str("drawlisting"), str("1"));
    if (mInFrame)
        mGL->BeginDraw();
    return mGL.get();
}

void TSoftRendererImpl::GiveStateToGL()
{
    TGLESRendererImpl& gl = *GL();
    gl.SetBlendMode(mKnownBlendMode);
    if (mBlendMode != mKnownBlendMode)
        gl.SetBlendMode(mBlendMode);
    gl.SetColorWrite(mState.colourWrite);
    gl.SetAlphaWrite(mState.alphaWrite);
    gl.SetAlphaTest(mState.alphaRef);
    gl.SetCullMode(mCullMode);
    gl.SetZBufferTest(mDepthTest);
    gl.SetZBufferWrite(mDepthWrite);
    if (mKept.shadeMode >= 0)
        gl.SetShadeMode(mKept.shadeMode);
    if (mKept.hasMaterial)
        gl.SetMaterial(mKept.material);
    if (mKept.hasAmbient)
        gl.SetAmbientColor(mKept.ambient);
    for (int i = 0; i < 4; ++i)
        if (mKept.lightSet[i])
            gl.SetLight(i, mKept.lightSet[i] == 2 ? &mKept.lights[i] : nullptr);
    gl.SetToonEffectTexture(mKept.toonTexture);
    gl.SetTexture(mCurrentTexture);
    gl.SetViewport(mViewport.left, mViewport.top, mViewport.right, mViewport.bottom);
    gl.SetClipRectangle(mClipRect);
    gl.SetWorldMatrix(mWorld);
    gl.SetViewMatrix(mView);
    gl.SetProjectionMatrix(mProjection);
}

void TSoftRendererImpl::HandDisplayToGL()
{
    Execute();
    GiveStateToGL();
    mGL->ClearZBuffer();   // nothing has tested depth in this frame
    CarryFrameToGL();
    mDisplayOnGL = true;
    mFramesWithout3d = 0;
}

void TSoftRendererImpl::HandTargetToGL()
{
    Execute();
    if (mTargetData)
        mTextures.WriteBack(mTargetData, 0, (int32_t)mTargetData->mInternalHeight);
    mTextures.SetOpenTarget(nullptr);
    // GL takes the target as it stands; the view pushed for it stays the renderer's.
    GL()->AdoptRenderTarget(mRenderTarget);
    mTargetOnGL = true;
    GiveStateToGL();
}

// The picture goes in as a texture drawn over the whole display one texel to a pixel:
// nothing blended, tested or lit, and no depth written.
void TSoftRendererImpl::CarryFrameToGL()
{
    const int32_t w = mFrameWidth, h = mFrameHeight;
    if (w <= 0 || h <= 0)
        return;
    if (!mCarry || (int32_t)mCarry->mWidth != w || (int32_t)mCarry->mHeight != h) {
        mCarry.reset(new TGLESTextureData);
        mCarry->SetFlag(TTextureData::kAlpha, true);
        if (!mCarry->CreateTexture((uint32_t)w, (uint32_t)h, false)) {
            cvWriteDbg("Warning: the picture drawn in main memory could not go to GL (%d x %d)", w, h);
            mCarry.reset();
            return;
        }
    }
    mCarry->UploadRect(0, 0, w, h, reinterpret_cast<const TColor32*>(mFrame.data()));
    mCarry->SetFilteringMode(0);
    mCarry->SetTextureMapMode(0, 0);
    TGlStateCache* cache = TGlStateCache::GetInstance();
    const GLenum caps[] = {GL_BLEND,    GL_ALPHA_TEST,  GL_DEPTH_TEST,   GL_SCISSOR_TEST, GL_LIGHTING,
                           GL_CULL_FACE, GL_COLOR_ARRAY, GL_NORMAL_ARRAY, GL_STENCIL_TEST, GL_COLOR_LOGIC_OP};
    bool was[sizeof caps / sizeof caps[0]];
    for (size_t i = 0; i < sizeof caps / sizeof caps[0]; ++i) {
        was[i] = cache->IsEnabled(caps[i]);
        cache->SetAttribute(caps[i], false);
    }
    TGLESTextureData* texture = cache->mDesiredTexture;
    const TColor32 colour = cache->mDesiredColor;
    const bool colourWrite = cache->mDesiredColorWrite, alphaWrite = cache->mDesiredAlphaWrite;
    cache->mDesiredTexture = mCarry.get();
    cache->mDesiredColor = TColor32(0xFFFFFFFFu);
    cache->mDesiredColorWrite = cache->mDesiredAlphaWrite = true;
    cache->mViewportStack.push_back(TRect(0, 0, w, h));
    cache->mModelviewStack.push_back(TMat4::IDENTITY);
    cache->PushOrtho(0, (float)w, 0, (float)h, -1.0f, 1.0f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // GL's rows run up the display: the picture's first row goes to the top.
    const float iw = (float)mCarry->mInternalWidth, ih = (float)mCarry->mInternalHeight;
    GL::DrawTexturedRect(0, 0, (int16_t)w, (int16_t)h, 0.0f, (float)h / ih, (float)w / iw, 0.0f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    cache->mProjectionStack.pop_back();
    cache->mModelviewStack.pop_back();
    cache->mViewportStack.pop_back();
    cache->mDesiredTexture = texture;
    cache->mDesiredColor = colour;
    cache->mDesiredColorWrite = colourWrite;
    cache->mDesiredAlphaWrite = alphaWrite;
    for (size_t i = 0; i < sizeof caps / sizeof caps[0]; ++i)
        cache->SetAttribute(caps[i], was[i]);
}

// GL's picture read back (its rows run up), so that what is drawn here from now on lands
// on it as it would have in GL.
void TSoftRendererImpl::TakeFrameFromGL()
{
    const int32_t w = mFrameWidth, h = mFrameHeight;
    if (w > 0 && h > 0) {
        std::vector<uint32_t> rows(size_t(w) * h);
        GL::ReadPixelsIntoSubImage(0, 0, w, h, (uint32_t)w, nullptr, rows.data());
        for (int32_t r = 0; r < h; ++r)
            std::copy(rows.begin() + size_t(h - 1 - r) * w, rows.begin() + size_t(h - r) * w,
                      mFrame.begin() + size_t(r) * w);
    }
    mDisplayOnGL = false;
    mFramesWithout3d = 0;
}

} // namespace ZI50
