// TGLESRendererImpl: state setters, projections and viewports, render targets, vertex-array
// draws with the display flip, rectangle fills and the one-shot capture.
#include "gles/glesrenderer.h"

#include "core/render/rendererdata.h"
#include "cv/drawcache.h"
#include "cv/dbg.h"
#include "cv/glcontext.h"
#include "cv/platform.h"
#include "cv/renderer.h"
#include "cv/texture.h"
#include "cv/vertexset.h"
#include "gles/glestexturedata.h"
#include "gles/glstatecache.h"
#include "gles/glutil.h"
#include "gles/texelexact.h"

#include <GLES/glext.h>

#include <algorithm>
#include <cstring>

namespace ZI50 {

// Draws the engine's vertex sets, fills and render targets through GLES 1.1. Setters store the
// wanted state in the shared TGlStateCache or send it to GL at once; drawing calls change the tops
// of its matrix, viewport and scissor stacks for one draw and put them back. Engine rows count
// from the top and GL rows from the bottom, so display draws flip the clip and viewport
// rectangles, while draws into a texture flip the projection instead. Draw and FillRect first
// flush the draw cache, then settle a pending depth clear, and only then save and change the
// stacks.
int TRendererImpl::QueryMaxTextureSize()
{
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

void TRendererImpl::QuerySurfaceSize(int32_t* width, int32_t* height)
{
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, v);
    *width = v[2];
    *height = v[3];
}

namespace {

// Indexed by the draw type, 1 to 6. Slot 0 is a filler, which is why Draw turns away other types
// before IssueArrays looks here.
const GLenum kModes[7] = {0, GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP,
                          GL_TRIANGLE_FAN};

// Rectangles that do not meet give an empty one, with no negative width or height. The results
// become viewports and scissors, and GL refuses negative sizes for both.
TRect Intersect(const TRect& a, const TRect& b)
{
    TRect r;
    r.Intersect(a, b);
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

// Negates clip-space y: the projection used while drawing into a render target, so that
// engine row 0 lands in GL row 0 of the texture like an uploaded image.
TMat4 FlipY(const TMat4& m)
{
    TMat4 out = m;
    // Vectors are rows multiplied from the left, as in mWorld * mView, so column 1 of the four
    // rows makes up clip-space y.
    for (int r = 0; r < 4; ++r)
        out.m[r][1] = -out.m[r][1];
    return out;
}

} // namespace

TGLESRendererImpl::TGLESRendererImpl(TRendererData* data) : mData(data)
{
    // Both settings are on unless the configuration says 0. mFastPaths allows cheaper equivalents
    // such as nearest sampling, plain texture fetches and clears in place of fills; mVertexBuffers
    // lets repeated draws share one buffer.
    mFastPaths = TPlatform::GetConfig("renderfastpaths", "1").to_int() != 0;
    mVertexBuffers = TPlatform::GetConfig("rendervertexbuffers", "1").to_int() != 0;
    msRendererImplInstance = this;
}

TGLESRendererImpl::~TGLESRendererImpl()
{
    if (mVertexBuffer && cvGLHasCurrentContext())
        glDeleteBuffers(1, &mVertexBuffer);
    // Another renderer may have taken the static pointer since; only the one still registered
    // clears it.
    if (msRendererImplInstance == this)
        msRendererImplInstance = nullptr;
}

// Finds the GL storage that a texture samples from, or null. A texture not yet loaded is loaded on
// the spot, before its data is asked for; one without data of its own passes the question on to
// its current frame or backing texture, and so on down the chain.
TGLESTextureData* TGLESRendererImpl::GetGLESTextureData(const std::shared_ptr<TTexture>& texture)
{
    if (!texture)
        return nullptr;
    if (texture->mLoadState.load() == TAsset::kNotLoaded)
        texture->InternalLoadNow();
    if (TTextureData* data = texture->GetTextureData())
        return static_cast<TGLESTextureData*>(data);
    // Sub-textures draw with the storage of the texture they are part of.
    std::shared_ptr<TTexture> backing =
        texture->IsAnimated() ? texture->GetCurrentFrameTexture() : texture->GetBackingTexture();
    if (backing && backing != texture)
        return GetGLESTextureData(backing);
    return nullptr;
}

// ---- state ----------------------------------------------------------------------------

void TGLESRendererImpl::SetBlendMode(int32_t mode)
{
    // The mode is noted even when the switch does not know it; the blending state then stays as it
    // was.
    mBlendMode = mode;
    TGlStateCache* cache = TGlStateCache::GetInstance();
    GLenum src, dst;
    switch (mode) {
    case 0: src = GL_SRC_ALPHA; dst = GL_ONE_MINUS_SRC_ALPHA; break;
    // Mode 1 switches blending off and leaves the factors alone. Mode 5 also writes the source
    // unchanged, but with GL_BLEND enabled, so checks of that flag see the two differently.
    case 1: cache->SetAttribute(GL_BLEND, false); return;
    case 2: src = GL_SRC_ALPHA; dst = GL_ONE; break;
    case 3: src = GL_ZERO; dst = GL_ONE_MINUS_SRC_COLOR; break;
    case 4: src = GL_ZERO; dst = GL_SRC_COLOR; break;
    case 5: src = GL_ONE; dst = GL_ZERO; break;
    case 6: src = GL_ONE; dst = GL_ONE; break;
    default: return;
    }
    cache->SetAttribute(GL_BLEND, true);
    cache->mDesiredBlendSrc = src;
    cache->mDesiredBlendDst = dst;
}

void TGLESRendererImpl::SetCullMode(int32_t mode)
{
    TGlStateCache* cache = TGlStateCache::GetInstance();
    if (mode == 1) {
        cache->SetAttribute(GL_CULL_FACE, false);
        return;
    }
    cache->SetAttribute(GL_CULL_FACE, true);
    // Mode 2 makes counter-clockwise triangles the front faces, the other modes clockwise ones.
    // mFrontFace remembers the last value sent, to skip repeats. Draw reverses it for a while in
    // render targets, so glFrontFace must not be called without updating it.
    int face = mode == 2 ? GL_CCW : GL_CW;
    if (face != mFrontFace) {
        glFrontFace((GLenum)face);
        mFrontFace = face;
    }
}

void TGLESRendererImpl::SetZBufferTest(bool on)
{
    TGlStateCache::GetInstance()->SetAttribute(GL_DEPTH_TEST, on);
}

void TGLESRendererImpl::SetZBufferWrite(bool on)
{
    // mDepthMask mirrors GL's depth mask as 0 or 1; a negative value means not read yet. That
    // differs from both, so a call made then reaches GL whichever way it goes.
    if (mDepthMask != (int)on) {
        glDepthMask(on ? GL_TRUE : GL_FALSE);
        mDepthMask = on;
    }
}

bool TGLESRendererImpl::GetZBufferWrite()
{
    GLboolean on = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &on);
    mDepthMask = on == GL_TRUE;
    return on == GL_TRUE;
}

void TGLESRendererImpl::SetColorWrite(bool on)
{
    TGlStateCache::GetInstance()->mDesiredColorWrite = on;
}

void TGLESRendererImpl::SetAlphaWrite(bool on)
{
    TGlStateCache::GetInstance()->mDesiredAlphaWrite = on;
}

void TGLESRendererImpl::SetAlphaTest(uint8_t reference)
{
    TGlStateCache* cache = TGlStateCache::GetInstance();
    // With GL_GEQUAL a reference of 0 would pass everything, so the test is turned off instead.
    // Other values are scaled to 0 to 1: 128 gives about 0.502, which drops a fragment whose alpha
    // byte is 127.
    if (reference == 0) {
        cache->SetAttribute(GL_ALPHA_TEST, false);
        return;
    }
    WarnAlphaTest();
    cache->SetAttribute(GL_ALPHA_TEST, true);
    cache->mDesiredAlphaFunc = GL_GEQUAL;
    cache->mDesiredAlphaRef = reference / 255.0f;
}

void TGLESRendererImpl::SetShadeMode(int32_t mode)
{
    int model = mode == 1 ? GL_FLAT : GL_SMOOTH;
    if (model != mShadeModel) {
        glShadeModel((GLenum)model);
        mShadeModel = model;
    }
}

void TGLESRendererImpl::SetMaterial(const TMaterial& m)
{
    // GL reads four floats from the address given, so the colour's r, g, b and a must lie next to
    // each other in that order. The same holds for SetAmbientColor and SetLight.
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &m.mDiffuse.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &m.mAmbient.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &m.mSpecular.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &m.mEmissive.r);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m.mShininess);
}

