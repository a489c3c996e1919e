// TSoftRendererImpl: state, recording of draws and fills, render targets, and the frame's
// drawing over bands of rows at its end.
#include "soft/softrenderer.h"

#include "core/render/rendererdata.h"
#include "cv/dbg.h"
#include "cv/drawcache.h"
#include "cv/platform.h"
#include "cv/renderer.h"
#include "cv/texture.h"
#include "cv/vertexset.h"
#include "gles/glesrenderer.h"
#include "gles/glestexturedata.h"
#include "gles/glutil.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace ZI50 {

namespace {

bool gSoftAlphaTestWarning = true;

// Threads drawing a frame: "renderthreads", else LP_NUM_THREADS (the figure software GL
// is given), else 2.
int ThreadCount()
{
    int n = TPlatform::GetConfig("renderthreads", "0").to_int();
    if (n <= 0) {
        const char* lp = getenv("LP_NUM_THREADS");
        n = lp && *lp ? atoi(lp) : 2;
    }
    const int cores = (int)std::max(1u, std::thread::hardware_concurrency());
    return std::max(1, std::min(n, std::min(cores, 16)));
}

TRect Cut(const TRect& a, const TRect& b)
{
    return TRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom));
}

} // namespace

TSoftRendererImpl::TSoftRendererImpl(TRendererData* data) : mData(data), mPool(ThreadCount())
{
    mFastPaths = TPlatform::GetConfig("renderfastpaths", "1").to_int() != 0;
    msRendererImplInstance = this;
    mTextures.SetBeforeReread([this] { Execute(); });
    cvWriteDbg("Renderer: drawing in main memory on %d threads", mPool.GetThreads());
}

TSoftRendererImpl::~TSoftRendererImpl()
{
    if (msRendererImplInstance == this)
        msRendererImplInstance = nullptr;
}

TGLESTextureData* TSoftRendererImpl::CurrentData() const
{
    return TGLESRendererImpl::GetGLESTextureData(mCurrentTexture);
}

// ---- state ----------------------------------------------------------------------------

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
}

void TSoftRendererImpl::SetAlphaTest(uint8_t reference)
{
    if (reference && gSoftAlphaTestWarning) {
        gSoftAlphaTestWarning = false;
        cvWriteDbg("WARNING: Alpha testing requested.  Alpha testing is slow on older iPhone "
                   "hardware.");
    }
    mState.alphaRef = reference;
}

void TSoftRendererImpl::SetFilteringMode(int32_t mode)
{
    if (TGLESTextureData* data = CurrentData())
        data->SetFilteringMode(mode);
}

void TSoftRendererImpl::SetTextureMapMode(int32_t uMode, int32_t vMode)
{
    if (TGLESTextureData* data = CurrentData())
        data->SetTextureMapMode(uMode, vMode);
}

void TSoftRendererImpl::SetOrthogonalProjection(float nearZ, float farZ)
{
    int32_t w = 0, h = 0;
    GetRenderTargetDims(&w, &h);
    const TRect& v = mViewport;
    float left = v.left < 0 ? (float)-v.left : 0.0f;
    float top = v.top < 0 ? (float)-v.top : 0.0f;
    float right = (float)(v.right - v.left) - (v.right > w ? (float)(v.right - w) : 0.0f);
    float bottom = (float)(v.bottom - v.top) - (v.bottom > h ? (float)(v.bottom - h) : 0.0f);
    TMat4 p;
    p.Orthogonal(left, right, bottom, top, nearZ, farZ);
    mProjection = p;
}

void TSoftRendererImpl::PushOrthographicProjection(bool useViewport)
{
    int32_t w = 0, h = 0;
    GetRenderTargetDims(&w, &h);
    float width = (float)(useViewport ? mViewport.right - mViewport.left : w);
    float height = (float)(useViewport ? mViewport.bottom - mViewport.top : h);
    mProjectionStack.push_back(mProjection);
    mProjection.Orthogonal(0, width, height, 0, -1.0f, 1.0f);
}

void TSoftRendererImpl::PopOrthographicProjection()
{
    if (mProjectionStack.empty())
        return;
    mProjection = mProjectionStack.back();
    mProjectionStack.pop_back();
}

void TSoftRendererImpl::SetViewport(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    mViewport = TRect(left, top, right, bottom);
}

void TSoftRendererImpl::GetRenderTargetDims(int32_t* width, int32_t* height) const
{
    int32_t w = mData ? mData->mWidth : 0, h = mData ? mData->mHeight : 0;
    if (mRenderTarget) {
        w = (int32_t)mRenderTarget->GetWidth();
        h = (int32_t)mRenderTarget->GetHeight();
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
}

void TSoftRendererImpl::GetSurfaceSize(int32_t* width, int32_t* height)
{
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, v);
    *width = v[2];
    *height = v[3];
}

