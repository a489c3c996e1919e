// TGLESTextureData's main-memory storage for pictures read from files, taken in place of
// GL's while a renderer that draws in main memory asks for it: that renderer samples them
// there, and GL keeping a second copy of each would double a level's pictures. GL's storage
// is made from them the first time GL itself needs it (a binding, a render target, a
// write); only then may the renderer keep a copy of its own.
// Depends on glestexturedata.h, the thread ids and GLES 1.1.
#include "gles/glestexturedata.h"

#include "cv/texture.h"
#include "cv/thread.h"

#include <GLES/glext.h>

#include <cstdlib>
#include <cstring>

namespace ZI50 {

namespace {
std::atomic<bool> sHostStorage{false};
std::atomic<void (*)(const TGLESTextureData*)> sBeforeHostPixelsGo{nullptr};
} // namespace

void TGLESTextureData::SetHostStorage(bool on, void (*beforeGo)(const TGLESTextureData*))
{
    sBeforeHostPixelsGo = on ? beforeGo : nullptr;
    sHostStorage = on;
}

bool TGLESTextureData::TakesHostStorage(uint32_t w, uint32_t h) const
{
    // Storage of the picture's own size only: a larger one would need a cleared margin.
    const int32_t maxSize = TTexture::GetMaxTextureSize();
    return sHostStorage.load() && !HasFlag(kSlow) && HasFlag(kExactStorage) && ExactStorageAllowed() && w > 0 &&
           h > 0 && (maxSize <= 0 || ((int32_t)w <= maxSize && (int32_t)h <= maxSize));
}

bool TGLESTextureData::CreateHostStorage(uint32_t w, uint32_t h, const TColor32* pixels)
{
    // From the heap, as the driver's storage would be: a level's pictures reuse what the
    // screen before let go.
    const size_t n = size_t(w) * h;
    PrefaultStorage(w, h);
    uint32_t* block = static_cast<uint32_t*>(std::malloc(n * sizeof(uint32_t)));
    if (!block)
        return false;
    std::memcpy(block, static_cast<const void*>(pixels), n * sizeof(uint32_t));
    uint32_t all = 0xFF000000u;
    for (size_t i = 0; i < n; ++i)
        all &= block[i];
    NoteOwnPixelChange();
    mWidth = mInternalWidth = w;
    mHeight = mInternalHeight = h;
    // A name now, so that the texture is one of GL's as any other; its storage comes later.
    if (!mGLName)
        glGenTextures(1, &mGLName);
    SetFilteringMode(1);
    SetTextureMapMode(0, 0);
    std::free(mHostPixels);
    mHostPixels = block;
    mHostOpaque = all == 0xFF000000u;
    mHostValid.store(true, std::memory_order_release);
    NoteOwnPixelChange();
    return true;
}

const uint32_t* TGLESTextureData::GetHostPixels() const
{
    return mHostValid.load(std::memory_order_acquire) ? mHostPixels : nullptr;
}

void TGLESTextureData::EnsureGLStorage()
{
    if (!mHostValid.load(std::memory_order_acquire) || !mGLName)
        return;
    // Draws that sample the pixels are drawn before the pixels go (on the main thread,
    // where the renderer draws; elsewhere they stay until the texture goes).
    const bool main = cvThreadId() == 0;
    if (main)
        if (auto hook = sBeforeHostPixelsGo.load())
            hook(this);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, mGLName);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, (GLsizei)mInternalWidth, (GLsizei)mInternalHeight, 0, GL_BGRA_EXT,
                 GL_UNSIGNED_BYTE, mHostPixels);
    CheckGLError();
    glBindTexture(GL_TEXTURE_2D, (GLuint)bound);
    if (!main)
        glFlush();
    mHostValid.store(false, std::memory_order_release);
    if (main) {
        std::free(mHostPixels);
        mHostPixels = nullptr;
    }
}

bool TGLESTextureData::LockHostPixels(TColor32** pixels)
{
    const size_t n = size_t(mInternalWidth) * mInternalHeight;
    if (!mLockBuffer)
        mLockBuffer = static_cast<TColor32*>(std::malloc(n * sizeof(TColor32)));
    if (!mLockBuffer)
        return false;
    std::memcpy(static_cast<void*>(mLockBuffer), mHostPixels, n * sizeof(TColor32));
    *pixels = mLockBuffer;
    return true;
}

} // namespace ZI50
