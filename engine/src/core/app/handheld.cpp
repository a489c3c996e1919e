// THandheldPlatform: the handheld services, forwarding to the display and to
// the platform data.
#include "cv/handheld.h"
#include "cv/display.h"
#include "cv/link.h"
#include "cv/platformdata.h"

namespace ZI50 {

// These values also serve as the answer of GetDisplayMode when no display exists.
THandheldPlatform::TDisplayMode::TDisplayMode()
{
    mWidth = 1024;
    mHeight = 768;
    mThird = 0;
    mFullscreen = true;
    mLetterbox = false;
}

THandheldPlatform::TDisplayMode::TDisplayMode(const TPlatform::TDisplayMode& base, int32_t scaling,
                                              int32_t orientation)
    : TPlatform::TDisplayMode(base), mScaling(scaling), mOrientation(orientation)
{
}

THandheldPlatform* THandheldPlatform::GetInstance()
{
    // Built on the first call and kept until the program exits; callers must not delete it.
    static THandheldPlatform sInstance;
    return &sInstance;
}

bool THandheldPlatform::IsOtherAudioPlaying()
{
    return false;
}

void THandheldPlatform::ClearAllInputEvents()
{
    if (TDisplay* d = TDisplay::GetInstance())
        d->ClearAllInputEvents();
}

// Like the other calls that forward to the platform data, this is dropped silently while no
// TPlatformData instance exists.
void THandheldPlatform::StartActivityIndicator(int style, TPoint point)
{
    if (TPlatformData* data = TPlatformData::GetInstance())
        data->StartActivityIndicator(style, point);
}

void THandheldPlatform::StopActivityIndicator()
{
    if (TPlatformData* data = TPlatformData::GetInstance())
        data->StopActivityIndicator();
}

float THandheldPlatform::GetDeviceScale()
{
    // HalfSize in link.cpp multiplies by this factor, so 1.0 leaves the loading indicator at its
    // base size.
    return 1.0f;
}

void THandheldPlatform::SetKeyboardText(const str& text)
{
    if (TPlatformData* data = TPlatformData::GetInstance())
        data->SetKeyboardText(text.c_str());
}

void THandheldPlatform::HideKeyboard()
{
    if (TPlatformData* data = TPlatformData::GetInstance())
        data->HideKeyboard();
}

void THandheldPlatform::ExposeKeyboard()
{
    if (TPlatformData* data = TPlatformData::GetInstance())
        data->ExposeKeyboard();
}

TPlatform::TDisplayMode THandheldPlatform::GetDisplayMode()
{
    if (TDisplay* d = TDisplay::GetInstance())
        return d->GetDisplayMode();
    // The name here means the handheld type, whose constructor sets 1024 by 768; returning it by
    // value as the base type drops mScaling and mOrientation.
    return TDisplayMode();
}

void THandheldPlatform::SetDisplay(const TDisplayMode& mode)
{
    if (TDisplay* d = TDisplay::GetInstance())
        d->SetHandheldDisplayMode(mode);
    // The two steps are independent: the platform is told of the mode even when there was no
    // display to apply it to. With both present, the display gets the mode first.
    if (TPlatform* p = TPlatform::GetInstance())
        p->ReportDisplayChange(mode);
}

} // namespace ZI50
