// TGLESTextureData: GPU and memory-only texture storage, uploads, clears, locks, fills,
// copies between storages, lazy texture parameters and the most-recently-used list;
// TRawMemoryCache, the shared staging buffer.
#include "gles/glestexturedata.h"

#include "cv/dbg.h"
#include "cv/thread.h"
#include "cv/glcontext.h"
#include "cv/platform.h"
#include "cv/texture.h"
#include "gles/glstatecache.h"
#include "gles/glutil.h"

#include <GLES/glext.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <cstdint>
// Set only for glibc on Linux, because the prefault code needs mallinfo2() and madvise();
// elsewhere PrefaultDriverStorage() compiles to nothing.
#define CV_PREFAULT_STORAGE 1
#ifndef MADV_POPULATE_WRITE
// Covers system headers that lack the name. A kernel that does not know the value makes madvise()
// fail, and that result is ignored, so only speed is lost.
#define MADV_POPULATE_WRITE 23
#endif
#endif

namespace ZI50 {

namespace {

// The order here fixes the slots of mDesiredParams and mAppliedParams: index i means the same
// parameter in the three arrays, so they must change together.
const GLenum kTexEnums[4] = {GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_WRAP_S,
                             GL_TEXTURE_WRAP_T};
// Marks a parameter slot nobody has set yet; UpdateTextureSettings() skips such a slot, leaving
// GL's own value in force.
const GLint kNotSet = (GLint)0xEEEEEEEE;
// What ClipRectToRect() returns for rectangles that lie apart. It has zero width and height, so a
// left >= right test catches it too.
const TRect kInvalidRect(-1, -1, -1, -1);
// Images beyond this side are refused outright (memory-only storage included).
const uint32_t kMaxSide = 32768;

// The mutex is allocated once and never destroyed, so a texture that dies during static teardown
// can still lock it.
std::mutex& LruLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}
// The two ends of a doubly linked list threaded through mOlder and mNewer. Both are null when the
// list is empty, both point to the same texture when it has one entry, and LruLock() guards them.
TGLESTextureData* gOldest = nullptr;
TGLESTextureData* gMostRecent = nullptr;

// Throws away errors left by earlier calls, so that a later CheckGLError() sees just its own. The
// bound of 16 ends the loop even if glGetError() keeps reporting an error, as it may without a
// current context.
void DrainGLErrors()
{
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// The cast is unchecked: it relies on the texture's data being a TGLESTextureData. A null texture
// gives null.
TGLESTextureData* DataOf(const std::shared_ptr<TTexture>& texture)
{
    return texture ? static_cast<TGLESTextureData*>(texture->GetTextureData()) : nullptr;
}

// Copies the part of source rectangle r (in a sw x sh image) that lies inside the source to
// point p of a tw x th image; with write masks, only the channels the GL state cache would
// let through are changed.
void BlitMemTextureToMemTexture(const TPoint& p, const TRect& r, const TColor32* src, int32_t sw,
                                int32_t sh, TColor32* dst, int32_t tw, int32_t th, bool masks)
{
    // Bits set here come from the source, the others stay as they are in the target. With colour
    // on and alpha off the mask is 0x00FFFFFF, so 0x80112233 over 0xFF445566 gives 0xFF112233.
    // Without a state cache everything is written.
    uint32_t mask = 0xFFFFFFFFu;
    if (masks) {
        TGlStateCache* cache = TGlStateCache::PeekInstance();
        bool colour = cache ? cache->mDesiredColorWrite : true;
        bool alpha = cache ? cache->mDesiredAlphaWrite : true;
        mask = (colour ? 0x00FFFFFFu : 0u) | (alpha ? 0xFF000000u : 0u);
    }
    // The target rectangle is cut first, which keeps the writes inside dst; the source limits are
    // then tested per row and per pixel in the loops.
    TRect d = ClipRectToRect(TRect(p.x, p.y, p.x + r.Width(), p.y + r.Height()),
                             TRect(0, 0, tw, th));
    if (d == kInvalidRect || d.IsEmpty())
        return;
    TRect s = ClipRectToRect(r, TRect(0, 0, sw, sh));
    if (s == kInvalidRect || s.IsEmpty())
        return;
    for (int32_t y = d.top; y < d.bottom; ++y) {
        // Maps a target row back to its source row. With p.y = -2 and r.top = 5, target row 0
        // reads source row 7; columns work the same way.
        int32_t sy = y - p.y + r.top;
        if (sy < s.top || sy >= s.bottom)
            continue;
        for (int32_t x = d.left; x < d.right; ++x) {
            int32_t sx = x - p.x + r.left;
            if (sx < s.left || sx >= s.right)
                continue;
            uint32_t& out = dst[x + size_t(y) * tw].argb;
            out = (src[sx + size_t(sy) * sw].argb & mask) | (out & ~mask);
        }
    }
}

// Whether new storage is worth populating ahead: the driver keeps textures in the
// process's heap (Mesa's software rasterisers) and "textureprefault" is not 0. Asked once,
// with a context current.
bool PrefaultWanted()
{
    // Two threads may both find 0 and ask, but they store the same answer. It stays 0 while GL
    // gives no renderer name, so a call made without a context does not settle it. Once settled,
    // later changes of the setting are not seen.
    static std::atomic<int> wanted{0}; // 0 unknown, 1 yes, 2 no
    if (wanted.load() == 0) {
        const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (name) {
            const bool heap = strstr(name, "llvmpipe") || strstr(name, "softpipe");
            wanted = heap && TPlatform::GetConfig("textureprefault", "1").to_int() != 0 ? 1 : 2;
        }
    }
    return wanted.load() == 1;
}

// The software driver takes a new texture's storage from this thread's heap and clears
// it; on a cold load that memory is new to the process, and touching it a page at a time
// took most of a picture's load (a fault per 4 KB page). A block the size of the storage
// is taken from the same heap, its pages populated in one call and given back: the
// driver's allocation right after gets that block. Blocks the heap maps on their own (above
// its mapping threshold) would be unmapped by the free, so they are left alone.
void PrefaultDriverStorage(uint32_t width, uint32_t height)
{
#if defined(CV_PREFAULT_STORAGE)
    const size_t kLeast = 256 * 1024, kMost = 32u * 1024 * 1024;
    // Rows padded and some slack, so that the driver's own request (aligned rows, its
    // alignment header) fits inside the block.
    const size_t bytes = size_t((width + 15) & ~15u) * 4 * ((height + 3) & ~3u) + 64 * 1024;
    // The size tests come first, so small textures never ask GL. A 1024 x 1024 storage gives
    // 4,194,304 + 65,536 = 4,259,840 bytes and goes on; 128 x 128 gives 131,072 and is left alone.
    if (bytes < kLeast || bytes > kMost || !PrefaultWanted())
        return;
    // hblkhd is glibc's count of bytes in blocks mapped on their own; comparing it before and
    // after the malloc shows whether this request became such a block.
    const size_t mappedBefore = mallinfo2().hblkhd;
    char* block = static_cast<char*>(std::malloc(bytes));
    if (!block)
        return;
    // Memory in mappings of their own grew: this block is one (another thread's could
    // be too, and then this one is left alone for nothing).
    const bool ownMapping = mallinfo2().hblkhd > mappedBefore;
    const uintptr_t page = 4096;
    // madvise() needs a page-aligned start, and pages shared with neighbouring heap blocks are
    // left out: the start is rounded up and the end down. A block of 8192 bytes at 0x10010 gives
    // 0x11000 to 0x12000, one whole page.
    const uintptr_t from = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(page - 1);
    if (!ownMapping && to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    std::free(block);
#else
    (void)width;
    (void)height;
#endif
}

} // namespace

// The comparisons are strict, so rectangles that merely touch are not reported as apart:
// (0,0,10,10) and (10,0,20,10) go on to Intersect() with no area in common. Callers that need
// pixels therefore test IsEmpty() as well as kInvalidRect.
TRect ClipRectToRect(const TRect& a, const TRect& b)
{
    if (b.right < a.left || b.bottom < a.top || a.right < b.left || a.bottom < b.top)
        return kInvalidRect;
    TRect out;
    out.Intersect(a, b);
    return out;
}

// ---- TRawMemoryCache -------------------------------------------------------------------

namespace {
// The shared_ptr itself lives on the heap and is never destroyed, so it stays usable during static
// teardown. Callers hold gRawCacheLock while they use the reference.
std::shared_ptr<TRawMemoryCache>& RawCacheInstance()
{
    static auto* instance = new std::shared_ptr<TRawMemoryCache>;
    return *instance;
}
std::mutex gRawCacheLock;
}

// Creates the buffer object on first use and again after FreeMemory() has dropped it. The returned
// shared_ptr keeps the object alive for its holder even if the instance is reset meanwhile.
std::shared_ptr<TRawMemoryCache> TRawMemoryCache::GetInstance()
{
    std::lock_guard<std::mutex> guard(gRawCacheLock);
    std::shared_ptr<TRawMemoryCache>& instance = RawCacheInstance();
    if (!instance)
        instance = std::make_shared<TRawMemoryCache>(0);
    return instance;
}

// Grows the buffer when needed and never shrinks it, so the bytes may be left over from an earlier
// use. mLocked makes no caller wait, it just holds FreeMemory() off; the pointer holds until a
// larger request resizes the buffer.
char* TRawMemoryCache::LockCache(size_t size)
{
    mLocked = true;
    if (mBuffer.size() < size)
        mBuffer.resize(size);
    return mBuffer.data();
}

// Drops the shared reference unless the buffer is marked as locked. The memory itself goes when
// the last holder lets go, and the next GetInstance() starts with an empty buffer.
void TRawMemoryCache::FreeMemory()
{
    std::lock_guard<std::mutex> guard(gRawCacheLock);
    std::shared_ptr<TRawMemoryCache>& instance = RawCacheInstance();
    if (instance && !instance->mLocked)
        instance.reset();
}

// ---- TGLESTextureData ------------------------------------------------------------------

uint32_t TGLESTextureData::StorageSize(uint32_t size)
{
    // Rounds up to a power of two, with 2 as the least: 0, 1 and 2 give 2, 300 gives 512 and 512
    // stays 512. The loop stops at 0x80000000, because doubling that would wrap to 0 and never
    // end.
    uint32_t s = 2;
    while (s < size && s < 0x80000000u)
        s *= 2;
    return s;
}

bool TGLESTextureData::ExactStorageAllowed()
{
    // 0 unknown, 1 yes, 2 no: the driver's answer, asked once with a context current.
    static std::atomic<int> npot{0};
    // A null extension string, as without a context, leaves the answer unknown for the next call
    // to ask again. The setting below is not cached, so changing it affects textures created
    // afterwards.
    if (npot.load() == 0) {
        const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (list)
            npot = strstr(list, "GL_OES_texture_npot") ? 1 : 2;
    }
    return npot.load() == 1 && TPlatform::GetConfig("textureexactsize", "1").to_int() != 0;
}

// Gives code outside this file the same step that CreateStorage() takes just before
// glTexImage2D(). It helps only if the driver's allocation follows on the same thread.
void TGLESTextureData::PrefaultStorage(uint32_t width, uint32_t height)
{
    PrefaultDriverStorage(width, height);
}

TGLESTextureData::TGLESTextureData()
{
    // Desired and applied start out equal, so UpdateTextureSettings() sends nothing until a
    // parameter is set.
    for (int i = 0; i < 4; ++i)
        mDesiredParams[i] = mAppliedParams[i] = kNotSet;
    NoteOwnPixelChange();   // a stamp no texture before it had
}

namespace {
// Atomic, because the hook may be set on one thread while a texture is destroyed on another. Null
// means no hook.
std::atomic<void (*)(const TGLESTextureData*)> sDestroyHook{nullptr};
}

void TGLESTextureData::SetDestroyHook(void (*hook)(const TGLESTextureData*)) { sDestroyHook = hook; }

// The hook runs first, while the object is still whole. The texture then leaves the list and the
// state cache before its memory goes, so neither keeps a pointer to a dead object.
TGLESTextureData::~TGLESTextureData()
{
    if (auto hook = sDestroyHook.load())
        hook(this);
    RemoveFromLRUCache(this);
    TGlStateCache::ForgetTexture(this);
    if (mLockBuffer != mMemoryBlock)   // a slow texture's lock is its own pixels
        std::free(mLockBuffer);
    // The release must match the allocation: mMemoryBlock comes from new[], while a lock buffer of
    // its own comes from malloc or calloc.
    delete[] mMemoryBlock;
    std::free(mHostPixels);
    // A name of 0 means no GL texture was made, so a memory-only texture can be destroyed without
    // touching a context. Otherwise deletion needs a current context, which the destroying thread
    // may not have.
    if (mGLName) {
        cvGLMakeContextCurrent();
        glDeleteTextures(1, &mGLName);
        cvGLReleaseCurrentContext();
        // No kept picture needs telling: a run over this texture is gone from the next
        // frame (its place is drawn again), and storage made later at this address has a
        // stamp of its own.
    }
}

// Keeps the first error seen since mLastError was reset; later ones do not replace it.
// CreateStorage() and FillSurface() reset it before they upload.
void TGLESTextureData::CheckGLError()
{
    GLenum err = glGetError();
    if (err != GL_NO_ERROR && mLastError == GL_NO_ERROR)
        mLastError = err;
}

// With no pixels to pass, nothing is reported as filled and the flag is dropped. Without clear,
// the contents are undefined until something writes them.
bool TGLESTextureData::CreateTexture(uint32_t w, uint32_t h, bool clear)
{
    bool filled = false;
    return CreateStorage(w, h, clear, nullptr, &filled);
}

bool TGLESTextureData::CreateFilled(uint32_t w, uint32_t h, const TColor32* pixels)
{
    if (!pixels)
        return false;
    // Host storage takes the place of the whole path below: CreateStorage() and the upload are
    // then not run.
    if (TakesHostStorage(w, h))
        return CreateHostStorage(w, h, pixels);
    bool filled = false;
    if (!CreateStorage(w, h, false, pixels, &filled))
        return false;
    // Storage larger than the image (a power of two, a slow texture's block) got no
    // pixels yet: they go in as an upload.
    return filled || FillSurface(w, h, pixels);
}

bool TGLESTextureData::CreateStorage(uint32_t w, uint32_t h, bool clear, const TColor32* pixels,
                                     bool* filled)
{
    // Stamped here and again once the pixels are in. A copy read while the upload is under way
    // carries this first stamp and no longer matches afterwards.
    NoteOwnPixelChange();
    *filled = false;
    mWidth = w;
    mHeight = h;
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
        cvWriteDbg("ERROR: Texture size %u x %u refused.", w, h);
        return false;
    }
    // A limit of 0 or less is taken as unknown and forces nothing. With a limit of 4096, a 5000 x
    // 100 image gets kSlow and lives in main memory instead of failing in GL.
    int32_t maxSize = TTexture::GetMaxTextureSize();
    if (maxSize > 0 && ((int32_t)w > maxSize || (int32_t)h > maxSize))
        SetFlag(kSlow, true);
    if (HasFlag(kSlow))
        return CreateSlowTexture(w, h, clear);

    TGlStateCache* cache = TGlStateCache::GetInstance();
    DrainGLErrors();
    mLastError = GL_NO_ERROR;
    glGenTextures(1, &mGLName);
    // Kept and put back after the upload, so creating a texture in the middle of drawing does not
    // change which texture the caller had chosen.
    TGLESTextureData* previous = cache->mDesiredTexture;
    cache->mDesiredTexture = this;
    // GL's default minifying filter wants mipmaps, and a texture with just level 0 would be
    // incomplete and not sampled. Setting linear filtering here avoids that.
    SetFilteringMode(1);
    SetTextureMapMode(0, 0);
    cache->SynchronizeVtAndGlStates();
    // Exact storage needs both the texture's own flag and the consent of driver and setting.
    // Otherwise a 300 x 200 image gets 512 x 256 storage, its pixels do not count as whole, and
    // CreateFilled() sends them through FillSurface().
    const bool exact = HasFlag(kExactStorage) && ExactStorageAllowed();
    mInternalWidth = exact ? w : StorageSize(w);
    mInternalHeight = exact ? h : StorageSize(h);
    // Pixels of the storage's own size are the storage's first contents: no blank
    // storage made first and written over.
    const bool whole = pixels && mInternalWidth == w && mInternalHeight == h;
    PrefaultDriverStorage(mInternalWidth, mInternalHeight);
    // Only the upload's own error counts: the state changes above (a render
    // target left, say) may have left theirs.
    DrainGLErrors();
    // BGRA bytes match the 0xAARRGGBB words of TColor32 on a little-endian machine, so pixels go
    // up without conversion. A null pointer reserves storage with undefined contents.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, (GLsizei)mInternalWidth,
                 (GLsizei)mInternalHeight, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                 whole ? pixels : nullptr);
    CheckGLError();
    cache->mDesiredTexture = previous;
    cache->SynchronizeVtAndGlStates();
    // On failure mGLName keeps the generated name; the destructor deletes it.
    if (mLastError != GL_NO_ERROR) {
        cvWriteDbg("ERROR: Creating a %u x %u texture failed with GL error 0x%04x.",
                   mInternalWidth, mInternalHeight, (unsigned)mLastError);
        return false;
    }
    if (whole) {
        *filled = true;
        // Like an upload: sent before another thread's context draws it.
        if (cvThreadId() != 0)
            glFlush();
        NoteOwnPixelChange();   // the pixels are in: a copy read before now is stale
        return true;
    }
    if (clear)
        Clear();
    return true;
}

