// The HUD of a level: the score meter's frames on the way to the goal and
// the expert score (with the guarded cases of a level without a goal or
// guests), the expert caption and the goal sound, the full meter, the day
// clock, the closed sign, the endless hearts and the star-bucks sparkle.
// The HUD's own art comes from the built bundle.
#include "flow_world.h"
#include "cv/file.h"
#include "tarrowin/hud/gamehud.h"
#include "tarrowin/stage/stage.h"
#include "tarrowin/stage/stageendless.h"
#include "tarrowin/stage/gameglobal.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"
#include <gtest/gtest.h>

namespace {

// Checks the level HUD by setting a stage's numbers by hand, calling the HUD's methods directly
// and reading back frames, positions, texts and child sprites. HudWorld supplies the surroundings:
// it makes the bundle's art available, and Level() then builds a stage with its HUD. The game
// logic and the game globals are shared by the whole process, so they are deleted before and after
// each world. The frame calculations are static and are tested first from tables, without any
// world.
struct HudWorld {
    // As a member it is built before the constructor's body and destroyed after the destructor's,
    // so the shared instances are always deleted while it still exists.
    flowtest::FlowWorld flow;
    HudWorld()
    {
        ZI50::TFile::ScanFolderForResources(ZI50::str(VANTREL_BINARY_DIR "/bundle/assets"), ZI50::str("."));
        KGameLogic::deleteAllInstances();
        KGameGlobal::DeleteInstance();
    }
    ~HudWorld()
    {
        KGameLogic::deleteAllInstances();
        KGameGlobal::DeleteInstance();
    }
    // Builds a KStage unless another stage type is named. The score, the goals and the group total
    // are set before loadHud(), so the HUD starts from them, and the stage's weak pointer to
    // itself is filled in by hand before it joins the game logic.
    template <class Stage = KStage>
    std::shared_ptr<Stage> Level(int score, int goal, int expert, int groups = 10)
    {
        auto stage = std::make_shared<Stage>();
        stage->mWeakThis = stage;
        stage->mScore = score;
        stage->mGoal = goal;
        stage->mExpert = expert;
        stage->mLevel = 2;
        stage->mTotalGroups = groups;
        KGameLogic::getInstance()->addEntity(stage);
        stage->loadHud();
        return stage;
    }
};

int meterFrame(KStage& s)
{
    return s.mHud->getScoreMeter()->GetCurrentFrame();
}

} // namespace

TEST(HudMeter, FramesFollowTheScoreToTheGoalAndTheExpertScore)
{
    // The frame alone does not tell whether the meter is full: 2160 of 2200 gives frame 24, while
    // the full meter stands at 23. In the last row the score 10 is above a goal of 5 that equals
    // the expert score, and the meter counts as full at once.
    struct Case { int score, goal, expert, frame; bool full; } cases[] = {
        {0, 1500, 2200, 0, false},     {100, 1500, 2200, 0, false},  {750, 1500, 2200, 5, false},
        {1500, 1500, 2200, 12, false}, {1501, 1500, 2200, 12, false}, {1850, 1500, 2200, 18, false},
        {2160, 1500, 2200, 24, false}, {2200, 1500, 2200, 23, true},  {9000, 1500, 2200, 23, true},
        // Guarded: no goal, and an expert score not above the goal.
        {0, 0, 0, 0, false},           {10, 5, 5, 23, true}};
    for (const Case& c : cases) {
        // Reset for each case, because the calculation below the goal does not touch it and must
        // leave it false.
        bool full = false;
        // A score equal to the goal still belongs to the lower half: 1500 of 1500 gives frame 12,
        // and 1501 starts the upper half on the same frame.
        const int frame = c.score <= c.goal ? KGameHUD::meterFrameBelowGoal(c.score, c.goal)
                                            : KGameHUD::meterFrameAboveGoal(c.score, c.goal, c.expert, &full);
        EXPECT_EQ(c.frame, frame) << c.score << "/" << c.goal << "/" << c.expert;
        EXPECT_EQ(c.full, full) << c.score;
    }
    // The day clock: first of ten groups frame 0, the tenth frame 8; no
    // total (an endless shift) gives no frame.
    const int clock[][3] = {{1, 10, 0}, {2, 10, 0}, {5, 10, 3}, {10, 10, 8}, {12, 10, 8}, {0, 0, -1}, {3, 0, -1}};
    // Each row holds the group, the total and the expected frame. Groups 1 and 2 share frame 0,
    // group 5 of 10 gives 3, and group 12 of 10 stays at the last frame, 8.
    for (const auto& c : clock)
        EXPECT_EQ(c[2], KGameHUD::clockFrame(c[0], c[1])) << c[0] << "/" << c[1];
}

