// TRenderer: frame and 2D bracketing, render-target blocks, the effect pass over vertex sets,
// fills, the viewport and clip stacks, matrices, options and frame statistics.
#include "cv/renderer.h"

#include "core/render/rendererdata.h"
#include "core/render/rendererimpl.h"
#include "cv/dbg.h"
#include "cv/display.h"
#include "cv/drawcache.h"
#include "cv/effect.h"
#include "cv/platform.h"
#include "cv/texture.h"
#include "cv/texturetracker.h"
#include "cv/thread.h"
#include "cv/vertexset.h"

#include <algorithm>
#include <cstdio>

namespace ZI50 {

// Brackets drawing and passes it through a draw cache to a backend. BeginDraw or BeginRenderTarget
// takes the lock, Begin2d or Begin3d opens a pass inside it, and the matching End calls close them
// in reverse order. Vertex sets run through the current effect chain into the cache, which holds
// draws back, so changes of viewport, clip, matrix or effect first flush what was queued under the
// old state. One TRendererData is shared by renderer, cache and backend. Its flags for default
// view, world and projection record whether the transforms of Begin2d still hold, and so whether
// sprites may be batched in screen space.
TRenderer* TRenderer::mInstance = nullptr;
TRendererImpl* TRendererImpl::msRendererImplInstance = nullptr;

// mImpl is created from mData, so mData has to stay the member declared first.
TRenderer::TRenderer() : mData(new TRendererData), mImpl(TRendererImpl::Create(mData))
{
    mData->mDrawCache = new TDrawCache(mData, mImpl);
    mData->mScreenBatching = TPlatform::GetConfig("renderfastpaths", "1").to_int() != 0;
    // Kept frames depend on screen batching, so setting "renderfastpaths" to 0 turns both off
    // whatever "renderkeptframes" says.
    mData->mKeptFrames = mData->mScreenBatching &&
                         TPlatform::GetConfig("renderkeptframes", "1").to_int() != 0;
    mData->mDefault2dEffect = T2dEffect::Create();
    // Until the display layer reports a mode, the display is the surface the context has.
    int32_t w = 0, h = 0;
    mImpl->GetSurfaceSize(&w, &h);
    mData->mWidth = std::max(0, w);
    mData->mHeight = std::max(0, h);
    // These are the base entries of the viewport and clip stacks. The pops refuse to remove the
    // last entry, which is why the drawing code can use mClipStack.back() without testing for an
    // empty stack.
    mData->mViewportStack.push_back(TRect(0, 0, mData->mWidth, mData->mHeight));
    mImpl->SetViewport(0, 0, mData->mWidth, mData->mHeight);
    mData->mClipStack.push_back(TURect(0, 0, mData->mWidth, mData->mHeight));
    mImpl->SetClipRectangle(mData->mClipStack.back());
}

TRenderer::~TRenderer()
{
    TTextureTracker::GetInstance()->Release();
    delete mImpl;
    delete mData;
}

TRenderer* TRenderer::GetInstance()
{
    if (!mInstance)
        mInstance = new TRenderer;
    return mInstance;
}

// Null until GetInstance has finished building the renderer, and again after ShutDown; unlike
// GetInstance it does not create one.
TRenderer* TRenderer::PeekInstance() { return mInstance; }

void TRenderer::ShutDown()
{
    delete mInstance;
    mInstance = nullptr;
}

void TRenderer::FlushCache() { mData->mDrawCache->Flush(); }

TMutex& TRenderer::GetLock() { return mData->mLock; }

// ---- frames ---------------------------------------------------------------------------

bool TRenderer::BeginDraw()
{
    TTextureTracker::GetInstance()->StartFrame();
    // On success the lock stays held until EndDraw. If the backend refuses the frame it is given
    // back below, so a caller that gets false holds nothing and must not draw.
    mData->mLock.Lock(-1);
    mData->mInDraw = mImpl->BeginDraw();
    mData->mDrawCache->BeginFrame();
    if (!mData->mInDraw)
        mData->mLock.Unlock();
    if (mData->mTextureSwitchLog)
        cvWriteDbg("NEW FRAME: %d", mData->mLoggedFrames++);
    return mData->mInDraw;
}

void TRenderer::EndDraw(bool capture)
{
    TRendererData& d = *mData;
    UpdateFrameStatistics();
    // Drawn with the frame, so that the kept picture's redraw knows of it.
    if (d.mOverlayOn)
        DrawStatisticsOverlay();
    // A display that keeps its picture is redrawn only where the frame changed.
    TDisplay* display = TDisplay::GetInstance();
    // The kept picture is passed on only for a frame on the display with kept frames enabled; in
    // the other cases the cache gets 0 in its place.
    int32_t w = 0, h = 0;
    mImpl->GetRenderTargetDims(&w, &h);
    d.mDrawCache->EndFrame(display && d.mKeptFrames && !d.mInRenderTarget ? display->GetKeptPicture() : 0,
                           w, h);
    if (display && !d.mInRenderTarget) {
        // A positive count comes with a list of changed rectangles. Otherwise zero reports an
        // unchanged frame and a negative count reports a change without saying where, which is
        // what rects != 0 works out to in the else branch.
        const int rects = d.mDrawCache->GetLastFrameRects();
        if (rects > 0)
            display->NoteFrameEnded(d.mDrawCache->GetLastFrameRectList().data(), rects);
        else
            display->NoteFrameEnded(rects != 0);
    }
    // What is still queued has to reach the backend before it closes the frame.
    FlushCache();
    mImpl->EndDraw();
    d.mInDraw = false;
    // Unlocks only when this thread owns the lock, so a call whose BeginDraw failed does not
    // release a lock it never kept. PostEndDraw runs after the release.
    if (d.mLock.IsLockedByCurrentThread())
        d.mLock.Unlock();
    mImpl->PostEndDraw(capture);
}

void TRenderer::UpdateFrameStatistics()
{
    TRendererData& d = *mData;
    uint32_t now = TPlatform::GetTime();
    // In a ring of 60 slots, going 59 forward is going one back: index 0 reads slot 59 and index 5
    // reads slot 4. The 59 is therefore tied to kRingSize and must change with it.
    d.mLastFrameTime = now - d.mFrameTimeRing[(d.mRingIndex + 59) % TRendererData::kRingSize];
    d.mFrameTimeRing[d.mRingIndex] = now;
    d.mThrashRing[d.mRingIndex] = TTextureTracker::GetInstance()->GetFrameThrash();
    d.mRingIndex = (d.mRingIndex + 1) % TRendererData::kRingSize;
    // The index is back at 0 once per round of the ring, and the frame rate is refreshed only
    // then. A span of zero keeps the old rate instead of dividing by it.
    if (d.mRingIndex == 0) {
        uint32_t span = now - d.mFrameTimeRing[0];
        if (span > 0)
            d.mFramesPerSecond = 60000.0f / (float)span;
        // The thrash figures also wait for a wrap, and are renewed only if more than 1000 ticks
        // have gone by since the last time.
        if (now - d.mLastStatsTime > 1000) {
            float sum = 0.0f;
            uint32_t most = 0;
            for (int32_t t : d.mThrashRing) {
                sum += (float)t;
                most = std::max(most, (uint32_t)t);
            }
            d.mAverageThrash = sum / TRendererData::kRingSize;
            d.mMaxThrash = most;
            d.mLastStatsTime = now;
        }
    }
}

bool TRenderer::Begin2d()
{
    TRendererData& d = *mData;
    if (d.mIn2d) {
        cvWriteDbg("Begin2d called when already in Begin2d state");
        return false;
    }
    if (d.mIn3d) {
        cvWriteDbg("Begin2d called when already in Begin3d state");
        return false;
    }
    if (!d.mInDraw && !d.mInRenderTarget) {
        cvWriteDbg("ERROR: Calling Begin2d outside of a BeginDraw or BeginRenderTarget block!");
        return false;
    }
    // Has to come before mIn2d is set, because SetEffect ignores calls made inside a 2D block.
    SetEffect(d.mDefault2dEffect);
    // The default effect is one shared object that GetDefault2dEffect hands out, so its state may
    // have been altered since the last block. Each setting is put back here.
    T2dEffect& e = *d.mDefault2dEffect;
    e.SetColorWrite(true);
    e.SetAlphaWrite(true);
    e.SetTextureMapMode(TBasicEffect::kMapClamp, TBasicEffect::kMapClamp);
    e.SetBlendMode(TEffect::kBlendNormal);
    e.SetFilteringMode(TBasicEffect::kFilterLinear);
    e.SetDepthTest(false);
    e.SetDepthWrite(false);
    e.SetCullMode(TEffect::kCullNone);
    // SetViewMatrix lowers the flag itself, so it is raised after the call. In the other order it
    // would stay false and InScreenSpace2d would turn down the sprites of this block. World and
    // projection below follow the same pattern.
    if (!d.mViewIsDefault) {
        SetViewMatrix(TMat4::IDENTITY);
        d.mViewIsDefault = true;
    }
    if (!d.mWorldIsDefault) {
        SetWorldMatrix(TMat4::IDENTITY);
        d.mWorldIsDefault = true;
    }
    // The backend is asked only while mBackend2dReady is false. If it declines, mIn2d stays false,
    // Begin2d returns false and the drawing calls log and return.
    if (!d.mBackend2dReady)
        d.mBackend2dReady = mImpl->Begin2d();
    d.mIn2d = d.mBackend2dReady;
    if (!d.mProjectionIsDefault) {
        SetOrthogonalProjection(0.0f, 1.0f);
        d.mProjectionIsDefault = true;
    }
    return d.mIn2d;
}

void TRenderer::End2d()
{
    TRendererData& d = *mData;
    if (!d.mIn2d) {
        cvWriteDbg("End2d called when not in Begin2d state");
        return;
    }
    if (!d.mInDraw && !d.mInRenderTarget)
        cvWriteDbg("ERROR: Calling End2d after EndDraw or EndRenderTarget!");
    mImpl->End2d();
    if (!d.mViewIsDefault)
        SetViewMatrix(TMat4::IDENTITY);
    if (!d.mWorldIsDefault)
        SetWorldMatrix(TMat4::IDENTITY);
    d.mIn2d = false;
}

bool TRenderer::In2d() const { return mData->mIn2d; }

bool TRenderer::Begin3d()
{
    TRendererData& d = *mData;
    if (d.mIn2d || d.mIn3d) {
        cvWriteDbg(d.mIn2d ? "Begin3d called when already in Begin2d state"
                           : "Begin3d called when already in Begin3d state");
        return false;
    }
    if (!d.mInDraw && !d.mInRenderTarget) {
        cvWriteDbg("ERROR: Calling Begin3d outside of a BeginDraw or BeginRenderTarget block!");
        return false;
    }
    d.mIn3d = true;
    // Each 3D pass starts on a cleared depth buffer, whatever earlier passes or the 2D
    // drawing of the frame left in it.
    mImpl->ClearZBuffer();
    return true;
}

void TRenderer::End3d()
{
    TRendererData& d = *mData;
    if (!d.mIn3d) {
        cvWriteDbg("End3d called when not in Begin3d state");
        return;
    }
    // Queued 3D vertices go out while the block is still open, so they are not left to be drawn
    // among what follows it.
    FlushCache();
    d.mIn3d = false;
}

bool TRenderer::In3d() const { return mData->mIn3d; }

bool TRenderer::InDraw() const { return mData->mInDraw || mData->mInRenderTarget; }

bool TRenderer::RenderTargetIsScreen() const { return !mData->mInRenderTarget; }

bool TRenderer::BeginRenderTarget(std::shared_ptr<TTexture> texture)
{
    TRendererData& d = *mData;
    // The queue belongs to the target in use so far, so it is emptied before anything is switched.
    // Targets do not nest, and none can be opened inside a frame: both cases return false without
    // taking the lock.
    FlushCache();
    if (d.mInDraw || d.mInRenderTarget)
        return false;
    d.mLock.Lock(-1);
    // Raised before the backend call, so code that the backend runs during the switch already sees
    // a render target. The result then overwrites it, and mInDraw follows it so that drawing is
    // allowed.
    d.mInRenderTarget = true;
    bool ok = mImpl->BeginRenderTarget(texture);
    d.mInRenderTarget = d.mInDraw = ok;
    if (!ok)
        d.mLock.Unlock();
    ClearZBuffer(1.0f);
    return d.mInRenderTarget;
}

void TRenderer::EndRenderTarget()
{
    TRendererData& d = *mData;
    if (!d.mInRenderTarget)
        return;
    // Flushed before the backend leaves the target; queued draws would otherwise land on whatever
    // is bound next.
    FlushCache();
    mImpl->EndRenderTarget();
    d.mInRenderTarget = false;
    d.mInDraw = false;
    if (d.mLock.IsLockedByCurrentThread())
        d.mLock.Unlock();
}

// ---- effects and drawing --------------------------------------------------------------

void TRenderer::SetEffect(std::shared_ptr<TEffect> effect)
{
    // Inside a 2D block the effect is fixed to the default one, and a request for another is
    // dropped without a message.
    if (mData->mIn2d)
        return;
    // Queued vertices were issued under the old effect, so they are drawn before it is replaced.
    // Setting the same effect again keeps the batch going.
    if (effect != mData->mCurrentEffect) {
        FlushCache();
        mData->mCurrentEffect = effect;
    }
}

std::shared_ptr<TEffect> TRenderer::GetEffect() const { return mData->mCurrentEffect; }

std::shared_ptr<T2dEffect> TRenderer::GetDefault2dEffect() const
{
    return mData->mDefault2dEffect;
}

namespace {

// An indexed triangle list of 2D vertices (a particle system's quads) as the plain list its
// indices make, into list: the same triangles in the same order, which the screen runs take
// with the sprites, so that it neither ends their runs early nor keeps the frame from being
// redrawn only where it changed. False: drawn as it is (another kind of set, an index past
// its vertices).
bool ListIndexed(TRenderer::EDrawType type, const TVertexSet& set, const uint16_t* indices,
                 uint32_t count, std::vector<TTransformedLitVert>* list)
{
    if (type != TRenderer::kTriangleList || set.GetType() != TVertexSet::kTransformedLitVert ||
        count == 0 || count % 3 != 0)
        return false;
    const TTransformedLitVert* v = static_cast<const TTransformedLitVert*>(set.GetData());
    // A quad of four vertices with the indices 0 1 2 2 3 0 becomes six vertices: v0 v1 v2 v2 v3
    // v0. On a bad index the list is left partly filled, so its content counts only when the
    // result is true.
    list->resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (indices[i] >= set.GetCount())
            return false;
        (*list)[i] = v[indices[i]];
    }
    return true;
}

} // namespace

