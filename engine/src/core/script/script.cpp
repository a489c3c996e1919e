// TScript and TLuaThread: the Lua host, its protected calls and the one
// coroutine a script drives. Errors of protected calls go to the Lua global
// _ALERT ("Lua error: %s"); only compile errors of DoLuaString texts produce
// the "Lua Error: %s\n\twhen %s" report and reach LuaErrorMessage.
// Depends on Lua 5.1 (C++ build), cv/luatable.h, cv/platform.h.
#include "cv/script.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/luabind.h"
#include "cv/luatable.h"
#include "cv/platform.h"
#include <lua.hpp>
#include <algorithm>

namespace ZI50 {

const char* const TScript::mDefaultLuaPath = "?.lua;scripts/?.lua;../?.lua;../../?.lua;?;scripts/?;../?;../../?";

namespace LPCD {
int gNativeCallDepth = 0;
}

static const char kDumpSnippet[] =
    "function _Internal_DumpEntry( key, value, indent )\n"
    "  local pad = string.rep( ' ', indent )\n"
    "  if type( value ) == 'table' then\n"
    "    return pad .. tostring( key ) .. ' -> {\\n' .. _Internal_DumpTable( value, indent + 2 ) .. pad .. '}\\n'\n"
    "  end\n"
    "  return pad .. tostring( key ) .. ' -> ' .. tostring( value ) .. '\\n\\n'\n"
    "end\n"
    "function _Internal_DumpTable( t, indent )\n"
    "  indent = indent or 0\n"
    "  if indent > 10 then return string.rep( ' ', indent ) .. '...\\n' end\n"
    "  local out = ''\n"
    "  table.foreach( t, function( k, v ) out = out .. _Internal_DumpEntry( k, v, indent ) end )\n"
    "  return out\n"
    "end\n"
    "function Dumptable( t )\n"
    "  DebugOut( 'Dump Table: \\n' .. _Internal_DumpTable( t, 2 ) )\n"
    "  _accumulated_table_data = nil\n"
    "end\n"
    "DumpTable = Dumptable\n";

// Each closure keeps its own arguments, so two commands made before either
// runs call their functions with their own arguments.
static const char kClosureSnippet[] =
    "function GetClosure( f, ... ) local args = {...} return function() return f( toparams(args) ); end; end;\n";

static int LuaAlert(lua_State* L)
{
    int n = lua_gettop(L);
    const char* text = n > 0 ? lua_tostring(L, n) : nullptr;
    cvWriteDbg("Lua error: %s", text ? text : (n > 0 ? luaL_typename(L, n) : "nil"));
    return 0;
}

static int LuaDebugOut(lua_State*)
{
    return 0;
}

static int LuaToParams(lua_State* L)
{
    if (!lua_istable(L, 1))
        return 0;
    int n = (int)lua_objlen(L, 1);
    luaL_checkstack(L, n, "too many parameters");
    for (int i = 1; i <= n; ++i)
        lua_rawgeti(L, 1, i);
    return n;
}

static bool NoJit()
{
    static const bool noJit = TPlatform::IsEnabled(TPlatform::kScriptJITDisable);
    return noJit;
}

lua_State* SafeDisableJIT(lua_State* L)
{
    return L;
}

lua_State* lua_newcthread(lua_State* parent, int)
{
    int top = lua_gettop(parent);
    if (luaL_loadstring(parent, "return coroutine.create(function() end)") != 0 ||
        lua_pcall(parent, 0, 1, 0) != 0 || !lua_isthread(parent, -1)) {
        lua_settop(parent, top);
        return lua_newthread(parent);
    }
    return lua_tothread(parent, -1);
}

// Runs a built-in snippet when it compiles, with no message handler.
static void RunSnippet(lua_State* L, const char* text, size_t size, const char* name)
{
    int top = lua_gettop(L);
    if (luaL_loadbuffer(L, text, size, name) == 0)
        lua_pcall(L, 0, 0, 0);
    lua_settop(L, top);
}

static bool IsMainThread(lua_State* L)
{
    int isMain = lua_pushthread(L);
    lua_pop(L, 1);
    return isMain == 1;
}

TScript::TScript(lua_State* state)
    : TAnimTask(std::shared_ptr<TClock>())
    , mState(state)
{
    Pause();
    if (!mState) {
        mState = luaL_newstate();
        mOwnsState = true;
        lua_pushlightuserdata(mState, this);
        lua_setglobal(mState, "_SCRIPT");
        LuaInit();
        SetLuaPath(mDefaultLuaPath);
    } else if (IsMainThread(mState)) {
        mOwnsState = true;
        LuaInit();
        SetLuaPath(mDefaultLuaPath);
    }
    // A coroutine thread shares its parent's globals, which its parent has
    // set up already; TLuaThread only takes over the path.
}

TScript::~TScript()
{
    delete mThread;
    mThread = nullptr;
    FlushDeadThreads();
    CleanTables();
    if (mState && mOwnsState) {
        lua_gc(mState, LUA_GCCOLLECT, 0);
        lua_close(mState);
    }
    mState = nullptr;
}

TScript* TScript::FromState(lua_State* L)
{
    if (!L)
        return nullptr;
    lua_getglobal(L, "_SCRIPT");
    TScript* s = lua_islightuserdata(L, -1) ? static_cast<TScript*>(lua_touserdata(L, -1)) : nullptr;
    lua_pop(L, 1);
    return s;
}

void TScript::LuaInit()
{
    lua_State* L = mState;
    lua_pushthread(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kMainThreadKey);
    cvLuaOpenEngineLibs(L);
    lua_register(L, "_ALERT", LuaAlert);
    lua_register(L, "DebugOut", LuaDebugOut);
    lua_register(L, "toparams", LuaToParams);
    RunSnippet(L, kDumpSnippet, sizeof(kDumpSnippet) - 1, "DumpTable");
    RunSnippet(L, kClosureSnippet, sizeof(kClosureSnippet) - 1, "GetClosure");
}

lua_State* TScript::GetState() const
{
    const TScript* s = this;
    while (s->mThread)
        s = s->mThread;
    return s->mState;
}

void TScript::SetLuaPath(const str& path)
{
    if (path == mLuaPath)
        return;
    mLuaPath = path;
    if (mState) {
        // The path is stored through the API, never spliced into source.
        lua_getglobal(mState, "package");
        if (lua_istable(mState, -1)) {
            lua_pushlstring(mState, path.get_utf8(), (size_t)path.bytes());
            lua_setfield(mState, -2, "path");
        }
        lua_pop(mState, 1);
    }
    if (mThread)
        mThread->SetLuaPath(path);
}

bool TScript::CoroutineWaiting() const
{
    lua_State* L = GetState();
    return L && lua_status(L) == LUA_YIELD;
}

void TScript::DeferDeleteTable(TLuaTable* table)
{
    mDeferredTables.push_back(table);
}

void TScript::CleanTables()
{
    // Handles given to a native call stay valid until every native call in
    // progress has returned, also when that call runs Lua again.
    if (LPCD::gNativeCallDepth > 0)
        return;
    TScript* owner = FromState(GetState());
    if (!owner)
        return;
    std::vector<TLuaTable*> tables;
    tables.swap(owner->mDeferredTables);
    for (TLuaTable* t : tables)
        delete t;
}

// Pushes the message handler of protected calls: the global _ALERT, or the
// engine's own when a script has replaced it by something not callable.
static void PushAlert(lua_State* L)
{
    lua_getglobal(L, "_ALERT");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        lua_pushcfunction(L, LuaAlert);
    }
}

