// TGlStateCache: per-thread mirror of GL state, sending only differences at synchronisation.
// A registry of every thread's cache lets a dying texture be forgotten everywhere.
#include "gles/glstatecache.h"

#include "cv/dbg.h"
#include "cv/glcontext.h"
#include "cv/thread.h"
#include "gles/glestexturedata.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace ZI50 {

namespace {

// Callers set desired values or push onto the stacks, and synchronisation compares each with the
// applied copy and calls GL only where they differ. A thread's cache hangs from its thread-local
// slot and is also listed in a registry behind one mutex, which is how a dying texture reaches
// every cache: the caller's own at once, the others through a queue they drain at their next
// synchronisation. A cache is built from GL's current state, so a context must be current when a
// thread first asks for one. The tops of the stacks are read without a check for the matrices,
// viewport and scissor, so these must keep at least one entry.
const GLenum kAttributes[TGlStateCache::kNumAttributes] = {
    GL_VERTEX_ARRAY,         GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY,
    GL_NORMAL_ARRAY,         GL_BLEND,               GL_SCISSOR_TEST,
    GL_DEPTH_TEST,           GL_ALPHA_TEST,          GL_POINT_SMOOTH,
    GL_LINE_SMOOTH,          GL_LIGHTING,            GL_CULL_FACE,
    GL_SAMPLE_COVERAGE,      GL_SAMPLE_ALPHA_TO_ONE, GL_SAMPLE_ALPHA_TO_COVERAGE,
    GL_MULTISAMPLE,          GL_POLYGON_OFFSET_FILL, GL_RESCALE_NORMAL,
    GL_NORMALIZE,            GL_COLOR_LOGIC_OP,      GL_DITHER,
    GL_STENCIL_TEST,         GL_COLOR_MATERIAL,
};
// The first four entries of kAttributes go through glEnableClientState, the rest through glEnable,
// so the client arrays must stay at the front of the table.
const int kNumClientArrays = 4;

// Stands for "not known": differs from every real texture, so the next synchronisation
// binds (or unbinds) for certain. Never dereferenced.
TGLESTextureData* const kUnknownTexture = reinterpret_cast<TGLESTextureData*>(uintptr_t(1));

// Every live cache, with the textures other threads asked it to forget. Leaked on purpose:
// textures may die during static destruction.
struct TRegistry {
    // Guards the list of items and each item's forgotten queue.
    std::mutex lock;
    struct TItem {
        TGlStateCache* cache;
        std::vector<const TGLESTextureData*> forgotten;
        // Atomic, so that the owning thread can see that nothing is queued without taking the lock
        // at every draw.
        std::atomic<bool> pending{false};
    };
    // Held by pointer so that an item keeps its address while the vector grows or shrinks:
    // tSlot.item points straight at it.
    std::vector<std::unique_ptr<TItem>> items;
};

TRegistry& Registry()
{
    static TRegistry* registry = new TRegistry;
    return *registry;
}

struct TThreadSlot {
    TGlStateCache* cache = nullptr;
    TRegistry::TItem* item = nullptr;
    ~TThreadSlot();
};
thread_local TThreadSlot tSlot;

// Destroys the thread's registry item as well, so callers clear their pointer to it first. The
// lock keeps ForgetTexture from queueing into an item that is going.
void Unregister(TGlStateCache* cache)
{
    TRegistry& reg = Registry();
    std::lock_guard<std::mutex> guard(reg.lock);
    reg.items.erase(std::remove_if(reg.items.begin(), reg.items.end(),
                                   [cache](const std::unique_ptr<TRegistry::TItem>& item) {
                                       return item->cache == cache;
                                   }),
                    reg.items.end());
}

// Runs as the thread ends and frees a cache that DeleteInstance was not called for.
TThreadSlot::~TThreadSlot()
{
    if (cache) {
        TGlStateCache* c = cache;
        cache = nullptr;
        item = nullptr;
        Unregister(c);
        delete c;
    }
}

TRect ReadRect(GLenum which)
{
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(which, v);
    // GL gives x, y, width, height, while TRect holds edges: 10, 20, 300, 200 becomes 10, 20, 310,
    // 220.
    return TRect(v[0], v[1], v[0] + v[2], v[1] + v[3]);
}

TMat4 ReadMatrix(GLenum which)
{
    TMat4 m;
    glGetFloatv(which, m.Data());
    return m;
}

} // namespace

TGlStateCache* TGlStateCache::GetInstance()
{
    if (tSlot.cache)
        return tSlot.cache;
    TGlStateCache* cache = new TGlStateCache;
    auto item = std::make_unique<TRegistry::TItem>();
    item->cache = cache;
    // Taken before the move below empties the unique_ptr; the item itself does not move.
    tSlot.item = item.get();
    {
        TRegistry& reg = Registry();
        std::lock_guard<std::mutex> guard(reg.lock);
        reg.items.push_back(std::move(item));
    }
    tSlot.cache = cache;
    return cache;
}

