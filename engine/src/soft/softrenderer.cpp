// TSoftRendererImpl: frames, render targets, recording of draws and fills, and the frame's
// drawing over bands of rows at its end. Every call goes on to the GL backend while GL
// draws (the state setters are in softstate.cpp, the hand-over in softhandoff.cpp).
#include "soft/softrenderer.h"
#include "soft/softlines.h"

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
#include "gles/texelexact.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace ZI50 {

namespace {

// Threads drawing a frame: "renderthreads", else LP_NUM_THREADS (the figure software GL
// is given), else 2.
int ThreadCount()
{
    int n = TPlatform::GetConfig("renderthreads", "0").to_int();
    if (n <= 0) {
        const char* lp = getenv("LP_NUM_THREADS");
        // atoi gives 0 for text that is no number; the clamp at the end then makes that one
        // thread.
        n = lp && *lp ? atoi(lp) : 2;
    }
    // hardware_concurrency may answer 0 where the count is unknown, so the limit starts from at
    // least one core.
    const int cores = (int)std::max(1u, std::thread::hardware_concurrency());
    // Asking for 32 gives 8 on an 8-core machine and 16 on a 64-core one; the result is at least
    // 1, which the pool and Execute's band count build on.
    return std::max(1, std::min(n, std::min(cores, 16)));
}

// The intersection of two rectangles. Where they don't meet, the result is inverted rather than
// normalised: 0..10 cut with 20..30 gives left 20, right 10, so an empty result shows as left >=
// right or top >= bottom.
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
    // Recorded commands hold plain pointers to a texture's copy, so they have to be drawn with the
    // old texels before the copy is read again.
    mTextures.SetBeforeReread([this] { Execute(); });
    cvWriteDbg("Renderer: drawing in main memory on %d threads", mPool.GetThreads());
}

TSoftRendererImpl::~TSoftRendererImpl()
{
    // Another backend may have registered itself since; its registration must survive this one's
    // end.
    if (msRendererImplInstance == this)
        msRendererImplInstance = nullptr;
}

TGLESTextureData* TSoftRendererImpl::CurrentData() const
{
    return TGLESRendererImpl::GetGLESTextureData(mCurrentTexture);
}

// ---- frames and targets -----------------------------------------------------------------

bool TSoftRendererImpl::BeginDraw()
{
    mInFrame = true;
    mFrameDraws = 0;
    mFrameDrew3d = false;
    mListing.BeginFrame();
    const int32_t w = mData ? mData->mWidth : 0, h = mData ? mData->mHeight : 0;
    if (w != mFrameWidth || h != mFrameHeight) {
        // Recorded commands point into mFrame, and assign below may move its storage, so they are
        // drawn while the old pixels still exist.
        Execute();
        mFrameWidth = std::max(w, 0);
        mFrameHeight = std::max(h, 0);
        // Starts as opaque black. While the size stays the same nothing is cleared here, so a
        // frame is drawn over the picture of the one before.
        mFrame.assign(size_t(mFrameWidth) * mFrameHeight, 0xFF000000u);
    }
    // Tested only at a frame's start, so the picture comes back before this frame has drawn
    // anything.
    if (mDisplayOnGL && mFramesWithout3d >= kFramesBeforeMemory)
        TakeFrameFromGL();
    if (mGL)
        mGL->BeginDraw();
    return true;
}

void TSoftRendererImpl::EndDraw()
{
    // The display's picture must be complete before the listing and the texture copies close their
    // frame below, as commands still sample those copies.
    if (!mDisplayOnGL)
        Execute();
    if (mGL)
        mGL->EndDraw();
    mListing.EndFrame();
    mTextures.EndFrame();
    // Counted only while GL holds the display. A frame with 3D sets it to 0; after 30 frames
    // without any it stands at 30, and the next BeginDraw reads the picture back.
    if (mDisplayOnGL)
        mFramesWithout3d = mFrameDrew3d ? 0 : mFramesWithout3d + 1;
    mInFrame = false;
}

