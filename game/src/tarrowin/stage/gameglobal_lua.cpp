// KGameGlobal's Lua side: "getLastLevelPlayed", "setEndlessDificult",
// "isUnlockedEndlessHard", "isComicWatched", "setComicsWatched" and
// "LaunchPrivacyPolicy", bound weakly to the instance that published them.
// Numbers from Lua are truncated to int (a missing or non-number argument
// reads 0). Depends on toskel/logic/luaweakbinding.h, gamescript.h, Lua 5.1.
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/levelcells.h"
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"
#include <lua.hpp>

namespace {
int intArg(lua_State* L, int index)
{
    return lua_isnumber(L, index) ? kClampToInt(lua_tonumber(L, index)) : 0;
}

void publish(lua_State* L, const char* name, const std::shared_ptr<KGameGlobal>& self,
          std::function<int(KGameGlobal&, lua_State*)> fn)
{
    kLuaSetWeakGlobal<KGameGlobal>(L, name, std::weak_ptr<KGameGlobal>(self), fn);
}
} // namespace

void KGameGlobal::bindLuaFunctions(const std::shared_ptr<KGameGlobal>& self)
{
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    publish(L, "getLastLevelPlayed", self, [](KGameGlobal& g, lua_State* s) {
        lua_pushnumber(s, g.getLastLevelPlayed());
        return 1;
    });
    publish(L, "setEndlessDificult", self, [](KGameGlobal& g, lua_State* s) {
        g.setEndlessDificult(intArg(s, 1));
        return 0;
    });
    publish(L, "isUnlockedEndlessHard", self, [](KGameGlobal& g, lua_State* s) {
        lua_pushboolean(s, g.isUnlockedEndlessHard(intArg(s, 1)));
        return 1;
    });
    publish(L, "isComicWatched", self, [](KGameGlobal& g, lua_State* s) {
        lua_pushboolean(s, g.isComicWatched(intArg(s, 1)));
        return 1;
    });
    publish(L, "setComicsWatched", self, [](KGameGlobal& g, lua_State* s) {
        g.setComicsWatched(intArg(s, 1));
        return 0;
    });
    publish(L, "LaunchPrivacyPolicy", self, [](KGameGlobal& g, lua_State*) {
        g.LaunchPrivacyPolicy();
        return 0;
    });
}
