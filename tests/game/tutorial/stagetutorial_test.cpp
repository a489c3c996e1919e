// The tutorial level on a small first level and the lesson's own event file:
// the start, the whole chain in order with its entry actions, the end block
// lifted when the tutorial ends, Skip, the end conditions, and taps on the
// board as the closing box opens.
#include "cv/gamestate.h"
#include "cv/texture.h"
#include "gamerun.h"
#include "levelbundle.h"
#include "playeraim.h"
#include "tarrowin/board/map.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/rooms/room.h"
#include "toskel/input/gameevent.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/tutorial/stagetutorial.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "tutorial_world.h"
#include <gtest/gtest.h>
#include <vector>
#include <cstdlib>

namespace {

// The line a held tap shows (its string-table key, or its words).
const char* const kHeldKey = "TUT_HELD";

const char* kLevel =
    "Version,2\n"
    "Ranges for visualization\nHORIZONTAL,0,79\nHORIZONTAL,80,80\n-\n"
    "Rooms\n,SINGLE,1,26,YELLOW\n,SINGLE,1,40,BLUE\n,SINGLE,2,26,GREEN\n,SINGLE,2,40,RED\n"
    ",SINGLE,3,64,WHITE,yes\n-\n"
    "Elevators\n,\"0,1,2,3\",10,NORMAL\n-\n"
    "Customers Group\n"
    ",0,30,TOURIST,BLUE,1,1,,,5,food,0\n,5,30,YOUNGLADIES,RED,1,1,,,5,food,0\n"
    ",10,30,TOURIST,BLUE,1,1,,,5,food,0\n,15,30,BUSINESSWOMAN,RED,1,1,,,5,food,0\n"
    ",20,30,TOURIST,YELLOW,1,1,,,5,food,1\n,25,30,YOUNGLADIES,GREEN,1,1,,,5,food,0\n"
    ",30,30,HUNGRYMAN,BLUE,1,1,,,5,food,0\n-\n";

// Counts the level-end checks and what blocked them at the time.
class ProbeStage : public KStageTutorial
{
public:
    std::vector<bool> endChecks;  // mEndBlocked at each check
    std::vector<ZI50::TVec2> nextAt;  // where the Next button was put
    void checkLevelIsDone() override { endChecks.push_back(mEndBlocked); }
    void setLocationNextBt(int x, int y) override
    {
        nextAt.push_back(ZI50::TVec2((float)x, (float)y));
        KStageTutorial::setLocationNextBt(x, y);
    }
};

class StageTutorial : public ::testing::Test
{
protected:
    tutorialtest::TutorialWorld world;
    std::shared_ptr<ProbeStage> stage;

    void SetUp() override
    {
        ZI50::TGameState::CreateInstance();
        world.Add("levels/level1.csv", kLevel);
        // The lesson's own event file from the built bundle.
        world.Add("tutorial.csv", levelbundle::Slurp(gamerun::kBundle + "/assets/tutorial.csv"));
        world.flow.Lua("vSelected = 1 gSelected = 1 gCommandQueue = {} gCalls = '' "
                       "function ShowButtonSkip() gCalls = gCalls .. 'skip.show;' end "
                       "function HideButtonSkip() gCalls = gCalls .. 'skip.hide;' end "
                       "function ShowButtonNext(n) gCalls = gCalls .. 'next.show ' .. n .. ';' end");
        KStageTutorial::tSkipPressed = false;
        stage = std::make_shared<ProbeStage>();
        KGameLogic::getInstance()->addEntity(stage);
        stage->init();
    }
    void TearDown() override
    {
        KGameLogic::getInstance()->removeEntity(stage);
        stage.reset();
        ZI50::TGameState::Delete();
    }
    // Runs the queued screen calls and returns them.
    std::string screenCalls()
    {
        world.flow.Lua("for _, f in ipairs(gCommandQueue) do f() end gCommandQueue = {} ");
        const std::string calls = world.flow.Str("gCalls");
        world.flow.Lua("gCalls = ''");
        return calls;
    }
    std::vector<std::shared_ptr<KCustomerGroup>> groups() const
    {
        return {stage->mCustomerGroups.begin(), stage->mCustomerGroups.end()};
    }
    std::vector<int> states() const
    {
        std::vector<int> out;
        for (const auto& g : stage->mCustomerGroups)
            out.push_back(g->getGroupState().getState());
        return out;
    }
    // Steps until the level has loaded, then one more.
    void step()
    {
        for (int i = 0; i < 200 && stage->isLoading(); ++i)
            stage->update(16);
        stage->update(16);
    }
    std::string tutorialEnd() { return ZI50::TGameState::GetInstance()->GetState("TutorialEnd").std_str(); }
};

} // namespace

