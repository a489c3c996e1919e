// TSurfaceTexture: name resolution with the extension search, blank textures, and the
// pixel access that runs under the renderer lock; the file loading itself (options, codecs,
// masks) is in picturefile.cpp. Depends on the texture store (cvNewTextureData),
// cv/imagecodec.h, the asset manager and the renderer.
#include "cv/surfacetexture.h"
#include "core/render/contentbounds.h"
#include "cv/textureatlas.h"
#include "cv/assetkeep.h"
#include "cv/assetmanager.h"
#include "cv/assetmap.h"
#include "cv/dbg.h"
#include "cv/drawcache.h"
#include "cv/effect.h"
#include "cv/file.h"
#include "cv/imagecodec.h"
#include "cv/platform.h"
#include "cv/renderer.h"
#include "cv/thread.h"
#include "cv/vertexset.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace ZI50 {

// Find tries these in order, so with both a .jpg and a .png present the .jpg wins. Each entry must
// have four characters, because Find compares it with the last four of a name, and the null ends
// both loops.
const char* const TSurfaceTexture::kExtensions[] = {".pvz", ".pvr", ".jpg", ".png", ".jp2",
                                                    nullptr};

namespace {

// Asset groups pack their atlas members with texture atlases.
struct TAtlasMakerInstaller {
    // Runs during static initialisation, so asset groups can make atlases without any set-up call.
    TAtlasMakerInstaller() { TAssetLoader::SetAtlasMaker(&TTextureAtlas::MakeGroupAtlas); }
} sAtlasMakerInstaller;

bool TextContains(const std::string& text, const char* what)
{
    return text.find(what) != std::string::npos;
}

// Null when no renderer exists yet or any more, so callers must test the result and then go on
// without a lock.
TMutex* RendererLock()
{
    TRenderer* r = TRenderer::PeekInstance();
    return r ? &r->GetLock() : nullptr;
}

} // namespace

// Returns the name to load, or an empty string when no usable file exists. If only "logo.png" is
// on disk, "logo?slow" becomes "logo.png?slow". A base that exists as it stands must already end
// in a known extension; no other extension is then tried.
str TSurfaceTexture::Find(const str& name)
{
    std::string full = name.std_str();
    size_t q = full.find('?');
    std::string base = full.substr(0, q);
    std::string options = q == std::string::npos ? std::string() : full.substr(q);
    if (base.empty())
        return str();
    if (TFile::Exists(str(base.c_str()))) {
        if (base.size() >= 4) {
            std::string tail = base.substr(base.size() - 4);
            for (int i = 0; kExtensions[i]; ++i)
                if (tail == kExtensions[i])
                    return name;
        }
        return str();
    }
    for (int i = 0; kExtensions[i]; ++i) {
        std::string candidate = base + kExtensions[i];
        if (TFile::Exists(str(candidate.c_str())))
            return str((candidate + options).c_str());
    }
    return str();
}

// The same object gives the same handle for as long as it lives, which lets the destructor rebuild
// it instead of storing it.
str TSurfaceTexture::RawTextureHandle(const TTexture* texture)
{
    return str::getFormattedUnsafe("%lx:tex:r", (unsigned long)(uintptr_t)texture);
}

// Pixels must go back to the codec that allocated them, so the file must be the one they were
// decoded from. The extension is searched anywhere in the name, so trailing options do no harm,
// and whatever is neither .png nor .jpg goes to the JPEG 2000 codec.
void TSurfaceTexture::FreeImage(unsigned char* pixels, const str& file)
{
    std::string f = file.std_str();
    if (TextContains(f, ".png"))
        EzPngFreeImage(pixels);
    else if (TextContains(f, ".jpg"))
        EzJpegFreeImage(pixels);
    else
        EzJp2FreeImage(pixels);
}

std::shared_ptr<TSurfaceTexture> TSurfaceTexture::InternalNew(const str& name, bool unregistered)
{
    std::shared_ptr<TSurfaceTexture> texture = std::make_shared<TSurfaceTexture>();
    if (!unregistered) {
        if (TAssetManager* manager = TAssetManager::GetInstance()) {
            if (name.empty()) {
                // Tells the destructor that a pointer handle is registered and has to be removed.
                texture->mUnnamed = true;
                manager->AddAsset(RawTextureHandle(texture.get()), texture, false);
            } else {
                manager->AddAsset(name, texture, false);
            }
        }
    }
    return texture;
}