str TSoftRendererImpl::GetOption(const str& key) const
{
    if (key == "backend")
        return str("cpu");
    return str();
}

// ---- frames and targets -----------------------------------------------------------------

bool TSoftRendererImpl::BeginDraw()
{
    mFrameDraws = 0;
    const int32_t w = mData ? mData->mWidth : 0, h = mData ? mData->mHeight : 0;
    if (w != mFrameWidth || h != mFrameHeight) {
        Execute();
        mFrameWidth = std::max(w, 0);
        mFrameHeight = std::max(h, 0);
        mFrame.assign(size_t(mFrameWidth) * mFrameHeight, 0xFF000000u);
    }
    return true;
}

void TSoftRendererImpl::EndDraw()
{
    Execute();
    mTextures.EndFrame();
}

bool TSoftRendererImpl::CurrentTarget(soft::TSurface* out)
{
    if (mRenderTarget)
        return mTargetData && mTextures.Target(mTargetData, out);
    if (mFrame.empty())
        return false;
    out->pixels = mFrame.data();
    out->width = mFrameWidth;
    out->height = mFrameHeight;
    out->pitch = mFrameWidth;
    return true;
}

bool TSoftRendererImpl::BeginRenderTarget(std::shared_ptr<TTexture> texture)
{
    Execute();
    mRenderTarget = texture;
    if (!texture)
        return false;
    TGLESTextureData* data = TGLESRendererImpl::GetGLESTextureData(texture);
    soft::TSurface surface;
    if (!data || data->IsSlow() || !mTextures.Target(data, &surface)) {
        cvWriteDbg("Warning: Texture %s has no pixels of its own to draw into.", texture->GetName().c_str());
        mRenderTarget.reset();
        return false;
    }
    mTargetData = data;
    mTextures.NoteOwnTargetDraw();
    data->ForgetContent();
    PushTargetView((int32_t)texture->GetWidth(), (int32_t)texture->GetHeight());
    return true;
}

void TSoftRendererImpl::EndRenderTarget()
{
    Execute();
    if (mTargetData)
        mTextures.WriteBack(mTargetData, 0, (int32_t)mTargetData->mInternalHeight);
    mTargetData = nullptr;
    // Targets are drawn between frames, and a game may draw many before its next frame.
    mTextures.Tidy();
    mRenderTarget.reset();
    if (TRenderer* renderer = TRenderer::PeekInstance()) {
        renderer->PopViewport();
        renderer->PopClippingRectangle();
    }
    mState.colourWrite = true;
}

// ---- recording --------------------------------------------------------------------------

TRect TSoftRendererImpl::TargetClip(const TRect& clip, const soft::TSurface& target) const
{
    return Cut(clip, TRect(0, 0, target.width, target.height));
}

void TSoftRendererImpl::Record(const TCommand& command)
{
    mCommands.push_back(command);
    // The rows it may touch, so that a band passes it by at once.
    TCommand& c = mCommands.back();
    if (c.count) {
        float lo = mVerts[c.first].y, hi = lo;
        for (uint32_t i = c.first + 1; i < c.first + c.count; ++i) {
            lo = std::min(lo, mVerts[i].y);
            hi = std::max(hi, mVerts[i].y);
        }
        c.top = (int32_t)std::max(-1.0f, std::floor(lo));
        c.bottom = (int32_t)std::min(float(1 << 30), std::ceil(hi) + 1);
    } else {
        c.top = c.rect.top;
        c.bottom = c.rect.bottom;
    }
    c.top = std::max(c.top, c.state.clip.top);
    c.bottom = std::min(c.bottom, c.state.clip.bottom);
}