void TGLESRendererImpl::SetAmbientColor(const TColor& colour)
{
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, &colour.r);
}

void TGLESRendererImpl::SetLight(int index, const TLight* light)
{
    if (index < 0 || index > 3)
        return;
    GLenum id = GL_LIGHT0 + index;
    if (!light) {
        glDisable(id);
        return;
    }
    glEnable(id);
    glLightfv(id, GL_AMBIENT, &light->mAmbient.r);
    glLightfv(id, GL_DIFFUSE, &light->mDiffuse.r);
    glLightfv(id, GL_SPECULAR, &light->mSpecular.r);
    switch (light->mType) {
    case TLight::kDirectional: {
        // The fourth component tells GL how to take the position: 0 makes it the direction of a
        // light infinitely far away, 1 a place, for which attenuation counts.
        const GLfloat pos[4] = {light->mDirection.x, light->mDirection.y, light->mDirection.z, 0};
        glLightfv(id, GL_POSITION, pos);
        break;
    }
    case TLight::kPoint:
    case TLight::kSpot: {
        if (light->mType == TLight::kSpot) {
            const GLfloat dir[3] = {light->mDirection.x, light->mDirection.y,
                                    light->mDirection.z};
            glLightfv(id, GL_SPOT_DIRECTION, dir);
        }
        const GLfloat pos[4] = {light->mPosition.x, light->mPosition.y, light->mPosition.z, 1};
        glLightfv(id, GL_POSITION, pos);
        glLightf(id, GL_CONSTANT_ATTENUATION, light->mAttenuationConstant);
        glLightf(id, GL_LINEAR_ATTENUATION, light->mAttenuationLinear);
        glLightf(id, GL_QUADRATIC_ATTENUATION, light->mAttenuationQuadratic);
        break;
    }
    default:
        cvWriteDbg("ERROR: Illegal light type (%d) given to SetLight.", light->mType);
        break;
    }
}

void TGLESRendererImpl::SetFilteringMode(int32_t mode)
{
    // The filter is kept with the texture's storage, not with the renderer, so sub-textures
    // sharing that storage get it too. With no storage to be found nothing happens.
    if (TGLESTextureData* data = GetGLESTextureData(mCurrentTexture))
        data->SetFilteringMode(mode);
}

void TGLESRendererImpl::SetTextureMapMode(int32_t uMode, int32_t vMode)
{
    if (TGLESTextureData* data = GetGLESTextureData(mCurrentTexture))
        data->SetTextureMapMode(uMode, vMode);
}

// ---- matrices and projections ---------------------------------------------------------

void TGLESRendererImpl::SetWorldMatrix(const TMat4& m)
{
    mWorld = m;
    TGlStateCache::GetInstance()->mModelviewStack.back() = mWorld * mView;
}

void TGLESRendererImpl::SetViewMatrix(const TMat4& m)
{
    mView = m;
    TGlStateCache::GetInstance()->mModelviewStack.back() = mWorld * mView;
}

void TGLESRendererImpl::SetProjectionMatrix(const TMat4& m)
{
    mProjection = m;
    TGlStateCache::GetInstance()->mProjectionStack.back() = m;
}

void TGLESRendererImpl::SetOrthogonalProjection(float nearZ, float farZ)
{
    int32_t w = 0, h = 0;
    GetRenderTargetDims(&w, &h);
    // The projection is worked out from the viewport and target size of this moment; SetViewport
    // does not redo it.
    mOrthoNear = nearZ;
    mOrthoFar = farZ;
    SetProjectionMatrix(ViewportProjection(mViewport, w, h, nearZ, farZ));
}

