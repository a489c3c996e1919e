// TButton's Lua command and touch handler. A Lua command reaches the window
// script as a "LuaAction:" message with the command; the command is wrapped
// so that GetButtonName() inside it answers its own button, however late the
// screen's coroutine gets to run it.
#include "cv/button.h"
#include "cv/luabind.h"
#include "cv/luatable.h"
#include "cv/message.h"
#include "cv/modalwindow.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include <lua.hpp>

namespace ZI50 {

namespace {
// Returns a function that first makes GetButtonName answer the name and
// then runs the command with the arguments it was given. Values travel as
// arguments, never as text spliced into source.
const char kWrapCommand[] =
    "local name, command = ...\n"
    "local function GetButtonNameOf() return name end\n"
    "return function(...) GetButtonName = GetButtonNameOf; return command(...) end\n";

int ButtonNameThunk(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    return 1;
}

// Sets GetButtonName now, and leaves on top of L the command wrapped as
// above (or the command itself when the wrapper cannot be made).
void PushBoundCommand(lua_State* L, const str& name, TLuaFunction* function)
{
    LPCD::Type<str>::Push(L, name);
    lua_pushcclosure(L, ButtonNameThunk, 1);
    lua_setglobal(L, "GetButtonName");
    int top = lua_gettop(L);
    if (luaL_loadbuffer(L, kWrapCommand, sizeof(kWrapCommand) - 1, "ButtonCommand") == 0) {
        LPCD::Type<str>::Push(L, name);
        function->Push(L);
        if (lua_pcall(L, 2, 1, 0) == 0 && lua_isfunction(L, -1))
            return;
    }
    lua_settop(L, top);
    function->Push(L);
}
} // namespace

TButton::LuaAction::~LuaAction()
{
    delete mFunction;
}

void TButton::LuaAction::DoAction(TButton* button)
{
    str name = button ? button->GetName() : str();
    TMessage* message = new TMessage(TMessage::kCommandOnly, str("LuaAction:") + name, nullptr);
    TWindowManager* m = TWindowManager::GetInstance();
    TWindowScript* script = m ? m->GetScript() : nullptr;
    if (!m) {
        delete message;
        return;
    }
    if (!script || !mFunction) {
        m->OnScriptMessage(message, mFunction);
        return;
    }
    lua_State* L = script->GetMainState();
    lua_checkstack(L, 6);
    PushBoundCommand(L, name, mFunction);
    // The bound command lives while the window script holds it; this handle
    // only carries it there. The command may replace this action, so
    // nothing of it is touched after the hand-over.
    TLuaFunction bound(L);
    m->OnScriptMessage(message, &bound);
}

// --- touch handler ---

bool TButton::TButtonTouchHandler::mGlobalLock = false;

TButton::TButtonTouchHandler::~TButtonTouchHandler()
{
    ReleaseLock();
}

void TButton::TButtonTouchHandler::ReleaseLock()
{
    if (mHoldsLock)
        mGlobalLock = false;
    mHoldsLock = false;
}

bool TButton::TButtonTouchHandler::TryCapture(const TTouch& touch)
{
    if (touch.mPhase != TEvent::kTouchBegan || !mButton)
        return false;
    if (mGlobalLock && !mHoldsLock)
        return false;
    if (!(mButton->GetFlags() & TWindow::kEnabled))
        return false;
    TWindowManager* m = TWindowManager::GetInstance();
    TModalWindow* modal = mButton->FindParentModal();
    if (!m || !modal || modal != m->GetTopModalWindow())
        return false;
    TRect r = mButton->GetWindowRect();
    if (!(touch.mX >= r.left && touch.mX < r.right && touch.mY >= r.top && touch.mY < r.bottom))
        return false;
    mGlobalLock = true;
    mHoldsLock = true;
    TPoint p(touch.mX, touch.mY);
    mButton->ScreenToClient(&p);
    mButton->OnMouseDown(p);
    return true;
}

void TButton::TButtonTouchHandler::HandleUncaptured(const TTouch& touch)
{
    TryCapture(touch);
}

void TButton::TButtonTouchHandler::HandleCaptured(const TTouch& touch)
{
    if (!mButton)
        return;
    TPoint p(touch.mX, touch.mY);
    mButton->ScreenToClient(&p);
    switch (touch.mPhase) {
    case TEvent::kTouchMoved:
        mButton->OnMouseDown(p);
        mButton->OnMouseMove(p);
        break;
    case TEvent::kTouchEnded:
        if (TTouchManager* tm = TTouchManager::GetInstance())
            tm->InvalidateTouch(touch.mIdentity);
        mButton->OnMouseUp(p);
        mButton->OnMouseLeave();
        ReleaseLock();
        break;
    case TEvent::kTouchCancelled:
        mButton->OnMouseLeave();
        ReleaseLock();
        break;
    default:
        break;
    }
}

} // namespace ZI50
