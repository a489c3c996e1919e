// TSettings: creation, player profiles, sound levels and mutes, display
// toggles and the other-audio check. The high-score identity is in
// settings_scores.cpp, the Lua globals in settings_lua.cpp.
#include "settings.h"

#include "cv/animtask.h"
#include "cv/cvhiscores.h"
#include "cv/dbg.h"
#include "cv/gamestate.h"
#include "cv/handheld.h"
#include "cv/link.h"
#include "cv/modalwindow.h"
#include "cv/platform.h"
#include "cv/soundmanager.h"
#include "cv/windowmanager.h"
#include "rollover.h"

using namespace ZI50;

const char* const TSettings::kName = "name";
const char* const TSettings::kSoundLevel = "soundlevel";
const char* const TSettings::kMusicLevel = "musiclevel";
const char* const TSettings::kSoundOff = "soundoff";
const char* const TSettings::kMusicOff = "musicoff";
const char* const TSettings::kFullScreen = "fullscreen";
const char* const TSettings::kLetterbox = "letterbox";
const char* const TSettings::kScoresLost = "scoreslost";
const char* const TSettings::kPrivacyPolicyKey = "privacypolicyurl";

namespace {

TSettings* gSettings = nullptr;

// Keeps the music silent while another application plays audio. One check
// runs per process: it reads the settings at every run, so a change of player
// needs no new task.
class TCheckOtherAudioTask : public TAnimTask
{
public:
    static TCheckOtherAudioTask* sLive;
    static int sCount;

    TCheckOtherAudioTask()
    {
        sLive = this;
        ++sCount;
        SetDelay(0, kFromNow);
    }
    ~TCheckOtherAudioTask() override
    {
        --sCount;
        if (sLive == this)
            sLive = nullptr;
    }
    bool Animate() override
    {
        TSoundManager* sound = TSoundManager::GetInstance();
        THandheldPlatform* handheld = THandheldPlatform::GetInstance();
        if (sound && handheld) {
            if (handheld->IsOtherAudioPlaying()) {
                if (sound->GetVolume(TSettings::kMusicType) != 0.0f)
                    sound->SetTypeVolume(TSettings::kMusicType, 0.0f);
            } else if (sound->GetVolume(TSettings::kMusicType) == 0.0f) {
                TSettings* settings = TSettings::GetInstance();
                int musicOff = settings && settings->GetPrefs()
                                   ? settings->GetPrefs()->GetInt(TSettings::kMusicOff, 0)
                                   : 0;
                if (musicOff != 1)
                    sound->SetTypeVolume(TSettings::kMusicType, 1.0f);
            }
        }
        SetDelay(TSettings::kAudioCheckMs, kFromNow);
        return true;
    }
};

TCheckOtherAudioTask* TCheckOtherAudioTask::sLive = nullptr;
int TCheckOtherAudioTask::sCount = 0;

} // namespace

TSettings* TSettings::CreateSettings()
{
    DeleteSettings();
    gSettings = new TSettings();
    gSettings->DropNamelessPlayers();
    // The current player is applied once the instance is reachable, so that
    // the sound code sees the same database.
    gSettings->SetCurrentUser(gSettings->mPrefs->GetCurrentUser());
    return gSettings;
}

TSettings* TSettings::GetInstance()
{
    return gSettings;
}

void TSettings::DeleteSettings()
{
    TSettings* old = gSettings;
    gSettings = nullptr;
    delete old;
}

TSettings::TSettings()
{
    RegisterLuaFunctions();
    mPrefs.reset(new TPrefsDB(true));
    mHiscores.reset(new TCvHiscores(true, [this] { KeepScoresLossNotice(); }));
    // A save that fails is told where the player is, and tried again.
    mPrefs->SetSaveListener([this] { OnSaveChanged(); });
    mHiscores->SetSaveListener([this] { OnSaveChanged(); });
    SetCurrentGameMode(0);
}

TSettings::~TSettings()
{
    if (mCustomCursor) {
        mCustomCursor->SetCursorSprite(std::shared_ptr<TSprite>(), TVec2());
        mCustomCursor->SetOwner(nullptr);
    }
    mPrefs.reset();
    mHiscores.reset();
}

void TSettings::ForgetCustomCursor(TCustomCursor* cursor)
{
    if (mCustomCursor == cursor)
        mCustomCursor = nullptr;
}

void TSettings::InitGameToSettings()
{
    ApplyStartDisplay();

    SetSoundForCurrentUser();

    if (!mCustomCursor) {
        mCustomCursor = new TCustomCursor();
        mCustomCursor->SetOwner(this);
        if (TWindowManager* manager = TWindowManager::GetInstance())
            manager->AdoptOverlayWindow(mCustomCursor);
        else {
            delete mCustomCursor;
            mCustomCursor = nullptr;
        }
    }
}

// --- players ---

int TSettings::GetNumUsers()
{
    return mPrefs->GetNumUsers();
}

