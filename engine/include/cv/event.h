// Platform events: the one record every input and every change of the
// application's situation reaches the game as, the touch records, the
// touch-to-mouse translator and the (unfed) touch manager.
// Depends on cv/str.h, cv/math.h (TPoint) and cv/list.h (TCvVectorList).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "cv/list.h"
#include "cv/math.h"
#include "cv/str.h"

namespace ZI50 {

class TEvent
{
public:
    // One finger on the glass (or the held left mouse button).
    struct TTouchInfo
    {
        uint32_t mIdentity = 0; // stable while the finger stays down
        uint32_t mTime = 0;     // platform clock (TPlatform::GetTime), ms
        int32_t mPhase = 0;     // ETouchPhase
        int32_t mX = 0;         // position in the display, design pixels
        int32_t mY = 0;
    };
    typedef TCvVectorList<TTouchInfo> TTouchList;

    enum ETouchPhase { kTouchBegan = 0, kTouchMoved = 1, kTouchEnded = 2, kTouchCancelled = 3 };

    enum EEventType : uint32_t {
        kQuitEvent = 0,
        kMouseDownEvent = 1,
        kExtendedMouseEvent = 2,
        kMouseUpEvent = 3,
        kMouseMoveEvent = 4,
        kMouseLeaveEvent = 5,
        kMouseHoverEvent = 6,
        kKeyDownEvent = 7,
        kKeyUpEvent = 8,
        kCharEvent = 9,
        kTextureResetEvent = 11,
        kActivateEvent = 12,
        kDisplayModeEvent = 13,
        kTouchEvent = 14,
        kLowMemoryEvent = 15,
        kLinkFailedEvent = 16,
        kLinkOpenedEvent = 17
    };

    // Key codes. Characters are their own code (Unicode code point). The
    // special keys of a desktop keyboard each have a code of their own at
    // 2^31 and above, out of the way of every character.
    static const uint32_t kEnter = 13;
    static const uint32_t kEscape = 14;
    static const uint32_t kBackspace = 127;
    static const uint32_t kUp = 0x80000000u;
    static const uint32_t kDown = 0x80000001u;
    static const uint32_t kLeft = 0x80000002u;
    static const uint32_t kRight = 0x80000003u;
    static const uint32_t kTab = 0x80000004u;
    static const uint32_t kPageUp = 0x80000005u;
    static const uint32_t kPageDown = 0x80000006u;
    static const uint32_t kDelete = 0x80000007u;
    static const uint32_t kPaste = 0x80000008u;
    static const uint32_t kShiftKey = 0x80000009u;
    static const uint32_t kAltKey = 0x8000000au;
    static const uint32_t kControlKey = 0x8000000bu;
    static const uint32_t kFnBase = 0x80000010u; // F1 = kFnBase, ..., F12 = kFnBase + 11

    TEvent() = default;
    TEvent(uint32_t type, uint32_t value, TPoint point, uint32_t extra)
        : mType(type), mValue(value), mPoint(point), mExtra(extra) {}

    // "Enter", "Up", "F3", or the one-character text of a character code
    // (the empty text for 0).
    static str GetKeyName(uint32_t code);

    uint32_t mType = kQuitEvent;
    uint32_t mValue = 0;
    TPoint mPoint;
    uint32_t mExtra = 0;
    std::shared_ptr<TTouchList> mTouches; // type 14 only; shared by copies
};

// An event with those fields and no touches.
TEvent MakeTEvent(uint32_t type, uint32_t value, TPoint point, uint32_t extra);

// Follows the first touch as the mouse for code that only knows the mouse:
// sends mouse down, move and up events back through TPlatformData::SendEvent.
// Each event lists every touch on the screen (one that did not change as a
// move at its place); when the followed touch ends while another is held,
// the mouse goes on with that one (pressed where it is), and a touch made
// and lifted meanwhile is played as a click at its place: quick taps with
// two fingers overlap, and each is a tap of its own.
class TTouchToMouse
{
public:
    static TTouchToMouse* GetInstance();
    // One call per type-14 event; the result of the mouse event it sent, true
    // for a stale touch it dropped, false when no touch produced an event.
    bool ProcessTouches(const TEvent::TTouchList& touches);
    // Forgets the followed touch (used when the platform shuts down).
    void Reset()
    {
        mIdentity = 0;
        mLastX = mLastY = 0;
        mPendingTaps.clear();
    }

    uint32_t GetFollowedIdentity() const { return mIdentity; }

private:
    bool Send(uint32_t type, int32_t x, int32_t y);
    void FollowHeldTouch(const TEvent::TTouchList& touches);
    void PlayPendingTaps();
    uint32_t mIdentity = 0;
    int32_t mLastX = 0;
    int32_t mLastY = 0;
    std::vector<TPoint> mPendingTaps;
};

class TTouchHandler;

// An active touch as the touch manager keeps it.
struct TTouch
{
    uint32_t mIdentity = 0;
    int32_t mPhase = 0;
    int32_t mX = 0;
    int32_t mY = 0;
    TTouchHandler* mCapturedBy = nullptr;
    bool mInvalid = false;
};

// Receives touches from the touch manager. Nothing feeds the manager on this
// platform, so handlers are registered and unregistered but never called.
class TTouchHandler : public std::enable_shared_from_this<TTouchHandler>
{
public:
    TTouchHandler();  // registers the handler
    virtual ~TTouchHandler(); // unregisters it
    virtual const char* GetTypeName() const { return "TTouchHandler"; }
    static intptr_t ClassId();
    virtual bool IsKindOf(intptr_t id) const { return id == ClassId(); }
    virtual bool _IsKindOf(intptr_t id) const { return IsKindOf(id); }
    virtual void HandleUncaptured(const TTouch& touch) = 0;
    virtual void HandleCaptured(const TTouch& touch) = 0;
};

class TTouchManager
{
public:
    static TTouchManager* GetInstance();
    void RegisterTouchHandler(TTouchHandler* handler);
    void UnregisterTouchHandler(TTouchHandler* handler);
    void InvalidateTouch(uint32_t identity);
    void InvalidateAllTouches();
    void UpdateRegisteredTouchHandlers();
    // Drops every trace of a handler that is being destroyed.
    void Forget(TTouchHandler* handler);

    // Read access for tests and diagnostics.
    const std::vector<TTouchHandler*>& GetRegisteredHandlers() const { return mHandlers; }
    const std::vector<TTouchHandler*>& GetPendingAdditions() const { return mToAdd; }
    std::vector<TTouch>& GetActiveTouches() { return mTouches; }

private:
    std::vector<TTouch> mTouches;
    std::vector<TTouchHandler*> mHandlers;
    std::vector<TTouchHandler*> mToAdd;
    std::vector<TTouchHandler*> mToRemove;
};

} // namespace ZI50
