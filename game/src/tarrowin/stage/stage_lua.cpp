// KStage: the Lua functions a stage registers on the window manager's
// script state. They hold the stage weakly: once it is gone a call does
// nothing (with a debug line), and the next stage's init replaces them.
// Depends on stage.h, toskel/logic/luaweakbinding.h, cv/platform.h.
#include "tarrowin/stage/stage.h"
#include "cv/dbg.h"
#include "cv/platform.h"
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"
#include <lua.hpp>

void KStage::registerLuaFunctions()
{
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    std::weak_ptr<KStage> self = mWeakThis;
    kLuaSetWeakGlobal<KStage>(L, "TrackingLevelStoryExit", self, [](KStage& s, lua_State*) {
        s.TrackingLevelStoryExit();
        return 0;
    });
    kLuaSetWeakGlobal<KStage>(L, "CloseTutorialDrimsa", self, [](KStage& s, lua_State*) {
        s.closeDrimsaTutorial();
        return 0;
    });
    kLuaSetWeakGlobal<KStage>(L, "SetArrowTexture", self, [](KStage& s, lua_State*) {
        s.showArrowTutorial();
        return 0;
    });
    kLuaSetWeakGlobal<KStage>(L, "CheatKey", self, [](KStage& s, lua_State* state) {
        const char* key = lua_isstring(state, 1) ? lua_tostring(state, 1) : nullptr;
        if (key)
            s.cheatKey(key);
        return 0;
    });
}

void KStage::cheatKey(const ZI50::str& key)
{
    // The debug keys win levels and add star-bucks that are saved: only a
    // developer build's cheat mode lets a script reach them.
    if (!ZI50::TPlatform::IsEnabled(ZI50::TPlatform::kCheatMode)) {
        ZI50::cvWriteDbg("CheatKey \"%s\" ignored: the cheat mode is off", key.c_str());
        return;
    }
    onKeyDown(key);
}
