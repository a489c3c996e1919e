// TTextureAtlas: collecting sources, the build on the loader thread (pictures of images and
// animation frames, packing into backing textures that grow by 2^(1/12) until everything
// fits or the maximum size is reached, turned copies, proxies, duplicate frames), the saved
// copies used by Restore, and the adapter the asset groups make atlases with.
// Depends on cv/textureatlas.h, cv/proxytexture.h, cv/surfacetexture.h,
// cv/animatedtexture.h, cv/assetmanager.h, cv/assetmap.h, cv/loader.h, cv/renderer.h.
#include "cv/textureatlas.h"

#include "cv/animatedtexture.h"
#include "cv/assetmanager.h"
#include "cv/assetmap.h"
#include "cv/dbg.h"
#include "cv/loader.h"
#include "cv/platform.h"
#include "cv/proxytexture.h"
#include "cv/renderer.h"
#include "cv/surfacetexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace ZI50 {

namespace {

const double kGrowth = 1.0594630943592953; // 2^(1/12)
// The count starts at zero and is tested after each failure, so the build gives up after the 51st
// failed attempt.
const int kCreateTries = 50;               // backing textures that fail to be made

// Clearing the lowest set bit leaves zero only for a single bit: 64 & 63 is 0, but 96 & 95 is 64.
// The first test keeps zero out.
bool IsPowerOfTwo(int64_t v) { return v > 0 && (v & (v - 1)) == 0; }

str AtlasHandle(const TTextureAtlas* atlas)
{
    return str::getFormattedUnsafe("atlas:%lx", (unsigned long)(uintptr_t)atlas);
}

// Takes off the flags that Add puts on a name for loading, so the proxy is found under the name
// the user of the atlas asked for.
str ProxyName(const str& name) { return TAsset::RemoveFlags(name, str("slow,proxyload")); }

} // namespace

// ---- TTextureImageInfo ------------------------------------------------------------------

void TTextureImageInfo::Validate()
{
    // Without a source there is no size to compare with.
    if (!mSourceTexture)
        return;
    const int32_t sw = (int32_t)mSourceTexture->GetWidth(), sh = (int32_t)mSourceTexture->GetHeight();
    TRect& r = mSourceRect;
    // Right and bottom are exclusive, so they may equal the source size. In a source 64 wide,
    // 50..80 is cut to 50..64.
    if (r.left >= 0 && r.top >= 0 && r.right <= sw && r.bottom <= sh)
        return;
    cvWriteDbg("Bad TTextureInfo [%s] sourceRect[%d,%d][%d,%d] sourceTexture %d,%d", mName.c_str(),
               r.left, r.top, r.right, r.bottom, sw, sh);
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, sw);
    r.bottom = std::min(r.bottom, sh);
}

// ---- TTextureAtlasData ------------------------------------------------------------------

TTextureAtlasData::~TTextureAtlasData()
{
    // Process holds this lock for the whole build, so destruction waits until a running build has
    // ended.
    TMutexLock lock(mLock);
    for (TTextureImageInfo* image : mImagesToPlace)
        delete image;
    // Only the first of each pair is owned here. The second points to an image of mImagesToPlace,
    // which the loop above has already deleted.
    for (auto& pair : mDuplicates)
        delete pair.first;
}

// Asked between the steps of the build so that program exit need not wait for the whole atlas.
// Without a loader the build is not interrupted.
bool TTextureAtlasData::Abort()
{
    TLoader* loader = TLoader::GetInstance();
    return loader && loader->ExitRequested();
}

// Counts one step but stays the given distance below the total. With a total of 10 and a limit of
// 2 the count stops at 8; the end is reached only when Process sets it.
void TTextureAtlasData::Step(int32_t limitBelowTotal)
{
    if (mStepsDone < mTotalSteps - limitBelowTotal)
        mStepsDone += 1;
}

// Takes ownership and may delete the image at once, so a caller must not touch it afterwards
// unless it has checked that the image has pixels.
void TTextureAtlasData::AddImage(TTextureImageInfo* image)
{
    if (image->Width() <= 0 || image->Height() <= 0) {
        cvWriteDbg("Warning: TTextureAtlas: [%s] has no pixels and is left out", image->mName.c_str());
        delete image;
        return;
    }
    mImagesToPlace.push_back(image);
}