TEST_F(StageTutorial, StartsWithEventOneGroupOneInTheLobbyAndTheLessonsRooms)
{
    EXPECT_EQ(stage->getCurrentEventId(), START_FLOW_TUTORIAL1);
    EXPECT_FALSE(stage->mSpawnEnabled);
    auto g = groups();
    ASSERT_EQ(g.size(), 7u);
    EXPECT_EQ(states(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0})) << "only group 1 arrives";
    std::vector<int> rooms;
    for (const auto& group : g)
        rooms.push_back(group->mForcedRoomNum);
    EXPECT_EQ(rooms, (std::vector<int>{102, 202, 102, 202, -1, -1, -1}));
    EXPECT_TRUE(g[3]->mHoldRequests);
    EXPECT_FALSE(g[4]->mHoldRequests);
    EXPECT_EQ(screenCalls(), "skip.show;next.show 0;");
    EXPECT_EQ(tutorialEnd(), "-1");

    // Group 1 waits in the lobby: event 1 ends at the next step.
    step();
    EXPECT_EQ(stage->getCurrentEventId(), WELCOME);
    EXPECT_FALSE(stage->isRunning()) << "the welcome box pauses the stage";
}

TEST_F(StageTutorial, NextWalksTheWholeLessonInOrderAndItsEndLetsTheLevelEnd)
{
    std::vector<int> seen = {stage->getCurrentEventId()};
    for (int i = 0; i < 30 && stage->hasCurrentEvent(); ++i) {
        world.flow.Lua("NextEventTutorial()");
        seen.push_back(stage->getCurrentEventId());
        if (seen.back() == DRAGGING_CUSTOMER2_KEY) {
            EXPECT_EQ(states()[1], 1) << "group 2 arrives with its step";
        }
        if (seen.back() == DRAGGING_CUSTOMER23_KEY) {
            EXPECT_EQ(states(), (std::vector<int>{1, 1, 1, 1, 0, 0, 0})) << "groups 3 and 4 arrive together";
        }
    }
    std::vector<int> lesson;
    for (int id = START_FLOW_TUTORIAL1; id <= TRY_YOU; ++id)
        lesson.push_back(id);
    lesson.push_back(IDLE);
    EXPECT_EQ(seen, lesson);
    // Trying alone: arrivals run again (this lobby is full, so the last
    // groups wait for places), while the level's end stays blocked.
    EXPECT_TRUE(stage->mSpawnEnabled);
    EXPECT_FALSE(groups()[2]->mHoldRequests);
    EXPECT_TRUE(stage->mEndBlocked);
    EXPECT_EQ(tutorialEnd(), "-1");

    // The last group leaves: the final box; its Next ends the tutorial, which
    // lifts the block and checks the level's end at once.
    for (const auto& g : groups())
        stage->removeCustomerGroup(g);
    EXPECT_EQ(stage->getCurrentEventId(), FINAL_LAUNDRY);
    EXPECT_TRUE(stage->endChecks.empty());
    world.flow.Lua("NextEventTutorial()");
    EXPECT_EQ(stage->getCurrentEventId(), IDLE);
    EXPECT_EQ(stage->endChecks, (std::vector<bool>{false}));
    EXPECT_EQ(tutorialEnd(), "1");
    EXPECT_TRUE(stage->getMessageContainer()->mChildren.empty());
    EXPECT_NE(screenCalls().find("skip.hide;"), std::string::npos);
}