void TRenderer::DrawVertices(EDrawType type, const TVertexSet& set)
{
    // Null indices are what tells the shared routine to draw the set in its own order.
    DrawIndexedVertices(type, set, nullptr, 0);
}

void TRenderer::DrawIndexedVertices(EDrawType type, const TVertexSet& set,
                                    const uint16_t* indices, uint32_t count)
{
    TRendererData& d = *mData;
    if (!d.mIn2d && !d.mIn3d) {
        cvWriteDbg(indices ? "DrawIndexedVertices called when not in Begin2d or Begin3d state"
                           : "DrawVertices called when not in Begin2d or Begin3d state");
        return;
    }
    if (!d.mCurrentEffect)
        return;
    // Vertices queued earlier were meant for the effect's old values, so they go out before Commit
    // writes the new ones. The check also clears the flag it finds.
    if (d.mCurrentEffect->CheckDirty())
        FlushCache();
    // Each effect in the chain draws the same vertices once more, as a further layer over the one
    // before.
    for (TEffect* e = d.mCurrentEffect.get(); e; e = e->GetNext().get()) {
        std::shared_ptr<TTexture> tex = d.SetTexture(e->GetTexture());
        mImpl->SetTexture(tex);
        if (e->Commit(mImpl, mData)) {
            // The screen path is used only for the last effect of a chain, or a single one.
            // ListIndexed stands last in the test so that the copy is made only when the cheaper
            // conditions hold; if it refuses, the indexed draw below takes over.
            if (indices && InScreenSpace2d() && !e->GetNext() &&
                ListIndexed(type, set, indices, count, &d.mScreenList)) {
                // In pieces that a screen run takes, whole triangles each, in their order.
                const uint32_t piece = TDrawCache::kVertexBufferSize / sizeof(TTransformedLitVert) / 3 * 3;
                // Dividing by 3 and multiplying back rounds the piece down to whole triangles.
                // With room for 100 vertices a piece is 99, and a list of 240 goes out as 99, 99
                // and 42.
                for (uint32_t at = 0; at < count; at += piece)
                    DrawInScreenSpace(kTriangleList, TVertexSet(d.mScreenList.data() + at,
                                                                std::min(piece, count - at)));
            } else if (indices)
                d.mDrawCache->DrawIndexedVertices(type, set, indices, count);
            else if (InScreenSpace2d() && !e->GetNext())
                DrawInScreenSpace(type, set);
            else
                d.mDrawCache->DrawVertices(type, set);
        } else {
            // A false Commit means that the effect does the drawing itself and the cache is
            // bypassed.
            e->Draw(mData, type, set, indices, indices ? count : 0);
        }
        // Commit of the next effect changes the backend at once, while the cache may still hold
        // this layer, so the layer is drawn first.
        if (e->GetNext())
            FlushCache();
    }
}

