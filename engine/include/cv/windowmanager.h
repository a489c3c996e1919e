// TWindowManager: runs the windows of the program. Owns the modal stack
// (the screen window at the bottom, each modal a child of the one below),
// the overlay windows, the keyboard focus, the window message queue and the
// windows waiting to be deleted after the frame. Update and DrawStack are
// called once per frame; HandleEvent routes each platform event. The window
// script receives what the windows leave unhandled. Main thread only.
// Depends on cv/window.h, cv/modalwindow.h, cv/message.h, cv/event.h.
#pragma once
#include "cv/modalwindow.h"
#include "cv/window.h"
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>

namespace ZI50 {

class TEvent;
class TLuaFunction;
class TMessage;
class TTexture;
class TWindowScript;

// Offered every message that has no window; true consumes it.
class TMessageListener {
public:
    virtual ~TMessageListener() {}
    virtual bool OnMessage(TMessage* message) = 0;
};

// Receives OnMouseHover calls of windows.
class THoverHandler {
public:
    virtual ~THoverHandler() {}
    virtual void OnMouseHover(TWindow* window, const TPoint& point) = 0;
};

class TWindowManager {
public:
    TWindowManager();
    virtual ~TWindowManager();

    // The platform's window manager; without a platform, the most recently
    // constructed manager that still exists (tools and tests).
    static TWindowManager* GetInstance();

    bool SetScreen(TModalWindow* screen);
    TModalWindow* GetScreen() const { return mScreen; }
    void PushModal(TModalWindow* modal);
    void PopModal(const str& nameOrId);
    void _PopModal();
    TModalWindow* GetTopModalWindow() const;
    const std::list<TModalWindow*>& GetModalStack() const { return mModalStack; }
    void AdoptOverlayWindow(TWindow* window);
    bool SetFocus(TWindow* window);
    TWindow* GetFocus() const { return mFocus; }
    // A place outside the windows that keeps a window pointer (a focus
    // saved to give back later): set to null when that window is
    // destroyed. The holder removes the place before the place goes.
    void WatchWindowPointer(TWindow** place);
    void UnwatchWindowPointer(TWindow** place);
    void SetTopModalOnly(bool on) { mTopModalOnly = on; }
    void InvalidateScreen() { mScreenInvalid = true; }
    bool IsScreenInvalid() const { return mScreenInvalid; }

    void PostWindowMessage(TMessage* message);
    void DispatchMessages();
    void DispatchWindowMessage(TMessage* message);
    void OnScriptMessage(TMessage* message, TLuaFunction* command);
    size_t GetQueuedMessageCount() const { return mMessages.size(); }

    void SafeDestroyWindow(TWindow* window);
    void ClearDestroyedWindows();
    void OnDestroyWindow(TWindow* window);
    // Called first thing by a modal window's destructor, while it is still a
    // modal window: takes it off the modal stack.
    void OnDestroyModalWindow(TModalWindow* modal);
    void PurgeWindowListener(TWindow* window);
    bool IsScheduledForDestruction(TWindow* window) const;

    // Runs the platform task list (the manager's own list when there is no
    // platform), dispatches messages, runs the top modal window's tasks and
    // deletes the windows destroyed during the frame.
    bool Update(float seconds);
    // The task list Update and DrawStack run: the platform's, or the
    // manager's own one without a platform (tools and tests).
    TTaskList* GetPlatformTasks();
    void DrawStack();
    void DrawLayer(TWindow::EDrawMode mode);
    void HandleEvent(const TEvent* event);
    void DispatchEventToSpies(const TEvent* event);
    std::list<TWindow*>::iterator NextListenerWindow(const std::list<TWindow*>& listeners,
                                                      std::list<TWindow*>& working,
                                                      std::list<TWindow*>::iterator position);
    void OnMouseHover(TWindow* window, const TPoint& point);

    void AttachWindowScript(TWindowScript* script);
    TWindowScript* GetScript() const { return mScript; }
    void AddWindowType(const str& name, TWindowClassId classId);
    bool EnableStringTable(bool on);
    float GetGUIAssetsAmountLoaded();

    // Registration of spies, message listeners and the hover handler. The
    // manager owns message listeners and the hover handler, not spies.
    void AddSpy(TWindow* window) { mSpies.insert(window); }
    void RemoveSpy(TWindow* window) { mSpies.erase(window); }
    void AddMessageListener(TMessageListener* listener) { mMessageListeners.push_back(listener); }
    void SetHoverHandler(THoverHandler* handler);

    std::shared_ptr<TTexture> GetCache() const { return mCache; }
    void SetCache(const std::shared_ptr<TTexture>& cache) { mCache = cache; }
    uint32_t GetFrameTime() const { return mFrameTime; }

    void BeginShutdown();

private:
    void RouteMouseEvent(const TEvent* event, TModalWindow* top);
    bool WalkListeners(TModalWindow* top, const TEvent* event, bool leaveOnly);

    std::shared_ptr<TTexture> mCache;
    TModalWindow* mScreen = nullptr;
    bool mStackChanged = false;
    uint32_t mFrameTime = 0;
    std::list<TModalWindow*> mModalStack;
    std::list<TWindow*> mDestroyedWindows;
    std::list<TWindow*> mOverlayWindows;
    bool mTopModalOnly = false;
    bool mScreenInvalid = true;
    TWindow* mFocus = nullptr;
    std::set<TWindow**> mWatchedPointers;
    TWindowScript* mScript = nullptr;
    std::deque<TMessage*> mMessages;
    std::list<TMessageListener*> mMessageListeners;
    std::set<TWindow*> mSpies;
    bool mDispatchingToSpies = false;
    THoverHandler* mHoverHandler = nullptr;
    std::map<str, TWindowClassId> mPendingTypes;  // registered before a script was attached
    TTaskList mOwnTasks;
};

} // namespace ZI50
