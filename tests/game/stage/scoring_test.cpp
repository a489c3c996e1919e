// Scoring: the points table of "scores.csv", chains of the same action,
// penalties that would sink the score, check-out tips by mood, the
// fast-service bonus, the pop-up texts and the goal's caption.
#include "level_world.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/popupscore.h"
#include "toskel/dataparser.h"
#include "cv/modalwindow.h"
#include "cv/task.h"
#include "cv/windowmanager.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"
#include "cv/textgraphic.h"
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using stagetest::LevelWorld;

namespace {
const char* const kScores = "key,points\n"
                            "LUGGAGE_ACTION,20\n"
                            "MATCH_COLOR_ACTION,15\n"
                            "CHECKOUT_ACTION,50\n"
                            "CUSTOMERS_LOST,-50\n"
                            "TRASH_DISHES,-5\n"
                            "GIVE_DISH_ACTION,30\n"
                            "STARTS_ON_ROOM,4\n"
                            "FAST_SERVICE,10\n"
                            "MATCHING_FLOOR,25\n"
                            "TIP_HAPPY,1,2,3,4,6,7,8,9,10,11,12,13,14\n"
                            "TIP_NORMAL,21,22,23,24,26,27,28,29,30,31,32,33,34\n"
                            "TIP_ANGRY,0,0,0,0,0,0,0,0,0,0,0,0,0\n";

struct ScoringTest : ::testing::Test {
    LevelWorld world;
    std::shared_ptr<KStage> stage;
    std::shared_ptr<KGameLogic> root;

    void SetUp() override
    {
        stage = world.Stage();
        root = KGameLogic::getInstance();
        root->addEntity(stage);
        stage->loadToppestLayer();
        stage->mGoal = stage->mExpert = 1000000;
        world.Add("scores.csv", kScores);
        stage->loadScores();
    }
    void TearDown() override { root->removeAllEntity(); }
    int score(actionScores_t action, int value = 0, int count = 0,
              const std::shared_ptr<KCustomerGroup>& group = nullptr, customersGroup_t kind = CUSTOMER_NONE)
    {
        const int before = stage->mScore;
        stage->scoreAction(action, ZI50::TVec2(300, 300), value, count, kind, ZI50::TColor(1, 1, 1, 1), group);
        return stage->mScore - before;
    }
    std::vector<std::string> popUpTexts() const
    {
        std::vector<std::string> out;
        for (const auto& child : stage->getChildren())
            if (auto popUp = std::dynamic_pointer_cast<KPopUpScore>(child))
            {
                // The text without its outline markup.
                std::string text = popUp->getTextSprite()->getText().std_str();
                const size_t open = text.find('>'), close = text.rfind("</");
                out.push_back(open != std::string::npos && close != std::string::npos
                                  ? text.substr(open + 1, close - open - 1)
                                  : text);
            }
        return out;
    }
};
} // namespace

TEST_F(ScoringTest, TheTableReadsActionsAndTipsByKey)
{
    EXPECT_EQ(stage->getGlobalScore(LUGGAGE_ACTION), 20);
    EXPECT_EQ(stage->getGlobalScore(CUSTOMERS_LOST), -50);
    EXPECT_EQ(stage->getGlobalScore(WAKEUP_ACTION), 0) << "no row";
    EXPECT_EQ(stage->getScoreAction("LUGGAGE_ACTION"), LUGGAGE_ACTION);
    EXPECT_EQ(stage->getScoreAction("key"), 23) << "the header is no action";
    EXPECT_EQ(stage->getScoreActionCustom("TIP_NORMAL"), TIP_NORMAL);
    EXPECT_EQ(stage->getScoreActionCustom("luggage_action"), 5) << "keys are case-sensitive";
    // Cells 1-4 tip kinds 0-3, cells 5-13 kinds 6-14; 4, 5 and 15 have none.
    EXPECT_EQ(stage->getCustomScore(TIP_HAPPY, CUSTOMER_YOUNGLADIES), 1);
    EXPECT_EQ(stage->getCustomScore(TIP_HAPPY, CUSTOMER_NEWLYWEDS), 4);
    EXPECT_EQ(stage->getCustomScore(TIP_HAPPY, CUSTOMER_FITFAN), 6);
    EXPECT_EQ(stage->getCustomScore(TIP_HAPPY, CUSTOMER_GHOST), 14);
    EXPECT_EQ(stage->getCustomScore(TIP_HAPPY, CUSTOMER_DOGLOVER), 0);

    // Odd rows: short ones read 0 for what is missing, later rows win, junk reads 0.
    std::list<std::vector<ZI50::str>> rows;
    for (const char* line : {"LUGGAGE_ACTION", "CHECKOUT_ACTION,7", "CHECKOUT_ACTION, -12abc", "FAST_SERVICE,x9",
                             "TIP_HAPPY,5", "TRASH_DISHES,99999999999"})
        rows.push_back(KDataParser::parseString(line));
    stage->loadScoresFromRows(rows);
    EXPECT_EQ(stage->getGlobalScore(LUGGAGE_ACTION), 0);
    EXPECT_EQ(stage->getGlobalScore(CHECKOUT_ACTION), -12);
    EXPECT_EQ(stage->getGlobalScore(FAST_SERVICE), 0);
    EXPECT_EQ(stage->getGlobalScore(TRASH_DISHES), 0) << "out of range: refused";
    EXPECT_EQ(stage->getCustomScore(TIP_HAPPY, CUSTOMER_YOUNGLADIES), 5);
    EXPECT_EQ(stage->getCustomScore(TIP_HAPPY, CUSTOMER_BUSINESSWOMAN), 0);
}

