// Lua keyframe actions of 2D animation instances. An action runs in the window manager's
// Lua state with the global thisAnim set to the instance's record in gAnimData; the
// fields it sets (jumpto, switchtotimeline, delay, textureframe, defaulttime) steer play.
// Records and the position table "current" are built through the Lua API, never as Lua
// text, so names with quotes cannot change the code that runs.
// Depends on cv/animationinstance.h, cv/windowmanager.h, cv/windowscript.h, Lua 5.1.
#include "cv/animationinstance.h"

#include "cv/animatedtexture.h"
#include "cv/dbg.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"

#include <lua.hpp>

namespace ZI50 {

namespace {

// A field value of "not set".
const double kUnset = -100.0;

TScript* AnimationScript()
{
    TWindowManager* manager = TWindowManager::GetInstance();
    return manager ? manager->GetScript() : nullptr;
}

// Pushes gAnimData, making it when the screen library did not.
void PushAnimData(lua_State* L)
{
    lua_getglobal(L, "gAnimData");
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setglobal(L, "gAnimData");
}

// Pushes a new record { defaultframetime = d, stack = {} } and stores it under key.
void PushNewRecord(lua_State* L, const char* key, int defaultFrameTime)
{
    PushAnimData(L);
    lua_newtable(L);
    lua_pushnumber(L, defaultFrameTime);
    lua_setfield(L, -2, "defaultframetime");
    lua_newtable(L);
    lua_setfield(L, -2, "stack");
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, key);
    lua_remove(L, -2);
}

str FieldText(lua_State* L, int table, const char* key)
{
    lua_getfield(L, table, key);
    str value;
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER)
        value = str(lua_tostring(L, -1));
    lua_pop(L, 1);
    return value;
}

double FieldNumber(lua_State* L, int table, const char* key)
{
    lua_getfield(L, table, key);
    double value = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : kUnset;
    lua_pop(L, 1);
    return value;
}

void ClearField(lua_State* L, int table, const char* key)
{
    lua_pushnil(L);
    lua_setfield(L, table, key);
}

} // namespace

str T2dAnimationInstance::GetLuaKey() const { return str::getFormatted("0x%08x", mLuaKey); }

void T2dAnimationInstance::CheckLuaInit()
{
    if (mLuaReady)
        return;
    TScript* script = AnimationScript();
    if (!script)
        return;
    lua_State* L = script->GetState();
    int top = lua_gettop(L);
    PushNewRecord(L, GetLuaKey().c_str(), mDefaultFrameTime);
    lua_settop(L, top);
    mLuaReady = true;
}

T2dAnimationInstance::~T2dAnimationInstance()
{
    if (!mLuaReady)
        return;
    TScript* script = AnimationScript();
    if (!script)
        return;
    lua_State* L = script->GetState();
    int top = lua_gettop(L);
    lua_getglobal(L, "gAnimData");
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        lua_setfield(L, -2, GetLuaKey().c_str());
    }
    lua_settop(L, top);
}

int T2dAnimationInstance::RunLuaAction(const T2dKeyFrame& keyFrame)
{
    if (mLuaHold) {
        // Back on a holding Lua keyframe: go on at the resume keyframe, without running
        // the action again.
        mLuaHold = false;
        mCurrentKeyFrame = mResumeKeyFrame;
        return CheckActions();
    }
    int next = mCurrentKeyFrame + 1;
    int result = 0;
    TScript* script = AnimationScript();
    if (!script) {
        // Without a Lua state the action is passed like a comment.
        mCurrentKeyFrame = next;
        return CheckEnd() ? 1 : 0;
    }
    CheckLuaInit();
    lua_State* L = script->GetState();
    int top = lua_gettop(L);
    const str key = GetLuaKey();

    // thisAnim = gAnimData[key]; thisAnim.current = { a = name, kf = keyframe }
    PushAnimData(L);
    lua_getfield(L, -1, key.c_str());
    if (!lua_istable(L, -1)) {
        lua_settop(L, top);
        PushNewRecord(L, key.c_str(), mDefaultFrameTime);
    }
    lua_pushvalue(L, -1);
    lua_setglobal(L, "thisAnim");
    lua_newtable(L);
    lua_pushstring(L, AnimationName().c_str());
    lua_setfield(L, -2, "a");
    lua_pushnumber(L, mCurrentKeyFrame);
    lua_setfield(L, -2, "kf");
    lua_setfield(L, -2, "current");
    lua_settop(L, top);

    script->DoLuaString(keyFrame.mParameter);

    lua_State* S = script->GetState();
    top = lua_gettop(S);
    lua_getglobal(S, "thisAnim");
    if (lua_istable(S, -1)) {
        const int t = lua_gettop(S);
        const str jumpTo = FieldText(S, t, "jumpto");
        const str switchTo = FieldText(S, t, "switchtotimeline");
        const double delay = FieldNumber(S, t, "delay");
        const double textureFrame = FieldNumber(S, t, "textureframe");
        const double defaultTime = FieldNumber(S, t, "defaulttime");

        if (defaultTime != kUnset) {
            mDefaultFrameTime = (int32_t)defaultTime;
            ClearField(S, t, "defaulttime");
        }
        if (!switchTo.empty()) {
            if (SwitchToTimeline(switchTo)) {
                next = -1;
                result = 1;
            } else {
                cvWriteDbg("Animation Lua command failed: switchtotimeline target timeline [%s] "
                           "not found.",
                           switchTo.c_str());
                result = 0;
            }
            ClearField(S, t, "switchtotimeline");
        }
        if (!jumpTo.empty()) {
            next = jumpTo.to_int();
            if (next == 0 && jumpTo[0] != '0')
                next = mTimeline ? mTimeline->GetKeyFrameByName(jumpTo) : -1;
            ClearField(S, t, "jumpto");
        }
        if (delay != kUnset) {
            mResumeKeyFrame = next;
            mLuaHold = true;
            next = mCurrentKeyFrame;
            if ((int)delay == T2dKeyFrame::kTimePause) {
                Pause(true);
                result = 1;
            } else {
                uint32_t ms = mTimeline ? mTimeline->GetFrameTime((int)(float)delay, mDefaultFrameTime) : 0;
                result = ms > 0x7fffffffu ? 0x7fffffff : (int)ms;
            }
            ClearField(S, t, "delay");
        }
        if (textureFrame != kUnset) {
            if (!mLuaHold)
                mResumeKeyFrame = next;
            next = mCurrentKeyFrame;
            mLuaHold = true;
            mCurrentFrame = (int32_t)(float)textureFrame;
            if (delay == kUnset) {
                uint32_t ms = mTimeline ? mTimeline->GetFrameTime(T2dKeyFrame::kTimeDefault, mDefaultFrameTime) : 0;
                result = ms > 0x7fffffffu ? 0x7fffffff : (int)ms;
            }
            ClearField(S, t, "textureframe");
        }
    }
    lua_settop(S, top);
    mCurrentKeyFrame = next;
    if (CheckEnd())
        return 1;
    return result;
}

} // namespace ZI50