bool TGLESTextureData::CreateSlowTexture(uint32_t w, uint32_t h, bool clear)
{
    // A memory-only texture has no padding: internal and image size are equal, which is why either
    // width serves as its row stride in the copies below.
    mWidth = mInternalWidth = w;
    mHeight = mInternalHeight = h;
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide)
        return false;
    delete[] mMemoryBlock;
    mMemoryBlock = new TColor32[size_t(w) * h];
    if (clear)
        Clear();
    return true;
}

// Writes a tightly packed w x h image at the top left corner; storage beyond it keeps its
// contents. A slow texture cuts off what does not fit, while a GL texture refuses an image larger
// than its storage.
bool TGLESTextureData::FillSurface(uint32_t w, uint32_t h, const TColor32* pixels)
{
    NoteOwnPixelChange();
    if (!pixels)
        return false;
    if (IsSlow()) {
        if (!mMemoryBlock)
            return false;
        BlitMemTextureToMemTexture(TPoint(0, 0), TRect(0, 0, (int32_t)w, (int32_t)h), pixels,
                                   (int32_t)w, (int32_t)h, mMemoryBlock, (int32_t)mWidth,
                                   (int32_t)mHeight, false);
        return true;
    }
    if (!mGLName)
        return false;
    if (w > mInternalWidth || h > mInternalHeight) {
        cvWriteDbg("ERROR: A %u x %u image does not fit its %u x %u texture.", w, h,
                   mInternalWidth, mInternalHeight);
        return false;
    }
    TGlStateCache* cache = TGlStateCache::GetInstance();
    DrainGLErrors();
    mLastError = GL_NO_ERROR;
    // Unlike CreateStorage(), this does not save the caller's texture: mDesiredTexture is null
    // afterwards, so a caller that is drawing has to set it again.
    cache->mDesiredTexture = this;
    cache->SynchronizeVtAndGlStates();
    // The synchronising above can raise errors of its own; dropping them here makes mLastError
    // speak for the upload alone.
    DrainGLErrors();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, (GLsizei)w, (GLsizei)h, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                    pixels);
    CheckGLError();
    cache->mDesiredTexture = nullptr;
    cache->SynchronizeVtAndGlStates();
    if (mLastError != GL_NO_ERROR) {
        cvWriteDbg("ERROR: Uploading a %u x %u image failed with GL error 0x%04x.", w, h,
                   (unsigned)mLastError);
        return false;
    }
    // Uploads on another thread's context are sent before the texture is handed over.
    if (cvThreadId() != 0)
        glFlush();
    NoteOwnPixelChange();   // the pixels are in: a copy read before now is stale
    return true;
}

