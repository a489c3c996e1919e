// A display that does nothing of its own, for tests that install a display
// of theirs (TDisplay::SetInstance): it holds a mode and answers with it;
// a test derives from it and overrides what it watches.
// Header-only; depends on cv/display.h.
#pragma once
#include "cv/display.h"
#include <memory>

namespace stubdisplay {

class TStubDisplay : public ZI50::TDisplay
{
public:
    ZI50::THandheldPlatform::TDisplayMode mMode;

    bool SetDisplayMode(const ZI50::TPlatform::TDisplayMode&) override { return false; }
    ZI50::TPlatform::TDisplayMode GetDisplayMode() override { return mMode; }
    bool IsWindowedOK() override { return false; }
    void SetWindowTitle(const char*) override {}
    void BringDisplayToFront() override {}
    void SetCursor(std::shared_ptr<ZI50::TTexture>) override {}
    void ShowMouseCursor(bool) override {}
    bool IsShowingMouseCursor() override { return false; }
    void SetMousePosition(ZI50::TPoint) override {}
    void PushRenderView(const ZI50::TRenderView&) override {}
    ZI50::TRenderView PopRenderView() override { return ZI50::TRenderView(); }
    void Redraw() override {}
    ZI50::TCvVectorList<ZI50::TPlatform::TDisplayMode>& GetDisplayModes() override { return mModes; }
    bool SetHandheldDisplayMode(const ZI50::THandheldPlatform::TDisplayMode&) override { return false; }
    ZI50::THandheldPlatform::TDisplayMode GetHandheldDisplayMode() const override { return mMode; }

private:
    ZI50::TCvVectorList<ZI50::TPlatform::TDisplayMode> mModes;
};

} // namespace stubdisplay