TGlStateCache* TGlStateCache::PeekInstance() { return tSlot.cache; }

void TGlStateCache::DeleteInstance()
{
    if (!tSlot.cache)
        return;
    TGlStateCache* cache = tSlot.cache;
    // The slot is emptied before the item and the cache go, so PeekInstance gives null from here
    // on and a later GetInstance starts afresh from GL.
    tSlot.cache = nullptr;
    tSlot.item = nullptr;
    Unregister(cache);
    delete cache;
}

void TGlStateCache::ForgetTexture(const TGLESTextureData* data)
{
    if (!data)
        return;
    TRegistry& reg = Registry();
    std::lock_guard<std::mutex> guard(reg.lock);
    for (auto& item : reg.items) {
        // A thread without a cache matches no item here, so the texture is queued for all of them.
        if (item->cache == tSlot.cache) {
            // The calling thread's own cache is changed at once.
            TGlStateCache* c = item->cache;
            // Not null: with a null desired texture that would look like no change, and the
            // unbinding would be skipped.
            if (c->mAppliedTexture == data)
                c->mAppliedTexture = kUnknownTexture;
            if (c->mDesiredTexture == data)
                c->mDesiredTexture = nullptr;
            if (c->mAppliedRenderTarget == data)
                c->mAppliedRenderTarget = kUnknownTexture;
            // Entries are set to null in place, which keeps the depth of the stack, so later pops
            // still match their pushes; such a level now means the display.
            for (TGLESTextureData*& t : c->mRenderTargetStack)
                if (t == data)
                    t = nullptr;
        } else {
            // The other cache's fields are used by its own thread without a lock, so only the
            // address is left for it, to be compared and not dereferenced.
            item->forgotten.push_back(data);
            item->pending = true;
        }
    }
}

int TGlStateCache::GlenumToAttribIdx(GLenum cap)
{
    for (int i = 0; i < kNumAttributes; ++i)
        if (kAttributes[i] == cap)
            return i;
    cvWriteDbg("Illegal enum %d requested in GlenumToAttribIdx", (int)cap);
    return -1;
}

// Applied and desired values start equal, so the first synchronisation sends only what was changed
// after construction. Each stack gets its bottom entry here.
TGlStateCache::TGlStateCache() : mOwnerThread(cvThreadId())
{
    GLfloat colour[4] = {0, 0, 0, 0};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    mAppliedColor = mDesiredColor = TColor32(TColor(colour[0], colour[1], colour[2], colour[3]));
    mAppliedProjection = ReadMatrix(GL_PROJECTION_MATRIX);
    mProjectionStack.push_back(mAppliedProjection);
    mAppliedModelview = ReadMatrix(GL_MODELVIEW_MATRIX);
    mModelviewStack.push_back(mAppliedModelview);
    mAppliedViewport = ReadRect(GL_VIEWPORT);
    mViewportStack.push_back(mAppliedViewport);
    mAppliedScissor = ReadRect(GL_SCISSOR_BOX);
    mScissorStack.push_back(mAppliedScissor);
    GLint src = GL_ONE, dst = GL_ZERO;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    mAppliedBlendSrc = mDesiredBlendSrc = (GLenum)src;
    mAppliedBlendDst = mDesiredBlendDst = (GLenum)dst;
    for (int i = 0; i < kNumAttributes; ++i) {
        GLboolean on = GL_FALSE;
        glGetBooleanv(kAttributes[i], &on);
        mApplied[i] = mDesired[i] = (on == GL_TRUE);
    }
    // Drains the errors raised by queries for unknown capabilities, which would otherwise turn up
    // at some later glGetError.
    while (glGetError() != GL_NO_ERROR) {
        // capabilities this GL does not know are simply off
    }
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    // One flag stands for red, green and blue, and is taken from red. The mask is then sent back,
    // so that GL agrees even if green or blue differed.
    mAppliedColorWrite = mDesiredColorWrite = mask[0] == GL_TRUE;
    mAppliedAlphaWrite = mDesiredAlphaWrite = mask[3] == GL_TRUE;
    glColorMask(mAppliedColorWrite, mAppliedColorWrite, mAppliedColorWrite, mAppliedAlphaWrite);
    // Set outright, not read from GL. Greater-or-equal to 0 passes every alpha, so enabling the
    // test alone discards nothing.
    mAppliedAlphaFunc = mDesiredAlphaFunc = GL_GEQUAL;
    mAppliedAlphaRef = mDesiredAlphaRef = 0.0f;
    glAlphaFunc(mAppliedAlphaFunc, mAppliedAlphaRef);
    mRenderTargetStack.push_back(nullptr);
}