void TGLESTextureData::Clear()
{
    if (IsSlow()) {
        if (mMemoryBlock)
            std::fill_n(mMemoryBlock, size_t(mInternalWidth) * mInternalHeight, TColor32());
        return;
    }
    if (!mGLName)
        return;
    // The GL texture is cleared by drawing into it: it becomes the render target, with a scissor
    // over the whole storage, because glClear() obeys the scissor.
    TGlStateCache* cache = TGlStateCache::GetInstance();
    cache->mRenderTargetStack.push_back(this);
    cache->mScissorStack.push_back(TRect(0, 0, (int32_t)mInternalWidth, (int32_t)mInternalHeight));
    // glClear() obeys the colour masks too, so both are opened for the clear. The caller's values
    // go back into the cache afterwards without another synchronising here.
    bool colour = cache->mDesiredColorWrite, alpha = cache->mDesiredAlphaWrite;
    cache->mDesiredColorWrite = cache->mDesiredAlphaWrite = true;
    cache->SynchronizeVtAndGlStates();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    cache->mDesiredColorWrite = colour;
    cache->mDesiredAlphaWrite = alpha;
    cache->mScissorStack.pop_back();
    cache->mRenderTargetStack.pop_back();
}

// Gives access to the whole storage, not just the image. The pitch counts pixels, not bytes: with
// a 300 x 200 image in 512 x 256 storage, pixel (3, 2) is at index 2 * 512 + 3 = 1027.
bool TGLESTextureData::Lock(TColor32** pixels, uint32_t* pitch, TTexture::ELockModes mode)
{
    if (!pixels || !pitch) {
        cvWriteDbg("ERROR: Called Lock() with NULL data or pitch.");
        return false;
    }
    // Unlock() takes no mode and decides by this one whether to send the pixels back or drop them.
    mLockMode = mode;
    *pitch = mInternalWidth;
    if (IsSlow()) {
        // A slow texture hands out its own pixels, so writes take effect at once and Unlock() must
        // not free the buffer.
        mLockBuffer = mMemoryBlock;
        *pixels = mLockBuffer;
        return mLockBuffer != nullptr;
    }
    if (!mGLName)
        return false;
    // A read-only lock can be served from the host pixels, without reading back from GL. The other
    // modes go on to the GL storage.
    if (mode == TTexture::kLockReadOnly && GetHostPixels())
        return LockHostPixels(pixels);
    EnsureGLStorage();
    // A read fills every texel, so only a write-only lock starts from cleared texels (the
    // whole storage is sent back at Unlock).
    if (!mLockBuffer) {
        const size_t n = size_t(mInternalWidth) * mInternalHeight;
        void* block = mode == TTexture::kLockWriteOnly ? std::calloc(n, sizeof(TColor32))
                                                       : std::malloc(n * sizeof(TColor32));
        // A buffer already there from a lock not yet undone is used again; this runs just when a
        // new one is needed.
        if (!block) {
            cvWriteDbg("ERROR: No memory to lock a %u x %u texture.", mInternalWidth, mInternalHeight);
            return false;
        }
        mLockBuffer = static_cast<TColor32*>(block);
    }
    // GLES 1.1 cannot read a texture directly; glReadPixels() reads the current render target, so
    // the texture is made that for the duration of the read.
    if (mode != TTexture::kLockWriteOnly) {
        TGlStateCache* cache = TGlStateCache::GetInstance();
        cache->mRenderTargetStack.push_back(this);
        cache->SynchronizeVtAndGlStates();
        glReadPixels(0, 0, (GLsizei)mInternalWidth, (GLsizei)mInternalHeight, GL_BGRA_EXT,
                     GL_UNSIGNED_BYTE, mLockBuffer);
        cache->mRenderTargetStack.pop_back();
    }
    *pixels = mLockBuffer;
    return true;
}

