// TAsset: run-time type, queueing for the loader and the "?" option rules of asset names.
// Depends on the asset manager and loader (queueing) and cvWriteDbg.
#include "cv/asset.h"
#include "cv/assetmanager.h"
#include "cv/dbg.h"
#include "cv/loader.h"
#include "assetname.h"
#include <set>

namespace ZI50 {

const char* const TAsset::sQuestionMarkStr = "?";
const char* const TAsset::sCommaQuestionStr = ",?";

TAsset::~TAsset() = default;

intptr_t TAsset::ClassId()
{
    return reinterpret_cast<intptr_t>(&TAsset::ClassId);
}

void TAsset::QueueToLoad(bool urgent)
{
    mLoadState = kNotLoaded;
    std::shared_ptr<TAsset> self = weak_from_this().lock();
    if (!self) {
        // Queueing needs shared ownership: the loader holds the asset while it works.
        cvWriteDbg("ERROR: TAsset::QueueToLoad: a %s not owned by a shared pointer cannot be loaded",
                   GetTypeName());
        mLoadState = kLoadFailed;
        return;
    }
    if (TAssetManager* manager = TAssetManager::GetInstance()) {
        manager->QueueToLoad(self, urgent);
        return;
    }
    // No registry and so no loader thread (tools, early start-up): load on this thread.
    TLoader::ProcessAsset(*self);
}

namespace {

using TFlagSet = std::set<std::string>; // byte order, as the engine string's less-than

void CollectFlags(const std::string& name, TFlagSet& flags)
{
    size_t start = name.find('?');
    if (start == std::string::npos)
        return;
    ++start;
    while (start < name.size()) {
        size_t end = name.find_first_of(TAsset::sCommaQuestionStr, start);
        if (end == std::string::npos)
            end = name.size();
        flags.insert(name.substr(start, end - start));
        start = end + 1;
    }
}

std::string ConcatFlags(const TFlagSet& flags)
{
    std::string out;
    for (const std::string& f : flags) {
        out += out.empty() ? TAsset::sQuestionMarkStr : ",";
        out += f;
    }
    return out;
}

std::string BaseBytes(const std::string& name)
{
    size_t q = name.find('?');
    return q == std::string::npos ? name : name.substr(0, q);
}

} // namespace

str TAsset::BaseName(const str& name)
{
    std::string bytes = cvAssetBytes(name);
    if (bytes.find('?') == std::string::npos)
        return name;
    return cvAssetStr(BaseBytes(bytes));
}

str TAsset::AddFlags(const str& name, str flags)
{
    std::string bytes = cvAssetBytes(name);
    TFlagSet set;
    CollectFlags(bytes, set);
    CollectFlags(std::string(sQuestionMarkStr) + cvAssetBytes(flags), set);
    return cvAssetStr(BaseBytes(bytes) + ConcatFlags(set));
}

str TAsset::RemoveFlags(const str& name, str flags)
{
    std::string bytes = cvAssetBytes(name);
    TFlagSet set, removed;
    CollectFlags(bytes, set);
    CollectFlags(std::string(sQuestionMarkStr) + cvAssetBytes(flags), removed);
    for (const std::string& f : removed)
        set.erase(f);
    return cvAssetStr(BaseBytes(bytes) + ConcatFlags(set));
}

} // namespace ZI50