TEST(HudMeter, TheExpertCaptionComesWithTheFirstScoreAboveTheGoal)
{
    HudWorld world;
    auto stage = world.Level(0, 1500, 2200);
    KGameHUD& hud = *stage->mHud;
    // With 25 frames the highest index is 24, the largest frame the calculation gives in the table
    // above.
    ASSERT_EQ(25, hud.getScoreMeter()->GetNumFrames());
    // Taken before any score change, as the reference for the shift checked below.
    const ZI50::TVec2 goalAt = hud.getGoalText()->getLocation();
    stage->mScore = 1500;
    // Reaching the goal exactly is not enough for the caption or the sound; the score has to pass
    // it.
    hud.updateScore();
    EXPECT_EQ(12, meterFrame(*stage));
    EXPECT_FALSE(hud.isExpertShown());
    EXPECT_EQ(0, hud.getGoalSoundsPlayed());
    stage->mScore = 1700;
    hud.updateScore();
    EXPECT_TRUE(hud.isExpertShown());
    EXPECT_EQ(1, hud.getGoalSoundsPlayed());
    EXPECT_EQ(goalAt.x + kScaled(8), hud.getGoalText()->getLocation().x);
    stage->mScore = 1800;
    // A second score above the goal must neither play the sound again nor shift the goal text a
    // second time.
    hud.updateScore();
    EXPECT_EQ(1, hud.getGoalSoundsPlayed());
    EXPECT_EQ(goalAt.x + kScaled(8), hud.getGoalText()->getLocation().x);
    EXPECT_EQ(KGameHUD::numberText(1800), hud.getScoreText()->getText());
}

TEST(HudMeter, OneJumpPastTheExpertScoreFillsTheMeterForGood)
{
    HudWorld world;
    auto stage = world.Level(1000, 1500, 2200);
    KGameHUD& hud = *stage->mHud;
    stage->mScore = 2500;
    // One update crosses both marks, from 1000 to 2500, so two sounds are counted: passing the
    // goal alone gave one in the test before.
    hud.updateScore();
    EXPECT_EQ(23, meterFrame(*stage));
    EXPECT_TRUE(hud.isMeterFull());
    EXPECT_EQ(2, hud.getGoalSoundsPlayed());
    // Full: later scores change only the number.
    stage->mScore = 1600;
    // 1600 lies below the expert score of 2200, yet the meter keeps its full frame: once full, it
    // no longer follows the score.
    hud.updateScore();
    EXPECT_EQ(23, meterFrame(*stage));
    EXPECT_EQ(2, hud.getGoalSoundsPlayed());
    EXPECT_EQ(KGameHUD::numberText(1600), hud.getScoreText()->getText());
}

TEST(HudClock, EachArrivalAdvancesTheDay)
{
    HudWorld world;
    auto stage = world.Level(0, 1500, 2200, 10);
    KGameHUD& hud = *stage->mHud;
    hud.newCustomersGroupArrived();
    // The HUD call itself raises the stage's count of arrived groups; the test never sets it.
    EXPECT_EQ(1, stage->mArrivedGroups);
    EXPECT_EQ(0, hud.getDayClock()->GetCurrentFrame());
    // Nine more arrivals make ten of ten, which is frame 8 in the clock table.
    for (int i = 0; i < 9; ++i)
        hud.newCustomersGroupArrived();
    EXPECT_EQ(8, hud.getDayClock()->GetCurrentFrame());
}