// Find only tests here that a file exists; the lookup and the registration use the name exactly as
// the caller gave it. Textures with "noqueue" are neither registered nor queued, even with
// loadNow, and load through LoadFirst when they are first used.
std::shared_ptr<TSurfaceTexture> TSurfaceTexture::Get(const str& name, bool loadNow)
{
    if (Find(name).empty())
        return {};
    if (std::shared_ptr<TTexture> known = TTexture::InternalGet(name))
        return known->GetCast<TSurfaceTexture>();
    std::string full = name.std_str();
    size_t q = full.find('?');
    // The search starts at the question mark, so a file whose own name contains the word does not
    // count.
    bool noqueue = q != std::string::npos && full.find("noqueue", q) != std::string::npos;
    std::shared_ptr<TSurfaceTexture> texture = InternalNew(name, noqueue);
    texture->mData->mName = name;
    texture->mData->SetFlag(TTextureData::kAlphaFromFile, true);
    if (!noqueue) {
        // Found again by name while a keep holds it (unregistered ones never are).
        TAssetKeep::Hold(texture);
        texture->QueueToLoad(loadNow);
    }
    // Only an immediate load can report failure here. A queued one returns the texture, and its
    // load state tells the outcome later.
    if (loadNow && texture->mLoadState == kLoadFailed)
        return {};
    return texture;
}

// Makes a blank texture with no file behind it. The name serves only for registration and is not
// stored in mData, so GetName does not give it back and Restore queues no reload for it.
std::shared_ptr<TSurfaceTexture> TSurfaceTexture::Create(uint32_t width, uint32_t height,
                                                         bool alpha, ETextureTypes type,
                                                         bool unregistered, bool clear,
                                                         const str& name)
{
    std::shared_ptr<TSurfaceTexture> texture = InternalNew(name, unregistered);
    TTextureData* data = texture->mData;
    data->SetFlag(TTextureData::kAlpha, alpha);
    if (type == kRenderTargetTexture)
        data->SetFlag(TTextureData::kRenderTarget, true);
    else if (type == kSlowTexture)
        data->SetFlag(TTextureData::kSlow, true);
    else if (type == kNoReloadTexture || type == kNoReloadTexture2)
        data->SetFlag(TTextureData::kNoReload, true);
    if (!data->CreateTexture(width, height, clear))
        return {};
    texture->FixUV();
    texture->MarkMemoryUsed();
    // There is nothing to load, and DrawSprite refuses any other state.
    texture->mLoadState = kLoaded;
    return texture;
}

// The mask is part of the registered name, so one picture with two masks makes two assets: "face"
// with "face_m" is kept as "face?mask=face_m". Without loadNow nothing is queued; the load happens
// in LoadFirst on first use.
std::shared_ptr<TSurfaceTexture> TSurfaceTexture::GetMerged(const str& name, str mask,
                                                            bool loadNow)
{
    if (Find(name).empty() || Find(mask).empty())
        return {};
    str merged = name + "?mask=" + mask;
    if (std::shared_ptr<TTexture> known = TTexture::InternalGet(merged))
        return known->GetCast<TSurfaceTexture>();
    std::shared_ptr<TSurfaceTexture> texture = InternalNew(merged, false);
    texture->mData->SetFlag(TTextureData::kAlpha, true);
    texture->mData->mName = name;
    texture->mData->mMaskName = mask;
    if (loadNow) {
        if (texture->mLoadState == kNotLoaded)
            texture->InternalLoadNow();
        if (texture->mLoadState == kLoadFailed)
            return {};
    }
    return texture;
}

TSurfaceTexture::TSurfaceTexture() : mData(cvNewTextureData()) {}

TSurfaceTexture::~TSurfaceTexture()
{
    // Unlocking comes first because it needs mData and also gives back the renderer lock, which
    // would otherwise stay held after the texture is gone.
    if (IsLocked())
        Unlock();
    if (mUnnamed)
        if (TAssetManager* manager = TAssetManager::GetInstance())
            manager->RemoveAsset(RawTextureHandle(this));
    Free();
}

void TSurfaceTexture::Free()
{
    delete mData;
    // The null pointer makes a second call harmless and is what the other methods test for.
    mData = nullptr;
}

// Storage may be larger than the picture, and the last two transform values scale texture
// coordinates to the used part. A 100 x 60 picture in 128 x 64 storage gets 0.78125 and 0.9375.
// When the sizes agree only the flag is cleared, since GetUV ignores the transform without it.
void TSurfaceTexture::FixUV()
{
    if (!mData)
        return;
    if (mData->mWidth == mData->mInternalWidth && mData->mHeight == mData->mInternalHeight) {
        mData->SetFlag(TTextureData::kPartial, false);
    } else {
        mData->SetFlag(TTextureData::kPartial, true);
        mData->mTransform[2] = mData->mInternalWidth ? (float)mData->mWidth / mData->mInternalWidth : 1.0f;
        mData->mTransform[3] = mData->mInternalHeight ? (float)mData->mHeight / mData->mInternalHeight : 1.0f;
    }
}