void TGLESRendererImpl::PushOrthographicProjection(bool useViewport)
{
    int32_t w = 0, h = 0;
    GetRenderTargetDims(&w, &h);
    float width = (float)(useViewport ? mViewport.right - mViewport.left : w);
    float height = (float)(useViewport ? mViewport.bottom - mViewport.top : h);
    TGlStateCache* cache = TGlStateCache::GetInstance();
    // Both forms need no FlipY: in a texture y grows with the GL row, and on the display the range
    // is turned over so that row 0 is at the top. IssueArrays relies on this for pre-scaled
    // vertices.
    if (mRenderTarget)
        cache->PushOrtho(0, width, 0, height, -1.0f, 1.0f);
    else
        cache->PushOrtho(0, width, height, 0, -1.0f, 1.0f);
}

void TGLESRendererImpl::PopOrthographicProjection()
{
    TGlStateCache* cache = TGlStateCache::GetInstance();
    if (cache->mProjectionStack.size() > 1)
        cache->mProjectionStack.pop_back();
}

// ---- viewport and clipping -------------------------------------------------------------

void TGLESRendererImpl::GetRenderTargetDims(int32_t* width, int32_t* height) const
{
    TargetDims(mData, mRenderTarget, width, height);
}

void TGLESRendererImpl::SetViewport(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // mViewport keeps the rectangle as asked; only the stack's copy is clamped. On a target 800
    // wide, -10 to 900 goes on the stack as 0 to 800, while projections and SetFlippedViewport
    // still start from -10 to 900.
    mViewport = TRect(left, top, right, bottom);
    int32_t w = 0, h = 0;
    GetRenderTargetDims(&w, &h);
    auto clamp = [](int32_t v, int32_t hi) { return std::max(0, std::min(v, hi)); };
    TGlStateCache::GetInstance()->mViewportStack.back() =
        TRect(clamp(left, w), clamp(top, h), clamp(right, w), clamp(bottom, h));
}

void TGLESRendererImpl::ApplyScissor(TGlStateCache* cache, const TRect& glRect, bool enable)
{
    cache->SetAttribute(GL_SCISSOR_TEST, enable);
    cache->mScissorStack.back() = glRect;
}

void TGLESRendererImpl::SetClipRectangle(const TURect& rect)
{
    mClipRect = rect;
    int32_t w = 0, h = 0;
    GetRenderTargetDims(&w, &h);
    // A clip covering the whole target needs no scissor test. The rectangle goes in unflipped,
    // which suits a texture target; display draws replace it for their duration through
    // SetFlippedClip, which starts from mClipRect.
    bool smaller = rect.left > 0 || rect.right < w || rect.top > 0 || rect.bottom < h;
    ApplyScissor(TGlStateCache::GetInstance(), TRect(rect), smaller);
}

void TGLESRendererImpl::SetFlippedClip(TGlStateCache* cache, int32_t w, int32_t h)
{
    const TURect& c = mClipRect;
    bool smaller = c.left > 0 || c.right < w || c.top > 0 || c.bottom < h;
    // On a display 600 high, clip rows 10 to 110 become GL rows 490 to 590. A clip wholly outside
    // the target ends up as an empty rectangle.
    ApplyScissor(cache, Intersect(TRect(c.left, h - c.bottom, c.right, h - c.top), TRect(0, 0, w, h)),
                 smaller);
}

void TGLESRendererImpl::SetFlippedViewport(TGlStateCache* cache, int32_t w, int32_t h)
{
    const TRect& v = mViewport;
    cache->mViewportStack.back() =
        Intersect(TRect(v.left, h - v.bottom, v.right, h - v.top), TRect(0, 0, w, h));
}

int TGLESRendererImpl::GetMaxTextureSize() { return QueryMaxTextureSize(); }

void TGLESRendererImpl::GetSurfaceSize(int32_t* width, int32_t* height) { QuerySurfaceSize(width, height); }

// ---- frames ---------------------------------------------------------------------------

// Depth clears are deferred until a draw in the same target tests or writes depth: 2D
// frames never use the depth buffer, and on software GL a clear pending in the frame makes
// every later state change costly. The depth a draw sees is the same either way.
void TGLESRendererImpl::SetOption(const str& key, const str& value)
{
    // Only a nonzero value acts: 0 does not take back a listing already armed.
    if (key == "drawlisting" && value.to_int() != 0)
        mListing.Arm();
}

str TGLESRendererImpl::GetOption(const str& key) const
{
    if (key == "drawlisting")
        return str(mListing.Take().c_str());
    return str();
}

bool TGLESRendererImpl::BeginDraw()
{
    mFrameDraws = 0;
    mListing.BeginFrame();
    if (!mRenderTarget)
        mDepthClearPending = true;
    return true;
}

void TGLESRendererImpl::ClearDepthNow()
{
    mDepthClearPending = false;
    // A display made without a depth buffer ("depthbuffer" 0) draws in order: say so once.
    static bool sDepthLooked = false;
    // Starts at 1 so that later calls, which skip the query, do not reach the warning.
    GLint depthBits = 1;
    if (!sDepthLooked) {
        sDepthLooked = true;
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    }
    if (depthBits == 0) {
        cvWriteDbg("Warning: depth testing asked for on a display without a depth buffer "
                   "(\"depthbuffer\" 0): drawn in order");
    }
    TGlStateCache* cache = TGlStateCache::GetInstance();
    if (mDepthMask < 0)
        GetZBufferWrite();
    const bool mask = mDepthMask == 1;
    // glClear obeys the depth mask and the scissor, so writing is switched on and the scissor off,
    // and the cache is synchronised before the clear so that GL really has these settings. Both
    // are put back afterwards.
    SetZBufferWrite(true);
    const bool scissor = cache->IsEnabled(GL_SCISSOR_TEST);
    cache->SetAttribute(GL_SCISSOR_TEST, false);
    cache->SynchronizeVtAndGlStates();
    glClear(GL_DEPTH_BUFFER_BIT);
    cache->SetAttribute(GL_SCISSOR_TEST, scissor);
    SetZBufferWrite(mask);
}