void TRenderer::SetOpaqueSource(bool opaque) { mData->mOpaqueSource = opaque; }

// 2D on the display with the transforms Begin2d sets: a sprite's place on the display is its
// place in the viewport moved by the viewport's corner, so the draw cache can gather sprites
// of several windows into one draw ("renderfastpaths" 0 keeps one batch per viewport).
bool TRenderer::InScreenSpace2d() const
{
    const TRendererData& d = *mData;
    return d.mScreenBatching && d.mIn2d && !d.mIn3d && !d.mInRenderTarget && d.mViewIsDefault &&
           d.mWorldIsDefault && d.mProjectionIsDefault;
}

void TRenderer::DrawInScreenSpace(EDrawType type, const TVertexSet& set)
{
    TRendererData& d = *mData;
    int32_t w = 0, h = 0;
    // The clip handed on is the overlap of clip rectangle, viewport and target. A clip from 0 to
    // 200, a viewport from 50 to 400 and a target 320 wide leave 50 to 200. Without an overlap,
    // left can end up past right, and the rectangle is passed on like that.
    mImpl->GetRenderTargetDims(&w, &h);
    const TRect vp = mImpl->GetViewport();
    const TURect& c = d.mClipStack.back();
    // What the viewport and the clip let through, on the display.
    TRect clip(std::max({c.left, vp.left, 0}), std::max({c.top, vp.top, 0}),
               std::min({c.right, vp.right, w}), std::min({c.bottom, vp.bottom, h}));
    d.mDrawCache->DrawScreenVertices(type, set, vp, clip, d.mBoundBackingTexture, d.mOpaqueSource);
}

