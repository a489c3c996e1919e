// The player settings' high scores: a logged score and its medals kept by the
// high-score client of the current player and game mode, the medal queries
// (also from Lua), a deleted player's data, the bus's "LastGameHiScore", and
// the scores catching up at start with the saved progress.
#include "cv/file.h"
#include "cv/gamestate.h"
#include "hiscore_fixture.h"
#include "tarrowin/stage/gameglobal.h"
#include <set>
#include <string>
#include <sys/stat.h>

using namespace ZI50;
using hiscoretest::HiscoreWorld;

namespace {

class SettingsScores : public HiscoreWorld
{
protected:
    int Rows() { return Client().GetScoreCount(true); }
};

} // namespace

TEST_F(SettingsScores, LoggedScoresFollowTheGameMode)
{
    settings->LogHighScore(300, false, false, false, 0);
    settings->LogHighScore(200, false, false, false, 0);
    settings->LogHighScore(400, false, false, false, 0);
    EXPECT_EQ(Rows(), 1) << "mode 0 keeps the player's best";
    int best = 0;
    ASSERT_TRUE(Client().GetUserBestScore(TCvHiscores::kBestLocal, &best, nullptr, nullptr));
    EXPECT_EQ(best, 400);

    settings->SetCurrentGameMode(1);
    settings->LogHighScore(300, false, false, false, 0);
    settings->LogHighScore(200, false, false, false, 0);
    EXPECT_EQ(Rows(), 2) << "mode 1 keeps every score";
    str name;
    Client().GetScore(true, 1, nullptr, &name, nullptr, nullptr, nullptr);
    EXPECT_EQ(name, str("Ann"));
}

TEST_F(SettingsScores, MedalsOfALevelAndTheirQueries)
{
    TGameState* bus = TGameState::CreateInstance();
    settings->LogHighScore(900, false, false, true, 2);
    settings->LogHighScore(950, false, false, true, 1);
    settings->LogHighScore(990, false, false, true, 0);  // no hotel 0: no name, skipped
    EXPECT_EQ(bus->GetState("LastGameHiScore"), str("990"));
    ASSERT_EQ(settings->NumEarnedMedals(), 2);
    EXPECT_EQ(settings->NumMedalsToSubmit(), 2);
    EXPECT_EQ(settings->GetMedalName(0), str("vantrel-skeleton_medal2"));
    EXPECT_EQ(settings->GetMedalName(1), str("vantrel-skeleton_medal1"));
    EXPECT_EQ(settings->GetMedalType(1), 0);
    EXPECT_EQ(settings->GetMedalGameMode(1), str("vantrel-skeleton_gamemode1"));
    EXPECT_EQ(settings->GetMedalGameData(0), str("12345"));
    EXPECT_EQ(settings->GetMedalName(2), str());
    EXPECT_EQ(settings->GetMedalType(2), -1);

    world->Lua("n = NumEarnedMedals() m = GetMedalName(0) t = GetMedalType(0) d = GetMedalGameData(1)");
    EXPECT_EQ(world->Num("n"), 2);
    EXPECT_EQ(world->Str("m"), "vantrel-skeleton_medal2");
    EXPECT_EQ(world->Num("t"), 0);
    EXPECT_EQ(world->Str("d"), "12345");
    TGameState::Delete();
}

// Each hotel's last level won keeps that hotel's medal, under a name of its
// own; the last level's win also keeps the story's medal and, with every
// level at expert, the expert medal. A second win keeps no second copy.
TEST_F(SettingsScores, EveryHotelAndTheStorysEndKeepTheirOwnMedals)
{
    for (int venue = 1; venue <= 4; ++venue)
        settings->LogHighScore(1000 * venue, false, false, true, venue);
    for (int round = 0; round < 2; ++round)
        settings->LogHighScore(5000 + round, true, true, true, 5);
    std::set<std::string> names;
    for (int i = 0; i < settings->NumEarnedMedals(); ++i)
        names.insert(settings->GetMedalName(i).c_str());
    EXPECT_EQ(settings->NumEarnedMedals(), 7);
    EXPECT_EQ(names, (std::set<std::string>{"vantrel-skeleton_medal1", "vantrel-skeleton_medal2",
                                            "vantrel-skeleton_medal3", "vantrel-skeleton_medal4",
                                            "vantrel-skeleton_medal5", "vantrel-skeleton_medalstory",
                                            "vantrel-skeleton_medalexpert"}));
}

