// TAsset: the base of every resource loaded by name (textures, atlases, animations, sounds,
// compiled scripts, model containers). Holds the load state, the load steps run by the
// background loader, the run-time type checks and the "?" option rules of asset names.
// Depends on cv/str.h; the loader and the registry live in cv/loader.h and cv/assetmanager.h.
#pragma once
#include "cv/rtti.h"
#include "cv/str.h"
#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace ZI50 {

class TAsset : public std::enable_shared_from_this<TAsset> {
public:
    // Values of mLoadState.
    enum ELoadState { kNotLoaded = 0, kLoaded = 1, kLoadFailed = 2 };

    // 0 not loaded (also while queued or being loaded), 1 loaded, 2 failed. Written by the
    // loader thread and polled by waiting threads, hence atomic.
    std::atomic<int32_t> mLoadState{kNotLoaded};

    TAsset() = default;
    virtual ~TAsset();
    TAsset(const TAsset&) = delete;
    TAsset& operator=(const TAsset&) = delete;

    // Run-time type: a number unique to the class (the address of this very function).
    typedef TAsset CvSelf;
    static intptr_t ClassId();
    virtual const char* GetTypeName() const { return "TAsset"; }
    virtual bool IsKindOf(intptr_t classId) const { return classId == TAsset::ClassId(); }
    virtual bool _IsKindOf(intptr_t classId) const { return IsKindOf(classId); }

    // Lets the asset drop what it can rebuild (graphics objects); Restore rebuilds it.
    // Both are called by the asset manager for every live registered asset.
    virtual void Release() {}
    virtual void Restore() {}
    // The load work, run on the loader thread; true when the asset is now usable.
    // An asset that does not override it ends in state 2 when loaded.
    virtual bool Process() { return false; }
    // Reading and decoding that needs neither a graphics context nor the renderer lock:
    // the loader may run it on one of its decoding threads ahead of Process, which then
    // takes its result. It touches only what Process alone reads, and never overlaps it.
    // Kinds that prepare something answer true to HasPrepare.
    virtual bool HasPrepare() const { return false; }
    virtual void Prepare() {}
    // A part of a container asset named by the text after "<" in an asset name ("<" kept).
    // Empty for assets that hold no parts.
    virtual std::shared_ptr<TAsset> GetSubAsset(const str& part) { return {}; }

    // Sets the state to 0 and hands the asset to the background loader. Not urgent: joins
    // the back of the queue, returns at once. Urgent: loaded before anything still queued,
    // and the call returns once the state is 1 or 2. The asset must be owned by a shared
    // pointer; one that is not is refused with a debug line and marked failed.
    void QueueToLoad(bool urgent);
    // QueueToLoad(true): loads synchronously as seen by the caller.
    void InternalLoadNow() { QueueToLoad(true); }

    // Safe down-cast: this asset as a shared pointer of T when it is of kind T, else empty
    // (also empty when no shared pointer owns it).
    template <class T> std::shared_ptr<T> GetCast()
    {
        static_assert(std::is_same<typename T::CvSelf, T>::value,
                      "the target class has no identity of its own: add CV_ASSET_RTTI");
        if (!IsKindOf(T::ClassId()))
            return {};
        return std::static_pointer_cast<T>(weak_from_this().lock());
    }
    template <class T> std::shared_ptr<const T> GetCast() const
    {
        static_assert(std::is_same<typename T::CvSelf, T>::value,
                      "the target class has no identity of its own: add CV_ASSET_RTTI");
        if (!IsKindOf(T::ClassId()))
            return {};
        return std::static_pointer_cast<const T>(weak_from_this().lock());
    }

    // Asset-name options: the text after the first "?", items separated by "," or "?".
    static const char* const sQuestionMarkStr;  // "?"
    static const char* const sCommaQuestionStr; // ",?"
    // The text before the first "?" (the whole name when there is none).
    static str BaseName(const str& name);
    // The base name followed by the sorted, duplicate-free union of the options of name
    // and of flags (a comma list), written as "?a,b,c"; no options give the bare base name.
    static str AddFlags(const str& name, str flags);
    // The base name followed by the options of name less those in flags, normalised.
    static str RemoveFlags(const str& name, str flags);
};

// Null-safe form of TAsset::GetCast for a pointer that may be empty.
template <class T> std::shared_ptr<T> cvAssetCast(const std::shared_ptr<TAsset>& asset)
{
    return asset ? asset->template GetCast<T>() : std::shared_ptr<T>();
}

} // namespace ZI50

// Run-time type members for an asset class derived from Base: put it in the class body.
// IsKindOf accepts the class's own id and, through Base, every id up to TAsset. Every
// class that code casts to (TAsset::GetCast) needs this line, or the cast does not compile.
#define CV_ASSET_RTTI(Class, Base) CV_CLASS_RTTI(Class, Base)