bool TSoftRendererImpl::AppendTriangles(TRenderer::EDrawType type, const TVertexSet& set,
                                        const uint16_t* indices, uint32_t indexCount, bool screenPixels,
                                        uint32_t* first, uint32_t* count)
{
    const TVertexSet::EVertexType vtype = set.GetType();
    uint32_t stride, colourAt, uvAt;
    switch (vtype) {
    case TVertexSet::kVert: stride = 32; colourAt = 0; uvAt = 24; break;
    case TVertexSet::kLitVert:
    case TVertexSet::kTransformedLitVert: stride = 24; colourAt = 12; uvAt = 16; break;
    case TVertexSet::kPreScaledTransformedLitVert: stride = 28; colourAt = 16; uvAt = 20; break;
    default: return false;
    }
    if (vtype == TVertexSet::kVert) {
        static bool sSaid = false;
        if (!sSaid) {
            sSaid = true;
            cvWriteDbg("Warning: the renderer in main memory draws 3D vertices unlit");
        }
    }
    // Vertices into target pixels.
    int32_t w = 0, h = 0;
    GetRenderTargetDims(&w, &h);
    const bool direct = screenPixels || vtype == TVertexSet::kPreScaledTransformedLitVert;
    const TRect vp(std::max(0, std::min(mViewport.left, w)), std::max(0, std::min(mViewport.top, h)),
                   std::max(0, std::min(mViewport.right, w)), std::max(0, std::min(mViewport.bottom, h)));
    const TMat4 m = (mWorld * mView) * mProjection;
    const uint8_t* src = static_cast<const uint8_t*>(set.GetData());
    const uint32_t n = set.GetCount();
    mScratch.resize(n);
    for (uint32_t i = 0; i < n; ++i, src += stride) {
        float p[3];
        memcpy(p, src, 12);
        soft::TRasterVert& out = mScratch[i];
        if (colourAt)
            memcpy(&out.colour, src + colourAt, 4);
        else
            out.colour = 0xFFFFFFFFu;
        memcpy(&out.u, src + uvAt, 4);
        memcpy(&out.v, src + uvAt + 4, 4);
        if (direct) {
            out.x = p[0];
            out.y = p[1];
            continue;
        }
        const TVec4 c = TVec4(p[0], p[1], p[2], 1.0f) * m;
        const float iw = c.w != 0.0f ? 1.0f / c.w : 0.0f;
        out.x = vp.left + (c.x * iw + 1.0f) * 0.5f * (vp.right - vp.left);
        out.y = vp.top + (1.0f - c.y * iw) * 0.5f * (vp.bottom - vp.top);
    }
    // Assembled as a list.
    *first = (uint32_t)mVerts.size();
    auto at = [&](uint32_t k) -> uint32_t { return indices ? indices[k] : k; };
    const uint32_t total = indices ? indexCount : n;
    auto push = [&](uint32_t a, uint32_t b, uint32_t c) {
        a = at(a), b = at(b), c = at(c);
        if (a < n && b < n && c < n) {
            mVerts.push_back(mScratch[a]);
            mVerts.push_back(mScratch[b]);
            mVerts.push_back(mScratch[c]);
        }
    };
    switch (type) {
    case TRenderer::kTriangleList:
        for (uint32_t k = 0; k + 3 <= total; k += 3)
            push(k, k + 1, k + 2);
        break;
    case TRenderer::kTriangleStrip:
        for (uint32_t k = 0; k + 3 <= total; ++k)
            push(k, k + 1, k + 2);
        break;
    case TRenderer::kTriangleFan:
        for (uint32_t k = 1; k + 2 <= total; ++k)
            push(0, k, k + 1);
        break;
    case TRenderer::kLines:
        for (uint32_t k = 0; k + 2 <= total; k += 2)
            PushLine(at(k), at(k + 1), n);
        break;
    case TRenderer::kLineStrip:
        for (uint32_t k = 0; k + 2 <= total; ++k)
            PushLine(at(k), at(k + 1), n);
        break;
    case TRenderer::kPoints:
        for (uint32_t k = 0; k < total; ++k)
            PushLine(at(k), at(k), n);
        break;
    default:
        return false;
    }
    *count = (uint32_t)mVerts.size() - *first;
    return *count != 0;
}

