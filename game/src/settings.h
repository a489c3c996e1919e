// TSettings: the game's one object for what is stored per player or per
// install: player profiles and their sound settings in the preferences
// database ("user:prefsdb.dat"), the display's start-up mode and toggles,
// the other-audio check, the high-score client with its identity (game modes
// and medal names) and the Lua globals the menu scripts call. Created once at
// start-up (CreateSettings, then InitGameToSettings) and reached through
// GetInstance. Main thread only.
// Depends on cv/handheld.h, cv/prefsdb.h, cv/str.h; the sound manager, the
// platform, the window manager and the game-state bus in the .cpp files.
#pragma once
#include "cv/handheld.h"
#include "cv/prefsdb.h"
#include "cv/str.h"
#include <memory>
#include <vector>

class TCustomCursor;
namespace ZI50 {
class TAnimTask;
class TCvHiscores;
}

class TSettings
{
public:
    // The preferences of the shell.
    static const char* const kName;        // "name"
    static const char* const kSoundLevel;  // "soundlevel": thousandths
    static const char* const kMusicLevel;  // "musiclevel": thousandths
    static const char* const kSoundOff;    // "soundoff": 1 = effects muted
    static const char* const kMusicOff;    // "musicoff": 1 = music muted
    static const char* const kFullScreen;  // "fullscreen": install-wide
    static const char* const kLetterbox;   // "letterbox": install-wide
    // "scoreslost": install-wide, 1 from the start that found saved high
    // scores lost until the player has closed the notice that tells it.
    static const char* const kScoresLost;
    // Configuration key of the privacy-policy address (http or https only).
    static const char* const kPrivacyPolicyKey;  // "privacypolicyurl"
    static const int kDefaultLevel = 750;
    // Sound manager groups.
    static const int kEffectsType = 0;
    static const int kMusicType = 1;
    // Scaling of the display mode: the picture fills the display (letterboxed
    // when the "letterbox" switch is on).
    static constexpr int kStretchScaling = 1;
    // Period of the other-audio check.
    static const unsigned kAudioCheckMs = 250;

    // Destroys the previous instance, makes a new one and returns it.
    static TSettings* CreateSettings();
    // The instance, null before CreateSettings.
    static TSettings* GetInstance();
    // Destroys the instance (tests and tools; the program keeps it).
    static void DeleteSettings();

    ~TSettings();
    TSettings(const TSettings&) = delete;
    TSettings& operator=(const TSettings&) = delete;

    // The start-up display mode, the current player's sound, and the cursor
    // overlay window.
    void InitGameToSettings();
    // The start-up display mode: 1024 x 768, stretched, with the stored
    // install-wide "fullscreen" (default on) and "letterbox" (default off).
    ZI50::THandheldPlatform::TDisplayMode StartDisplayMode();

    // --- players ---
    int GetNumUsers();
    int GetCurrentUser();
    ZI50::str GetUserName(int index);
    ZI50::str GetCurrentUserName();
    void ChangeCurrentUserName(const ZI50::str& name);
    // Exact comparison (case and every character).
    bool IsNameInUse(const ZI50::str& name);
    // Adds a player with the current player's sound values and makes it current.
    void CreateNewUser(const ZI50::str& name);
    // Ignored for an index not below the number of players; a negative index
    // clears the current player.
    void SetCurrentUser(int index);
    // Ignored for an index outside the profiles.
    void DeleteUser(int index);

    // --- sound and display ---
    void SetSoundForCurrentUser();
    void ToggleSoundMute();
    void ToggleMusicMute();
    bool IsFullScreen();
    bool IsLetterbox();
    bool ToggleFullScreen();
    bool ToggleLetterbox();
    void UpdateFullScreen();

    // --- high-score identity ---
    void SetCurrentGameMode(int mode);
    int GetCurrentGameMode() const { return mGameMode; }
    void LogHighScore(int score, bool firstMedal, bool secondMedal, bool venueMedal, int venue);
    // Brings the story's table (game mode 0, each player's best) and the
    // medals up to what the current player's saved progress holds: a stop
    // between a won level's commit and the saved scores' write leaves them
    // behind. score is the saved total; the medals are those LogHighScore
    // keeps (the story's end, every level at expert, the hotels in venues,
    // 1 to 5). Nothing is written when nothing is missing.
    void CatchUpHighScore(int score, bool storyEnd, bool allExpert, const std::vector<int>& venues);
    int NumEarnedMedals();
    int NumMedalsToSubmit();
    ZI50::str GetMedalName(int i);
    int GetMedalType(int i);
    ZI50::str GetMedalGameMode(int i);
    ZI50::str GetMedalGameData(int i);
    ZI50::str GetCVMedalName(int i);
    ZI50::str GetCVGameModeName(int i);