TEST_F(StageTutorial, SkipEndsTheLessonAndFreesTheGroups)
{
    step();
    ASSERT_EQ(stage->getCurrentEventId(), WELCOME);
    screenCalls();
    world.flow.Lua("SkipTutorial()");
    EXPECT_EQ(stage->getCurrentEventId(), IDLE);
    EXPECT_TRUE(stage->isRunning()) << "the paused stage runs again";
    EXPECT_TRUE(stage->mSpawnEnabled);
    for (const auto& g : groups()) {
        EXPECT_EQ(g->mForcedRoomNum, -1);
        EXPECT_FALSE(g->mHoldRequests);
        EXPECT_TRUE(g->isClickOnCustomerEnabled());
    }
    EXPECT_EQ(tutorialEnd(), "1");
    EXPECT_TRUE(stage->endChecks.empty()) << "nothing blocked the end yet";
    EXPECT_EQ(screenCalls(), "skip.hide;skip.hide;");
    EXPECT_TRUE(KStageTutorial::tSkipPressed);

    // The last group leaving still brings the final box. Its Next button
    // passes 1, which lets boxes show again from this one on, and stands
    // under the box on screen (it went to the corner under a hidden box).
    stage->nextAt.clear();
    for (const auto& g : groups())
        stage->removeCustomerGroup(g);
    EXPECT_EQ(stage->getCurrentEventId(), FINAL_LAUNDRY);
    const auto final = stage->getEvent(FINAL_LAUNDRY);
    ASSERT_EQ(stage->getMessageContainer()->mChildren.size(), 1u);
    EXPECT_EQ(stage->getMessageContainer()->mChildren.front(), final->textBox);
    EXPECT_EQ(screenCalls(), "next.show 1;");
    EXPECT_FALSE(KStageTutorial::tSkipPressed);
    EXPECT_FALSE(stage->mHideTextBoxes);
    ASSERT_FALSE(stage->nextAt.empty());
    const ZI50::TVec2 box = final->textBox->getLocation();
    EXPECT_EQ(stage->nextAt.back().x, (int)box.x);
    EXPECT_EQ(stage->nextAt.back().y, (int)box.y);
    EXPECT_GT(box.x, 100);
    EXPECT_GT(box.y, 100);
    world.flow.Lua("NextEventTutorial()");
    EXPECT_EQ(stage->getCurrentEventId(), IDLE);
}

TEST_F(StageTutorial, SkipOrAFinalStepLeadingToIdleLiftsTheEndBlock)
{
    struct Case { const char* how; } cases[] = {{"skip"}, {"final to idle"}};
    for (const Case& c : cases) {
        stage->doneTutorial();
        stage->mHideTextBoxes = false;  // as Skip left it: shown again by the next Next button
        stage->showEvent(TRY_YOU, ZI50::TVec2(-1, -1), ZI50::TVec2(-1, -1));
        ASSERT_TRUE(stage->mEndBlocked) << c.how;
        stage->endChecks.clear();
        if (std::string(c.how) == "skip") {
            world.flow.Lua("SkipTutorial()");
        } else {
            stage->getEventState().setTransition(FINAL_LAUNDRY, 0, IDLE);
            stage->startTutorialEvent(FINAL_LAUNDRY, ZI50::TVec2(-1, -1));
            EXPECT_TRUE(stage->mEndBlocked);
            stage->nextEvent();
        }
        EXPECT_FALSE(stage->mEndBlocked) << c.how;
        EXPECT_EQ(stage->endChecks, (std::vector<bool>{false})) << c.how;
    }
}

TEST_F(StageTutorial, EndConditionsReadTheGroupsStates)
{
    auto g = groups();
    auto a = g[0], b = g[1];
    struct Case { int sa, sb; bool going, onRoom, done; } cases[] = {
        {0, 2, false, false, false}, {1, 2, false, false, false}, {2, 3, true, false, false},
        {4, 4, true, true, false},   {14, 4, true, false, false}, {14, 14, true, false, true},
    };
    for (const Case& c : cases) {
        a->getGroupState().setState(c.sa);
        b->getGroupState().setState(c.sb);
        EXPECT_EQ(stage->checkGoingToRoomCustomers(a, b), c.going) << c.sa << "," << c.sb;
        EXPECT_EQ(stage->checkAreOnRoomCustomers(a, b), c.onRoom) << c.sa << "," << c.sb;
        EXPECT_EQ(stage->checkAreDoneCustomers(a, b), c.done) << c.sa << "," << c.sb;
    }
    // Groups no longer listed count as done.
    a->getGroupState().setState(4);
    stage->removeCustomerGroup(a);
    stage->removeCustomerGroup(b);
    EXPECT_TRUE(stage->checkAreDoneCustomers(a, b));
    // Event 1 ends only with group 1 in the lobby, and then holds arrivals.
    stage->mSpawnEnabled = true;
    EXPECT_FALSE(stage->checkHasOnQueueCustomer(a, 4));
    EXPECT_TRUE(stage->mSpawnEnabled);
    a->getGroupState().setState(1);
    EXPECT_TRUE(stage->checkHasOnQueueCustomer(a, 4));
    EXPECT_FALSE(stage->mSpawnEnabled);
    EXPECT_TRUE(stage->checkAreDoneLaundry()) << "no room waits to be cleaned";
}

