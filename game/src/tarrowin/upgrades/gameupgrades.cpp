// KGameUpgrades: the singleton's lifetime.
#include "tarrowin/upgrades/gameupgrades.h"

namespace {
std::shared_ptr<KGameUpgrades>& instance()
{
    static std::shared_ptr<KGameUpgrades> sInstance;
    return sInstance;
}
} // namespace

std::shared_ptr<KGameUpgrades> KGameUpgrades::getInstance()
{
    if (!instance())
        instance() = std::make_shared<KGameUpgrades>();
    return instance();
}

bool KGameUpgrades::validInstance()
{
    return (bool)instance();
}

void KGameUpgrades::deleteInstance()
{
    instance().reset();
}