TEST_F(SettingsScores, EachPlayerHasOwnScoresAndDeletingOneDropsThem)
{
    settings->LogHighScore(100, false, false, true, 1);
    settings->CreateNewUser("Bob");
    EXPECT_EQ(settings->NumEarnedMedals(), 0) << "Bob's medals, not Ann's";
    settings->LogHighScore(150, false, false, false, 0);
    EXPECT_EQ(Rows(), 2);
    settings->DeleteUser(0);  // Ann
    EXPECT_EQ(Rows(), 1);
    str name;
    Client().GetScore(true, 0, nullptr, &name, nullptr, nullptr, nullptr);
    EXPECT_EQ(name, str("Bob"));
    settings->DeleteUser(7);  // no such profile: nothing is cleared
    EXPECT_EQ(Rows(), 1);

    // The scores are saved: a new settings object reads them back.
    settings = TSettings::CreateSettings();
    EXPECT_EQ(settings->GetCurrentUserName(), str("Bob"));
    EXPECT_EQ(Rows(), 1);
}

// At start the story's table and the medals catch up with the current
// player's saved progress (a game stopped between a won level's commit and
// the scores' write kept the level, not its score); a table that is not
// behind is left as it is, unwritten.
TEST_F(SettingsScores, AtStartTheScoresCatchUpWithTheSavedProgress)
{
    TPrefsDB* prefs = settings->GetPrefs();
    auto pref = [prefs](const char* key, int value) { prefs->SetInt(key, value, TPrefsDB::kCurrentUser, true); };
    settings->LogHighScore(1200, false, false, false, 0);
    // Level 10 won after that, its score and hotel medal not kept; level 50
    // won too (the last hotel's medal and the story's), not every level at
    // expert.
    pref("key_global_score", 2000);
    pref("level_result-10", 2);
    pref("level_result-50", 3);
    settings->SetCurrentGameMode(1);  // left so on the High Scores screen
    KGameGlobal::catchUpHighScore();
    EXPECT_EQ(settings->GetCurrentGameMode(), 1);
    settings->SetCurrentGameMode(0);
    int best = 0;
    ASSERT_TRUE(Client().GetUserScore(false, &best, nullptr, nullptr));
    EXPECT_EQ(best, 2000);
    EXPECT_EQ(Rows(), 1);
    std::set<std::string> names;
    for (int i = 0; i < settings->NumEarnedMedals(); ++i)
        names.insert(settings->GetMedalName(i).c_str());
    EXPECT_EQ(names, (std::set<std::string>{"vantrel-skeleton_medal1", "vantrel-skeleton_medal5",
                                            "vantrel-skeleton_medalstory"}));

    // Nothing missing, or a best above the saved total: no write.
    struct stat before {};
    const std::string file = TFile::TranslateResource("user:hiscore.dat", false).std_str();
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    KGameGlobal::catchUpHighScore();
    settings->LogHighScore(2500, false, false, false, 0);
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    KGameGlobal::catchUpHighScore();
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was written again";
    ASSERT_TRUE(Client().GetUserScore(false, &best, nullptr, nullptr));
    EXPECT_EQ(best, 2500);

    // Without a current player nothing is kept for anyone.
    settings->SetCurrentUser(-1);
    pref("key_global_score", 9000);
    KGameGlobal::catchUpHighScore();
    settings->SetCurrentUser(0);
    EXPECT_EQ(Rows(), 1);
}
