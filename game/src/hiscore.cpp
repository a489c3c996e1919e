// THiscore: request states, the button messages, the 20 ms poll, and filling
// the script's named children. Names from the service are shown as typed
// (markup characters escaped); each row's name starts from the script's line
// height before it is shrunk to fit. Without tables from the service the
// table arrows request nothing.
#include "hiscore.h"

#include "cv/cvhiscores.h"
#include "cv/dbg.h"
#include "cv/message.h"
#include "cv/platform.h"
#include "cv/richtext.h"
#include "cv/script.h"
#include "cv/stringtable.h"
#include "cv/textwindow.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "settings.h"

using namespace ZI50;

// Runs the high-score window as a small state machine. Buttons and a finished submission set the
// state through Request or directly; OnTaskAnimate then polls the client while an answer is due,
// going from tables to scores to the online view, or to the failed state. UpdateText hides every
// text and shows what the present state needs, filling the rows through UpdateScoresTable, and
// UpdateButtons lets the window script refresh its buttons. Both read the members afresh, so a
// change of state, mode or category must be made before they are called.
const char* const THiscore::kTitlePrefix = "<outline color=\"042E4C\" size='2'>";

namespace {

// Children hidden by HideAllText besides the forty row windows.
const char* const kTexts[] = {"eligible", "eligibleasterisk", "server", "error", "info", "category",
                              "local", "global", "topplayers", "congratulations", "dnq", "yourrank",
                              "yourrankglobalinfo", "rankvalue", "scrollup", "scrolldown"};

bool LocalOnly()
{
    return TPlatform::IsEnabled(TPlatform::kHiscoreLocalOnly);
}

// Accepts null, so a child that the script does not define is simply skipped.
void SetShown(TWindow* window, bool visible)
{
    if (window)
        window->SetFlag(TWindow::kVisible, visible);
}

// Falls back to the label itself when there is no string table, so the text is never left blank
// for that reason.
str LocalText(const char* label, const str& param = str())
{
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    return table ? table->GetString(label, param) : str(label);
}

} // namespace

THiscore::THiscore() : mSelf(std::make_shared<THiscore*>(this))
{
    TSettings* settings = TSettings::GetInstance();
    mClient = settings ? settings->GetHiscores() : nullptr;
    if (!mClient)
        cvWriteDbg("Warning: the high-score window has no high-score client; it shows nothing");
    RegisterLua();
}

// Looks the row windows up once and keeps the pointers, since each refresh walks all of them. The
// mode is reset before UpdateText, which reads it back from the settings for the title.
void THiscore::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    StartWindowAnimation(20, TAnimTask::kFromNow);
    SetGameMode(0);
    for (int n = 1; n <= kRows; ++n) {
        mNames[n - 1] = TWindow::GetCast<TText>(GetChildWindow(str::getFormatted("name%d", n), -1));
        // Must be read before the first UpdateText: FitName may shrink the line height, and this
        // is the value it starts from for each new name.
        if (mNames[n - 1] && mNames[n - 1]->GetGraphic())
            mNameHeights[n - 1] = mNames[n - 1]->GetGraphic()->GetLineHeight();
        mScores[n - 1] = TWindow::GetCast<TText>(GetChildWindow(str::getFormatted("score%d", n), -1));
        // The rank windows are named by the bare row number, "1", "2" and so on.
        mRanks[n - 1] = TWindow::GetCast<TText>(GetChildWindow(str::getFormatted("%d", n), -1));
        mIcons[n - 1] = GetChildWindow(str::getFormatted("p1_%d", n), -1);
    }
    // UpdateText keeps the right panel hidden in local-only mode, so the left one moves over by
    // 130; a left edge of 40 becomes 170.
    if (LocalOnly()) {
        if (TWindow* panel = GetChildWindow("leftpanel", -1)) {
            TRect r = panel->GetWindowRect();
            panel->SetWindowPos(r.left + 130, r.top);
        }
    }
    mGameMode = TWindow::GetCast<TText>(GetChildWindow("gamemode", -1));
    UpdateText();
    UpdateButtons();
}

void THiscore::SetGameMode(int mode)
{
    if (TSettings* settings = TSettings::GetInstance())
        settings->SetCurrentGameMode(mode);
}

// Enters a waiting state and sends the matching request: the tables for kWaitTables, otherwise the
// scores of mCategory. The answer is picked up later by OnTaskAnimate.
void THiscore::Request(int state)
{
    mState = state;
    if (!mClient)
        return;
    if (state == kWaitTables)
        mClient->RequestCategoryInformation();
    else
        mClient->RequestScores(mCategory);
}