TEST(HudSign, ClosingMovesTheSignInStoryLevelsOnly)
{
    {
        // The inner blocks end the first world before the second is made, because both use the
        // same shared instances.
        HudWorld world;
        auto stage = world.Level(0, 1500, 2200);
        KGameHUD& hud = *stage->mHud;
        const ZI50::TVec2 open = hud.getSignText()->getLocation();
        const ZI50::str openText = hud.getSignText()->getText();
        hud.setClosed();
        hud.setClosed();
        // Closing twice moves the sign twice, by a scaled 7 to the left each time, so the moves
        // add up.
        EXPECT_EQ(open.x - 2 * kScaled(7), hud.getSignText()->getLocation().x);
        EXPECT_TRUE(hud.getStarBucksText()->IsVisible());
        EXPECT_EQ(1u, hud.getPanel()->mChildren.size());  // the star-bucks plate
    }
    {
        HudWorld world;
        // The selection globals are set before the endless stage is created.
        world.flow.Lua("vSelected = 1 gSelected = 1");
        auto stage = world.Level<KStageEndless>(0, 1500, 2200);
        KGameHUD& hud = *stage->mHud;
        const ZI50::TVec2 open = hud.getSignText()->getLocation();
        hud.setClosed();
        // In an endless shift the same call leaves the sign where it was and adds no plate to the
        // panel.
        EXPECT_EQ(open.x, hud.getSignText()->getLocation().x);
        EXPECT_FALSE(hud.getStarBucksText()->IsVisible());
        EXPECT_TRUE(hud.getPanel()->mChildren.empty());
    }
}

TEST(HudHearts, HeartsStandInARowAndGoOneByOne)
{
    HudWorld world;
    world.flow.Lua("vSelected = 1 gSelected = 1");
    auto stage = world.Level<KStageEndless>(0, 1500, 2200);
    KGameHUD& hud = *stage->mHud;
    hud.setHearts(4);
    ASSERT_EQ(4u, hud.getHearts().size());
    EXPECT_EQ(4u, hud.getHeartsBackground()->mChildren.size());
    // With hearts in use the sign carries no text.
    EXPECT_TRUE(hud.getSignText()->getText().empty());
    int i = 0;
    for (const auto& heart : hud.getHearts()) {
        const ZI50::TVec2 at = heart->mDrawSpec.mMatrix.GetTranslation();
        // The first heart stands one step of a scaled 18 from the origin, not at it, and the
        // fourth stands at four steps.
        EXPECT_EQ((float)(kScaled(18) * (i + 1)), at.x) << i;
        EXPECT_EQ((float)kScaled(-10), at.y) << i;
        ++i;
    }
    // Six removals for four hearts: the last two find none left and must do no harm.
    for (int n = 0; n < 6; ++n)
        hud.removeHeart();
    EXPECT_TRUE(hud.getHearts().empty());
    // The sprites have to leave the background together with the list, or lost hearts would stay
    // attached to it.
    EXPECT_TRUE(hud.getHeartsBackground()->mChildren.empty());
}

TEST(HudSparkle, ANewSparkleReplacesTheOneStillPlaying)
{
    HudWorld world;
    auto stage = world.Level(0, 1500, 2200);
    KGameHUD& hud = *stage->mHud;
    const size_t before = hud.getSprite()->mChildren.size();
    hud.showStarBucksEffect();
    hud.showStarBucksEffect();
    // Counts the sparkles started, so it is 2 although at most one of them is still attached.
    EXPECT_EQ(2, hud.getStarBucksEffects());
    // The effect may be absent, and then there is no child to count. When present, the two calls
    // together add one child, not two.
    if (hud.getStarEffect()) {
        EXPECT_EQ(before + 1, hud.getSprite()->mChildren.size());
    }
}
