// TWindow: tree, geometry, flags, enabled rules, opaque tracking and the
// window animation task. Drawing, hit testing, events and messages are in
// window_input.cpp; style layout in window_layout.cpp.
#include "cv/window.h"
#include "cv/dbg.h"
#include "cv/luamessage.h"
#include "cv/modalwindow.h"
#include "cv/widgetapi.h"
#include "cv/windowmanager.h"
#include "cv/windowstyle.h"
#include <algorithm>

namespace ZI50 {

// Keeps the window tree and the state derived from it. A child's rectangle is relative to its
// parent, and the front of mChildren is the topmost child, so list order is also depth order.
// Changes of flags, size or parent flow upwards: the nearest modal root is told which windows
// cover it and which no longer listen to the mouse. Deletion of children goes through the window
// manager's queue, or happens at once when there is no manager.
bool gIgnoreNextChar = false;
// Serial numbers of windows, one per constructed window.
static uint32_t sWindowId = 0;

TButtonApi* cvButtonOf(TWindow* window) { return dynamic_cast<TButtonApi*>(window); }
TTextApi* cvTextOf(TWindow* window) { return dynamic_cast<TTextApi*>(window); }
TImageApi* cvImageOf(TWindow* window) { return dynamic_cast<TImageApi*>(window); }

static void Invalidate()
{
    if (TWindowManager* m = TWindowManager::GetInstance())
        m->InvalidateScreen();
}

TWindow* TWindow::DynamicCreate()
{
    return new TWindow;
}

// The id is the address of a factory function without arguments, such as DynamicCreate; a wrong id
// would be called as code.
TWindow* TWindow::CreateFromId(TWindowClassId id)
{
    if (!id)
        return nullptr;
    TWindow* (*make)() = reinterpret_cast<TWindow* (*)()>(id);
    TWindow* w = make();
    if (reinterpret_cast<TWindowClassId>(w) == id)
        return nullptr;
    return w;
}

TWindow::TWindow()
{
    mID = sWindowId++;
    // The low byte of the serial number goes into the top eight bits of the flags: window 0x123
    // stores 0x23, so the tag repeats after 256 windows.
    mFlags = kEnabled | kVisible | ((mID & 0xffu) << 24);
}

TWindow::~TWindow()
{
    // The task is detached, not deleted, because a modal adopted it. Without this it could call
    // OnTaskAnimate on a deleted window.
    if (mAnim) {
        mAnim->DetachWindow();
        mAnim = nullptr;
    }
    Invalidate();
    // Needs the parent chain, so it runs before the unlinking at the end.
    if (TModalWindow* modal = FindParentModal()) {
        modal->SetOpaqueChild(this, false);
        modal->RemoveMouseListener(this);
    }
    // Children see this window as their parent while they are deleted; the
    // list is emptied first so their own unlinking finds nothing.
    std::list<TWindow*> children;
    children.swap(mChildren);
    for (TWindow* child : children)
        delete child;
    if (TWindowManager* m = TWindowManager::GetInstance())
        m->OnDestroyWindow(this);
    cvLuaMessagesForgetWindow(this);
    // A window deleted while still listed by its parent is unlinked, so the
    // parent never keeps a dangling child.
    if (mParent)
        mParent->mChildren.remove(this);
}

str TWindow::GetID() const
{
    // Hexadecimal, padded with spaces to eight places: serial 26 becomes six spaces and 1a.
    // PopModal compares against this exact text.
    return str::getFormattedUnsafe("%8x", (unsigned)mID);
}

bool TWindow::OnMouseHover(const TPoint& point)
{
    if (TWindowManager* m = TWindowManager::GetInstance())
        m->OnMouseHover(this, point);
    return false;
}

void TWindow::SetMouseListen(bool on)
{
    TModalWindow* modal = FindParentModal();
    if (!modal)
        return;
    if (on)
        modal->AddMouseListener(this);
    else
        modal->RemoveMouseListener(this);
}

// --- geometry ---

void TWindow::GetWindowRect(TRect* rect) const
{
    TRect r = mRect;
    // Ancestor offsets are added to both edges, which keeps the size: a child at 10,20 in a parent
    // at 100,50 starts at 110,70.
    for (const TWindow* p = mParent; p; p = p->mParent) {
        r.left += p->mRect.left;
        r.right += p->mRect.left;
        r.top += p->mRect.top;
        r.bottom += p->mRect.top;
    }
    *rect = r;
}

void TWindow::GetClientRect(TRect* rect) const
{
    *rect = TRect(0, 0, mRect.right - mRect.left, mRect.bottom - mRect.top);
}

TRect TWindow::GetClippedRect() const
{
    TRect r = GetWindowRect();
    TWindowManager* m = TWindowManager::GetInstance();
    TWindow* screen = m ? m->GetScreen() : nullptr;
    if (screen == this)
        return r;
    // A modal root is clipped by the screen, not by its parent, which is merely the modal that
    // lies below it on the stack.
    const TWindow* clipper = (!(mFlags & kModalRoot) && mParent) ? mParent : screen;
    if (clipper && clipper != this) {
        TRect c = clipper->GetClippedRect();
        r.Intersect(r, c);
    }
    if (r.left < 0)
        r.left = 0;
    if (r.top < 0)
        r.top = 0;
    return r;
}

void TWindow::ClientToParent(TPoint* p) const
{
    p->x += mRect.left;
    p->y += mRect.top;
}

void TWindow::ParentToClient(TPoint* p) const
{
    p->x -= mRect.left;
    p->y -= mRect.top;
}

void TWindow::ClientToScreen(TPoint* p) const
{
    TRect r = GetWindowRect();
    p->x += r.left;
    p->y += r.top;
}

void TWindow::ScreenToClient(TPoint* p) const
{
    TRect r = GetWindowRect();
    p->x -= r.left;
    p->y -= r.top;
}

void TWindow::SetWindowPos(int x, int y)
{
    int w = mRect.right - mRect.left;
    int h = mRect.bottom - mRect.top;
    mRect = TRect(x, y, x + w, y + h);
    Invalidate();
}

void TWindow::SetWindowSize(unsigned w, unsigned h)
{
    mRect.right = mRect.left + (int32_t)w;
    mRect.bottom = mRect.top + (int32_t)h;
    Invalidate();
    UpdateOpaqueState();
}

void TWindow::UpdateOpaqueState()
{
    TModalWindow* modal = FindParentModal();
    if (!modal)
        return;
    bool opaque = false;
    // The flag alone is not enough: what is left after clipping must cover the modal's whole
    // rectangle. If the modal reaches down to 600, a clipped bottom of 599 fails.
    if (mFlags & kOpaque) {
        TRect clip = GetClippedRect();
        TRect m = modal->GetWindowRect();
        opaque = clip.left <= m.left && clip.top <= m.top && clip.right >= m.right && clip.bottom >= m.bottom;
    }
    modal->SetOpaqueChild(this, opaque);
}

namespace {
struct GetLargest : TWindowSpider {
    int right, bottom;
    // Starts from the window's own size, so fitting never shrinks it: a 100 by 50 window with a
    // child reaching 140,40 becomes 140 by 50.
    GetLargest(int r, int b) : right(r), bottom(b) {}
    bool Process(TWindow* w) override
    {
        right = std::max(right, (int)w->GetRect().right);
        bottom = std::max(bottom, (int)w->GetRect().bottom);
        return true;
    }
};

struct TLeaveSpider : TWindowSpider {
    TModalWindow* modal;
    explicit TLeaveSpider(TModalWindow* m) : modal(m) {}
    bool Process(TWindow* w) override
    {
        if (modal->IsMouseListener(w))
            w->OnMouseLeave();
        w->ForEachChild(this, false);
        return true;
    }
};

struct ChildrenDelete : TWindowSpider {
    TWindow* parent;
    explicit ChildrenDelete(TWindow* p) : parent(p) {}
    bool Process(TWindow* w) override
    {
        // Unlinking comes first, so the queued window no longer points at its old parent when it
        // is deleted later.
        parent->OrphanChild(w);
        if (TWindowManager* m = TWindowManager::GetInstance())
            m->SafeDestroyWindow(w);
        else
            delete w;
        return true;
    }
};
} // namespace

void TWindow::FitToChildren()
{
    GetLargest largest((int)GetWindowWidth(), (int)GetWindowHeight());
    ForEachChild(&largest, false);
    SetWindowSize((unsigned)largest.right, (unsigned)largest.bottom);
}

// --- tree ---

bool TWindow::AdoptChild(TWindow* child, bool callNewParent)
{
    if (!child)
        return false;
    // A child already listed is not added twice. New children go on top of their siblings. A child
    // of another parent is not unlinked there, so orphan it first.
    if (std::find(mChildren.begin(), mChildren.end(), child) == mChildren.end()) {
        mChildren.push_front(child);
        child->mParent = this;
    }
    // Setting the same size again looks idle, but with mParent now in place it reports the opaque
    // state to the new modal and invalidates the screen.
    child->SetWindowSize(child->GetWindowWidth(), child->GetWindowHeight());
    // A child that refuses its parent is unlinked and destroyed, so after a false result the
    // caller must not use the pointer.
    if (callNewParent && !child->OnNewParent()) {
        child->mParent = nullptr;
        mChildren.remove(child);
        if (TWindowManager* m = TWindowManager::GetInstance())
            m->SafeDestroyWindow(child);
        else
            delete child;
        return false;
    }
    return true;
}

bool TWindow::OrphanChild(TWindow* child)
{
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end())
        return false;
    Invalidate();
    // Must run while mParent is still set, because FindParentModal climbs from there. The child is
    // not deleted; it is left to the caller.
    if (TModalWindow* modal = child->FindParentModal()) {
        modal->RemoveMouseListener(child);
        modal->SetOpaqueChild(child, false);
    }
    child->mParent = nullptr;
    mChildren.erase(it);
    return false;
}

