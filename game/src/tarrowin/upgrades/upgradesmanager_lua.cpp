// KUpgradesManager's Lua side: "RollbackUpgrades" and "TakeRefundNotice"
// (the sentence naming the refunds not told yet, or nil; the record is then
// emptied) and "IsShopOpenBefore" (level: whether a refund for that level
// left its shop open), bound weakly to the manager that
// published them, and the number "gUpgradeListSize".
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
    kLuaSetWeakGlobal<KUpgradesManager>(L, "TakeRefundNotice", std::weak_ptr<KUpgradesManager>(self),
                                        [](KUpgradesManager& manager, lua_State* state) {
                                            const ZI50::str notice = manager.takeRefundNotice();
                                            if (notice.empty())
                                                return 0;
                                            lua_pushstring(state, notice.c_str());
                                            return 1;
                                        });
    kLuaSetWeakGlobal<KUpgradesManager>(L, "IsShopOpenBefore", std::weak_ptr<KUpgradesManager>(self),
                                        [](KUpgradesManager& manager, lua_State* state) {
                                            const int level = (int)luaL_optinteger(state, 1, 0);
                                            lua_pushboolean(state, level > 0 && manager.getShopOpenBefore() == level);
                                            return 1;
                                        });
}

void KUpgradesManager::setListSizeGlobal()
{
    if (lua_State* L = kGameLuaState()) {
        lua_pushnumber(L, 3);
        lua_setglobal(L, "gUpgradeListSize");
    }
}
