// The level's pointer feedback: the refusal click of an empty tap (never on
// the HUD's pause button, nor on an enabled HUD button), the roll-over of
// the waiting guest under the pointer, the posts lit while they are needed,
// the alarm count, the swallowed right button and the debug keys.
#include "lounge_fixture.h"
#include "cv/button.h"
#include "cv/platform.h"
#include "cv/window.h"
#include "cv/windowmanager.h"
#include "tarrowin/board/obstaclejar.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/towelpost.h"
#include "tarrowin/stage/background.h"

using namespace loungetest;

namespace {
// Feeds mouse moves, presses, key names and script calls to the stage and its background, and
// checks the feedback: sounds started, the guest's animation strip, the ringing count, the score.
// Most checks compare a value with one read just before the call, so they hold whatever the
// fixture started with. The sound engine's instance count tells whether a sound was started, and
// the audio's live count whether one is still playing. Small subclasses give the tests a vase they
// can break at will, a way to the stage's Lua registration and an entity that counts right
// presses.
class BrokenVase : public KObstacleJar
{
public:
    using KObstacleJar::KObstacleJar;
    // Answers from a plain flag, so a test can break and repair the vase without playing through
    // either.
    bool isBroken() const override { return broken; }
    bool broken = true;
};

// Registers the stage's Lua functions, as a level's start does.
class LuaFunctions : public KStage
{
public:
    // A subclass may name a protected member through its own class, and the resulting member
    // pointer still applies to a plain KStage. A direct call on the stage from here would not get
    // that access.
    static void Register(KStage& stage) { (stage.*(&LuaFunctions::registerLuaFunctions))(); }
};

class RightButtonCounter : public KGameEntity
{
public:
    // Counts the press and then reports it as handled, so an entity that was reached would show up
    // in presses.
    bool onMouseRightDown(int, int) override { return ++presses, true; }
    int presses = 0;
};
} // namespace

// The tap returns false in each case, so the sound count alone tells a refused tap from one that
// belongs to a button.
TEST_F(LoungeTest, AnEmptyTapClicksNegativelyExceptOnTheHudButtons)
{
    ZI50::TModalWindow* top = world.manager.GetTopModalWindow();
    ASSERT_TRUE(top);
    struct Button
    {
        const char* name;
        int left;
        bool enabled;
    } buttons[] = {{"pause", 0, false},          {"skip", 100, false},         {"upgrades", 200, true},
                   {"btNextTutorial", 300, false}, {"btSkipTutorial", 500, true}, {"starbuck", 600, true}};
    for (const Button& b : buttons) {
        ZI50::TWindow* w = world.Add<ZI50::TButton>(top, b.left, 500, 50, 50);
        w->SetName(b.name);
        // Only the enabled bit changes and the other flags stay as the button set them, so enabled
        // and disabled buttons differ in nothing else.
        w->SetFlags(b.enabled ? (w->GetFlags() | ZI50::TWindow::kEnabled) : (w->GetFlags() & ~ZI50::TWindow::kEnabled));
    }
    // An ordinary window rather than a TButton: it shows that being a button is what silences the
    // click, not merely having a window under the pointer.
    world.Add(top, 700, 500, 50, 50)->SetName("caption");
    // The buttons are 50 by 50 from y 500, so they cover rows 500 to 549. The tap at (249, 550) is
    // in the upgrades button's last column but one row below it, and therefore clicks.
    struct Case
    {
        int x, y;
        bool clicks;
        const char* what;
    } cases[] = {
        {10, 510, false, "the pause button, even disabled"},
        {110, 510, true, "a disabled skip button"},
        {210, 510, false, "an enabled upgrades button"},
        {310, 549, true, "a disabled next button"},
        {400, 300, true, "empty floor"},
        {49 + 200, 550, true, "just below the upgrades button"},
        {510, 510, false, "the lesson's Skip button, as the level's script names it"},
        {610, 510, false, "a button a level's script adds, whatever its name"},
        {710, 510, true, "a window that is no button (a caption)"},
    };
    KBackground background;
    for (const Case& c : cases) {
        const size_t before = sound->GetInstanceCount();
        EXPECT_FALSE(background.onMouseDown(c.x, c.y)) << c.what;
        EXPECT_EQ(sound->GetInstanceCount(), before + (c.clicks ? 1 : 0)) << c.what;
    }
}