// Takes one of three ways: a render target texture is opened and filled by a nested call, another
// texture is filled by the backend directly, and without a texture the fill goes to the current
// target, relative to the viewport.
void TRenderer::FillRect(const TURect& rect, const TColor& colour, std::shared_ptr<TTexture> texture)
{
    TRendererData& d = *mData;
    if (texture)
        FlushCache();
    if (texture && texture->IsRenderTarget()) {
        int32_t w = (int32_t)texture->GetWidth(), h = (int32_t)texture->GetHeight();
        // Viewport and clip are set to the whole texture, so the nested call fills in texture
        // coordinates. Both are popped whether or not the target opens. BeginRenderTarget refuses
        // inside a frame, so a fill of this kind made between BeginDraw and EndDraw ends in the
        // message below.
        PushViewport(TRect(0, 0, w, h));
        PushClippingRectangle(TURect(0, 0, w, h));
        if (BeginRenderTarget(texture)) {
            FillRect(rect, colour, std::shared_ptr<TTexture>());
            EndRenderTarget();
        } else {
            cvWriteDbg("Attempt to draw to a render target texture with FillRect, and "
                       "BeginRenderTarget() failed");
        }
        PopClippingRectangle();
        PopViewport();
        return;
    }
    if (texture) {
        int32_t w = (int32_t)texture->GetWidth(), h = (int32_t)texture->GetHeight();
        if (rect.left > w || rect.top > h || rect.right < 0 || rect.bottom < 0)
            return;
        mImpl->FillRect(std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, w),
                        std::min(rect.bottom, h), colour, texture);
        // A direct backend fill counts as having replaced the projection. The next Begin2d sets it
        // again, and until then sprites do not take the screen path.
        d.mProjectionIsDefault = false;
        return;
    }
    // Viewport-relative and inclusive: cut to the viewport's last column and row.
    TRect vp = mImpl->GetViewport();
    // With a viewport from 100 to 300, a fill from 0 to 500 becomes 100 to 299: the left edge is
    // moved by the viewport's corner, and the right edge, 600 after the move, is cut to the last
    // column.
    int32_t left = std::max(rect.left + vp.left, vp.left);
    int32_t top = std::max(rect.top + vp.top, vp.top);
    int32_t right = std::min(rect.right + vp.left, vp.right - 1);
    int32_t bottom = std::min(rect.bottom + vp.top, vp.bottom - 1);
    int32_t w = 0, h = 0;
    mImpl->GetRenderTargetDims(&w, &h);
    if (left > w || top > h || right < 0 || bottom < 0 || left > right || top > bottom)
        return;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, w - 1);
    bottom = std::min(bottom, h - 1);
    // Queued fills are asked for by the bundle ("renderqueuedfills" 1): a window drawn by
    // the widget library's dialogs was seen covered by its screen's fill with them.
    TDisplay* display = TDisplay::GetInstance();
    if (d.mKeptFrames && display && display->GetKeptPicture() && !d.mInRenderTarget && !d.mIn3d &&
        d.mInDraw && TPlatform::GetConfig("renderqueuedfills", "0").to_int() != 0) {
        // Queued with the sprites: a fill that a later picture hides is never drawn.
        const TURect& c = d.mClipStack.back();
        // The edges so far are inclusive, while the queued fill and the clip rectangle use
        // exclusive right and bottom edges, hence the + 1: a last column of 299 is passed as 300.
        d.mDrawCache->DrawScreenFill(TRect(std::max(left, c.left), std::max(top, c.top),
                                           std::min(right + 1, c.right), std::min(bottom + 1, c.bottom)),
                                     TColor32(colour));
        return;
    }
    // This fill reaches the backend at once, so sprites queued earlier are drawn first; otherwise
    // they would come out on top of it.
    FlushCache();
    mImpl->FillRect(left, top, right, bottom, colour, std::shared_ptr<TTexture>());
    d.mProjectionIsDefault = false;
}

