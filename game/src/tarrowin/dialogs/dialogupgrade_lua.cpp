// KDialogUpgrade's Lua side: "ClickUpgrade" (an id text), "isOnEndless"
// (1 or 0) and "cancelUpgradeStartRoom", bound weakly to the upgrade dialog
// made last. A call after that dialog is gone does nothing and writes a
// debug line; "ClickUpgrade" reads its id as a plain string argument.
// Depends on dialogupgrade.h, toskel/logic/luaweakbinding.h, gamescript.h.
#include "tarrowin/dialogs/dialogupgrade.h"
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"
#include <lua.hpp>

void KDialogUpgrade::bindLuaFunctions()
{
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    std::weak_ptr<KDialogUpgrade*> self(mSelf);
    kLuaSetWeakGlobal<KDialogUpgrade*>(L, "ClickUpgrade", self, [](KDialogUpgrade*& dialog, lua_State* state) {
        size_t len = 0;
        const char* id = lua_isstring(state, 1) ? lua_tolstring(state, 1, &len) : nullptr;
        dialog->ClickUpgrade(id ? ZI50::str(std::string(id, len).c_str()) : ZI50::str());
        return 0;
    });
    kLuaSetWeakGlobal<KDialogUpgrade*>(L, "isOnEndless", self, [](KDialogUpgrade*& dialog, lua_State* state) {
        lua_pushnumber(state, dialog->isOnEndless());
        return 1;
    });
    kLuaSetWeakGlobal<KDialogUpgrade*>(L, "cancelUpgradeStartRoom", self, [](KDialogUpgrade*& dialog, lua_State*) {
        dialog->cancelUpgradeStartRoom();
        return 0;
    });
}
