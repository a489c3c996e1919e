// TAnimatedTexture: name resolution, creation and registration, the load step, frame
// selection and drawing, forwarding of the texture operations, and the image layer it
// uses (surface textures for sheets and masks, proxy textures for frames; replaceable).
// Depends on cv/animatedtexture.h, cv/assetmanager.h, cv/file.h, cv/platform.h,
// cv/surfacetexture.h, cv/proxytexture.h, cv/loader.h.
#include "cv/animatedtexture.h"
#include <algorithm>
#include <cstdint>

#include "cv/assetkeep.h"
#include "cv/assetmanager.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/loader.h"
#include "cv/platform.h"
#include "cv/proxytexture.h"
#include "cv/surfacetexture.h"

#include <atomic>
#include <mutex>

namespace ZI50 {

// A frame's rectangle in its sheet. The numbers come from animation files, so
// the far edges are computed wide and clamped rather than left to overflow.
static TRect SheetRect(const TAnimationFrame& f)
{
    // For example, mX 2147483000 with mW 1000 adds up to 2147484000, which is clamped to
    // 2147483647; in 32 bits the sum would be undefined behaviour.
    auto edge = [](int32_t a, int32_t b) {
        int64_t v = int64_t(a) + int64_t(b);
        return int32_t(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v)));
    };
    // TRect takes edges, not sizes: a frame at 10,20 of 30 by 40 becomes 10,20,40,60.
    return TRect(f.mX, f.mY, edge(f.mX, f.mW), edge(f.mY, f.mH));
}


namespace {

// Guards the installed layer. It is held only while the layer is copied or changed, not while one
// of its functions runs.
std::mutex gLayerMutex;

// A texture registered under the image name (code may register sheets of its own); the
// image files themselves are found by the surface textures.
std::shared_ptr<TTexture> RegisteredTexture(const str& name)
{
    std::shared_ptr<TTexture> texture = TTexture::InternalGet(name);
    if (!texture)
        texture = TTexture::InternalGet(TAsset::BaseName(name));
    return texture;
}

// The image layer: surface textures (files, masks), proxies over the sheet.
TAnimImageLayer DefaultLayer()
{
    TAnimImageLayer layer;
    layer.find = [](const str& name) {
        // A file wins over a registered texture of the same name. An empty result means neither
        // was found, which Get relies on to reject a missing mask.
        str found = TSurfaceTexture::Find(name);
        if (found.empty() && RegisteredTexture(name))
            found = TAsset::BaseName(name);
        return found;
    };
    layer.get = [](const str& name) -> std::shared_ptr<TTexture> {
        if (std::shared_ptr<TSurfaceTexture> texture = TSurfaceTexture::Get(name, false))
            return texture;
        return RegisteredTexture(name);
    };
    // Merged sheets come from surface textures alone; there is no fallback to a registered texture
    // here.
    layer.getMerged = [](const str& name, const str& mask) -> std::shared_ptr<TTexture> {
        return TSurfaceTexture::GetMerged(name, mask, false);
    };
    layer.loadNow = [](const std::shared_ptr<TTexture>& texture) {
        // The sheet is loaded here, on this thread, and never again by the loader.
        if (texture->mLoadState.load() == TAsset::kNotLoaded)
            TLoader::ProcessAsset(*texture);
        // The state is read again because it tells how the load went. A texture that was past
        // kNotLoaded is not processed, so this only reports whether it is kLoaded now.
        return texture->mLoadState.load() == TAsset::kLoaded;
    };
    layer.createProxy = [](const str& name, const TRect& rect, std::shared_ptr<TTexture> backing,
                           bool rotated) {
        return TProxyTexture::Create(name, rect, std::move(backing), rotated);
    };
    return layer;
}

// Returns a reference to the shared layer, so the caller must hold gLayerMutex while using it. The
// object is never deleted, so it can still be used while other statics are destroyed at exit.
TAnimImageLayer& InstalledLayer()
{
    static TAnimImageLayer* layer = new TAnimImageLayer(DefaultLayer());
    return *layer;
}

// Returns a copy so that the layer's functions run after the lock is released. The mutex is not
// recursive: a layer function that calls back into Layer would deadlock if the lock were still
// held.
TAnimImageLayer Layer()
{
    std::lock_guard<std::mutex> lock(gLayerMutex);
    return InstalledLayer();
}

str FindImage(const str& name) { return Layer().find(name); }

std::shared_ptr<TTexture> GetImage(const str& name) { return Layer().get(name); }

std::shared_ptr<TTexture> GetMergedImage(const str& name, const str& mask)
{
    return Layer().getMerged(name, mask);
}

bool LoadImageNow(const std::shared_ptr<TTexture>& texture) { return Layer().loadNow(texture); }

// The text after key up to the next "," or "?" (or the end); false when key is absent.
bool OptionValue(const str& options, const char* key, str* value)
{
    // In "?mask=foo.png,slow" the key "mask=" is found at 1, the value starts at 6 and ends before
    // the comma at 13, giving "foo.png". The key is matched as a plain substring, and value is
    // left untouched when it is absent.
    int at = options.find(key);
    if (at < 0)
        return false;
    int start = at + (int)str(key).length_u();
    int end = options.find_first_of(str(",?"), start);
    *value = end < 0 ? options.substr(start) : options.substr(start, end - start);
    return true;
}

bool EndsWith(const str& text, const char* tail)
{
    str t(tail);
    int n = (int)text.length_u(), m = (int)t.length_u();
    // The length test comes first so that substr does not get a negative start when the tail is
    // longer than the text.
    return n >= m && text.substr(n - m) == t;
}

// The asset name cut at its first ".xml", then ".anm", then ".ani".
str BaseNameOf(const str& name)
{
    // A name this short is kept whole, so a bare ".xml" is not cut down to nothing.
    if (name.bytes() <= 4)
        return name;
    // Everything after the extension goes too, options included: "ui/walk.xml?image=a.png" becomes
    // "ui/walk". Each pass works on the result of the one before, so "walk.ani.xml" becomes
    // "walk.ani" and then "walk".
    str base = name;
    for (const char* ext : {".xml", ".anm", ".ani"}) {
        int at = base.find(ext);
        if (at >= 0)
            base = base.substr(0, at);
    }
    return base;
}

// Cached platform switch: -1 is not asked yet, 0 is off, 1 is on. Two threads that both find -1
// merely ask twice.
std::atomic<int> gOldScriptMode{-1};

} // namespace