// Runs the build in three stages: all sources become images, backing textures are filled until no
// image is left, and the animations are registered. False means an abort or a backing texture that
// could not be made; images not yet placed then stay in the list for the destructor.
bool TTextureAtlasData::Process()
{
    TMutexLock lock(mLock);
    bool ok = true;
    BuildTextures();
    if (Abort()) {
        cvWriteDbg("TTextureAtlasData::Process: Error! Aborting the build!");
        return false;
    }
    // Ends because each successful round either places at least one image or removes those that
    // cannot be placed.
    while (!mImagesToPlace.empty()) {
        if (!FillBackingTexture()) {
            ok = false;
            break;
        }
        // Adds two while staying at least two below the total, for the same reason as Step.
        if (mStepsDone < mTotalSteps - 3)
            mStepsDone += 2;
        if (Abort()) {
            cvWriteDbg("TTextureAtlasData::Process: Error! Aborting the build!");
            return false;
        }
    }
    TAssetManager* manager = TAssetManager::GetInstance();
    while (!mAnimationSources.empty()) {
        std::shared_ptr<TAnimatedTexture> animation = mAnimationSources.front().mAnimation;
        mAnimationSources.pop_front();
        // Comes after the packing, when the frames already have their proxies.
        animation->GetData()->RegisterTextures();
        // An animation that still has its sheet, as with "keepsurface", is handed to the manager.
        // One whose sheet was dropped in BuildTextures is kept alive by the atlas.
        if (animation->GetData()->mSheet && manager)
            manager->BackgroundRelease(animation);
        else
            mKeptAnimations.push_back(animation);
        if (Abort())
            return false;
    }
    // Pictures left out and capped steps leave the count short, so it is set to the total at the
    // end.
    mStepsDone = mTotalSteps.load();
    return ok;
}

void TTextureAtlasData::BuildTextures()
{
    while (!mTextureSources.empty()) {
        std::shared_ptr<TTexture> source = mTextureSources.front();
        mTextureSources.pop_front();
        // Sources still waiting are loaded right here, because their size is needed before
        // packing.
        if (source->mLoadState.load() == TAsset::kNotLoaded)
            TLoader::ProcessAsset(*source);
        if (source->mLoadState.load() != TAsset::kLoaded) {
            cvWriteDbg("Warning: TTextureAtlas: [%s] did not load and is left out",
                       source->GetName().c_str());
        } else {
            TTextureImageInfo* image = new TTextureImageInfo;
            // Only the size matters now; the packer moves the rectangle to its place. The source
            // rectangle stays unset, which CopyImage takes as the whole picture.
            image->mRect = TRect(0, 0, (int32_t)source->GetWidth(), (int32_t)source->GetHeight());
            image->mSourceTexture = source;
            image->mName = source->GetName();
            image->mNoRotate = source->IsNoRotate();
            AddImage(image);
        }
        if (Abort()) {
            cvWriteDbg("TTextureAtlasData::BuildTextures: Aborting the build!");
            return;
        }
    }

    TAssetManager* manager = TAssetManager::GetInstance();
    // Unlike the other two lists this one is not emptied, because Process still needs the
    // animations for registering.
    for (TAnimationSource& entry : mAnimationSources) {
        TAnimatedTexture& animation = *entry.mAnimation;
        if (animation.mLoadState.load() == TAsset::kNotLoaded)
            animation.LoadNow();
        std::shared_ptr<TTexture> sheet = animation.GetData()->mSheet;
        if (animation.mLoadState.load() == TAsset::kLoaded && !sheet)
            cvWriteDbg("Warning: TTextureAtlas: [%s] has no frame sheet to pack",
                       animation.GetName().c_str());
        if (animation.mLoadState.load() == TAsset::kLoaded && sheet) {
            const int frames = animation.GetNumFrames();
            // Add counted the animation as one picture, but it brings one per frame: 8 frames add
            // 7 steps.
            mTotalSteps += frames - 1;
            // Frame sizes are read through the current frame, so the loop below has to move it and
            // put it back at the end.
            const int current = animation.GetCurrentFrame();
            const str base = TAsset::BaseName(animation.GetName());
            // Frames that show the same part of the sheet are packed once. If frames 0 and 3 share
            // a rectangle, frame 3 goes to mDuplicates pointing at the image of frame 0, and
            // PlaceImage later gives both a proxy to the same place. The map is made anew for each
            // animation because rectangles from different sheets must not match.
            std::map<TRect, TTextureImageInfo*, ltrect> firsts;
            for (int j = 0; j < frames; ++j) {
                animation.SetCurrentFrame(j);
                TTextureImageInfo* image = new TTextureImageInfo;
                image->mRect = TRect(0, 0, (int32_t)animation.GetWidth(), (int32_t)animation.GetHeight());
                image->mSourceRect = animation.GetFrameRect(j);
                image->mSourceTexture = sheet;
                image->mNoRotate = animation.IsNoRotate();
                image->mName = base + str::getFormattedUnsafe("[%d]", j);
                // Has to come before the lookup, so that the map compares rectangles already cut
                // to the sheet.
                image->Validate();
                auto first = firsts.find(image->mSourceRect);
                if (first != firsts.end()) {
                    mDuplicates.emplace_back(image, first->second);
                } else if (image->Width() > 0 && image->Height() > 0) {
                    // Entered before AddImage takes the image over. Images without pixels never
                    // get here, as AddImage would delete them and leave the map with a dead
                    // pointer.
                    firsts[image->mSourceRect] = image;
                    AddImage(image);
                } else {
                    AddImage(image); // refused with a debug line
                }
            }
            animation.SetCurrentFrame(current);
            if (!entry.mKeepSurface) {
                if (manager)
                    manager->BackgroundRelease(sheet);
                // The images hold the sheet themselves through mSourceTexture, so it lives until
                // the last of its frames has been placed.
                animation.GetData()->mSheet.reset();
            }
        }
        Step(2);
        if (Abort()) {
            cvWriteDbg("TTextureAtlasData::BuildTextures: Aborting the build (second loop)!");
            return;
        }
    }

    while (!mRectangleSources.empty()) {
        TTextureRect entry = mRectangleSources.front();
        mRectangleSources.pop_front();
        TTextureImageInfo* image = new TTextureImageInfo;
        // The size to reserve comes from the rectangle, while its position is kept separately in
        // mSourceRect.
        image->mRect = TRect(0, 0, entry.mRect.right - entry.mRect.left,
                             entry.mRect.bottom - entry.mRect.top);
        image->mSourceTexture = entry.mTexture;
        image->mSourceRect = entry.mRect;
        image->mName = entry.mName;
        image->Validate();
        AddImage(image);
        Step(2);
        if (Abort()) {
            cvWriteDbg("TTextureAtlasData::BuildTextures: Aborting the build! (Third loop)");
            return;
        }
    }
}