bool THiscore::OnMessage(TMessage* message)
{
    if (!message || message->GetKind() != TMessage::kButtonPress)
        return false;
    const str& name = message->GetName();
    TSettings* settings = TSettings::GetInstance();
    if (name == "gamemodeleft" || name == "gamemoderight") {
        // While an answer is awaited or after a failure the mode stays as it is.
        if (mState != kLocal && mState != kOnline)
            return false;
        int mode = settings ? settings->GetCurrentGameMode() : 0;
        // There are two modes, 0 and 1, so either arrow swaps them: left takes 0 to 1 and 1 to 0,
        // right gives (0 + 1) % 2 = 1 and (1 + 1) % 2 = 0.
        mode = name == "gamemodeleft" ? (mode == 0 ? 1 : mode - 1) : (mode + 1) % 2;
        SetGameMode(mode);
        // Online scores have to be asked for again after the mode changes; the local table is just
        // read again by UpdateText.
        if (mState == kOnline)
            Request(kWaitScores);
        // The verdict on a submission is dropped once the player moves to another mode.
        mSubmission = kNoSubmission;
        UpdateText();
        UpdateButtons();
        return true;
    }
    if (name == "categoryleft" || name == "categoryright") {
        int count = mClient ? mClient->GetCategoryCount() : 0;
        // No tables from the service yet: nothing to step through.
        if (count <= 0)
            return true;
        // Wraps at both ends: with 3 tables, left from 0 gives 2 and right from 2 gives 0.
        mCategory = name == "categoryleft" ? (mCategory - 1 < 0 ? count - 1 : mCategory - 1)
                                           : (mCategory + 1 >= count ? 0 : mCategory + 1);
        Request(kWaitScores);
        UpdateText();
        UpdateButtons();
        return true;
    }
    if (name == "view") {
        // An earlier verdict must not reappear when the player opens the online view by hand.
        mSubmission = kNoSubmission;
        Request(kWaitTables);
        UpdateText();
        UpdateButtons();
        return false;
    }
    if (name == "viewlocal") {
        mState = kLocal;
        UpdateText();
        UpdateButtons();
        return false;
    }
    if (name == "scrollup" || name == "scrolldown") {
        // May run past either end here; UpdateScoresTable brings it back into range before any row
        // is read.
        mScroll += name == "scrollup" ? -kRows : kRows;
        UpdateText();
        return false;
    }
    return false;
}

bool THiscore::OnTaskAnimate()
{
    // Polls only while a request is outstanding; in the other states a tick does nothing.
    if ((mState != kWaitTables && mState != kWaitScores) || !mClient)
        return true;
    str message;
    int status = mClient->GetServerRequestStatus(&message, nullptr);
    TWindowManager* manager = TWindowManager::GetInstance();
    if (status == TCvHiscores::kFailure) {
        mError = message;
        mState = kFailed;
        UpdateText();
        UpdateButtons();
        if (manager)
            manager->InvalidateScreen();
    } else if (status == TCvHiscores::kSuccess) {
        // The tables come first, then the scores. Both waiting states show the same "server" text,
        // so nothing is redrawn between them.
        if (mState == kWaitTables)
            Request(kWaitScores);
        else {
            mState = kOnline;
            UpdateText();
            UpdateButtons();
            if (manager)
                manager->InvalidateScreen();
        }
    }
    return true;
}

bool THiscore::EligibleScoreAvailable()
{
    // Only the existence of such a score matters, so no details are asked for.
    return mClient && mClient->GetUserBestScore(TCvHiscores::kUnsubmittedLocal, nullptr, nullptr, nullptr);
}

bool THiscore::ScoreAvailable()
{
    return mClient && mClient->GetUserBestScore(TCvHiscores::kBestLocal, nullptr, nullptr, nullptr);
}

void THiscore::LaunchPrivacyPolicy()
{
    if (TSettings* settings = TSettings::GetInstance())
        settings->OpenPrivacyPolicy();
}

// Starts the full online sequence and remembers the verdict meanwhile. UpdateText shows it only in
// kOnline, that is, after both requests have succeeded; neither Request nor the poll clears it.
void THiscore::SubmissionDone(bool qualified)
{
    Request(kWaitTables);
    mSubmission = qualified ? kQualified : kNotQualified;
    UpdateText();
    UpdateButtons();
}

void THiscore::Show(const char* name, bool visible)
{
    SetShown(GetChildWindow(name, -1), visible);
}

void THiscore::HideAllText()
{
    for (int i = 0; i < kRows; ++i) {
        SetShown(mNames[i], false);
        SetShown(mScores[i], false);
        SetShown(mRanks[i], false);
        SetShown(mIcons[i], false);
    }
    for (const char* name : kTexts)
        Show(name, false);
}

