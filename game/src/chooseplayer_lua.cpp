// TChoosePlayer's Lua globals, bound to the last choose-player window made.
// They hold the window weakly: once it is gone a call does nothing and
// writes a debug line.
#include "chooseplayer.h"

#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"
#include <lua.hpp>

void TChoosePlayer::RegisterLua()
{
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    std::weak_ptr<TChoosePlayer*> self = mSelf;
    kLuaSetWeakGlobal<TChoosePlayer*>(L, "SetPlayerChoices", self, [](TChoosePlayer*& w, lua_State*) {
        w->SetPlayerChoices();
        return 0;
    });
    kLuaSetWeakGlobal<TChoosePlayer*>(L, "GetCurrentSelectedUser", self, [](TChoosePlayer*& w, lua_State* L) {
        lua_pushnumber(L, w->GetCurrentSelectedUser());
        return 1;
    });
    kLuaSetWeakGlobal<TChoosePlayer*>(L, "GetSelectedPlayerName", self, [](TChoosePlayer*& w, lua_State* L) {
        ZI50::str name = w->GetSelectedPlayerName();
        lua_pushlstring(L, name.c_str(), (size_t)name.bytes());
        return 1;
    });
    kLuaSetWeakGlobal<TChoosePlayer*>(L, "DismissKeyboard", self, [](TChoosePlayer*& w, lua_State*) {
        w->DismissKeyboard();
        return 0;
    });
}