// ---- viewports and clipping ------------------------------------------------------------

void TRenderer::SetViewport(const TRect& rect)
{
    TRendererData& d = *mData;
    if (d.mViewportStack.empty()) {
        d.mViewportStack.push_back(rect);
        d.mProjectionIsDefault = false;
        d.mDrawCache->FlushBound();
    } else if (rect != d.mViewportStack.back()) {
        // A changed rectangle flushes before the backend learns of it, since queued vertices
        // belong to the old viewport. An equal one skips the flush, but is still sent to the
        // backend.
        d.mProjectionIsDefault = false;
        d.mDrawCache->FlushBound();
        d.mViewportStack.back() = rect;
    }
    mImpl->SetViewport(rect.left, rect.top, rect.right, rect.bottom);
}

void TRenderer::PushViewport(const TRect& rect)
{
    // The current viewport is pushed as a second copy, which SetViewport then overwrites. Pushing
    // B on a stack holding A gives A A and then A B, so the saved value lies beneath the top.
    mData->mViewportStack.push_back(mImpl->GetViewport());
    SetViewport(rect);
}

void TRenderer::PopViewport()
{
    TRendererData& d = *mData;
    if (d.mViewportStack.size() < 2)
        return;
    // Restored before the pop, because SetViewport compares with the top entry to decide on a
    // flush and then overwrites it: A B becomes A A, and the pop leaves A.
    SetViewport(d.mViewportStack[d.mViewportStack.size() - 2]);
    d.mViewportStack.pop_back();
}