TEST_F(ScoringTest, AMissingFileScoresNothingButTheDisasterFixes)
{
    world.Add("scores.csv", "");
    stage->loadScores();
    EXPECT_EQ(score(LUGGAGE_ACTION), 0);
    EXPECT_TRUE(popUpTexts().empty()) << "nothing shows";
    EXPECT_EQ(score(FIREALARM_FIXED_ACTION), 200);
}

TEST_F(ScoringTest, RepeatedActionsChain)
{
    EXPECT_EQ(score(LUGGAGE_ACTION), 20);
    EXPECT_EQ(score(LUGGAGE_ACTION), 40) << "the second in a row counts double";
    EXPECT_EQ(score(MATCH_COLOR_ACTION, 2), 30) << "a colour match counts its matches";
    EXPECT_EQ(score(LUGGAGE_ACTION), 60) << "a colour match does not break a chain";
    EXPECT_EQ(score(GIVE_DISH_ACTION, 0, 2), 60) << "two dishes at once start at two";
    EXPECT_EQ(score(GIVE_DISH_ACTION, 0, 1), 90);
    EXPECT_EQ(score(LUGGAGE_ACTION), 20) << "another action starts again";
    stage->mScore = 1000;
    EXPECT_EQ(score(CUSTOMERS_LOST), -50);
    EXPECT_EQ(score(CUSTOMERS_LOST), -50) << "losses never chain";
    EXPECT_EQ(score(TRASH_DISHES, 3), -15);
    EXPECT_EQ(score(TRASH_DISHES, 3), -15) << "nor does trash";
}

TEST_F(ScoringTest, FoodThrownAwayNeverEarns)
{
    // The buffet never runs out: a bin that paid could be farmed without end.
    for (const char* row : {"TRASH_DISHES,5\n", "TRASH_DISHES,0\n"}) {
        world.Add("scores.csv", row);
        stage->loadScores();
        stage->mScore = 100;
        EXPECT_EQ(score(TRASH_DISHES, 3), 0) << row;
        EXPECT_TRUE(popUpTexts().empty()) << row << "nothing shows";
    }
}

TEST(ScoringBundle, NoRepeatableActionOfTheBundleEarns)
{
    // Throwing food away is the one action a player can repeat at will.
    LevelWorld world;
    auto stage = world.Stage();
    std::ifstream in(std::string(VANTREL_SOURCE_DIR) + "/data/bundle/assets/scores.csv");
    ASSERT_TRUE(in) << "the bundle's scores.csv";
    std::stringstream text;
    text << in.rdbuf();
    world.Add("scores.csv", text.str());
    stage->loadScores();
    ASSERT_GT(stage->getGlobalScore(CHECKOUT_ACTION), 0) << "the bundle's table was read";
    EXPECT_LE(stage->getGlobalScore(TRASH_DISHES), 0);
}

TEST_F(ScoringTest, APenaltyThatWouldSinkTheScoreIsDroppedWhole)
{
    stage->mScore = 30;
    EXPECT_EQ(score(CUSTOMERS_LOST), 0);
    EXPECT_EQ(stage->mScore, 30);
    // Without a string table the label shows its key.
    EXPECT_EQ(popUpTexts(), (std::vector<std::string>{" -50", "SCORECUSTOMERLOST"})) << "it still shows";
}

