// TGLESTextureData: the OpenGL ES 1.1 texture store behind surface textures. GPU storage is
// a GL texture of power-of-two sides (at least 2), or of the image's own size for images
// read from files where the driver takes any size; memory-only ("slow") storage is a block of
// pixels of exactly the image size that is never drawn. While the renderer that draws in
// main memory asks for it, pictures read from files keep their pixels in main memory in
// place of GL's storage until GL needs them (glestexturedata_host.cpp). Pixels move as blue, green, red,
// alpha bytes (GL_BGRA). Texture parameters are cached per texture and sent at binding.
// TRawMemoryCache is the shared scratch buffer for staging sub-rectangles.
// Depends on cv/texturedata.h, GLES 1.1 headers and the GL state cache.
#pragma once
#include <atomic>
#include "cv/texturedata.h"

#include <GLES/gl.h>

#include <memory>
#include <vector>

namespace ZI50 {

class TGLESTextureData : public TTextureData {
public:
    TGLESTextureData();
    ~TGLESTextureData() override;

    bool FillSurface(uint32_t width, uint32_t height, const TColor32* pixels) override;
    bool CreateTexture(uint32_t width, uint32_t height, bool clear) override;
    // Storage of the image's own size is made with its pixels in one call; larger storage
    // (a power of two, memory-only) is made, then uploaded into.
    bool CreateFilled(uint32_t width, uint32_t height, const TColor32* pixels) override;
    void CopyPixels(int32_t x, int32_t y, const TRect* source,
                    std::shared_ptr<TTexture> target) override;
    void Clear() override;
    bool Lock(TColor32** pixels, uint32_t* pitch, TTexture::ELockModes mode) override;
    void Unlock() override;
    // PVR containers through TPVRTexture (levels converted to BGRA; PVRTC decoded).
    bool PvrLoadImage(const str& file, const str& mask) override;

    bool CreateSlowTexture(uint32_t width, uint32_t height, bool clear);
    // Sends width x height pixels (rows packed) into the storage at x, y; the part outside
    // the storage is left out.
    void UploadRect(int32_t x, int32_t y, int32_t width, int32_t height, const TColor32* pixels)
    {
        BlitMemToGPUTexture(pixels, width, height, x, y, this);
    }
    // Fills left..right-1 x top..bottom-1 (right and bottom exclusive) with colour.
    void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const TColor& colour);

    // Texture parameters: recorded here, sent by UpdateTextureSettings at the next binding.
    void SetTexParameter(GLenum name, GLint value);
    void SetFilteringMode(int mode);               // 0 nearest, 1 linear
    void SetTextureMapMode(int uMode, int vMode);  // 0 clamp, 1 wrap, 2 mirror
    void UpdateTextureSettings();
    GLint GetDesiredParameter(GLenum name) const;

    void ActivateTexture();
    static void DeactivateTexture();

    // Most-recently-used list (guarded: textures die on any thread).
    static void SetMostRecentTexture(TGLESTextureData* data);
    static void RemoveFromLRUCache(TGLESTextureData* data);
    static TGLESTextureData* GetMostRecentTexture();
    static TGLESTextureData* GetOldestTexture();
    TGLESTextureData* GetNewer() const { return mNewer; }
    TGLESTextureData* GetOlder() const { return mOlder; }

    GLuint GetGLName() const { return mGLName; }
    bool IsSlow() const { return HasFlag(kSlow); }
    const TColor32* GetMemoryBlock() const { return mMemoryBlock; }
    // The first GL error seen by the last creation or upload (GL_NO_ERROR when it went well).
    GLenum GetLastError() const { return mLastError; }

    // Counts the changes of texture pixels made by any thread that no one texture answers
    // for (draws into a render target, a copy through one), so that a kept picture knows
    // when what it shows may be stale anywhere.
    static void NotePixelChange();
    static uint32_t GetPixelChanges();
    // This texture's own pixels changed (an upload, a lock's write-back, a fill): a new
    // stamp, which the screen runs that sample it carry in their state, so that a kept
    // picture is drawn again where they lie; its content map is forgotten.
    void NoteOwnPixelChange();
    uint32_t GetPixelStamp() const { return mPixelStamp.load(std::memory_order_relaxed); }

