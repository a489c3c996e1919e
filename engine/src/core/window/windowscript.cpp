// TWindowScript: construction, the window types, window creation and the
// coroutine wait protocol (HandleGetMessage, OnMessage, Resume,
// InjectFunction, deferred commands). The simpler Lua globals are in
// windowscript_lua.cpp.
#include "cv/windowscript.h"
#include "cv/assetmap.h"
#include "cv/dbg.h"
#include "cv/embedded.h"
#include "cv/link.h"
#include "cv/luabind.h"
#include "cv/luamessage.h"
#include "cv/luatable.h"
#include "cv/message.h"
#include "cv/modalwindow.h"
#include "cv/platform.h"
#include "cv/widgetapi.h"
#include "cv/windowmanager.h"
#include "cv/windowstyle.h"
#include <lua.hpp>
#include <algorithm>

namespace ZI50 {

// The Lua constructor of a window type: Name(table) tells the library it is
// creating a window, marks the table with its type name and returns the
// function that creates the window when the dialog is built. The type name
// travels as an upvalue, never as spliced source text.
static int CreateWindowThunk(lua_State* L)
{
    // Upvalue 1 is the table that WindowTypeConstructor captured, so this runs DoWindow(table)
    // when the dialog is built, not when the table is written.
    lua_getglobal(L, "DoWindow");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_call(L, 1, 0);
    return 0;
}

static int WindowTypeConstructor(lua_State* L)
{
    lua_settop(L, 1);
    lua_getglobal(L, "Creating");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_call(L, 2, 0);
    if (!lua_istable(L, 1))
        luaL_typerror(L, 1, "table");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_setfield(L, 1, "typename");
    lua_pushvalue(L, 1);
    lua_pushcclosure(L, CreateWindowThunk, 1);
    return 1;
}

static TMessage* CreateNamedMessage(int type, str name)
{
    return new TMessage(type, name, nullptr);
}

static str LuaGetConfig(str key, str def)
{
    return TPlatform::GetConfig(key, def);
}

static bool LuaIsEnabled(str key)
{
    return TPlatform::IsEnabled(key);
}

// Returns two values, the label without its marker and the key. "Sa&ve" has the marker at 2 and
// 'v' is 118, so the results are "Save" and "@v". A following character above 127 gives an empty
// key, though the marker is still removed. Without a marker the label comes back unchanged with an
// empty key.
static int LuaStripKeyFromLabel(lua_State* L)
{
    str label = LPCD::Type<str>::Get(L, lua_gettop(L) > 0 ? 1 : 0);
    str key;
    int amp = label.find((int)'&');
    if (amp >= 0) {
        int next = label[amp + 1];
        key = next <= 127 ? str("@") + str(next) : str();
        label.erase(amp, 1);
    }
    LPCD::Type<str>::Push(L, label);
    LPCD::Type<str>::Push(L, key);
    return 2;
}

TWindowScript::TWindowScript(lua_State* state)
    : TScript(state)
{
    // The globals, window types and message metatable go in before the screen library runs, so its
    // top-level code can already use them.
    RegisterGlobals();
    cvAddWidgetTypes(this);
    AddWindowType("Window", TWindow::ClassId());
    cvLuaInstallMessageMetatable(mState);

    const char* data = nullptr;
    size_t size = 0;
    if (cvGetEmbeddedFile("ScreenInit", &data, &size)) {
        int top = lua_gettop(mState);
        // If loading fails the chunk is not called; either failure leaves one error value on the
        // stack for the log. The script object stays alive without the library.
        if (luaL_loadbuffer(mState, data, size, "gScreenInit") != 0 || lua_pcall(mState, 0, LUA_MULTRET, 0) != 0)
            cvWriteDbg("ERROR: the screen library did not load: %s",
                       lua_isstring(mState, -1) ? lua_tostring(mState, -1) : "?");
        // LUA_MULTRET may leave a varying number of results, so the stack is cut back to its saved
        // height whether the run succeeded or failed.
        lua_settop(mState, top);
    }
}

TWindowScript::~TWindowScript()
{
    StopMovie();
    // The full collection runs finalizers while the loaders and other members still exist. It has
    // to come before the deletions below.
    if (mState)
        lua_gc(mState, LUA_GCCOLLECT, 0);
    // A loader is owned by either mLoaders or mForgottenLoaders, since _Unload moves it from one
    // to the other. mProgressLoaders holds further pointers to the same objects, so it is cleared
    // without deleting.
    for (auto& loader : mLoaders)
        delete loader.second;
    mLoaders.clear();
    for (TAssetLoader* loader : mForgottenLoaders)
        delete loader;
    mForgottenLoaders.clear();
    mWindowTypes.clear();
    mWindowStack.clear();
    mProgressLoaders.clear();
}

// Functions with plain typed arguments are bound through cvLuaSetGlobalFunction. Those that read
// the Lua stack themselves, or must yield, are bound as functor closures that receive the calling
// lua_State. The bindings carry this object's address, so Lua must not call them after the script
// is gone.
void TWindowScript::RegisterGlobals()
{
    lua_State* L = mState;
    TWindowScript* self = this;
    cvLuaSetGlobalFunction(L, "RandRange", self, &TWindowScript::RandRange);
    cvLuaSetGlobalFunction(L, "RandFloat", self, &TWindowScript::RandFloat);
    cvLuaSetGlobalFunction(L, "LoaderReset", self, &TWindowScript::LoaderReset);
    cvLuaSetGlobalFunction(L, "_Load", self, &TWindowScript::_Load);
    cvLuaSetGlobalFunction(L, "WaitForAssets", self, &TWindowScript::WaitForAssets);
    cvLuaSetGlobalFunction(L, "_Unload", self, &TWindowScript::_Unload);
    cvLuaSetGlobalFunction(L, "PostCreate", self, &TWindowScript::PostCreate);
    cvLuaSetGlobalFunction(L, "GetLabel", self, &TWindowScript::GetLabel);
    cvLuaSetGlobalFunction(L, "_RegisterHotkey", self, &TWindowScript::_RegisterHotkey);
    cvLuaSetGlobalFunction(L, "SetLabel", self, &TWindowScript::SetLabel);
    cvLuaSetGlobalFunction(L, "TagHotKey", self, &TWindowScript::TagHotKey);
    cvLuaSetGlobalFunction(L, "_SetBitmap", self, &TWindowScript::_SetBitmap);
    cvLuaSetGlobalFunction(L, "SetPosition", self, &TWindowScript::SetPosition);
    cvLuaSetGlobalFunction(L, "PlaySound", self, &TWindowScript::PlaySound);
    lua_pushfunctorclosureex(L, self, &TWindowScript::LuaSetCommand);
    lua_setglobal(L, "SetCommand");
    lua_pushfunctorclosure(L, &LuaStripKeyFromLabel);
    lua_setglobal(L, "StripKeyFromLabel");
    cvLuaSetGlobalFunction(L, "SetWindowName", self, &TWindowScript::SetWindowName);
    cvLuaSetGlobalFunction(L, "FillRect", self, &TWindowScript::FillRect);
    cvLuaSetGlobalFunction(L, "GetTimer", self, &TWindowScript::GetTimer);
    cvLuaSetGlobalFunction(L, "GetConfig", &LuaGetConfig);
    cvLuaSetGlobalFunction(L, "IsEnabled", &LuaIsEnabled);
    cvLuaSetGlobalFunction(L, "DoSelectLayer", self, &TWindowScript::DoSelectLayer);
    cvLuaSetGlobalFunction(L, "SetWindowVisible", self, &TWindowScript::SetWindowVisible);
    cvLuaSetGlobalFunction(L, "GetButtonToggleState", self, &TWindowScript::GetButtonToggleState);
    cvLuaSetGlobalFunction(L, "SetButtonToggleState", self, &TWindowScript::SetButtonToggleState);
    cvLuaSetGlobalFunction(L, "PopWindow", self, &TWindowScript::LuaPopWindow);
    cvLuaSetGlobalFunction(L, "RealSetFocus", self, &TWindowScript::RealSetFocus);
    cvLuaSetGlobalFunction(L, "StringToClipboard", self, &TWindowScript::StringToClipboard);
    cvLuaSetGlobalFunction(L, "UpdateWindow", self, &TWindowScript::UpdateWindow);
    cvLuaSetGlobalFunction(L, "PushModal", self, &TWindowScript::PushModal);
    cvLuaSetGlobalFunction(L, "ClearModalChildren", self, &TWindowScript::ClearModalChildren);
    cvLuaSetGlobalFunction(L, "GetModalChildCount", self, &TWindowScript::GetModalChildCount);
    cvLuaSetGlobalFunction(L, "GetWindowDepth", self, &TWindowScript::GetWindowDepth);
    cvLuaSetGlobalFunction(L, "DoPopModal", self, &TWindowScript::DoPopModal);
    // These two yield the coroutine that called them, so they need that coroutine's state and not
    // mState.
    lua_pushfunctorclosureex(L, self, &TWindowScript::LuaHandleGetMessage);
    lua_setglobal(L, "HandleGetMessage");
    lua_pushfunctorclosureex(L, self, &TWindowScript::LuaForwardYield);
    lua_setglobal(L, "ForwardYield");
    lua_pushfunctorclosureex(L, self, &TWindowScript::LuaGenericCreate);
    lua_setglobal(L, "GenericCreate");
    cvLuaSetGlobalFunction(L, "CreateNamedMessage", &CreateNamedMessage);
    cvLuaSetGlobalFunction(L, "CreateCloseMessage", self, &TWindowScript::CreateCloseMessage);
    lua_pushfunctorclosureex(L, self, &TWindowScript::LuaPostMessage);
    lua_setglobal(L, "PostMessage");
    lua_pushfunctorclosureex(L, self, &TWindowScript::LuaPostMessageToParent);
    lua_setglobal(L, "PostMessageToParent");
    cvLuaSetGlobalFunction(L, "_GetString", self, &TWindowScript::_GetString);
    cvLuaSetGlobalFunction(L, "_StartMovie", self, &TWindowScript::_StartMovie);
    cvLuaSetGlobalFunction(L, "_IsMoviePlaying", self, &TWindowScript::_IsMoviePlaying);
    cvLuaSetGlobalFunction(L, "IsMovieReady", self, &TWindowScript::IsMovieReady);
    cvLuaSetGlobalFunction(L, "StopMovie", self, &TWindowScript::StopMovie);
    cvLuaSetGlobalFunction(L, "_GetMovieVariable", self, &TWindowScript::_GetMovieVariable);
    cvLuaSetGlobalFunction(L, "_SetMovieVariable", self, &TWindowScript::_SetMovieVariable);
    cvLuaSetGlobalFunction(L, "ImageLoaded", self, &TWindowScript::ImageLoaded);
    cvLuaSetGlobalFunction(L, "DestroyWindow", self, &TWindowScript::DestroyWindow);
    cvLuaSetGlobalFunction(L, "DoFitToChildren", self, &TWindowScript::DoFitToChildren);
}

// --- window stack and creation ---

void TWindowScript::PushWindow(TWindow* window)
{
    if (window)
        mWindowStack.push_back(window);
}

// Drops the creation stack of the previous modal window, so the next windows created become
// children of this one. A null window leaves the stack empty, and InitWindow then refuses to
// create.
void TWindowScript::NewModalWindow(TWindow* window)
{
    mWindowStack.clear();
    if (window)
        mWindowStack.push_back(window);
}

// The bottom entry stays, so one PopWindow too many from a script does not lose the root. [modal,
// panel] becomes [modal], and a second call changes nothing.
void TWindowScript::PopWindow()
{
    if (mWindowStack.size() > 1)
        mWindowStack.pop_back();
}

// Removes the window wherever it sits in the stack, not just from the top, so that no later window
// is adopted into a dead parent.
void TWindowScript::ForgetWindow(TWindow* window)
{
    mWindowStack.erase(std::remove(mWindowStack.begin(), mWindowStack.end(), window), mWindowStack.end());
}

// The name is stored twice: as the upvalue of its Lua constructor and as the key to the class id
// that LuaGenericCreate looks up. Registering a name again replaces both.
void TWindowScript::AddWindowType(const str& typeName, TWindowClassId classId)
{
    lua_State* L = mState;
    LPCD::Type<str>::Push(L, typeName);
    lua_pushcclosure(L, WindowTypeConstructor, 1);
    lua_setglobal(L, typeName.get_utf8());
    mWindowTypes[typeName] = classId;
}

// Works from the table that WindowTypeConstructor marked. An unknown or absent typename, or a
// class that yields no window, creates nothing and raises no Lua error.
int TWindowScript::LuaGenericCreate(lua_State* L)
{
    lua_settop(L, 1);
    TLuaTable table(L);
    TWindowStyle style(&table);
    str typeName = style.GetString("typename", str());
    auto it = mWindowTypes.find(typeName);
    if (it == mWindowTypes.end())
        return 0;
    TWindow* window = TWindow::CreateFromId(it->second);
    if (!window)
        return 0;
    // The pending flags are set before InitWindow, because InitWindow clears them again on a
    // window that its parent refuses.
    window->SetFlag(TWindow::kInitPending | TWindow::kPostInitPending, true);
    InitWindow(window, style);
    return 0;
}

// Serves code that creates a window without a style at hand. While another window's Init runs, the
// new one shares that window's style; otherwise it gets an empty one.
bool TWindowScript::InitWindow(TWindow* window)
{
    if (mCreatingStyle)
        return InitWindow(window, *mCreatingStyle);
    TWindowStyle empty(nullptr);
    return InitWindow(window, empty);
}

bool TWindowScript::InitWindow(TWindow* window, TWindowStyle& style)
{
    TWindow* parent = GetCurrentWindow();
    if (!parent) {
        cvWriteDbg("Warning: a window was created with no window to hold it");
        delete window;
        return false;
    }
    if (!parent->AdoptChild(window, true)) {
        // The refused window is deleted after the frame; a plain window takes
        // its place so that the table's children still get a parent.
        window->SetFlags(window->GetFlags() & ~(TWindow::kInitPending | TWindow::kPostInitPending));
        TWindow* stand = new TWindow;
        stand->SetFlag(TWindow::kInitPending | TWindow::kPostInitPending, true);
        InitWindow(stand, style);
        return false;
    }
    // Init may create further windows, which set mCreatingStyle in turn. Saving and restoring the
    // outer value gives the outer window its own style back after a nested creation.
    TWindowStyle* outer = mCreatingStyle;
    mCreatingStyle = &style;
    window->Init(style);
    mCreatingStyle = outer;
    // From here on the window is the parent of whatever is created next, until PopWindow takes it
    // off.
    PushWindow(window);
    lua_State* L = mState;
    // The size is read after Init, which may have changed it, so the Lua code for the children
    // sees the final values of this step.
    lua_pushnumber(L, window->GetWindowWidth());
    lua_setglobal(L, "gDialogWidth");
    lua_pushnumber(L, window->GetWindowHeight());
    lua_setglobal(L, "gDialogHeight");
    return true;
}

// Acts on the window at the top of the creation stack, so it has to be called after the children
// are made and before that window is popped. The second argument is not used.
void TWindowScript::PostCreate(TLuaTable* table, const str&)
{
    TWindow* current = GetCurrentWindow();
    if (!current)
        return;
    TWindowStyle style(table);
    current->PostChildrenInit(style);
}

// --- messages and the wait protocol ---

void TWindowScript::PushMessage(lua_State* L, TMessage* message)
{
    // A message that came from Lua is unwrapped, so the receiver gets the original Lua object
    // back. The wrapper is deleted here, and callers must not touch the message pointer
    // afterwards.
    if (TLuaMessageWrapper* wrapper = cvAsLuaMessageWrapper(message)) {
        wrapper->GetLuaMessage().Push(L);
        delete wrapper;
        return;
    }
    cvLuaPushMessage(L, message);
}

// Expects the value on top of mState's stack and removes it in every case. With two entries
// already in the queue the value is stored at index 3. If the global is not a table the value is
// dropped.
void TWindowScript::AppendToQueue(const char* queue)
{
    lua_State* L = mState;
    lua_getglobal(L, queue);
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, -2);
        lua_rawseti(L, -2, (int)lua_objlen(L, -2) + 1);
    }
    lua_pop(L, 2);
}