void TWindow::SetFlag(uint32_t bits, bool on)
{
    SetFlags(on ? (mFlags | bits) : (mFlags & ~bits));
}

void TWindow::SetFlags(uint32_t newFlags)
{
    uint32_t old = mFlags;
    bool wasEnabled = IsEnabled();
    uint32_t fixedDiff = (old ^ newFlags) & kFixedFlagsMask;
    if (fixedDiff)
        cvWriteDbg("Warning: SetFlags[%p:%s] will ignore your attempt to change these unchangeable flags: %08x",
                   (void*)this, mName.get_utf8(), fixedDiff);
    // Fixed bits come from the old value and changeable bits from the new one, so callers can pass
    // mFlags with a few bits altered.
    mFlags = (old & kFixedFlagsMask) | (newFlags & kChangeableMask);
    if (mFlags != old) {
        OnFlagsChanged();
        if ((mFlags ^ old) & kVisible)
            Invalidate();
    }
    TModalWindow* modal = FindParentModal();
    if (!modal)
        return;
    UpdateOpaqueState();
    if (wasEnabled && !IsEnabled()) {
        TLeaveSpider leave(modal);
        ForEachChild(&leave, false);
        if (modal->IsMouseListener(this))
            OnMouseLeave();
    }
}

// Needs this window and its ancestors up to the nearest modal root to be enabled and visible. A
// chain without a modal root gives false.
bool TWindow::IsEnabled() const
{
    for (const TWindow* w = this; w; w = w->mParent) {
        bool both = (w->mFlags & (kEnabled | kVisible)) == (kEnabled | kVisible);
        if (w->mFlags & kModalRoot)
            return both;
        if (!both || !w->mParent)
            return false;
    }
    return false;
}