// GL ES keeps a texture in power-of-two storage: a backing a little taller than a power of
// two wastes nearly half of its storage. When the packed pictures would use less than three
// quarters of it, the backing is cut to the power of two below if that still takes some of
// them; the rest go to the next backing, which is sized to what is left. Returns how many
// pictures the chosen backing holds, placed (images in placed-first order).
int32_t TTextureAtlasData::FitPowerOfTwoStorage(std::vector<TImageInfo*>& images, int64_t width,
                                                 int64_t* height, int32_t placed)
{
    // With a width of 256 and a height of 200 the storage is 256 high, and three quarters of it
    // are 49152 pixels. Pictures covering 50000 keep the height; pictures covering 45000 lead to a
    // try at 128.
    int64_t storage = 2;
    while (storage < *height)
        storage *= 2;
    int64_t used = 0;
    for (int32_t i = 0; i < placed; ++i)
        used += int64_t(images[(size_t)i]->Width()) * images[(size_t)i]->Height();
    const int64_t lower = storage / 2;
    // Nothing is gained when the height is already a power of two, and a backing is never cut
    // below 32. Multiplying both sides keeps the three-quarter test in whole numbers.
    if (*height == storage || lower < 32 || used * 4 >= width * storage * 3)
        return placed;
    // Packing leaves turned images with swapped sides, and the packer reads sizes from that
    // rectangle. Each new attempt must therefore start from the unturned shape, or a picture would
    // be copied with the wrong orientation.
    auto unturn = [&images]() {
        for (TImageInfo* image : images) {
            if (image->mRotated) {
                std::swap(image->mRect.left, image->mRect.top);
                std::swap(image->mRect.right, image->mRect.bottom);
                image->mRotated = false;
            }
        }
    };
    unturn();
    int32_t fewer = cvPackRects(TRect(0, 0, (int32_t)width, (int32_t)lower), images);
    if (fewer > 0) {
        *height = lower;
        return fewer;
    }
    unturn();   // none fits the lower size: back to the backing found first
    // A fresh packing is needed although the lower size placed nothing, because the places of the
    // first one were given up for the attempt.
    return cvPackRects(TRect(0, 0, (int32_t)width, (int32_t)*height), images);
}