void TGLESRendererImpl::ClearDepthIfUsed()
{
    if (!mDepthClearPending || mRenderTarget)
        return;
    TGlStateCache* cache = TGlStateCache::GetInstance();
    // The clear stays pending through draws that meet neither condition, so a frame without depth
    // use does not pay for it.
    if (cache->IsEnabled(GL_DEPTH_TEST) || mDepthMask == 1)
        ClearDepthNow();
}

bool TGLESRendererImpl::Begin2d()
{
    TGlStateCache* cache = TGlStateCache::GetInstance();
    cache->SetAttribute(GL_LIGHTING, false);
    cache->SetAttribute(GL_CULL_FACE, false);
    return true;
}

void TGLESRendererImpl::ClearZBuffer()
{
    // Render targets are colour-only: they have no depth to clear.
    if (!mRenderTarget)
        mDepthClearPending = true;
}

bool TGLESRendererImpl::BeginRenderTarget(std::shared_ptr<TTexture> texture)
{
    // EndRenderTarget pops a viewport and a clip, so it belongs only to a call that returned true.
    if (!AdoptRenderTarget(texture))
        return false;
    PushTargetView((int32_t)texture->GetWidth(), (int32_t)texture->GetHeight());
    return true;
}

bool TGLESRendererImpl::AdoptRenderTarget(std::shared_ptr<TTexture> texture)
{
    mRenderTarget = texture;
    if (!texture)
        return false;
    TGLESTextureData* data = GetGLESTextureData(texture);
    if (!data) {
        cvWriteDbg("Warning: Texture %s has no pixels of its own to draw into.",
                   texture->GetName().c_str());
        // Left set, the target would make the next draws be measured and flipped for a texture
        // that is not on the target stack.
        mRenderTarget.reset();
        return false;
    }
    TGlStateCache::GetInstance()->mRenderTargetStack.push_back(data);
    TGLESTextureData::NotePixelChange();
    data->ForgetContent();
    return true;
}

void TGLESRendererImpl::EndRenderTarget()
{
    TGlStateCache* cache = TGlStateCache::GetInstance();
    // The bottom entry is kept, so the stack does not run empty when nothing was pushed.
    if (cache->mRenderTargetStack.size() > 1)
        cache->mRenderTargetStack.pop_back();
    // The target is dropped first so that the restored viewport is measured on the display.
    mRenderTarget.reset();
    if (TRenderer* renderer = TRenderer::PeekInstance()) {
        renderer->PopViewport();
        renderer->PopClippingRectangle();
    }
    cache->mDesiredColorWrite = true;
}

// ---- drawing --------------------------------------------------------------------------

const uint8_t* TGLESRendererImpl::ConvertColours(const TVertexSet& set, uint32_t stride,
                                                 uint32_t offset)
{
    size_t n = set.GetCount();
    // The buffer only grows and is shared. The returned pointer holds until the next conversion,
    // which overwrites it, so a draw must be issued before then.
    if (mColourBuffer.size() < n * 4)
        mColourBuffer.resize(n * 4);
    const uint8_t* src = static_cast<const uint8_t*>(set.GetData()) + offset;
    uint8_t* out = mColourBuffer.data();
    uint32_t all = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i, src += stride, out += 4) {
        uint32_t argb;
        memcpy(&argb, src, 4);
        // The AND stays all ones only if every vertex is opaque white; a single 0xFEFFFFFF is
        // enough to clear mAllWhite.
        all &= argb;
        // The word 0x80FF4000 becomes the bytes FF 40 00 80, the red, green, blue, alpha order
        // that glColorPointer reads. Shifting a copied word gives this on either byte order and
        // for colours at any address.
        out[0] = (uint8_t)(argb >> 16);
        out[1] = (uint8_t)(argb >> 8);
        out[2] = (uint8_t)argb;
        out[3] = (uint8_t)(argb >> 24);
    }
    mAllWhite = all == 0xFFFFFFFFu;
    return mColourBuffer.data();
}

void TGLESRendererImpl::DrawVertices(TRenderer::EDrawType type, const TVertexSet& set)
{
    if (set.GetCount() == 0)
        return;
    Draw(type, set, nullptr, 0, false);
}

void TGLESRendererImpl::DrawIndexedVertices(TRenderer::EDrawType type, const TVertexSet& set,
                                            const uint16_t* indices, uint32_t count)
{
    Draw(type, set, indices, count, true);
}

void TGLESRendererImpl::Draw(TRenderer::EDrawType type, const TVertexSet& set,
                             const uint16_t* indices, uint32_t indexCount, bool indexed)
{
    if (type < 1 || type > 6) {
        cvWriteDbg("Warning: Illegal type(%d) provided for DrawType in DrawVertices. Aborting "
                   "DrawVertices.\n",
                   (int)type);
        return;
    }
    if (mData && mData->mDrawCache)
        mData->mDrawCache->FlushScreenRuns();   // queued sprites and fills come first
    ++mFrameDraws;
    TGlStateCache* cache = TGlStateCache::GetInstance();
    // Has to precede the flips below, because carrying out the clear synchronises GL with the
    // cache as it then stands.
    ClearDepthIfUsed();
    TGLESTextureData* data = GetGLESTextureData(mCurrentTexture);
    // A slow texture, or one without a GL name, draws untextured. data itself stays set, so
    // IssueArrays compares it with mDesiredTexture before using its texture shortcuts.
    cache->mDesiredTexture = (data && !data->IsSlow() && data->GetGLName()) ? data : nullptr;

    const TVertexSet::EVertexType vtype = set.GetType();
    // Copies, because the changes below overwrite the stack tops in place and no pop could bring
    // the old values back.
    const TRect savedViewport = cache->mViewportStack.back();
    const TRect savedScissor = cache->mScissorStack.back();
    const bool savedScissorOn = cache->IsEnabled(GL_SCISSOR_TEST);
    const TMat4 savedProjection = cache->mProjectionStack.back();
    const int savedFrontFace = mFrontFace;
    int32_t w = 0, h = 0;
    GetRenderTargetDims(&w, &h);
    if (!mRenderTarget) {
        SetFlippedClip(cache, w, h);
        // Pre-scaled vertices get the whole target as their viewport in IssueArrays, so only the
        // others need the flip.
        if (vtype != TVertexSet::kPreScaledTransformedLitVert)
            SetFlippedViewport(cache, w, h);
    } else {
        cache->mProjectionStack.back() = FlipY(savedProjection);
        // The flip mirrors the winding too: culling keeps the same faces.
        if (cache->IsEnabled(GL_CULL_FACE) && mFrontFace >= 0) {
            int face = mFrontFace == GL_CW ? GL_CCW : GL_CW;
            glFrontFace((GLenum)face);
            mFrontFace = face;
        }
    }

    IssueArrays(type, set, data, indices, indexCount, indexed);

    if (!mRenderTarget) {
        ApplyScissor(cache, savedScissor, savedScissorOn);
    } else {
        cache->mProjectionStack.back() = savedProjection;
        if (mFrontFace != savedFrontFace && savedFrontFace >= 0) {
            glFrontFace((GLenum)savedFrontFace);
            mFrontFace = savedFrontFace;
        }
    }
    cache->mViewportStack.back() = savedViewport;
    // The texture stays bound: the next draw most often uses it again. Fills and copies
    // unbind it themselves.
}