    // --- other ---
    // Pops modal windows back to the first one without a parent.
    void QuitToMainMenu();
    bool CheatsEnabled();
    // The configured privacy-policy address ("" when none).
    ZI50::str GetPrivacyPolicyUrl();
    // Opens it in the browser when it is an http or https link; false otherwise.
    bool OpenPrivacyPolicy();

    ZI50::TPrefsDB* GetPrefs() { return mPrefs.get(); }
    // The high-score client (scores and medals in "user:hiscore.dat").
    ZI50::TCvHiscores* GetHiscores() { return mHiscores.get(); }
    // Tells the player, in a message box, what a damaged database lost, that
    // damaged saved scores lost some high scores (each kept in the database
    // until the player has closed its box), or that changes cannot be saved
    // (once, and again when saving fails after it had worked again)
    // (settings_notice.cpp). One box at a time: closing one
    // shows the next. The database and the high-score client log every
    // failure themselves.
    void CheckSaving();
    // What a damaged database lost, as the player is told it: the players
    // who lost part of their progress by name, and how many could not be kept.
    ZI50::str LossNoticeText();
    // The player closed a notice: the one of what was lost (kLossNotice) or
    // of lost high scores (kScoresNotice) is not shown again; the next
    // notice due, if any, is shown.
    enum ENotice { kLossNotice, kScoresNotice, kFailureNotice };
    void NoticeSeen(ENotice notice);
    // Commits and closes the preferences database at shut-down, so that it is
    // one file again; then, when the progress is saved, a last try to write
    // the saved scores an earlier save could not. Later changes stay in memory.
    void ClosePrefs();

    // --- saving (settings_saving.cpp) ---
    // Why the player's progress or scores cannot be saved ("" while they can).
    ZI50::str SaveFailure();
    // Writes what earlier saves could not: the preferences' kept changes,
    // then the saved scores that follow them (the file and its second copy);
    // true when everything is saved. Run every few seconds while something
    // is unsaved.
    bool SaveKept();
    // Period of those tries.
    static const unsigned kSaveRetryMs = 3000;
    TCustomCursor* GetCustomCursor() const { return mCustomCursor; }
    // Called by the cursor window when the window manager deletes it.
    void ForgetCustomCursor(TCustomCursor* cursor);

    // The number of other-audio checks alive (one once sound was applied).
    static int GetAudioCheckCount();

    // Registers the Lua globals in the window manager's script state (done by
    // the constructor; again after a new script state is attached).
    void RegisterLuaFunctions();

private:
    TSettings();
    // Starts the other-audio check unless one is running.
    static void StartAudioCheck();
    // Hands a task to the platform's task list (the window manager's where
    // there is no platform yet); with neither, the task is deleted.
    static void AdoptTask(ZI50::TAnimTask* task);
    // The high-score side of a change of player (settings_scores.cpp).
    void ApplyScorePlayer();
    void ClearPlayerScores(const ZI50::str& name);
    // Keeps the medal of LogHighScore's index (5 the story's end, 6 every
    // level at expert, 0 to 4 a hotel); a medal without a name is skipped.
    void KeepMedalByIndex(int index);
    void ApplyStartDisplay();
    // At start: a profile whose name could not be read back (a damaged save)
    // is removed (and counted for the notice), and a current player that is
    // no profile is none (settings_notice.cpp).
    void DropNamelessPlayers();
    // The high-score client found saved scores lost: kept for the notice
    // (settings_notice.cpp).
    void KeepScoresLossNotice();
    // A save failed, or saved what earlier ones could not: the player is told,
    // and the tries go on until everything is saved (settings_saving.cpp).
    void OnSaveChanged();
    static void StartSaveRetry();

    TCustomCursor* mCustomCursor = nullptr;  // owned by the window manager
    std::unique_ptr<ZI50::TPrefsDB> mPrefs;
    std::unique_ptr<ZI50::TCvHiscores> mHiscores;
    int mGameMode = 0;
    bool mToldSaveFailure = false;  // until everything is saved again
    bool mToldProgressLost = false;
    bool mToldScoresLost = false;
    bool mNoticeShowing = false;  // a notice is queued or on screen
};
