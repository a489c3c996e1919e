// TOptions: check boxes set from the settings (the display's two following
// the display while the window is open), and the two mute globals.
#include "options.h"

#include "cv/button.h"
#include "settings.h"

using namespace ZI50;

const char* const kEffectsMute = "effectsmute";
const char* const kMusicMute = "musicmute";

void TOptionsRegisterLua();  // options_lua.cpp

TOptions::TOptions()
{
    TOptionsRegisterLua();
}

TOptions::~TOptions() = default;

namespace {

void SetBox(TWindow* root, const char* name, bool on)
{
    TButton* button = TWindow::GetCast<TButton>(root->GetChildWindow(name, -1));
    if (button)
        button->SetOn(on);
}

} // namespace

void TOptions::PostChildrenInit(TWindowStyle& style)
{
    TSettings* settings = TSettings::GetInstance();
    if (settings) {
        ShowDisplay(settings);
        TPrefsDB* prefs = settings->GetPrefs();
        SetBox(this, kEffectsMute, prefs->GetInt(TSettings::kSoundOff, 0) == 1);
        SetBox(this, kMusicMute, prefs->GetInt(TSettings::kMusicOff, 0) == 1);
        // A desktop display also changes from outside (the window manager
        // takes the window out of full screen): the boxes follow it.
        StartWindowAnimation(kDisplayCheckMs, TAnimTask::kFromNow);
    }
    TWindow::PostChildrenInit(style);
}

void TOptions::ShowDisplay(TSettings* settings)
{
    mShownFullScreen = settings->IsFullScreen();
    mShownLetterbox = settings->IsLetterbox();
    SetBox(this, "fullscreen", mShownFullScreen);
    SetBox(this, "letterbox", mShownLetterbox);
}

bool TOptions::OnTaskAnimate()
{
    // Only a change of the display moves the boxes: a box the player just
    // flipped, whose switch the display refused, is the script's to put back.
    TSettings* settings = TSettings::GetInstance();
    if (settings && (settings->IsFullScreen() != mShownFullScreen || settings->IsLetterbox() != mShownLetterbox))
        ShowDisplay(settings);
    return true;
}

void TOptions::ToggleEffectsMute()
{
    if (TSettings* settings = TSettings::GetInstance())
        settings->ToggleSoundMute();
}

void TOptions::ToggleMusicMute()
{
    if (TSettings* settings = TSettings::GetInstance())
        settings->ToggleMusicMute();
}
