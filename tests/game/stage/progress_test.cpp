// Saved progress and per-level statistics in the real preferences database:
// what a won level stores, what survives a restart, how two players keep
// their values apart, and the rules of each stored value.
#include "cv/gamestate.h"
#include "progress_world.h"
#include "settings.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/level/stats.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include <gtest/gtest.h>

using stagetest::ProgressWorld;

namespace {

struct Attempt {
    int score, expert, bucks, served, lost, happy, sad, angry;
};

// What the end of a won story level stores (result, star-bucks, statistics),
// after a play that counted into the statistics of the level being played.
void PlayAndWin(int level, const Attempt& a)
{
    std::shared_ptr<KStats> stats = KStats::GetInstance();
    stats->setActualLevel(level);
    stats->resetStats(0);
    for (int i = 0; i < a.served; ++i)
        stats->addCutomersServed(0);
    for (int i = 0; i < a.lost; ++i)
        stats->addCutomersLost(0);
    for (int i = 0; i < a.happy; ++i)
        stats->addCutomersHappy(0);
    for (int i = 0; i < a.sad; ++i)
        stats->addCutomersSad(0);
    for (int i = 0; i < a.angry; ++i)
        stats->addCutomersAngry(0);
    stats->addColorMatch(40, 0);
    std::shared_ptr<KGameGlobal> global = KGameGlobal::GetInstance();
    global->saveLevelWin(a.score, level, a.score >= a.expert, a.bucks);
}

void ExpectProgress(int level, int score, int result, int bucks, int total, const char* who)
{
    std::shared_ptr<KGameGlobal> global = KGameGlobal::GetInstance();
    EXPECT_EQ(global->getScoreLevel(level), score) << who;
    EXPECT_EQ(global->getLevelResult(level), result) << who;
    EXPECT_EQ(global->getStartBucks(level), bucks) << who;
    EXPECT_EQ(global->getCurrentScore(), total) << who;
}

void ExpectStats(int level, int served, int lost, int happy, int sad, int angry, const char* who)
{
    std::shared_ptr<sStats> s = KStats::GetInstance()->getStats(level);
    EXPECT_EQ(s->customersServed, served) << who;
    EXPECT_EQ(s->customersLost, lost) << who;
    EXPECT_EQ(s->customersHappy, happy) << who;
    EXPECT_EQ(s->customersSad, sad) << who;
    EXPECT_EQ(s->customersAngry, angry) << who;
    EXPECT_EQ(s->colorMatch, 0) << who;  // points are not stored
}

TEST(Progress, WinningTwiceAndRestartingKeepsTheBestOfEachPlayerApart)
{
    ProgressWorld world;
    world.AddPlayer("Ann");
    PlayAndWin(7, {1000, 1200, 5, 6, 1, 3, 2, 1});
    PlayAndWin(7, {1500, 1200, 3, 8, 0, 5, 3, 0});   // better score, fewer bucks
    PlayAndWin(12, {700, 900, 2, 4, 2, 1, 1, 2});
    world.Restart();

    ExpectProgress(7, 1500, 3, 5, 2200, "Ann after restart");
    ExpectProgress(12, 700, 2, 2, 2200, "Ann after restart");
    ExpectStats(7, 8, 0, 5, 3, 0, "Ann's level 7: the last win's counts");
    EXPECT_EQ(KGameGlobal::GetInstance()->getLastLevelPlayed(), 12);

    // A worse attempt and a lost one change nothing that is stored.
    PlayAndWin(7, {900, 1200, 1, 1, 1, 1, 1, 1});
    KStats::GetInstance()->setActualLevel(12);
    KStats::GetInstance()->resetStats(0);         // a lost replay of level 12 ...
    KStats::GetInstance()->addCutomersServed(0);  // ... counts but stores nothing
    ExpectProgress(7, 1500, 3, 5, 2200, "Ann after a worse win");

    world.AddPlayer("Bo");
    KStats::DeleteInstance();  // the menus release the statistics on a change of player
    ExpectProgress(7, 0, 0, 0, 0, "Bo, new");
    ExpectStats(7, 0, 0, 0, 0, 0, "Bo, new");
    PlayAndWin(7, {400, 1200, 9, 2, 3, 0, 1, 4});
    world.Restart();

    world.SelectPlayer(1);
    ExpectProgress(7, 400, 2, 9, 400, "Bo after restart");
    ExpectStats(7, 2, 3, 0, 1, 4, "Bo after restart");
    world.SelectPlayer(0);
    KStats::DeleteInstance();
    ExpectProgress(7, 1500, 3, 5, 2200, "Ann again");
    ExpectStats(7, 1, 1, 1, 1, 1, "Ann's stored counts of her worse win");
    ExpectStats(12, 4, 2, 1, 1, 2, "Ann's level 12 kept through the lost replay");
}

TEST(Progress, OnlyAStrictlyBetterScoreIsStoredAndLogged)
{
    ProgressWorld world;
    world.AddPlayer("Cy");
    ZI50::TGameState* bus = ZI50::TGameState::CreateInstance();
    struct Case {
        int stored, score;
        bool expert;
        int wantScore, wantResult, wantTotal;
        const char* logged;
    } cases[] = {
        {1500, 1200, false, 1500, 2, 1500, ""},
        {1000, 1200, false, 1200, 2, 1200, "1200"},
        {1200, 1200, true, 1200, 2, 1200, ""},
        {1200, 1300, true, 1300, 3, 1300, "1300"},
        {1300, 1400, false, 1400, 2, 1400, "1400"},  // the result follows the last better score
    };
    std::shared_ptr<KGameGlobal> global = KGameGlobal::GetInstance();
    global->setScoreLevel(1500, 23, false);
    int others = 1500;  // level 23's score counts in the global score too
    for (const Case& c : cases) {
        TSettings::GetInstance()->GetPrefs()->SetInt("key_level_score-7", c.stored);
        TSettings::GetInstance()->GetPrefs()->SetInt("key_global_score", c.stored + others);
        TSettings::GetInstance()->GetPrefs()->SetInt("level_result-7", 2);
        bus->SetState("LastGameHiScore", "");
        global->setScoreLevel(c.score, 7, c.expert);
        EXPECT_EQ(global->getScoreLevel(7), c.wantScore) << c.score;
        EXPECT_EQ(global->getLevelResult(7), c.wantResult) << c.score;
        EXPECT_EQ(global->getCurrentScore(), c.wantTotal + others) << c.score;
        std::string logged = bus->GetState("LastGameHiScore").std_str();
        EXPECT_EQ(logged, *c.logged ? std::to_string(std::stoi(c.logged) + others) : "") << c.score;
    }
    ZI50::TGameState::Delete();
}

} // namespace