// A line segment (or a point, a == b) as the quad of the pixels GL lights for it: a
// horizontal or vertical segment from one pixel centre to another covers the pixels from
// the first up to, not including, the last (the diamond rule); others are drawn as a band
// one pixel wide along them. In the first vertex's colour and texture point.
void TSoftRendererImpl::PushLine(uint32_t a, uint32_t b, uint32_t n)
{
    if (a >= n || b >= n)
        return;
    const soft::TRasterVert& p = mScratch[a];
    const soft::TRasterVert& q = mScratch[b];
    float x0, y0, x1, y1;
    if (a == b) {
        x0 = std::floor(p.x);
        y0 = std::floor(p.y);
        x1 = x0 + 1;
        y1 = y0 + 1;
    } else if (p.y == q.y || p.x == q.x) {
        const bool across = p.y == q.y;
        const float from = across ? p.x : p.y, to = across ? q.x : q.y;
        // Pixels whose centres lie on [from, to) (or (to, from] going back).
        float lo = from < to ? std::nearbyint(from - 0.5f) : std::nearbyint(to - 0.5f) + 1;
        float hi = from < to ? std::nearbyint(to - 0.5f) : std::nearbyint(from - 0.5f) + 1;
        const float line = std::floor(across ? p.y : p.x);
        if (hi <= lo)
            return;
        x0 = across ? lo : line;
        x1 = across ? hi : line + 1;
        y0 = across ? line : lo;
        y1 = across ? line + 1 : hi;
    } else {
        const float dx = q.x - p.x, dy = q.y - p.y, len = std::sqrt(dx * dx + dy * dy);
        const float nx = -dy / len * 0.5f, ny = dx / len * 0.5f;
        soft::TRasterVert c[4] = {p, p, p, p};
        c[0].x = p.x + nx, c[0].y = p.y + ny;
        c[1].x = q.x + nx, c[1].y = q.y + ny;
        c[2].x = q.x - nx, c[2].y = q.y - ny;
        c[3].x = p.x - nx, c[3].y = p.y - ny;
        for (int i : {0, 1, 2, 0, 2, 3})
            mVerts.push_back(c[i]);
        return;
    }
    soft::TRasterVert c[4] = {p, p, p, p};
    c[0].x = x0, c[0].y = y0;
    c[1].x = x1, c[1].y = y0;
    c[2].x = x1, c[2].y = y1;
    c[3].x = x0, c[3].y = y1;
    for (int i : {0, 1, 2, 0, 2, 3})
        mVerts.push_back(c[i]);
}

void TSoftRendererImpl::DrawVertices(TRenderer::EDrawType type, const TVertexSet& set)
{
    if (set.GetCount() == 0)
        return;
    Draw(type, set, nullptr, 0);
}

void TSoftRendererImpl::DrawIndexedVertices(TRenderer::EDrawType type, const TVertexSet& set,
                                            const uint16_t* indices, uint32_t count)
{
    Draw(type, set, indices, count);
}

void TSoftRendererImpl::Draw(TRenderer::EDrawType type, const TVertexSet& set, const uint16_t* indices,
                             uint32_t indexCount)
{
    if (type < 1 || type > 6) {
        cvWriteDbg("Warning: Illegal type(%d) provided for DrawType in DrawVertices. Aborting "
                   "DrawVertices.\n",
                   (int)type);
        return;
    }
    if (!CountDraw())
        return;
    TCommand c;
    // The texture's copy first: reading it again draws what is recorded so far, and the
    // vertices recorded with it go (this draw's must be appended after that).
    c.sampler = mTextures.Sampler(CurrentData());
    if (!CurrentTarget(&c.target))
        return;
    if (!AppendTriangles(type, set, indices, indexCount, false, &c.first, &c.count))
        return;
    c.state = mState;
    c.state.clip = TargetClip(TRect(mClipRect), c.target);
    Record(c);
}

bool TSoftRendererImpl::CountDraw()
{
    if (mData && mData->mDrawCache)
        mData->mDrawCache->FlushScreenRuns();   // queued sprites and fills come first
    if (!OnDisplay())
        return true;
    ++mFrameDraws;
    return !GL::GetDisplayDrawsDropped();
}

void TSoftRendererImpl::DrawScreenTriangles(const TVertexSet& set, const TRect* scissor, bool opaque, int)
{
    if (set.GetCount() == 0 || mRenderTarget || GL::GetDisplayDrawsDropped())
        return;
    TCommand c;
    c.sampler = mTextures.Sampler(CurrentData());   // before the vertices (see Draw)
    if (!CurrentTarget(&c.target))
        return;
    if (!AppendTriangles(TRenderer::kTriangleList, set, nullptr, 0, true, &c.first, &c.count))
        return;
    c.state = mState;
    if (opaque && mFastPaths)
        c.state.blend = soft::kBlendNone;
    c.state.clip = TargetClip(scissor ? *scissor : TRect(0, 0, c.target.width, c.target.height), c.target);
    Record(c);
}

void TSoftRendererImpl::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const TColor& colour,
                                 std::shared_ptr<TTexture> texture)
{
    if (texture) {
        // Into the texture's pixels; right and bottom are exclusive there. Draws recorded
        // so far sample the pixels as they were.
        Execute();
        if (TGLESTextureData* data = TGLESRendererImpl::GetGLESTextureData(texture))
            data->FillRect(left, top, right, bottom, colour);
        return;
    }
    if (!CountDraw())
        return;
    TCommand c;
    if (!CurrentTarget(&c.target))
        return;
    c.state = mState;
    c.state.clip = TargetClip(TRect(mClipRect), c.target);
    c.rect = TRect(left, top, right + 1, bottom + 1);
    c.colour = TColor32(colour).argb;
    Record(c);
}