// The vertices and their colours (red, green, blue, alpha bytes after them) go into the
// buffer once; the draws after the first point at it. The buffer's storage is given anew
// each time it is filled, so that no draw still queued on it waits.
void TGLESRendererImpl::PointLitArrays(const TVertexSet& set, int reuse)
{
    // A vertex is 24 bytes: three position floats at 0, the colour at 12 and two texture floats at
    // 16. With reuse 0, or buffers disabled, GL reads the caller's memory, apart from the colours,
    // which come converted and tightly packed.
    const uint8_t* v = static_cast<const uint8_t*>(set.GetData());
    if (!reuse || !mVertexBuffers) {
        glVertexPointer(3, GL_FLOAT, 24, v);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, ConvertColours(set, 24, 12));
        glTexCoordPointer(2, GL_FLOAT, 24, v + 16);
        return;
    }
    const size_t n = set.GetCount(), bytes = n * 24;
    if (!mVertexBuffer)
        glGenBuffers(1, &mVertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    // Reuse 1 converts and uploads; higher values draw what is already there, so the set must have
    // the same count and contents. They also leave mAllWhite as it was, which fits only if no
    // other set was converted in between.
    if (reuse == 1) {
        const uint8_t* colours = ConvertColours(set, 24, 12);
        // Six vertices take 144 bytes and their colours 24 more: 168 in all, with the colours
        // starting at 144.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes + n * 4), nullptr, GL_DYNAMIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), v);
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(bytes), GLsizeiptr(n * 4), colours);
    }
    // While a buffer is bound, GL takes these pointers as byte offsets into it, so null means its
    // start. IssueArrays unbinds it after the draw.
    glVertexPointer(3, GL_FLOAT, 24, nullptr);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, reinterpret_cast<const void*>(bytes));
    glTexCoordPointer(2, GL_FLOAT, 24, reinterpret_cast<const void*>(size_t(16)));
}