int TScript::CallProtected(lua_State* L, int nargs, int nresults)
{
    int base = lua_gettop(L) - nargs;
    PushAlert(L);
    lua_insert(L, base);
    int status = lua_pcall(L, nargs, nresults, base);
    lua_remove(L, base);
    return status;
}

// Results (max(nresults, 0) values, or the error value) are left on the
// state that GetState() returned on entry. That state stays alive until the
// caller is done with it: threads dropped meanwhile are only set aside.
int TScript::RunFunction(int nargs, int nresults)
{
    if (mResumeDepth == 0)
        FlushDeadThreads();
    CleanTables();
    lua_State* L = GetState();
    lua_checkstack(L, std::max(nresults, 0) + 4);
    if (CoroutineWaiting() && nresults <= 1) {
        // Never call into the suspended coroutine: wrap the call in a
        // command closure, built on this script's own state, and offer it.
        lua_State* H = mState;
        lua_checkstack(H, nargs + 4);
        lua_xmove(L, H, nargs + 1);
        lua_getglobal(H, "GetClosure");
        lua_insert(H, -(nargs + 2));
        int status = CallProtected(H, nargs + 1, 1);
        if (status != 0) {
            lua_xmove(H, L, 1);
            return status;
        }
        TLuaFunction closure(H);
        closure.Push(L);
        ++mResumeDepth;
        bool taken = InjectFunction();
        --mResumeDepth;
        if (taken) {
            for (int i = 0; i < nresults; ++i)
                lua_pushnil(L);
            return 0;
        }
        int base = lua_gettop(H);
        closure.Push(H);
        status = CallProtected(H, 0, nresults);
        lua_xmove(H, L, lua_gettop(H) - base);
        return status;
    }

    int status = CallProtected(L, nargs, nresults);
    if (status == 0) {
        if (!CoroutineWaiting() && nresults == 1 && lua_isfunction(L, -1)) {
            if (GetTimeUntilReady() == -1)
                SetDelay(0, kFromNow);
            DropChild();
            if (!IsThread()) {
                TLuaThread* child = NewThread(NoJit() ? -1 : 50000);
                lua_xmove(L, child->mState, 1);
                lua_pushnil(L);
                mThread = child;
                Resume(0);
            }
        }
    } else if (nresults > 1) {
        cvWriteDbg("TScript::RunFunction failure. Too many return results? (%d, FAILURE CODE %d)", nresults, status);
    }
    return status;
}