// ---- TAnimatedTextureData ---------------------------------------------------------------

str TAnimatedTextureData::FrameTextureBase() const
{
    // The common stem of the frame names "stem[0]", "stem[1]" and so on. Creating, finding and
    // testing for frame textures all build on it, so a change here must suit all three. Dropping
    // the two flags lets textures that differ only in them share frames.
    return TAsset::RemoveFlags(TAsset::BaseName(mName), str("slow,proxyload"));
}

void TAnimatedTextureData::CreateProxyTextures()
{
    // The sheet is null here when LoadTextures returned early because frame 0 was already
    // registered.
    if (!mSheet) {
        // The frames' textures were registered by someone else (an atlas, or another live
        // texture of the same file): take those.
        RegisterTextures();
        return;
    }
    mFrameTextures.clear();
    // One copy serves the whole loop, so all frames come from the same layer even if another is
    // installed meanwhile.
    TAnimImageLayer layer = Layer();
    const str base = FrameTextureBase();
    for (size_t i = 0; i < mFrames.size(); ++i) {
        const TAnimationFrame& f = mFrames[i];
        std::shared_ptr<TTexture> proxy;
        if (layer.createProxy)
            proxy = layer.createProxy(str::getFormatted("%s[%d]", base, (int)i),
                                      SheetRect(f), mSheet, false);
        // A null proxy is stored as well, because the position in this list must equal the frame
        // number. DrawSprite then falls back to the sheet for that frame.
        mFrameTextures.push_back(proxy);
    }
}

// Fills the list by name lookup alone and creates nothing. A frame nobody registered leaves a null
// entry, so the list stays as long as mFrames.
void TAnimatedTextureData::RegisterTextures()
{
    mFrameTextures.clear();
    const str base = FrameTextureBase();
    for (size_t i = 0; i < mFrames.size(); ++i)
        mFrameTextures.push_back(TTexture::InternalGet(str::getFormatted("%s[%d]", base, (int)i)));
}

// ---- TAnimatedTexture: names and creation -----------------------------------------------