void TSoftRendererImpl::ClearZBuffer()
{
    // Nothing drawn here tests depth; GL clears its own when it takes over.
    if (OnGL())
        mGL->ClearZBuffer();
}

// Fills out with a view of live storage, not a copy: the open target's pixels or the display's.
// False if the target has no copy here or the frame has no size; callers then record nothing.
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
    // What is recorded so far belongs to the previous target and may sample the very texture that
    // is about to be drawn into, so it is drawn first.
    Execute();
    mRenderTarget = texture;
    if (!texture)
        return false;
    if (mDisplayOnGL) {
        // GL draws the targets too while it holds the picture.
        mTargetOnGL = true;
        // mRenderTarget and mTargetOnGL are set before this call, so OnGL() already answers for
        // the new target if GL's work comes back through this object. Both are undone on failure,
        // which makes the display current again.
        if (!mGL->BeginRenderTarget(texture)) {
            mTargetOnGL = false;
            mRenderTarget.reset();
            return false;
        }
        return true;
    }
    TGLESTextureData* data = TGLESRendererImpl::GetGLESTextureData(texture);
    soft::TSurface surface;
    if (!data || data->IsSlow() || !mTextures.Target(data, &surface)) {
        cvWriteDbg("Warning: Texture %s has no pixels of its own to draw into.", texture->GetName().c_str());
        mRenderTarget.reset();
        return false;
    }
    mTargetData = data;
    mTextures.SetOpenTarget(data);
    mTextures.NoteOwnTargetDraw();
    data->ForgetContent();
    // Balanced by the PopViewport and PopClippingRectangle in EndRenderTarget; the two must stay
    // paired.
    PushTargetView((int32_t)texture->GetWidth(), (int32_t)texture->GetHeight());
    return true;
}

void TSoftRendererImpl::EndRenderTarget()
{
    if (mTargetOnGL) {
        mGL->EndRenderTarget();   // its view is popped through the renderer, so kept here too
        mTargetOnGL = false;
        // Set only if the target was first opened in main memory and handed to GL later. Its copy
        // is then out of date; a target that GL opened from the start has none to drop.
        if (mTargetData)
            mTextures.Forget(mTargetData);   // GL drew into it
        mTextures.SetOpenTarget(nullptr);
        mTargetData = nullptr;
        mRenderTarget.reset();
        mState.colourWrite = true;
        return;
    }
    // Must come before WriteBack, which would otherwise send GL the pixels without the draws still
    // recorded.
    Execute();
    if (mTargetData)
        mTextures.WriteBack(mTargetData, 0, (int32_t)mTargetData->mInternalHeight);
    mTextures.SetOpenTarget(nullptr);
    mTargetData = nullptr;
    // Targets are drawn between frames, and a game may draw many before its next frame.
    mTextures.Tidy();
    mRenderTarget.reset();
    // Takes off the view that BeginRenderTarget pushed. PeekInstance may give null, and then there
    // is no stack to restore.
    if (TRenderer* renderer = TRenderer::PeekInstance()) {
        renderer->PopViewport();
        renderer->PopClippingRectangle();
    }
    mState.colourWrite = true;
}

// ---- recording --------------------------------------------------------------------------

TRect TSoftRendererImpl::TargetClip(const TRect& clip, const soft::TSurface& target) const
{
    // Keeps a command's clip inside its surface, however far the caller's rectangle reaches.
    return Cut(clip, TRect(0, 0, target.width, target.height));
}

// Stores a command, drawn later by Execute in the order recorded. Its vertices must already be in
// mVerts, since the row range is worked out from them here.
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
        // Heights from 10.5 to 20.2 give rows 10 up to 22, bottom exclusive: rounded outwards,
        // with one row to spare. The limits of -1 and 1 << 30 are applied while still in float,
        // because converting a float beyond the int range is undefined.
        c.top = (int32_t)std::max(-1.0f, std::floor(lo));
        c.bottom = (int32_t)std::min(float(1 << 30), std::ceil(hi) + 1);
    } else {
        c.top = c.rect.top;
        c.bottom = c.rect.bottom;
    }
    // Rows outside the clip can't change, so the bands that hold only such rows skip the command
    // as well.
    c.top = std::max(c.top, c.state.clip.top);
    c.bottom = std::min(c.bottom, c.state.clip.bottom);
}