TRect TRenderer::GetViewport() const { return mImpl->GetViewport(); }

void TRenderer::PushClippingRectangle(const TURect& rect)
{
    // Flushed before the change, so that queued vertices are still cut by the clip they were drawn
    // under. Unlike SetViewport, this does not check whether the rectangle is the same.
    mData->mDrawCache->FlushBound();
    mData->mClipStack.push_back(rect);
    mImpl->SetClipRectangle(rect);
}

void TRenderer::PopClippingRectangle()
{
    TRendererData& d = *mData;
    if (d.mClipStack.size() < 2)
        return;
    d.mDrawCache->FlushBound();
    d.mClipStack.pop_back();
    mImpl->SetClipRectangle(d.mClipStack.back());
}

TURect TRenderer::GetClippingRectangle() const
{
    return mData->mClipStack.empty() ? TURect() : mData->mClipStack.back();
}

// ---- matrices -------------------------------------------------------------------------

void TRenderer::SetViewMatrix(const TMat4& m)
{
    // Flush, lower the flag, then tell the backend; the other matrix setters do the same. The flag
    // drops even for an identity matrix, so only Begin2d, which raises it afterwards, can declare
    // the transform default.
    mData->mDrawCache->FlushBound();
    mData->mViewIsDefault = false;
    mImpl->SetViewMatrix(m);
}

