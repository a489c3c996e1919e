// Small platform pieces around the user interface: opening links in the
// desktop's browser (directly, or after following their redirections), the
// loading indicator's placement, and TFlashHost, the host for Flash movies,
// which cannot play anything here.
// Depends on cv/str.h and cv/math.h; the indicator draws through
// cv/renderer.h, the link opener requests through cv/simplehttp.h.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "cv/math.h"
#include "cv/str.h"

namespace ZI50 {

class TConnectionDelegate;
class THttpTransfer;

// True for an absolute http or https address without blanks or control
// characters, or a mail link ("mailto:" with an optional address and the
// fields to, cc, bcc, subject and body, their values percent-escaped): the
// only links the program hands to the desktop.
bool cvIsOpenableUrl(const char* url);
// Percent-escapes every byte of a mail link's field value but letters,
// digits and "-._~".
str cvEscapeMailField(const str& text);
// Percent-escapes the bytes a browser would not take as they are (non-ASCII,
// blanks, quotes, angle brackets, braces...); '%' and reserved characters stay.
str cvEscapeUrl(const char* url);
// The address without its query and fragment, for the debug log (queries may
// carry tokens).
str cvUrlForLog(const char* url);

// The link opener that follows a link's redirections before it hands the
// address they end at to the desktop's browser (a short or tracking link
// opens where it leads). Each step is a plain GET on the engine's HTTP
// backend, moved on by Poll without blocking; the outcome is reported once
// through the sink: kLinkOpenedEvent when the browser took the final
// address, kLinkFailedEvent otherwise (a failed request, a redirection to an
// address already passed, to something other than http or https, or past
// kMaxRedirects). The platform data keeps one, made on first use (main
// thread only).
class TUrlConnection
{
public:
    static const int kMaxRedirects = 20;
    // Receives the outcome's event type (TEvent::kLinkOpenedEvent or
    // kLinkFailedEvent).
    typedef void (*TOutcomeSink)(uint32_t eventType, void* user);

    TUrlConnection(TOutcomeSink sink, void* user);
    ~TUrlConnection();
    TUrlConnection(const TUrlConnection&) = delete;
    TUrlConnection& operator=(const TUrlConnection&) = delete;

    // Cancels a running request and starts one for address.
    void OpenURL(const str& address);
    // Ends a running request; no outcome is reported for it.
    void Cancel();
    // Moves the running request on; the outcome is reported from here.
    void Poll();
    bool IsRunning() const;
    // The last address the request was sent to (a redirection's target once
    // it is followed).
    const str& GetLatestURL() const { return mLatestURL; }

private:
    bool StartRequest(const str& address);
    void Finish(bool opened);

    TOutcomeSink mSink;
    void* mUser;
    str mLatestURL;
    std::vector<std::string> mPassed;   // every address requested, in order
    std::unique_ptr<TConnectionDelegate> mDelegate;
    std::unique_ptr<THttpTransfer> mTransfer;
};

// The loading indicator: a spinner in a 36 x 36 square centred on a point,
// drawn over everything else while it animates (the window manager draws it
// last in each frame).
class TActivityIndicator
{
public:
    static TActivityIndicator* GetInstance(); // null until first started
    static TActivityIndicator* Create();      // centred on the display, spinning
    static void Destroy();
    void StartAnimating(int style, int x, int y);
    void StopAnimating();
    bool IsAnimating() const { return mAnimating; }
    TRect GetBounds() const { return mBounds; }
    // Draws the spinner as it stands at that platform time (inside a frame).
    void Draw(uint32_t timeMs) const;
    // Draws the indicator when one exists and animates.
    static void DrawShown();
    // The brightest of the twelve spokes at that time (0 points up; clockwise).
    static int GetLeadingSpoke(uint32_t timeMs);

private:
    TActivityIndicator();
    TRect mBounds;
    bool mAnimating = false;
    static TActivityIndicator* msInstance;
};

// Flash movies do not play here: Start fails and nothing is ever ready.
class TFlashHost
{
public:
    explicit TFlashHost(const str& movieName);
    ~TFlashHost();
    bool Start(bool a, bool b, bool c) { return false; }
    void Stop() {}
    bool IsPlaying() const { return false; }
    bool IsReady() const { return false; }
    void SetVariable(const str& name, const str& value) {}
    str GetVariable(const str& name, const str& defaultValue) const { return defaultValue; }

private:
    str mMovieName; // left empty
};

} // namespace ZI50
