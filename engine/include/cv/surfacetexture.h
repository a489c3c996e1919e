// TSurfaceTexture: the texture that owns pixels, loaded from an image file (PNG, JPEG with an
// optional alpha mask) found by name with or without extension, or created blank by code.
// Names may carry loading options after "?" ("slow", "simple", "norotate", "noalpha",
// "alpha", "mipmap", "mask=<image>", "noqueue"). The pixels live in a platform texture-data
// object (cvNewTextureData). Depends on cv/texture.h and cv/texturedata.h.
#pragma once
#include "cv/texture.h"
#include "cv/texturedata.h"

#include <memory>
#include <string>

namespace ZI50 {

class TContentMap;

// The platform's texture store for one surface texture (the GL ES store here).
TTextureData* cvNewTextureData();

// An image file found, read and decoded (its mask merged in), before any texture storage
// exists: the part of a texture's load that any thread may do.
struct TDecodedPicture {
    TDecodedPicture() = default;
    ~TDecodedPicture();
    TDecodedPicture(const TDecodedPicture&) = delete;
    TDecodedPicture& operator=(const TDecodedPicture&) = delete;

    bool ok = false;        // found and decoded (a PVR file: found)
    std::string file;       // the image file found
    std::string mask;       // the mask file merged in, "" for none
    bool autoMask = false;  // the mask is a JPEG's own ".mask.png"
    bool pvr = false;       // left to the texture store's PVR reader
    bool jp2 = false;
    bool fileAlpha = false; // the file itself carries alpha
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Where a picture with alpha shows anything, mapped with the decode (a pass over every
    // texel that the uploading thread then need not make).
    std::shared_ptr<TContentMap> content;
};

// Finds and decodes name (only its "mask=" option counts here) and mask into picture;
// false on any failure. Touches no texture, no configuration and no graphics state.
bool cvDecodePictureFile(const char* name, const char* mask, TDecodedPicture* picture);
// Loads name (options after "?" applied to data) and mask into data's storage; false on any
// failure. The file-loading routine shared by surface textures. A picture decoded ahead
// from the same name and mask is used instead of reading the files again.
bool cvTextureDataLoadFile(TTextureData* data, const char* name, const char* mask,
                           TDecodedPicture* decoded = nullptr);

class TSurfaceTexture : public TTexture {
    CV_ASSET_RTTI(TSurfaceTexture, TTexture)

public:
    // The extensions tried for a name without one, in order; a null entry ends the list.
    static const char* const kExtensions[];

    // The name of an existing image file for an asset name (options kept), or "".
    static str Find(const str& name);
    // The registered texture of this name, or a new one queued for loading (loaded before
    // the return with loadNow; empty when that load failed). Empty when no file exists.
    static std::shared_ptr<TSurfaceTexture> Get(const str& name, bool loadNow);
    static std::shared_ptr<TSurfaceTexture> InternalNew(const str& name, bool unregistered);
    // A blank texture of the given kind, loaded at once; empty when storage fails.
    static std::shared_ptr<TSurfaceTexture> Create(uint32_t width, uint32_t height, bool alpha,
                                                   ETextureTypes type, bool unregistered,
                                                   bool clear, const str& name);
    // A texture whose alpha comes from the red channel of a separate mask image.
    static std::shared_ptr<TSurfaceTexture> GetMerged(const str& name, str mask, bool loadNow);
    // The name an unnamed texture is registered under ("%x:tex:r" of its address).
    static str RawTextureHandle(const TTexture* texture);
    static void FreeImage(unsigned char* pixels, const str& file);

    TSurfaceTexture();
    ~TSurfaceTexture() override;

    void NoLoad() { mLoadState = kLoaded; }
    void FixUV();
    void Free();
    std::shared_ptr<TSurfaceTexture> GetRef()
    {
        return std::static_pointer_cast<TSurfaceTexture>(shared_from_this());
    }

    bool Process() override;
    // The file's read and decode, on a decoding thread ahead of Process.
    bool HasPrepare() const override { return true; }
    void Prepare() override;
    // Takes picture, decoded elsewhere from name and mask (an animation's sheet decoded with
    // its animation), for the next Process; dropped unless they are this texture's own.
    // Only while no Prepare of its own can run: a texture the loader is not given.
    void TakePrepared(const str& name, const str& mask, std::unique_ptr<TDecodedPicture> picture);
    void Release() override;
    void Restore() override;
    void DrawSprite(const TDrawSpec& spec) override;
    using TTexture::DrawSprite;
    void CopyPixels(int32_t x, int32_t y, const TRect* source,
                    std::shared_ptr<TTexture> target) override;
    bool Lock(TColor32** pixels, uint32_t* pitch, ELockModes mode) override;
    void Unlock() override;
    bool IsLocked() const override;
    uint32_t GetWidth() override;
    uint32_t GetHeight() override;
    str GetName() const override;
    bool IsSlow() override;
    bool IsRenderTarget() const override;
    bool HasAlpha() override;
    void Clear() override;
    bool Save(const str& fileName, float quality) override;
    bool IsRotated() const override { return false; }
    bool IsNoRotate() const override;
    bool GetUV(float* transform, bool* rotated) override;
    TTextureData* GetTextureData() const override { return mData; }
    void GetInternalSize(int32_t* width, int32_t* height) override;
    void MarkMemoryUsed() {}

private:
    void LoadFirst();

    TTextureData* mData = nullptr;
    bool mUnnamed = false;
    // Made by Prepare, taken by the next Process (the loader keeps the two apart).
    std::unique_ptr<TDecodedPicture> mPrepared;
};

} // namespace ZI50