TLuaThread* TScript::NewThread(int stackSize)
{
    return new TLuaThread(mState, stackSize);
}

void TScript::DropChild()
{
    if (!mThread)
        return;
    if (mResumeDepth > 0)
        mDeadThreads.push_back(mThread);
    else
        delete mThread;
    mThread = nullptr;
}

void TScript::FlushDeadThreads()
{
    std::vector<TScript*> dead;
    dead.swap(mDeadThreads);
    for (TScript* t : dead)
        delete t;
}

int TScript::Resume(int nargs)
{
    if (mResumeDepth == 0)
        FlushDeadThreads();
    CleanTables();
    int status;
    if (mThread) {
        TScript* child = mThread;
        ++mResumeDepth;
        status = child->Resume(nargs);
        --mResumeDepth;
        // A child replaced while it ran was already set aside.
        if (mThread == child && status != LUA_YIELD)
            DropChild();
    } else if (IsThread() && mState) {
        lua_State* L = mState;
        status = lua_resume(L, nargs);
        if (status > LUA_YIELD) {
            // The coroutine is dead: say why, or a screen script that fails
            // simply stops with nothing in the log.
            const char* text = lua_tostring(L, -1);
            cvWriteDbg("Lua error: %s", text ? text : luaL_typename(L, -1));
            lua_pop(L, 1);
        }
    } else {
        // Nothing to resume: the coroutine ended through another resume.
        lua_State* L = GetState();
        if (L && nargs > 0)
            lua_pop(L, std::min(nargs, lua_gettop(L)));
        status = LUA_ERRRUN;
    }
    return status;
}

bool TScript::Animate()
{
    int status = Resume(0);
    if (status != LUA_YIELD) {
        Pause();
        DropChild();
    }
    if (!CoroutineWaiting()) {
        Pause();
        DropChild();
    }
    return true;
}

bool TScript::InjectFunction()
{
    lua_pop(GetState(), 1);
    return false;
}

bool TScript::RunScript(const str& fileName)
{
    lua_State* L = GetState();
    lua_checkstack(L, 4);
    int top = lua_gettop(L);
    if (fileName.empty() || !TFile::Exists(fileName))
        return false;
    str error;
    std::shared_ptr<TScriptCode> code = TScriptCode::Get(fileName, mLuaPath, &error);
    if (!code || luaL_loadbuffer(L, code->GetCode(), code->GetCodeSize(), fileName.get_utf8()) != 0) {
        str text = error;
        if (text.empty() && lua_isstring(L, -1))
            text = str(lua_tostring(L, -1));
        lua_settop(L, top);
        PushAlert(L);
        lua_pushlstring(L, text.get_utf8(), (size_t)text.bytes());
        lua_pcall(L, 1, 0, 0);
        lua_settop(L, top);
        return false;
    }
    int status = RunFunction(0, 1);
    lua_settop(L, top);
    if (status != 0) {
        cvWriteDbg("Failed to run script %s: %d", fileName.get_utf8(), status);
        return false;
    }
    return true;
}

