// TSoftTextures: GL textures read back into main memory for the CPU backend, kept while
// their pixels stay as they were read.
#include "soft/softtextures.h"

#include "cv/dbg.h"
#include "gles/glestexturedata.h"
#include "cv/glcontext.h"
#include "cv/platform.h"

#include <GLES/glext.h>

#include <mutex>

namespace ZI50 {
namespace soft {

namespace {

const uint32_t kKeepFrames = 180;   // a copy unused this long is dropped

// Texture stores destroyed (on any thread) and not yet dropped from the copies. Never
// freed: textures are still destroyed while the program's statics go.
std::mutex& gDeadLock = *new std::mutex;
std::vector<const TGLESTextureData*>& gDead = *new std::vector<const TGLESTextureData*>;
int gCopiers = 0;   // TSoftTextures alive
TSoftTextures* gNewest = nullptr;   // the one whose draws go first when held pixels go

bool ParamIsLinear(GLint value, bool fallback)
{
    if (value == GL_NEAREST || value == GL_NEAREST_MIPMAP_NEAREST || value == GL_NEAREST_MIPMAP_LINEAR)
        return false;
    if (value == GL_LINEAR || value == GL_LINEAR_MIPMAP_NEAREST || value == GL_LINEAR_MIPMAP_LINEAR)
        return true;
    return fallback;
}

uint8_t WrapMode(GLint value)
{
    if (value == GL_CLAMP_TO_EDGE)
        return 0;
    if (value == 0x8370)   // GL_MIRRORED_REPEAT_OES
        return 2;
    return 1;   // GL_REPEAT, GL's default
}

// The texture's storage read through a framebuffer object of its own, made for the read
// (the context may change between renderers), the binding GL had put back after it.
bool ReadTexture(GLuint name, int32_t width, int32_t height, uint32_t* out)
{
    static PFNGLGENFRAMEBUFFERSOESPROC gen =
        (PFNGLGENFRAMEBUFFERSOESPROC)cvGLGetProcAddress("glGenFramebuffersOES");
    static PFNGLDELETEFRAMEBUFFERSOESPROC del =
        (PFNGLDELETEFRAMEBUFFERSOESPROC)cvGLGetProcAddress("glDeleteFramebuffersOES");
    static PFNGLBINDFRAMEBUFFEROESPROC bind =
        (PFNGLBINDFRAMEBUFFEROESPROC)cvGLGetProcAddress("glBindFramebufferOES");
    static PFNGLFRAMEBUFFERTEXTURE2DOESPROC attach =
        (PFNGLFRAMEBUFFERTEXTURE2DOESPROC)cvGLGetProcAddress("glFramebufferTexture2DOES");
    static PFNGLCHECKFRAMEBUFFERSTATUSOESPROC status =
        (PFNGLCHECKFRAMEBUFFERSTATUSOESPROC)cvGLGetProcAddress("glCheckFramebufferStatusOES");
    if (!gen || !del || !bind || !attach || !status)
        return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
    GLuint fbo = 0;
    gen(1, &fbo);
    bind(GL_FRAMEBUFFER_OES, fbo);
    attach(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, name, 0);
    const bool complete = status(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
    if (complete) {
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, width, height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, out);
    }
    attach(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, 0, 0);
    bind(GL_FRAMEBUFFER_OES, (GLuint)previous);
    del(1, &fbo);
    return complete && glGetError() == GL_NO_ERROR;
}

} // namespace

TSoftTextures::TSoftTextures()
{
    // "softtexturemb": megabytes of texture copies kept (default 24: a level's frame samples
    // up to 22 MB of pictures; more only while a screen's first frames draw all of them).
    mBudget = size_t(std::max(8, TPlatform::GetConfig("softtexturemb", "24").to_int())) << 20;
    std::lock_guard<std::mutex> hold(gDeadLock);
    if (gCopiers++ == 0)
        TGLESTextureData::SetDestroyHook(&TSoftTextures::NoteDestroyed);
    gNewest = this;
    // Pictures read from now on stay in main memory only, where this backend samples them.
    TGLESTextureData::SetHostStorage(true, &TSoftTextures::BeforeHeldPixelsGo);
}

TSoftTextures::~TSoftTextures()
{
    std::lock_guard<std::mutex> hold(gDeadLock);
    if (gNewest == this)
        gNewest = nullptr;
    if (--gCopiers == 0) {
        TGLESTextureData::SetDestroyHook(nullptr);
        TGLESTextureData::SetHostStorage(false, nullptr);
        gDead.clear();
    }
}

void TSoftTextures::BeforeHeldPixelsGo(const TGLESTextureData*)
{
    if (gNewest && gNewest->mBeforeReread)
        gNewest->mBeforeReread();
}

void TSoftTextures::NoteDestroyed(const TGLESTextureData* data)
{
    std::lock_guard<std::mutex> hold(gDeadLock);
    if (gCopiers)
        gDead.push_back(data);
}

void TSoftTextures::DropDestroyed()
{
    std::vector<const TGLESTextureData*> dead;
    {
        std::lock_guard<std::mutex> hold(gDeadLock);
        dead.swap(gDead);
    }
    for (const TGLESTextureData* data : dead) {
        auto it = mEntries.find(const_cast<TGLESTextureData*>(data));
        if (it == mEntries.end())
            continue;
        mBytes -= it->second.pixels.size() * 4;
        mEntries.erase(it);
    }
}

void TSoftTextures::KeepWithinBudget(size_t incoming, const TGLESTextureData* reading)
{
    while (mBytes + incoming > mBudget) {
        auto oldest = mEntries.end();
        for (auto it = mEntries.begin(); it != mEntries.end(); ++it)
            if (it->first != reading && it->first != mTarget && it->first != mOpenTarget && it->first != mSampled && !it->second.pixels.empty() &&
                (oldest == mEntries.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        if (oldest == mEntries.end())
            return;
        mBytes -= oldest->second.pixels.size() * 4;
        mEntries.erase(oldest);
    }
}

// GL drew into a texture (a copy between textures): render targets are read again.
void TSoftTextures::NoteGLDraws()
{
    const uint32_t changes = TGLESTextureData::GetPixelChanges();
    if (changes != mSeenChanges) {
        mSeenChanges = changes;
        ++mTargetGeneration;
    }
}

TSoftTextures::TEntry* TSoftTextures::Fresh(TGLESTextureData* data)
{
    if (!data || data->IsSlow() || !data->GetGLName() || !data->mInternalWidth || !data->mInternalHeight)
        return nullptr;
    NoteGLDraws();
    TEntry& e = mEntries[data];
    e.lastFrame = mFrame;
    e.lastUse = ++mUses;
    const bool target = data->HasFlag(TTextureData::kRenderTarget);
    if (data == mOpenTarget && !e.pixels.empty()) {
        e.generation = mTargetGeneration;
        return &e;
    }
    if (e.stamp == data->GetPixelStamp() && e.glName == data->GetGLName() && e.width == (int32_t)data->mInternalWidth &&
        e.height == (int32_t)data->mInternalHeight && (!target || e.generation == mTargetGeneration))
        return &e;
    const size_t bytes = size_t(data->mInternalWidth) * data->mInternalHeight * 4;
    const size_t held = e.pixels.size() * 4;
    // Over the budget, the copies least recently used make room first, in the frame too (a
    // level's first frames sample every picture of its board once): what is recorded so far
    // is drawn, so that no recorded draw samples a copy that goes.
    const bool over = mBytes - held + bytes > mBudget;
    if ((held || over) && mBeforeReread)
        mBeforeReread();
    if (over)
        KeepWithinBudget(bytes - std::min(bytes, held), data);
    // The stamp is taken before the read: pixels uploaded (by the loader's thread) while it
    // reads carry a later stamp, and are read again at the next use.
    const uint32_t stamp = data->GetPixelStamp();
    e.width = (int32_t)data->mInternalWidth;
    e.height = (int32_t)data->mInternalHeight;
    mBytes -= e.pixels.size() * 4;
    e.pixels.resize(size_t(e.width) * e.height);
    mBytes += e.pixels.size() * 4;
    if (!ReadTexture(data->GetGLName(), e.width, e.height, e.pixels.data()))
        cvWriteDbg("Warning: texture %s could not be read for drawing in main memory", data->mName.c_str());
    uint32_t all = 0xFF000000u;
    for (uint32_t p : e.pixels)
        all &= p;
    e.opaque = all == 0xFF000000u;
    e.stamp = stamp;
    e.glName = data->GetGLName();
    e.generation = mTargetGeneration;
    return &e;
}

TSampler TSoftTextures::Sampler(TGLESTextureData* data)
{
    TSampler s;
    mSampled = nullptr;
    // A picture whose pixels the store keeps in main memory is sampled there: no copy.
    if (const uint32_t* held = data ? data->GetHostPixels() : nullptr) {
        s.pixels = held;
        s.width = (int32_t)data->mInternalWidth;
        s.height = (int32_t)data->mInternalHeight;
        SetParameters(data, &s);
        s.opaque = data->HostPixelsOpaque();
        return s;
    }
    TEntry* e = Fresh(data);
    if (!e)
        return s;
    mSampled = data;   // the draw being recorded samples it
    s.pixels = e->pixels.data();
    s.width = e->width;
    s.height = e->height;
    SetParameters(data, &s);
    s.opaque = e->opaque;
    return s;
}

void TSoftTextures::SetParameters(const TGLESTextureData* data, TSampler* s)
{
    s->linearMag = ParamIsLinear(data->GetDesiredParameter(GL_TEXTURE_MAG_FILTER), true);
    s->linearMin = ParamIsLinear(data->GetDesiredParameter(GL_TEXTURE_MIN_FILTER), true);
    s->wrapU = WrapMode(data->GetDesiredParameter(GL_TEXTURE_WRAP_S));
    s->wrapV = WrapMode(data->GetDesiredParameter(GL_TEXTURE_WRAP_T));
}

bool TSoftTextures::Target(TGLESTextureData* data, TSurface* out)
{
    if (data)
        data->EnsureGLStorage();   // drawn into: GL holds it, and this a copy
    TEntry* e = Fresh(data);
    if (!e)
        return false;
    mTarget = data;   // drawn into until written back: never made room from
    out->pixels = e->pixels.data();
    out->width = e->width;
    out->height = e->height;
    out->pitch = e->width;
    e->opaque = false;   // drawn into: no longer known
    return true;
}

void TSoftTextures::WriteBack(TGLESTextureData* data, int32_t top, int32_t bottom)
{
    if (mTarget == data)
        mTarget = nullptr;
    auto it = mEntries.find(data);
    if (it == mEntries.end() || !data->GetGLName())
        return;
    TEntry& e = it->second;
    top = std::max(top, 0);
    bottom = std::min(bottom, e.height);
    if (bottom > top)
        data->UploadRect(0, top, e.width, bottom - top,
                         reinterpret_cast<const TColor32*>(e.pixels.data() + size_t(top) * e.width));
    // The store's copy now matches this one.
    e.stamp = data->GetPixelStamp();
    NoteGLDraws();
    e.generation = mTargetGeneration;
    uint32_t all = 0xFF000000u;
    for (uint32_t p : e.pixels)
        all &= p;
    e.opaque = all == 0xFF000000u;
}

void TSoftTextures::Forget(TGLESTextureData* data)
{
    auto it = mEntries.find(data);
    if (it == mEntries.end())
        return;
    mBytes -= it->second.pixels.size() * 4;
    mEntries.erase(it);
}

void TSoftTextures::NoteOwnTargetDraw()
{
    const bool clean = TGLESTextureData::GetPixelChanges() == mSeenChanges;
    TGLESTextureData::NotePixelChange();
    if (clean)
        mSeenChanges = TGLESTextureData::GetPixelChanges();
}

// Called once the frame's draws are done: no copy is sampled until the next one.
void TSoftTextures::EndFrame()
{
    ++mFrame;
    mSampled = nullptr;
    for (auto it = mEntries.begin(); it != mEntries.end();) {
        if (mFrame - it->second.lastFrame > kKeepFrames) {
            mBytes -= it->second.pixels.size() * 4;
            it = mEntries.erase(it);
        } else {
            ++it;
        }
    }
    Tidy();
}

void TSoftTextures::Tidy()
{
    DropDestroyed();
    KeepWithinBudget(0, nullptr);
}

size_t TSoftTextures::GetBytes() const { return mBytes; }

} // namespace soft
} // namespace ZI50