// Points the arrays at the vertex layout, picks the cheapest equivalent state, draws, and undoes
// its changes except the array switches, lighting and the viewport, which the callers restore.
// mDesiredTexture must already be set, and data is the storage the caller found for the current
// texture, null if none.
void TGLESRendererImpl::IssueArrays(TRenderer::EDrawType type, const TVertexSet& set,
                                    TGLESTextureData* data, const uint16_t* indices,
                                    uint32_t indexCount, bool indexed, int reuse)
{
    TGlStateCache* cache = TGlStateCache::GetInstance();
    const TVertexSet::EVertexType vtype = set.GetType();
    int32_t w = 0, h = 0;
    GetRenderTargetDims(&w, &h);
    const uint8_t* v = static_cast<const uint8_t*>(set.GetData());
    bool drawable = true;
    bool plain = false;   // texels drawn as they are: every vertex colour is opaque white
    // Each draw states every array it needs and every one it does not; arrays stay as they
    // are between draws, so a run of draws of one kind sends no array switches.
    const bool lit = vtype == TVertexSet::kVert;
    cache->SetAttribute(GL_VERTEX_ARRAY, true);
    cache->SetAttribute(GL_TEXTURE_COORD_ARRAY, true);
    cache->SetAttribute(GL_NORMAL_ARRAY, lit);
    cache->SetAttribute(GL_COLOR_ARRAY, !lit);
    cache->SetAttribute(GL_LIGHTING, lit);
    switch (vtype) {
    case TVertexSet::kVert:
        glVertexPointer(3, GL_FLOAT, 32, v);
        glNormalPointer(GL_FLOAT, 32, v + 12);
        glTexCoordPointer(2, GL_FLOAT, 32, v + 24);
        break;
    case TVertexSet::kLitVert:
    case TVertexSet::kTransformedLitVert:
        // Only unindexed kTransformedLitVert sets may use the buffer. The unbinding at the end
        // repeats this condition, and the two must stay alike.
        PointLitArrays(set, vtype == TVertexSet::kTransformedLitVert && !indexed ? reuse : 0);
        // Read after PointLitArrays, which may have just computed mAllWhite. The texture must
        // really be the one to be bound, since its texels are to replace the vertex colour
        // altogether.
        plain = mFastPaths && mAllWhite && data && cache->mDesiredTexture == data &&
                !mToonTextureOn && !mOutlineOn;
        break;
    case TVertexSet::kPreScaledTransformedLitVert:
        // 28 bytes, with the colour at 16 and the texture coordinates at 20; of the 16 bytes
        // before the colour only the first three floats are used.
        glVertexPointer(3, GL_FLOAT, 28, v);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, ConvertColours(set, 28, 16));
        glTexCoordPointer(2, GL_FLOAT, 28, v + 20);
        cache->mViewportStack.back() = TRect(0, 0, w, h);
        // The pushed projection and identity modelview take the coordinates as target pixels and
        // cover the flipped projection that Draw left beneath. Both are popped at the end.
        PushOrthographicProjection(false);
        cache->mModelviewStack.push_back(TMat4::IDENTITY);
        break;
    default:
        drawable = false;
        break;
    }

    if (drawable) {
        GLenum mode = kModes[type];
        // Sprites drawn one texel to one pixel sample texel centres: nearest gives the very
        // pixels linear would, and software GL filters linearly at several times the cost.
        const bool nearest = mFastPaths && mode == GL_TRIANGLES && data &&
                             cache->mDesiredTexture == data &&
                             data->GetDesiredParameter(GL_TEXTURE_MAG_FILTER) == GL_LINEAR &&
                             GL::SamplesTexelCentres(cache->mModelviewStack.back(),
                                                     cache->mProjectionStack.back(),
                                                     cache->mViewportStack.back(), vtype, v,
                                                     set.GetCount(), indexed ? indices : nullptr,
                                                     indexCount, data->mInternalWidth,
                                                     data->mInternalHeight);
        // Set before the mesh is drawn and undone right after, because the filter stays with the
        // texture and later draws would sample it with nearest too.
        if (nearest)
            data->SetFilteringMode(0);
        // White vertices modulate nothing: without the colour array and with the texture
        // replacing the colour, software GL runs a plain texture fetch (its copy fast path
        // where nothing is blended), the same pixels at a fraction of the cost.
        const TColor32 colour = cache->mDesiredColor;
        if (mListing.IsListing())
            ListDraw(mode, set, indexed ? indices : nullptr, indexCount, nearest, plain);
        if (plain) {
            cache->SetAttribute(GL_COLOR_ARRAY, false);
            // With the array off, the current colour applies. GL_REPLACE takes alpha from it when
            // the texture format has none, so it must be opaque white to match the vertices.
            cache->mDesiredColor = TColor32(0xFFFFFFFFu);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        }
        GL::DrawMesh(mode, v, set.GetCount(), mToonTextureOn ? mToonTexture.get() : nullptr,
                     indexed ? indices : nullptr, indexCount);
        if (nearest)
            data->SetFilteringMode(1);
        if (plain) {
            // No other place here sets this mode, so without the reset later sprites would lose
            // their vertex colours.
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            cache->mDesiredColor = colour;
        }
        if (mOutlineOn)
            GL::DrawOutline(mode, v, set.GetCount(), TColor32(mOutlineColor).argb, mOutlineWidth,
                            indexed ? indices : nullptr, indexCount);
    }

    if (vtype == TVertexSet::kPreScaledTransformedLitVert) {
        cache->mProjectionStack.pop_back();
        cache->mModelviewStack.pop_back();
    }
    // Arrays pointed at the buffer would read it at the next draw's offsets: the caller's
    // memory is the rule.
    if (reuse && mVertexBuffers && vtype == TVertexSet::kTransformedLitVert && !indexed)
        glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TGLESRendererImpl::ListDraw(GLenum mode, const TVertexSet& set, const uint16_t* indices,
                                 uint32_t indexCount, bool nearest, bool plain)
{
    TGlStateCache* cache = TGlStateCache::GetInstance();
    const std::string name = TDrawListing::TextureName(mCurrentTexture);
    const bool blended = cache->IsEnabled(GL_BLEND);
    const TVertexSet::EVertexType vtype = set.GetType();
    // Areas are summed for triangle lists only, since strips and fans group their vertices
    // differently, and kVert positions still have to be transformed.
    if (mode != GL_TRIANGLES || vtype == TVertexSet::kVert) {
        mListing.AddOther(name, set.GetCount(), blended);
        return;
    }
    int32_t w = 0, h = 0;
    GetRenderTargetDims(&w, &h);
    TRect clip(0, 0, w, h);
    if (cache->IsEnabled(GL_SCISSOR_TEST)) {
        const TRect& s = cache->mScissorStack.back();
        // The listing counts rows from the top, so the display's flipped scissor is turned back:
        // with height 600, GL rows 490 to 590 are rows 10 to 110. For a texture target it was not
        // flipped.
        clip = mRenderTarget ? s : TRect(s.left, h - s.bottom, s.right, h - s.top);
    }
    const uint32_t stride = vtype == TVertexSet::kPreScaledTransformedLitVert ? 28 : 24;
    mListing.AddTriangles(name, static_cast<const uint8_t*>(set.GetData()), stride, set.GetCount(), indices,
                          indexCount, &clip, blended, nearest, plain);
}

// Screen runs: the whole display as viewport, identity transforms and the projection that
// Begin2d sets for a viewport covering the display, so vertices already moved by their
// window's corner land where their own viewport would have put them.
void TGLESRendererImpl::DrawScreenTriangles(const TVertexSet& set, const TRect* scissor,
                                            bool opaque, int reuse)
{
    if (set.GetCount() == 0 || mRenderTarget)
        return;
    TGlStateCache* cache = TGlStateCache::GetInstance();
    ClearDepthIfUsed();
    TGLESTextureData* data = GetGLESTextureData(mCurrentTexture);
    cache->mDesiredTexture = (data && !data->IsSlow() && data->GetGLName()) ? data : nullptr;
    int32_t w = 0, h = 0;
    GetRenderTargetDims(&w, &h);
    const TRect savedViewport = cache->mViewportStack.back();
    const TRect savedScissor = cache->mScissorStack.back();
    const bool savedScissorOn = cache->IsEnabled(GL_SCISSOR_TEST);
    const TMat4 savedProjection = cache->mProjectionStack.back();
    const TMat4 savedModelview = cache->mModelviewStack.back();
    cache->mViewportStack.back() = TRect(0, 0, w, h);
    TMat4 p;
    p.Orthogonal(0.0f, (float)w, (float)h, 0.0f, 0.0f, 1.0f);
    cache->mProjectionStack.back() = p;
    cache->mModelviewStack.back() = TMat4::IDENTITY;
    // The scissor comes in display rows and is flipped here. mClipRect plays no part, and null
    // means no clipping at all.
    if (scissor)
        ApplyScissor(cache, Intersect(TRect(scissor->left, h - scissor->bottom, scissor->right,
                                            h - scissor->top), TRect(0, 0, w, h)), true);
    else
        ApplyScissor(cache, TRect(0, 0, w, h), false);
    const bool blend = cache->IsEnabled(GL_BLEND);
    // opaque is the caller's word that blending would change nothing; the switch is put back after
    // the draw.
    if (opaque && mFastPaths)
        cache->SetAttribute(GL_BLEND, false);
    IssueArrays(TRenderer::kTriangleList, set, data, nullptr, 0, false, reuse);
    cache->SetAttribute(GL_BLEND, blend);
    ApplyScissor(cache, savedScissor, savedScissorOn);
    cache->mViewportStack.back() = savedViewport;
    cache->mProjectionStack.back() = savedProjection;
    cache->mModelviewStack.back() = savedModelview;
}

