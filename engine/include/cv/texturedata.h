// TTextureData: the platform record behind a surface texture (names, image and storage
// sizes, the texture-coordinate transform, flags) and the storage operations a platform
// implements (creation, upload, clear, lock, copy). The GL ES store implements it.
// Depends on cv/str.h, cv/math.h and cv/texture.h (lock modes).
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "cv/texture.h"

#include <cstdint>
#include <memory>

namespace ZI50 {

class TContentMap;

class TTextureData {
public:
    // Bits of mFlags.
    enum EFlags : uint8_t {
        kPartial = 0x01,        // storage larger than the image; GetUV reports the transform
        kRenderTarget = 0x02,   // blank texture of kind 1, can be drawn into
        kAlpha = 0x04,          // the pixels carry meaningful alpha
        kAlphaFromFile = 0x08,  // the loader decides kAlpha from the image file
        kMipmap = 0x10,         // requested, recorded only
        kSlow = 0x20,           // memory-only storage, never drawn
        kExactStorage = 0x40,   // storage of the image's own size where the driver allows
        kNoReload = 0x80,       // Restore does not reload the file
    };
    // Bits of mState.
    enum EState : uint8_t {
        kLocked = 0x02,
        kNoRotate = 0x04,
    };

    TTextureData() = default;
    virtual ~TTextureData() = default;
    TTextureData(const TTextureData&) = delete;
    TTextureData& operator=(const TTextureData&) = delete;

    virtual void Release() {}
    virtual void Restore() {}
    // Uploads width x height pixels (blue, green, red, alpha bytes) to the top-left corner.
    virtual bool FillSurface(uint32_t width, uint32_t height, const TColor32* pixels) = 0;
    // Makes the storage for a width x height image; clear makes it transparent black.
    virtual bool CreateTexture(uint32_t width, uint32_t height, bool clear) = 0;
    // Makes the storage for a width x height image holding pixels (rows packed): what
    // CreateTexture without clearing, then FillSurface, give; a store may do it at once.
    virtual bool CreateFilled(uint32_t width, uint32_t height, const TColor32* pixels)
    {
        return pixels && CreateTexture(width, height, false) && FillSurface(width, height, pixels);
    }
    // Copies the source rectangle (whole image when null) into target at x, y.
    virtual void CopyPixels(int32_t x, int32_t y, const TRect* source,
                            std::shared_ptr<TTexture> target) = 0;
    virtual void Clear() = 0;
    virtual bool Lock(TColor32** pixels, uint32_t* pitch, TTexture::ELockModes mode) = 0;
    virtual void Unlock() = 0;
    virtual void PreLoad() {}
    // Loads a PVR container (".pvr", ".pvz") with an optional PVR alpha mask into the
    // storage; sets the sizes and the alpha and slow flags. A store that cannot hold PVR
    // textures answers false with a debug line.
    virtual bool PvrLoadImage(const str& file, const str& mask);

    // Storage size (a power of two for GPU storage, unless kExactStorage was granted).
    void InternalSize(uint32_t* width, uint32_t* height) const
    {
        if (width)
            *width = mInternalWidth;
        if (height)
            *height = mInternalHeight;
    }
    bool HasFlag(uint8_t flag) const { return (mFlags & flag) != 0; }
    void SetFlag(uint8_t flag, bool on) { mFlags = on ? (mFlags | flag) : (mFlags & ~flag); }

    // Where the image's texels of alpha above zero lie (see TContentMap). Known only for an
    // image read from a file until its pixels are written again: every write calls
    // ForgetContent. Null when not known. Any thread; the map stays valid while held.
    std::shared_ptr<const TContentMap> GetContent() const { return std::atomic_load(&mContent); }
    void SetContent(std::shared_ptr<const TContentMap> map) { std::atomic_store(&mContent, std::move(map)); }
    void ForgetContent()
    {
        if (std::atomic_load(&mContent))
            std::atomic_store(&mContent, std::shared_ptr<const TContentMap>());
    }

    str mName;
    str mMaskName;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    uint32_t mInternalWidth = 0;
    uint32_t mInternalHeight = 0;
    float mTransform[4] = {0.0f, 0.0f, 1.0f, 1.0f};   // u offset, v offset, u scale, v scale
    uint8_t mFlags = 0;
    uint8_t mState = 0;

private:
    std::shared_ptr<const TContentMap> mContent;
};

} // namespace ZI50