// Rebuilds the whole view from mState. Since everything listed in kTexts starts hidden, each
// branch only has to show its own windows. The right panel is not in that list and is therefore
// set explicitly both ways.
void THiscore::UpdateText()
{
    HideAllText();
    TSettings* settings = TSettings::GetInstance();
    int mode = settings ? settings->GetCurrentGameMode() : 0;
    if (mGameMode)
        mGameMode->SetText(str(kTitlePrefix) + LocalText(mode == 0 ? "gamemode1" : "gamemode2"));
    const bool localOnly = LocalOnly();
    Show("rightpanelsmall", !localOnly && mState != kLocal);
    if (mState == kLocal || mState == kOnline)
        UpdateScoresTable();
    if (mState == kLocal) {
        bool eligible = EligibleScoreAvailable();
        Show("eligible", eligible);
        Show("eligibleasterisk", eligible);
        Show("info", true);
    }
    if (mState == kOnline) {
        Show("category", true);
        str category;
        if (mClient && mClient->GetCategoryName(mCategory, &category))
            if (TText* text = TWindow::GetCast<TText>(GetChildWindow("category", -1)))
                text->SetText(cvEscapeMarkup(category));
        // The general note is the default; a verdict or a known rank replaces it. A qualified
        // player with a rank sees both the congratulations and the rank.
        Show("yourrankglobalinfo", true);
        int rank = 0;
        bool ranked = mClient && mClient->GetUserBestScore(TCvHiscores::kGlobal, nullptr, &rank, nullptr);
        if (mSubmission == kQualified) {
            Show("congratulations", true);
            Show("yourrankglobalinfo", false);
        } else if (mSubmission == kNotQualified) {
            Show("dnq", true);
            Show("yourrankglobalinfo", false);
        }
        if (ranked) {
            if (TText* text = TWindow::GetCast<TText>(GetChildWindow("yourrank", -1)))
                text->SetText(LocalText("yourrank", str::getFormatted("%d", rank)));
            Show("yourrank", true);
            Show("yourrankglobalinfo", false);
        }
    }
    if (mState == kWaitTables || mState == kWaitScores)
        Show("server", true);
    if (mState == kFailed) {
        if (TText* text = TWindow::GetCast<TText>(GetChildWindow("error", -1)))
            text->SetText(cvEscapeMarkup(mError));
        Show("error", true);
    }
    // Has to come last, because it overrides what the kLocal branch has just shown.
    if (localOnly) {
        Show("info", false);
        Show("eligible", false);
        Show("eligibleasterisk", false);
    }
}

// Fills the rows from mScroll on. Rows without an entry stay hidden, as HideAllText left them, so
// that call must come first.
void THiscore::UpdateScoresTable()
{
    const bool localOnly = LocalOnly();
    const bool local = mState != kOnline;
    int n = mClient ? mClient->GetScoreCount(local) : 0;
    if (!local) {
        Show("global", !localOnly);
        // Keeps at least five entries on the last page: with 23 entries and ten rows, scrolling
        // from 10 to 20 is cut to 18 and shows the last five. With fewer than five entries n - 5
        // is negative, so the check against 0 must follow this one.
        if (mScroll > n - 5)
            mScroll = n - 5;
        if (mScroll < 0)
            mScroll = 0;
        Show("scrollup", mScroll > 0);
        Show("scrolldown", mScroll + kRows < n);
    } else {
        Show("local", !localOnly);
        Show("topplayers", localOnly);
        Show("scrollup", false);
        Show("scrolldown", false);
        // The local table shows only its first page, and a later online view starts at the top
        // again.
        mScroll = 0;
    }
    const bool icons = !localOnly && !TPlatform::IsEnabled(TPlatform::kHiscoreAnonymous);
    // Without a client n is 0, so the loop never reaches the unchecked mClient call in its body.
    for (int r = 0; r < kRows && mScroll + r < n; ++r) {
        int rank = 0, score = 0;
        bool anonymous = true;
        str name;
        // An entry that cannot be read leaves its row hidden and the following rows in their
        // places.
        if (!mClient->GetScore(local, mScroll + r, &rank, &name, &anonymous, &score, nullptr))
            continue;
        if (TText* text = mNames[r]) {
            SetShown(text, true);
            text->SetText(cvEscapeMarkup(name));
            // Measures the text in the window, so it must follow SetText.
            FitName(text, mNameHeights[r]);
        }
        if (TText* text = mScores[r]) {
            SetShown(text, true);
            text->SetText(str::getFormatted("%d", score));
        }
        if (TText* text = mRanks[r]) {
            SetShown(text, true);
            text->SetText(str::getFormatted("%d.", rank));
        }
        SetShown(mIcons[r], icons && !anonymous);
    }
}

// Tries the script's own line height first. If the name does not fit, it starts again from
// kNameLineHeight and goes down one step at a time; from 20 it would try 19, then 18. It stops at
// 1 even if the name is still too large.
void THiscore::FitName(TText* text, unsigned designed)
{
    TTextGraphic* graphic = text->GetGraphic();
    if (!graphic)
        return;
    // A short name after a long one is not left at the long one's size.
    if (designed > 0)
        graphic->SetLineHeight(designed);
    auto fits = [&]() {
        TRect bounds;
        text->GetTextBounds(&bounds);
        // The right edge must stay strictly inside, while the bottom may touch: in a window 200
        // wide, 199 fits and 200 does not.
        return bounds.right < (int)text->GetWindowWidth() && bounds.top >= 0 &&
               bounds.bottom <= (int)text->GetWindowHeight();
    };
    if (fits())
        return;
    unsigned height = kNameLineHeight;
    graphic->SetLineHeight(height);
    while (!fits() && height > 1)
        graphic->SetLineHeight(--height);
}

// The choice of buttons is left to the script's Lua function of the same name; without a window
// script nothing happens.
void THiscore::UpdateButtons()
{
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindowScript* script = manager ? manager->GetScript() : nullptr;
    if (script)
        script->DoLuaString("UpdateButtons();");
}
