// KGameUpgrades' Lua side: the functions the shop's screen script calls,
// bound weakly to the shop made last. A call after that shop is gone does
// nothing and writes a debug line.
// Depends on gameupgrades.h, toskel/logic/luaweakbinding.h, gamescript.h.
#include "tarrowin/upgrades/gameupgrades.h"
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"
#include <lua.hpp>

namespace {
typedef void (KGameUpgrades::*Action)();

void bindAction(lua_State* L, const char* name, const std::weak_ptr<KGameUpgrades*>& self, Action action)
{
    kLuaSetWeakGlobal<KGameUpgrades*>(L, name, self, [action](KGameUpgrades*& shop, lua_State*) {
        (shop->*action)();
        return 0;
    });
}
} // namespace

void KGameUpgrades::bindLuaFunctions()
{
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    std::weak_ptr<KGameUpgrades*> self(mSelf);
    bindAction(L, "activeHighlighting", self, &KGameUpgrades::activeHighlighting);
    bindAction(L, "setConfirmationOff", self, &KGameUpgrades::setConfirmationOff);
    bindAction(L, "beginPurchaseStartRoom", self, &KGameUpgrades::beginPurchaseStartRoom);
    bindAction(L, "nextButtonTutorial", self, &KGameUpgrades::nextButtonTutorial);
    bindAction(L, "SkipTutorial", self, &KGameUpgrades::onSkipButton);
    bindAction(L, "hideNotifier", self, &KGameUpgrades::hideNotifier);
    bindAction(L, "TrackingUpgradesExit", self, &KGameUpgrades::trackingUpgradesExit);
    // The pop-up steps aside for the purchase question; the choice stays.
    bindAction(L, "hidePopUp", self, &KGameUpgrades::hidePopUp);
    // The buy question names what it sells: name and price, or nothing.
    kLuaSetWeakGlobal<KGameUpgrades*>(L, "GetUpgradeOffer", self, [](KGameUpgrades*& shop, lua_State* state) {
        ZI50::str name;
        int price = 0;
        if (!shop->selectedOffer(&name, &price))
            return 0;
        lua_pushstring(state, name.c_str());
        lua_pushinteger(state, price);
        return 2;
    });
    kLuaSetWeakGlobal<KGameUpgrades*>(L, "showBuyButtons", self, [](KGameUpgrades*& shop, lua_State* state) {
        shop->showBuyButtons(lua_toboolean(state, 1) != 0);
        return 0;
    });
}

void KGameUpgrades::bindStoryExitFunction()
{
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    bindAction(L, "TrackingLevelStoryExit", std::weak_ptr<KGameUpgrades*>(mSelf),
               &KGameUpgrades::TrackingLevelStoryExit);
}
