// TScreen: the root window the platform puts under all windows when the
// display mode is first reported. Named "_screen_", opaque; fills the
// viewport with transparent black and draws the window manager's cache
// texture when there is one.
// Depends on cv/modalwindow.h.
#pragma once
#include "cv/modalwindow.h"

namespace ZI50 {

class TScreen : public TModalWindow {
    CV_WINDOW_RTTI(TScreen, TModalWindow)
public:
    TScreen();
    void Draw() override;

private:
    bool mFill = true;
    bool mNoFill = false;
    TColor mFillColor;
};

} // namespace ZI50