// Loads on the calling thread, even if the texture is also waiting in the queue. A failed load is
// not tried again, and textures without a file name are left alone.
void TSurfaceTexture::LoadFirst()
{
    if (mLoadState == kNotLoaded && mData && !mData->mName.empty())
        InternalLoadNow();
}

void TSurfaceTexture::Release()
{
    if (mData)
        mData->Release();
}

void TSurfaceTexture::Restore()
{
    if (!mData)
        return;
    mData->Restore();
    // Without a file name, or with the no-reload flag, there is no source to fetch the pixels
    // from, so only the storage comes back.
    if (mData->HasFlag(TTextureData::kNoReload) || mData->mName.empty())
        return;
    QueueToLoad(false);
}

void TSurfaceTexture::DrawSprite(const TDrawSpec& spec)
{
    LoadFirst();
    TRenderer* r = TRenderer::PeekInstance();
    if (!mData || !r || !r->In2d() || mData->HasFlag(TTextureData::kSlow) ||
        mLoadState != kLoaded)
        return;
    TVec2 corners[4], points[2];
    GetRenderVerts(spec, corners, points);
    TTransformedLitVert v[4];
    CreateVertsFromRect(v, corners, points, spec.mAlpha, spec.mColor);
    std::shared_ptr<T2dEffect> effect = r->GetDefault2dEffect();
    if (!effect)
        return;
    effect->SetTexture(TTexture::GetRef());
    // The default effect is shared by other drawing, so the blend mode is put back after the draw.
    // A mode of -1 in the spec means the current one is kept.
    int32_t old = effect->GetBlendMode();
    if (spec.mBlendMode != -1)
        effect->SetBlendMode(spec.mBlendMode);
    r->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
    if (spec.mBlendMode != -1)
        effect->SetBlendMode(old);
}

void TSurfaceTexture::CopyPixels(int32_t x, int32_t y, const TRect* source,
                                 std::shared_ptr<TTexture> target)
{
    LoadFirst();
    if (!mData)
        return;
    std::shared_ptr<TSurfaceTexture> surface =
        target ? target->GetCast<TSurfaceTexture>() : std::shared_ptr<TSurfaceTexture>();
    if (!surface)
        return; // only surface textures receive pixels
    // Held from the test for a running draw until the copy is done. On thread 0 during a draw
    // nothing is copied.
    TMutex* lock = RendererLock();
    if (lock)
        lock->Lock();
    TRenderer* r = TRenderer::PeekInstance();
    if (!(r && r->InDraw() && cvThreadId() == 0)) {
        int32_t w = (int32_t)GetWidth(), h = (int32_t)GetHeight();
        TRect rect(0, 0, w, h);
        if (source) {
            rect = *source;
            rect.left = std::max<int32_t>(rect.left, 0);
            rect.top = std::max<int32_t>(rect.top, 0);
            rect.right = std::min<int32_t>(rect.right, w);
            rect.bottom = std::min<int32_t>(rect.bottom, h);
        }
        // A negative target position cuts the source instead. With x = -5 and a source of 0..20,
        // the left edge moves to 5 and x becomes 0; on a target 12 wide the right edge then
        // becomes 12 - 0 + 5 = 17.
        if (x < 0) {
            rect.left -= x;
            x = 0;
        }
        if (y < 0) {
            rect.top -= y;
            y = 0;
        }
        int32_t tw = (int32_t)surface->GetWidth(), th = (int32_t)surface->GetHeight();
        if (rect.right - rect.left + x > tw)
            rect.right = tw - x + rect.left;
        if (rect.bottom - rect.top + y > th)
            rect.bottom = th - y + rect.top;
        // The cuts above can leave an empty or inverted rectangle, which means that nothing
        // overlaps.
        if (rect.right > rect.left && rect.bottom > rect.top)
            mData->CopyPixels(x, y, &rect, target);
    }
    if (lock)
        lock->Unlock();
}

// On success the renderer lock stays held until Unlock, so keep the time between the two short and
// pair each successful call with one Unlock. A texture that is already locked is refused. The
// pitch counts pixels, not bytes.
bool TSurfaceTexture::Lock(TColor32** pixels, uint32_t* pitch, ELockModes mode)
{
    if (IsLocked())
        return false;
    // Other threads do not load on demand here; they get whatever state the texture is in.
    if (cvThreadId() == 0)
        LoadFirst();
    // Render targets can be read back but not written through a lock.
    if (!mData || (mData->HasFlag(TTextureData::kRenderTarget) && mode != kLockReadOnly))
        return false;
    TMutex* lock = RendererLock();
    if (lock)
        lock->Lock();
    bool locked = mData->Lock(pixels, pitch, mode);
    // IsLocked and Unlock go by this bit, so it is set only when the data really is locked;
    // otherwise the renderer lock is given back at once.
    if (locked)
        mData->mState |= TTextureData::kLocked;
    else if (lock)
        lock->Unlock();
    return locked;
}