// The lesson on the bundle's pictures, so that a player can aim at them.
class StageTutorialDrawn : public StageTutorial
{
protected:
    void SetUp() override
    {
        ZI50::TFile::ScanFolderForResources(ZI50::str(VANTREL_BINARY_DIR "/bundle/assets"), ZI50::str("."));
        StageTutorial::SetUp();
    }
};

// The closing box ("All the guests have gone...") opens the moment the last
// group leaves, while the player is still tapping the rooms to clean. A
// player who taps a door every 400 ms from that moment: the taps made while
// the box opens (its first second) reach the doors and are queued, as the
// player has not seen the box yet; a later tap, once the box holds the
// board, is not queued and shows held, with a forbidden sign where it was
// made and a line saying why.
TEST_F(StageTutorialDrawn, TapsOnTheBoardAsTheClosingBoxOpensAreQueuedAndLaterOnesShowHeld)
{
    step();
    for (int i = 0; i < 30 && stage->hasCurrentEvent(); ++i)
        world.flow.Lua("NextEventTutorial()");
    ASSERT_FALSE(stage->hasCurrentEvent());
    std::vector<std::shared_ptr<KRoom>> doors;
    for (int number : {101, 102, 201, 202}) {
        doors.push_back(stage->mMap->getRoom(number));
        ASSERT_TRUE(doors.back()) << number;
        doors.back()->setToClean();
    }
    for (const auto& g : groups())
        stage->removeCustomerGroup(g);
    ASSERT_EQ(stage->getCurrentEventId(), FINAL_LAUNDRY);

    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance();
    const std::shared_ptr<KActionsQueue> queue = stage->mActionsQueue;
    ASSERT_TRUE(queue);
    auto tapDoor = [&](const std::shared_ptr<KRoom>& room) {
        const aim::Frame door = aim::DoorPicture(*room);
        ASSERT_FALSE(door.empty()) << room->getNumber();
        for (eInputEventType kind : {kEventMouseMove, kEventMouseDown, kEventMouseUp})
            KGameMouseEvent(door.midX(), door.midY(), kind, root->getElapsedTime()).InvokeEvent();
    };
    auto wait = [&](int ms) {
        for (int t = 0; t < ms; t += KGameLogic::kStepTime)
            root->update(KGameLogic::kStepTime);
    };
    std::vector<int> queued;
    for (const auto& door : doors) {
        tapDoor(door);
        queued.push_back(queue->getActionCount());
        wait(400);
    }
    EXPECT_EQ(queued, (std::vector<int>{1, 2, 3, 3})) << "the fourth tap came once the box stood";
    EXPECT_EQ(stage->getCurrentEventId(), FINAL_LAUNDRY) << "no tap closed the box";

    // The held tap: a forbidden sign at the door's middle, and a line.
    tapDoor(doors[3]);
    const aim::Frame last = aim::DoorPicture(*doors[3]);
    bool sign = false, line = false;
    // Over the box: in the lesson's own sprite.
    for (const auto& child : stage->getMessageContainer()->mChildren) {
        auto sprite = std::dynamic_pointer_cast<KGameSprite>(child);
        if (sprite && child->GetTexture() == ZI50::TTexture::Get("hotel/misc/forbiddensign"))
            sign = sign || (std::abs(sprite->getLocation().x - last.midX()) < 2 &&
                            std::abs(sprite->getLocation().y - last.midY()) < 2);
        if (auto text = std::dynamic_pointer_cast<KGameTextSprite>(child))
            line = line || text->getText().std_str().find(kHeldKey) != std::string::npos ||
                   text->getText().std_str().find("Next") != std::string::npos;
    }
    EXPECT_TRUE(sign);
    EXPECT_TRUE(line);
    EXPECT_EQ(queue->getActionCount(), 3);
}
