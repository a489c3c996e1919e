// The win and lose dialogs opened over a finished level as the screen flow
// opens them: the count-up line by line into the score, a press that
// finishes it, the progress a win saves and the next level it chooses, the
// VIP room's Lua functions, the lose dialog's message, stars and buttons.
#include "cv/image.h"
#include "dialogs_world.h"
#include "mem_texture.h"
#include "tarrowin/dialogs/dialoglose.h"
#include "tarrowin/dialogs/dialogwin.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/stageendless.h"
#include "tarrowin/upgrades/windowitemswin.h"
#include "toskel/media/gamesprite.h"
#include "toskel/logic/gamelogic.h"
#include <gtest/gtest.h>

using dialogstest::DialogsWorld;
using dialogstest::Played;

namespace {

KDialogWin* winOf(ZI50::TWindow* top)
{
    return ZI50::TWindow::GetCast<KDialogWin>(top ? top->GetChildWindow("dialog", -1) : nullptr);
}

KDialogLose* loseOf(ZI50::TWindow* top)
{
    return ZI50::TWindow::GetCast<KDialogLose>(top ? top->GetChildWindow("dialog", -1) : nullptr);
}

} // namespace

TEST(ScoreCountUp, LinesCountOneAfterTheOtherIntoTheScore)
{
    KScoreCountUp c;
    c.setPoints(2000, 300, 150, 200, -50);
    EXPECT_EQ(1400, c.mHotelService);
    // Half of the first line's 2 s: half its amount, the total with it.
    c.advance(1000, nullptr);
    EXPECT_EQ(0, c.mPhase);
    EXPECT_EQ(700, c.mTotal);
    // The phase ends only once its time is strictly passed.
    c.advance(1000, nullptr);
    EXPECT_EQ(0, c.mPhase);
    KScoreCountUp::Step s = c.advance(16, nullptr);
    EXPECT_EQ(0, s.endedPhase);
    EXPECT_EQ(1, c.mPhase);
    EXPECT_EQ(1400, c.mTotal);
    // The other four take a second each; the last one (negative: guests
    // lost) still takes its second, and the total ends at the score.
    struct Case { int ms; int phase; int total; } cases[] = {
        {500, 1, 1400 + 150}, {516, 2, 1700}, {1016, 3, 1900}, {1016, 4, 2050}, {500, 4, 2025}, {516, 5, 2000}};
    for (const Case& k : cases) {
        s = c.advance(k.ms, nullptr);
        EXPECT_EQ(k.phase, c.mPhase) << k.ms;
        EXPECT_EQ(k.total, c.mTotal) << k.ms;
    }
    EXPECT_TRUE(s.finished);
    EXPECT_TRUE(c.isFinished());
}

TEST(WinDialog, SavesProgressAndChoosesTheNextLevelAsSoonAsItOpens)
{
    struct Case { int level, venue; int vAfter, gAfter; } cases[] = {{9, 1, 1, 10}, {10, 1, 2, 11}, {50, 5, 5, 51}};
    for (const Case& k : cases) {
        DialogsWorld world;
        Played p;
        p.level = k.level;
        p.venue = k.venue;
        auto stage = world.Level(p);
        ZI50::TWindow* top = world.Open("win", dialogstest::WinScript());
        KDialogWin* win = winOf(top);
        ASSERT_NE(nullptr, win);
        EXPECT_EQ(k.vAfter, (int)world.menus.Num("vSelected")) << k.level;
        EXPECT_EQ(k.gAfter, (int)world.menus.Num("gSelected")) << k.level;
        std::shared_ptr<KGameGlobal> progress = KGameGlobal::GetInstance();
        EXPECT_EQ(k.level, progress->getLastLevelPlayed());
        EXPECT_EQ(2000, progress->getScoreLevel(k.level));
        EXPECT_EQ(2, progress->getLevelResult(k.level));  // 2000 is below the expert 2200
        // The finished hotel stopped, moved from "game" to the selected "outro".
        EXPECT_FALSE(stage->isRunning());
        EXPECT_EQ("outro", KGameLogic::getSelectedName().std_str());
        EXPECT_TRUE(KGameLogic::getInstance("game")->getChildren().empty());
        EXPECT_EQ(stage, KGameLogic::getInstance("outro")->getChildren().front());
        EXPECT_EQ(std::to_string(k.level), world.Text("levelText"));
        EXPECT_EQ("9", world.Text("customersServedText"));
        EXPECT_EQ("Goal: 1500", world.Text("txt_goal"));
        EXPECT_EQ("Expert: 2200", world.Text("txt_expert_goal"));
        EXPECT_FALSE(world.Visible("next"));
        EXPECT_FALSE(world.Visible("continue"));
    }
}

