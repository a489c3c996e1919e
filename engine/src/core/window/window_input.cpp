// TWindow drawing of a subtree, hit testing, per-window event dispatch with
// bubbling (and pass-through to the siblings below), and message delivery up
// the tree to the modal root and the window script.
#include "cv/window.h"
#include "cv/dbg.h"
#include "cv/event.h"
#include "cv/luamessage.h"
#include "cv/message.h"
#include "cv/modalwindow.h"
#include "cv/renderer.h"
#include "cv/windowmanager.h"
#include <algorithm>

namespace ZI50 {

// Walks the tree in three ways that depend on the child order, front being topmost. Drawing goes
// back to front inside a viewport and clip that shrink with depth. Hit testing goes front to back
// and converts the point into the client space of the child it enters. An unhandled event moves to
// the siblings underneath and then to the parent, while a message climbs through parents alone;
// both stop at a modal root, where a message gets its last chance with the default focus and the
// script.
bool TWindow::DoDraw(EDrawMode mode)
{
    if (!(mFlags & kVisible))
        return false;
    TRect screen = GetWindowRect();
    TRenderer* renderer = TRenderer::PeekInstance();
    if (renderer) {
        TURect clip = renderer->GetClippingRectangle();
        clip.left = std::max(clip.left, screen.left);
        clip.top = std::max(clip.top, screen.top);
        clip.right = std::min(clip.right, screen.right);
        clip.bottom = std::min(clip.bottom, screen.bottom);
        // Nothing of the window is inside the clip, so its children are skipped too. Returning
        // here, before the pushes, keeps the renderer's stacks balanced.
        if (clip.left >= clip.right || clip.top >= clip.bottom)
            return true;
        renderer->PushViewport(screen);
        renderer->PushClippingRectangle(clip);
    } else if (screen.IsEmpty()) {
        return true;
    }
    Draw();
    // Back to front: the front of the list is drawn last. Modal children are
    // drawn by the window manager's stack.
    for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it) {
        TWindow* child = *it;
        if (!(child->mFlags & kModalRoot))
            child->DoDraw(mode);
    }
    // Runs after the children but before the pops, so it can paint over them within the same
    // viewport and clip.
    PostDraw();
    if (renderer) {
        renderer->PopViewport();
        renderer->PopClippingRectangle();
    }
    return true;
}

// Returns the topmost enabled child under the point, given in this window's client space, or this
// window itself when there is none. The iterator is left past the hit, so a further call continues
// underneath it.
TWindow* TWindow::NextChildWindowFromPoint(const TPoint& point, std::list<TWindow*>::iterator& it)
{
    for (; it != mChildren.end(); ++it) {
        TWindow* c = *it;
        if (c->IsEnabledSimple() && c->mRect.Contains(point)) {
            ++it;
            return c;
        }
    }
    return this;
}

TWindow* TWindow::InternalChildWindowFromPoint(const TPoint& point)
{
    auto it = mChildren.begin();
    return NextChildWindowFromPoint(point, it);
}

TWindow* TWindow::ChildWindowFromPoint(const TPoint& point, int depth)
{
    // Clearing the bit after the report keeps the same window from logging it at each hit test.
    if (mFlags & kInitPending) {
        cvWriteDbg("ERROR: %s[%s][%p] being used before TWindow::Init() was called in the base class. Are you forgetting to call the base class?",
                   GetTypeName(), mName.get_utf8(), (void*)this);
        mFlags &= ~kInitPending;
    }
    if (mFlags & kPostInitPending) {
        cvWriteDbg("ERROR: %s[%s][%p] being used before TWindow::PostChildrenInit() was called in the base class. Are you forgetting to call the base class?",
                   GetTypeName(), mName.get_utf8(), (void*)this);
        mFlags &= ~kPostInitPending;
    }
    if (depth == 0)
        return nullptr;
    TWindow* w = InternalChildWindowFromPoint(point);
    if (w == this)
        return this;
    TPoint p = point;
    w->ParentToClient(&p);
    TWindow* deeper = w->ChildWindowFromPoint(p, depth - 1);
    // A null from the deeper call means the depth ran out: with depth 1 the direct child is
    // returned, and -1 goes down without limit.
    return deeper ? deeper : w;
}

static bool IsPositional(uint32_t type)
{
    return type == 1 || type == 2 || type == 3 || type == 4 || type == 6;
}

