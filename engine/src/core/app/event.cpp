// TEvent helpers and key names, and TTouchToMouse, which follows one touch as
// the mouse and sends mouse events back through the platform.
#include "cv/event.h"
#include <set>
#include <cstdio>
#include "cv/platformdata.h"

namespace ZI50 {

TEvent MakeTEvent(uint32_t type, uint32_t value, TPoint point, uint32_t extra)
{
    return TEvent(type, value, point, extra);
}

str TEvent::GetKeyName(uint32_t code)
{
    static const struct { uint32_t code; const char* name; } kNames[] = {
        {kEnter, "Enter"}, {kEscape, "Escape"}, {kTab, "Tab"}, {kBackspace, "Backspace"},
        {kUp, "Up"}, {kDown, "Down"}, {kLeft, "Left"}, {kRight, "Right"},
        {kPaste, "Paste"}, {kPageUp, "PageUp"}, {kPageDown, "PageDown"},
        {kShiftKey, "ShiftKey"}, {kControlKey, "ControlKey"}, {kAltKey, "AltKey"},
        {kDelete, "Delete"},
    };
    for (const auto& n : kNames) {
        if (n.code == code)
            return str(n.name);
    }
    int32_t c = static_cast<int32_t>(code);
    int32_t fn = static_cast<int32_t>(kFnBase);
    if (c >= fn && c <= fn + 11) {
        char buf[8];
        snprintf(buf, sizeof buf, "F%d", c - fn + 1);
        return str(buf);
    }
    if (code == 0 || code > 0x10FFFF)
        return str();
    return str(static_cast<int>(code));
}

TTouchToMouse* TTouchToMouse::GetInstance()
{
    static TTouchToMouse sInstance;
    return &sInstance;
}

bool TTouchToMouse::Send(uint32_t type, int32_t x, int32_t y)
{
    TPlatformData* data = TPlatformData::GetInstance();
    if (!data)
        return false;
    return data->SendEvent(MakeTEvent(type, 0, TPoint(x, y), 0));
}

// A finger that came down while the followed one was held is taken over
// when that one lifts: quick taps with two fingers overlap, and each is a
// tap of its own.
namespace {
// Touches that came down while another one was followed (the mouse follows
// one touch at a time; there is one translator).
std::set<uint32_t>& waiting()
{
    static std::set<uint32_t> touches;
    return touches;
}
} // namespace

void TTouchToMouse::FollowHeldTouch(const TEvent::TTouchList& touches)
{
    for (auto it = touches.GetIter(); it.HasNext();) {
        const TEvent::TTouchInfo& t = it.GetNext();
        if ((t.mPhase != TEvent::kTouchBegan && t.mPhase != TEvent::kTouchMoved) || !waiting().count(t.mIdentity))
            continue;
        waiting().erase(t.mIdentity);
        mIdentity = t.mIdentity;
        mLastX = t.mX;
        mLastY = t.mY;
        Send(TEvent::kMouseDownEvent, t.mX, t.mY);
        return;
    }
}

void TTouchToMouse::PlayPendingTaps()
{
    std::vector<TPoint> taps;
    taps.swap(mPendingTaps);
    for (const TPoint& p : taps) {
        Send(TEvent::kMouseDownEvent, p.x, p.y);
        Send(TEvent::kMouseUpEvent, p.x, p.y);
    }
}

bool TTouchToMouse::ProcessTouches(const TEvent::TTouchList& touches)
{
    // A followed touch missing from the list has vanished: release the mouse.
    if (mIdentity != 0) {
        bool present = false;
        for (auto it = touches.GetIter(); it.HasNext();) {
            if (it.GetNext().mIdentity == mIdentity) {
                present = true;
                break;
            }
        }
        if (!present) {
            mIdentity = 0;
            const bool result = Send(TEvent::kMouseUpEvent, mLastX, mLastY);
            PlayPendingTaps();
            return result;
        }
    }
    for (auto it = touches.GetIter(); it.HasNext();) {
        const TEvent::TTouchInfo& t = it.GetNext();
        if (mIdentity == 0 && t.mPhase == TEvent::kTouchBegan) {
            waiting().clear();
            // A touch that began more than 200 ms ago is stale. (Measured as an
            // age, so that the clock's first 200 ms do not wrap around.)
            uint32_t now = TPlatformData::GetMsSinceStart();
            if (now > t.mTime && now - t.mTime > 200u)
                return true;
            mIdentity = t.mIdentity;
            mLastX = t.mX;
            mLastY = t.mY;
            return Send(TEvent::kMouseDownEvent, t.mX, t.mY);
        }
        if (mIdentity != 0 && t.mIdentity != mIdentity) {
            // A touch that comes down while the followed one is held waits;
            // lifted meanwhile, it is a tap played once that one lifts.
            if (t.mPhase == TEvent::kTouchBegan)
                waiting().insert(t.mIdentity);
            else if (t.mPhase == TEvent::kTouchEnded && waiting().erase(t.mIdentity))
                mPendingTaps.push_back(TPoint(t.mX, t.mY));
            else if (t.mPhase == TEvent::kTouchCancelled)
                waiting().erase(t.mIdentity);
            continue;
        }
        if (mIdentity != 0 && t.mIdentity == mIdentity) {
            if (t.mPhase == TEvent::kTouchMoved) {
                mLastX = t.mX;
                mLastY = t.mY;
                return Send(TEvent::kMouseMoveEvent, t.mX, t.mY);
            }
            if (t.mPhase == TEvent::kTouchEnded || t.mPhase == TEvent::kTouchCancelled) {
                mIdentity = 0;
                mLastX = t.mX;
                mLastY = t.mY;
                const bool result = Send(TEvent::kMouseUpEvent, t.mX, t.mY);
                PlayPendingTaps();
                FollowHeldTouch(touches);
                return result;
            }
        }
    }
    return false;
}

} // namespace ZI50
