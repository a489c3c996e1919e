// TModalWindow: the root of a window tree on the window manager's modal
// stack (the screen, every dialog and game screen). Owns the dialog's task
// list and clock (stopped while another dialog is on top), its mouse
// listeners, the set of children that cover it opaquely, a default focus
// window and the hotkeys that press named buttons. Closes on a kind-1
// message naming it; posts a kind-6 message with its id when destroyed.
// Depends on cv/window.h, cv/task.h.
#pragma once
#include "cv/task.h"
#include "cv/window.h"
#include <map>
#include <memory>
#include <set>

namespace ZI50 {

class TButtonWindow;

class TModalWindow : public TWindow {
    CV_WINDOW_RTTI(TModalWindow, TWindow)
public:
    TModalWindow();
    ~TModalWindow() override;

    bool OnNewParent() override;
    void PostChildrenInit(TWindowStyle& style) override;
    bool OnMessage(TMessage* message) override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnChar(const str& character) override;
    bool OnKeyDown(uint32_t key, unsigned modifiers) override;
    void OnSetFocus(TWindow* previous) override;
    // Maps a key string ("ctrl-s", "@x", "F1") to the button to press; an
    // empty button name removes the hotkey.
    virtual void AddHotkey(const str& key, const str& buttonName);

    void AdoptTask(TTask* task);
    void DoModalProcess(TTask::ETaskContext context);
    void DestroyTasks();
    TTaskList* GetTaskList() { return mTasks; }
    std::shared_ptr<TClock> GetClock() const { return mClock; }

    void AddMouseListener(TWindow* window);
    void RemoveMouseListener(TWindow* window);
    bool IsMouseListener(TWindow* window) const;
    const std::list<TWindow*>& GetMouseListeners() const { return mMouseListeners; }
    bool ListenersChanged() const { return mListenersChanged; }
    void ClearListenersChanged() { mListenersChanged = false; }

    void SetOpaqueChild(TWindow* window, bool opaque);
    bool HasOpaqueChildren() const { return !mOpaqueChildren.empty(); }
    void SetDefaultFocus(TWindow* window);
    TWindow* GetDefaultFocus() const { return mDefaultFocus; }

    void PressButton(const str& buttonName);
    // Canonical key string: modifiers in the order shift-, ctrl-, alt-, or a
    // leading "@"; a one-character key name upper-cased.
    static str NormalizeKeyString(const str& key);

private:
    std::list<TWindow*> mMouseListeners;
    bool mListenersChanged = false;
    TTaskList* mTasks;
    TWindow* mDefaultFocus = nullptr;
    std::set<TWindow*> mOpaqueChildren;
    std::shared_ptr<TClock> mClock;
    std::map<str, str> mHotkeys;
};

} // namespace ZI50
