// The end of an endless shift and its player-facing bits: losing the lives
// of the difficulty ends it with "goGameOver", keeps the player's best
// score and then logs it with the high-score client (a process stopped
// after any of those save steps never has the second without the first); the venue-1 tutorial opens
// once per player; the upgrade button follows the shop's money.
#include "endless_world.h"
#include "fork_alone.h"
#include "cv/cvhiscores.h"
#include "cv/prefsdb.h"
#include "settings.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/hud/gamehud.h"
#include "tarrowin/playerprefs.h"
#include "toskel/gameflow/gameflow.h"
#include "toskel/logic/gamelogic.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

using namespace endlesstest;

namespace {

// The screen flow of the endless level, with the shown screens recorded.
void loadFlow(EndlessWorld& world)
{
    world.flow.RecordScreens();
    world.flow.Lua("function showButtonUpgrades(on) table.insert(shown, 'upgrades:' .. tostring(on)) end");
    const std::string file = world.flow.Write("transitions.csv", "goGameOver,gameendless,gameover,yes,\n");
    std::shared_ptr<KGameFlow> flow = KGameFlow::GetInstance();
    flow->loadScreensFromFile(file.c_str());
    flow->setInitialScreen("gameendless");
}

bool showed(const std::vector<std::string>& shown, const std::string& what)
{
    return std::any_of(shown.begin(), shown.end(),
                       [&](const std::string& s) { return s.find(what) != std::string::npos; });
}

// A group of the stage that leaves with that patience.
void leave(KStageEndless& stage, int patience)
{
    auto group = std::make_shared<KCustomerGroup>(CUSTOMER_CLOWN, 20, 0, 0, stage.getSelf(), 1);
    stage.mCustomerGroups.push_back(group);
    group->setPatience(patience);
    stage.removeCustomerGroup(group);
}

int best(int difficulty)
{
    return kPlayerPrefs()->GetInt(ZI50::str::getFormatted("highscore_venue1_diff%d", difficulty), -1,
                                  ZI50::TPrefsDB::kCurrentUser);
}

TEST(EndlessEnd, LosingTheLivesEndsTheShiftAndKeepsTheBestScore)
{
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
        EndlessWorld world;
        loadFlow(world);
        auto stage = world.Stage(difficulty);
        world.flow.TakeShown();
        const int lives = stage->getLives();
        ASSERT_EQ(stage->mHud->getHearts().size(), (size_t)lives);
        stage->setScore(ZI50::TVec2(100, 300), 1234, 0, ZI50::str(), ZI50::TColor(1, 1, 1, 1));

        leave(*stage, 4);  // a served group takes no heart
        for (int lost = 1; lost < lives; ++lost) {
            leave(*stage, 0);
            EXPECT_EQ(stage->mHud->getHearts().size(), (size_t)(lives - lost));
            EXPECT_TRUE(stage->isRunning());
        }
        EXPECT_FALSE(showed(world.flow.TakeShown(), "gameover"));
        EXPECT_EQ(best(difficulty), -1);

        leave(*stage, 0);  // the last life, with groups still in the hotel
        EXPECT_EQ(stage->getLostGroups(), lives);
        EXPECT_TRUE(showed(world.flow.TakeShown(), "gameover")) << difficulty;
        EXPECT_FALSE(stage->isRunning());
        EXPECT_FALSE(KGameLogic::getInstance("endless")->isRunning());
        EXPECT_FALSE(stage->mouseDown(500, 400));  // the board takes no more taps
        EXPECT_EQ(best(difficulty), 1234);
        int logged = 0;
        ASSERT_TRUE(TSettings::GetInstance()->GetHiscores()->GetUserBestScore(ZI50::TCvHiscores::kBestLocal,
                                                                             &logged, nullptr, nullptr));
        EXPECT_EQ(logged, 1234);

        // Groups leaving afterwards change nothing and end nothing again.
        leave(*stage, 0);
        EXPECT_EQ(stage->getLostGroups(), lives);
        EXPECT_FALSE(showed(world.flow.TakeShown(), "gameover"));
    }
}

TEST(EndlessEnd, OnlyABetterScoreReplacesTheBest)
{
    struct Case {
        int stored, score, kept;
    } cases[] = {{-1, 0, -1}, {500, 400, 500}, {500, 900, 900}};
    for (const Case& c : cases) {
        EndlessWorld world;
        loadFlow(world);
        if (c.stored >= 0)
            kPlayerPrefs()->SetInt("highscore_venue1_diff2", c.stored, ZI50::TPrefsDB::kCurrentUser);
        auto stage = world.Stage(2);
        stage->mScore = c.score;
        stage->gameEnd();
        EXPECT_EQ(best(2), c.kept) << c.score;
        EXPECT_TRUE(showed(world.flow.TakeShown(), "gameover"));
    }
}

// The save steps a test stops the process after: each commit of the
// preferences and each replacement of the saved-score file (or its copy).
int gStepsLeft = 0;
void KillAfterSteps(const char* step)
{
    if ((strcmp(step, "commit") == 0 || strcmp(step, "renamed") == 0) && --gStepsLeft == 0)
        kill(getpid(), SIGKILL);
}

