// KWindowItemsWin's Lua side: the globals the win dialog's script calls
// ("removeItems", "buyItems", "cancelBuyItems", "trackingVIPExit",
// "nextPartTutorial", "doneTutorial", and "showVipVerdict", which answers
// whether the VIP guest spoke now), bound weakly to the window made last.
// A call after that window is gone does nothing and writes a debug line.
// Depends on windowitemswin.h, toskel/logic/luaweakbinding.h, gamescript.h.
#include "tarrowin/upgrades/windowitemswin.h"
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"
#include <lua.hpp>

void KWindowItemsWin::bindLuaFunctions()
{
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    typedef void (KWindowItemsWin::*Action)();
    const struct {
        const char* name;
        Action action;
    } globals[] = {{"removeItems", &KWindowItemsWin::removeAllSprites},
                   {"buyItems", &KWindowItemsWin::buyItem},
                   {"cancelBuyItems", &KWindowItemsWin::cancelBuyItem},
                   {"trackingVIPExit", &KWindowItemsWin::trackingVIPExit},
                   {"nextPartTutorial", &KWindowItemsWin::nextPartTutorial},
                   {"doneTutorial", &KWindowItemsWin::doneTutorial}};
    std::weak_ptr<KWindowItemsWin*> self(mLuaHandle);
    for (const auto& global : globals) {
        const Action action = global.action;
        kLuaSetWeakGlobal<KWindowItemsWin*>(L, global.name, self, [action](KWindowItemsWin*& window, lua_State*) {
            (window->*action)();
            return 0;
        });
    }
    kLuaSetWeakGlobal<KWindowItemsWin*>(L, "showVipVerdict", self, [](KWindowItemsWin*& window, lua_State* state) {
        lua_pushboolean(state, window->showVerdictIfDue() ? 1 : 0);
        return 1;
    });
}
