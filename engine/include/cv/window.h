// TWindow: the base of every on-screen element (screens, dialogs, buttons,
// text, images, level windows). A rectangle in its parent's client
// coordinates with a name, a flag word, an owned list of children (front =
// topmost: drawn last, hit first) and virtual handlers for drawing, input,
// messages, focus and animation. Also the visitor base TWindowSpider, the
// window animation task TWindowAnim and the run-time class identity of
// windows. Main thread only.
// Depends on cv/str.h, cv/math.h, cv/animtask.h, cv/event.h, cv/message.h.
#pragma once
#include "cv/animtask.h"
#include "cv/math.h"
#include "cv/str.h"
#include <cstdint>
#include <list>
#include <type_traits>

namespace ZI50 {

class TEvent;
class TMessage;
class TModalWindow;
class TWindow;
class TWindowAnim;
class TWindowStyle;

// A window class identity is the address of a function taking nothing and
// returning TWindow*: the factory of a class that can be made by id, or a
// function that returns its own address for one that cannot.
typedef intptr_t TWindowClassId;

// Run-time type members of a window class that scripts can create by id. Every
// class that code casts to (TWindow::GetCast) needs one of these two lines: a
// class without them would answer for its base's id, and a cast to it would not
// compile (CvSelf names the class the identity belongs to).
#define CV_WINDOW_DYNAMIC(Class, Base)                                                        \
public:                                                                                       \
    typedef Class CvSelf;                                                                     \
    static ::ZI50::TWindow* DynamicCreate() { return new Class; }                             \
    static ::ZI50::TWindowClassId ClassId() { return reinterpret_cast<intptr_t>(&Class::DynamicCreate); } \
    const char* GetTypeName() const override { return #Class; }                               \
    bool IsKindOf(::ZI50::TWindowClassId id) const override { return id == Class::ClassId() || Base::IsKindOf(id); } \
    bool _IsKindOf(::ZI50::TWindowClassId id) const override { return IsKindOf(id); }

// The same for a class that is not created by id.
#define CV_WINDOW_RTTI(Class, Base)                                                           \
public:                                                                                       \
    typedef Class CvSelf;                                                                     \
    static ::ZI50::TWindow* NotCreatable() { return reinterpret_cast<::ZI50::TWindow*>(&Class::NotCreatable); } \
    static ::ZI50::TWindowClassId ClassId() { return reinterpret_cast<intptr_t>(&Class::NotCreatable); } \
    const char* GetTypeName() const override { return #Class; }                               \
    bool IsKindOf(::ZI50::TWindowClassId id) const override { return id == Class::ClassId() || Base::IsKindOf(id); } \
    bool _IsKindOf(::ZI50::TWindowClassId id) const override { return IsKindOf(id); }

// The visitor run by TWindow::ForEachChild; false from Process stops the walk.
class TWindowSpider {
public:
    virtual ~TWindowSpider() {}
    virtual bool Process(TWindow* window) = 0;
};

// Set when a hotkey fired: the character event that follows the key is
// swallowed once.
extern bool gIgnoreNextChar;

class TWindow {
public:
    enum EFlags : uint32_t {
        kModalRoot = 0x1,
        kTakesFocus = 0x2,
        kReserved = 0x4,
        kBeginGroup = 0x8,
        kEnabled = 0x100,
        kVisible = 0x200,
        kOpaque = 0x1000,
        kInitPending = 0x2000,
        kPostInitPending = 0x4000,
        kSendToParent = 0x10000,
        kCloseButton = 0x20000,
        kDefaultButton = 0x40000,
        kCancelButton = 0x80000,
    };
    static const uint32_t kFixedFlagsMask = 0xff0000f7u;
    static const uint32_t kChangeableMask = 0x00ffff08u;

    // 0 behind all siblings, 1 in front of all; 2 and 3 one step towards
    // the front or the back.
    enum EDepth { kBottom = 0, kTop = 1, kOneUp = 2, kOneDown = 3 };
    // 0 whole stack, 1 all but the top modal window, 2 only the top one.
    enum EDrawMode { kDrawAll = 0, kDrawBelowTop = 1, kDrawTopOnly = 2 };
    // Extended mouse events (the value of an event of type 2).
    typedef uint32_t ExtendedMouseEvents;

    TWindow();
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    // --- class identity ---
    static TWindow* DynamicCreate();
    static TWindowClassId ClassId() { return reinterpret_cast<intptr_t>(&TWindow::DynamicCreate); }
    // Makes a window of the class with that id; null for a class that cannot
    // be made by id (or id 0).
    static TWindow* CreateFromId(TWindowClassId id);
    virtual const char* GetTypeName() const { return "TWindow"; }
    virtual bool IsKindOf(TWindowClassId id) const { return id == TWindow::ClassId(); }
    virtual bool _IsKindOf(TWindowClassId id) const { return IsKindOf(id); }
    typedef TWindow CvSelf;
    template <class T> T* GetCast()
    {
        static_assert(std::is_same<typename T::CvSelf, T>::value,
                      "the target class has no identity of its own: add CV_WINDOW_DYNAMIC or CV_WINDOW_RTTI");
        return IsKindOf(T::ClassId()) ? static_cast<T*>(this) : nullptr;
    }
    template <class T> static T* GetCast(TWindow* w) { return w ? w->GetCast<T>() : nullptr; }
    // The serial id as "%8x".
    str GetID() const;
    uint32_t GetSerial() const { return mID; }

    // --- virtual handlers ---
    virtual bool OnNewParent() { return true; }
    virtual void Init(TWindowStyle& style);
    virtual void PostChildrenInit(TWindowStyle& style);
    virtual void Draw() {}
    virtual void PostDraw() {}
    virtual bool AdoptChild(TWindow* child, bool callNewParent);
    virtual bool OrphanChild(TWindow* child);
    virtual void OnParentModalPopped() {}
    virtual void SetScroll(float x, float y) {}
    virtual bool OnMessage(TMessage* message) { return false; }
    virtual bool OnTaskAnimate() { return false; }
    virtual void SetMouseListen(bool on);
    virtual bool OnMouseDown(const TPoint& point) { return false; }
    virtual bool OnExtendedMouseEvent(const TPoint& point, ExtendedMouseEvents event) { return false; }
    virtual bool OnMouseUp(const TPoint& point) { return false; }
    virtual bool OnMouseMove(const TPoint& point) { return false; }
    virtual bool OnMouseLeave() { return false; }
    virtual bool CanAcceptFocus() { return false; }
    virtual bool OnChar(const str& character) { return false; }
    // The key is the event's whole value (special keys lie at 2^31 and up),
    // the modifiers 0x1 shift, 0x2 control, 0x4 alt.
    virtual bool OnKeyDown(uint32_t key, unsigned modifiers) { return false; }
    virtual bool OnKeyUp(uint32_t key) { return false; }
    virtual bool OnMouseHover(const TPoint& point);
    virtual void OnSetFocus(TWindow* previous) {}
    virtual void OnLoseFocus(TWindow* next) {}
    virtual void OnFlagsChanged() {}

    // --- geometry ---
    void GetWindowRect(TRect* rect) const;
    TRect GetWindowRect() const { TRect r; GetWindowRect(&r); return r; }
    void GetClientRect(TRect* rect) const;
    TRect GetClippedRect() const;
    const TRect& GetRect() const { return mRect; }
    void ClientToParent(TPoint* p) const;
    void ParentToClient(TPoint* p) const;
    void ClientToScreen(TPoint* p) const;
    void ScreenToClient(TPoint* p) const;
    unsigned GetWindowWidth() const { return (unsigned)(mRect.right - mRect.left); }
    unsigned GetWindowHeight() const { return (unsigned)(mRect.bottom - mRect.top); }
    void SetWindowPos(int x, int y);
    void SetWindowSize(unsigned w, unsigned h);
    void SizeAndPositionFromStyle(TWindowStyle& style, bool force);
    void SizeAndPositionFromStyle_X(TWindowStyle& style, bool force);
    void SizeAndPositionFromStyle_Y(TWindowStyle& style, bool force);
    typedef unsigned (TWindow::*SizeGetter)() const;
    // Resolves one axis of symbolic layout values: below 40000 absolute,
    // 40000..119999 centred with an offset from 80000, above 119999 from the
    // far edge (160000); sizes above 119999 stretch to the far edge less an
    // inset, negative sizes end at the position.
    void FixSize(int* position, int* size, SizeGetter parentSize, bool centre, bool farEdge);
    void FitToChildren();

    // --- tree ---
    TWindow* GetParent() const { return mParent; }
    const std::list<TWindow*>& GetChildren() const { return mChildren; }
    const str& GetName() const { return mName; }
    void SetName(const str& name) { mName = name; }
    uint32_t GetFlags() const { return mFlags; }
    void SetFlags(uint32_t flags);
    void SetFlag(uint32_t bits, bool on);
    bool IsEnabled() const;
    bool IsEnabledSimple() const;
    TModalWindow* FindParentModal() const;
    TWindow* GetChildWindow(const str& name, int depth);
    void ForEachChild(TWindowSpider* spider, bool reverse);
    void DestroyAllChildren();
    void SetWindowDepth(EDepth depth) { _SetWindowDepth((int)depth, nullptr); }
    void _SetWindowDepth(int depth, TWindow* sibling);

    // --- drawing, hit testing, events, messages ---
    bool DoDraw(EDrawMode mode);
    TWindow* ChildWindowFromPoint(const TPoint& point, int depth);
    bool HandleEvent(const TEvent* event, bool focusDone);
    // Takes ownership of the message.
    void SendWindowMessage(TMessage* message);

    // --- animation ---
    TWindowAnim* GetWindowAnim();
    void StartWindowAnimation(int delayMs, TAnimTask::ERepeatType repeat);
    void StopWindowAnimation();

protected:
    friend class TWindowAnim;
    TWindow* NextChildWindowFromPoint(const TPoint& point, std::list<TWindow*>::iterator& it);
    TWindow* InternalChildWindowFromPoint(const TPoint& point);
    // Recomputes whether this window covers its parent modal opaquely.
    void UpdateOpaqueState();
    // For constructors only: sets flags that SetFlags keeps fixed afterwards
    // (such as kReserved).
    void InitFixedFlags(uint32_t bits) { mFlags |= bits & kFixedFlagsMask; }

    TWindow* mParent = nullptr;
    std::list<TWindow*> mChildren;
    TRect mRect;
    str mName;
    uint32_t mFlags;
    uint32_t mID;
    TWindowAnim* mAnim = nullptr;
};

// A window's animation task: Animate returns the window's OnTaskAnimate, or
// false once the window is gone. Owned by its modal's task list.
class TWindowAnim : public TAnimTask {
public:
    explicit TWindowAnim(TWindow* window);
    ~TWindowAnim() override;
    bool Animate() override;
    TWindow* GetWindow() const { return mWindow; }
    void DetachWindow() { mWindow = nullptr; }

private:
    TWindow* mWindow;
};

} // namespace ZI50
