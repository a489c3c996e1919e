// THiscore: the window behind the high-score screen ("HiscoreWindow"). It
// shows ten rows of a score table, the local table of the current game mode
// or an online table fetched through the settings' high-score client, and
// switches game modes and online tables, scrolls the online list, polls the
// client every 20 ms while a request runs, and shows the player's
// eligibility, global rank, the last submission's result and server errors.
// The high-score script lays out the screen and defines UpdateButtons; this
// window fills and shows or hides the script's named children.
// Depends on cv/window.h; the settings, the client and the text widgets in
// the .cpp.
#pragma once
#include "cv/str.h"
#include "cv/window.h"
#include <memory>

namespace ZI50 {
class TCvHiscores;
class TText;
}

class THiscore : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(THiscore, ZI50::TWindow)
public:
    enum EState { kLocal = 0, kWaitTables = 1, kWaitScores = 2, kOnline = 4, kFailed = 5 };
    enum ESubmission { kNoSubmission = 0, kQualified = 1, kNotQualified = 2 };
    static constexpr int kRows = 10;
    // The line height a long name starts shrinking from.
    static constexpr unsigned kNameLineHeight = 19;
    // Opening tag of the game-mode title (never closed).
    static const char* const kTitlePrefix;

    THiscore();
    ~THiscore() override;

    void PostChildrenInit(ZI50::TWindowStyle& style) override;
    bool OnMessage(ZI50::TMessage* message) override;
    bool OnTaskAnimate() override;

    // --- the Lua globals ---
    int GetState() const { return mState; }
    bool EligibleScoreAvailable();
    bool ScoreAvailable();
    void UpdateText();
    void LaunchPrivacyPolicy();
    void SubmissionDone(bool qualified);

    void UpdateScoresTable();
    void HideAllText();
    // Runs the script's UpdateButtons().
    void UpdateButtons();

    int GetScrollOffset() const { return mScroll; }
    int GetCategory() const { return mCategory; }
    int GetLastSubmission() const { return mSubmission; }
    const ZI50::str& GetError() const { return mError; }

private:
    void RegisterLua();
    // Starts the request of a waiting state.
    void Request(int state);
    void Show(const char* name, bool visible);
    // Gives a name its designed line height back, then shrinks it until the
    // name fits its window.
    static void FitName(ZI50::TText* text, unsigned designed);
    void SetGameMode(int mode);

    ZI50::TCvHiscores* mClient = nullptr;
    int mState = kLocal;
    int mSubmission = kNoSubmission;
    ZI50::str mError;
    int mCategory = 0;
    int mScroll = 0;
    ZI50::TText* mNames[kRows] = {};
    unsigned mNameHeights[kRows] = {};  // the line heights the script gave
    ZI50::TText* mScores[kRows] = {};
    ZI50::TText* mRanks[kRows] = {};
    ZI50::TWindow* mIcons[kRows] = {};
    ZI50::TText* mGameMode = nullptr;
    std::shared_ptr<THiscore*> mSelf;  // the Lua globals hold it weakly
};