TEST_F(ScoringTest, CheckOutTipsGoByMoodKindAndRoomStars)
{
    auto group = std::make_shared<KCustomerGroup>(CUSTOMER_FITFAN, 10, 0, 0, stage, 1);
    stage->addEntity(group);
    group->init();
    auto room = std::make_shared<KRoom>(ZI50::TVec2(100, 100));
    room->setLevel(2);
    group->setRoom(room);
    // Served long ago: no fast-service bonus.
    for (int i = 0; i < 400; ++i)
        root->update(16);
    struct Case
    {
        customersGroup_t kind;
        int patience;
        int tip;
    } cases[] = {
        {CUSTOMER_FITFAN, 8, 6 + 8}, {CUSTOMER_FITFAN, 4, 26 + 8}, {CUSTOMER_FITFAN, 3, 0 + 8},
        {CUSTOMER_DOGLOVER, 10, 8},
    };
    for (const Case& c : cases) {
        stage->mLastScoredAction = -1;
        EXPECT_EQ(score(CHECKOUT_ACTION, c.patience, 1, group, c.kind), 50 + c.tip)
            << "kind " << c.kind << " patience " << c.patience;
    }
}

TEST_F(ScoringTest, FastServiceAddsItsBonusToThePoints)
{
    auto group = std::make_shared<KCustomerGroup>(CUSTOMER_TOURIST, 10, 0, 0, stage, 1);
    stage->addEntity(group);
    group->init();
    EXPECT_EQ(score(LUGGAGE_ACTION, 0, 0, group), 30) << "20 and 10 for serving within 5 s";
    const std::vector<std::string> texts = popUpTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "+ 30");
    EXPECT_EQ(texts[1], " SCOREFASTSERVICE") << "the bonus is named after the action's own label";
}