void TAnimatedTexture::SetImageLayer(const TAnimImageLayer& layer)
{
    // Only the functions that are set replace the installed ones, so a test can swap a single
    // step. Passing an empty layer therefore changes nothing; to undo a change, pass back what
    // GetImageLayer returned before it.
    std::lock_guard<std::mutex> lock(gLayerMutex);
    TAnimImageLayer& installed = InstalledLayer();
    if (layer.find)
        installed.find = layer.find;
    if (layer.get)
        installed.get = layer.get;
    if (layer.getMerged)
        installed.getMerged = layer.getMerged;
    if (layer.loadNow)
        installed.loadNow = layer.loadNow;
    if (layer.createProxy)
        installed.createProxy = layer.createProxy;
}

TAnimImageLayer TAnimatedTexture::GetImageLayer() { return Layer(); }

bool TAnimatedTexture::OldScriptMode()
{
    int mode = gOldScriptMode.load();
    if (mode < 0) {
        mode = TPlatform::IsEnabled("animreadoldscript") ? 1 : 0;
        gOldScriptMode = mode;
    }
    return mode == 1;
}

// Makes the next OldScriptMode call ask the platform again.
void TAnimatedTexture::ResetOldScriptMode() { gOldScriptMode = -1; }

// "UI/Walk?mask=M.png" gives "ui/walk.xml?mask=M.png" if that file exists, else
// "ui/walk.ani?mask=M.png" if that one does, else an empty string. The options keep their case and
// are not part of the file test.
str TAnimatedTexture::Find(const str& name)
{
    int q = name.find((int)'?');
    str base = q < 0 ? name : name.substr(0, q);
    str options = q < 0 ? str() : name.substr(q);
    // Bundle file names are lower case; names are asked for in any case.
    base.downcase();
    if (!EndsWith(base, ".xml"))
        base += ".xml";
    if (TFile::Exists(base))
        return base + options;
    // The search cannot fail, since the extension was appended above when it was absent.
    int at = base.find(".xml");
    base = base.substr(0, at) + ".ani" + base.substr(at + 4);
    if (TFile::Exists(base))
        return base + options;
    return str();
}

// Only looks up. The name must be one that Find returned, because InternalNew registers textures
// under that form.
std::shared_ptr<TAnimatedTexture> TAnimatedTexture::InternalGet(const str& resolvedName)
{
    TAssetManager* manager = TAssetManager::GetInstance();
    if (!manager)
        return {};
    return cvAssetCast<TAnimatedTexture>(manager->GetAsset(resolvedName));
}

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::Get(const str& name, bool loadNow)
{
    // The resolved name with its options is the key, so one file asked for with different options
    // yields separate textures. A texture that already exists is returned as it is, and loadNow
    // has no effect on it.
    const str resolved = Find(name);
    if (resolved.empty())
        return {};
    if (std::shared_ptr<TAnimatedTexture> existing = InternalGet(resolved))
        return existing;
    int q = resolved.find((int)'?');
    if (q >= 0) {
        str mask;
        // A missing mask is refused before anything is created, so no unusable texture stays
        // registered under this name.
        if (OptionValue(resolved.substr(q), "mask=", &mask) && FindImage(mask).empty())
            return {};
    }
    return InternalNew(resolved, loadNow);
}

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::InternalNew(const str& resolvedName, bool loadNow)
{
    // The object must be owned by a shared_ptr from the start, because StoreTimeline gets its own
    // handle through weak_from_this.
    std::shared_ptr<TAnimatedTexture> texture = std::make_shared<TAnimatedTexture>(resolvedName);
    if (TAssetManager* manager = TAssetManager::GetInstance())
        manager->AddAsset(resolvedName, texture, true);
    TAssetKeep::Hold(texture);
    bool proxyLoad = false;
    int q = resolvedName.find((int)'?');
    if (q >= 0) {
        // These options must be stored before QueueToLoad below, since the load reads mImage.
        const str options = resolvedName.substr(q + 1);
        texture->mData->mKeepSurface = options.find("keepsurface") >= 0;
        texture->mData->mNoRotate = options.find("norotate") >= 0;
        str image;
        if (OptionValue(options, "image=", &image))
            texture->mData->mImage = image;
        proxyLoad = options.find("proxyload") >= 0;
    }
    // With "proxyload" nothing is queued; the texture stays unloaded until a method that calls
    // LoadNow needs it.
    if (!proxyLoad)
        texture->QueueToLoad(loadNow);
    return texture;
}

TAnimatedTexture::TAnimatedTexture(const str& name) : mData(new TAnimatedTextureData)
{
    // The stored name has neither extension nor options; ParseAnimation tries the extensions again
    // when it loads.
    mData->mName = BaseNameOf(name);
}

