// The tutorial level on a small first level and the lesson's own event file:
// the start, the whole chain in order with its entry actions, the end block
// lifted when the tutorial ends, Skip, the end conditions, taps on the
// board as the closing box opens, and, for every box and note of the event
// file, a drag and taps made as it opens and once it stands.
#include "cv/dbg.h"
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
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <sstream>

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

    // The held tap: a forbidden sign at the door's middle (none when the
    // box covers the door: the tap was on the box), and a line.
    tapDoor(doors[3]);
    const aim::Frame last = aim::DoorPicture(*doors[3]);
    const aim::Frame box = aim::PictureOf(stage->getEvent(FINAL_LAUNDRY)->textBox);
    const bool onBox = last.midX() >= box.x0 && last.midX() < box.x1 && last.midY() >= box.y0 && last.midY() < box.y1;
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
    EXPECT_EQ(sign, !onBox);
    EXPECT_TRUE(line);
    EXPECT_EQ(queue->getActionCount(), 3);
}

namespace {

// The events of the lesson's own event file that show a box or a note.
std::vector<std::string> BoxEvents()
{
    std::vector<std::string> names;
    const std::list<std::vector<ZI50::str>> rows = tutorialtest::Rows(
        [] {
            std::vector<std::string> lines;
            std::istringstream in(levelbundle::Slurp(VANTREL_SOURCE_DIR "/data/bundle/assets/tutorial.csv"));
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            return lines;
        }());
    for (const auto& row : rows)
        if (row.size() > 5 && !row[0].empty() && !row[5].empty())
            names.push_back(row[0].std_str());
    return names;
}

class EveryLessonBox : public StageTutorialDrawn, public ::testing::WithParamInterface<std::string>
{
protected:
    // The debug log's lines (the loader thread writes some too).
    struct Log {
        std::mutex mutex;
        std::vector<std::string> lines;
        static void Add(const ZI50::str& line, void* self)
        {
            Log& log = *static_cast<Log*>(self);
            std::lock_guard<std::mutex> lock(log.mutex);
            log.lines.push_back(line.std_str());
        }
        size_t size()
        {
            std::lock_guard<std::mutex> lock(mutex);
            return lines.size();
        }
        bool since(size_t from, const std::string& start)
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (size_t i = from; i < lines.size(); ++i)
                if (lines[i].rfind(start, 0) == 0)
                    return true;
            return false;
        }
    } log;

    void SetUp() override
    {
        ZI50::TFile::ScanFolderForResources(ZI50::str(VANTREL_BINARY_DIR "/bundle/assets"), ZI50::str("."));
        // The guests' touch areas, as the level screen reads them.
        world.flow.Lua("ReadFile('scripts/guests.lua')");
        ZI50::cvSetDbgListener(&Log::Add, &log);
        StageTutorial::SetUp();
    }
    void TearDown() override
    {
        StageTutorial::TearDown();
        ZI50::cvSetDbgListener(nullptr, nullptr);
    }
    void send(eInputEventType kind, int x, int y)
    {
        KGameMouseEvent(x, y, kind, KGameLogic::getInstance()->getElapsedTime()).InvokeEvent();
        KGameLogic::getInstance()->update(KGameLogic::kStepTime);
    }
    void tap(const aim::Frame& at)
    {
        for (eInputEventType kind : {kEventMouseMove, kEventMouseDown, kEventMouseUp})
            send(kind, at.midX(), at.midY());
    }
    // The sprites the lesson shows over its box: forbidden signs and lines.
    std::vector<std::shared_ptr<ZI50::TSprite>> shownOverBox(bool lines) const
    {
        std::vector<std::shared_ptr<ZI50::TSprite>> found;
        for (const auto& child : stage->getMessageContainer()->mChildren) {
            const bool line = std::dynamic_pointer_cast<KGameTextSprite>(child) != nullptr;
            const bool sign = child->GetTexture() == ZI50::TTexture::Get("hotel/misc/forbiddensign");
            if (lines ? line : sign)
                found.push_back(child);
        }
        return found;
    }
};

} // namespace

