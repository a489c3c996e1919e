// TWindowScript: the one Lua script of the window system. Gives Lua the
// window API (window creation by script type name, labels, messages, the
// modal stack), installs the message metatable and runs the built-in screen
// library. A screen script runs as the script's coroutine and waits for
// window messages in HandleGetMessage; OnMessage resumes it with them or
// queues them in gMessageQueue / gCommandQueue. Native calls into Lua made
// while the coroutine waits become queued commands (InjectFunction).
// Main thread only. Depends on cv/script.h, cv/windowmanager.h.
#pragma once
#include "cv/script.h"
#include "cv/window.h"
#include <map>
#include <vector>

namespace ZI50 {

class TAssetLoader;
class TFlashHost;
class TLuaFunction;
class TLuaTable;
class TMessage;
class TWindowStyle;

class TWindowScript : public TScript {
public:
    // Values of the wait state: new, resumed, waiting in HandleGetMessage,
    // ended after a message resumed it.
    enum EWaitState { kEnded = 0, kNew = 1, kResumed = 2, kWaitingForMessage = 3 };

    explicit TWindowScript(lua_State* state = nullptr);
    ~TWindowScript() override;

    void PushWindow(TWindow* window);
    void NewModalWindow(TWindow* window);
    void PopWindow();
    TWindow* GetCurrentWindow() const { return mWindowStack.empty() ? nullptr : mWindowStack.back(); }
    // Drops a window that is being deleted from the creation stack.
    void ForgetWindow(TWindow* window);

    // Resumes the waiting coroutine with the message (and command), or
    // queues them. The script takes the message. Always true.
    bool OnMessage(TMessage* message, TLuaFunction* command);
    // Makes the Lua global `typeName` a window description of that class.
    void AddWindowType(const str& typeName, TWindowClassId classId);
    bool InitWindow(TWindow* window);
    float GetAmountLoaded();
    // Lua "WaitForAssets": blocks until every group started with Load has finished (at
    // most ten seconds, then a debug line); the frames do not go on meanwhile, so what a
    // screen shows does not depend on how fast the loader thread was.
    void WaitForAssets();
    bool EnableStringTable(bool on);
    bool IsStringTableEnabled() const { return mUseStringTable; }
    void CloseRequested();
    int GetWaitState() const { return mWaitState; }

    int Resume(int nargs) override;
    bool InjectFunction() override;

    // --- Lua globals (bound to this object) ---
    double RandRange(double lo, double hi);
    double RandFloat();
    void LoaderReset();
    void _Load(const str& spec, const str& table);
    void _Unload(const str& spec, const str& table);
    void PostCreate(TLuaTable* table, const str& typeName);
    str GetLabel(const str& name);
    void _RegisterHotkey(const str& hotkey, const str& buttonName);
    void SetLabel(const str& name, const str& text);
    str TagHotKey(const str& hotkey, const str& label, const str& ignored);
    void _SetBitmap(const str& name, const str& image, double scale);
    void SetPosition(const str& name, int x, int y);
    void PlaySound(const str& name);
    void SetWindowName(const str& name);
    void FillRect(TLuaTable* rect, TLuaTable* colour);
    double GetTimer();
    void DoSelectLayer(int layer);
    bool SetWindowVisible(const str& name, bool visible);
    bool GetButtonToggleState(const str& name);
    void SetButtonToggleState(const str& name, bool on);
    void LuaPopWindow();
    void RealSetFocus(const str& name);
    bool StringToClipboard(const str& text);
    void UpdateWindow();
    str PushModal(const str& name);
    void ClearModalChildren();
    // The windows in the top modal window now (those a clearing let go of
    // count until they are deleted after the frame); 0 without one.
    int GetModalChildCount();
    int GetWindowDepth();
    void DoPopModal(const str& name);
    TMessage* CreateCloseMessage();
    str _GetString(const str& id, const str& p1, const str& p2, const str& p3, const str& p4, const str& p5);
    bool _StartMovie(const str& movie, bool translate, bool allowInput);
    bool _IsMoviePlaying();
    bool IsMovieReady();
    void StopMovie();
    str _GetMovieVariable(const str& name, const str& def);
    bool _SetMovieVariable(const str& name, const str& value);
    bool ImageLoaded(const str& name);
    void DestroyWindow(const str& name);
    void DoFitToChildren();

    // Functors receiving the raw state.
    int LuaHandleGetMessage(lua_State* L);
    // Yields the calling coroutine with its arguments, as a coroutine
    // running another one passes that one's yield on (ScreenInit.lua's
    // RunCaught); a wait for a message becomes the caller's.
    int LuaForwardYield(lua_State* L);
    int LuaGenericCreate(lua_State* L);
    int LuaPostMessage(lua_State* L);
    int LuaPostMessageToParent(lua_State* L);
    int LuaSetCommand(lua_State* L);

private:
    void RegisterGlobals();
    bool InitWindow(TWindow* window, TWindowStyle& style);
    // Pushes a message for Lua: a posted Lua message as its own object (the
    // wrapper is deleted), any other as a new userdata Lua then owns.
    void PushMessage(lua_State* L, TMessage* message);
    // Appends the value on top of the main state to the global list `queue`.
    void AppendToQueue(const char* queue);
    TWindow* FindInTopModal(const str& name);
    int PostFromLua(lua_State* L, bool toParent);

    std::vector<TWindow*> mWindowStack;
    std::vector<TAssetLoader*> mProgressLoaders;
    std::map<str, TAssetLoader*> mLoaders;
    std::vector<TAssetLoader*> mForgottenLoaders;  // unloaded keys; deleted with the script
    std::map<str, TWindowClassId> mWindowTypes;
    int mWaitState = kNew;
    // The coroutine that called HandleGetMessage last: it is still waiting
    // there while the state is kWaitingForMessage and it is the one suspended.
    lua_State* mWaitThread = nullptr;
    bool mUseStringTable = false;
    TFlashHost* mMovie = nullptr;
    TWindowStyle* mCreatingStyle = nullptr;
};

} // namespace ZI50