TAnimatedTexture::~TAnimatedTexture() = default;

// ---- loading ----------------------------------------------------------------------------

void TAnimatedTexture::LoadNow()
{
    // Methods that need frame data call this first. Once the state has left kNotLoaded it costs
    // only the test.
    if (mLoadState.load() == kNotLoaded)
        InternalLoadNow();
}

TPreparedAnimation::TPreparedAnimation() = default;
TPreparedAnimation::~TPreparedAnimation() = default;

bool TAnimatedTexture::ReadAnimation()
{
    // Taken before the parse so that values set earlier win over those the animation file gives.
    // With "?image=b.png" and a file that names a.png, mImage ends up as b.png.
    const str image = mData->mImage;
    const str mask = mData->mMask;
    if (!ParseAnimation(image, mask))
        return false;
    // Keeps the path up to and including the last slash: "anim/hero/walk" gives "anim/hero/", and
    // a name without a slash gives an empty folder.
    std::string folder = TAsset::BaseName(mData->mName).std_str();
    while (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder.pop_back();
    mData->mFolder = str(folder.c_str());
    if (!image.empty())
        mData->mImage = image;
    if (!mask.empty())
        mData->mMask = mask;
    return true;
}

// Does the file reading and picture decoding ahead of Process and leaves the result in mPrepared.
// A failed read is recorded too, so Process fails at once instead of reading again.
void TAnimatedTexture::Prepare()
{
    std::unique_ptr<TPreparedAnimation> prepared(new TPreparedAnimation);
    prepared->read = ReadAnimation();
    str name, mask;
    if (prepared->read && SheetNames(&name, &mask)) {
        // A sheet another load already has (or is loading) is left to it.
        const str key = mask.empty() ? name : name + "?mask=" + mask;
        std::shared_ptr<TTexture> known = TTexture::InternalGet(key);
        if (!known || known->mLoadState.load() == kNotLoaded) {
            std::unique_ptr<TDecodedPicture> picture(new TDecodedPicture);
            cvDecodePictureFile(name.c_str(), mask.c_str(), picture.get());
            // The names travel with the pixels so that the sheet's texture can check they belong
            // to it.
            prepared->sheetName = name;
            prepared->sheetMask = mask;
            prepared->sheet = std::move(picture);
        }
    }
    mPrepared = std::move(prepared);
}

bool TAnimatedTexture::Process()
{
    // What Prepare made serves this one step: a later load (a context rebuilt, a display
    // change) reads the files again.
    std::unique_ptr<TPreparedAnimation> prepared = std::move(mPrepared);
    // Without a Prepare before it, the animation is read here. The order of the steps matters:
    // reading gives the frames and image name, LoadTextures uses the image name to get the sheet,
    // and CreateProxyTextures needs both frames and sheet.
    if (prepared ? !prepared->read : !ReadAnimation())
        return false;
    if (!LoadTextures(prepared.get()))
        return false;
    mData->CreateProxyTextures();
    return true;
}

bool TAnimatedTexture::ParseAnimation(const str& image, const str& mask)
{
    (void)image;
    (void)mask;
    // Tries the bare name, then ".ani", then ".xml", and ".anm" only in old script mode. The
    // extension of the file found picks the parser, so an existing file with none of these
    // extensions is refused.
    const str name = TAsset::BaseName(mData->mName);
    const bool old = OldScriptMode();
    str candidate = name;
    if (!TFile::Exists(candidate)) {
        candidate = name + ".ani";
        if (!TFile::Exists(candidate)) {
            candidate = name + ".xml";
            if (!TFile::Exists(candidate)) {
                if (!old)
                    return false;
                candidate = name + ".anm";
                if (!TFile::Exists(candidate))
                    return false;
            }
        }
    }
    if (candidate.find(".ani") >= 0)
        return ParseFromANI(candidate);
    if (candidate.find(".xml") >= 0)
        return ParseFromXML(candidate);
    if (old && candidate.find(".anm") >= 0)
        return ParseFromANM(candidate);
    return false;
}

// Frame 0 stands for the whole set: if it is registered, the sheet is neither looked for nor
// loaded.
bool TAnimatedTexture::FramesRegistered() const
{
    TAssetManager* manager = TAssetManager::GetInstance();
    return manager && manager->GetAsset(mData->FrameTextureBase() + "[0]");
}

// Lists the places to look, the animation's folder first and then the name as given; names[i]
// belongs with masks[i]. With folder "anim/", image "walk.png?slow" and no mask, the names are
// "anim/walk.png?noqueue,slow" and "walk.png?noqueue,slow".
void TAnimatedTexture::SheetCandidates(str names[2], str masks[2]) const
{
    str image = mData->mImage;
    str extra;
    int q = image.find((int)'?');
    if (q >= 0) {
        // The image's own options are joined with a comma because the fixed options already bring
        // the "?".
        extra = str(",") + image.substr(q + 1);
        image = image.substr(0, q);
    }
    const str& folder = mData->mFolder;
    const str options = mData->mMask.empty() ? str("?noqueue") : str("?alpha,noqueue");
    names[0] = folder + image + options + extra;
    names[1] = image + options + extra;
    masks[0] = mData->mMask.empty() ? str() : folder + mData->mMask;
    masks[1] = mData->mMask;
}

// Picks the first pair whose image, and mask if there is one, can both be found. The outputs are
// written only when it returns true.
bool TAnimatedTexture::SheetNames(str* name, str* mask)
{
    if (FramesRegistered())
        return false;
    str names[2], masks[2];
    SheetCandidates(names, masks);
    for (int i = 0; i < 2; ++i) {
        if (TSurfaceTexture::Find(names[i]).empty())
            continue;
        if (!masks[i].empty() && TSurfaceTexture::Find(masks[i]).empty())
            continue;
        *name = names[i];
        *mask = masks[i];
        return true;
    }
    return false;
}

bool TAnimatedTexture::LoadTextures() { return LoadTextures(nullptr); }

bool TAnimatedTexture::LoadTextures(TPreparedAnimation* prepared)
{
    // Succeeds without setting mSheet; CreateProxyTextures then takes the registered frames.
    if (FramesRegistered())
        return true;
    str names[2], masks[2];
    SheetCandidates(names, masks);
    std::shared_ptr<TTexture> sheet;
    // Stops at the first candidate that yields a texture, so the copy in the animation's folder
    // wins.
    for (int i = 0; i < 2 && !sheet; ++i)
        sheet = mData->mMask.empty() ? GetImage(names[i]) : GetMergedImage(names[i], masks[i]);
    if (!sheet)
        return false;
    // The sheet's pixels decoded ahead go to its texture, which checks that they are of
    // its own file and mask.
    if (prepared && prepared->sheet && sheet->mLoadState.load() == kNotLoaded)
        if (std::shared_ptr<TSurfaceTexture> surface = sheet->GetCast<TSurfaceTexture>())
            surface->TakePrepared(prepared->sheetName, prepared->sheetMask,
                                  std::move(prepared->sheet));
    if (!LoadImageNow(sheet))
        return false;
    // Stored only after the load succeeded, so a failed sheet does not become the target of
    // drawing or locking.
    mData->mSheet = sheet;
    mData->mHasAlpha = sheet->HasAlpha();
    return true;
}

void TAnimatedTexture::StoreTimeline(const std::shared_ptr<TKeyFramedAnimation>& timeline)
{
    // The handle is null if no shared_ptr owns this texture, so timelines must not be stored from
    // the constructor.
    std::shared_ptr<TAnimatedTexture> self =
        std::static_pointer_cast<TAnimatedTexture>(weak_from_this().lock());
    timeline->SetTexture(self);
    // A later timeline of the same name replaces the earlier one.
    mData->mTimelines[timeline->GetName()] = timeline;
}

void TAnimatedTexture::SetDefaultTimeline()
{
    // Builds a "main" timeline that shows each frame once in order: three frames give key frames
    // 0, 1 and 2.
    auto timeline = std::make_shared<TKeyFramedAnimation>(str("main"), 50);
    for (size_t i = 0; i < mData->mFrames.size(); ++i) {
        T2dKeyFrame k;
        k.mFrame = (int32_t)i;
        k.mType = T2dKeyFrame::kShowFrame;
        k.mTime = T2dKeyFrame::kTimeDefault;
        timeline->GetKeyFrames().push_back(k);
    }
    // Must follow the loop, since the duration depends on the key frames added there.
    timeline->CalcDuration();
    StoreTimeline(timeline);
}

// ---- frames -----------------------------------------------------------------------------

std::shared_ptr<T2dAnimation> TAnimatedTexture::Get2dAnimation(const str& timeline)
{
    LoadNow();
    // Uses find rather than the index operator, which would add an empty entry for an unknown
    // name. The stored timeline itself is returned, so callers share it.
    auto it = mData->mTimelines.find(timeline);
    if (it == mData->mTimelines.end())
        return {};
    return it->second;
}

int TAnimatedTexture::GetNumFrames()
{
    LoadNow();
    return (int)mData->mFrames.size();
}

void TAnimatedTexture::SetCurrentFrame(int frame)
{
    LoadNow();
    // With four frames, -1 to 3 are accepted; any other number leaves the current frame as it was.
    // -1 means no frame, and DrawSprite then draws nothing.
    if (frame < -1 || frame >= (int)mData->mFrames.size())
        return;
    mData->mCurrentFrame = frame;
}

// Null for a number out of range, -1 included. The pointer leads into mFrames, so do not keep it
// across a reload.
const TAnimationFrame* TAnimatedTexture::GetFrame(int frame)
{
    LoadNow();
    if (frame < 0 || frame >= (int)mData->mFrames.size())
        return nullptr;
    return &mData->mFrames[(size_t)frame];
}

TRect TAnimatedTexture::GetFrameRect(int frame)
{
    const TAnimationFrame* f = GetFrame(frame);
    if (!f)
        return TRect(0, 0, 0, 0);
    return SheetRect(*f);
}

// This is the point of the animation as a whole; the overload with a frame number gives that
// frame's own.
TPoint TAnimatedTexture::GetRegistrationPoint()
{
    LoadNow();
    return TPoint(mData->mRegX, mData->mRegY);
}

TPoint TAnimatedTexture::GetRegistrationPoint(int frame)
{
    const TAnimationFrame* f = GetFrame(frame);
    return f ? TPoint(f->mRegX, f->mRegY) : TPoint(0, 0);
}

bool TAnimatedTexture::GetAnchorPoint(int frame, const str& anchor, int* x, int* y)
{
    const TAnimationFrame* f = GetFrame(frame);
    if (!f)
        return false;
    // The first anchor of that name wins. Either output pointer may be null, and both values stay
    // untouched when the anchor is not found.
    for (const TAnimationAnchor& a : f->mAnchors) {
        if (a.mName == anchor) {
            if (x)
                *x = a.mX;
            if (y)
                *y = a.mY;
            return true;
        }
    }
    return false;
}

bool TAnimatedTexture::GetAnchorPoint(const str& anchor, int* x, int* y)
{
    // Loads before mCurrentFrame is read for the call below, since the inner LoadNow would come
    // too late for that argument.
    LoadNow();
    return GetAnchorPoint(mData->mCurrentFrame, anchor, x, y);
}

std::shared_ptr<TTexture> TAnimatedTexture::FrameTexture() const
{
    int f = mData->mCurrentFrame;
    // Both lists are checked because mFrameTextures is filled in a later step than mFrames. This
    // method does not load, so callers that need the data call LoadNow first.
    if (f < 0 || f >= (int)mData->mFrames.size() || f >= (int)mData->mFrameTextures.size())
        return {};
    return mData->mFrameTextures[(size_t)f];
}

std::shared_ptr<TTexture> TAnimatedTexture::GetCurrentFrameTexture()
{
    LoadNow();
    return FrameTexture();
}

uint32_t TAnimatedTexture::GetWidth()
{
    const TAnimationFrame* f = GetFrame(mData->mCurrentFrame);
    // A negative width from the file counts as 0; cast directly, -5 would become 4294967291.
    return f && f->mW > 0 ? (uint32_t)f->mW : 0;
}

uint32_t TAnimatedTexture::GetHeight()
{
    const TAnimationFrame* f = GetFrame(mData->mCurrentFrame);
    return f && f->mH > 0 ? (uint32_t)f->mH : 0;
}

// ---- drawing ----------------------------------------------------------------------------

void TAnimatedTexture::DrawSprite(const TDrawSpec& spec)
{
    // Tested before LoadNow, so a texture showing no frame is not loaded just by being drawn.
    if (mData->mCurrentFrame == -1)
        return;
    LoadNow();
    const TAnimationFrame* f = GetFrame(mData->mCurrentFrame);
    if (!f)
        return;
    TDrawSpec s = spec;
    // A centre chosen by the caller is kept; otherwise the frame is placed by its registration
    // point.
    if (!(s.mFlags & TDrawSpec::kUseCenter)) {
        s.mFlags |= TDrawSpec::kUseCenter;
        s.mCenter = TVec2((float)f->mRegX, (float)f->mRegY);
    }
    // The frame's own matrix is the left factor and the caller's the right one; swapping them
    // changes the result as soon as rotation or scale meets an offset.
    if (f->HasTransform())
        s.mMatrix = f->TransformMatrix() * s.mMatrix;
    // The alphas multiply: a frame at 0.5 drawn at 0.5 comes out at 0.25.
    s.mAlpha *= f->mAlpha;
    if (std::shared_ptr<TTexture> texture = FrameTexture()) {
        texture->DrawSprite(s);
    } else if (mData->mSheet) {
        // No frame texture of its own (no image layer): the frame's part of the sheet.
        s.mFlags |= TDrawSpec::kUseSourceRect;
        // On this path the frame's rectangle replaces any source rectangle the caller gave.
        s.mSourceRect = SheetRect(*f);
        mData->mSheet->DrawSprite(s);
    }
}

void TAnimatedTexture::DrawSprite(float x, float y, float alpha, float scale, float rotation,
                                  uint32_t flags)
{
    TDrawSpec spec(TVec2(x, y), alpha, scale, flags);
    spec.mMatrix.Rotate(rotation);
    DrawSprite(spec);
}

// ---- forwarded operations ---------------------------------------------------------------

std::shared_ptr<TTexture> TAnimatedTexture::ForwardTarget() const
{
    // The sheet comes first, so Lock, Clear and Save act on the whole sheet with all its frames.
    // The current frame's texture is used only when this object holds no sheet.
    return mData->mSheet ? mData->mSheet : FrameTexture();
}

void TAnimatedTexture::CopyPixels(int32_t x, int32_t y, const TRect* source,
                                  std::shared_ptr<TTexture> target)
{
    LoadNow();
    // Unlike the other forwarded operations, this one works on the current frame and does nothing
    // when that has no texture.
    if (std::shared_ptr<TTexture> texture = FrameTexture())
        texture->CopyPixels(x, y, source, std::move(target));
}

bool TAnimatedTexture::Lock(TColor32** pixels, uint32_t* pitch, ELockModes mode)
{
    LoadNow();
    std::shared_ptr<TTexture> texture = ForwardTarget();
    if (!texture || !texture->Lock(pixels, pitch, mode))
        return false;
    // Remembered so that Unlock reaches the same texture even if the current frame changes in
    // between.
    mLockedTexture = texture;
    return true;
}

void TAnimatedTexture::Unlock()
{
    // Falls back to the forward target when no Lock through this object is on record.
    std::shared_ptr<TTexture> texture = mLockedTexture ? mLockedTexture : ForwardTarget();
    mLockedTexture.reset();
    if (texture)
        texture->Unlock();
}

void TAnimatedTexture::Clear()
{
    LoadNow();
    if (std::shared_ptr<TTexture> texture = ForwardTarget())
        texture->Clear();
}

bool TAnimatedTexture::Save(const str& fileName, float quality)
{
    LoadNow();
    std::shared_ptr<TTexture> texture = ForwardTarget();
    return texture && texture->Save(fileName, quality);
}

// Does not load: the answer is false until a sheet is held.
bool TAnimatedTexture::IsSlow() { return mData->mSheet && mData->mSheet->IsSlow(); }

bool TAnimatedTexture::IsRenderTarget() const
{
    return mData->mSheet && mData->mSheet->IsRenderTarget();
}

bool TAnimatedTexture::HasAlpha()
{
    // Without a sheet, the value remembered from the last sheet loaded is given.
    return mData->mSheet ? mData->mSheet->HasAlpha() : mData->mHasAlpha;
}

bool TAnimatedTexture::IsRotated() const
{
    std::shared_ptr<TTexture> texture = FrameTexture();
    return texture && texture->IsRotated();
}

// Animation files are made into animated textures by the asset manager.
static TAssetKindRegistrar sAnimationKinds({"xml", "anm", "ani"}, [](const str& name) {
    // Passes false for loadNow, so the manager gets the texture with its load merely queued, or
    // null when no such file is found.
    return std::shared_ptr<TAsset>(TAnimatedTexture::Get(name, false));
});

} // namespace ZI50