void TGLESTextureData::Unlock()
{
    NoteOwnPixelChange();
    if (!mLockBuffer)
        return;
    // Nothing is sent back after a read. The GL path's buffer was allocated by Lock() and is
    // freed; a slow texture's buffer is mMemoryBlock and is just let go.
    if (mLockMode == TTexture::kLockReadOnly) {
        if (!IsSlow())
            std::free(mLockBuffer);
        mLockBuffer = nullptr;
        return;
    }
    // Without kAlpha the texture is kept opaque whatever the caller wrote: 0x00123456 becomes
    // 0xFF123456. For a slow texture this changes its pixels in place.
    if (!HasFlag(kAlpha)) {
        size_t n = size_t(mInternalWidth) * mInternalHeight;
        for (size_t i = 0; i < n; ++i)
            mLockBuffer[i].argb |= 0xFF000000u;
    }
    if (!IsSlow()) {
        TGlStateCache* cache = TGlStateCache::GetInstance();
        cache->mDesiredTexture = this;
        cache->SynchronizeVtAndGlStates();
        // Sends the whole storage, matching what Lock() handed out; a write-only lock therefore
        // replaces texels the caller did not touch with the cleared ones.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, (GLsizei)mInternalWidth, (GLsizei)mInternalHeight,
                        GL_BGRA_EXT, GL_UNSIGNED_BYTE, mLockBuffer);
        cache->mDesiredTexture = nullptr;
        std::free(mLockBuffer);
    }
    mLockBuffer = nullptr;
}