bool TWindowScript::OnMessage(TMessage* message, TLuaFunction* command)
{
    // A coroutine waiting in HandleGetMessage gets the message and command at once, as the results
    // of its yield. Otherwise both go to the Lua queues to be picked up later.
    if (CoroutineWaiting() && mWaitState == kWaitingForMessage) {
        lua_State* L = GetState();
        lua_checkstack(L, 4);
        // The first result has to be a message, because the command is expected in second place. A
        // bare command is therefore paired with a kCommandOnly message.
        PushMessage(L, message ? message : new TMessage(TMessage::kCommandOnly, str(), nullptr));
        int n = 1;
        if (command) {
            command->Push(L);
            n = 2;
        }
        // Anything but LUA_YIELD means that the coroutine returned or failed, so it must not be
        // treated as waiting again.
        if (Resume(n) != LUA_YIELD)
            mWaitState = kEnded;
        return true;
    }
    lua_State* L = mState;
    lua_checkstack(L, 4);
    if (message) {
        PushMessage(L, message);
        AppendToQueue("gMessageQueue");
    }
    if (command) {
        command->Push(L);
        AppendToQueue("gCommandQueue");
    }
    return true;
}

int TWindowScript::LuaHandleGetMessage(lua_State* L)
{
    // lua_pushthread returns 1 for the main thread, which cannot yield, so the call is refused
    // with a Lua error before the wait state is touched.
    if (lua_pushthread(L) == 1) {
        lua_pop(L, 1);
        return luaL_error(L, "HandleGetMessage must be called from a screen coroutine");
    }
    lua_pop(L, 1);
    int n = lua_gettop(L);
    // Exactly one argument sets a delay for the wait; other counts pause with no delay. A negative
    // number is raised to 0, so -5 acts like 0, and so does a value that is not a number.
    if (n == 1)
        SetDelay(lua_isnumber(L, 1) ? (uint32_t)std::max(0.0, (double)lua_tonumber(L, 1)) : 0u, kFromNow);
    else
        Pause();
    mWaitState = kWaitingForMessage;
    // Remembers which coroutine waits. InjectFunction hands a command over directly only when this
    // matches the current state.
    mWaitThread = L;
    lua_getglobal(L, "gYieldResult");
    return lua_yield(L, 1);
}

