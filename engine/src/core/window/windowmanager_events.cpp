// TWindowManager event routing: mouse events go to the spies, then the top
// modal window's mouse listeners, then the overlays, then by hit test into
// the top modal window's tree; key events go to the focus window (or the top
// modal window). Unhandled mouse-ups and focus key-downs become kind-4
// messages.
#include "cv/windowmanager.h"
#include "cv/assetmanager.h"
#include "cv/event.h"
#include "cv/message.h"
#include "cv/windowscript.h"
#include <algorithm>

namespace ZI50 {

// Each spy's result from HandleEvent is ignored, so a spy can watch an event but cannot stop it.
void TWindowManager::DispatchEventToSpies(const TEvent* event)
{
    mDispatchingToSpies = true;
    // The loop runs over a copy because a spy may add or remove spies while it handles the event.
    // The count check against the live set then skips a spy that an earlier one has just removed.
    std::set<TWindow*> spies = mSpies;
    for (TWindow* spy : spies)
        if (mSpies.count(spy))
            spy->HandleEvent(event, false);
    mDispatchingToSpies = false;
}

// Steps through the walker's copy to the next window that is still in the live list. With a copy
// of A, B, C, the position at A and B just unregistered, it returns C. A position already at the
// end stays there, and a listener added during the walk is not in the copy, so it does not get
// this event.
std::list<TWindow*>::iterator TWindowManager::NextListenerWindow(const std::list<TWindow*>& listeners,
                                                                  std::list<TWindow*>& working,
                                                                  std::list<TWindow*>::iterator position)
{
    if (position != working.end())
        ++position;
    while (position != working.end() &&
           std::find(listeners.begin(), listeners.end(), *position) == listeners.end())
        ++position;
    return position;
}

// Walks the listeners of the top modal window; true when the routing of the
// event has ended.
bool TWindowManager::WalkListeners(TModalWindow* top, const TEvent* event, bool leaveOnly)
{
    // Handlers may register or drop listeners, so the walk uses a copy. The change flag is cleared
    // first so that the test at the end of each step reports only changes made during this walk.
    std::list<TWindow*> working = top->GetMouseListeners();
    top->ClearListenersChanged();
    const TPoint screenPoint = event->mPoint;
    auto it = working.begin();
    while (it != working.end()) {
        TWindow* listener = *it;
        if (leaveOnly) {
            listener->OnMouseLeave();
            // A handler may push or pop a modal window. Once top is no longer the top one, its
            // remaining listeners have no claim on the event.
            if (GetTopModalWindow() != top)
                return true;
        } else {
            bool served = true;
            // A listener with the cursor outside it is told of the leave and still gets the event,
            // as long as it stays registered. One that unregisters itself in OnMouseLeave is
            // passed over.
            if (!listener->GetWindowRect().Contains(screenPoint)) {
                listener->OnMouseLeave();
                if (!top->IsMouseListener(listener)) {
                    if (GetTopModalWindow() != top)
                        return false;
                    served = false;
                }
            }
            if (served) {
                // Each listener gets a fresh copy converted from the saved screen point, so one
                // window's client coordinates do not leak into the next conversion.
                TEvent copy = *event;
                copy.mPoint = screenPoint;
                listener->ScreenToClient(&copy.mPoint);
                if (listener->HandleEvent(&copy, false) || GetTopModalWindow() != top)
                    return true;
            }
        }
        if (top->ListenersChanged()) {
            top->ClearListenersChanged();
            it = NextListenerWindow(top->GetMouseListeners(), working, it);
        } else {
            ++it;
        }
    }
    return false;
}

void TWindowManager::RouteMouseEvent(const TEvent* event, TModalWindow* top)
{
    const TPoint screenPoint = event->mPoint;
    DispatchEventToSpies(event);
    if (!top->GetMouseListeners().empty() && WalkListeners(top, event, false))
        return;

    // Iterates over a copy, since an overlay's handler may change the overlay list.
    std::list<TWindow*> overlays = mOverlayWindows;
    for (TWindow* overlay : overlays) {
        uint32_t f = overlay->GetFlags();
        // Both bits must be set: an overlay that is enabled but hidden, or visible but disabled,
        // is passed over.
        if ((f & (TWindow::kEnabled | TWindow::kVisible)) != (TWindow::kEnabled | TWindow::kVisible))
            continue;
        TPoint p = screenPoint;
        overlay->ScreenToClient(&p);
        TWindow* target = overlay->ChildWindowFromPoint(p, -1);
        if (!target)
            target = overlay;
        TEvent copy = *event;
        copy.mPoint = screenPoint;
        target->ScreenToClient(&copy.mPoint);
        // An overlay that returns true ends the routing, and the modal window's tree does not see
        // the event.
        if (target->HandleEvent(&copy, false)) {
            DispatchMessages();
            return;
        }
    }

    TPoint p = screenPoint;
    top->ScreenToClient(&p);
    TWindow* target = top->ChildWindowFromPoint(p, -1);
    if (!target)
        target = top;
    TEvent copy = *event;
    copy.mPoint = screenPoint;
    target->ScreenToClient(&copy.mPoint);
    bool handled = target->HandleEvent(&copy, false);
    // The message is posted before DispatchMessages, so it goes out in the same pass as whatever
    // the handler posted.
    if (!handled && event->mType == TEvent::kMouseUpEvent)
        PostWindowMessage(new TMessage(TMessage::kPressAnyKey, str("mouse:up"), nullptr));
    DispatchMessages();
}

void TWindowManager::HandleEvent(const TEvent* event)
{
    if (!event)
        return;
    if (TAssetManager* assets = TAssetManager::GetInstance())
        assets->Idle();
    // Pending messages run and destroyed windows are cleared before the top modal window is looked
    // up, because either step may change which window that is. Looking it up earlier could leave a
    // stale pointer.
    DispatchMessages();
    // Neither branch returns: a texture reset or quit event goes on to the default case and
    // reaches the top modal window too.
    if (event->mType == TEvent::kTextureResetEvent)
        mCache.reset();
    else if (event->mType == TEvent::kQuitEvent && mScript)
        mScript->Resume(0);
    ClearDestroyedWindows();

    TModalWindow* top = GetTopModalWindow();
    if (!top)
        return;
    TEvent copy = *event;
    switch (event->mType) {
    case TEvent::kMouseDownEvent:
    case TEvent::kExtendedMouseEvent:
    case TEvent::kMouseUpEvent:
    case TEvent::kMouseMoveEvent:
    case TEvent::kMouseHoverEvent:
        RouteMouseEvent(&copy, top);
        break;
    case TEvent::kMouseLeaveEvent:
        DispatchEventToSpies(&copy);
        if (!top->GetMouseListeners().empty())
            WalkListeners(top, &copy, true);
        DispatchMessages();
        break;
    case TEvent::kKeyDownEvent:
    case TEvent::kKeyUpEvent:
    case TEvent::kCharEvent:
        if (mFocus) {
            bool handled = mFocus->HandleEvent(&copy, false);
            if (!handled && event->mType == TEvent::kKeyDownEvent) {
                // The sign of the value picks the name. A value with the top bit set, such as
                // 0x80000001, is negative as int32_t and becomes "key:" plus its key name; 65
                // becomes "raw:65".
                str name = (int32_t)event->mValue < 0 ? str("key:") + TEvent::GetKeyName(event->mValue)
                                                      : str("raw:") + str((int)event->mValue);
                PostWindowMessage(new TMessage(TMessage::kPressAnyKey, name, nullptr));
            }
        } else {
            top->HandleEvent(&copy, false);
        }
        DispatchMessages();
        break;
    case TEvent::kActivateEvent:
        break;
    default:
        DispatchMessages();
        top->HandleEvent(event, false);
        break;
    }
}

} // namespace ZI50
