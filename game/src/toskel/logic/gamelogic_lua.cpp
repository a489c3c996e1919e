// KGameLogic's ties to Lua and the window system: the "PauseAnimations"
// global, and the pausing of the top modal window's clock.
#include "cv/dbg.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"
#include <lua.hpp>

#include "cv/modalwindow.h"
#include "cv/windowmanager.h"

namespace {
std::function<void(bool)>& fxPauseHandler()
{
    // Built on first call, so a handler can be set even during static initialisation; it starts
    // empty, hence the test before each call.
    static std::function<void(bool)> handler;
    return handler;
}
std::function<void(bool)>& soundPauseHandler()
{
    static std::function<void(bool)> handler;
    return handler;
}
} // namespace

void KGameLogic::setFxPauseHandler(std::function<void(bool)> handler)
{
    fxPauseHandler() = std::move(handler);
}

void KGameLogic::setSoundPauseHandler(std::function<void(bool)> handler)
{
    soundPauseHandler() = std::move(handler);
}

void KGameLogic::bindLuaFunctions()
{
    // getInstance binds only when it makes a root, so without a Lua state at that moment this root
    // never becomes the global's target.
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    // The lock gives null until a shared_ptr owns the root, so this cannot work from the
    // constructor.
    std::shared_ptr<KGameLogic> self = std::static_pointer_cast<KGameLogic>(weak_from_this().lock());
    if (!self)
        return;
    // Bound weakly: the root may be dropped while the global stays.
    kLuaSetWeakGlobal<KGameLogic>(L, "PauseAnimations", std::weak_ptr<KGameLogic>(self),
                                  [](KGameLogic& root, lua_State* state) {
                                      // Lua truth rules apply: PauseAnimations(0) pauses, since
                                      // only nil and false are false; a call without an argument
                                      // resumes.
                                      root.pauseAnimations(lua_toboolean(state, 1) != 0);
                                      return 0;
                                  });
}

void KGameLogic::pauseClocks(bool pause)
{
    if (fxPauseHandler())
        fxPauseHandler()(pause);
    // Looked up afresh on each call, so pause and resume reach the same clock only while the same
    // window stays on top.
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TModalWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    std::shared_ptr<ZI50::TClock> clock = top ? top->GetClock() : std::shared_ptr<ZI50::TClock>();
    if (clock) {
        if (pause)
            clock->Pause();
        else
            clock->Start();
    }
}

void KGameLogic::pauseAnimations(bool pause)
{
    pauseClocks(pause);
    if (soundPauseHandler())
        soundPauseHandler()(pause);
}