// Makes one backing texture from as many of the waiting images as fit, and removes those from the
// list. Sizes are settled first, then the pixels are gathered and uploaded, and the proxies come
// last. True with images left over tells Process to call again.
bool TTextureAtlasData::FillBackingTexture()
{
    const int64_t maxSize = std::max<int32_t>(TTexture::GetMaxTextureSize(), 32);
    // A picture larger than the largest texture can never be placed: leave it out rather
    // than making empty backing textures for it without end.
    for (auto it = mImagesToPlace.begin(); it != mImagesToPlace.end();) {
        TTextureImageInfo* image = *it;
        if (image->Width() > maxSize || image->Height() > maxSize) {
            cvWriteDbg("Warning: TTextureAtlas: [%s] is %d x %d, larger than the largest texture "
                       "(%d); it is left out",
                       image->mName.c_str(), image->Width(), image->Height(), (int)maxSize);
            // Duplicates of this picture point to it, so they have to go before it is deleted.
            for (auto d = mDuplicates.begin(); d != mDuplicates.end();) {
                if (d->second == image) {
                    delete d->first;
                    d = mDuplicates.erase(d);
                } else {
                    ++d;
                }
            }
            delete image;
            it = mImagesToPlace.erase(it);
        } else {
            ++it;
        }
    }
    if (mImagesToPlace.empty())
        return true;

    int64_t area = 0, largest = 0;
    for (TTextureImageInfo* image : mImagesToPlace) {
        area += int64_t(image->Width()) * image->Height();
        largest = std::max<int64_t>(largest, std::max(image->Width(), image->Height()));
    }
    // Starts near a square of the total area, but at least as wide as the longest side. For an
    // area of 40000 and a longest side of 120 that is 200 x 200; the width is then raised to 256
    // and the height becomes 40000 / 256 = 156.
    int64_t width = std::max<int64_t>(largest, (int64_t)std::floor(std::sqrt((double)area) + 0.5));
    int64_t height = area / width;
    if (!IsPowerOfTwo(width)) {
        int64_t p = 2;
        while (p < width)
            p *= 2;
        width = p;
        height = area / width;
    }
    if (width > maxSize)
        width = height = maxSize;
    height = std::min(height, maxSize);
    width = std::max<int64_t>(width, 32);
    height = std::max<int64_t>(height, 32);

    std::vector<TImageInfo*> images(mImagesToPlace.begin(), mImagesToPlace.end());
    int32_t placed = 0;
    for (;;) {
        if (Abort())
            return false;
        placed = cvPackRects(TRect(0, 0, (int32_t)width, (int32_t)height), images);
        // At the largest height the loop settles for what fits, and the other images wait for the
        // next backing texture.
        if (placed == (int32_t)images.size() || height >= maxSize)
            break;
        // The shorter side grows, or the width on a tie. A side of 100 becomes 106, and with the
        // minimum of 32 rounding cannot stall the growth, as 32 already becomes 34.
        int64_t& side = width > height ? height : width;
        side = std::min<int64_t>((int64_t)std::floor((double)side * kGrowth + 0.5), maxSize);
        for (TImageInfo* image : images) {
            if (image->mRotated) {
                std::swap(image->mRect.left, image->mRect.top);
                std::swap(image->mRect.right, image->mRect.bottom);
                image->mRotated = false;
            }
        }
    }
    if (placed > 0)
        placed = FitPowerOfTwoStorage(images, width, &height, placed);
    // The packer has reordered its own list. Copying the order back makes the first entries of
    // mImagesToPlace the placed ones, which the rest of this method relies on.
    for (size_t i = 0; i < images.size(); ++i)
        mImagesToPlace[i] = static_cast<TTextureImageInfo*>(images[i]);
    if (placed == 0) {
        // Cannot happen for pictures within the maximum size; ends the build safely.
        cvWriteDbg("ERROR: TTextureAtlas: %d pictures fit no backing texture; they are left out",
                   (int)mImagesToPlace.size());
        for (TTextureImageInfo* image : mImagesToPlace)
            delete image;
        mImagesToPlace.clear();
        for (auto& pair : mDuplicates)
            delete pair.first;
        mDuplicates.clear();
        return true;
    }
    Step(2);

    // The backing's pixels are put together in main memory (they are also the copy kept for
    // a lost context) and sent to the texture in one upload: locking the texture for every
    // picture would read back and send its whole storage each time.
    std::shared_ptr<TSurfaceTexture> backing;
    for (int tries = 0; !backing; ++tries) {
        // Unregistered, since users reach it only through proxies, and not cleared, since the
        // upload below writes each row.
        backing = TSurfaceTexture::Create((uint32_t)width, (uint32_t)height, true,
                                          TTexture::kNormalTexture, true, false, str());
        if (backing)
            break;
        if (Abort() || tries >= kCreateTries) {
            cvWriteDbg("ERROR: TTextureAtlas: a %d x %d backing texture cannot be made",
                       (int)width, (int)height);
            return false;
        }
        TPlatform::Sleep(1);
    }
    // This list and mSavedPixels grow together, so that an index means the same backing texture in
    // both; Restore depends on it.
    mBackingTextures.push_back(backing);
    const uint32_t bw = backing->GetWidth(), bh = backing->GetHeight();
    mSavedPixels.emplace_back(size_t(bw) * bh, TColor32());
    TPixelArea canvas{mSavedPixels.back().data(), bw, bh, {}, {}, nullptr, 0};

    // Pictures of one source (the frames of a sheet) are copied one after another, so each
    // source is read once while it stays locked.
    std::vector<size_t> order((size_t)placed);
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts positions rather than the images, so mImagesToPlace keeps its order with the placed
    // ones in front.
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return mImagesToPlace[a]->mSourceTexture.get() < mImagesToPlace[b]->mSourceTexture.get();
    });
    for (size_t i : order) {
        CopyImage(mImagesToPlace[i], canvas);
        if (Abort()) {
            canvas.Release();
            return false;
        }
    }
    // The last source read is still locked at this point. For a surface texture that also means
    // holding the renderer lock, so it is given back before the upload.
    canvas.Release();

    TColor32* pixels = nullptr;
    uint32_t pitch = 0;
    if (backing->Lock(&pixels, &pitch, TTexture::kLockWriteOnly)) {
        // Copied row by row because the pitch of the locked texture may be larger than the width,
        // whereas the canvas has no gap between rows.
        for (uint32_t y = 0; y < bh; ++y)
            memcpy(pixels + size_t(y) * pitch, canvas.pixels + size_t(y) * bw, bw * sizeof(TColor32));
        backing->Unlock();
    } else {
        cvWriteDbg("ERROR: TTextureAtlas: the %d x %d backing texture cannot take its pictures",
                   (int)bw, (int)bh);
    }
    // Sources whose pixels cannot be read (kinds without pixels of their own) copy themselves
    // onto the texture; the kept copy lacks them.
    for (const TTextureImageInfo& late : canvas.unread) {
        if (late.mRotated)
            CopyPixelsRotated(TPoint(late.mRect.left, late.mRect.top), backing, late.mSourceRect,
                              late.mSourceTexture);
        else
            late.mSourceTexture->CopyPixels(late.mRect.left, late.mRect.top, &late.mSourceRect, backing);
    }
    // The main-memory copy serves only Restore after a lost GL context. Contexts here are
    // never lost, so it is dropped unless "atlaskeepcopies" is 1 (a 1024 x 1024 backing
    // costs 4 MB).
    if (TPlatform::GetConfig("atlaskeepcopies", "0").to_int() != 1)
        std::vector<TColor32>().swap(mSavedPixels.back());
    // The pictures show through their proxies once their pixels are on the texture.
    for (int32_t i = 0; i < placed; ++i) {
        // Has to run before the delete, as it reads the place from the image and finds the
        // duplicates by its address.
        PlaceImage(mImagesToPlace[(size_t)i], backing);
        delete mImagesToPlace[(size_t)i];
        // An abort can leave the loop early, and the destructor then deletes whatever the list
        // still holds. The null keeps it from deleting this image twice.
        mImagesToPlace[(size_t)i] = nullptr;
        Step(1);
        if (Abort())
            return false;
    }
    mImagesToPlace.erase(mImagesToPlace.begin(), mImagesToPlace.begin() + placed);
    return true;
}

