// TLuaConsole: the developer console for typing Lua into the running game.
// It acts only in cheat mode ("cheatmode", read once at the first event)
// and only when its windows exist: an output text window, a one-line text
// input and the script that runs the typed lines. F4 shows and hides it;
// Enter runs the typed line ("=expr" prints the value through p(...)).
// While shown it swallows the mouse. Without its windows it declines every
// event. Main thread only. Depends on cv/event.h, cv/str.h.
#pragma once
#include "cv/event.h"
#include "cv/str.h"

namespace ZI50 {

class TScript;
class TWindow;

struct TLuaConsoleData {
    TWindow* mOutput = nullptr;      // text window the typed lines accumulate in
    bool mShown = false;
    str mHistory;                    // not used by the event logic
    TScript* mScript = nullptr;      // runs the typed lines
    TWindow* mSavedFocus = nullptr;  // focus before the console opened; null once that window goes
    str mPending;                    // not used by the event logic
    TWindow* mEditLine = nullptr;    // one-line input
    TWindow* mFrame = nullptr;       // overlay window holding both (made by CreateWindows)
    int mCheatMode = -1;             // -1 not read yet, else 0 / 1
    bool mHadFocus = false;          // a window had the focus when the console opened
};

class TLuaConsole {
public:
    TLuaConsole();
    virtual ~TLuaConsole();
    TLuaConsole(const TLuaConsole&) = delete;
    TLuaConsole& operator=(const TLuaConsole&) = delete;

    // True when the console took the event.
    bool HandleEvent(const TEvent& event);
    // Forgets the windows and the script (the window manager owns the
    // windows); the console declines every event afterwards.
    void ShutDown();

    // Makes the console's windows as a hidden overlay of the window manager
    // and uses the window manager's script; defines p(...) there. False when
    // there is no window manager, no script or no text windows in the build.
    bool CreateWindows();
    // Uses windows made elsewhere (any of them may be null: the console then
    // stays off). The window with the output needs SetText / GetText.
    void SetWindows(TWindow* output, TWindow* editLine, TScript* script);
    bool HasWindows() const;
    bool IsShown() const { return mData->mShown; }
    // The output's text plus a line (typed lines and p's prints).
    void AppendOutput(const str& line);
    const TLuaConsoleData& GetData() const { return *mData; }

private:
    void Toggle();
    void RunLine();
    // Stops the window manager watching the saved focus, and clears it.
    void ForgetSavedFocus();

    TLuaConsoleData* mData;
};

} // namespace ZI50
