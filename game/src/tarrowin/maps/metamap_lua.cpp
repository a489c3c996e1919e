// KMetamap's Lua side: the seven global functions of the story map, bound
// weakly to the window that published them last. A call after that window
// is gone does nothing and writes a debug line.
// Depends on toskel/logic/luaweakbinding.h, gamescript.h, Lua 5.1.
#include "tarrowin/maps/metamap.h"
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"
#include <lua.hpp>

namespace {
void publishMap(lua_State* L, const char* name, const std::shared_ptr<KMetamap*>& self,
             std::function<int(KMetamap*&, lua_State*)> fn)
{
    kLuaSetWeakGlobal<KMetamap*>(L, name, std::weak_ptr<KMetamap*>(self), fn);
}
} // namespace

void KMetamap::bindLuaFunctions()
{
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    publishMap(L, "GetCurrentSelectedLevel", mSelf, [](KMetamap*& map, lua_State* s) {
        lua_pushnumber(s, map->GetCurrentSelectedLevel());
        return 1;
    });
    publishMap(L, "GetCurrentSelectedVenue", mSelf, [](KMetamap*& map, lua_State* s) {
        lua_pushinteger(s, map->GetCurrentSelectedVenue());
        return 1;
    });
    publishMap(L, "GetImageForVenue", mSelf, [](KMetamap*& map, lua_State*) {
        map->GetImageForVenue();
        return 0;
    });
    publishMap(L, "showLevelsForVenue", mSelf, [](KMetamap*& map, lua_State*) {
        map->showLevelsForVenue();
        return 0;
    });
    publishMap(L, "hideButtons", mSelf, [](KMetamap*& map, lua_State* s) {
        map->hideButtons(lua_toboolean(s, 1) != 0);
        return 0;
    });
    publishMap(L, "venueRec", mSelf, [](KMetamap*& map, lua_State*) {
        map->venueRec();
        return 0;
    });
    publishMap(L, "DoCheat", mSelf, [](KMetamap*& map, lua_State*) {
        map->DoCheat();
        return 0;
    });
}