int TSettings::GetCurrentUser()
{
    return mPrefs->GetCurrentUser();
}

str TSettings::GetUserName(int index)
{
    if (index < 0 || index >= GetNumUsers())
        return str();
    return mPrefs->GetStr(kName, str(), index);
}

str TSettings::GetCurrentUserName()
{
    if (GetCurrentUser() < 0)
        return str();
    return mPrefs->GetStr(kName, str(), TPrefsDB::kCurrentUser);
}

void TSettings::ChangeCurrentUserName(const str& name)
{
    // Without a current player the name would land in the install-wide values.
    if (GetCurrentUser() < 0)
        return;
    mPrefs->SetStr(kName, name, TPrefsDB::kCurrentUser, true);
    CheckSaving();
}

bool TSettings::IsNameInUse(const str& name)
{
    int n = GetNumUsers();
    for (int i = 0; i < n; ++i)
        if (mPrefs->GetStr(kName, str(), i) == name)
            return true;
    return false;
}

void TSettings::CreateNewUser(const str& name)
{
    int n = GetNumUsers();
    if (n >= TPrefsDB::kMaxProfiles) {
        cvWriteDbg("Warning: no room for another player profile");
        return;
    }
    // The new player, their sound settings and their becoming current are
    // one commit: a stop in between never leaves half a player.
    TPrefsBatch batch(mPrefs.get());
    mPrefs->SetStr(kName, name, n, true);
    int soundLevel = mPrefs->GetInt(kSoundLevel, kDefaultLevel, TPrefsDB::kCurrentUser);
    int musicLevel = mPrefs->GetInt(kMusicLevel, kDefaultLevel, TPrefsDB::kCurrentUser);
    int soundOff = mPrefs->GetInt(kSoundOff, 0, TPrefsDB::kCurrentUser);
    mPrefs->SetInt(kSoundLevel, soundLevel, n, true);
    mPrefs->SetInt(kMusicLevel, musicLevel, n, true);
    mPrefs->SetInt(kSoundOff, soundOff, n, true);
    mPrefs->SetCurrentUser(n);
    batch.Commit();
    SetCurrentUser(n);
}

void TSettings::SetCurrentUser(int index)
{
    if (index >= GetNumUsers())
        return;
    mPrefs->SetCurrentUser(index < 0 ? -1 : index);
    mPrefs->Commit();
    CheckSaving();
    if (index >= 0) {
        ApplyScorePlayer();
        SetSoundForCurrentUser();
    }
}

void TSettings::DeleteUser(int index)
{
    int n = GetNumUsers();
    // A missing profile would clear the scores of every player without a name.
    if (index < 0 || index >= n)
        return;
    str name = GetUserName(index);
    // The profile's removal and the next player's becoming current are one
    // commit: a stop in between never leaves the players without a current one.
    TPrefsBatch batch(mPrefs.get());
    mPrefs->DeleteUser((unsigned)index);
    int next = index - 1;
    if (next < 0)
        next = GetNumUsers() - 1;
    SetCurrentUser(next);
    batch.Commit();
    CheckSaving();
    // The local scores go after the profile: a stop in between keeps a
    // deleted player's scores, never loses a live player's.
    ClearPlayerScores(name);
}

// --- sound ---

void TSettings::SetSoundForCurrentUser()
{
    int soundLevel = mPrefs->GetInt(kSoundLevel, kDefaultLevel, TPrefsDB::kCurrentUser);
    int musicLevel = mPrefs->GetInt(kMusicLevel, kDefaultLevel, TPrefsDB::kCurrentUser);
    int soundOff = mPrefs->GetInt(kSoundOff, 0, TPrefsDB::kCurrentUser);
    int musicOff = mPrefs->GetInt(kMusicOff, 0, TPrefsDB::kCurrentUser);
    if (TSoundManager* sound = TSoundManager::GetInstance()) {
        // Muted effects are silenced through their own type, never through
        // the master volume: that would silence the music too, and unmuting
        // the effects (which sets only their type) would never bring the
        // game's sound back. A player who muted the music or the effects
        // finds them muted after a restart, the other one playing.
        sound->SetTypeVolume(kEffectsType, soundOff == 1 ? 0.0f : (float)soundLevel / 1000.0f);
        sound->SetTypeVolume(kMusicType, musicOff == 1 ? 0.0f : (float)musicLevel / 1000.0f);
        sound->SetVolume(1.0f);
    }
    StartAudioCheck();
}

int TSettings::GetAudioCheckCount()
{
    return TCheckOtherAudioTask::sCount;
}

void TSettings::StartAudioCheck()
{
    if (TCheckOtherAudioTask::sLive)
        return;
    AdoptTask(new TCheckOtherAudioTask());
}

void TSettings::AdoptTask(TAnimTask* task)
{
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->AdoptTask(task);
    else if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->GetPlatformTasks()->AdoptTask(task);
    else
        delete task;
}