TEST(WinDialog, AWorseReplayKeepsTheBestResultAndTheLastLevel)
{
    DialogsWorld world;
    KGameGlobal::GetInstance()->setLastLevelPlayed(6);
    KGameGlobal::GetInstance()->setScoreLevel(2500, 4, true);
    Played p;
    p.level = 4;
    world.Level(p);
    world.Open("win", dialogstest::WinScript());
    EXPECT_EQ(6, KGameGlobal::GetInstance()->getLastLevelPlayed());
    EXPECT_EQ(2500, KGameGlobal::GetInstance()->getScoreLevel(4));
    EXPECT_EQ(3, KGameGlobal::GetInstance()->getLevelResult(4));
    EXPECT_EQ(5, (int)world.menus.Num("gSelected"));
}

TEST(WinDialog, CountsUpThenOffersNextAndAPressFinishesAtOnce)
{
    for (bool press : {false, true}) {
        DialogsWorld world;
        world.Level(Played());
        ZI50::TWindow* top = world.Open("win", dialogstest::WinScript());
        KDialogWin* win = winOf(top);
        ASSERT_NE(nullptr, win);
        world.Run(top, 2800);  // the first line and most of the second
        EXPECT_EQ("1400", world.Text("hotelServiceText"));
        EXPECT_EQ(1, win->getCountUp().mPhase);
        if (press) {
            EXPECT_TRUE(win->OnMouseDown(ZI50::TPoint(10, 10)));
            EXPECT_FALSE(win->OnMouseDown(ZI50::TPoint(10, 10)));  // over: left to the widgets
        } else {
            world.Run(top, 4200);
        }
        EXPECT_TRUE(win->getCountUp().isFinished());
        const char* lines[] = {"1400", "300", "200", "150", "-50"};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(lines[i], world.Text(KScoreCountUp::kLineNames[i])) << i;
        EXPECT_EQ("2000", world.Text("totalText"));
        EXPECT_TRUE(world.Visible("next"));
        EXPECT_TRUE(win->getSparkles()->getSprite()->mChildren.empty() == press);
    }
}

TEST(WinDialog, TheVipRoomOpensOnceAndClosesBackToTheScores)
{
    DialogsWorld world;
    // Level 3: the room opens without the tutorial that follows level 2.
    Played played;
    played.level = 3;
    world.Level(played);
    ZI50::TWindow* top = world.Open("win", dialogstest::WinScript());
    KDialogWin* win = winOf(top);
    ASSERT_NE(nullptr, win);
    world.menus.Lua("showRoom()");
    ASSERT_TRUE(win->isRoomOpened());
    std::shared_ptr<KWindowItemsWin> room = win->getItemsWin();
    EXPECT_EQ(1, room->getTurns());
    world.menus.Lua("showRoom()");
    EXPECT_EQ(1, room->getTurns());
    // The room's opening turn asks for the VIP view: only "continue" and
    // the star-bucks remain.
    world.Run(top, 600);
    EXPECT_EQ(1, win->getViewState());
    EXPECT_TRUE(world.Visible("continue"));
    EXPECT_TRUE(world.Visible("startBuksText"));
    EXPECT_FALSE(world.Visible("totalText"));
    world.menus.Lua("doneShowRoom()");
    EXPECT_EQ(2, win->getViewState());
    EXPECT_EQ(2, room->getTurns());
    EXPECT_TRUE(world.Visible("totalText"));
    EXPECT_FALSE(world.Visible("continue"));
}

