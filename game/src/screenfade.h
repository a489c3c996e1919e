// TScreenFade: a black overlay of adjustable opacity (window type
// "ScreenFade"). Scripts put one named "backgroundFade" behind dialogs; the
// screen flow makes one named "loadingscreen" with the activity indicator,
// and every fade other than "backgroundFade" stops that indicator when it
// goes. The Lua global SetFade acts on the fade window constructed last
// (while it lives).
// Depends on cv/window.h, cv/texture.h.
#pragma once
#include "cv/window.h"
#include <memory>

namespace ZI50 {
class TTexture;
struct TRect;
}

class TScreenFade : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(TScreenFade, ZI50::TWindow)
public:
    TScreenFade();
    ~TScreenFade() override;

    // 0 (or less) draws nothing; the next frame uses the new value.
    void SetFade(float fade) { mFade = fade; }
    float GetFade() const { return mFade; }
    void Draw() override;
    // Stops the indicator, as destruction does, once every flag is cleared.
    void OnFlagsChanged() override;
    // The whole display: false for a null rectangle.
    virtual bool OnDirtyRect(ZI50::TRect* rect);

    // The fade window SetFade acts on, or null.
    static TScreenFade* GetLastConstructed() { return sLast; }

private:
    bool StopsIndicator() const;

    float mFade;
    std::shared_ptr<ZI50::TTexture> mTexture;
    static TScreenFade* sLast;
};