void TTextureAtlasData::CopyImage(TTextureImageInfo* image, TPixelArea& canvas)
{
    image->Validate();
    const TRect placed = image->mRect;
    int32_t w = placed.right - placed.left, h = placed.bottom - placed.top;
    // The place has turned sides, so they are swapped back to get the size in the source: a turned
    // picture placed on 30 x 50 is 50 x 30 there.
    if (image->mRotated)
        std::swap(w, h);
    // A right edge of zero stands for a source rectangle that was never set, and the whole picture
    // is taken.
    const TRect source = image->mSourceRect.right != 0 ? image->mSourceRect : TRect(0, 0, w, h);
    if (image->mSourceTexture && !CopyIntoCanvas(canvas, TPoint(placed.left, placed.top),
                                                 image->mRotated, source, image->mSourceTexture)) {
        // Notes just what the later copy needs: place, turn, source part and source texture.
        canvas.unread.emplace_back();
        TTextureImageInfo& late = canvas.unread.back();
        late.mRect = placed;
        late.mRotated = image->mRotated;
        late.mSourceRect = source;
        late.mSourceTexture = image->mSourceTexture;
    }
}

// Makes the proxy for an image and one more for each of its duplicates, all showing the same
// place. The duplicates are deleted and taken off the list here, so the destructor does not meet
// them again.
void TTextureAtlasData::PlaceImage(TTextureImageInfo* image, const std::shared_ptr<TTexture>& backing)
{
    const TRect placed = image->mRect;
    // A picture without alpha stays opaque on the backing: its proxies say so.
    const bool opaque = image->mSourceTexture && !image->mSourceTexture->HasAlpha();
    auto proxy = [&](const str& name) {
        std::shared_ptr<TTexture> made = TProxyTexture::Create(ProxyName(name), placed, backing, image->mRotated);
        if (made && opaque)
            std::static_pointer_cast<TProxyTexture>(made)->SetOpaque(true);
        return made;
    };
    mProxies.push_back(proxy(image->mName));
    for (auto d = mDuplicates.begin(); d != mDuplicates.end();) {
        if (d->second == image) {
            mProxies.push_back(proxy(d->first->mName));
            delete d->first;
            d = mDuplicates.erase(d);
        } else {
            ++d;
        }
    }
}

