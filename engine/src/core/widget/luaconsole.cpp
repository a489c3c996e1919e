// TLuaConsole: the event logic, the typed-line runner and the console's
// windows. The console never touches a window it does not have: without
// its output window, edit line and script it declines every event.
#include "cv/luaconsole.h"
#include "cv/dbg.h"
#include "cv/luabind.h"
#include "cv/platform.h"
#include "cv/script.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "widgetparts.h"
#include <lua.hpp>

#include "cv/textedit.h"

namespace ZI50 {

namespace {
// The console p(...) prints to; cleared when that console goes away.
TLuaConsole* gPrintConsole = nullptr;

// Text shown literally by the rich-text markup.
str EscapeMarkup(const str& text)
{
    str out;
    for (int i = 0, n = (int)text.length_u(); i < n; ++i) {
        int c = text[i];
        if (c == '\\' || c == '<')
            out += "\\";
        out += str(c);
    }
    return out;
}

// p(...): the arguments, converted with tostring and separated by blanks,
// as one line of the console's output.
int LuaPrint(lua_State* L)
{
    int n = lua_gettop(L);
    str line;
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        const char* s = lua_tostring(L, -1);
        if (i > 1)
            line += " ";
        line += s ? s : "";
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    if (gPrintConsole)
        gPrintConsole->AppendOutput(line);
    return 0;
}
} // namespace

TLuaConsole::TLuaConsole()
    : mData(new TLuaConsoleData)
{
}

TLuaConsole::~TLuaConsole()
{
    if (gPrintConsole == this)
        gPrintConsole = nullptr;
    ForgetSavedFocus();
    delete mData;
}

void TLuaConsole::ForgetSavedFocus()
{
    if (mData->mShown)
        if (TWindowManager* m = TWindowManager::GetInstance())
            m->UnwatchWindowPointer(&mData->mSavedFocus);
    mData->mSavedFocus = nullptr;
}

void TLuaConsole::ShutDown()
{
    ForgetSavedFocus();
    if (mData->mScript && gPrintConsole == this) {
        lua_State* L = mData->mScript->GetMainState();
        lua_pushnil(L);
        lua_setglobal(L, "p");
    }
    if (gPrintConsole == this)
        gPrintConsole = nullptr;
    mData->mOutput = mData->mEditLine = mData->mFrame = mData->mSavedFocus = nullptr;
    mData->mScript = nullptr;
    mData->mShown = false;
}

bool TLuaConsole::HasWindows() const
{
    return mData->mOutput && mData->mEditLine && mData->mScript;
}

void TLuaConsole::SetWindows(TWindow* output, TWindow* editLine, TScript* script)
{
    mData->mOutput = output;
    mData->mEditLine = editLine;
    mData->mScript = script;
    if (!script)
        return;
    gPrintConsole = this;
    lua_State* L = script->GetMainState();
    lua_pushcfunction(L, LuaPrint);
    lua_setglobal(L, "p");
}

bool TLuaConsole::CreateWindows()
{
    TWindowManager* m = TWindowManager::GetInstance();
    TWindowScript* script = m ? m->GetScript() : nullptr;
    if (!m || !script)
        return false;
    TRect screen = m->GetScreen() ? m->GetScreen()->GetWindowRect() : TRect(0, 0, 1024, 768);
    unsigned width = (unsigned)std::max(64, screen.right - screen.left);
    TWindow* frame = new TWindow;
    frame->SetName("luaconsole");
    frame->SetWindowPos(0, 0);
    frame->SetWindowSize(width, 260);
    TText* output = new TText;
    output->SetName("luaconsoleoutput");
    output->Create(str(), width - 8, 220, 0, str(), 16, TColor(1, 1, 1, 1));
    output->SetWindowPos(4, 4);
    TTextEdit* edit = new TTextEdit;
    edit->SetName("luaconsoleedit");
    edit->SetMaxLength(512);
    edit->Create(str(), width - 8, 24, 0, str(), 18, TColor(1, 1, 0.5f, 1));
    edit->SetWindowPos(4, 232);
    frame->AdoptChild(output, true);
    frame->AdoptChild(edit, true);
    frame->SetFlag(TWindow::kVisible, false);
    m->AdoptOverlayWindow(frame);
    mData->mFrame = frame;
    SetWindows(output, edit, script);
    return true;
}

void TLuaConsole::AppendOutput(const str& line)
{
    if (!mData->mOutput)
        return;
    str text;
    widget::GetWindowText(mData->mOutput, &text);
    widget::SetWindowText(mData->mOutput, text + "\n" + EscapeMarkup(line));
}

void TLuaConsole::Toggle()
{
    TWindowManager* m = TWindowManager::GetInstance();
    if (!mData->mShown) {
        // A line typed here may replace the screen (a map's reload): the
        // window manager forgets the saved focus if its window goes.
        mData->mSavedFocus = m ? m->GetFocus() : nullptr;
        mData->mHadFocus = mData->mSavedFocus != nullptr;
        if (m) {
            m->WatchWindowPointer(&mData->mSavedFocus);
            m->SetFocus(mData->mEditLine);
        }
        mData->mShown = true;
    } else {
        TWindow* back = mData->mSavedFocus;
        const bool gone = mData->mHadFocus && !back;
        ForgetSavedFocus();
        mData->mShown = false;
        // With the saved window gone, the focus goes where a new screen
        // puts it: to the top modal window.
        if (m)
            m->SetFocus(gone ? m->GetTopModalWindow() : back);
    }
    TWindow* shown = mData->mFrame ? mData->mFrame : mData->mOutput;
    shown->SetFlag(TWindow::kVisible, mData->mShown);
}

void TLuaConsole::RunLine()
{
    str line;
    widget::GetWindowText(mData->mEditLine, &line);
    AppendOutput(line);
    widget::SetWindowText(mData->mEditLine, str());
    if (line.find((int)'=', StrFlag(kStrAtStartOnly), 0) == 0)
        line = str("p(") + line.substr(1) + ")";
    mData->mScript->DoLuaString(line);
}

bool TLuaConsole::HandleEvent(const TEvent& event)
{
    if (mData->mCheatMode < 0)
        mData->mCheatMode = TPlatform::IsEnabled(TPlatform::kCheatMode) ? 1 : 0;
    if (!mData->mCheatMode || !HasWindows())
        return false;
    if (event.mType == TEvent::kKeyDownEvent && event.mValue == TEvent::kFnBase + 3 && !(event.mExtra & 4)) {
        Toggle();
        return true;
    }
    if (!mData->mShown)
        return false;
    switch (event.mType) {
    case TEvent::kCharEvent:
        if (event.mValue != TEvent::kEnter)
            return false;
        RunLine();
        return true;
    case TEvent::kMouseDownEvent:
    case TEvent::kMouseUpEvent:
    case TEvent::kMouseMoveEvent:
        return true;
    default:
        return false;
    }
}

} // namespace ZI50