void TSoftRendererImpl::PlaceVertices(const TVertexSet& set, bool screenPixels, bool lines)
{
    const TVertexSet::EVertexType vtype = set.GetType();
    // Both layouts start with three position floats. The 24-byte one has its colour at 12 and u, v
    // at 16 and 20; the 28-byte one has four more bytes before the colour, which moves these to
    // 16, 20 and 24.
    const uint32_t stride = vtype == TVertexSet::kPreScaledTransformedLitVert ? 28 : 24;
    const uint32_t colourAt = vtype == TVertexSet::kPreScaledTransformedLitVert ? 16 : 12;
    const uint32_t uvAt = colourAt + 4;
    int32_t w = 0, h = 0;
    GetRenderTargetDims(&w, &h);
    // These positions are target pixels already, so the matrices and the viewport are left out.
    const bool direct = screenPixels || vtype == TVertexSet::kPreScaledTransformedLitVert;
    // The viewport cut to the target; one lying wholly outside collapses to zero width or height
    // instead of turning negative.
    const TRect vp(std::max(0, std::min(mViewport.left, w)), std::max(0, std::min(mViewport.top, h)),
                   std::max(0, std::min(mViewport.right, w)), std::max(0, std::min(mViewport.bottom, h)));
    // Lines and points: placed as GL's vertex stage places them, whose last bit decides the
    // pixels at their ends; pre-scaled vertices pass GL's own projection over the target.
    soft::TLineSpace space;
    space.target = !OnDisplay();
    const TRect v = direct ? TRect(0, 0, w, h) : vp;
    space.left = float(v.left), space.top = float(v.top);
    space.width = float(v.right - v.left), space.height = float(v.bottom - v.top);
    const float sx = 2.0f / float(std::max(w, 1)), sy = 2.0f / float(std::max(h, 1));
    // Vertices are row vectors multiplied from the left, so world applies first and projection
    // last. Built once for the whole set.
    const TMat4 m = (mWorld * mView) * mProjection;
    const uint8_t* src = static_cast<const uint8_t*>(set.GetData());
    const uint32_t n = set.GetCount();
    mScratch.resize(n);
    for (uint32_t i = 0; i < n; ++i, src += stride) {
        float p[3];
        // Copied with memcpy because the vertex data is only a run of bytes, which need not be
        // aligned or typed as floats.
        memcpy(p, src, 12);
        soft::TRasterVert& out = mScratch[i];
        memcpy(&out.colour, src + colourAt, 4);
        memcpy(&out.u, src + uvAt, 4);
        memcpy(&out.v, src + uvAt + 4, 4);
        if (direct && !lines) {
            out.x = p[0];
            out.y = p[1];
            continue;
        }
        if (direct) {
            // fma rounds once where a separate multiply and add would round twice; a line's end
            // pixels can hang on that last bit.
            const float ndcY = space.target ? -std::fma(p[1], sy, -1.0f) : std::fma(p[1], -sy, 1.0f);
            space.Place(std::fma(p[0], sx, -1.0f), ndcY, &out.x, &out.y);
            continue;
        }
        const TVec4 c = TVec4(p[0], p[1], p[2], 1.0f) * m;
        // A zero w would divide by zero; with iw at 0 the vertex lands in the middle of the
        // viewport instead.
        const float iw = c.w != 0.0f ? 1.0f / c.w : 0.0f;
        if (lines) {
            space.Place(c.x * iw, c.y * iw, &out.x, &out.y);
            continue;
        }
        // Maps -1..1 onto the viewport, with y turned over. In one of 800 x 600 at the origin, x/w
        // = 0.5 gives 600 and y/w = 0.5 gives 150.
        out.x = vp.left + (c.x * iw + 1.0f) * 0.5f * (vp.right - vp.left);
        out.y = vp.top + (1.0f - c.y * iw) * 0.5f * (vp.bottom - vp.top);
    }
    if (lines)
        mLineSpace = space;   // the line code works in it as GL's rasteriser does
}