TGlStateCache::~TGlStateCache() {}

// Changes only the desired bit; GL hears of it at the next synchronisation. A capability outside
// the table is logged and ignored.
void TGlStateCache::SetAttribute(GLenum cap, bool enabled)
{
    int idx = GlenumToAttribIdx(cap);
    if (idx >= 0)
        mDesired[idx] = enabled;
}

// Answers with the desired state, which GL may not have yet, and gives false without a debug line
// for a capability outside the table.
bool TGlStateCache::IsEnabled(GLenum cap) const
{
    for (int i = 0; i < kNumAttributes; ++i)
        if (kAttributes[i] == cap)
            return mDesired[i];
    return false;
}

TMat4 TGlStateCache::GetGlOrthoMat(float l, float r, float b, float t, float n, float f)
{
    // The matrix glOrthof builds (column-major for column vectors, which is this type's
    // row-major layout for row vectors).
    TMat4 m;
    // With l = 0 and r = 800 the scale is 0.0025 and the offset in row 3 is -1, so x = 0 maps to
    // -1 and x = 800 to 1. With b = 600 and t = 0, y = 0 maps to 1 and y = 600 to -1. Opposite
    // bounds must differ, as their difference is the divisor.
    m.m[0][0] = 2.0f / (r - l);
    m.m[1][1] = 2.0f / (t - b);
    m.m[2][2] = -2.0f / (f - n);
    m.m[3][0] = -(r + l) / (r - l);
    m.m[3][1] = -(t + b) / (t - b);
    m.m[3][2] = -(f + n) / (f - n);
    m.m[3][3] = 1.0f;
    return m;
}

void TGlStateCache::PushOrtho(float l, float r, float b, float t, float n, float f)
{
    mProjectionStack.push_back(GetGlOrthoMat(l, r, b, t, n, f));
}

void TGlStateCache::SetOrtho(float l, float r, float b, float t, float n, float f)
{
    // Replaces the top matrix and keeps the depth, unlike PushOrtho, whose entry has to be popped
    // again.
    mProjectionStack.back() = GetGlOrthoMat(l, r, b, t, n, f);
}

void TGlStateCache::SynchronizeVtAndGlStates()
{
    if (tSlot.item && tSlot.item->pending.load()) {
        std::vector<const TGLESTextureData*> forgotten;
        {
            std::lock_guard<std::mutex> guard(Registry().lock);
            // Swapping empties the queue in one step and keeps the lock short. The flag is cleared
            // under the same lock, so a texture queued afterwards raises it again.
            forgotten.swap(tSlot.item->forgotten);
            tSlot.item->pending = false;
        }
        // Only what this thread last sent to GL is forgotten here. By now a new texture may
        // live at a dead one's address and be desired already (a texture destroyed on
        // another thread, one made anew): clearing desired values would lose it, while an
        // unknown applied value merely costs one more bind.
        for (const TGLESTextureData* data : forgotten) {
            if (mAppliedTexture == data)
                mAppliedTexture = kUnknownTexture;
            if (mAppliedRenderTarget == data)
                mAppliedRenderTarget = kUnknownTexture;
        }
    }
    // Comparing the whole sets first makes the usual case, no change, a single test.
    if (mApplied != mDesired) {
        for (int i = 0; i < kNumAttributes; ++i) {
            if (mApplied[i] == mDesired[i])
                continue;
            if (i < kNumClientArrays) {
                if (mDesired[i])
                    glEnableClientState(kAttributes[i]);
                else
                    glDisableClientState(kAttributes[i]);
            } else {
                if (mDesired[i])
                    glEnable(kAttributes[i]);
                else
                    glDisable(kAttributes[i]);
            }
        }
        mApplied = mDesired;
    }
    // A texture is never sampled while attached as the target, and a target is detached
    // before its texture is bound.
    if (mAppliedTexture && mAppliedTexture == mRenderTargetStack.back()) {
        // Here the bound texture is about to become the target, so it is replaced first. In the
        // other branch a former target may be the texture wanted now, so the target changes first.
        UpdateTexture();
        UpdateRenderTarget();
    } else {
        UpdateRenderTarget();
        UpdateTexture();
    }
    UpdateColor();
    UpdateColorAndAlphaWrite();
    UpdateAlphaTest();
    UpdateProjection();
    UpdateModelview();
    UpdateViewport();
    // The scissor box and blend factors are sent only while their capability is on. A change made
    // while it is off remains a difference and goes out at the first synchronisation after
    // enabling.
    if (IsEnabled(GL_SCISSOR_TEST))
        UpdateScissor();
    if (IsEnabled(GL_BLEND))
        UpdateBlendFunc();
}

