// KFxFactory: the pool of effect sprites. Game objects ask it for an effect by
// its spec and get a weak pointer to a sprite not in use for that spec (the
// effect loaded afresh) or to a new one; the pool keeps the owning pointer.
// A sprite stays in use until it is given back, or, when asked for with
// automatic freeing, until its effect is done and the stage sweeps the pool.
// Main thread only. Depends on addons/fxsprite/fxsprite.h.
#pragma once

#include <map>
#include <memory>

#include "addons/fxsprite/fxsprite.h"
#include "cv/str.h"

class KFxFactory
{
public:
    struct sfxData
    {
        std::shared_ptr<TFxSprite> sprite;
        bool inUse = false;
        bool freeWhenDone = false;
    };
    // Entries of one spec keep the order in which they were added.
    typedef std::multimap<ZI50::str, sfxData> TPool;

    static std::shared_ptr<KFxFactory> getInstance();
    static void deleteInstance();

    // A sprite running the effect of spec, marked in use. The caller places
    // it (position, parent, layer): a reused sprite keeps its last draw spec.
    std::weak_ptr<TFxSprite> getFXSprite(const ZI50::str& spec, bool freeAutomatically);
    // Frees every automatically freed entry whose effect is done.
    void freeAllDoneFx();
    // Frees the entry holding that sprite (an expired pointer matches none).
    void resetFxUse(const std::weak_ptr<TFxSprite>& sprite);
    // Empties the pool and ends the shared effect task.
    void resetFxUse();

    const TPool& getPool() const { return mPool; }
    // Entries of spec currently in use.
    int countInUse(const ZI50::str& spec) const;

    static std::shared_ptr<KFxFactory> kgInstance;

private:
    TPool mPool;
};