// Turns any of the six draw types into a plain triangle list at the end of mVerts. PlaceVertices
// fills mScratch first; the lambdas then copy from it in the order the type asks for. first and
// count describe the appended run, and count is written only if the draw type is known.
bool TSoftRendererImpl::AppendTriangles(TRenderer::EDrawType type, const TVertexSet& set,
                                        const uint16_t* indices, uint32_t indexCount, bool screenPixels,
                                        uint32_t* first, uint32_t* count)
{
    const TVertexSet::EVertexType vtype = set.GetType();
    if (vtype != TVertexSet::kLitVert && vtype != TVertexSet::kTransformedLitVert &&
        vtype != TVertexSet::kPreScaledTransformedLitVert)
        return false;
    const bool lines = type == TRenderer::kLines || type == TRenderer::kLineStrip || type == TRenderer::kPoints;
    PlaceVertices(set, screenPixels, lines);
    const uint32_t n = set.GetCount();
    // Flat shading gives a primitive the colour of its last vertex, as GL does.
    const bool flat = mKept.shadeMode == 1;
    *first = (uint32_t)mVerts.size();
    auto at = [&](uint32_t k) -> uint32_t { return indices ? indices[k] : k; };
    const uint32_t total = indices ? indexCount : n;
    // A triangle with an index past the set is dropped whole, so the list stays a multiple of
    // three and mScratch is never read beyond its end.
    auto push = [&](uint32_t a, uint32_t b, uint32_t c) {
        a = at(a), b = at(b), c = at(c);
        if (a < n && b < n && c < n) {
            for (uint32_t k : {a, b, c}) {
                mVerts.push_back(mScratch[k]);
                if (flat)
                    mVerts.back().colour = mScratch[c].colour;
            }
        }
    };
    auto line = [&](uint32_t a, uint32_t b) {
        a = at(a), b = at(b);
        if (a >= n || b >= n)
            return;
        soft::TRasterVert from = mScratch[a];
        if (flat)
            from.colour = mScratch[b].colour;
        soft::AppendLine(from, mScratch[b], mLineSpace, &mVerts);
    };
    switch (type) {
    case TRenderer::kTriangleList:
        // A rest of one or two vertices is ignored: 8 vertices give 2 triangles. The test is k + 3
        // <= total because total - 3 would wrap round for fewer than three, total being unsigned.
        for (uint32_t k = 0; k + 3 <= total; k += 3)
            push(k, k + 1, k + 2);
        break;
    case TRenderer::kTriangleStrip:
        // Each vertex from the third on closes a triangle with the two before it: 5 vertices give
        // 3.
        for (uint32_t k = 0; k + 3 <= total; ++k)
            push(k, k + 1, k + 2);
        break;
    case TRenderer::kTriangleFan:
        // Vertex 0 is shared by the whole fan: 5 vertices give the triangles 0 1 2, 0 2 3 and 0 3
        // 4.
        for (uint32_t k = 1; k + 2 <= total; ++k)
            push(0, k, k + 1);
        break;
    case TRenderer::kLines:
        for (uint32_t k = 0; k + 2 <= total; k += 2)
            line(k, k + 1);
        break;
    case TRenderer::kLineStrip:
        for (uint32_t k = 0; k + 2 <= total; ++k)
            line(k, k + 1);
        break;
    case TRenderer::kPoints:
        for (uint32_t k = 0; k < total; ++k)
            if (at(k) < n)
                soft::AppendPoint(mScratch[at(k)], mLineSpace, &mVerts);
        break;
    default:
        return false;
    }
    *count = (uint32_t)mVerts.size() - *first;
    // An empty result must not be recorded: Record and Execute take a command with count 0 for a
    // rectangle fill.
    return *count != 0;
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
    const bool needsGL = NeedsGL(set);
    // Noted even when GL is drawing already, because EndDraw decides from it whether the run of
    // frames without 3D goes on.
    mFrameDrew3d = mFrameDrew3d || needsGL;
    if (!OnGL()) {
        // Comes before the hand-over, so that the draw cache's queued runs are recorded ahead of
        // it and belong to the picture that GL receives.
        if (!CountDraw())
            return;
        if (needsGL) {
            if (OnDisplay())
                HandDisplayToGL();
            else
                HandTargetToGL();
        }
    }
    // Asked a second time because a hand-over just above changes the answer; this draw is then
    // GL's first.
    if (OnGL()) {
        if (indices)
            mGL->DrawIndexedVertices(type, set, indices, indexCount);
        else
            mGL->DrawVertices(type, set);
        return;
    }
    TCommand c;
    // The texture's copy first: reading it again draws what is recorded so far, and the
    // vertices recorded with it go (this draw's must be appended after that).
    c.sampler = mTextures.Sampler(CurrentData());
    if (!CurrentTarget(&c.target))
        return;
    if (!AppendTriangles(type, set, indices, indexCount, false, &c.first, &c.count))
        return;
    c.state = mState;
    // GL clips triangles to the viewport as well (pre-scaled vertices draw over the whole
    // target); lines and points were clipped to it, and may light pixels just past it.
    TRect clip(mClipRect);
    // The comparison relies on the order of the draw types: points and lines have lower values
    // than the triangle kinds.
    if (set.GetType() != TVertexSet::kPreScaledTransformedLitVert && type >= TRenderer::kTriangleList)
        clip = Cut(clip, mViewport);
    c.state.clip = TargetClip(clip, c.target);
    c.state.bottomUp = OnDisplay();
    Record(c);
    if (mListing.IsListing())
        ListDraw(type, c, set.GetCount(), mBlendOn);
}