bool TWindow::HandleEvent(const TEvent* event, bool focusDone)
{
    bool handled = false;
    const TPoint& pt = event->mPoint;
    switch (event->mType) {
    case TEvent::kMouseDownEvent: handled = OnMouseDown(pt); break;
    case TEvent::kExtendedMouseEvent: handled = OnExtendedMouseEvent(pt, event->mValue); break;
    case TEvent::kMouseUpEvent: handled = OnMouseUp(pt); break;
    case TEvent::kMouseMoveEvent: handled = OnMouseMove(pt); break;
    case TEvent::kMouseHoverEvent: handled = OnMouseHover(pt); break;
    case TEvent::kKeyDownEvent: handled = OnKeyDown(event->mValue, event->mExtra); break;
    case TEvent::kKeyUpEvent: handled = OnKeyUp(event->mValue); break;
    case TEvent::kCharEvent:
        // Swallows one character event and resets itself, so the character after it reaches OnChar
        // again.
        if (gIgnoreNextChar) {
            gIgnoreNextChar = false;
            handled = true;
        } else {
            handled = OnChar(str((int)event->mValue));
        }
        break;
    default:
        handled = false;
        break;
    }

    if (event->mType == TEvent::kMouseDownEvent && !focusDone) {
        TWindowManager* m = TWindowManager::GetInstance();
        // The nearest enabled ancestor that takes focus, starting with this window, gets it even
        // if the click was handled. When the focus really moves, the event ends here and does not
        // bubble.
        for (TWindow* w = this; w && m; w = w->mParent) {
            if (!(w->mFlags & kTakesFocus) || !w->IsEnabled())
                continue;
            if (m->GetFocus() != w && m->SetFocus(w))
                return true;
            break;
        }
    }

    if (handled || (mFlags & kModalRoot) || !mParent)
        return handled;

    // The caller's event stays as it was. For a window at 10,20 a point of 5,5 becomes 15,25 in
    // the parent.
    TEvent copy = *event;
    bool positional = IsPositional(event->mType);
    if (positional)
        ClientToParent(&copy.mPoint);
    TWindow* parent = mParent;
    auto it = std::find(parent->mChildren.begin(), parent->mChildren.end(), this);
    if (it != parent->mChildren.end()) {
        // Starts with the sibling just behind this one; those in front are not tried again.
        ++it;
        TWindow* sibling = parent->NextChildWindowFromPoint(copy.mPoint, it);
        if (sibling != parent) {
            TPoint p = copy.mPoint;
            parent->ClientToScreen(&p);
            TPoint screenPoint = p;
            sibling->ScreenToClient(&p);
            TWindow* target = sibling->ChildWindowFromPoint(p, -1);
            if (!target)
                target = sibling;
            if (positional) {
                copy.mPoint = screenPoint;
                target->ScreenToClient(&copy.mPoint);
            }
            // The target bubbles in turn. With A above B in one parent, an event A ignores goes to
            // the deepest window of B under the point, then up through B, then to the parent.
            return target->HandleEvent(&copy, focusDone);
        }
    }
    return parent->HandleEvent(&copy, focusDone);
}

void TWindow::SendWindowMessage(TMessage* message)
{
    if (!message)
        return;
    // Takes over the message: it is deleted here or handed to the manager, so the caller must not
    // touch it afterwards.
    for (TWindow* w = this; w; w = w->mParent) {
        if (w->OnMessage(message)) {
            delete message;
            return;
        }
        if (!(w->mFlags & kModalRoot))
            continue;
        TModalWindow* modal = w->GetCast<TModalWindow>();
        if (TWindow* focus = modal ? modal->GetDefaultFocus() : nullptr) {
            // The focus window sees the message inside a wrapper, but the wrapper is what gets
            // deleted or passed on.
            TMessage* shown = message;
            if (TLuaMessageWrapper* wrapper = cvAsLuaMessageWrapper(message))
                if (TMessage* referenced = wrapper->GetReferencedMessage())
                    shown = referenced;
            if (focus->OnMessage(shown)) {
                delete message;
                return;
            }
        }
        if (TWindowManager* m = TWindowManager::GetInstance())
            m->OnScriptMessage(message, nullptr);
        else
            delete message;
        return;
    }
    delete message;
}

} // namespace ZI50
