// The options window's Lua globals ToggleMusicMute and ToggleEffectsMute.
// They act on the settings, never on a window, so they are bound to no
// window and stay safe to call after the options screen closed.
#include "options.h"

#include "settings.h"
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"

void TOptionsRegisterLua()
{
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    kLuaSetGlobalClosure(L, "ToggleMusicMute", [](lua_State*) {
        if (TSettings* settings = TSettings::GetInstance())
            settings->ToggleMusicMute();
        return 0;
    });
    kLuaSetGlobalClosure(L, "ToggleEffectsMute", [](lua_State*) {
        if (TSettings* settings = TSettings::GetInstance())
            settings->ToggleSoundMute();
        return 0;
    });
}
