// TMainMenu's Lua globals SetWelcomeName, resetCursor and loadButtons,
// bound to the last main menu made and held weakly: once that window is
// gone a call does nothing and writes a debug line.
#include "mainmenu.h"

#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"

void TMainMenu::RegisterLua()
{
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    std::weak_ptr<TMainMenu*> self = mSelf;
    kLuaSetWeakGlobal<TMainMenu*>(L, "SetWelcomeName", self, [](TMainMenu*& w, lua_State*) {
        w->SetWelcomeName();
        return 0;
    });
    kLuaSetWeakGlobal<TMainMenu*>(L, "resetCursor", self, [](TMainMenu*& w, lua_State*) {
        w->resetCursor();
        return 0;
    });
    kLuaSetWeakGlobal<TMainMenu*>(L, "loadButtons", self, [](TMainMenu*& w, lua_State*) {
        w->loadButtons();
        return 0;
    });
}
