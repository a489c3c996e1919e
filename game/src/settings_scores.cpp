// TSettings: the game's high-score identity (two game modes, two medal names)
// and the local scores and medals kept by the high-score client: the
// outcome of a level or shift, the medal queries, and a deleted player's
// data. Medal names: indexes 0 to 4 the five hotels' medals (a hotel's last
// level won), 5 the story's end (level 50 won), 6 every level won at
// expert, 7 the VIP room's completion medal. A medal index without a name
// is skipped with a warning: the client keeps one medal per name, so a
// medal kept under the empty name would hide every later one.
#include "settings.h"

#include "cv/cvhiscores.h"
#include "cv/dbg.h"
#include "cv/gamestate.h"

using namespace ZI50;

namespace {

// Every hotel has a medal of its own: with names for the first two only, the
// last three hotels' medals had no name and were never kept.
const char* const kMedalNames[5] = {"vantrel-skeleton_medal1", "vantrel-skeleton_medal2",
                                    "vantrel-skeleton_medal3", "vantrel-skeleton_medal4",
                                    "vantrel-skeleton_medal5"};
// The VIP room's completion medal has a name of its own: under a venue
// medal's name, earning one would read as earning both.
const int kScoresVipMedalIndex = 7;
const char kScoresVipMedalName[] = "vantrel-skeleton_medalvip";
// The story's two medals of the last level's win: without names of their own
// they would never be kept.
const int kStoryEndMedalIndex = 5;
const char kStoryEndMedalName[] = "vantrel-skeleton_medalstory";
const int kAllExpertMedalIndex = 6;
const char kAllExpertMedalName[] = "vantrel-skeleton_medalexpert";
const char* const kGameModeNames[2] = {"vantrel-skeleton_gamemode1", "vantrel-skeleton_gamemode2"};
// The data text kept with every medal of a finished level.
const char kMedalData[] = "12345";

} // namespace

void TSettings::SetCurrentGameMode(int mode)
{
    if ((unsigned)mode > 1u)
        return;
    mGameMode = mode;
    if (mHiscores)
        mHiscores->SetProperty(TCvHiscores::kGameMode, kGameModeNames[mode]);
}

void TSettings::ApplyScorePlayer()
{
    if (mHiscores)
        mHiscores->SetProperty(TCvHiscores::kPlayerName, GetCurrentUserName());
}

void TSettings::ClearPlayerScores(const str& name)
{
    if (mHiscores)
        mHiscores->ClearPlayerData(name);
}

void TSettings::LogHighScore(int score, bool firstMedal, bool secondMedal, bool venueMedal, int venue)
{
    // Game mode 0 keeps each player's best score only; mode 1 every score.
    if (mHiscores)
        mHiscores->KeepScore(score, mGameMode == 0, str());
    const struct {
        bool set;
        int index;
    } medals[3] = {{firstMedal, 5}, {secondMedal, 6}, {venueMedal, venue - 1}};
    for (const auto& medal : medals) {
        if (medal.set)
            KeepMedalByIndex(medal.index);
    }
    if (TGameState* bus = TGameState::GetInstance())
        bus->SetState("LastGameHiScore", score);
}

void TSettings::KeepMedalByIndex(int index)
{
    str name = GetCVMedalName(index);
    if (name.empty()) {
        cvWriteDbg("Warning: no medal name for medal index %d; medal not kept", index);
        return;
    }
    if (mHiscores)
        mHiscores->KeepMedal(name, TCvHiscores::kPerGame, kMedalData);
}

void TSettings::CatchUpHighScore(int score, bool storyEnd, bool allExpert, const std::vector<int>& venues)
{
    if (!mHiscores || GetCurrentUser() < 0 || score <= 0)
        return;
    const str player = GetCurrentUserName();
    const int mode = mGameMode;
    SetCurrentGameMode(0);
    int best = 0;
    if (!mHiscores->GetUserScore(false, &best, nullptr, nullptr) || best < score) {
        cvWriteDbg("Warning: the high scores lack %s's saved total of %d (the game stopped before they were "
                   "saved); kept now", player, score);
        mHiscores->KeepScore(score, true, str());
    }
    // A held medal is kept again without a write.
    const int held = mHiscores->GetNumMedalsEarned();
    if (storyEnd)
        KeepMedalByIndex(kStoryEndMedalIndex);
    if (allExpert)
        KeepMedalByIndex(kAllExpertMedalIndex);
    for (int venue : venues)
        KeepMedalByIndex(venue - 1);
    if (mHiscores->GetNumMedalsEarned() > held)
        cvWriteDbg("Warning: %d of %s's medals were missing from the high scores; kept now",
                   mHiscores->GetNumMedalsEarned() - held, player);
    SetCurrentGameMode(mode);
}

int TSettings::NumEarnedMedals()
{
    return mHiscores ? mHiscores->GetNumMedalsEarned() : 0;
}

int TSettings::NumMedalsToSubmit()
{
    return mHiscores ? mHiscores->GetNumMedalsToSubmit() : 0;
}

str TSettings::GetMedalName(int i)
{
    str name;
    if (mHiscores)
        mHiscores->GetEarnedMedalInfo(i, &name, nullptr, nullptr, nullptr);
    return name;
}

int TSettings::GetMedalType(int i)
{
    // -1 for an index outside the earned medals.
    TCvHiscores::EMedalType type = TCvHiscores::kPerGame;
    if (!mHiscores || !mHiscores->GetEarnedMedalInfo(i, nullptr, &type, nullptr, nullptr))
        return -1;
    return (int)type;
}

str TSettings::GetMedalGameMode(int i)
{
    str mode;
    if (mHiscores)
        mHiscores->GetEarnedMedalInfo(i, nullptr, nullptr, &mode, nullptr);
    return mode;
}

str TSettings::GetMedalGameData(int i)
{
    str data;
    if (mHiscores)
        mHiscores->GetEarnedMedalInfo(i, nullptr, nullptr, nullptr, &data);
    return data;
}

str TSettings::GetCVMedalName(int i)
{
    if (i == kScoresVipMedalIndex)
        return str(kScoresVipMedalName);
    if (i == kStoryEndMedalIndex)
        return str(kStoryEndMedalName);
    if (i == kAllExpertMedalIndex)
        return str(kAllExpertMedalName);
    return (unsigned)i <= 4u ? str(kMedalNames[i]) : str();
}

str TSettings::GetCVGameModeName(int i)
{
    return (unsigned)i <= 1u ? str(kGameModeNames[i]) : str();
}
