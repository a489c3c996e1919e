// KUpgradesManager's Lua side: "RollbackUpgrades" (bound weakly to the
// manager that published it) and the number "gUpgradeListSize".
#include "tarrowin/upgrades/upgradesmanager.h"
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"
#include <lua.hpp>

void KUpgradesManager::bindLuaFunctions(const std::shared_ptr<KUpgradesManager>& self)
{
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    kLuaSetWeakGlobal<KUpgradesManager>(L, "RollbackUpgrades", std::weak_ptr<KUpgradesManager>(self),
                                        [](KUpgradesManager& manager, lua_State*) {
                                            manager.applyRollback();
                                            return 0;
                                        });
}

void KUpgradesManager::setListSizeGlobal()
{
    if (lua_State* L = kGameLuaState()) {
        lua_pushnumber(L, 3);
        lua_setglobal(L, "gUpgradeListSize");
    }
}
