// The screen flow's Lua side: the four global functions of the flow, and
// the queueing of a screen script on the screen library's gCommandQueue.
// Screen names come from a data file, so they reach Lua as string values
// through the C API, never as part of Lua source text.
#include "cv/dbg.h"
#include "cv/script.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "toskel/gameflow/gameflow.h"
#include "toskel/logic/luaweakbinding.h"
#include <lua.hpp>

namespace {

// Sets gTempFunction to a closure that runs the library function on the
// script file, and appends it to gCommandQueue. Arguments: the library
// function's name ("DoScreenModal" or "SwapToModal") and the file.
const char kQueueChunk[] =
    "local call, file = ... "
    "gTempFunction = function() if call == 'DoScreenModal' then DoScreenModal(file) else SwapToModal(file) end end "
    "table.insert(gCommandQueue, gTempFunction)";

} // namespace

ZI50::str KGameScreen::scriptFile(const ZI50::str& name)
{
    return ZI50::str("scripts/") + name + ".lua";
}

void KGameScreen::show()
{
    queue("SwapToModal");
}

void KGameScreen::showModal()
{
    queue("DoScreenModal");
}

void KGameScreen::queue(const char* libraryFunction)
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TScript* script = manager ? manager->GetScript() : nullptr;
    if (!script) {
        ZI50::cvWriteDbg("Warning: KGameScreen: no window script to show screen %s", mName.c_str());
        return;
    }
    lua_State* L = script->GetState();
    int top = lua_gettop(L);
    if (luaL_loadbuffer(L, kQueueChunk, sizeof(kQueueChunk) - 1, "=KGameScreen") != 0) {
        ZI50::cvWriteDbg("ERROR: KGameScreen: %s", lua_tostring(L, -1));
        lua_settop(L, top);
        return;
    }
    lua_pushstring(L, libraryFunction);
    ZI50::str file = scriptFile(mName);
    lua_pushlstring(L, file.c_str(), (size_t)file.bytes());
    // A failure (no gCommandQueue) has been reported through _ALERT.
    ZI50::TScript::CallProtected(L, 2, 0);
    lua_settop(L, top);
}

void KGameFlow::bindLuaFunctions(const std::shared_ptr<KGameFlow>& self)
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TScript* script = manager ? manager->GetScript() : nullptr;
    if (!script)
        return;
    lua_State* L = script->GetMainState();
    std::weak_ptr<KGameFlow> weak(self);
    kLuaSetWeakGlobal<KGameFlow>(L, "showLoadingScreen", weak, [](KGameFlow& flow, lua_State*) {
        flow.showLoadingScreen();
        return 0;
    });
    kLuaSetWeakGlobal<KGameFlow>(L, "showLoadingScreenOnParent", weak, [](KGameFlow& flow, lua_State*) {
        flow.showLoadingScreenOnParent();
        return 0;
    });
    kLuaSetWeakGlobal<KGameFlow>(L, "doTransition", weak, [](KGameFlow& flow, lua_State* state) {
        size_t len = 0;
        const char* name = lua_tolstring(state, 1, &len);
        flow.doTransitionFromLua(name ? ZI50::str(name, len) : ZI50::str());
        return 0;
    });
    kLuaSetWeakGlobal<KGameFlow>(L, "OnScreenFailed", weak, [](KGameFlow& flow, lua_State* state) {
        size_t len = 0;
        const char* file = lua_tolstring(state, 1, &len);
        flow.screenScriptFailed(file ? ZI50::str(file, len) : ZI50::str(), lua_toboolean(state, 2) != 0,
                                lua_toboolean(state, 3) != 0);
        return 0;
    });
    kLuaSetWeakGlobal<KGameFlow>(L, "closeModal", weak, [](KGameFlow& flow, lua_State*) {
        flow.closeModal();
        return 0;
    });
}
