// TOptions: the window behind the options screen. The options script lays
// out the screen and its buttons; on opening, this window sets the four check
// boxes ("fullscreen", "letterbox", "effectsmute", "musicmute") from the
// current state (the display's two follow the display while it is open), and
// it publishes the Lua globals ToggleMusicMute and ToggleEffectsMute. All
// state lives in the player settings.
// Depends on cv/window.h; settings.h and the button widget in the .cpp.
#pragma once
#include "cv/window.h"

class TSettings;

// Names of the two mute check boxes.
extern const char* const kEffectsMute;  // "effectsmute"
extern const char* const kMusicMute;    // "musicmute"

class TOptions : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(TOptions, ZI50::TWindow)
public:
    TOptions();
    ~TOptions() override;

    void PostChildrenInit(ZI50::TWindowStyle& style) override;
    // Takes every message without acting on it.
    bool OnMessage(ZI50::TMessage* message) override { return true; }
    // Sets the display's two boxes again when the display changed since.
    bool OnTaskAnimate() override;

    // Both act on the settings only, so the globals stay safe after the
    // window has closed.
    void ToggleEffectsMute();
    void ToggleMusicMute();

    // How often the display's boxes look at the display.
    static const int kDisplayCheckMs = 100;

private:
    void ShowDisplay(TSettings* settings);
    bool mShownFullScreen = false;
    bool mShownLetterbox = false;
};