// The stage remembers a single hovered guest through a weak pointer. Moving from one guest to
// another has to release the first and light the second within one mouseMove.
TEST_F(LoungeTest, TheWaitingGuestUnderThePointerRollsOver)
{
    auto a = arrived(CUSTOMER_TOURIST, 1);
    auto b = arrived(CUSTOMER_BUSINESSWOMAN, 1);
    ASSERT_EQ(state(a), KCustomerGroup::kStateLobby);
    ASSERT_EQ(state(b), KCustomerGroup::kStateLobby);
    std::shared_ptr<KCustomer> ga = a->getCustomers().front(), gb = b->getCustomers().front();
    auto over = [&](const std::shared_ptr<KCustomer>& guest) {
        // Aims 5 pixels above the sprite's location so that the point lands on the guest.
        const ZI50::TVec2 p = guest->getLocationSprite() + ZI50::TVec2(0, -5);
        stage->mouseMove((int)p.x, (int)p.y);
    };
    // Copied into a std::string so that the comparisons below look at the text and not at
    // pointers.
    auto strip = [](const std::shared_ptr<KCustomer>& guest) { return std::string(guest->getCurrentStrip().c_str()); };

    over(ga);
    EXPECT_EQ(strip(ga), "RollOver");
    over(ga);
    EXPECT_EQ(stage->mHoveredCustomer.lock(), ga) << "a move on the same guest keeps the hover";
    over(gb);
    EXPECT_EQ(strip(gb), "RollOver");
    EXPECT_NE(strip(ga), "RollOver") << "the first idles in the same move";
    // Nobody stands at this spot, so the move has to end the hover without starting another.
    stage->mouseMove(790, 10);
    EXPECT_NE(strip(gb), "RollOver");
    EXPECT_FALSE(stage->mHoveredCustomer.lock());

    // A pressed group keeps its own roll-over; the next move leaves it alone.
    over(ga);
    const ZI50::TVec2 p = ga->getLocationSprite() + ZI50::TVec2(0, -5);
    // Presses while the guest is still hovered. The hover has to be dropped by the move away, and
    // neither the release nor a later move may bring it back.
    ASSERT_TRUE(stage->mouseDown((int)p.x, (int)p.y));
    stage->mouseMove(790, 10);
    EXPECT_FALSE(stage->mHoveredCustomer.lock());
    stage->mouseUp(790, 10);
    stage->mouseMove(780, 10);
    EXPECT_FALSE(stage->mHoveredCustomer.lock());
}

TEST_F(LoungeTest, PostsLightUpWhileTheyAreNeeded)
{
    stage->loadCloset();
    stage->loadMop(ZI50::TVec2(0, 40));
    std::shared_ptr<KTowelPost> towel = stage->mCloset->getTowelPost();
    ASSERT_TRUE(towel);
    auto g = inRoom(room(ROOM_DOUBLE, 0, 0, 30), KCustomerGroup::kStateWaitingRequest);
    stage->mCustomerGroups.push_back(g);
    g->mActualRequest = makeRequest({{ITEM_FOOD, 1}, {ITEM_TOWEL, 0}});
    EXPECT_FALSE(stage->needsMop());
    EXPECT_FALSE(stage->checkNeedsMop());

    // The posts light only with their pictures; the request flags and the
    // mop's need are what decide.
    auto vase = std::make_shared<BrokenVase>(ZI50::TVec2(0, 50), stage);
    stage->mObstacleJars.push_back(vase);
    EXPECT_TRUE(stage->needsMop());
    EXPECT_TRUE(stage->checkNeedsMop());
    // The vase stays in the stage's list and just its flag changes, so the need for the mop
    // follows isBroken and not the presence of a vase.
    vase->broken = false;
    EXPECT_FALSE(stage->checkNeedsMop()) << "repaired: the heroine puts the mop back";
    stage->updateHighlightPostItems();
    stage->checkHighLightFruitPost();  // no fruit post: nothing to light
}

// The count runs 0, 2, 1, 0, 0, 1. The extra stop at zero matters for the last call: had the count
// dropped to -1, the next call would bring it to 0 instead of 1.
TEST_F(LoungeTest, TheAlarmCountNeverGoesBelowZero)
{
    auto audio = KGameAudio::getInstance();
    stage->playWakeUpSound(false);
    EXPECT_EQ(stage->getWakeUpRinging(), 0);
    const size_t before = sound->GetInstanceCount();
    stage->playWakeUpSound(true);
    stage->playWakeUpSound(true);
    EXPECT_EQ(stage->getWakeUpRinging(), 2);
    EXPECT_EQ(sound->GetInstanceCount(), before + 1) << "one looping alarm";
    EXPECT_EQ(audio->getLiveFxSoundCount(), 1u);
    stage->playWakeUpSound(false);
    EXPECT_EQ(audio->getLiveFxSoundCount(), 1u) << "one call still rings";
    stage->playWakeUpSound(false);
    stage->playWakeUpSound(false);
    EXPECT_EQ(stage->getWakeUpRinging(), 0);
    EXPECT_EQ(audio->getLiveFxSoundCount(), 0u);
    stage->playWakeUpSound(true);
    EXPECT_EQ(audio->getLiveFxSoundCount(), 1u) << "rings again with a new call";
}

