// Window test fixtures: a window manager with a screen modal window, windows
// that count their draws, and a stand-in button that implements the button
// interface of the window system.
#pragma once
#include "cv/luatable.h"
#include "cv/message.h"
#include "cv/modalwindow.h"
#include "cv/widgetapi.h"
#include "cv/window.h"
#include "cv/windowmanager.h"
#include <memory>
#include <string>
#include <vector>

namespace luatest {

// A window that counts Draw calls and remembers what reached it.
class CountingWindow : public ZI50::TWindow {
    CV_WINDOW_DYNAMIC(CountingWindow, ZI50::TWindow)
public:
    int draws = 0;
    int leaves = 0;
    std::vector<std::string> messages;
    bool takeMouse = false;
    int mouseDowns = 0;
    bool* deleted = nullptr;
    ~CountingWindow() override;
    void Draw() override { ++draws; }
    bool OnMessage(ZI50::TMessage* m) override;
    bool OnMouseLeave() override { ++leaves; return false; }
    bool OnMouseDown(const ZI50::TPoint&) override { ++mouseDowns; return takeMouse; }
};

class CountingModal : public ZI50::TModalWindow {
public:
    int draws = 0;
    bool* deleted = nullptr;
    ~CountingModal() override;
    void Draw() override { ++draws; }
};

// A button as far as the window system sees one.
class FakeButton : public ZI50::TWindow, public ZI50::TButtonApi {
    CV_WINDOW_DYNAMIC(FakeButton, ZI50::TWindow)
public:
    ~FakeButton() override;
    int presses = 0;
    bool commandResult = false;
    int commands = 0;
    bool on = false;
    std::string label;
    ZI50::TLuaFunction* command = nullptr;
    bool Press() override;
    bool DoCommand() override { ++commands; return commandResult; }
    ZI50::str GetLabel() override { return ZI50::str(label.c_str()); }
    void SetLabel(const ZI50::str& l) override { label = l.get_utf8(); }
    bool IsOn() override { return on; }
    void SetOn(bool o) override { on = o; }
    void SetLuaCommand(ZI50::TLuaFunction* f) override;
};

// Collects the messages that reach no window.
class MessageLog : public ZI50::TMessageListener {
public:
    explicit MessageLog(std::vector<std::string>* out) : mOut(out) {}
    bool OnMessage(ZI50::TMessage* m) override;

private:
    std::vector<std::string>* mOut;
};

// A manager with a 800 x 600 screen modal window.
struct WindowWorld {
    ZI50::TWindowManager manager;
    CountingModal* screen;
    WindowWorld();
    // A child of parent at the given place.
    template <class T = CountingWindow> T* Add(ZI50::TWindow* parent, int l, int t, int w, int h)
    {
        T* c = new T;
        parent->AdoptChild(c, true);
        c->SetWindowPos(l, t);
        c->SetWindowSize((unsigned)w, (unsigned)h);
        return c;
    }
    CountingModal* Push(int l, int t, int w, int h, const char* name = "");
};

} // namespace luatest
