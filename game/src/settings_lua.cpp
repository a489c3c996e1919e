// TSettings' Lua globals for the menu scripts. Each global acts on the
// settings instance that exists when it is called (nothing when there is
// none), so a script can never reach a destroyed instance. Arguments are
// converted like the engine's bindings: numbers for integers, Lua truth for
// flags, strings (and numbers) for names.
#include "settings.h"

#include "cv/luabind.h"
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"
#include <lua.hpp>

using namespace ZI50;

namespace {

// Here i is a position on the Lua stack, counted from 1, so 1 is the script's first argument.
int IntArg(lua_State* L, int i)
{
    return LPCD::Type<int>::Get(L, i);
}

str StrArg(lua_State* L, int i)
{
    return LPCD::Type<str>::Get(L, i);
}

bool BoolArg(lua_State* L, int i)
{
    // Only nil and false count as false: the number 0 is true, and an argument the script leaves
    // out reads as false.
    return lua_toboolean(L, i) != 0;
}

void PushStr(lua_State* L, const str& s)
{
    // Lua makes its own copy of the bytes, so callers may pass a temporary str.
    lua_pushlstring(L, s.c_str(), (size_t)s.bytes());
}

// Registers name as a global calling fn with the live instance.
void Bind(lua_State* L, const char* name, std::function<int(TSettings&, lua_State*)> fn)
{
    // fn is captured by value because the parameter is gone once Bind returns, while the global
    // lives on in the script state.
    kLuaSetGlobalClosure(L, name, [fn](lua_State* state) -> int {
        TSettings* settings = TSettings::GetInstance();
        // No results are returned here, so a script that uses the value, as in a comparison with
        // GetNumUsers(), sees nil.
        if (!settings)
            return 0;
        // The returned int tells Lua how many values on top of the stack are results; each binding
        // must push as many as it returns.
        return fn(*settings, state);
    });
}

} // namespace

// The constructor calls this before the databases exist and before GetInstance can return the new
// object, so nothing here may touch them; the closures look the instance up later.
void TSettings::RegisterLuaFunctions()
{
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    Bind(L, "CheatsEnabled", [](TSettings& s, lua_State* L) {
        lua_pushboolean(L, s.CheatsEnabled());
        return 1;
    });
    Bind(L, "ToggleFullScreen", [](TSettings& s, lua_State* L) {
        // The result tells whether the display accepted the switch, not whether it is now full
        // screen.
        lua_pushboolean(L, s.ToggleFullScreen());
        return 1;
    });
    Bind(L, "ToggleLetterbox", [](TSettings& s, lua_State* L) {
        lua_pushboolean(L, s.ToggleLetterbox());
        return 1;
    });
    Bind(L, "ToggleSoundMute", [](TSettings& s, lua_State*) {
        s.ToggleSoundMute();
        return 0;
    });
    Bind(L, "SetCurrentGameMode", [](TSettings& s, lua_State* L) {
        s.SetCurrentGameMode(IntArg(L, 1));
        return 0;
    });
    Bind(L, "GetNumUsers", [](TSettings& s, lua_State* L) {
        lua_pushnumber(L, s.GetNumUsers());
        return 1;
    });
    Bind(L, "CreateNewUser", [](TSettings& s, lua_State* L) {
        // With the profiles full nothing is added and the script gets no result; only an unchanged
        // GetNumUsers shows it.
        s.CreateNewUser(StrArg(L, 1));
        return 0;
    });
    Bind(L, "SetCurrentUser", [](TSettings& s, lua_State* L) {
        // Player indexes count from 0, unlike Lua tables: with three players, 0 to 2 are valid.
        s.SetCurrentUser(IntArg(L, 1));
        return 0;
    });
    Bind(L, "ChangeCurrentUserName", [](TSettings& s, lua_State* L) {
        s.ChangeCurrentUserName(StrArg(L, 1));
        return 0;
    });
    Bind(L, "DeleteUser", [](TSettings& s, lua_State* L) {
        // This also changes the current player: of three, deleting 2 makes 1 current, and deleting
        // 0 wraps to the last one left, 1.
        s.DeleteUser(IntArg(L, 1));
        return 0;
    });
    Bind(L, "IsNameInUse", [](TSettings& s, lua_State* L) {
        lua_pushboolean(L, s.IsNameInUse(StrArg(L, 1)));
        return 1;
    });
    Bind(L, "QuitToMainMenu", [](TSettings& s, lua_State*) {
        s.QuitToMainMenu();
        return 0;
    });
    Bind(L, "LogHighScore", [](TSettings& s, lua_State* L) {
        s.LogHighScore(IntArg(L, 1), BoolArg(L, 2), BoolArg(L, 3), BoolArg(L, 4), IntArg(L, 5));
        return 0;
    });
    Bind(L, "NumMedalsToSubmit", [](TSettings& s, lua_State* L) {
        lua_pushnumber(L, s.NumMedalsToSubmit());
        return 1;
    });
    Bind(L, "NumEarnedMedals", [](TSettings& s, lua_State* L) {
        lua_pushnumber(L, s.NumEarnedMedals());
        return 1;
    });
    Bind(L, "GetMedalName", [](TSettings& s, lua_State* L) {
        PushStr(L, s.GetMedalName(IntArg(L, 1)));
        return 1;
    });
    Bind(L, "GetMedalType", [](TSettings& s, lua_State* L) {
        lua_pushnumber(L, s.GetMedalType(IntArg(L, 1)));
        return 1;
    });
    Bind(L, "GetMedalGameMode", [](TSettings& s, lua_State* L) {
        PushStr(L, s.GetMedalGameMode(IntArg(L, 1)));
        return 1;
    });
    Bind(L, "GetMedalGameData", [](TSettings& s, lua_State* L) {
        PushStr(L, s.GetMedalGameData(IntArg(L, 1)));
        return 1;
    });
    Bind(L, "GetCVGameModeName", [](TSettings& s, lua_State* L) {
        PushStr(L, s.GetCVGameModeName(IntArg(L, 1)));
        return 1;
    });
    Bind(L, "GetCVMedalName", [](TSettings& s, lua_State* L) {
        PushStr(L, s.GetCVMedalName(IntArg(L, 1)));
        return 1;
    });
}