void TRenderer::SetWorldMatrix(const TMat4& m)
{
    mData->mDrawCache->FlushBound();
    mData->mWorldIsDefault = false;
    mImpl->SetWorldMatrix(m);
}

void TRenderer::SetProjectionMatrix(const TMat4& m)
{
    mData->mDrawCache->FlushBound();
    mData->mProjectionIsDefault = false;
    mImpl->SetProjectionMatrix(m);
}

void TRenderer::GetViewMatrix(TMat4* m) const { mImpl->GetViewMatrix(m); }
void TRenderer::GetWorldMatrix(TMat4* m) const { mImpl->GetWorldMatrix(m); }
void TRenderer::GetProjectionMatrix(TMat4* m) const { mImpl->GetProjectionMatrix(m); }

void TRenderer::SetOrthogonalProjection(float nearZ, float farZ)
{
    mData->mDrawCache->FlushBound();
    mData->mProjectionIsDefault = false;
    mImpl->SetOrthogonalProjection(nearZ, farZ);
}

void TRenderer::ClearZBuffer(float)
{
    // Queued draws were issued against the old depth values, so they are drawn before these are
    // wiped.
    FlushCache();
    mImpl->ClearZBuffer();
}

TColor TRenderer::GetAmbientColor() const { return mData->mRenderState.mAmbientColor; }

// ---- capture and options ---------------------------------------------------------------

void TRenderer::SetCaptureTexture(std::shared_ptr<TTexture> texture)
{
    // A null texture ends the capture, whereas one that fails the test further down leaves the
    // earlier capture texture in place.
    if (!texture) {
        mData->mCaptureTexture.reset();
        return;
    }
    // A texture of the display's size with pixels of its own; anything else is ignored.
    if ((int32_t)texture->GetWidth() == mData->mWidth &&
        (int32_t)texture->GetHeight() == mData->mHeight && texture->GetTextureData() &&
        !texture->IsSlow())
        mData->mCaptureTexture = texture;
}

std::shared_ptr<TTexture> TRenderer::GetCaptureTexture() const { return mData->mCaptureTexture; }

void TRenderer::SetOption(const str& key, const str& value)
{
    TRendererData& d = *mData;
    if (key == "fps") {
        d.mFpsOption = value.to_int() != 0;
        d.mOverlayOn = d.mFpsOption;
    } else if (key == "textureswitches") {
        d.mTextureSwitchLog = value.to_int() != 0;
    } else if (key == "initcache") {
        d.mDrawCache->CheckBuffer();
    } else if (key == "forgetframe") {
        d.mDrawCache->ForgetFrame();   // the next frame is drawn whole
    } else if (key == "width" || key == "height") {
        int32_t v = std::max(0, value.to_int());
        // Worked out before the size changes, as it compares the viewport with the old display
        // size. After the assignment the test would fail and the base viewport would stop
        // following.
        bool atBase = d.mViewportStack.size() <= 1 &&
                      mImpl->GetViewport() == TRect(0, 0, d.mWidth, d.mHeight);
        if (key == "width")
            d.mWidth = v;
        else
            d.mHeight = v;
        // The base viewport follows the display while nothing else is pushed.
        if (atBase) {
            // With the stack emptied, SetViewport takes its first branch, which pushes the new
            // base entry, flushes and marks the projection for renewal.
            d.mViewportStack.clear();
            SetViewport(TRect(0, 0, d.mWidth, d.mHeight));
        }
    }
    // Options handled above are passed on as well, so the backend sees every key.
    mImpl->SetOption(key, value);
}