void TGlStateCache::UpdateTexture()
{
    if (mDesiredTexture != mAppliedTexture) {
        mAppliedTexture = mDesiredTexture;
        if (!mDesiredTexture) {
            TGLESTextureData::DeactivateTexture();
            return;
        }
        // Only the cache of thread 0 reorders the most-recently-used list; bindings on other
        // threads leave it alone.
        if (mOwnerThread == 0)
            TGLESTextureData::SetMostRecentTexture(mDesiredTexture);
        mDesiredTexture->ActivateTexture();
    }
    // Reached even when the binding did not change, so parameters recorded for an already bound
    // texture still go out.
    if (mDesiredTexture)
        mDesiredTexture->UpdateTextureSettings();
}

void TGlStateCache::UpdateRenderTarget()
{
    // An empty stack counts as the display, just as a null top does.
    TGLESTextureData* top = mRenderTargetStack.empty() ? nullptr : mRenderTargetStack.back();
    if (top != mAppliedRenderTarget) {
        mFrameBuffer.SetRenderTarget(top);
        mAppliedRenderTarget = top;
    }
}

void TGlStateCache::UpdateColor()
{
    if (mDesiredColor != mAppliedColor) {
        glColor4ub((GLubyte)mDesiredColor.Red(), (GLubyte)mDesiredColor.Green(),
                   (GLubyte)mDesiredColor.Blue(), (GLubyte)mDesiredColor.Alpha());
        mAppliedColor = mDesiredColor;
    }
}

void TGlStateCache::UpdateColorAndAlphaWrite()
{
    // glColorMask takes all four channels at once, so a change to either flag sends both.
    if (mDesiredColorWrite != mAppliedColorWrite || mDesiredAlphaWrite != mAppliedAlphaWrite) {
        glColorMask(mDesiredColorWrite, mDesiredColorWrite, mDesiredColorWrite,
                    mDesiredAlphaWrite);
        mAppliedColorWrite = mDesiredColorWrite;
        mAppliedAlphaWrite = mDesiredAlphaWrite;
    }
}

void TGlStateCache::UpdateAlphaTest()
{
    if (mDesiredAlphaFunc != mAppliedAlphaFunc || mDesiredAlphaRef != mAppliedAlphaRef) {
        glAlphaFunc(mDesiredAlphaFunc, mDesiredAlphaRef);
        mAppliedAlphaFunc = mDesiredAlphaFunc;
        mAppliedAlphaRef = mDesiredAlphaRef;
    }
}

void TGlStateCache::UpdateProjection()
{
    const TMat4& top = mProjectionStack.back();
    // Compared by value, so pushing an equal matrix, or popping back to one, costs no GL call.
    if (!(top == mAppliedProjection)) {
        // The mode is chosen before each load, because UpdateModelview leaves GL on the other
        // matrix.
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(top.Data());
        mAppliedProjection = top;
    }
}

void TGlStateCache::UpdateModelview()
{
    const TMat4& top = mModelviewStack.back();
    if (!(top == mAppliedModelview)) {
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(top.Data());
        mAppliedModelview = top;
    }
}

void TGlStateCache::UpdateViewport()
{
    const TRect& top = mViewportStack.back();
    if (top != mAppliedViewport) {
        // Edges turn back into a size: 10, 20, 310, 220 is sent as 10, 20, 300, 200.
        glViewport(top.left, top.top, top.right - top.left, top.bottom - top.top);
        mAppliedViewport = top;
    }
}

void TGlStateCache::UpdateScissor()
{
    const TRect& top = mScissorStack.back();
    if (top != mAppliedScissor) {
        // glScissor rejects negative sizes. A box with left 50 and right 40 is sent with width 0,
        // which lets nothing through.
        glScissor(top.left, top.top, std::max(0, top.right - top.left),
                  std::max(0, top.bottom - top.top));
        mAppliedScissor = top;
    }
}

void TGlStateCache::UpdateBlendFunc()
{
    if (mDesiredBlendSrc != mAppliedBlendSrc || mDesiredBlendDst != mAppliedBlendDst) {
        glBlendFunc(mDesiredBlendSrc, mDesiredBlendDst);
        mAppliedBlendSrc = mDesiredBlendSrc;
        mAppliedBlendDst = mDesiredBlendDst;
    }
}

// ---- cv/glcontext.h ------------------------------------------------------------------

void cvGLSyncThreadState()
{
    // Without a context there is nothing to send to, and building a cache would query GL.
    if (cvGLHasCurrentContext())
        TGlStateCache::GetInstance()->SynchronizeVtAndGlStates();
}

// A later cvGLSyncThreadState on this thread builds a new cache from whatever state GL then has.
void cvGLDropThreadState() { TGlStateCache::DeleteInstance(); }

} // namespace ZI50