// The source area (cut to the source and the canvas) at p, turned 90 degrees
// counter-clockwise when rotated; pictures without alpha land fully opaque. False when the
// source's pixels cannot be read.
bool TTextureAtlasData::CopyIntoCanvas(TPixelArea& canvas, const TPoint& p, bool rotated,
                                       const TRect& area, const std::shared_ptr<TTexture>& source)
{
    if (area.left < 0 || area.top < 0 || p.x < 0 || p.y < 0)
        return true;   // Validate and the packer keep these out
    if (!canvas.Read(source))
        return false;
    const TColor32* src = canvas.sourcePixels;
    const uint32_t srcPitch = canvas.sourcePitch;
    const int32_t sw = (int32_t)source->GetWidth(), sh = (int32_t)source->GetHeight();
    // Edges beyond the source are cut off, so only existing pixels are read.
    const int32_t w = std::min(area.right, sw) - area.left, h = std::min(area.bottom, sh) - area.top;
    // Placed size: w x h, or h x w turned.
    const int32_t pw = rotated ? h : w, ph = rotated ? w : h;
    if (w <= 0 || h <= 0 || p.x + pw > (int32_t)canvas.width || p.y + ph > (int32_t)canvas.height) {
        cvWriteDbg("Warning: TTextureAtlas: [%s] does not fit its place; its area stays empty",
                   source->GetName().c_str());
        // Still true, because the source could be read; false would put the picture on the list
        // for a later copy.
        return true;
    }
    // Or-ing this value sets the top byte of a pixel, its alpha, to full. Zero leaves the pixels
    // of sources with alpha as they are.
    const uint32_t alpha = source->HasAlpha() ? 0u : 0xFF000000u;
    for (int32_t i = 0; i < h; ++i) {
        const TColor32* row = src + size_t(area.left) + size_t(area.top + i) * srcPitch;
        if (!rotated) {
            TColor32* out = canvas.pixels + size_t(p.x) + size_t(p.y + i) * canvas.width;
            for (int32_t j = 0; j < w; ++j)
                out[j].argb = row[j].argb | alpha;
            continue;
        }
        // Source row i becomes column p.x + i, read bottom to top.
        TColor32* out = canvas.pixels + size_t(p.x + i) + size_t(p.y + w - 1) * canvas.width;
        // A source of 3 x 2 pixels lands on a place 2 wide and 3 high. The first pixel of its top
        // row goes to the bottom of column 0 and the last to the top, and the second row fills
        // column 1 the same way.
        for (int32_t j = 0; j < w; ++j, out -= canvas.width)
            out->argb = row[j].argb | alpha;
    }
    return true;
}

// Keeps the last source locked, so consecutive pictures from one sheet cost a single lock. Another
// source releases the previous one first.
bool TTextureAtlasData::TPixelArea::Read(const std::shared_ptr<TTexture>& texture)
{
    if (source == texture)
        return sourcePixels != nullptr;
    Release();
    // Stored before locking, so a failure is remembered too and the next picture of the same
    // source gets false without a new attempt.
    source = texture;
    if (!texture->Lock(&sourcePixels, &sourcePitch, TTexture::kLockReadOnly))
        sourcePixels = nullptr;
    return sourcePixels != nullptr;
}

void TTextureAtlasData::TPixelArea::Release()
{
    // Pixels are set only after a successful lock, so a source that refused it is not unlocked.
    // Calling this twice does no harm.
    if (source && sourcePixels)
        source->Unlock();
    source.reset();
    sourcePixels = nullptr;
}