// ---- texture parameters ----------------------------------------------------------------

void TGLESTextureData::SetTexParameter(GLenum name, GLint value)
{
    // Records the wish without calling GL; UpdateTextureSettings() sends it later. A name outside
    // kTexEnums is logged and ignored.
    for (int i = 0; i < 4; ++i) {
        if (kTexEnums[i] == name) {
            mDesiredParams[i] = value;
            return;
        }
    }
    cvWriteDbg("Illegal enum %d requested in GlTexParamToIdx", (int)name);
}

// Returns the recorded wish, which may not have reached GL yet, or kNotSet for a parameter that
// was never set or is not handled here.
GLint TGLESTextureData::GetDesiredParameter(GLenum name) const
{
    for (int i = 0; i < 4; ++i)
        if (kTexEnums[i] == name)
            return mDesiredParams[i];
    return kNotSet;
}

void TGLESTextureData::SetFilteringMode(int mode)
{
    // Mode 0 is nearest and 1 is linear; another value leaves the filters unchanged.
    if (mode == 0) {
        SetTexParameter(GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        SetTexParameter(GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    } else if (mode == 1) {
        SetTexParameter(GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        SetTexParameter(GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
}

void TGLESTextureData::SetTextureMapMode(int uMode, int vMode)
{
    // Mirror is the OES mirrored-repeat wrap (the GLES 1.1 core has none).
    auto wrap = [](int mode) -> GLint {
        switch (mode) {
        case 0: return GL_CLAMP_TO_EDGE;
        case 1: return GL_REPEAT;
        case 2: return GL_MIRRORED_REPEAT_OES;
        default: return kNotSet;
        }
    };
    // The two axes are independent: an unknown mode gives kNotSet and leaves that axis as it was,
    // while the other is still set.
    GLint s = wrap(uMode), t = wrap(vMode);
    if (s != kNotSet)
        SetTexParameter(GL_TEXTURE_WRAP_S, s);
    if (t != kNotSet)
        SetTexParameter(GL_TEXTURE_WRAP_T, t);
}

// Sends just the parameters that differ from what was last sent. This texture must be bound,
// because glTexParameteri() acts on the bound texture; with another one bound, mAppliedParams
// would record values this texture never got.
void TGLESTextureData::UpdateTextureSettings()
{
    for (int i = 0; i < 4; ++i) {
        if (mDesiredParams[i] != mAppliedParams[i] && mDesiredParams[i] != kNotSet) {
            mAppliedParams[i] = mDesiredParams[i];
            glTexParameteri(GL_TEXTURE_2D, kTexEnums[i], mDesiredParams[i]);
        }
    }
}

void TGLESTextureData::ActivateTexture()
{
    EnsureGLStorage();
    // In the fixed-function pipeline a bound texture has no effect until texturing is enabled, so
    // both calls are needed.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mGLName);
}

void TGLESTextureData::DeactivateTexture()
{
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

// ---- most-recently-used list -----------------------------------------------------------

void TGLESTextureData::SetMostRecentTexture(TGLESTextureData* t)
{
    if (!t)
        return;
    std::lock_guard<std::mutex> guard(LruLock());
    if (gMostRecent == t)
        return;
    // Takes t out of its old place before it is added at the new end. With A, B, C from oldest to
    // newest, touching A makes B the oldest and gives B, C, A. A texture not in the list passes
    // through unchanged.
    if (gOldest || gMostRecent)
        UnlinkLocked(t);
    if (gMostRecent) {
        t->mOlder = gMostRecent;
        t->mNewer = nullptr;
        gMostRecent->mNewer = t;
    } else {
        // The list was empty, so t becomes both ends.
        gOldest = t;
    }
    gMostRecent = t;
}

void TGLESTextureData::RemoveFromLRUCache(TGLESTextureData* t)
{
    if (!t)
        return;
    std::lock_guard<std::mutex> guard(LruLock());
    // Does nothing for a texture that is not in the list, so the destructor can call this without
    // asking.
    UnlinkLocked(t);
}

// The caller must hold LruLock(); taking it here again would deadlock, as std::mutex is not
// recursive.
void TGLESTextureData::UnlinkLocked(TGLESTextureData* t)
{
    // Having no neighbours does not prove that t is unlinked: a sole entry has none either, but it
    // is both ends. Hence the tests against them.
    if (!t->mNewer && !t->mOlder && gOldest != t && gMostRecent != t)
        return;
    if (t->mNewer)
        t->mNewer->mOlder = t->mOlder;
    if (t->mOlder)
        t->mOlder->mNewer = t->mNewer;
    // The ends move to t's neighbours while its links are still intact; clearing those links has
    // to come last.
    if (gOldest == t)
        gOldest = t->mNewer;
    if (gMostRecent == t)
        gMostRecent = t->mOlder;
    t->mNewer = t->mOlder = nullptr;
}

TGLESTextureData* TGLESTextureData::GetMostRecentTexture()
{
    // The lock covers reading the pointer, not its use: the caller must see to it that the texture
    // stays alive afterwards.
    std::lock_guard<std::mutex> guard(LruLock());
    return gMostRecent;
}

TGLESTextureData* TGLESTextureData::GetOldestTexture()
{
    std::lock_guard<std::mutex> guard(LruLock());
    return gOldest;
}

// ---- fills and copies ------------------------------------------------------------------

void TGLESTextureData::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                const TColor& colour)
{
    // Cut to the image, not the storage, so padding texels are not filled.
    TRect r = ClipRectToRect(TRect(left, top, right, bottom),
                             TRect(0, 0, (int32_t)mWidth, (int32_t)mHeight));
    // Also catches kInvalidRect, since its left and right are both -1.
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    TColor c = colour;
    // Keeps a texture without alpha opaque, the same rule Unlock() applies.
    if (!HasFlag(kAlpha))
        c.a = 1.0f;
    if (IsSlow()) {
        if (!mMemoryBlock)
            return;
        TColor32 packed(c);
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                mMemoryBlock[x + size_t(y) * mInternalWidth] = packed;
        return;
    }
    FillRectWithColor(r, c);
}

void TGLESTextureData::FillRectWithColor(const TRect& r, const TColor& colour)
{
    NoteOwnPixelChange();
    if (!mGLName)
        return;
    TGlStateCache* cache = TGlStateCache::GetInstance();
    const TRect whole(0, 0, (int32_t)mInternalWidth, (int32_t)mInternalHeight);
    // Drawing into the texture needs its own target, viewport, scissor, matrices and masks.
    // Whatever is pushed or saved here must be undone below, or the caller's next drawing would go
    // to the wrong place.
    cache->mRenderTargetStack.push_back(this);
    cache->mViewportStack.push_back(whole);
    cache->mScissorStack.push_back(whole);
    cache->mModelviewStack.push_back(TMat4::IDENTITY);
    // One unit equals one texel of the storage, so the rectangle's pixel coordinates can be drawn
    // as they are. The matching pop is the one on mProjectionStack.
    cache->PushOrtho(0, (float)mInternalWidth, 0, (float)mInternalHeight, -1.0f, 1.0f);
    TColor32 savedColour = cache->mDesiredColor;
    bool colourWrite = cache->mDesiredColorWrite, alphaWrite = cache->mDesiredAlphaWrite;
    TGLESTextureData* savedTexture = cache->mDesiredTexture;
    cache->mDesiredColorWrite = cache->mDesiredAlphaWrite = true;
    cache->mDesiredColor = TColor32(colour);
    // No texture, so the rectangle gets the plain colour.
    cache->mDesiredTexture = nullptr;
    GL::DrawRect((int16_t)r.left, (int16_t)r.top, (int16_t)r.right, (int16_t)r.bottom);
    cache->mDesiredTexture = savedTexture;
    cache->mDesiredColor = savedColour;
    cache->mDesiredColorWrite = colourWrite;
    cache->mDesiredAlphaWrite = alphaWrite;
    cache->mModelviewStack.pop_back();
    cache->mProjectionStack.pop_back();
    cache->mViewportStack.pop_back();
    cache->mScissorStack.pop_back();
    cache->mRenderTargetStack.pop_back();
}

void TGLESTextureData::CopyPixels(int32_t x, int32_t y, const TRect* source,
                                  std::shared_ptr<TTexture> target)
{
    TGLESTextureData* dst = DataOf(target);
    if (!dst) {
        cvWriteDbg("Warning: CopyPixels needs a target texture with pixels of its own.");
        return;
    }
    TRect r = source ? *source : TRect(0, 0, (int32_t)mWidth, (int32_t)mHeight);
    // Four routes, by where the two textures keep their pixels: memory to memory, memory to GL by
    // upload, GL to memory by reading back, and GL to GL by drawing.
    if (IsSlow() && dst->IsSlow()) {
        if (mMemoryBlock && dst->mMemoryBlock)
            BlitMemTextureToMemTexture(TPoint(x, y), r, mMemoryBlock, (int32_t)mWidth,
                                       (int32_t)mHeight, dst->mMemoryBlock, (int32_t)dst->mWidth,
                                       (int32_t)dst->mHeight, true);
    } else if (IsSlow()) {
        if (!mMemoryBlock)
            return;
        TRect c = ClipRectToRect(r, TRect(0, 0, (int32_t)mWidth, (int32_t)mHeight));
        if (c == kInvalidRect || c.IsEmpty()) {
            cvWriteDbg("ERROR : TSlowTextureSubRegion() called with source rect outside of slow "
                       "texture.");
            return;
        }
        // Where the source was cut at the left or top, the target moves by the same amount. With
        // r.left = -3 cut to 0 and x = 10, the copy starts at 13.
        x += c.left - r.left;
        y += c.top - r.top;
        // The whole block is already tightly packed, so it can be uploaded without staging.
        if (c.left == 0 && c.top == 0 && (uint32_t)c.right == mInternalWidth &&
            (uint32_t)c.bottom == mInternalHeight) {
            BlitMemToGPUTexture(mMemoryBlock, c.Width(), c.Height(), x, y, dst);
            return;
        }
        // GLES 1.1 has no unpack row length, so a part of a wider image has to be packed into
        // consecutive rows first. Holding the shared_ptr keeps the buffer alive through the
        // upload.
        std::shared_ptr<TRawMemoryCache> scratch = TRawMemoryCache::GetInstance();
        TColor32* staged =
            reinterpret_cast<TColor32*>(scratch->LockCache(size_t(c.Width()) * c.Height() * 4));
        for (int32_t row = 0; row < c.Height(); ++row)
            memcpy(staged + size_t(row) * c.Width(),
                   mMemoryBlock + c.left + size_t(c.top + row) * mWidth,
                   sizeof(TColor32) * c.Width());
        BlitMemToGPUTexture(staged, c.Width(), c.Height(), x, y, dst);
        // Can be released right after the upload call, because glTexSubImage2D() has taken its
        // copy of the pixels by the time it returns.
        scratch->UnlockCache();
    } else if (dst->IsSlow()) {
        TGlStateCache* cache = TGlStateCache::GetInstance();
        // The read goes through the render target, so this texture is made that while dst, the
        // destination, does the reading.
        cache->mRenderTargetStack.push_back(this);
        dst->CopyCurrentRenderTargetToSlowTexture(x, y, r, mWidth, mHeight);
        cache->mRenderTargetStack.pop_back();
    } else {
        CopyGpuTextureToGpuTexture(x, y, r, dst);
    }
}

void TGLESTextureData::BlitMemToGPUTexture(const TColor32* pixels, int32_t width, int32_t height,
                                           int32_t x, int32_t y, TGLESTextureData* target)
{
    target->NoteOwnPixelChange();
    if (!pixels || !target->mGLName)
        return;
    // Only the part that lands inside the target's storage is uploaded.
    TRect d = ClipRectToRect(TRect(x, y, x + width, y + height),
                             TRect(0, 0, (int32_t)target->mInternalWidth,
                                   (int32_t)target->mInternalHeight));
    if (d == kInvalidRect || d.IsEmpty())
        return;
    TGlStateCache* cache = TGlStateCache::GetInstance();
    cache->mDesiredTexture = target;
    cache->SynchronizeVtAndGlStates();
    // One call suffices when nothing was cut off. Otherwise the source rows are longer than the
    // part to send and go up one at a time.
    if (d.Width() == width && d.Height() == height) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                        pixels);
    } else {
        // The source offset skips what lies outside the target: with x = -2 and width 5, d.left is
        // 0, so 3 pixels are sent from offset 2 of the row.
        for (int32_t row = d.top; row < d.bottom; ++row)
            glTexSubImage2D(GL_TEXTURE_2D, 0, d.left, row, d.Width(), 1, GL_BGRA_EXT,
                            GL_UNSIGNED_BYTE,
                            pixels + size_t(row - y) * width + (d.left - x));
    }
    cache->mDesiredTexture = nullptr;
    target->NoteOwnPixelChange();   // the pixels are in: a copy read before now is stale
}

// Here this object is the destination; sw and sh are the size of the image in the current render
// target, used to cut the source rectangle.
void TGLESTextureData::CopyCurrentRenderTargetToSlowTexture(int32_t x, int32_t y, const TRect& r,
                                                            uint32_t sw, uint32_t sh)
{
    if (!mMemoryBlock)
        return;
    TRect c = ClipRectToRect(r, TRect(0, 0, (int32_t)sw, (int32_t)sh));
    if (c == kInvalidRect || c.IsEmpty())
        return;
    x += c.left - r.left;
    y += c.top - r.top;
    if (x >= (int32_t)mWidth || y >= (int32_t)mHeight)
        return;
    // A negative target position skips that many source pixels: x = -4 gives skipX = 4 and dx = 0,
    // so the fifth column of the cut source lands in column 0.
    int32_t skipX = std::max(-x, 0), skipY = std::max(-y, 0);
    if (c.left + skipX >= c.right || c.top + skipY >= c.bottom)
        return;
    int32_t dx = std::max(x, 0), dy = std::max(y, 0);
    // The read stays inside the destination's rows.
    int32_t w = std::min(c.Width() - skipX, (int32_t)mWidth - dx);
    // The same limit for the height, which keeps the read from running past the end of
    // mMemoryBlock.
    int32_t h = std::min(c.Height() - skipY, (int32_t)mHeight - dy);
    if (w <= 0 || h <= 0)
        return;
    GL::ReadPixelsIntoSubImage(c.left + skipX, c.top + skipY, w, h, mInternalWidth, nullptr,
                               mMemoryBlock + dx + size_t(dy) * mInternalWidth);
}

void TGLESTextureData::CopyGpuTextureToGpuTexture(int32_t x, int32_t y, const TRect& r,
                                                  TGLESTextureData* target)
{
    target->ForgetContent();
    if (!mGLName || !target->mGLName)
        return;
    TGlStateCache* cache = TGlStateCache::GetInstance();
    const TRect whole(0, 0, (int32_t)target->mInternalWidth, (int32_t)target->mInternalHeight);
    cache->mRenderTargetStack.push_back(target);
    // Must be in place before the call below, which builds its projection from the top of
    // mViewportStack. The image size passed along keeps the drawing out of the padding.
    cache->mViewportStack.push_back(whole);
    cache->mScissorStack.push_back(whole);
    CopyGpuTextureToCurrentRenderTarget(x, y, r, target->mWidth, target->mHeight);
    cache->mViewportStack.pop_back();
    cache->mScissorStack.pop_back();
    cache->mRenderTargetStack.pop_back();
}

void TGLESTextureData::CopyGpuTextureToCurrentRenderTarget(int32_t x, int32_t y, const TRect& r,
                                                           uint32_t tw, uint32_t th)
{
    // The pixels that change belong to the current render target, which this method does not know
    // as a texture, so it raises the common count.
    NotePixelChange();
    // The destination is cut to the target; the source coordinates move with the cut so
    // that every pixel lands where it belongs.
    TRect c = ClipRectToRect(TRect(x, y, x + r.Width(), y + r.Height()),
                             TRect(0, 0, (int32_t)tw, (int32_t)th));
    if (c == kInvalidRect || c.IsEmpty())
        return;
    TGlStateCache* cache = TGlStateCache::GetInstance();
    bool blend = cache->IsEnabled(GL_BLEND);
    // With blending on, the texels would mix with what is in the target instead of replacing it.
    cache->SetAttribute(GL_BLEND, false);
    // Nearest filtering and clamping make a one-to-one draw copy texels exactly, without mixing
    // neighbours. They are not put back: a caller that wants other settings on this texture sets
    // them again.
    SetTexParameter(GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    SetTexParameter(GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    SetTexParameter(GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    SetTexParameter(GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    TGLESTextureData* savedTexture = cache->mDesiredTexture;
    TColor32 savedColour = cache->mDesiredColor;
    cache->mDesiredTexture = this;
    // GL's default texture mode multiplies texel and colour, so white leaves the texels unchanged.
    cache->mDesiredColor = TColor32(0xFFFFFFFFu);
    cache->mModelviewStack.push_back(TMat4::IDENTITY);
    cache->PushOrtho(0, (float)cache->mViewportStack.back().Width(), 0,
                     (float)cache->mViewportStack.back().Height(), -1.0f, 1.0f);
    // With x = -5 and r.left = 10 the target is cut to 0 and the source starts at 15. Texture
    // coordinates are then divided by the storage size, not the image size: the right edge of a
    // 300 pixel image in 512 wide storage is at about 0.586.
    float sx = (float)(r.left + (c.left - x)), sy = (float)(r.top + (c.top - y));
    float iw = (float)mInternalWidth, ih = (float)mInternalHeight;
    GL::DrawTexturedRect((int16_t)c.left, (int16_t)c.top, (int16_t)c.right, (int16_t)c.bottom,
                         sx / iw, sy / ih, (sx + c.Width()) / iw, (sy + c.Height()) / ih);
    cache->SetAttribute(GL_BLEND, blend);
    cache->mDesiredTexture = savedTexture;
    cache->mDesiredColor = savedColour;
    cache->mProjectionStack.pop_back();
    cache->mModelviewStack.pop_back();
}

namespace {
// A common count of pixel changes, meant to be compared with an earlier reading.
std::atomic<uint32_t> sPixelChanges{1};
// The source of the stamps given to single textures; drawing them from one counter keeps two
// textures from sharing one until 32 bits wrap.
std::atomic<uint32_t> sPixelStamps{1};
} // namespace

// Relaxed order is enough for counting, but it does not make the changed pixels visible to another
// thread.
void TGLESTextureData::NotePixelChange() { sPixelChanges.fetch_add(1, std::memory_order_relaxed); }

void TGLESTextureData::NoteOwnPixelChange()
{
    // fetch_add() returns the old value, so 1 is added to get the new one; the first stamp handed
    // out is 2.
    mPixelStamp.store(sPixelStamps.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    ForgetContent();
}

uint32_t TGLESTextureData::GetPixelChanges() { return sPixelChanges.load(std::memory_order_relaxed); }

} // namespace ZI50