// A process killed after each commit and each rename of the shift's end, from
// the same start each time, then read back as the next run of the game reads
// it: when the high-score table holds the shift's score, the shift's best
// score (the endless map's best and its stars) holds it too; the run that
// ends on its own keeps both. The world runs no sound: the child is forked
// from a lone thread.
TEST(EndlessEnd, AKillAfterAnySaveStepOfTheEndNeverKeepsTheHighScoreWithoutTheBest)
{
    const int score = 2500, difficulty = 1;
    for (int n = 1; n < 20; ++n) {
        EndlessWorld world(1, kShiftFile, flowtest::FlowWorld::kNoSound);
        loadFlow(world);
        auto stage = world.Stage(difficulty);
        const ZI50::str player = TSettings::GetInstance()->GetCurrentUserName();
        stage->setScore(ZI50::TVec2(100, 300), score, 0, ZI50::str(), ZI50::TColor(1, 1, 1, 1));
        for (int lost = 1; lost < stage->getLives(); ++lost)
            leave(*stage, 0);
        const pid_t pid = forktest::ForkAlone();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            gStepsLeft = n;
            ZI50::TPrefsDB::SetStepHook(KillAfterSteps);
            ZI50::TCvHiscores::SetStepHook(KillAfterSteps);
            leave(*stage, 0);  // the last life: the shift ends and saves
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        const bool killed = WIFSIGNALED(status);
        ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
        const std::string when = killed ? "killed after save step " + std::to_string(n) : "not killed";
        // The next run: the preferences and the saved scores read afresh.
        TSettings* settings = TSettings::CreateSettings();
        ASSERT_EQ(settings->GetCurrentUserName(), player) << when;
        int logged = 0;
        const bool inTable = settings->GetHiscores()->GetUserBestScore(ZI50::TCvHiscores::kBestLocal, &logged,
                                                                       nullptr, nullptr) &&
                             logged == score;
        if (inTable) {
            EXPECT_EQ(best(difficulty), score) << when << ": the high score is kept without the shift's best";
        }
        if (!killed) {
            EXPECT_TRUE(inTable) << when;
            EXPECT_EQ(best(difficulty), score) << when;
            return;
        }
    }
    ADD_FAILURE() << "the shift's end never finished saving";
}

TEST(EndlessTutorial, OpensAtTheFirstSpawnUntilThePlayerClosesIt)
{
    EndlessWorld world;
    loadFlow(world);
    auto stage = world.Stage(0);
    EXPECT_FALSE(stage->isTutorialOpen());
    world.Run(1100);
    EXPECT_TRUE(stage->isTutorialOpen());
    EXPECT_EQ(world.flow.Num("gCountTutorial"), 1);
    EXPECT_TRUE(showed(world.flow.TakeShown(), "modal:scripts/tutorialendless.lua"));

    world.flow.Lua("CloseTutorialEndless()");
    EXPECT_FALSE(stage->isTutorialOpen());
    EXPECT_EQ(kPlayerPrefs()->GetInt("tutorialEndlessDone" + TSettings::GetInstance()->GetCurrentUserName(), 0,
                                     ZI50::TPrefsDB::kGlobals),
              1);

    // The same player's next shift opens no box; another venue never does.
    auto again = world.Stage(0);
    world.Run(3000);
    EXPECT_FALSE(again->isTutorialOpen());
    EndlessWorld venue2(2);
    auto other = venue2.Stage(0);
    EXPECT_FALSE(other->getStartTutorial());
}

TEST(EndlessShop, TheUpgradeButtonFollowsTheMoney)
{
    EndlessWorld world;
    loadFlow(world);
    auto stage = world.Stage(0);
    world.flow.TakeShown();
    stage->setScore(ZI50::TVec2(100, 300), 10, 0, ZI50::str(), ZI50::TColor(1, 1, 1, 1));
    const std::vector<std::string> shown = world.flow.TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0] == "upgrades:true" || shown[0] == "upgrades:false");
    world.flow.Lua("ShowUpgradeBtn(true)");
    EXPECT_EQ(world.flow.TakeShown(), std::vector<std::string>{"upgrades:true"});
    world.flow.Lua("ShowUpgradeBtn(false)");
    EXPECT_EQ(world.flow.TakeShown(), std::vector<std::string>{"upgrades:false"});
}

TEST(EndlessShop, ComingBackFromTheShopResumesTheShift)
{
    EndlessWorld world;
    loadFlow(world);
    auto stage = world.Stage(0);
    world.Run(1100);
    ASSERT_EQ(stage->spawns.size(), 1u);
    // The shop selects its own root; the shift's root waits stopped.
    std::shared_ptr<KGameLogic> endless = KGameLogic::getInstance("endless");
    endless->getStateMachine()->setState(KGameEntity::kStateStopped);
    KGameLogic::selectNamedInstance("upgrades");

    stage->initFromUpgrades();
    EXPECT_EQ(KGameLogic::getSelectedName(), ZI50::str("endless"));
    EXPECT_TRUE(endless->isRunning());
    world.Run(20000);
    EXPECT_GT(stage->spawns.size(), 1u);
}

} // namespace