void TScript::DoLuaString(const str& text, int length, int nresults)
{
    lua_State* L = GetState();
    lua_checkstack(L, 4);
    size_t len = length < 0 ? (size_t)text.bytes() : std::min((size_t)length, (size_t)text.bytes());
    const char* phase = nullptr;
    // Binary chunks are never accepted from text.
    if (len > 0 && text.get_utf8()[0] == LUA_SIGNATURE[0]) {
        lua_pushliteral(L, "precompiled chunks are not accepted");
        phase = "parsing";
    } else if (luaL_loadbuffer(L, text.get_utf8(), len, text.get_utf8()) != 0) {
        phase = "parsing";
    } else {
        int status = RunFunction(0, nresults == 0 ? 1 : nresults);
        if (status == 0) {
            if (nresults == 0)
                lua_pop(L, 1);
            return;
        }
        phase = "running";
    }
    int top = lua_gettop(L);
    if (top > 0 && lua_isstring(L, -1)) {
        str report = str::getFormatted("Lua Error: %s\n\twhen %s", str(lua_tostring(L, -1)), str(phase));
        cvWriteDbg("DoLuaString %s %s", report.get_utf8(), text.get_utf8());
        lua_getglobal(L, "LuaErrorMessage");
        if (!lua_isnil(L, -1)) {
            lua_pushlstring(L, report.get_utf8(), (size_t)report.bytes());
            // A failing handler is reported by _ALERT instead of ending the
            // program.
            CallProtected(L, 1, 0);
        }
        lua_settop(L, top);
    }
}

void TScript::SetGlobalString(const str& name, const str& value)
{
    lua_State* L = GetState();
    lua_pushlstring(L, value.get_utf8(), (size_t)value.bytes());
    lua_setglobal(L, name.get_utf8());
}

void TScript::SetGlobalNumber(const str& name, double value)
{
    lua_State* L = GetState();
    lua_pushnumber(L, value);
    lua_setglobal(L, name.get_utf8());
}

double TScript::GetGlobalNumber(const str& name)
{
    lua_State* L = GetState();
    lua_getglobal(L, name.get_utf8());
    return PopNumber();
}

TLuaTable* TScript::GetGlobalTable(const str& name)
{
    lua_State* L = GetState();
    lua_getglobal(L, name.get_utf8());
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return nullptr;
    }
    return new TLuaTable(L);
}

str cvLuaPopString(lua_State* L)
{
    str v;
    int t = lua_type(L, -1);
    if (t == LUA_TSTRING || t == LUA_TNUMBER) {
        size_t n = 0;
        const char* s = lua_tolstring(L, -1, &n);
        v = str(s, (unsigned long)n);
    }
    lua_pop(L, 1);
    return v;
}

double cvLuaPopNumber(lua_State* L)
{
    double v = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
    return v;
}

bool cvLuaPopBool(lua_State* L)
{
    switch (lua_type(L, -1)) {
    case LUA_TNIL:
        lua_pop(L, 1);
        return false;
    case LUA_TBOOLEAN: {
        bool b = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        return b;
    }
    case LUA_TNUMBER:
        return cvLuaPopNumber(L) != 0;
    case LUA_TSTRING: {
        str s = cvLuaPopString(L);
        cvWriteDbg("PopBool used on lua string %s", s.get_utf8());
        return false;
    }
    default:
        cvWriteDbg("PopBool used on a type that isn't a number, a boolean, or nil. (type: %d)", lua_type(L, -1));
        lua_pop(L, 1);
        return false;
    }
}

TColor cvLuaPopColor(lua_State* L)
{
    TColor c;
    if (lua_istable(L, -1)) {
        float* parts[4] = {&c.r, &c.g, &c.b, &c.a};
        for (int i = 0; i < 4; ++i) {
            lua_rawgeti(L, -1, i + 1);
            *parts[i] = lua_type(L, -1) == LUA_TNUMBER ? (float)lua_tonumber(L, -1) : 0.0f;
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return c;
}

str TScript::PopString() { return cvLuaPopString(GetState()); }
double TScript::PopNumber() { return cvLuaPopNumber(GetState()); }
bool TScript::PopBool() { return cvLuaPopBool(GetState()); }
TColor TScript::PopColor() { return cvLuaPopColor(GetState()); }

TLuaThread::TLuaThread(lua_State* parent, int stackSize)
    : TScript(stackSize < 0 ? lua_newthread(parent) : lua_newcthread(parent, stackSize))
{
    TScript* owner = FromState(parent);
    mLuaPath = owner ? owner->GetLuaPath() : str(mDefaultLuaPath);
    // Anchors the thread value left on the parent's stack.
    mAnchor = new TLuaObjectWrapper(parent);
}

TLuaThread::~TLuaThread()
{
    CleanTables();
    delete mAnchor;
    mAnchor = nullptr;
    mState = nullptr;
}

} // namespace ZI50