bool TSoftRendererImpl::CountDraw()
{
    // Flushing can itself record commands, so callers do this before they take a sampler or append
    // vertices of their own.
    if (mData && mData->mDrawCache)
        mData->mDrawCache->FlushScreenRuns();   // queued sprites and fills come first
    if (!OnDisplay())
        return true;
    ++mFrameDraws;
    return !GL::GetDisplayDrawsDropped();
}

void TSoftRendererImpl::ListDraw(TRenderer::EDrawType type, const TCommand& c, uint32_t vertices, bool blended)
{
    // Runs after Record, so it reads the finished vertices back from mVerts. Only plain triangle
    // lists are listed with their geometry; the other types give just a name, a vertex count and
    // whether they blend.
    const std::string name = TDrawListing::TextureName(mCurrentTexture);
    if (type != TRenderer::kTriangleList) {
        mListing.AddOther(name, vertices, blended);
        return;
    }
    bool white = true;
    for (uint32_t i = c.first; i < c.first + c.count && white; ++i)
        white = mVerts[i].colour == 0xFFFFFFFFu;
    // Sampled at texel centres one texel a pixel, as GL's listing says of its sprites.
    bool nearest = false;
    const TGLESTextureData* data = CurrentData();
    if (mFastPaths && c.sampler.pixels && data && data->GetDesiredParameter(GL_TEXTURE_MAG_FILTER) == GL_LINEAR) {
        // SamplesTexelCentres wants vertices in a known layout, so the recorded ones are rebuilt
        // in it, with a fixed depth.
        std::vector<TTransformedLitVert> v(c.count);
        for (uint32_t i = 0; i < c.count; ++i) {
            const soft::TRasterVert& r = mVerts[c.first + i];
            v[i] = TTransformedLitVert{r.x, r.y, 0.1f, TColor32(r.colour), r.u, r.v};
        }
        TMat4 pixels;
        // The positions are target pixels by now, so this projection spans the whole target with y
        // running down, matching the rectangle passed as the viewport below.
        pixels.Orthogonal(0.0f, (float)c.target.width, (float)c.target.height, 0.0f, 0.0f, 1.0f);
        nearest = GL::SamplesTexelCentres(TMat4::IDENTITY, pixels, TRect(0, 0, c.target.width, c.target.height),
                                          TVertexSet::kTransformedLitVert, v.data(), c.count, nullptr, 0,
                                          data->mInternalWidth, data->mInternalHeight);
    }
    mListing.AddTriangles(name, reinterpret_cast<const uint8_t*>(mVerts.data() + c.first), sizeof(soft::TRasterVert),
                          c.count, nullptr, 0, &c.state.clip, blended, nearest, mFastPaths && white && c.sampler.pixels);
}

