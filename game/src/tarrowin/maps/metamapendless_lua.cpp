// KMetamapEndless's Lua side: the six global functions of the endless map,
// bound weakly to the window that published them last.
// Depends on toskel/logic/luaweakbinding.h, gamescript.h, Lua 5.1.
#include "tarrowin/maps/metamapendless.h"
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"
#include <lua.hpp>

namespace {
typedef void (KMetamapEndless::*Action)();

void publish(lua_State* L, const char* name, const std::shared_ptr<KMetamapEndless*>& self, Action action)
{
    kLuaSetWeakGlobal<KMetamapEndless*>(L, name, std::weak_ptr<KMetamapEndless*>(self),
                                        [action](KMetamapEndless*& map, lua_State*) {
                                            (map->*action)();
                                            return 0;
                                        });
}
} // namespace

void KMetamapEndless::bindLuaFunctions()
{
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    kLuaSetWeakGlobal<KMetamapEndless*>(L, "GetCurrentSelectedVenue", std::weak_ptr<KMetamapEndless*>(mSelf),
                                        [](KMetamapEndless*& map, lua_State* s) {
                                            lua_pushinteger(s, map->GetCurrentSelectedVenue());
                                            return 1;
                                        });
    publish(L, "GetImageForVenue", mSelf, &KMetamapEndless::GetImageForVenue);
    publish(L, "venueRec", mSelf, &KMetamapEndless::venueRec);
    publish(L, "showLevelsForVenue", mSelf, &KMetamapEndless::showLevelsForVenue);
    publish(L, "EngrayHardButton", mSelf, &KMetamapEndless::engrayHardButton);
    publish(L, "UpdateHighscore", mSelf, &KMetamapEndless::updateHighscore);
}