// Turns the same way as CopyIntoCanvas but writes straight to the target texture, and leaves alpha
// as it is in the source.
void TTextureAtlasData::CopyPixelsRotated(const TPoint& p, const std::shared_ptr<TTexture>& target,
                                          const TRect& area, const std::shared_ptr<TTexture>& source)
{
    TColor32* src = nullptr;
    uint32_t srcPitch = 0;
    if (!source || !target || !source->Lock(&src, &srcPitch, TTexture::kLockReadOnly))
        return;
    int32_t w = area.right - area.left, h = area.bottom - area.top;
    const int32_t sw = (int32_t)source->GetWidth(), sh = (int32_t)source->GetHeight();
    const int32_t tw = (int32_t)target->GetWidth(), th = (int32_t)target->GetHeight();
    if (sw < area.right) {
        cvWriteDbg("TTextureAtlasData::CopyPixelsRotated given bad source rect. [%s]", source->GetName().c_str());
        w = sw - area.left;
    }
    if (sh < area.bottom) {
        cvWriteDbg("TTextureAtlasData::CopyPixelsRotated given bad source rect. [%s]", source->GetName().c_str());
        h = sh - area.top;
    }
    // After the turn the source width runs down the target, so it is checked against the target
    // height, and the source height against the target width. A 40 x 20 area at the origin of a
    // target 32 high keeps 32 of its 40 columns.
    if (th < p.y + w) {
        cvWriteDbg("TTextureAtlasData::CopyPixelsRotated given bad dest rect. [%s]", source->GetName().c_str());
        w = th - p.y;
    }
    if (tw < p.x + h) {
        cvWriteDbg("TTextureAtlasData::CopyPixelsRotated given bad dest rect. [%s]", source->GetName().c_str());
        h = tw - p.x;
    }
    TColor32* dst = nullptr;
    uint32_t dstPitch = 0;
    // The sign tests come first because a negative position would wrap to a huge index once
    // converted to size_t. The lock reads as well as writes since the other pictures on the target
    // have to survive.
    if (area.left >= 0 && area.top >= 0 && p.x >= 0 && p.y >= 0 &&
        target->Lock(&dst, &dstPitch, TTexture::kLockReadWrite)) {
        for (int32_t i = 0; i < h; ++i)
            for (int32_t j = 0; j < w; ++j)
                dst[size_t(p.x + i) + size_t(p.y + w - 1 - j) * dstPitch] =
                    src[size_t(area.left + j) + size_t(area.top + i) * srcPitch];
        target->Unlock();
    }
    source->Unlock();
}

// ---- TTextureAtlas ----------------------------------------------------------------------

std::shared_ptr<TTextureAtlas> TTextureAtlas::Create(str name)
{
    std::shared_ptr<TTextureAtlas> atlas = std::make_shared<TTextureAtlas>();
    // The address makes the name unique among living atlases, and the destructor can build it
    // again.
    if (name.empty())
        name = AtlasHandle(atlas.get());
    if (TAssetManager* manager = TAssetManager::GetInstance())
        manager->AddAsset(name, atlas, false);
    return atlas;
}

TTextureAtlas::TTextureAtlas() : mData(new TTextureAtlasData) {}

TTextureAtlas::~TTextureAtlas()
{
    if (TAssetManager* manager = TAssetManager::GetInstance())
        manager->RemoveAsset(AtlasHandle(this));
}

void TTextureAtlas::Add(str name)
{
    TTextureAtlasData& d = *mData;
    // Once the build has started, the loader thread empties these lists, and Add takes no lock on
    // them.
    if (d.mStarted) {
        cvWriteDbg("Warning: TTextureAtlas::Add after the build started: %s", name.c_str());
        return;
    }
    // A name of an image file is a picture: looking for "<name>.xml" or "<name>.ani" as an
    // animation first would only ask the file system for files that are not there.
    std::string file = name.std_str();
    file = file.substr(0, file.find('?'));
    bool picture = false;
    // The length test makes sure that something stands before the extension, so ".png" alone is
    // not a picture.
    for (const char* ext : {".png", ".jpg", ".jp2", ".pvr", ".pvz"})
        picture = picture || (file.size() > 4 && file.compare(file.size() - 4, 4, ext) == 0);
    std::shared_ptr<TAnimatedTexture> animation =
        picture ? nullptr
                : TAnimatedTexture::Get(TAsset::AddFlags(name, str("slow,alpha,proxyload,keepsurface")), false);
    if (animation) {
        TTextureAtlasData::TAnimationSource entry;
        entry.mAnimation = animation;
        std::string asked = name.std_str();
        size_t q = asked.find('?');
        // The flag was added above for every animation, because the sheet must survive loading to
        // be packed. What the caller asked for is therefore read from the original name, and it
        // decides whether the sheet stays afterwards.
        entry.mKeepSurface = q != std::string::npos && asked.find("keepsurface", q) != std::string::npos;
        d.mAnimationSources.push_back(entry);
        // A source still to be loaded weighs two steps in the progress, a loaded one only one.
        d.mTotalSteps += animation->mLoadState.load() == kNotLoaded ? 2 : 1;
        return;
    }
    std::shared_ptr<TTexture> texture = TTexture::Get(TAsset::AddFlags(name, str("slow,proxyload")));
    if (texture) {
        d.mTotalSteps += texture->mLoadState.load() == kNotLoaded ? 2 : 1;
        d.mTextureSources.push_back(texture);
    }
}