void TSoftRendererImpl::DrawScreenTriangles(const TVertexSet& set, const TRect* scissor, bool opaque, int reuse)
{
    if (OnGL()) {
        mGL->DrawScreenTriangles(set, scissor, opaque, reuse);
        return;
    }
    // Screen runs belong to the display alone; with a render target open nothing is recorded.
    if (set.GetCount() == 0 || mRenderTarget || GL::GetDisplayDrawsDropped())
        return;
    TCommand c;
    c.sampler = mTextures.Sampler(CurrentData());   // before the vertices (see Draw)
    if (!CurrentTarget(&c.target))
        return;
    if (!AppendTriangles(TRenderer::kTriangleList, set, nullptr, 0, true, &c.first, &c.count))
        return;
    c.state = mState;
    // The caller's opaque flag lets the blend be dropped: with source alpha at 255, source-over
    // gives the source colour anyway, and replacing skips reading the pixel.
    if (opaque && mFastPaths)
        c.state.blend = soft::kBlendNone;
    // Neither the clip rectangle nor the viewport applies here: without a scissor the run may draw
    // over the whole surface.
    c.state.clip = TargetClip(scissor ? *scissor : TRect(0, 0, c.target.width, c.target.height), c.target);
    c.state.bottomUp = true;
    Record(c);
    if (mListing.IsListing())
        ListDraw(TRenderer::kTriangleList, c, set.GetCount(), mBlendOn && !(opaque && mFastPaths));
}

void TSoftRendererImpl::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const TColor& colour,
                                 std::shared_ptr<TTexture> texture)
{
    if (OnGL()) {
        mGL->FillRect(left, top, right, bottom, colour, texture);
        return;
    }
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
    // The arguments include their last pixel while a command's rectangle doesn't: left 0 and right
    // 9 cover ten pixels and become 0..10.
    c.rect = TRect(left, top, right + 1, bottom + 1);
    c.colour = TColor32(colour).argb;
    Record(c);
    if (mListing.IsListing() && !mState.alphaRef)   // listed as GL lists its fills done as clears
        mListing.AddFill(Cut(c.rect, c.state.clip));
}