void TGLESRendererImpl::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                 const TColor& colour, std::shared_ptr<TTexture> texture)
{
    TGlStateCache* cache = TGlStateCache::GetInstance();
    const bool blend = cache->IsEnabled(GL_BLEND);
    // A fill replaces pixels, alpha included, so blending is off for both paths, and the early
    // return has to put it back as well.
    cache->SetAttribute(GL_BLEND, false);
    if (texture) {
        // Into the texture's pixels; right and bottom are exclusive there.
        if (TGLESTextureData* data = GetGLESTextureData(texture))
            data->FillRect(left, top, right, bottom, colour);
        cache->SetAttribute(GL_BLEND, blend);
        return;
    }
    if (mData && mData->mDrawCache)
        mData->mDrawCache->FlushScreenRuns();
    ++mFrameDraws;
    ClearDepthIfUsed();
    int32_t w = 0, h = 0;
    GetRenderTargetDims(&w, &h);
    const TRect savedViewport = cache->mViewportStack.back();
    const TRect savedScissor = cache->mScissorStack.back();
    const bool savedScissorOn = cache->IsEnabled(GL_SCISSOR_TEST);
    cache->mModelviewStack.push_back(TMat4::IDENTITY);
    cache->mProjectionStack.push_back(TMat4::IDENTITY);
    int32_t glTop = top, glBottom = bottom;
    if (!mRenderTarget) {
        SetFlippedClip(cache, w, h);
        // Engine row r is display GL row h - 1 - r; the rows are inclusive.
        glTop = h - 1 - bottom;
        glBottom = h - 1 - top;
    }
    cache->mViewportStack.back() = TRect(0, 0, w, h);
    cache->SetOrtho(0, (float)w, 0, (float)h, -1.0f, 1.0f);
    TColor32 savedColour = cache->mDesiredColor;
    TGLESTextureData* savedTexture = cache->mDesiredTexture;
    cache->mDesiredColor = TColor32(colour);
    cache->mDesiredTexture = nullptr;
    // The rows given are inclusive, the quad's far edges exclusive, hence the added ones. On a
    // display 600 high, rows 10 to 19 become GL rows 580 to 589 and a quad from 580 to 590.
    const TRect quad((int32_t)left, glTop, (int32_t)right + 1, glBottom + 1);
    // ClearRect reads the clip from the cache, so it runs after SetFlippedClip. It may leave the
    // scissor narrowed to the quad, which the restore below undoes.
    if (!ClearRect(cache, quad, cache->mDesiredColor, w, h))
        GL::DrawRect((int16_t)quad.left, (int16_t)quad.top, (int16_t)quad.right, (int16_t)quad.bottom);
    cache->mDesiredColor = savedColour;
    cache->mDesiredTexture = savedTexture;
    ApplyScissor(cache, savedScissor, savedScissorOn);
    cache->mViewportStack.back() = savedViewport;
    cache->mModelviewStack.pop_back();
    cache->mProjectionStack.pop_back();
    cache->SetAttribute(GL_BLEND, blend);
}

