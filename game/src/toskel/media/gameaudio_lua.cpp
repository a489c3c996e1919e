// KGameAudio's Lua globals "setBackgroundMusic" and
// "setBackgroundMusicMainMenu", bound weakly to the singleton.
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"
#include "toskel/media/gameaudio.h"
#include <lua.hpp>

namespace {
ZI50::str argument(lua_State* L)
{
    size_t n = 0;
    // lua_isstring also accepts numbers, which are converted to text. A missing argument, nil or a
    // table gives an empty name, which stops the music in setBackgroundMusic.
    const char* text = lua_isstring(L, 1) ? lua_tolstring(L, 1, &n) : nullptr;
    return text ? ZI50::str(text, (unsigned long)n) : ZI50::str();
}
} // namespace

bool KGameAudio::registerLuaFunctions()
{
    lua_State* L = kGameLuaState();
    // Reads the holder directly, so publishing the globals never creates the singleton;
    // getInstance fills the holder before it calls this.
    if (!L || !kgaInstance())
        return false;
    std::weak_ptr<KGameAudio> self = kgaInstance();
    kLuaSetWeakGlobal<KGameAudio>(L, "setBackgroundMusic", self, [](KGameAudio& audio, lua_State* state) {
        audio.setBackgroundMusic(argument(state));
        // No values are pushed, so the Lua call has no results.
        return 0;
    });
    kLuaSetWeakGlobal<KGameAudio>(L, "setBackgroundMusicMainMenu", self,
                                  [](KGameAudio& audio, lua_State* state) {
                                      audio.setBackgroundMusicMainMenu(argument(state));
                                      return 0;
                                  });
    return true;
}
