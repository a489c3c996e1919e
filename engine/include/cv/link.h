// Small platform pieces around the user interface: opening links in the
// desktop's browser, the loading indicator's placement, and TFlashHost, the
// host for Flash movies, which cannot play anything here.
// Depends on cv/str.h and cv/math.h; the indicator draws through cv/renderer.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"

namespace ZI50 {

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