// Differs from IsEnabled in one case: a chain that ends without a modal root can still count as
// enabled, so hit testing works in a detached tree.
bool TWindow::IsEnabledSimple() const
{
    for (const TWindow* w = this; w; w = w->mParent) {
        bool both = (w->mFlags & (kEnabled | kVisible)) == (kEnabled | kVisible);
        if (w->mFlags & kModalRoot)
            return both;
        if (!both)
            return false;
        if (!w->mParent)
            return both;
    }
    return false;
}

TModalWindow* TWindow::FindParentModal() const
{
    // Starts at the parent, so a modal root finds the modal beneath it, not itself.
    for (TWindow* p = mParent; p; p = p->mParent)
        if (p->mFlags & kModalRoot)
            return p->GetCast<TModalWindow>();
    return nullptr;
}

TWindow* TWindow::GetChildWindow(const str& name, int depth)
{
    // Searches depth first and front to back, so the topmost branch wins when names repeat. Depth
    // 0 tests just this window; a negative depth sets no limit.
    if (mName == name)
        return this;
    if (depth == 0)
        return nullptr;
    for (TWindow* child : mChildren)
        if (TWindow* found = child->GetChildWindow(name, depth - 1))
            return found;
    return nullptr;
}

void TWindow::ForEachChild(TWindowSpider* spider, bool reverse)
{
    if (!reverse) {
        for (auto it = mChildren.begin(); it != mChildren.end();) {
            // The iterator moves on before Process runs, so the spider may unlink the current
            // child; ChildrenDelete depends on this.
            TWindow* w = *it++;
            if (!spider->Process(w))
                return;
        }
    } else {
        for (auto it = mChildren.rbegin(); it != mChildren.rend();) {
            TWindow* w = *it++;
            if (!spider->Process(w))
                return;
        }
    }
}