int TWindowScript::LuaForwardYield(lua_State* L)
{
    if (lua_pushthread(L) == 1) {
        lua_pop(L, 1);
        return luaL_error(L, "ForwardYield must be called from a screen coroutine");
    }
    lua_pop(L, 1);
    // The inner coroutine's wait for a message is now this one's: commands
    // offered while it waits are handed to it as they would be to the inner.
    if (mWaitState == kWaitingForMessage)
        mWaitThread = L;
    // Passes everything on the stack outward unchanged, so the outer resumer sees the inner
    // coroutine's yield values.
    return lua_yield(L, lua_gettop(L));
}

int TWindowScript::Resume(int nargs)
{
    // kEnded is final: neither this line nor the loop below turns it back into kResumed. The state
    // is set before resuming, since the coroutine may call HandleGetMessage and set
    // kWaitingForMessage during the call.
    if (mWaitState != kEnded)
        mWaitState = kResumed;
    int status = TScript::Resume(nargs);
    // A coroutine that set gDeferredCommand before yielding wants it run
    // outside itself and the result handed back at once.
    while (status == LUA_YIELD) {
        lua_State* H = mState;
        lua_getglobal(H, "gDeferredCommand");
        if (!lua_isfunction(H, -1)) {
            lua_pop(H, 1);
            break;
        }
        // Cleared before the call, so the same function is not run again on the next turn. If the
        // resumed coroutine sets a new one and yields, the loop runs that as well.
        lua_pushnil(H);
        lua_setglobal(H, "gDeferredCommand");
        // A failed call has its error value replaced by nil, so exactly one result is on the stack
        // for the move below and the coroutine still resumes.
        if (CallProtected(H, 0, 1) != 0) {
            lua_pop(H, 1);
            lua_pushnil(H);
        }
        lua_State* L = GetState();
        lua_checkstack(L, 2);
        lua_xmove(H, L, 1);
        if (mWaitState != kEnded)
            mWaitState = kResumed;
        status = TScript::Resume(1);
    }
    return status;
}