void TTextureAtlas::BuildAtlas(bool now)
{
    TTextureAtlasData& d = *mData;
    // The exchange lets only the first call through, even when two threads call at once, and
    // closes the atlas for Add at the same moment.
    if (d.mStarted.exchange(true))
        return;
    if (now) {
        // An immediate build loads its sources on the calling thread first, so that the build
        // finds them ready.
        for (const std::shared_ptr<TTexture>& t : d.mTextureSources)
            if (t->mLoadState.load() == kNotLoaded)
                t->InternalLoadNow();
        for (const TTextureAtlasData::TTextureRect& r : d.mRectangleSources)
            if (r.mTexture && r.mTexture->mLoadState.load() == kNotLoaded)
                r.mTexture->InternalLoadNow();
        for (const TTextureAtlasData::TAnimationSource& a : d.mAnimationSources)
            a.mAnimation->LoadNow();
    }
    QueueToLoad(now);
}

bool TTextureAtlas::Process() { return mData->Process(); }

float TTextureAtlas::AmountLoaded()
{
    // Read once, because the loader thread can raise the total between the test and the division.
    // An atlas that has not started, or has nothing in it, reports 0.
    const int32_t total = mData->mTotalSteps.load();
    if (!mData->mStarted.load() || total <= 0)
        return 0.0f;
    return std::min(1.0f, (float)mData->mStepsDone.load() / (float)total);
}

void TTextureAtlas::Release()
{
    // Only the backing textures give up their storage. Saved pixels are kept, as Restore fills the
    // textures from them.
    for (const std::shared_ptr<TTexture>& backing : mData->mBackingTextures)
        backing->Release();
}

void TTextureAtlas::Restore()
{
    TTextureAtlasData& d = *mData;
    for (size_t i = 0; i < d.mBackingTextures.size(); ++i) {
        const std::shared_ptr<TTexture>& backing = d.mBackingTextures[i];
        // The storage has to exist again before its size is read and the saved rows are written to
        // it.
        backing->Restore();
        const uint32_t w = backing->GetWidth(), h = backing->GetHeight();
        // A dropped copy has size zero and ends up here: a 1024 x 1024 backing needs 1048576 saved
        // pixels. The others are still restored.
        if (i >= d.mSavedPixels.size() || d.mSavedPixels[i].size() < size_t(w) * h) {
            cvWriteDbg("Warning: TTextureAtlas: backing %d restored without its pictures (no "
                       "copy kept: \"atlaskeepcopies\" is 0)", (int)i);
            continue;
        }
        const std::vector<TColor32>& saved = d.mSavedPixels[i];
        TColor32* pixels = nullptr;
        uint32_t pitch = 0;
        if (saved.size() >= size_t(w) * h && backing->Lock(&pixels, &pitch, TTexture::kLockWriteOnly)) {
            for (uint32_t y = 0; y < h; ++y)
                memcpy(pixels + size_t(y) * pitch, &saved[size_t(y) * w], w * sizeof(TColor32));
            backing->Unlock();
        }
    }
}

// ---- asset groups -----------------------------------------------------------------------

namespace {

// An atlas as an asset group sees it: its progress reaches 1 once the build has ended,
// whether it succeeded or failed.
class TGroupAtlas : public TAssetGroupAtlas {
public:
    explicit TGroupAtlas(std::shared_ptr<TTextureAtlas> atlas) : mAtlas(std::move(atlas)) {}
    void Add(const str& name) override { mAtlas->Add(name); }
    void BuildAtlas(bool now) override { mAtlas->BuildAtlas(now); }
    float AmountLoaded() override
    {
        if (mAtlas->mLoadState.load() != TAsset::kNotLoaded)
            return 1.0f;
        // Process sets the step count to the total before the load state changes, so the bare
        // value could be 1 while the build is still finishing. The cap leaves 1 to the test above.
        return std::min(mAtlas->AmountLoaded(), 0.99f);
    }

private:
    std::shared_ptr<TTextureAtlas> mAtlas;
};

} // namespace

std::shared_ptr<TAssetGroupAtlas> TTextureAtlas::MakeGroupAtlas(const str& name)
{
    return std::make_shared<TGroupAtlas>(Create(name));
}

} // namespace ZI50
