// TSettings: the game's high-score identity (two game modes, two medal names)
// and the recording of a finished level or shift. This build has no
// high-score client yet: a logged score is published on the game-state bus
// ("LastGameHiScore"), the medal queries answer "none", and a deleted
// player's name is only logged. Medals whose name is empty are skipped, so
// that one empty-named medal cannot hide the later ones.
#include "settings.h"

#include "cv/dbg.h"
#include "cv/gamestate.h"

using namespace ZI50;

namespace {

const char* const kMedalNames[2] = {"vantrel-skeleton_medal1", "vantrel-skeleton_medal2"};
const char* const kGameModeNames[2] = {"vantrel-skeleton_gamemode1", "vantrel-skeleton_gamemode2"};

} // namespace

void TSettings::SetCurrentGameMode(int mode)
{
    if ((unsigned)mode > 1u)
        return;
    mGameMode = mode;
}

void TSettings::ApplyScorePlayer()
{
    // The high-score client takes the current player's name here.
}

void TSettings::ClearPlayerScores(const str&)
{
    // The high-score client drops the player's rows and medals here.
}

void TSettings::LogHighScore(int score, bool firstMedal, bool secondMedal, bool venueMedal, int venue)
{
    const struct {
        bool set;
        int index;
    } medals[3] = {{firstMedal, 5}, {secondMedal, 6}, {venueMedal, venue - 1}};
    for (const auto& medal : medals) {
        if (!medal.set)
            continue;
        str name = GetCVMedalName(medal.index);
        if (name.empty()) {
            cvWriteDbg("Warning: no medal name for medal index %d; medal not kept", medal.index);
            continue;
        }
        cvWriteDbg("TSettings: medal \"%s\" earned", name.c_str());
    }
    if (TGameState* bus = TGameState::GetInstance())
        bus->SetState("LastGameHiScore", score);
}

int TSettings::NumEarnedMedals()
{
    return 0;
}

int TSettings::NumMedalsToSubmit()
{
    return 0;
}

str TSettings::GetMedalName(int)
{
    return str();
}

int TSettings::GetMedalType(int)
{
    return -1;
}

str TSettings::GetMedalGameMode(int)
{
    return str();
}

str TSettings::GetMedalGameData(int)
{
    return str();
}

str TSettings::GetCVMedalName(int i)
{
    return (unsigned)i <= 1u ? str(kMedalNames[i]) : str();
}

str TSettings::GetCVGameModeName(int i)
{
    return (unsigned)i <= 1u ? str(kGameModeNames[i]) : str();
}