TEST_F(LoungeTest, TheLevelSwallowsTheRightButton)
{
    auto child = std::make_shared<RightButtonCounter>();
    // This child would claim the press if it were passed on. With presses still at 0, the true
    // result must come from the stage itself.
    stage->addEntity(child);
    EXPECT_TRUE(stage->mouseRightDown(100, 100));
    EXPECT_EQ(child->presses, 0);
}

// Key names match by case and length: "w" and "WW" change nothing, while "E" lifts the score from
// 100 to the expert mark of 9000 and ends the level.
TEST_F(LoungeTest, DebugKeysActOnlyOnTheirExactName)
{
    stage->mGoal = 5000;
    stage->mExpert = 9000;
    stage->mScore = 100;
    stage->onKeyDown("w");
    stage->onKeyDown("WW");
    EXPECT_FALSE(stage->mLevelDone);
    EXPECT_EQ(stage->mScore, 100);

    stage->onKeyDown("E");
    EXPECT_EQ(stage->mScore, 9000);
    EXPECT_TRUE(stage->mLevelDone);

    std::shared_ptr<KGameLogic> clock = KGameLogic::getInstance();
    // Sets a known start: the first minus takes it from 1 to 0, the second leaves it at 0 instead
    // of going negative, and plus brings it back to 1.
    clock->setTimeMultiplicator(1.0f);
    stage->onKeyDown("-");
    EXPECT_EQ(clock->getTimeMultiplicator(), 0.0f) << "the clock stops";
    stage->onKeyDown("-");
    EXPECT_EQ(clock->getTimeMultiplicator(), 0.0f);
    stage->onKeyDown("+");
    EXPECT_EQ(clock->getTimeMultiplicator(), 1.0f);

    const float speed = olvi->mSpeed;
    stage->onKeyDown("S");
    EXPECT_FLOAT_EQ(olvi->mSpeed, speed + 0.1f);
    const int bucks = stage->mStarBucks;
    stage->onKeyDown("N");
    EXPECT_EQ(stage->mStarBucks, bucks - 1);
    const bool outlines = KGameEntity::mDebugTouchArea;
    stage->onKeyDown("A");
    EXPECT_NE(KGameEntity::mDebugTouchArea, outlines);
    // The flag is static and shared by all entities, so the second press switches it back for the
    // tests that follow.
    stage->onKeyDown("A");
}

TEST_F(LoungeTest, ScriptsReachTheDebugKeysOnlyInCheatMode)
{
    // The keys win levels and add saved star-bucks: a player's script call
    // must not reach them.
    stage->mGoal = 5000;
    stage->mScore = 100;
    const int bucks = stage->mStarBucks;
    // Has to come before the scripts: calling a global that does not exist is an error in Lua.
    LuaFunctions::Register(*stage);
    ZI50::TPlatform::SetConfig("cheatmode", "0");
    // With the setting at 0 the calls still run but leave everything as it was. At 1, M adds ten
    // star-bucks and W raises the score from 100 to the goal of 5000 and ends the level.
    script()->DoLuaString("CheatKey('W') CheatKey('M')", -1, 0);
    EXPECT_FALSE(stage->mLevelDone);
    EXPECT_EQ(stage->mScore, 100);
    EXPECT_EQ(stage->mStarBucks, bucks);

    ZI50::TPlatform::SetConfig("cheatmode", "1");
    script()->DoLuaString("CheatKey('M')", -1, 0);
    EXPECT_EQ(stage->mStarBucks, bucks + 10);
    script()->DoLuaString("CheatKey('W')", -1, 0);
    EXPECT_TRUE(stage->mLevelDone);
    EXPECT_EQ(stage->mScore, 5000);
    ZI50::TPlatform::SetConfig("cheatmode", "0");

    // One setting gates every debug path: the old second name opens none.
    ZI50::TPlatform::SetConfig("cheatsenabled", "1");
    script()->DoLuaString("CheatKey('M')", -1, 0);
    // The ten are those granted while cheat mode was on. A call let through here would make it
    // twenty.
    EXPECT_EQ(stage->mStarBucks, bucks + 10);
    ZI50::TPlatform::SetConfig("cheatsenabled", "");
}