TEST_F(ScoringTest, PopUpsStayWholeOnTheScreenWhereTheyWereEarned)
{
    // A pop-up's box is 190 x 50 units, drawn centred on its point (the text
    // right-aligned in it), wider for a longer line: a top-floor room's points
    // rise on the top floor, and no text leaves the screen as it rises or
    // breaks over two lines, the lost guests' label and a fast luggage's
    // included. The points, the label over them and the tip under them move
    // together at an edge: one is never pushed onto another.
    const float w = (float)kScaled(190), h = (float)kScaled(50);
    const float rise = KPopUpScore::rise(1000), top = h / 2 + rise;
    struct Case {
        const char* what;
        ZI50::TVec2 at;
        const char* label;
        ZI50::TVec2 expected;  // the points' box
    } cases[] = {
        {"a top-floor room", ZI50::TVec2(300, (float)kScaled(50)), "", ZI50::TVec2(300, (float)kScaled(50))},
        {"above the screen", ZI50::TVec2(300, -40), "", ZI50::TVec2(300, top)},
        // (The label's letters stand clear over the points', the tip's clear
        // under them: the group stands that much further from the edge.)
        {"a label above the screen", ZI50::TVec2(300, -40), "Clean room x3",
         ZI50::TVec2(300, top + kScaled(15) + 25.0f)},
        {"past the left edge", ZI50::TVec2(-90, 300), "Customers lost!!", ZI50::TVec2(w / 2, 300)},
        {"a long label at the left edge", ZI50::TVec2(0, 300), "Luggage x2 Fast Service", ZI50::TVec2(w / 2, 300)},
        {"a clean room's label at the left edge", ZI50::TVec2(10, 300), "Clean room x2", ZI50::TVec2(w / 2, 300)},
        {"a long label at the right edge", ZI50::TVec2(1000, 300), "Luggage x2 Fast Service",
         ZI50::TVec2(SCREEN_WIDTH - w / 2, 300)},
        {"past the right edge", ZI50::TVec2(1000, 300), "", ZI50::TVec2(SCREEN_WIDTH - w / 2, 300)},
        {"below the screen", ZI50::TVec2(300, 760), "", ZI50::TVec2(300, SCREEN_HEIGHT - h / 2 - kScaled(30) - 20.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& child : stage->getChildren())
            if (auto old = std::dynamic_pointer_cast<KPopUpScore>(child))
                stage->destroyPopUp(old);
        stage->showScorePopUp(40, c.at, 25, ZI50::str(c.label), ZI50::TColor(1, 1, 1, 1));
        std::vector<std::shared_ptr<KPopUpScore>> shown;
        for (const auto& child : stage->getChildren())
            if (auto popUp = std::dynamic_pointer_cast<KPopUpScore>(child))
                if (popUp->mSprite->GetParent())  // on the topmost layer: shown
                    shown.push_back(popUp);
        ASSERT_EQ(shown.size(), *c.label ? 3u : 2u) << "the points, the tip and the label";
        EXPECT_FLOAT_EQ(shown[0]->mSprite->getLocation().x, c.expected.x);
        EXPECT_FLOAT_EQ(shown[0]->mSprite->getLocation().y, c.expected.y);
        // The tip stands under the points, a label over them (the lost
        // guests' under them).
        EXPECT_GT(shown[1]->mSprite->getLocation().y, shown[0]->mSprite->getLocation().y) << "the tip";
        if (*c.label)
            EXPECT_NE(shown[2]->mSprite->getLocation().y, shown[0]->mSprite->getLocation().y) << "the label";
        for (const auto& popUp : shown) {
            // The text's box is drawn centred on the pop-up's point, and rises.
            const ZI50::TVec2 b = popUp->mSprite->getLocation();
            const float half = (float)popUp->boxWidth() / 2;
            const auto text = popUp->getTextSprite();
            SCOPED_TRACE(text->getText().std_str());
            EXPECT_GE(b.x - half, 0.0f);
            EXPECT_GE(b.y - h / 2 - rise, 0.0f) << "its top leaves the screen as it rises";
            EXPECT_LE(b.x + half, (float)SCREEN_WIDTH);
            EXPECT_LE(b.y + h / 2, (float)SCREEN_HEIGHT);
            // The text's line fits its box, room left for the outline.
            ZI50::TTextGraphic line(text->getText(), 8192, 400, 0, text->getFont(), (uint32_t)text->getSize(),
                                    ZI50::TColor(1, 1, 1, 1));
            ZI50::TRect bounds;
            line.GetTextBounds(&bounds, 1.0f);
            EXPECT_LE(bounds.right - bounds.left + kScaled(12), popUp->boxWidth()) << "the text on one line";
        }
    }
}

TEST_F(ScoringTest, TheFirstStarBuckPausesTheLevelOnlyForALessonBoxThatCanResumeIt)
{
    // The lesson box resumes the level when closed; a screen without the box
    // must leave the level running, or everything would stay frozen.
    ZI50::TModalWindow* top = ZI50::TWindowManager::GetInstance()->GetTopModalWindow();
    ASSERT_TRUE(top && top->GetClock());
    struct Case {
        const char* script;
        bool paused;
    } cases[] = {
        {"displayStarBucksInGameTutorialBox = nil", false},
        {"function displayStarBucksInGameTutorialBox() end", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        world.flow.Lua(std::string("gCommandQueue = {} ") + c.script + " queued = 0");
        top->GetClock()->Start();
        stage->mVenue = 1;
        stage->mStarBucks = 0;
        stage->mTotalStartBucks = 0;
        stage->setStartBuks(1);
        EXPECT_EQ(1, stage->mStarBucks);
        EXPECT_EQ(c.paused, top->GetClock()->IsPaused());
        world.flow.Lua("queued = #gCommandQueue");
        EXPECT_EQ(c.paused ? 1 : 0, (int)world.flow.Num("queued")) << "the box is queued only when it exists";
    }
    top->GetClock()->Start();
}

// The "goal reached" caption shows when the score reaches the goal; a lost
// group that takes the score back under it takes the caption away, and
// the caption comes again when the goal is reached again.
TEST_F(ScoringTest, TheGoalCaptionGoesWhenTheScoreFallsBackAndComesWithTheGoalAgain)
{
    stage->mGoal = 40;
    auto captionUp = [&] {
        if (!stage->mReachedLabel || stage->mReachedKey != "Goal_Reached")
            return false;
        for (const auto& child : stage->getChildren())
            if (child == stage->mReachedLabel)
                return true;
        return false;
    };
    struct Step {
        actionScores_t action;
        int score;
        bool caption;
    } steps[] = {
        {LUGGAGE_ACTION, 20, false}, {LUGGAGE_ACTION, 60, true},  {CUSTOMERS_LOST, 10, false},
        {LUGGAGE_ACTION, 30, false}, {LUGGAGE_ACTION, 70, true},
    };
    for (const Step& s : steps) {
        score(s.action);
        EXPECT_EQ(stage->mScore, s.score);
        EXPECT_EQ(captionUp(), s.caption) << "at " << s.score;
    }
}