bool TWindowScript::InjectFunction()
{
    // The function to hand over is expected on top of this state's stack.
    lua_State* L = GetState();
    if (mWaitState == kWaitingForMessage && CoroutineWaiting() && L == mWaitThread) {
        lua_checkstack(L, 2);
        // Slips a nil in below the function, so the coroutine receives (nil, function). This keeps
        // the order of OnMessage, with the message first and the command second.
        lua_pushnil(L);
        lua_insert(L, -2);
        Resume(2);
        // The command was handed over whether or not the coroutine waits
        // again: it must not be run a second time by the caller.
        return true;
    }
    lua_State* H = mState;
    lua_checkstack(H, 2);
    // The function leaves the coroutine's stack and is queued through mState, where AppendToQueue
    // expects it.
    lua_xmove(L, H, 1);
    AppendToQueue("gCommandQueue");
    return true;
}

int TWindowScript::PostFromLua(lua_State* L, bool toParent)
{
    // A value that is not a message is ignored without a Lua error.
    if (!cvLuaCheckMessage(L, 1))
        return 0;
    // Drops extra arguments, so the message is on top when the wrapper is built.
    lua_settop(L, 1);
    TLuaMessageWrapper* wrapper = new TLuaMessageWrapper(L);
    TWindowManager* m = TWindowManager::GetInstance();
    if (toParent) {
        TModalWindow* top = m ? m->GetTopModalWindow() : nullptr;
        // The target is the parent of the top modal window as it is now, or null when there is no
        // modal window.
        wrapper->SetWindow(top ? top->GetParent() : nullptr);
    }
    // The manager takes over the wrapper. With no manager nobody else would free it, so it is
    // deleted here.
    if (m)
        m->PostWindowMessage(wrapper);
    else
        delete wrapper;
    return 0;
}

int TWindowScript::LuaPostMessage(lua_State* L)
{
    return PostFromLua(L, false);
}

int TWindowScript::LuaPostMessageToParent(lua_State* L)
{
    return PostFromLua(L, true);
}

// The message names the window that is current when it is created, not when it is posted. With no
// current window the name is empty.
TMessage* TWindowScript::CreateCloseMessage()
{
    TWindow* current = GetCurrentWindow();
    return new TMessage(TMessage::kCloseWindow, current ? current->GetID() : str(), nullptr);
}

} // namespace ZI50