    // Called with each texture store as it is destroyed, on whichever thread destroys it
    // (the renderer that keeps copies of textures in main memory lets them go); null: none.
    static void SetDestroyHook(void (*hook)(const TGLESTextureData*));

    // Pictures read from files (exact storage) made from now on keep their pixels in main
    // memory in place of GL's storage (the renderer that draws in main memory samples them
    // there); beforeGo runs on the main thread before such pixels go to GL. Off: GL's.
    static void SetHostStorage(bool on, void (*beforeGo)(const TGLESTextureData*));
    // The pixels kept in main memory in place of GL's storage (internal width x height,
    // rows packed), or null when GL holds them.
    const uint32_t* GetHostPixels() const;
    bool HostPixelsOpaque() const { return mHostOpaque; }
    // Gives GL the storage and pixels kept in main memory (nothing when GL holds them):
    // called before GL binds the texture, draws into it or reads it.
    void EnsureGLStorage();

    // Storage side for an image side: the smallest power of two >= size and >= 2.
    static uint32_t StorageSize(uint32_t size);
    // Whether storage of an image's own size may be made (kExactStorage): the driver takes
    // any side (GL_OES_texture_npot) and "textureexactsize" is not 0.
    static bool ExactStorageAllowed();

private:
    // The storage of CreateTexture (pixels null) and CreateFilled; *filled tells whether
    // pixels went in with it.
    bool CreateStorage(uint32_t width, uint32_t height, bool clear, const TColor32* pixels,
                       bool* filled);
    void CopyGpuTextureToGpuTexture(int32_t x, int32_t y, const TRect& r, TGLESTextureData* target);
    void CopyGpuTextureToCurrentRenderTarget(int32_t x, int32_t y, const TRect& r,
                                             uint32_t targetWidth, uint32_t targetHeight);
    void CopyCurrentRenderTargetToSlowTexture(int32_t x, int32_t y, const TRect& r,
                                              uint32_t sourceWidth, uint32_t sourceHeight);
    void BlitMemToGPUTexture(const TColor32* pixels, int32_t width, int32_t height, int32_t x,
                             int32_t y, TGLESTextureData* target);
    void FillRectWithColor(const TRect& rect, const TColor& colour);
    void CheckGLError();
    bool TakesHostStorage(uint32_t width, uint32_t height) const;
    // Populates, in one call, the heap block that storage of this size is about to take
    // (where the heap serves it): first writes page by page cost more than the upload.
    static void PrefaultStorage(uint32_t width, uint32_t height);
    bool CreateHostStorage(uint32_t width, uint32_t height, const TColor32* pixels);
    // A read-only lock of pixels kept in main memory: a copy, as GL's read would give.
    bool LockHostPixels(TColor32** pixels);
    static void UnlinkLocked(TGLESTextureData* data);   // list lock held

    GLuint mGLName = 0;
    GLint mDesiredParams[4];
    GLint mAppliedParams[4];
    TColor32* mLockBuffer = nullptr;
    TColor32* mMemoryBlock = nullptr;
    TTexture::ELockModes mLockMode = TTexture::kLockReadWrite;
    TGLESTextureData* mNewer = nullptr;
    TGLESTextureData* mOlder = nullptr;
    GLenum mLastError = GL_NO_ERROR;
    std::atomic<uint32_t> mPixelStamp;
    uint32_t* mHostPixels = nullptr;     // pixels kept in main memory (from the heap)
    std::atomic<bool> mHostValid{false}; // they, not GL's storage, hold the texture
    bool mHostOpaque = false;            // every one of them has alpha 255
};

// Scratch buffer shared by copies that stage pixels; grows, never shrinks, and is dropped at
// a memory warning unless locked.
class TRawMemoryCache {
public:
    explicit TRawMemoryCache(size_t size) : mBuffer(size) {}
    static std::shared_ptr<TRawMemoryCache> GetInstance();
    char* LockCache(size_t size);
    void UnlockCache() { mLocked = false; }
    static void FreeMemory();

private:
    std::vector<char> mBuffer;
    bool mLocked = false;
};

// Clips a to b; INVALID (-1, -1, -1, -1) when they do not meet.
TRect ClipRectToRect(const TRect& a, const TRect& b);

} // namespace ZI50
