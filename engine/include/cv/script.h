// The Lua host. TScript owns a Lua 5.1 state (or runs on a coroutine thread
// of one), runs source strings and script files, calls Lua functions under a
// protected call that reports errors through _ALERT, and drives one coroutine
// at a time as a clocked task. TLuaThread is the child script on a coroutine
// thread; TScriptCode is the compiled form of a script file, cached in the
// asset manager while something holds it.
// Depends on Lua 5.1 (C++ build), cv/animtask.h, cv/asset.h, cv/file.h.
#pragma once
#include "cv/animtask.h"
#include "cv/asset.h"
#include "cv/math.h"
#include "cv/str.h"
#include <memory>
#include <vector>

struct lua_State;

namespace ZI50 {

class TLuaTable;
class TLuaObjectWrapper;
class TLuaThread;

class TScript : public TAnimTask {
public:
    // Runs on the given state, or creates (and owns) a new one when null.
    explicit TScript(lua_State* state = nullptr);
    ~TScript() override;

    // The state to use now: the innermost running or suspended coroutine,
    // else the script's own state.
    lua_State* GetState() const;
    void LuaInit();
    void SetLuaPath(const str& path);
    const str& GetLuaPath() const { return mLuaPath; }

    // Runs a script file through the compiled-script cache. A chunk that
    // returns a function starts that function as the script's coroutine.
    // False for a missing file (silently) or a failed compile or run.
    bool RunScript(const str& fileName);
    // Compiles and runs source text; length -1 means the whole text.
    void DoLuaString(const str& text, int length = -1, int nresults = 0);
    // Calls the function below nargs arguments on top of GetState()'s stack
    // under a protected call with _ALERT as message handler. 0 on success.
    int RunFunction(int nargs, int nresults);
    TLuaThread* NewThread(int stackSize);

    // 1 yielded, 0 finished, above 1 error.
    virtual int Resume(int nargs);
    bool Animate() override;
    // Offered a command closure (on top of the stack) while the coroutine is
    // suspended; true when it was taken. The base pops it and declines.
    virtual bool InjectFunction();
    virtual bool IsThread() const { return false; }

    bool CoroutineWaiting() const;
    void CleanTables();
    void DeferDeleteTable(TLuaTable* table);

    void SetGlobalString(const str& name, const str& value);
    void SetGlobalNumber(const str& name, double value);
    double GetGlobalNumber(const str& name);
    TLuaTable* GetGlobalTable(const str& name);

    str PopString();
    double PopNumber();
    bool PopBool();
    TColor PopColor();

    // The script that created the state L belongs to (global _SCRIPT), or null.
    static TScript* FromState(lua_State* L);

    static const char* const mDefaultLuaPath;

    // A protected call of the function below nargs arguments on L with the
    // _ALERT message handler; the handler is removed afterwards.
    static int CallProtected(lua_State* L, int nargs, int nresults);
    // The script's own state (the main state for a root script).
    lua_State* GetMainState() const { return mState; }

protected:
    // Deletes the child now, or after the resume that is running it returns.
    void DropChild();
    void FlushDeadThreads();

    lua_State* mState;
    TScript* mThread = nullptr;
    std::vector<TLuaTable*> mDeferredTables;
    str mLuaPath;
    bool mOwnsState = false;
    int mResumeDepth = 0;
    std::vector<TScript*> mDeadThreads;
};

// A child script on a coroutine thread of its parent's state.
class TLuaThread : public TScript {
public:
    TLuaThread(lua_State* parent, int stackSize);
    ~TLuaThread() override;
    bool IsThread() const override { return true; }

private:
    TLuaObjectWrapper* mAnchor = nullptr;
};

// One compiled Lua chunk in the Lua 5.1 binary chunk format.
class TScriptCode : public TAsset {
    CV_ASSET_RTTI(TScriptCode, TAsset)
public:
    TScriptCode(const void* code, unsigned size);
    ~TScriptCode() override;

    const char* GetCode() const { return mCode.data(); }
    unsigned GetCodeSize() const { return mCodeSize; }

    // The compiled chunk of a file (name options after "?" are cut off),
    // from the asset manager's cache or compiled now. Null when the file is
    // missing or does not compile; *error then receives Lua's message.
    static std::shared_ptr<TScriptCode> Get(const str& fileName, const str& luaPath, str* error);

private:
    std::vector<char> mCode;
    unsigned mCodeSize;
};

// Creates a coroutine thread in the parent by running Lua's own
// coroutine.create; the coroutine value is left on the parent's stack.
lua_State* lua_newcthread(lua_State* parent, int stackSize);
// No Lua JIT exists here: returns the state unchanged.
lua_State* SafeDisableJIT(lua_State* L);

// The pop functions of TScript on any state: the value on top is converted
// (text of strings and numbers, else ""; numbers, else 0; Lua truth of nil,
// booleans and numbers, else false with a debug line; t[1..4] of a table as
// red, green, blue, alpha, missing entries 0) and popped.
str cvLuaPopString(lua_State* L);
double cvLuaPopNumber(lua_State* L);
bool cvLuaPopBool(lua_State* L);
TColor cvLuaPopColor(lua_State* L);

// Installs the engine's Lua libraries into a state: base, package, table and
// string; loadfile, dofile and require read through the engine's file layer;
// package.loadlib, the C-module searchers and binary chunks from scripts are
// removed. Used by every TScript and by TScriptCode's compiler.
void cvLuaOpenEngineLibs(lua_State* L);
// Loads a script file's source through the file layer (binary chunks are
// refused). Returns Lua's load status; on success the function is pushed,
// otherwise an error message.
int cvLuaLoadFile(lua_State* L, const str& fileName);

} // namespace ZI50
