// TLoading: the loading bar (window type "Loading"). It watches the loading
// progress of the window script's asset groups, fills a red bar in
// proportion, and asks its dialog's script to close the dialog (through the
// Lua command queue) once everything is loaded. Attached when the assets are
// already more than 98 % loaded, it hides its parent at once so that the
// dialog does not flash up. Style: a table "loadingbar" {x, y, w, h}.
// Depends on cv/window.h.
#pragma once
#include "cv/window.h"
#include <cstdint>

class TLoading : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(TLoading, ZI50::TWindow)
public:
    TLoading();
    ~TLoading() override;

    bool OnNewParent() override;
    void Init(ZI50::TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override;

    // The asset groups' progress (1 when there are none); posts the close
    // command when it reaches 1.
    float CheckLoaded();
    // Posts the close command once.
    void Done();

    bool IsDone() const { return mDone; }
    ZI50::TRect GetBarRect() const { return ZI50::TRect(mLeft, mTop, mRight, mBottom); }
    // Right edge of the filled part at progress p.
    int FillRight(float progress) const;

private:
    int32_t mLeft, mTop, mRight, mBottom;
    bool mDone;
};
