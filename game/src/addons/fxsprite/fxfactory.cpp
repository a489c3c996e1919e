// The effect-sprite pool: hand-out with reuse, sweeping, giving back, emptying.
#include "addons/fxsprite/fxfactory.h"

#include <set>

#include "cv/dbg.h"

using ZI50::str;

std::shared_ptr<KFxFactory> KFxFactory::kgInstance;

std::shared_ptr<KFxFactory> KFxFactory::getInstance()
{
    if (!kgInstance) {
        kgInstance = std::make_shared<KFxFactory>();
        TFxSprite::ConnectPauseHook();
    }
    return kgInstance;
}

void KFxFactory::deleteInstance() { kgInstance.reset(); }

std::weak_ptr<TFxSprite> KFxFactory::getFXSprite(const str& spec, bool freeAutomatically)
{
    auto range = mPool.equal_range(spec);
    for (auto it = range.first; it != range.second; ++it) {
        sfxData& entry = it->second;
        if (entry.inUse || !entry.sprite)
            continue;
        entry.inUse = true;
        entry.freeWhenDone = freeAutomatically;
        entry.sprite->Init(spec, nullptr, true);
        return entry.sprite;
    }
    sfxData entry;
    entry.sprite = TFxSprite::Create(1, spec, nullptr);
    entry.inUse = true;
    entry.freeWhenDone = freeAutomatically;
    // A multimap inserts after the existing entries of an equal key.
    auto it = mPool.insert(range.second, std::make_pair(spec, entry));
    return it->second.sprite;
}

void KFxFactory::freeAllDoneFx()
{
    for (auto& [spec, entry] : mPool) {
        if (!entry.freeWhenDone || !entry.sprite)
            continue;
        // An effect that never loaded is never done: it is freed too, or every
        // request for it would add a sprite for good.
        if (entry.sprite->LoadFailed()) {
            static std::set<ZI50::str> sReported;
            if (sReported.insert(spec).second)
                ZI50::cvWriteDbg("Warning: effect \"%s\" did not load", spec.c_str());
            entry.inUse = false;
        } else if (entry.sprite->GetParticleSystem().IsDone()) {
            entry.inUse = false;
        }
    }
}

void KFxFactory::resetFxUse(const std::weak_ptr<TFxSprite>& sprite)
{
    std::shared_ptr<TFxSprite> s = sprite.lock();
    if (!s)
        return;
    for (auto& [spec, entry] : mPool) {
        (void)spec;
        if (entry.sprite == s)
            entry.inUse = false;
    }
}

void KFxFactory::resetFxUse()
{
    for (auto& [spec, entry] : mPool) {
        (void)spec;
        entry.inUse = false;
    }
    // Entries go first: destroying a sprite must not find the task half-gone.
    TPool old;
    old.swap(mPool);
    old.clear();
    TFxSprite::DeleteAnimTask();
}

int KFxFactory::countInUse(const str& spec) const
{
    int n = 0;
    auto range = mPool.equal_range(spec);
    for (auto it = range.first; it != range.second; ++it)
        n += it->second.inUse ? 1 : 0;
    return n;
}
