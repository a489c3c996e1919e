// TServerSubmit's Lua functions: GetLuaServerSubmitSetupVars (registered once
// with the window type) and SubmitToServer, bound weakly to the last
// submission window made and cleared when that window goes.
// The setup values are set as Lua globals through the C API, so a name with
// quotes stays a name, and the remembered password never becomes a global.
#include "serversubmit.h"

#include "cv/cvhiscores.h"
#include "cv/prefsdb.h"
#include "cv/windowmanager.h"
#include "settings.h"
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"
#include <lua.hpp>

using namespace ZI50;

namespace {

const TServerSubmit* gLatestSubmit = nullptr;

void SetString(lua_State* L, const char* name, const str& value)
{
    lua_pushlstring(L, value.c_str(), (size_t)value.bytes());
    lua_setglobal(L, name);
}

void SetBool(lua_State* L, const char* name, bool value)
{
    lua_pushboolean(L, value);
    lua_setglobal(L, name);
}

str StringArg(lua_State* L, int index)
{
    size_t length = 0;
    const char* text = lua_isstring(L, index) ? lua_tolstring(L, index, &length) : nullptr;
    return text ? str(text, (unsigned long)length) : str();
}

} // namespace

void TServerSubmit::SetLuaSetupVars(lua_State* L, bool medals)
{
    TSettings* settings = TSettings::GetInstance();
    TCvHiscores* client = settings ? settings->GetHiscores() : nullptr;
    TPrefsDB* prefs = settings ? settings->GetPrefs() : nullptr;
    // The name last sent, else the player's own name: the player rarely
    // wants to type it again.
    str name = prefs ? prefs->GetStr(kAnonUserName, str(), TPrefsDB::kCurrentUser) : str();
    if (name.empty() && settings)
        name = settings->GetCurrentUserName();
    SetString(L, "gNameEdit", name);
    str account;
    bool remembered = client && client->GetRememberedUserInfo(&account, nullptr);
    SetString(L, "gAccountEdit", remembered ? account : str());
    SetString(L, "gPassEdit", str());
    SetBool(L, "gRemember", remembered);
    SetBool(L, "gMedalsMode", medals);
    if (!medals) {
        int score = 0;
        if (!client || !client->GetUserBestScore(TCvHiscores::kBestLocal, &score, nullptr, nullptr))
            score = 0;
        lua_pushnumber(L, score);
        lua_setglobal(L, "gEligibleScore");
    }
}

void TServerSubmit::Register(TWindowManager* manager)
{
    if (!manager)
        return;
    manager->AddWindowType("SubmitWindow", ClassId());
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    // Returns an empty text: the values are globals already, and a script
    // that runs the returned text as Lua changes nothing.
    kLuaSetGlobalClosure(L, "GetLuaServerSubmitSetupVars", [](lua_State* L) {
        SetLuaSetupVars(L, lua_toboolean(L, 1) != 0);
        lua_pushstring(L, "");
        return 1;
    });
}

void TServerSubmit::RegisterLua()
{
    gLatestSubmit = this;
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    std::weak_ptr<TServerSubmit*> self = mSelf;
    kLuaSetWeakGlobal<TServerSubmit*>(L, "SubmitToServer", self, [](TServerSubmit*& w, lua_State* L) {
        w->SubmitToServer(StringArg(L, 1), StringArg(L, 2), StringArg(L, 3), lua_toboolean(L, 4) != 0,
                          lua_toboolean(L, 5) != 0);
        return 0;
    });
}

TServerSubmit::~TServerSubmit()
{
    mSelf.reset();
    if (gLatestSubmit != this)
        return;
    gLatestSubmit = nullptr;
    if (lua_State* L = kGameLuaState()) {
        lua_pushnil(L);
        lua_setglobal(L, "SubmitToServer");
    }
}
