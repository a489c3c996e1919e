// TModalWindow: the dialog root with its own tasks and clock, mouse
// listeners, opaque children, default focus and hotkeys.
#include "cv/modalwindow.h"
#include "cv/dbg.h"
#include "cv/event.h"
#include "cv/message.h"
#include "cv/platformdata.h"
#include "cv/widgetapi.h"
#include "cv/windowmanager.h"
#include <algorithm>
#include <cstring>
#include <string>

namespace ZI50 {

// Runs a dialog's root window: it owns the dialog's tasks and clock, and keeps its mouse
// listeners, opaque children, default focus and hotkeys. Focus that arrives at the dialog is
// handed on to the default window. Keys go through the hotkey table, while Enter and Escape
// characters look for the default and cancel buttons among the children. Messages can close a
// named dialog or open a web address.
TModalWindow::TModalWindow()
    : mTasks(new TTaskList)
    , mClock(TClock::Create())
{
    mFlags |= kModalRoot;
}

TModalWindow::~TModalWindow()
{
    // Scripts that opened the dialog wait for this message. The stack entry
    // goes now: by the time the window part is destroyed this object is no
    // longer a modal window.
    if (TWindowManager* m = TWindowManager::GetInstance())
        m->OnDestroyModalWindow(this);
    if (TWindowManager* m = TWindowManager::GetInstance())
        m->PostWindowMessage(new TMessage(TMessage::kModalClosed, GetID(), nullptr));
    delete mTasks;
    mTasks = nullptr;
    mMouseListeners.clear();
    mHotkeys.clear();
    mClock.reset();
    mOpaqueChildren.clear();
}

bool TModalWindow::OnNewParent()
{
    mClock->Start();
    return true;
}

void TModalWindow::PostChildrenInit(TWindowStyle& style)
{
    FitToChildren();
    TWindow::PostChildrenInit(style);
}

void TModalWindow::AdoptTask(TTask* task)
{
    if (mTasks && task)
        mTasks->AdoptTask(task);
}

void TModalWindow::DoModalProcess(TTask::ETaskContext context)
{
    if (mTasks)
        mTasks->DoAll(context);
}

void TModalWindow::DestroyTasks()
{
    if (mTasks)
        mTasks->DestroyAll();
}

void TModalWindow::AddMouseListener(TWindow* window)
{
    // A window is listed once however often it is added, so a single removal is enough.
    if (window && !IsMouseListener(window))
        mMouseListeners.push_back(window);
}

void TModalWindow::RemoveMouseListener(TWindow* window)
{
    auto it = std::find(mMouseListeners.begin(), mMouseListeners.end(), window);
    if (it == mMouseListeners.end())
        return;
    mMouseListeners.erase(it);
    // Set only when an entry was really taken out, not for a window that was never listed.
    mListenersChanged = true;
}

bool TModalWindow::IsMouseListener(TWindow* window) const
{
    return std::find(mMouseListeners.begin(), mMouseListeners.end(), window) != mMouseListeners.end();
}

void TModalWindow::SetOpaqueChild(TWindow* window, bool opaque)
{
    if (opaque)
        mOpaqueChildren.insert(window);
    else
        mOpaqueChildren.erase(window);
    // The dialog counts as opaque while at least one child does. With two opaque children, losing
    // one changes nothing; the flag is touched only when the set becomes empty or stops being
    // empty.
    bool want = !mOpaqueChildren.empty();
    if (want != ((mFlags & kOpaque) != 0))
        SetFlag(kOpaque, want);
}

void TModalWindow::SetDefaultFocus(TWindow* window)
{
    mDefaultFocus = window;
    TWindowManager* m = TWindowManager::GetInstance();
    // Focus moves at once only if the dialog itself holds it; a child that has the focus keeps it.
    if (m && window && m->GetFocus() == this)
        m->SetFocus(window);
}

void TModalWindow::OnSetFocus(TWindow* previous)
{
    TWindowManager* m = TWindowManager::GetInstance();
    if (m && mDefaultFocus)
        m->SetFocus(mDefaultFocus);
}

bool TModalWindow::OnMouseDown(const TPoint& point)
{
    TWindowManager* m = TWindowManager::GetInstance();
    // A click that reaches the dialog itself brings the focus back to the default window and is
    // used up by that. If the focus is already there, the click is declined.
    if (m && mDefaultFocus && m->GetFocus() != mDefaultFocus) {
        m->SetFocus(mDefaultFocus);
        return true;
    }
    return false;
}

// Gives each combination one spelling, so that AddHotkey and OnKeyDown meet at the same table key.
// Modifiers come out in the order shift, ctrl, alt, and a single letter becomes upper case:
// "Alt-Control-x" turns into "ctrl-alt-X".
str TModalWindow::NormalizeKeyString(const str& key)
{
    str lower = key;
    lower.downcase();
    std::string s = lower.std_str();
    std::string out;
    std::string name;
    if (s.size() > 1 && s[0] == '@') {
        out = "@";
        name = s.substr(1);
    } else {
        if (s.find("shift-") != std::string::npos)
            out += "shift-";
        if (s.find("ctrl-") != std::string::npos || s.find("control-") != std::string::npos)
            out += "ctrl-";
        if (s.find("alt-") != std::string::npos)
            out += "alt-";
        static const char* const prefixes[] = {"shift-", "ctrl-", "control-", "alt-"};
        name = s;
        // Repeats until a pass cuts nothing, because the prefixes may come in any order:
        // "alt-shift-a" loses "alt-" in the first pass and "shift-" in the second. The size test
        // keeps a name that is nothing but a prefix from becoming empty.
        for (bool cut = true; cut;) {
            cut = false;
            for (const char* p : prefixes) {
                size_t n = strlen(p);
                if (name.size() > n && name.compare(0, n, p) == 0) {
                    name.erase(0, n);
                    cut = true;
                }
            }
        }
    }
    str result(out.c_str());
    str nameStr(name.c_str());
    // Only ASCII is converted, since toupper is not defined for arbitrary code points.
    if (nameStr.length_u() == 1 && nameStr[0] < 128)
        result += str((int)toupper(nameStr[0]));
    else
        result += nameStr;
    return result;
}

void TModalWindow::AddHotkey(const str& key, const str& buttonName)
{
    str k = NormalizeKeyString(key);
    // An empty button name removes the hotkey.
    if (buttonName.empty())
        mHotkeys.erase(k);
    else
        mHotkeys[k] = buttonName;
}

// The button is looked up at each press, so a hotkey may be registered before its button exists.
void TModalWindow::PressButton(const str& buttonName)
{
    TWindow* w = GetChildWindow(buttonName, -1);
    if (TButtonApi* button = cvButtonOf(w))
        button->Press();
    else
        cvWriteDbg("ERROR: Hot key button not found. Button:'%s'", buttonName.get_utf8());
}

bool TModalWindow::OnKeyDown(uint32_t key, unsigned modifiers)
{
    str keyName = TEvent::GetKeyName(key);
    str combo;
    if (modifiers & 0x1)
        combo += "shift-";
    if (modifiers & 0x2)
        combo += "ctrl-";
    if (modifiers & 0x4)
        combo += "alt-";
    combo += keyName;
    // The exact combination is tried first; the "@" entry is looked up without the modifiers.
    auto it = mHotkeys.find(NormalizeKeyString(combo));
    if (it == mHotkeys.end())
        it = mHotkeys.find(str("@") + keyName);
    if (it == mHotkeys.end())
        return false;
    // A copy, because the button's action may change the hotkey table and so invalidate the
    // iterator.
    str button = it->second;
    PressButton(button);
    gIgnoreNextChar = true;
    return true;
}

namespace {
// Searches the whole tree below the dialog for enabled buttons with the default or cancel flag.
// Children of other windows are visited too. Until both are found, a later match replaces an
// earlier one.
struct FindDefault : TWindowSpider {
    TWindow* def = nullptr;
    TWindow* cancel = nullptr;
    bool Process(TWindow* w) override
    {
        if (cvButtonOf(w) && w->IsEnabled()) {
            if (w->GetFlags() & TWindow::kDefaultButton)
                def = w;
            if (w->GetFlags() & TWindow::kCancelButton)
                cancel = w;
        }
        w->ForEachChild(this, false);
        // False ends the walk. The result of the nested walk is not needed, since this condition
        // is tested again on the way up through each level.
        return !(def && cancel);
    }
};
} // namespace

bool TModalWindow::OnChar(const str& character)
{
    int cp = character[0];
    if (cp != (int)TEvent::kEnter && cp != (int)TEvent::kEscape)
        return false;
    FindDefault finder;
    ForEachChild(&finder, false);
    // If there is no such button, or its command returns false, the key falls through to the
    // default action message below.
    if (cp == (int)TEvent::kEnter && finder.def && cvButtonOf(finder.def)->DoCommand())
        return true;
    if (cp == (int)TEvent::kEscape && finder.cancel && cvButtonOf(finder.cancel)->DoCommand())
        return true;
    TWindowManager* m = TWindowManager::GetInstance();
    // The window with the focus gets the message, or the dialog itself if none has it.
    TWindow* target = (m && m->GetFocus()) ? m->GetFocus() : this;
    target->SendWindowMessage(new TMessage(TMessage::kDefaultAction, str(), nullptr));
    return true;
}

bool TModalWindow::OnMessage(TMessage* message)
{
    if (!message)
        return false;
    if (message->GetKind() == TMessage::kCloseWindow) {
        // Without a name there is no telling which dialog to close, so the message is declined
        // here.
        if (message->GetName().empty())
            return false;
        if (TWindowManager* m = TWindowManager::GetInstance())
            m->PopModal(message->GetName());
        return true;
    }
    const str& name = message->GetName();
    if (name.find(str("http="), StrFlag(kStrAtStartOnly), 0) == 0) {
        // Drops the five characters of "http=" and takes the rest as the address. With nothing
        // after them the message is still used up, but no browser opens.
        str url = name.substr(5);
        if (!url.empty())
            if (TPlatformData* p = TPlatformData::GetInstance())
                p->OpenBrowser(url.get_utf8());
        return true;
    }
    return false;
}

} // namespace ZI50