TEST(WinDialog, WithoutALevelItStaysAsItsScriptMadeIt)
{
    DialogsWorld world;
    luatest::DbgLines dbg;
    ZI50::TWindow* top = world.Open("win", dialogstest::WinScript());
    ASSERT_NE(nullptr, winOf(top));
    world.Run(top, 100);
    EXPECT_EQ(1, dbg.Count("without a level"));
    EXPECT_EQ(0, KGameGlobal::GetInstance()->getLastLevelPlayed());
}

TEST(LoseDialog, StoryLevelShowsItsMessageAndGoalCountsUpAndOffersMapAndRetry)
{
    DialogsWorld world;
    Played p;
    p.score = 1200;
    auto stage = world.Level(p);
    ZI50::TWindow* top = world.Open("gameover", dialogstest::LoseScript());
    KDialogLose* lose = loseOf(top);
    ASSERT_NE(nullptr, lose);
    EXPECT_EQ(0, (int)lose->isOnEndless());
    world.menus.Lua("endless = isOnEndless()");
    EXPECT_EQ(0, (int)world.menus.Num("endless"));
    EXPECT_FALSE(stage->isRunning());
    EXPECT_EQ("2", world.Text("levelText"));
    EXPECT_EQ("Goal: 1500", world.Text("txt_goal")) << "the goal the score fell short of";
    EXPECT_FALSE(world.Visible("star1"));
    EXPECT_FALSE(world.Visible("goMap"));
    EXPECT_FALSE(world.Visible("retry"));
    world.Run(top, 6200);
    EXPECT_EQ("1200", world.Text("totalText"));
    EXPECT_EQ("600", world.Text("hotelServiceText"));
    EXPECT_TRUE(world.Visible("goMap"));
    EXPECT_TRUE(world.Visible("retry"));
    EXPECT_FALSE(lose->OnMouseDown(ZI50::TPoint(5, 5)));
}

TEST(LoseDialog, EndlessStarsLightByEachThresholdOnItsOwn)
{
    // Thresholds out of order: star 2 at 15000 stays dark while star 3 at
    // 10000 lights; a score equal to a threshold lights it; an undefined
    // threshold lights nothing.
    DialogsWorld world;
    world.menus.Lua("kVenue2Medium1Star = 5000 kVenue2Medium2Star = 15000 kVenue2Medium3Star = 10000");
    KGameGlobal::GetInstance()->setEndlessDificult(1);
    Played p;
    p.venue = 2;
    p.score = 10000;
    world.Level<KStageEndless>(p, "endless");
    // The registry holds its assets weakly: the test keeps the picture.
    auto star = std::make_shared<memtexture::TMemTexture>(8, 8);
    world.menus.assets.AddAsset("hotel/venues/metamap_star_yellow", star, false);
    ZI50::TWindow* top = world.Open("gameover", dialogstest::LoseScript());
    KDialogLose* lose = loseOf(top);
    ASSERT_NE(nullptr, lose);
    EXPECT_EQ(1, lose->isOnEndless());
    EXPECT_FALSE(world.Visible("title"));
    EXPECT_FALSE(world.Visible("levelText"));
    EXPECT_FALSE(world.Visible("txt_goal")) << "a shift has stars, not a goal";
    auto lit = [&](const char* name) {
        ZI50::TImage* image = ZI50::TWindow::GetCast<ZI50::TImage>(world.menus.Child(name));
        return image && image->GetTexture() != nullptr;
    };
    EXPECT_TRUE(lit("star1"));
    EXPECT_FALSE(lit("star2"));
    EXPECT_TRUE(lit("star3"));
    EXPECT_EQ(-1, KDialogLose::starThreshold(3, 2, 1));
}