// The fill quad replaces its pixels (blending is off, no texture, no lighting). Where no
// test can drop its fragments (alpha, depth, stencil) and no logic op mixes them, a clear
// limited by the scissor to the quad (and the clip) writes the same bytes: the colour is
// given as bytes, so the clear's conversion gives them back exactly. On software GL a
// clear costs a fraction of a drawn quad. False: the quad must be drawn.
bool TGLESRendererImpl::ClearRect(TGlStateCache* cache, const TRect& glRect, TColor32 colour,
                                  int32_t w, int32_t h)
{
    if (!mFastPaths)
        return false;
    for (GLenum cap : {GL_ALPHA_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_COLOR_LOGIC_OP})
        if (cache->IsEnabled(cap))
            return false;
    // A clear ignores the viewport, so the target's bounds and an active clip are applied to the
    // area by hand. Both rectangles are in GL rows already.
    TRect area = Intersect(glRect, TRect(0, 0, w, h));
    if (cache->IsEnabled(GL_SCISSOR_TEST))
        area = Intersect(area, cache->mScissorStack.back());
    // Nothing visible is left, and true tells the caller that the fill is complete.
    if (area.right <= area.left || area.bottom <= area.top)
        return true;
    cache->SetAttribute(GL_SCISSOR_TEST, true);
    cache->mScissorStack.back() = area;
    if (mListing.IsListing())
        mListing.AddFill(mRenderTarget ? area : TRect(area.left, h - area.bottom, area.right, h - area.top));
    // glClear obeys GL's own scissor, so the cached one must be sent first.
    cache->SynchronizeVtAndGlStates();
    glClearColor(colour.Red() / 255.0f, colour.Green() / 255.0f, colour.Blue() / 255.0f,
                 colour.Alpha() / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

uint32_t TGLESRendererImpl::GetOutsideChanges() const
{
    return TGLESTextureData::GetPixelChanges();
}

// Everything DrawScreenTriangles reads besides its vertices: the state, and which pixels its texture holds.
uint64_t TGLESRendererImpl::GetScreenRunKey()
{
    // Zero stands for a run without a key: the toon and outline state is not mixed in below.
    if (!mFastPaths || mToonTextureOn || mOutlineOn)
        return 0;
    TGlStateCache* cache = TGlStateCache::GetInstance();
    uint64_t key = 1469598103934665603ull;
    // XOR followed by a multiplication, so the result depends on the order of the values too.
    // State that DrawScreenTriangles comes to depend on must be mixed in here as well, or two
    // different runs could share a key.
    auto mix = [&key](uint64_t value) { key = (key ^ value) * 1099511628211ull; };
    for (GLenum cap : {GL_BLEND, GL_ALPHA_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_COLOR_LOGIC_OP,
                       GL_CULL_FACE, GL_DITHER, GL_SAMPLE_ALPHA_TO_COVERAGE})
        mix(cache->IsEnabled(cap));
    mix(cache->mDesiredBlendSrc);
    mix(cache->mDesiredBlendDst);
    mix(cache->mDesiredColorWrite);
    mix(cache->mDesiredAlphaWrite);
    mix(cache->mDesiredAlphaFunc);
    // Mixed in by its bits, since converting to an integer would turn 0.2 and 0.8 both into 0.
    uint32_t ref = 0;
    memcpy(&ref, &cache->mDesiredAlphaRef, sizeof ref);
    mix(ref);
    mix(uint64_t(mBlendMode));
    // The storage sampled: an animation's current frame, a sub-texture's backing.
    TGLESTextureData* data = GetGLESTextureData(mCurrentTexture);
    mix(uint64_t(reinterpret_cast<uintptr_t>(data)));
    // Its pixels: a run over a texture whose pixels changed is drawn again where it lies.
    if (data)
        mix(data->GetPixelStamp());
    if (data)
        for (GLenum name : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S,
                            GL_TEXTURE_WRAP_T})
            mix(uint64_t(uint32_t(data->GetDesiredParameter(name))));
    // The lowest bit is forced on so that a real key cannot be 0.
    return key | 1;
}

// *clamped is written only when the result is true, so the caller must look at the result first.
// It tells whether the texture coordinates are held to the edge in both directions.
bool TGLESRendererImpl::KeepsPixelsUnderClearTexels(bool* clamped)
{
    TGlStateCache* cache = TGlStateCache::GetInstance();
    // A source of alpha 0 adds nothing under GL_SRC_ALPHA, and the destination is multiplied by 1
    // - 0 or by 1, so both accepted pairs leave the pixel as it was.
    if (!mFastPaths || mToonTextureOn || mOutlineOn || !cache->IsEnabled(GL_BLEND) ||
        cache->mDesiredBlendSrc != GL_SRC_ALPHA ||
        (cache->mDesiredBlendDst != GL_ONE_MINUS_SRC_ALPHA && cache->mDesiredBlendDst != GL_ONE))
        return false;
    // Alpha testing is not in this list: it could only drop a clear fragment, which keeps the
    // pixel too.
    for (GLenum cap : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_COLOR_LOGIC_OP, GL_SAMPLE_ALPHA_TO_COVERAGE})
        if (cache->IsEnabled(cap))
            return false;
    const TGLESTextureData* data = GetGLESTextureData(mCurrentTexture);
    *clamped = data && data->GetDesiredParameter(GL_TEXTURE_WRAP_S) == GL_CLAMP_TO_EDGE &&
               data->GetDesiredParameter(GL_TEXTURE_WRAP_T) == GL_CLAMP_TO_EDGE;
    return true;
}

bool TGLESRendererImpl::ClearScreenRect(const TRect& rect, TColor32 colour)
{
    // Texture targets are refused, since the flip below assumes display rows. False means nothing
    // was cleared and the caller has to draw.
    if (mRenderTarget)
        return false;
    TGlStateCache* cache = TGlStateCache::GetInstance();
    ClearDepthIfUsed();
    int32_t w = 0, h = 0;
    GetRenderTargetDims(&w, &h);
    const TRect savedScissor = cache->mScissorStack.back();
    const bool savedScissorOn = cache->IsEnabled(GL_SCISSOR_TEST);
    cache->SetAttribute(GL_SCISSOR_TEST, false);
    // Right and bottom are exclusive here, unlike in FillRect: with height 600, rows 10 to 20
    // become GL rows 580 to 590 without adding one.
    const bool done = ClearRect(cache, TRect(rect.left, h - rect.bottom, rect.right, h - rect.top),
                                colour, w, h);
    ApplyScissor(cache, savedScissor, savedScissorOn);
    return done;
}

void TGLESRendererImpl::PostEndDraw(bool capture)
{
    if (!capture || !mData || !mData->mCaptureTexture)
        return;
    std::shared_ptr<TTexture> target = mData->mCaptureTexture;
    mData->mCaptureTexture.reset();   // one capture per request
    TGLESTextureData* data = GetGLESTextureData(target);
    int32_t w = mData->mWidth, h = mData->mHeight;
    // The request is already used up here, so a capture that cannot be made is dropped, not tried
    // again.
    if (!data || data->IsSlow() || w <= 0 || h <= 0)
        return;
    // The display's rows are read bottom up and stored top down, like every texture.
    std::vector<TColor32> pixels(size_t(w) * h);
    // glReadPixels reads the framebuffer bound in GL, so a target change still waiting in the
    // cache must be carried out first.
    TGlStateCache::GetInstance()->SynchronizeVtAndGlStates();
    glReadPixels(0, 0, w, h, GL_BGRA_EXT, GL_UNSIGNED_BYTE, pixels.data());
    // Rows are swapped in pairs from the outside in: with 5 rows, 0 and 4, then 1 and 3, while row
    // 2 stays.
    for (int32_t r = 0; r < h / 2; ++r)
        std::swap_ranges(pixels.begin() + size_t(r) * w, pixels.begin() + size_t(r + 1) * w,
                         pixels.begin() + size_t(h - 1 - r) * w);
    data->FillSurface((uint32_t)w, (uint32_t)h, pixels.data());
}

} // namespace ZI50