// Each box and note of the lesson, opened the way the game opens them
// (unasked, while the player is busy on the board): a guest dragged from
// the lobby as it opens lands in her room; a door tapped while it opens is
// queued; a door tapped a second later, once it holds the board, is queued
// by the note's own step or shows held (a forbidden sign there, a line, a
// line in the log); a tap on the box's text shows the line only, and the
// line is written clear of the box's text.
TEST_P(EveryLessonBox, InputMadeAsItOpensReachesTheBoardOrShowsHeldClearOfItsText)
{
    step();
    const int id = stage->getEventPos(GetParam().c_str());
    ASSERT_NE(id, (int)IDLE);
    stage->doneTutorial();
    const std::shared_ptr<KCustomerGroup> guest = stage->getFirstGroup();
    ASSERT_TRUE(guest);
    for (int i = 0; i < 1000 && guest->getGroupState().getState() != KCustomerGroup::kStateLobby; ++i)
        KGameLogic::getInstance()->update(KGameLogic::kStepTime);
    const aim::Frame lobby = aim::LobbyGroupPicture(*guest);
    ASSERT_FALSE(lobby.empty());
    std::shared_ptr<KRoom> room102 = stage->mMap->getRoom(102), room201 = stage->mMap->getRoom(201),
                           room202 = stage->mMap->getRoom(202);
    room201->setToClean();
    room202->setToClean();
    const aim::Frame door102 = aim::DoorPicture(*room102);

    // The drag: begun on the board, the box opens half way.
    send(kEventMouseMove, lobby.midX(), lobby.midY());
    send(kEventMouseDown, lobby.midX(), lobby.midY());
    for (int i = 1; i <= 6; ++i)
        send(kEventMouseMove, lobby.midX() + (door102.midX() - lobby.midX()) * i / 12,
             lobby.midY() + (door102.midY() - lobby.midY()) * i / 12);
    ASSERT_TRUE(guest->isDragging());
    // (The lesson's first note has shown already: it comes again.)
    stage->getEvent(id)->done = false;
    stage->startTutorialEvent(id, ZI50::TVec2(-1, -1));
    // An event whose entry action ends the lesson shows nothing.
    const bool shows = stage->getCurrentEventId() == id;
    for (int i = 7; i <= 12; ++i)
        send(kEventMouseMove, lobby.midX() + (door102.midX() - lobby.midX()) * i / 12,
             lobby.midY() + (door102.midY() - lobby.midY()) * i / 12);
    send(kEventMouseUp, door102.midX(), door102.midY());
    EXPECT_FALSE(guest->isDragging()) << "the release reached the guest";
    EXPECT_EQ(guest->getGroupState().getState(), (int)KCustomerGroup::kStateWalkingToRoom) << "she lands in 102";
    if (!shows)
        return;
    // The drop may have ended it (a step of the lesson done): the box on
    // show is then its next event's, which came as unasked.
    const int current = stage->getCurrentEventId();
    const std::shared_ptr<KGameSprite> box = stage->getEvent(current)->textBox;
    if (current != id && !(box && box->GetParent()))
        return;
    ASSERT_TRUE(box && box->GetParent()) << "the event shows its box";

    // A tap while it opens reaches the door.
    const std::shared_ptr<KActionsQueue> queue = stage->mActionsQueue;
    const int before = queue->getActionCount();
    tap(aim::DoorPicture(*room201));
    EXPECT_EQ(queue->getActionCount(), before + 1) << "queued while the box opened";

    // A second later it holds the board, unless its own step takes the tap.
    for (int t = 0; t < KTutorial::kBoxOpeningMs; t += KGameLogic::kStepTime)
        KGameLogic::getInstance()->update(KGameLogic::kStepTime);
    if (stage->getCurrentEventId() != current)
        return;  // its end condition ended it in that second
    const aim::Frame door202 = aim::DoorPicture(*room202);
    const size_t logged = log.size();
    tap(door202);
    const bool queued = queue->getActionCount() == before + 2;
    const bool held = log.since(logged, "Tutorial: a tap at");
    EXPECT_TRUE(queued != held) << "queued or shown held, and not both";
    if (held) {
        const auto signs = shownOverBox(false);
        const auto at = [&](const std::shared_ptr<ZI50::TSprite>& s) {
            const ZI50::TVec2 p = std::static_pointer_cast<KGameSprite>(s)->getLocation();
            return std::abs(p.x - door202.midX()) < 2 && std::abs(p.y - door202.midY()) < 2;
        };
        const aim::Frame boxFrame = aim::PictureOf(box);
        const bool onBox = door202.midX() >= boxFrame.x0 && door202.midX() < boxFrame.x1 &&
                           door202.midY() >= boxFrame.y0 && door202.midY() < boxFrame.y1;
        EXPECT_EQ(std::any_of(signs.begin(), signs.end(), at), !onBox) << "a sign where it was made, off the box";
    }

    // A tap on the box's own text: the line only, clear of that text.
    std::shared_ptr<ZI50::TSprite> text;
    for (const auto& child : box->mChildren)
        if (std::dynamic_pointer_cast<KGameTextSprite>(child))
            text = child;
    ASSERT_TRUE(text);
    const aim::Frame words = aim::InkOf(text);
    const size_t signsBefore = shownOverBox(false).size();
    tap(words);
    EXPECT_EQ(stage->getCurrentEventId(), current) << "the tap did not close the box";
    EXPECT_EQ(shownOverBox(false).size(), signsBefore) << "no sign over the text";
    const auto lines = shownOverBox(true);
    ASSERT_EQ(lines.size(), 1u) << "one line, the last tap's";
    const aim::Frame written = aim::InkOf(lines.front());
    EXPECT_FALSE(written.empty());
    EXPECT_FALSE(written.overlaps(words)) << "line " << written.show() << " over the text " << words.show();
}

INSTANTIATE_TEST_SUITE_P(Lesson, EveryLessonBox, ::testing::ValuesIn(BoxEvents()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
