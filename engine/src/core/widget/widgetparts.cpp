// Image windows of the widgets. With the image window class in the build
// they are TImage windows; until then a plain window stands in that takes
// the picture's size (so layout and hit areas stay right) and draws nothing.
#include "widgetparts.h"
#include "cv/widgetapi.h"
#include "cv/windowmanager.h"

#if __has_include("cv/image.h")
#include "cv/image.h"
#define CV_WIDGET_HAS_IMAGE 1
#endif
#if __has_include("cv/textwindow.h")
#include "cv/textwindow.h"
#define CV_WIDGET_HAS_TEXT 1
#endif

namespace ZI50 {
namespace widget {

#ifdef CV_WIDGET_HAS_IMAGE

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

#else

namespace {
class TPictureFrame : public TWindow {
    CV_WINDOW_RTTI(TPictureFrame, TWindow)
public:
    TPictureFrame() { mFlags |= kReserved; }
    std::shared_ptr<TTexture> mTexture;
    float mScale = 1.0f;
    bool mRotate = false;
    void Resize()
    {
        if (!mTexture)
            return;
        unsigned w = (unsigned)((float)mTexture->GetWidth() * mScale + 0.5f);
        unsigned h = (unsigned)((float)mTexture->GetHeight() * mScale + 0.5f);
        if (mRotate)
            SetWindowSize(h, w);
        else
            SetWindowSize(w, h);
    }
};
} // namespace

TWindow* MakeImageWindow()
{
    return new TPictureFrame;
}

void SetImageTexture(TWindow* image, const std::shared_ptr<TTexture>& texture, float scale)
{
    TPictureFrame* f = TWindow::GetCast<TPictureFrame>(image);
    if (!f)
        return;
    f->mTexture = texture;
    f->mScale = scale;
    f->Resize();
    if (TWindowManager* m = TWindowManager::GetInstance())
        m->InvalidateScreen();
}

void SetImageDrawFlags(TWindow*, uint32_t) {}

void SetImageRotate(TWindow* image, bool rotate)
{
    TPictureFrame* f = TWindow::GetCast<TPictureFrame>(image);
    if (!f || f->mRotate == rotate)
        return;
    f->mRotate = rotate;
    f->Resize();
}

#endif

bool SetWindowText(TWindow* window, const str& text)
{
    if (TTextApi* t = cvTextOf(window)) {
        t->SetText(text);
        return true;
    }
#ifdef CV_WIDGET_HAS_TEXT
    if (TText* t = TWindow::GetCast<TText>(window)) {
        t->SetText(text);
        return true;
    }
#endif
    return false;
}

bool GetWindowText(TWindow* window, str* text)
{
    if (TTextApi* t = cvTextOf(window)) {
        *text = t->GetText();
        return true;
    }
#ifdef CV_WIDGET_HAS_TEXT
    if (TText* t = TWindow::GetCast<TText>(window)) {
        *text = t->GetText();
        return true;
    }
#endif
    return false;
}

} // namespace widget
} // namespace ZI50