bool TSoftRendererImpl::ClearScreenRect(const TRect& rect, TColor32 colour)
{
    if (mRenderTarget || !mFastPaths || mState.alphaRef)
        return false;
    if (GL::GetDisplayDrawsDropped())
        return true;
    TCommand c;
    if (!CurrentTarget(&c.target))
        return true;
    c.state = mState;
    c.state.clip = TRect(0, 0, c.target.width, c.target.height);
    c.rect = rect;
    c.colour = colour.argb;
    Record(c);
    return true;
}

// ---- drawing ------------------------------------------------------------------------------

void TSoftRendererImpl::Execute()
{
    if (mCommands.empty())
        return;
    int32_t rows = 0;
    uint64_t work = 0;
    for (const TCommand& c : mCommands) {
        rows = std::max(rows, c.target.height);
        work += c.count ? c.count : 6;
    }
    // Two bands a thread: each band passes over every command, so few bands cost least
    // where the threads' shares come out even enough; a small job stays on this thread.
    const int threads = mPool.GetThreads();
    int bands = threads > 1 && work > 24 ? threads * 2 : 1;
    bands = std::max(1, std::min(bands, std::max(1, (int)rows)));
    const int32_t step = (rows + bands - 1) / std::max(1, bands);
    const soft::TRasterVert* verts = mVerts.data();
    mPool.Run(bands, [&](int band) {
        const TRect area(0, band * step, 1 << 30, std::min(rows, (band + 1) * step));
        for (const TCommand& c : mCommands) {
            if (c.bottom <= area.top || c.top >= area.bottom)
                continue;
            if (c.count)
                soft::DrawTriangles(c.target, area, c.state, c.sampler, verts + c.first, c.count);
            else
                soft::FillRect(c.target, area, c.state, c.rect, c.colour);
        }
    });
    mCommands.clear();
    mVerts.clear();
}

void TSoftRendererImpl::PostEndDraw(bool capture)
{
    if (!capture || !mData || !mData->mCaptureTexture)
        return;
    std::shared_ptr<TTexture> target = mData->mCaptureTexture;
    mData->mCaptureTexture.reset();   // one capture per request
    Execute();
    TGLESTextureData* data = TGLESRendererImpl::GetGLESTextureData(target);
    if (!data || data->IsSlow() || mFrame.empty())
        return;
    data->FillSurface((uint32_t)mFrameWidth, (uint32_t)mFrameHeight,
                      reinterpret_cast<const TColor32*>(mFrame.data()));
}

bool TSoftRendererImpl::GetMemoryFrame(const uint32_t** pixels, int32_t* width, int32_t* height)
{
    Execute();
    *pixels = mFrame.data();
    *width = mFrameWidth;
    *height = mFrameHeight;
    return true;
}

uint32_t TSoftRendererImpl::GetOutsideChanges() const
{
    return TGLESTextureData::GetPixelChanges();
}

// Everything a screen run reads besides its vertices: the state and the texels sampled.
uint64_t TSoftRendererImpl::GetScreenRunKey()
{
    if (!mFastPaths)
        return 0;
    uint64_t key = 1469598103934665603ull;
    auto mix = [&key](uint64_t value) { key = (key ^ value) * 1099511628211ull; };
    mix(mState.blend);
    mix(mState.alphaRef);
    mix(mState.colourWrite);
    mix(mState.alphaWrite);
    mix(uint64_t(mBlendMode));
    TGLESTextureData* data = CurrentData();
    mix(uint64_t(reinterpret_cast<uintptr_t>(data)));
    if (data) {
        mix(data->GetPixelStamp());
        for (GLenum name : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
            mix(uint64_t(uint32_t(data->GetDesiredParameter(name))));
    }
    return key | 1;
}

bool TSoftRendererImpl::KeepsPixelsUnderClearTexels(bool* clamped)
{
    if (!mFastPaths || mDepthTest ||
        (mState.blend != soft::kBlendSrcOver && mState.blend != soft::kBlendAddAlpha))
        return false;
    const TGLESTextureData* data = CurrentData();
    *clamped = data && data->GetDesiredParameter(GL_TEXTURE_WRAP_S) == GL_CLAMP_TO_EDGE &&
               data->GetDesiredParameter(GL_TEXTURE_WRAP_T) == GL_CLAMP_TO_EDGE;
    return true;
}

} // namespace ZI50