void TSurfaceTexture::Unlock()
{
    // Without this test a stray call would release a renderer lock that this texture never took.
    if (!IsLocked())
        return;
    mData->mState &= (uint8_t)~TTextureData::kLocked;
    mData->Unlock();
    if (TMutex* lock = RendererLock())
        lock->Unlock();
}

bool TSurfaceTexture::IsLocked() const
{
    return mData && (mData->mState & TTextureData::kLocked) != 0;
}

bool TSurfaceTexture::IsNoRotate() const
{
    return mData && (mData->mState & TTextureData::kNoRotate) != 0;
}

// The size is read only once the load state says the loader has finished with the
// texture: the loader thread writes it during the upload.
uint32_t TSurfaceTexture::GetWidth()
{
    if (mData && mLoadState.load() == kNotLoaded)
        LoadFirst();
    return mData ? mData->mWidth : 0;
}

uint32_t TSurfaceTexture::GetHeight()
{
    if (mData && mLoadState.load() == kNotLoaded)
        LoadFirst();
    return mData ? mData->mHeight : 0;
}

// A merged texture answers with the plain picture name, without its mask, and a blank one with an
// empty string.
str TSurfaceTexture::GetName() const { return mData ? mData->mName : str(); }

bool TSurfaceTexture::IsSlow()
{
    LoadFirst();
    return mData && mData->HasFlag(TTextureData::kSlow);
}

bool TSurfaceTexture::IsRenderTarget() const
{
    return mData && mData->HasFlag(TTextureData::kRenderTarget);
}

bool TSurfaceTexture::HasAlpha()
{
    LoadFirst();
    return mData && mData->HasFlag(TTextureData::kAlpha);
}

void TSurfaceTexture::Clear()
{
    LoadFirst();
    if (!mData)
        return;
    TRenderer* r = TRenderer::PeekInstance();
    // Fills the whole storage with transparent black, including any part beyond the picture. A
    // render target without a renderer takes the other branch.
    if (mData->HasFlag(TTextureData::kRenderTarget) && r)
        r->FillRect(TURect(0, 0, mData->mInternalWidth, mData->mInternalHeight),
                    TColor(0, 0, 0, 0), TTexture::GetRef());
    else
        mData->Clear();
}

// The format follows from the file name, with .jpg tested first. Lock takes the renderer lock a
// second time on this thread, so the mutex has to allow nested locking. A texture that somebody
// already holds locked is not saved and gives false.
bool TSurfaceTexture::Save(const str& fileName, float quality)
{
    TMutex* lock = RendererLock();
    if (lock)
        lock->Lock();
    LoadFirst();
    std::string file = fileName.std_str();
    bool jpg = TextContains(file, ".jpg");
    bool ok = false;
    if (!jpg && !TextContains(file, ".png")) {
        cvWriteDbg("TSurfaceTexture::Save only supports .jpg and .png files");
    } else {
        TColor32* pixels = nullptr;
        uint32_t pitch = 0;
        if (Lock(&pixels, &pitch, kLockReadOnly)) {
            const unsigned char* bytes = reinterpret_cast<const unsigned char*>(pixels);
            // The codecs want the row length in bytes, and a pixel has four: a pitch of 1024
            // becomes 4096.
            int w = (int)GetWidth(), h = (int)GetHeight(), stride = (int)pitch * 4;
            ok = jpg ? EzJpegSaveImage(file.c_str(), quality, w, h, stride, bytes) != 0
                     : EzPngSaveImage(file.c_str(), quality, w, h, stride, bytes) != 0;
            Unlock();
        }
    }
    if (lock)
        lock->Unlock();
    return ok;
}

// False means the picture fills its storage, and then neither output is written, so the caller
// needs its own defaults. The transform needs room for four floats; rotated may be null.
bool TSurfaceTexture::GetUV(float* transform, bool* rotated)
{
    if (!mData || !mData->HasFlag(TTextureData::kPartial))
        return false;
    if (rotated)
        *rotated = false;
    std::copy(mData->mTransform, mData->mTransform + 4, transform);
    return true;
}

void TSurfaceTexture::GetInternalSize(int32_t* width, int32_t* height)
{
    LoadFirst();
    TTexture::GetInternalSize(width, height);
}

} // namespace ZI50
