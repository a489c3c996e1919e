// The widgets' parts: image windows (TImage) and the text of text windows
// (TText, or any window with the text interface).
#include "widgetparts.h"
#include "cv/widgetapi.h"
#include "cv/windowmanager.h"

#include "cv/image.h"
#include "cv/textwindow.h"

namespace ZI50 {
namespace widget {

// Lets widgets handle image and text windows through plain TWindow pointers, casting to the needed
// class at each call. The image setters do nothing if the cast fails. The text functions try the
// text interface first, then TText, and return false if neither fits.
TWindow* MakeImageWindow()
{
    return new TImage(true);
}

void SetImageTexture(TWindow* image, const std::shared_ptr<TTexture>& texture, float scale)
{
    if (TImage* i = TWindow::GetCast<TImage>(image))
        i->SetTexture(texture, scale);
}

void SetImageDrawFlags(TWindow* image, uint32_t flags)
{
    if (TImage* i = TWindow::GetCast<TImage>(image))
        i->SetDrawFlags(flags);
}

void SetImageRotate(TWindow* image, bool rotate)
{
    if (TImage* i = TWindow::GetCast<TImage>(image))
        i->SetRotate(rotate);
}

bool SetWindowText(TWindow* window, const str& text)
{
    if (TTextApi* t = cvTextOf(window)) {
        t->SetText(text);
        return true;
    }
    if (TText* t = TWindow::GetCast<TText>(window)) {
        t->SetText(text);
        return true;
    }
    return false;
}

// On false the caller's string keeps its old content, so a caller that ignores the result should
// pass one with a sensible start value.
bool GetWindowText(TWindow* window, str* text)
{
    if (TTextApi* t = cvTextOf(window)) {
        *text = t->GetText();
        return true;
    }
    if (TText* t = TWindow::GetCast<TText>(window)) {
        *text = t->GetText();
        return true;
    }
    return false;
}

} // namespace widget
} // namespace ZI50
