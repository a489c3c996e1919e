// The Linux host's input: keys, text, the mouse as one finger (and, with no
// button held, as a pointer that moves over buttons), touch-screen fingers and
// scripted touches, turned into the engine's events.
// Depends on SDL2 and the platform data.
#include <SDL.h>
#include <set>
#include "cv/dbg.h"
#include "cv/platform.h"
#include "cv/platformdata.h"
#include "host/host_app.h"
#include "host/host_display.h"

namespace ZI50 {

namespace {

const uint32_t kMouseFinger = 1; // the touch identity of the held left button

// Decodes one UTF-8 sequence; advances p. 0 for a malformed sequence.
uint32_t NextCodePoint(const unsigned char*& p)
{
    uint32_t c = *p++;
    int extra = 0;
    if (c < 0x80)
        return c;
    if ((c & 0xE0) == 0xC0) { c &= 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { c &= 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { c &= 0x07; extra = 3; }
    else return 0;
    for (int i = 0; i < extra; ++i) {
        if ((*p & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (*p++ & 0x3F);
    }
    return c;
}

} // namespace

void THostApp::HandleKey(const SDL_Event& e)
{
    if (!mDidFinishLaunching)
        return;
    SDL_Keycode sym = e.key.keysym.sym;
    // Alt+F4 closes the window where no window manager takes it first (a
    // bare X server, a key sent to the window itself): it asks as the close
    // button does.
    if (sym == SDLK_F4 && (e.key.keysym.mod & KMOD_ALT) != 0) {
        if (!e.key.repeat)
            RequestQuit();
        return;
    }
    uint32_t code = 0;
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        code = TEvent::kEnter;
        break;
    case SDLK_BACKSPACE: code = TEvent::kBackspace; break;
    case SDLK_ESCAPE: code = TEvent::kEscape; break;
    case SDLK_TAB: code = TEvent::kTab; break;
    case SDLK_UP: code = TEvent::kUp; break;
    case SDLK_DOWN: code = TEvent::kDown; break;
    case SDLK_LEFT: code = TEvent::kLeft; break;
    case SDLK_RIGHT: code = TEvent::kRight; break;
    case SDLK_PAGEUP: code = TEvent::kPageUp; break;
    case SDLK_PAGEDOWN: code = TEvent::kPageDown; break;
    case SDLK_DELETE: code = TEvent::kDelete; break;
    default:
        if (sym >= SDLK_F1 && sym <= SDLK_F12)
            code = TEvent::kFnBase + static_cast<uint32_t>(sym - SDLK_F1);
        break;
    }
    if (code == 0)
        return; // characters arrive as text input
    PressKey(code);
}

void THostApp::PressKey(uint32_t code)
{
    SendKeyTriple(code);
    if (code == TEvent::kEnter) {
        if (TPlatformData* data = TPlatformData::GetInstance())
            data->HideKeyboard();
    }
}

void THostApp::HandleText(const char* utf8)
{
    if (!mDidFinishLaunching)
        return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        uint32_t c = NextCodePoint(p);
        if (c != 0)
            SendKeyTriple(c);
    }
}

void THostApp::SendKeyTriple(uint32_t code)
{
    TPlatformData* data = TPlatformData::GetInstance();
    if (!data) {
        cvWriteDbg("ERROR: Received text entry before Platform initialized.  This should be impossible.");
        return;
    }
    data->SendEvent(MakeTEvent(TEvent::kKeyDownEvent, code, TPoint(0, 0), 0));
    data->SendEvent(MakeTEvent(TEvent::kCharEvent, code, TPoint(0, 0), 0));
    data->SendEvent(MakeTEvent(TEvent::kKeyUpEvent, code, TPoint(0, 0), 0));
}

// The left button is one finger on the picture. A press on the bars around
// the picture reaches nothing; a drag that leaves the picture goes on past its
// edge, so its release lands outside every window.
void THostApp::HandleMouse(const SDL_Event& e)
{
    if (!mDidFinishLaunching || !mDisplay)
        return;
    TEvent::TTouchInfo t;
    t.mIdentity = kMouseFinger;
    TPoint p;
    if (e.type == SDL_MOUSEMOTION) {
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            return;
        // Off the picture the point lies past its edge, over no window.
        mDisplay->WindowToDisplay(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), &p);
        if (!mMouseDown) {
            // A mouse over the window with no button held: buttons hover.
            SendPointerMove(p);
            return;
        }
        t.mPhase = TEvent::kTouchMoved;
    } else {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
            return;
        bool onPicture =
            mDisplay->WindowToDisplay(static_cast<float>(e.button.x), static_cast<float>(e.button.y), &p);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            if (!onPicture)
                return;
            mMouseDown = true;
            t.mPhase = TEvent::kTouchBegan;
        } else {
            if (!mMouseDown)
                return;
            mMouseDown = false;
            t.mPhase = TEvent::kTouchEnded;
        }
    }
    t.mX = p.x;
    t.mY = p.y;
    SendTouches(std::vector<TEvent::TTouchInfo>(1, t));
}

void THostApp::SendPointerMove(const TPoint& p)
{
    if (TPlatformData* data = TPlatformData::GetInstance())
        data->SendEvent(MakeTEvent(TEvent::kMouseMoveEvent, 0, p, 0));
}

// Fingers of a touch screen, mapped through the window as the mouse is; a
// finger that comes down on the bars is not followed.
void THostApp::HandleFinger(const SDL_Event& e)
{
    if (!mDidFinishLaunching || !mDisplay || !mDisplay->GetWindow() || e.tfinger.touchId == SDL_MOUSE_TOUCHID)
        return;
    int w = 0, h = 0;
    SDL_GetWindowSize(mDisplay->GetWindow(), &w, &h);
    TEvent::TTouchInfo t;
    uint64_t id = static_cast<uint64_t>(e.tfinger.fingerId);
    t.mIdentity = static_cast<uint32_t>(id ^ (id >> 32)) | 0x10000u; // never the mouse's 1, never 0
    t.mPhase = e.type == SDL_FINGERDOWN ? TEvent::kTouchBegan
             : e.type == SDL_FINGERUP ? TEvent::kTouchEnded : TEvent::kTouchMoved;
    TPoint p;
    bool onPicture = mDisplay->WindowToDisplay(e.tfinger.x * static_cast<float>(w),
                                               e.tfinger.y * static_cast<float>(h), &p);
    if (t.mPhase == TEvent::kTouchBegan) {
        if (!onPicture)
            return;
        mFingersOnPicture.insert(t.mIdentity);
    } else if (!mFingersOnPicture.count(t.mIdentity)) {
        return;
    } else if (t.mPhase == TEvent::kTouchEnded) {
        mFingersOnPicture.erase(t.mIdentity);
    }
    t.mX = p.x;
    t.mY = p.y;
    SendTouches(std::vector<TEvent::TTouchInfo>(1, t));
}

void THostApp::FeedScriptedTouches()
{
    if (mTouchScript.Empty())
        return;
    for (const TScriptedTouch& s : mTouchScript.TakeFrame(mFrameCount)) {
        if (s.mPhase == kScriptedTextPhase) {
            HandleText(s.mText.c_str());
            if (mDone)
                return;
            continue;
        }
        if (s.mPhase == kScriptedKeyPhase) {
            PressKey(s.mKey);
            if (mDone)
                return;
            continue;
        }
        if (s.mPhase == kScriptedHoverPhase) {
            SendPointerMove(TPoint(s.mX, s.mY));
            if (mDone)
                return;
            continue;
        }
        TEvent::TTouchInfo t;
        t.mIdentity = s.mFinger;
        t.mPhase = s.mPhase;
        t.mX = s.mX;
        t.mY = s.mY;
        SendTouches(std::vector<TEvent::TTouchInfo>(1, t));
        if (mDone)
            return;
    }
}

// Each event lists every touch that is down, as the engine reads them: the
// changed ones, then the others as moves at their places. (A list with the
// changed touch alone would tell the engine that the others had lifted.)
void THostApp::SendTouches(const std::vector<TEvent::TTouchInfo>& touches)
{
    TPlatformData* data = TPlatformData::GetInstance();
    if (!data)
        return;
    TEvent ev = MakeTEvent(TEvent::kTouchEvent, 0, TPoint(0, 0), 0);
    ev.mTouches = std::make_shared<TEvent::TTouchList>();
    uint32_t now = TPlatformData::GetMsSinceStart();
    std::set<uint32_t> changed;
    for (TEvent::TTouchInfo t : touches) {
        t.mTime = now;
        ev.mTouches->Add(t);
        changed.insert(t.mIdentity);
    }
    for (const auto& held : mHeldTouches) {
        if (changed.count(held.first))
            continue;
        TEvent::TTouchInfo t;
        t.mIdentity = held.first;
        t.mPhase = TEvent::kTouchMoved;
        t.mX = held.second.x;
        t.mY = held.second.y;
        t.mTime = now;
        ev.mTouches->Add(t);
    }
    for (const TEvent::TTouchInfo& t : touches) {
        if (t.mPhase == TEvent::kTouchEnded || t.mPhase == TEvent::kTouchCancelled)
            mHeldTouches.erase(t.mIdentity);
        else
            mHeldTouches[t.mIdentity] = TPoint(t.mX, t.mY);
    }
    data->SendEvent(ev);
}

} // namespace ZI50