void TWindow::DestroyAllChildren()
{
    ChildrenDelete spider(this);
    ForEachChild(&spider, false);
}

void TWindow::_SetWindowDepth(int depth, TWindow* sibling)
{
    if (!mParent)
        return;
    std::list<TWindow*>& list = mParent->mChildren;
    auto self = std::find(list.begin(), list.end(), this);
    if (self == list.end())
        return;
    switch (depth) {
    case kBottom:
        list.erase(self);
        list.push_back(this);
        break;
    case kTop:
        list.erase(self);
        list.push_front(this);
        break;
    case kOneUp:
        if (self != list.begin())
            std::iter_swap(self, std::prev(self));
        break;
    case kOneDown:
        if (std::next(self) != list.end())
            std::iter_swap(self, std::next(self));
        break;
    default: {
        list.erase(self);
        // The window lands directly above the sibling. It was erased first, so naming itself as
        // the sibling sends it to the bottom.
        auto at = std::find(list.begin(), list.end(), sibling);
        if (!sibling || at == list.end())
            list.push_back(this);
        else
            list.insert(at, this);
        break;
    }
    }
    Invalidate();
}

// --- animation ---

TWindowAnim* TWindow::GetWindowAnim()
{
    if (mAnim)
        return mAnim;
    // A modal root animates on its own task list and clock, not on those of the modal below.
    TModalWindow* modal = (mFlags & kModalRoot) ? GetCast<TModalWindow>() : FindParentModal();
    if (!modal) {
        cvWriteDbg("Warning: window %s[%s] is animated outside a modal window tree", GetTypeName(), mName.get_utf8());
        return nullptr;
    }
    mAnim = new TWindowAnim(this);
    modal->AdoptTask(mAnim);
    // Sharing the modal's clock means that PushModal's pausing of it applies to this task too.
    mAnim->SetClock(modal->GetClock());
    return mAnim;
}

void TWindow::StartWindowAnimation(int delayMs, TAnimTask::ERepeatType repeat)
{
    if (TWindowAnim* anim = GetWindowAnim())
        anim->SetDelay((uint32_t)delayMs, repeat);
}

void TWindow::StopWindowAnimation()
{
    if (mAnim) {
        mAnim->DetachWindow();
        mAnim = nullptr;
    }
}

TWindowAnim::TWindowAnim(TWindow* window)
    : TAnimTask(std::shared_ptr<TClock>())
    , mWindow(window)
{
}

TWindowAnim::~TWindowAnim()
{
    // The task can be destroyed before its window. The comparison avoids clearing a pointer to a
    // newer task.
    if (mWindow && mWindow->mAnim == this)
        mWindow->mAnim = nullptr;
}

bool TWindowAnim::Animate()
{
    return mWindow ? mWindow->OnTaskAnimate() : false;
}

} // namespace ZI50
