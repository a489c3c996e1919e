#include "lua_windows.h"
#include "cv/luatable.h"

using namespace ZI50;

namespace luatest {

CountingWindow::~CountingWindow()
{
    if (deleted)
        *deleted = true;
}

bool CountingWindow::OnMessage(TMessage* m)
{
    messages.push_back(std::to_string(m->GetKind()) + ":" + m->GetName().get_utf8());
    return true;
}

CountingModal::~CountingModal()
{
    if (deleted)
        *deleted = true;
}

FakeButton::~FakeButton()
{
    delete command;
}

// Counts the press even without a command. With one, it sends the manager a message named
// "LuaAction:" plus the button's name.
bool FakeButton::Press()
{
    ++presses;
    if (command)
        TWindowManager::GetInstance()->OnScriptMessage(
            new TMessage(TMessage::kCommandOnly, str("LuaAction:") + GetName(), nullptr), command);
    return true;
}

void FakeButton::SetLuaCommand(TLuaFunction* f)
{
    // The button owns its command: a new one replaces and deletes the old, and the destructor
    // deletes the last.
    delete command;
    command = f;
}

bool MessageLog::OnMessage(TMessage* m)
{
    mOut->push_back(std::to_string(m->GetKind()) + ":" + m->GetName().get_utf8());
    return true;
}

WindowWorld::WindowWorld()
{
    screen = new CountingModal;
    manager.SetScreen(screen);
    // The same size whether or not a renderer (and its viewport) exists.
    screen->SetWindowSize(800, 600);
}

CountingModal* WindowWorld::Push(int l, int t, int w, int h, const char* name)
{
    CountingModal* m = new CountingModal;
    m->SetName(name);
    m->SetWindowPos(l, t);
    m->SetWindowSize((unsigned)w, (unsigned)h);
    manager.PushModal(m);
    return m;
}

} // namespace luatest
