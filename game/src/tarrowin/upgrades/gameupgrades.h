// KGameUpgrades: the upgrade shop's scene, one per visit to the shop. Here
// it is the scene's root entity and its singleton lifetime; the shop's
// board, buttons and purchases are built on it by the shop subsystem.
// Main thread only.
// Depends on toskel/logic/gameentity.h.
#pragma once
#include "toskel/logic/gameentity.h"
#include <memory>

class KGameUpgrades : public KGameEntity
{
public:
    // The scene, made on first use.
    static std::shared_ptr<KGameUpgrades> getInstance();
    static bool validInstance();
    // Drops the scene; the next getInstance makes a fresh one.
    static void deleteInstance();
};
