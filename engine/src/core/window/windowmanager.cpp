// TWindowManager: modal stack, focus, message queue, deferred destruction
// and the frame steps. Event routing is in windowmanager_events.cpp.
#include "cv/windowmanager.h"
#include "cv/dbg.h"
#include "cv/link.h"
#include "cv/luabind.h"
#include "cv/luamessage.h"
#include "cv/message.h"
#include "cv/platform.h"
#include "cv/platformdata.h"
#include "cv/renderer.h"
#include "cv/windowscript.h"
#include <algorithm>

namespace ZI50 {

// Runs the modal stack and the frame around it. The front of mModalStack is the top window, and a
// pushed modal also becomes a child of the one below, whose clock is paused meanwhile. Posted
// messages wait in a queue, which Update empties before it lets the top modal work. Destroyed
// windows are queued as well and deleted at the end of Update, so pointers held during the frame's
// steps stay valid. Window destructors report back to this instance so that it can drop its
// references.
static TWindowManager* sInstance = nullptr;

TWindowManager::TWindowManager()
{
    sInstance = this;
}

TWindowManager::~TWindowManager()
{
    // Windows must go while GetInstance still returns this manager, because their destructors call
    // OnDestroyWindow through it.
    BeginShutdown();
    delete mHoverHandler;
    mHoverHandler = nullptr;
    mOwnTasks.DestroyAll();
    mCache.reset();
    if (sInstance == this)
        sInstance = nullptr;
}

TWindowManager* TWindowManager::GetInstance()
{
    return sInstance;
}

TTaskList* TWindowManager::GetPlatformTasks()
{
    // Falls back to the manager's own list when the platform data or its task list does not exist.
    if (TPlatformData* data = TPlatformData::GetInstance())
        if (data->mTaskList)
            return &data->GetTaskList();
    return &mOwnTasks;
}

bool TWindowManager::SetScreen(TModalWindow* screen)
{
    if (!screen)
        return false;
    mScreen = screen;
    PushModal(screen);
    if (TRenderer* r = TRenderer::PeekInstance()) {
        TRect vp = r->GetViewport();
        screen->SetWindowSize((unsigned)vp.Width(), (unsigned)vp.Height());
    }
    // PushModal has already called OnNewParent once; this call comes after the screen has taken
    // the viewport's size, and its result is returned.
    return screen->OnNewParent();
}

TModalWindow* TWindowManager::GetTopModalWindow() const
{
    return mModalStack.empty() ? nullptr : mModalStack.front();
}

void TWindowManager::PushModal(TModalWindow* modal)
{
    if (!modal)
        return;
    TModalWindow* below = GetTopModalWindow();
    if (below) {
        // Works on a copy, because OnMouseLeave may change the listener list.
        std::list<TWindow*> listeners = below->GetMouseListeners();
        for (TWindow* l : listeners)
            if (l->FindParentModal())
                l->OnMouseLeave();
        mModalStack.push_front(modal);
        // The modal is adopted without the OnNewParent call, which follows below after focus and
        // script know the window.
        below->AdoptChild(modal, false);
        below->GetClock()->Pause();
    } else {
        mModalStack.push_front(modal);
    }
    SetFocus(modal);
    if (mScript)
        mScript->NewModalWindow(modal);
    modal->OnNewParent();
    // A width of 0 means no size was chosen, so both dimensions are taken from the modal below.
    // The first modal has no parent and keeps its size.
    if (modal->GetWindowWidth() == 0 && modal->GetParent())
        modal->SetWindowSize(modal->GetParent()->GetWindowWidth(), modal->GetParent()->GetWindowHeight());
    InvalidateScreen();
}

namespace {
struct TModalPoppedSpider : TWindowSpider {
    bool Process(TWindow* w) override
    {
        // Children are told before their parent.
        w->ForEachChild(this, false);
        w->OnParentModalPopped();
        return true;
    }
};
} // namespace

void TWindowManager::_PopModal()
{
    if (mModalStack.empty())
        return;
    TModalWindow* top = mModalStack.front();
    // Unlinked first, so the modal below neither draws nor deletes a window that is now queued for
    // destruction.
    if (TWindow* parent = top->GetParent())
        parent->OrphanChild(top);
    // This only queues the window, which is why top can still be used in the rest of the method.
    SafeDestroyWindow(top);
    mModalStack.pop_front();
    top->DestroyTasks();
    // The screen window can be popped (shut-down does it); the manager then
    // forgets it instead of keeping a pointer to a deleted window.
    if (top == mScreen)
        mScreen = nullptr;
    if (!mModalStack.empty()) {
        if (mScript)
            mScript->NewModalWindow(mModalStack.front());
        // OnSetFocus receives the previous focus, which may lie in the popped tree; the deferred
        // deletion keeps it alive for this call.
        SetFocus(mModalStack.front());
    } else if (mScript) {
        mScript->NewModalWindow(nullptr);
    }
    TModalPoppedSpider spider;
    top->ForEachChild(&spider, false);
    InvalidateScreen();
    // Tells DrawLayer to stop if the pop happened during drawing.
    mStackChanged = true;
}

static bool NameOrIdIs(TWindow* w, const str& n)
{
    return w->GetName() == n || w->GetID() == n;
}

void TWindowManager::PopModal(const str& nameOrId)
{
    bool found = false;
    // Looks first, so that an unknown name does not empty the whole stack.
    for (TModalWindow* m : mModalStack)
        if (NameOrIdIs(m, nameOrId)) {
            found = true;
            break;
        }
    if (found) {
        while (!mModalStack.empty()) {
            // Compared before the pop, which changes the front. With C on top of B on top of A,
            // popping B removes C, then B, and leaves A.
            bool match = NameOrIdIs(mModalStack.front(), nameOrId);
            _PopModal();
            if (match)
                break;
        }
    }
    // Undoes the pause that PushModal put on this window's clock when it was covered.
    if (TModalWindow* top = GetTopModalWindow())
        top->GetClock()->Start();
}

void TWindowManager::AdoptOverlayWindow(TWindow* window)
{
    if (!window)
        return;
    // Overlays stand outside the modal stack: DrawStack draws them after it, and BeginShutdown
    // deletes them.
    mOverlayWindows.push_front(window);
    window->OnNewParent();
}

bool TWindowManager::SetFocus(TWindow* window)
{
    TWindow* previous = mFocus;
    // Set before the callback, so OnSetFocus sees the new focus and may redirect it. The result
    // compares the final focus with the old one.
    mFocus = window;
    if (window)
        window->OnSetFocus(previous);
    return mFocus != previous;
}

// --- messages ---

void TWindowManager::PostWindowMessage(TMessage* message)
{
    if (message)
        mMessages.push_back(message);
}

void TWindowManager::DispatchMessages()
{
    // Messages posted by a handler are delivered in the same call, so a handler that keeps posting
    // keeps the loop running.
    while (!mMessages.empty()) {
        TMessage* m = mMessages.front();
        // Leaves the queue before dispatch, because dispatch may delete it and the destruction
        // code scans the queue.
        mMessages.pop_front();
        DispatchWindowMessage(m);
    }
}

void TWindowManager::DispatchWindowMessage(TMessage* message)
{
    if (!message)
        return;
    // Listeners are shown the message inside a wrapper, while the wrapper itself is what travels
    // on or is deleted.
    TMessage* shown = message;
    if (TLuaMessageWrapper* wrapper = cvAsLuaMessageWrapper(message))
        if (TMessage* referenced = wrapper->GetReferencedMessage())
            shown = referenced;
    if (message->GetKind() == TMessage::kQuitNow) {
        delete message;
        if (TPlatformData* data = TPlatformData::GetInstance())
            data->Exit(0);
        return;
    }
    // A message with a window bypasses the listeners and the focus. Others go to the listeners
    // until one accepts, then to the focus window or the top modal.
    if (TWindow* w = message->GetWindow()) {
        w->SendWindowMessage(message);
        return;
    }
    for (TMessageListener* l : mMessageListeners)
        if (l->OnMessage(shown)) {
            delete message;
            return;
        }
    TWindow* target = mFocus ? mFocus : GetTopModalWindow();
    if (!target) {
        delete message;
        return;
    }
    target->SendWindowMessage(message);
}

void TWindowManager::OnScriptMessage(TMessage* message, TLuaFunction* command)
{
    // Ownership passes to the script; without one the message is deleted here, so callers must not
    // use it again.
    if (mScript) {
        mScript->OnMessage(message, command);
        return;
    }
    cvWriteDbg("TWindowManager::OnScriptMessage dumps message[%p] command[%p] without processing [no script]",
               (void*)message, (void*)command);
    delete message;
}

// --- destruction ---

static bool IsSelfOrDescendant(TWindow* w, TWindow* ancestor)
{
    for (; w; w = w->GetParent())
        if (w == ancestor)
            return true;
    return false;
}

bool TWindowManager::IsScheduledForDestruction(TWindow* window) const
{
    return std::find(mDestroyedWindows.begin(), mDestroyedWindows.end(), window) != mDestroyedWindows.end();
}

void TWindowManager::SafeDestroyWindow(TWindow* window)
{
    if (!window)
        return;
    if (IsScheduledForDestruction(window)) {
        cvWriteDbg("Warning:: Calling SafeDestroyWindow twice on the same window[%p:%s]", (void*)window,
                   window->GetName().get_utf8());
        return;
    }
    mDestroyedWindows.push_back(window);
    // Messages for the window or its descendants lose their target, so they later go the way of
    // messages without a window.
    for (TMessage* m : mMessages)
        if (IsSelfOrDescendant(m->GetWindow(), window))
            m->SetWindow(nullptr);
    PurgeWindowListener(window);
}

void TWindowManager::ClearDestroyedWindows()
{
    if (mDestroyedWindows.empty())
        return;
    // Checked anew after each deletion, since a destructor can queue further windows or take some
    // off the list.
    while (!mDestroyedWindows.empty()) {
        TWindow* w = mDestroyedWindows.front();
        mDestroyedWindows.pop_front();
        delete w;
    }
    InvalidateScreen();
}

void TWindowManager::PurgeWindowListener(TWindow* window)
{
    mSpies.erase(window);
    for (TModalWindow* m : mModalStack)
        m->RemoveMouseListener(window);
}

void TWindowManager::OnDestroyModalWindow(TModalWindow* modal)
{
    mModalStack.remove(modal);
}

void TWindowManager::WatchWindowPointer(TWindow** place)
{
    if (place)
        mWatchedPointers.insert(place);
}

void TWindowManager::UnwatchWindowPointer(TWindow** place)
{
    mWatchedPointers.erase(place);
}

// Called from ~TWindow, when the derived parts are already gone, so treat the window as little
// more than an address here.
void TWindowManager::OnDestroyWindow(TWindow* window)
{
    if (mFocus == window)
        SetFocus(nullptr);
    for (TWindow** place : mWatchedPointers)
        if (*place == window)
            *place = nullptr;
    PurgeWindowListener(window);
    for (TModalWindow* m : mModalStack)
        if (m->GetDefaultFocus() == window)
            m->SetDefaultFocus(nullptr);
    // Nothing may keep a pointer to the deleted window: queued messages lose
    // it, and a window deleted by other means than the deferred list (a
    // parent deleting its children) is taken off every list.
    for (TMessage* m : mMessages)
        if (m->GetWindow() == window)
            m->SetWindow(nullptr);
    mDestroyedWindows.remove(window);
    mOverlayWindows.remove(window);
    if (mScreen == window)
        mScreen = nullptr;
    if (mScript)
        mScript->ForgetWindow(window);
}

// --- frame ---

bool TWindowManager::Update(float)
{
    GetPlatformTasks()->DoAll(TTask::kUpdate);
    DispatchMessages();
    if (TModalWindow* top = GetTopModalWindow())
        top->DoModalProcess(TTask::kUpdate);
    ClearDestroyedWindows();
    return true;
}

void TWindowManager::DrawStack()
{
    mStackChanged = false;
    mFrameTime = TPlatform::GetTime();
    if (!GetTopModalWindow())
        return;
    GetPlatformTasks()->DoAll(TTask::kDraw);
    // The top is read again because a draw task may have changed the stack.
    if (TModalWindow* top = GetTopModalWindow())
        top->DoModalProcess(TTask::kDraw);
    // Changes made by the tasks are already in the stack; from here on the flag means a change
    // during drawing.
    mStackChanged = false;
    TRenderer* r = TRenderer::PeekInstance();
    if (r && !r->BeginDraw())
        return;
    if (r)
        r->ClearZBuffer(1.0f);
    // Cleared before the windows draw, so a request they make while drawing is not lost.
    mScreenInvalid = false;
    DrawLayer(TWindow::kDrawAll);
    // A copy, so DoDraw may add or remove overlays during the loop.
    std::list<TWindow*> overlays = mOverlayWindows;
    for (TWindow* w : overlays)
        w->DoDraw(TWindow::kDrawAll);
    if (r) {
        // The loading spinner stands over every window.
        TActivityIndicator::DrawShown();
        r->EndDraw(true);
    }
}

void TWindowManager::DrawLayer(TWindow::EDrawMode mode)
{
    if (mStackChanged || mModalStack.empty())
        return;
    TModalWindow* top = mModalStack.front();
    if (mode == TWindow::kDrawTopOnly || mTopModalOnly) {
        top->DoDraw(mode);
        return;
    }
    TRect screen = mScreen ? mScreen->GetWindowRect() : mModalStack.back()->GetWindowRect();
    // The bottom-most window to draw is the highest one that hides
    // everything below it.
    auto start = std::prev(mModalStack.end());
    for (auto it = mModalStack.begin(); it != mModalStack.end(); ++it) {
        TModalWindow* m = *it;
        if (!(m->GetFlags() & TWindow::kOpaque))
            continue;
        TRect r = m->GetWindowRect();
        if (r.left <= screen.left && r.top <= screen.top && r.right >= screen.right && r.bottom >= screen.bottom) {
            start = it;
            break;
        }
    }
    std::vector<TModalWindow*> order;
    // Walks from the start window up to the top. With D, C, B, A from the top and C covering the
    // screen, C and then D are drawn.
    for (auto it = start;; --it) {
        order.push_back(*it);
        if (it == mModalStack.begin())
            break;
    }
    for (TModalWindow* m : order) {
        if (mode == TWindow::kDrawBelowTop && m == top)
            continue;
        m->DoDraw(mode);
        // The collected pointers may no longer match the stack, so the rest of this layer is
        // dropped.
        if (mStackChanged)
            return;
    }
}

// --- script ---

void TWindowManager::AttachWindowScript(TWindowScript* script)
{
    mScript = script;
    if (!script)
        return;
    // Types added before a script existed are registered now, ahead of the first window passed to
    // it.
    for (auto& type : mPendingTypes)
        script->AddWindowType(type.first, type.second);
    mPendingTypes.clear();
    if (TModalWindow* top = GetTopModalWindow())
        script->PushWindow(top);
    lua_State* L = script->GetMainState();
    lua_pushdirectclosure(L, this, &TWindowManager::SetTopModalOnly);
    lua_setglobal(L, "SetTopModalOnly");
    GetPlatformTasks()->AdoptTask(script);
}

void TWindowManager::AddWindowType(const str& name, TWindowClassId classId)
{
    if (mScript)
        mScript->AddWindowType(name, classId);
    else
        mPendingTypes[name] = classId;
}

bool TWindowManager::EnableStringTable(bool on)
{
    return mScript ? mScript->EnableStringTable(on) : false;
}

float TWindowManager::GetGUIAssetsAmountLoaded()
{
    // With no script there is nothing to wait for, so loading counts as complete.
    return mScript ? mScript->GetAmountLoaded() : 1.0f;
}

void TWindowManager::OnMouseHover(TWindow* window, const TPoint& point)
{
    if (mHoverHandler)
        mHoverHandler->OnMouseHover(window, point);
}

void TWindowManager::SetHoverHandler(THoverHandler* handler)
{
    // The manager owns the handler. Setting the same one again must not delete it.
    if (handler != mHoverHandler)
        delete mHoverHandler;
    mHoverHandler = handler;
}

void TWindowManager::BeginShutdown()
{
    for (TMessageListener* l : mMessageListeners)
        delete l;
    mMessageListeners.clear();
    while (!mModalStack.empty())
        _PopModal();
    ClearDestroyedWindows();
    std::list<TWindow*> overlays;
    // Swapped out first, because each deletion makes OnDestroyWindow remove entries from
    // mOverlayWindows.
    overlays.swap(mOverlayWindows);
    for (TWindow* w : overlays)
        delete w;
    // Messages go after the windows, so those posted by a destructor are deleted too.
    while (!mMessages.empty()) {
        delete mMessages.front();
        mMessages.pop_front();
    }
    mFocus = nullptr;
}

} // namespace ZI50
