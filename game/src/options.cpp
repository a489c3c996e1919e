// TOptions: check boxes set from the settings, and the two mute globals.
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
        SetBox(this, "fullscreen", settings->IsFullScreen());
        SetBox(this, "letterbox", settings->IsLetterbox());
        TPrefsDB* prefs = settings->GetPrefs();
        SetBox(this, kEffectsMute, prefs->GetInt(TSettings::kSoundOff, 0) == 1);
        SetBox(this, kMusicMute, prefs->GetInt(TSettings::kMusicOff, 0) == 1);
    }
    TWindow::PostChildrenInit(style);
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