namespace {

// Flips a per-player mute key; returns the new value.
int FlipMute(TPrefsDB* prefs, const char* key)
{
    int value = (prefs->GetInt(key, 0, TPrefsDB::kCurrentUser) + 1) % 2;
    if (value < 0)
        value = -value;
    if (TGameState* bus = TGameState::GetInstance())
        bus->SetState(TGameState::kMute, value);
    prefs->SetInt(key, value, TPrefsDB::kCurrentUser, true);
    if (gSettings)
        gSettings->CheckSaving();
    return value;
}

} // namespace

void TSettings::ToggleSoundMute()
{
    int value = FlipMute(mPrefs.get(), kSoundOff);
    if (TSoundManager* sound = TSoundManager::GetInstance())
        sound->SetTypeVolume(kEffectsType, value == 1 ? 0.0f : 0.7f);
}

void TSettings::ToggleMusicMute()
{
    int value = FlipMute(mPrefs.get(), kMusicOff);
    if (TSoundManager* sound = TSoundManager::GetInstance())
        sound->SetTypeVolume(kMusicType, value == 1 ? 0.0f : 1.0f);
}

// --- display ---

namespace {

// The display's mode as the platform reports it (the display's own).
TPlatform::TDisplayMode CurrentDisplay()
{
    return THandheldPlatform::GetInstance()->GetDisplayMode();
}

} // namespace

bool TSettings::IsFullScreen()
{
    return CurrentDisplay().mFullscreen;
}

bool TSettings::IsLetterbox()
{
    return CurrentDisplay().mLetterbox;
}

THandheldPlatform::TDisplayMode TSettings::StartDisplayMode()
{
    // 1024 x 768 landscape, full screen and not letterboxed on a first run;
    // later runs open as the player last left the two switches. The picture
    // is stretched over the display unless it is letterboxed (on a display of
    // its own size the two are the same picture).
    TPlatform::TDisplayMode base;
    base.mWidth = 1024;
    base.mHeight = 768;
    base.mThird = 0;
    base.mFullscreen = mPrefs->GetInt(kFullScreen, 1, TPrefsDB::kGlobals) != 0;
    base.mLetterbox = mPrefs->GetInt(kLetterbox, 0, TPrefsDB::kGlobals) != 0;
    return THandheldPlatform::TDisplayMode(base, kStretchScaling, 1);
}

void TSettings::ApplyStartDisplay()
{
    THandheldPlatform* handheld = THandheldPlatform::GetInstance();
    if (!handheld)
        return;
    THandheldPlatform::TDisplayMode mode = StartDisplayMode();
    handheld->SetDisplay(mode);
    // A display that refuses the stored switches keeps its own mode (the
    // fixed first-run one); the stored keys stay for a display that can.
    TPlatform::TDisplayMode now = handheld->GetDisplayMode();
    if (now.mFullscreen != mode.mFullscreen || now.mLetterbox != mode.mLetterbox)
        cvWriteDbg("Warning: the display keeps full screen %d, letterbox %d", now.mFullscreen ? 1 : 0,
                   now.mLetterbox ? 1 : 0);
}

bool TSettings::ToggleFullScreen()
{
    TPlatform* platform = TPlatform::GetInstance();
    if (!platform)
        return false;
    bool want = !platform->GetDisplay().mFullscreen;
    if (!platform->SetFullscreen(want))
        return false;
    mPrefs->SetInt(kFullScreen, want ? 1 : 0, TPrefsDB::kGlobals, true);
    return true;
}

bool TSettings::ToggleLetterbox()
{
    TPlatform* platform = TPlatform::GetInstance();
    if (!platform)
        return false;
    bool want = !platform->GetDisplay().mLetterbox;
    if (!platform->SetLetterbox(want))
        return false;
    mPrefs->SetInt(kLetterbox, want ? 1 : 0, TPrefsDB::kGlobals, true);
    return true;
}

void TSettings::UpdateFullScreen()
{
    mPrefs->SetInt(kFullScreen, IsFullScreen() ? 1 : 0, TPrefsDB::kGlobals, true);
}

// --- other ---

void TSettings::QuitToMainMenu()
{
    TWindowManager* manager = TWindowManager::GetInstance();
    if (!manager)
        return;
    while (TModalWindow* top = manager->GetTopModalWindow()) {
        if (!top->GetParent())
            break;
        manager->PopModal(top->GetID());
        if (manager->GetTopModalWindow() == top)
            break;  // not poppable: stop instead of looping
    }
}

bool TSettings::CheatsEnabled()
{
    return TPlatform::IsEnabled(TPlatform::kCheatMode);
}

str TSettings::GetPrivacyPolicyUrl()
{
    return TPlatform::GetConfig(kPrivacyPolicyKey, str());
}

bool TSettings::OpenPrivacyPolicy()
{
    str url = GetPrivacyPolicyUrl();
    if (url.empty() || !cvIsOpenableUrl(url.c_str())) {
        cvWriteDbg("Warning: the privacy-policy address is not an http or https link");
        return false;
    }
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->OpenBrowser(url);
    return true;
}
