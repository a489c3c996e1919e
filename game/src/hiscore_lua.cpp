// THiscore's Lua globals: HSGetState, EligibleScoreAvailable, ScoreAvailable,
// UpdateText, LaunchPrivacyPolicy and SubmissionDone, bound to the last
// high-score window made. They hold the window weakly (a call after it is
// gone does nothing); the window clears them, all but LaunchPrivacyPolicy,
// when it goes, unless a newer window has bound them since.
#include "hiscore.h"

#include "settings.h"
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"
#include <lua.hpp>

namespace {

const THiscore* gLatest = nullptr;
const char* const kWindowGlobals[] = {"HSGetState", "EligibleScoreAvailable", "ScoreAvailable", "UpdateText",
                                      "SubmissionDone"};

} // namespace

void THiscore::RegisterLua()
{
    gLatest = this;
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    std::weak_ptr<THiscore*> self = mSelf;
    kLuaSetWeakGlobal<THiscore*>(L, "HSGetState", self, [](THiscore*& w, lua_State* L) {
        lua_pushnumber(L, w->GetState());
        return 1;
    });
    kLuaSetWeakGlobal<THiscore*>(L, "EligibleScoreAvailable", self, [](THiscore*& w, lua_State* L) {
        lua_pushboolean(L, w->EligibleScoreAvailable());
        return 1;
    });
    kLuaSetWeakGlobal<THiscore*>(L, "ScoreAvailable", self, [](THiscore*& w, lua_State* L) {
        lua_pushboolean(L, w->ScoreAvailable());
        return 1;
    });
    kLuaSetWeakGlobal<THiscore*>(L, "UpdateText", self, [](THiscore*& w, lua_State*) {
        w->UpdateText();
        return 0;
    });
    // The privacy page needs no window: it stays callable.
    kLuaSetGlobalClosure(L, "LaunchPrivacyPolicy", [](lua_State*) {
        if (TSettings* settings = TSettings::GetInstance())
            settings->OpenPrivacyPolicy();
        return 0;
    });
    kLuaSetWeakGlobal<THiscore*>(L, "SubmissionDone", self, [](THiscore*& w, lua_State* L) {
        w->SubmissionDone(lua_toboolean(L, 1) != 0);
        return 0;
    });
}

THiscore::~THiscore()
{
    mSelf.reset();
    if (gLatest != this)
        return;
    gLatest = nullptr;
    if (lua_State* L = kGameLuaState()) {
        for (const char* name : kWindowGlobals) {
            lua_pushnil(L);
            lua_setglobal(L, name);
        }
    }
}
