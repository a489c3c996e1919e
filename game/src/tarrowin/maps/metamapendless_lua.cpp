// KMetamapEndless's Lua side: the six global functions of the endless map,
// bound weakly to the window that published them last.
// Depends on toskel/logic/luaweakbinding.h, gamescript.h, Lua 5.1.
#include "tarrowin/maps/metamapendless.h"
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"
#include <lua.hpp>

namespace {
// Publishes the endless map's functions as Lua globals, each calling one method of the window. The
// functions hold a weak reference to mSelf, a shared cell containing the window pointer, so they
// do not keep that cell alive. Methods without a result share one helper; the one that returns a
// number is bound separately.
typedef void (KMetamapEndless::*EndlessAction)();

void publishEndless(lua_State* L, const char* name, const std::shared_ptr<KMetamapEndless*>& self, EndlessAction action)
{
    // The member pointer is captured by value because Lua calls the function long after
    // publishEndless has returned.
    kLuaSetWeakGlobal<KMetamapEndless*>(L, name, std::weak_ptr<KMetamapEndless*>(self),
                                        [action](KMetamapEndless*& map, lua_State*) {
                                            (map->*action)();
                                            // Zero results: the script gets nothing back from
                                            // these calls.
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
                                            // The venue is pushed on the calling state's stack,
                                            // and the 1 returned below tells Lua to hand over that
                                            // one value.
                                            lua_pushinteger(s, map->GetCurrentSelectedVenue());
                                            return 1;
                                        });
    publishEndless(L, "GetImageForVenue", mSelf, &KMetamapEndless::GetImageForVenue);
    publishEndless(L, "venueRec", mSelf, &KMetamapEndless::venueRec);
    publishEndless(L, "showLevelsForVenue", mSelf, &KMetamapEndless::showLevelsForVenue);
    publishEndless(L, "EngrayHardButton", mSelf, &KMetamapEndless::engrayHardButton);
    publishEndless(L, "UpdateHighscore", mSelf, &KMetamapEndless::updateHighscore);
}