bool TSoftRendererImpl::ClearScreenRect(const TRect& rect, TColor32 colour)
{
    if (OnGL())
        return mGL->ClearScreenRect(rect, colour);
    // False means that nothing was done and the caller has to clear some other way. With an alpha
    // test on, a plain fill might not match what a drawn rectangle would leave.
    if (mRenderTarget || !mFastPaths || mState.alphaRef)
        return false;
    // Dropped draws count as done, so the caller doesn't try again by another route.
    if (GL::GetDisplayDrawsDropped())
        return true;
    TCommand c;
    if (!CurrentTarget(&c.target))
        return true;
    c.state = mState;
    c.state.clip = TRect(0, 0, c.target.width, c.target.height);
    // Taken as it stands, with right and bottom exclusive, unlike the coordinates FillRect gets.
    c.rect = rect;
    c.colour = colour.argb;
    Record(c);
    if (mListing.IsListing())
        mListing.AddFill(Cut(rect, c.state.clip));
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
        // A fill is weighed like the two triangles of a quad, six vertices.
        work += c.count ? c.count : 6;
    }
    // Two bands a thread: each band passes over every command, so few bands cost least
    // where the threads' shares come out even enough; a small job stays on this thread.
    const int threads = mPool.GetThreads();
    // Up to 24 vertices, four quads, stay in a single band. With 4 threads anything larger is cut
    // into 8 bands, though never into more bands than there are rows.
    int bands = threads > 1 && work > 24 ? threads * 2 : 1;
    bands = std::max(1, std::min(bands, std::max(1, (int)rows)));
    // Rounded up so that the bands cover every row: 1081 rows in 8 bands give a step of 136, and
    // the last band has the remaining 129.
    const int32_t step = (rows + bands - 1) / std::max(1, bands);
    const soft::TRasterVert* verts = mVerts.data();
    // Bands share no rows, so the threads write to separate pixels without locks, and within a
    // band the commands keep their recorded order, which blending depends on. Run has to return
    // only after the last band, since the lists are emptied right after it.
    mPool.Run(bands, [&](int band) {
        // The width is left open, as each command's own clip limits the columns. With few rows the
        // last bands can be empty: 10 rows in 8 bands give a step of 2, and bands 5 to 7 find
        // nothing to draw.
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
    // Both lists go together, because the commands' first values index mVerts; the next vertex
    // appended is number 0 again.
    mCommands.clear();
    mVerts.clear();
}

void TSoftRendererImpl::PostEndDraw(bool capture)
{
    if (mDisplayOnGL) {
        mGL->PostEndDraw(capture);
        return;
    }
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
    if (mDisplayOnGL)
        return false;
    // Draws may have been recorded since EndDraw. The caller then gets a pointer to the live
    // picture, which later drawing changes and a change of size can invalidate.
    Execute();
    *pixels = mFrame.data();
    *width = mFrameWidth;
    *height = mFrameHeight;
    return true;
}

uint32_t TSoftRendererImpl::GetFrameDraws() const
{
    // A frame handed over midway has draws on both sides, so the two counts are added.
    return mFrameDraws + (mGL ? mGL->GetFrameDraws() : 0);
}

uint32_t TSoftRendererImpl::GetOutsideChanges() const
{
    return TGLESTextureData::GetPixelChanges();
}

// Everything a screen run reads besides its vertices: the state and the texels sampled.
uint64_t TSoftRendererImpl::GetScreenRunKey()
{
    if (OnGL())
        return mGL->GetScreenRunKey();
    // 0 stands for no key; the last line sets the lowest bit so that a real key can't come out as
    // 0.
    if (!mFastPaths)
        return 0;
    uint64_t key = 1469598103934665603ull;
    // Multiplying after each xor makes the order count, so the same values mixed in another order
    // generally give another key.
    auto mix = [&key](uint64_t value) { key = (key ^ value) * 1099511628211ull; };
    mix(mState.blend);
    mix(mState.alphaRef);
    mix(mState.colourWrite);
    mix(mState.alphaWrite);
    mix(uint64_t(mBlendMode));
    mix(mKept.shadeMode == 1);
    TGLESTextureData* data = CurrentData();
    // The address tells textures apart, and the pixel stamp below tells apart different contents
    // of the same texture.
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
    if (OnGL())
        return mGL->KeepsPixelsUnderClearTexels(clamped);
    // In both of these modes a source alpha of 0 adds nothing and leaves the pixel at its full
    // weight: source-over gives 0 * src + (1 - 0) * dst, which is dst. Other modes, and depth
    // testing, get false, and clamped is then left unwritten.
    if (!mFastPaths || mDepthTest ||
        (mState.blend != soft::kBlendSrcOver && mState.blend != soft::kBlendAddAlpha))
        return false;
    const TGLESTextureData* data = CurrentData();
    *clamped = data && data->GetDesiredParameter(GL_TEXTURE_WRAP_S) == GL_CLAMP_TO_EDGE &&
               data->GetDesiredParameter(GL_TEXTURE_WRAP_T) == GL_CLAMP_TO_EDGE;
    return true;
}

} // namespace ZI50