// "keptframes": how the frames on a kept picture were drawn, as counts (TFrameStats order).
str TRenderer::GetOption(const str& key) const
{
    if (key == "keptframes") {
        const TDrawCache::TFrameStats& s = mData->mDrawCache->GetFrameStats();
        char text[320];
        // The arguments must keep the order of the words in the format. Eleven 32-bit counts of at
        // most ten digits fit the buffer together with the text.
        snprintf(text, sizeof text,
                 "frames %u unchanged %u partial %u whole %u: runlimit %u flushed %u otherdraws %u "
                 "notcovered %u outside %u fresh %u large %u",
                 s.frames, s.unchanged, s.partial, s.whole, s.runLimit, s.flushed, s.otherDraws,
                 s.notCovered, s.outside, s.fresh, s.large);
        return str(text);
    }
    return mImpl->GetOption(key);
}

float TRenderer::GetFramesPerSecond() const { return mData->mFramesPerSecond; }
uint32_t TRenderer::GetLastFrameTime() const { return mData->mLastFrameTime; }
float TRenderer::GetAverageThrash() const { return mData->mAverageThrash; }
uint32_t TRenderer::GetMaxThrash() const { return mData->mMaxThrash; }

void TRendererImpl::TargetDims(const TRendererData* data, const std::shared_ptr<TTexture>& target, int32_t* width,
                               int32_t* height)
{
    // Without a target the display size applies, and without data that is 0 by 0. Either output
    // pointer may be null.
    int32_t w = data ? data->mWidth : 0, h = data ? data->mHeight : 0;
    if (target) {
        w = (int32_t)target->GetWidth();
        h = (int32_t)target->GetHeight();
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
}

TMat4 TRendererImpl::ViewportProjection(const TRect& v, int32_t w, int32_t h, float nearZ, float farZ)
{
    // Limits the projection to the part of the viewport that lies on the target. A viewport from
    // -20 to 300 on a target 280 wide gives left 20 and right 320 - 20 = 300, so the 280 visible
    // columns keep their viewport coordinates.
    const float left = v.left < 0 ? (float)-v.left : 0.0f;
    const float top = v.top < 0 ? (float)-v.top : 0.0f;
    const float right = (float)(v.right - v.left) - (v.right > w ? (float)(v.right - w) : 0.0f);
    const float bottom = (float)(v.bottom - v.top) - (v.bottom > h ? (float)(v.bottom - h) : 0.0f);
    TMat4 p;
    // Bottom is passed before top, and with the larger value, so y grows downwards from the top
    // edge.
    p.Orthogonal(left, right, bottom, top, nearZ, farZ);
    return p;
}

void TRendererImpl::WarnAlphaTest()
{
    static bool sWarned = false;
    // The flag is static, so the message is logged once per run however many effects ask for alpha
    // testing.
    if (sWarned)
        return;
    sWarned = true;
    cvWriteDbg("WARNING: Alpha testing requested.  Alpha testing is slow on older iPhone hardware.");
}

void TRendererImpl::PushTargetView(int32_t w, int32_t h)
{
    // Peeks instead of calling GetInstance, because a backend may get here while the renderer is
    // still being constructed, when creating another would recurse. Nothing is pushed then. The
    // two pushes are not undone here, so the caller has to see to the matching pops.
    if (TRenderer* renderer = TRenderer::PeekInstance()) {
        renderer->PushViewport(TRect(0, 0, w, h));
        renderer->PushClippingRectangle(TURect(0, 0, w, h));
    }
}

} // namespace ZI50
