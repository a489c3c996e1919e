// THandheldPlatform: services of a device with a touch screen (display mode
// with scaling and orientation, keyboard, activity indicator, input queue).
// Depends on cv/platform.h and cv/math.h.
#pragma once
#include <cstdint>
#include "cv/math.h"
#include "cv/platform.h"
#include "cv/str.h"

namespace ZI50 {

class THandheldPlatform
{
public:
    // The display mode of a handheld display: the platform's mode, then the
    // scaling (0 none, 1 stretch, 2 fit keeping the aspect) and the
    // orientation (1 landscape, anything else portrait).
    struct TDisplayMode : public TPlatform::TDisplayMode
    {
        TDisplayMode();
        explicit TDisplayMode(const TPlatform::TDisplayMode& base, int32_t scaling = 0,
                              int32_t orientation = 1);
        int32_t mScaling = 0;
        int32_t mOrientation = 1;
    };

    enum eActivityIndicatorStyle { kIndicatorLarge = 0, kIndicatorGray = 1, kIndicatorWhite = 2 };

    static THandheldPlatform* GetInstance();

    bool IsOtherAudioPlaying();   // false: nothing shares the sound here
    void ClearAllInputEvents();   // the display's ClearAllInputEvents
    void StartActivityIndicator(int style, TPoint point);
    void StopActivityIndicator();
    float GetDeviceScale();       // 1.0
    void SetKeyboardText(const str& text);
    void HideKeyboard();
    void ExposeKeyboard();
    // The display's current mode (1024 x 768 before there is a display).
    TPlatform::TDisplayMode GetDisplayMode();
    // Applies the mode, then reports the display change to the platform.
    void SetDisplay(const TDisplayMode& mode);
};

} // namespace ZI50
