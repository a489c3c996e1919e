// What interrupts a group, through level rows, the real loader and request
// path, and what the stage, the heroine and the player do: a sleeper
// brought out (a barking dog, a blackout, a fire alarm, a drink) sleeps no
// more while outside and sleeps once more when back in; a group back from
// the lounge asks again for what it waited for; a group on its way to the
// gym shows the guard that blocks it instead of its gym bubble; every
// request shown, whatever its kind, is timed from then and lights the posts
// for the requests open.
#include "cv/oggdatasource.h"
#include "cv/soundmanager.h"
#include "level_rows_fixture.h"
#include "snd_fixtures.h"
#include "tarrowin/characters/itemcarrying.h"
#include "tarrowin/posts/towelpost.h"
#include "toskel/media/gameaudio.h"
#include <functional>

namespace specialtest {
namespace {

class InterruptionsTest : public LevelRequestsTest
{
protected:
    void SetUp() override
    {
        LevelRequestsTest::SetUp();
        stage->loadTorvek();
        // The request sound, long enough to be still playing a step later.
        ZI50::TOggDataSource::Register();
        sound.reset(new ZI50::TSoundManager());
        const std::vector<unsigned char> ogg = sndMakeOgg(1, 22050, 1.0, sndSine(440, 0.5f));
        mFiles.Add("audio/sfx/sfx_request.ogg", std::string(ogg.begin(), ogg.end()));
    }
    void TearDown() override
    {
        if (std::shared_ptr<KGameAudio> audio = KGameAudio::getInstance())
            audio->resetAlliveFxSound();
        sound.reset();
        LevelRequestsTest::TearDown();
    }

    std::unique_ptr<ZI50::TSoundManager> sound;
};

// --- sleep ---

struct SleepCase {
    const char* cause;
    int sleepSeconds;
    std::string sections;  // the level's switches and troublemaker
    // Brings the sleeper out; ends what brought it out (nothing for a drink,
    // which ends by itself).
    std::function<void(const std::shared_ptr<KCustomerGroup>&)> start, end;
};

TEST_F(InterruptionsTest, ASleeperBroughtOutSleepsOnlyOnceMoreWhenBackIn)
{
    const std::string blackout = "SwitchBlackOut\n,1,50\n-\nDrimsa\n,kind,seconds,floor,in,out\n,BLACKOUT,1,1,0,0\n-\n";
    const std::string fire = "SwitchFireAlarm\n,1,50\n-\nDrimsa\n,kind,seconds,floor,in,out\n,FIREALARM,1,1,0,0\n-\n";
    const SleepCase cases[] = {
        {"a barking dog", 4, "",
         [this](auto&) { stage->setCustomersAngryDogBark(1); },
         [this](auto&) { stage->setCustomersEndDogBark(1); }},
        // The troublemaker's blackout reaches the guests in its second part;
        // a tap on the switch sends the staff member to turn it off.
        {"a blackout", 26, blackout,
         [this](auto& g) { ASSERT_TRUE(runUntil([&] { return g->isDisturbed(); }, 2200)) << "the floor goes dark"; },
         [this](auto&) {
             auto post = stage->mBlackOutSwitches.back();
             post->onClick();
             ASSERT_TRUE(runUntil([&] { return !post->isOn(); }, 3000)) << "the staff member turns it off";
         }},
        // A fire alarm nobody stops floods the floor; the heroine mops the room.
        {"a fire alarm", 26, fire,
         [this](auto& g) {
             ASSERT_TRUE(runUntil([&] { return g->isDisturbed(); }, 2200)) << "the sprinklers run out";
         },
         [this](auto& g) {
             olvi->setCarry(ITEM_MOP, 0, true);
             olvi->goToCustomer(g);
             ASSERT_TRUE(runUntil([&] { return !g->getRoom()->needCleanWaterJacuzzi(); }, 3000)) << "mopped";
         }},
        {"a drink", 24, "",
         [this](auto& g) {
             olvi->setCarry(ITEM_BEVERAGE, 0, true);
             olvi->goToCustomer(g);
             ASSERT_TRUE(runUntil([&] { return state(g) == KCustomerGroup::kStateDrinking; }, 3000));
         },
         nullptr},
    };
    int level = 100;
    for (const SleepCase& c : cases) {
        SCOPED_TRACE(c.cause);
        Groups g = load(++level, kOneRoom,
                        ",0,30,YOUNGLADIES,BLUE,1,1,,,1,sleep," + std::to_string(c.sleepSeconds) + "\n",
                        ~size_t(0), c.sections);
        ASSERT_EQ(g.size(), 1u);
        auto sleeper = g[0];
        ASSERT_TRUE(runUntil([&] { return sleeper->isSleeping(); }, 100));
        const int sleepEnd = now() + c.sleepSeconds * 1000;
        EXPECT_FALSE(guestsVisible(sleeper)) << "asleep in the room";

        c.start(sleeper);
        EXPECT_TRUE(guestsVisible(sleeper)) << "brought out";
        if (c.end) {
            // Past the end of its sleep it stands outside with what woke it,
            // neither asleep nor asking to check out.
            while (now() < sleepEnd + 2000) {
                steps(1);
                ASSERT_EQ(shownKind(sleeper), ITEM_SLEEP) << "at " << now() << " of " << sleepEnd;
                ASSERT_TRUE(guestsVisible(sleeper));
            }
            c.end(sleeper);
        }
        ASSERT_TRUE(runUntil([&] { return !guestsVisible(sleeper); }, 3000)) << "back in";
        const int backIn = now();
        EXPECT_TRUE(sleeper->isSleeping()) << "asleep again";
        // One sleep of 6000 ms, then the check-out 1000 ms later: the sleep
        // cut short is not slept again.
        ASSERT_TRUE(runUntil([&] { return state(sleeper) == KCustomerGroup::kStateWaitingCheckOut; }, 1000));
        EXPECT_GE(now() - backIn, 6000 + 1000 - 100);
        EXPECT_LE(now() - backIn, 6000 + 1000 + 300);
        EXPECT_EQ(sleeper->getNumBubbles(), 1) << "the pay icon alone";
        EXPECT_FALSE(sleeper->isDisturbed());
        clear(g);
    }
}

// --- the lounge ---

struct LoungeCase {
    const char* waiting;
    const char* guest;  // its row: 1 heart of 1 s
    int state;          // what it waits for, before and after
    bool sound;         // it asks with the request sound
};

TEST_F(InterruptionsTest, AGroupBackFromTheLoungeAsksAgain)
{
    const LoungeCase cases[] = {
        {"its luggage", ",0,1,YOUNGLADIES,BLUE,1,1,1,,", KCustomerGroup::kStateWaitingLuggage, true},
        {"a towel", ",0,1,YOUNGLADIES,BLUE,1,1,1,,1,towel,", KCustomerGroup::kStateWaitingRequest, false},
        {"a dish", ",0,1,YOUNGLADIES,BLUE,1,1,1,,1,food,1", KCustomerGroup::kStateWaitingRequest, false},
        {"its check-out", ",0,1,YOUNGLADIES,BLUE,1,1,1,,1,towel,", KCustomerGroup::kStateWaitingCheckOut, false},
    };
    const std::string lounge = "RecreationAreas\n,lounge,2,44\n-\n";
    int level = 110;
    for (const LoungeCase& c : cases) {
        SCOPED_TRACE(c.waiting);
        const bool luggage = c.state == KCustomerGroup::kStateWaitingLuggage;
        // The group waiting for its luggage is dragged from the lobby to a
        // room of the board.
        Groups g = load(++level, luggage ? "" : kOneRoom, std::string(c.guest) + "\n", luggage ? 0 : 1, lounge);
        ASSERT_EQ(g.size(), 1u);
        auto group = g[0];
        ASSERT_TRUE(map->setLoungeNews(true)) << "the heroine laid a newspaper there";
        if (luggage) {
            std::shared_ptr<KRoom> r = room(ROOM_SINGLE, 0, 1, 20);
            drag(group, fingerOn(r));
        }
        if (c.state == KCustomerGroup::kStateWaitingCheckOut) {
            // The towel delivered, the group asks to check out.
            ASSERT_TRUE(runUntil([&] { return shownKind(group) == ITEM_TOWEL; }, 200));
            group->takeRequest(group->getActualRequest()->items.front());
        }
        ASSERT_TRUE(runUntil([&] { return state(group) == c.state; }, 1500));
        ASSERT_TRUE(runUntil([&] { return group->isGoingToLounge(); }, 1500)) << "out of patience";
        ASSERT_TRUE(runUntil([&] { return state(group) == KCustomerGroup::kStateFromLounge; }, 2000));
        const size_t soundsBefore = sound->GetInstanceCount();
        ASSERT_TRUE(runUntil([&] { return state(group) == c.state; }, 2000)) << "back at its door";

        // Asking to check out starts no timer of its own.
        if (c.state != KCustomerGroup::kStateWaitingCheckOut) {
            EXPECT_LT(group->getTimeRequest(), 100) << "the wait is timed anew";
        }
        EXPECT_EQ(sound->GetInstanceCount() > soundsBefore, c.sound) << "the request sound";
        EXPECT_TRUE(group->getBubble()->IsVisible());
        EXPECT_EQ(group->getNumBubbles(), 1) << "one icon, not one more for each asking";
        EXPECT_EQ(group->getBubbleContent()->mChildren.size(), luggage ? 2u : 1u)
            << "its icon (and the luggage's room number), once";
        if (c.state == KCustomerGroup::kStateWaitingRequest) {
            const item_t kind = shownKind(group);
            EXPECT_EQ(dishesAsked(), kind == ITEM_FOOD ? 1 : 0) << "the dish counted once";
            EXPECT_EQ(stage->mCloset->getTowelPost()->isHighlighted(), kind == ITEM_TOWEL);
        }
        clear(g);
    }
}

// --- blocks ---

TEST_F(InterruptionsTest, AGroupOnItsWayToTheGymShowsTheGuardThatBlocksIt)
{
    // The celebrity's guard stands at columns 29 and 40 of floor 1; the
    // group of room 150 walks left to the gym at column 4.
    Groups g = load(121, ",SINGLE,1,30,BLUE\n,SINGLE,1,50,RED\n",
                    ",0,30,CELEBRITY,BLUE,1,1,,,1,towel,0\n,0,30,YOUNGLADIES,RED,1,1,,,2,recreation,\"gym,5\"\n",
                    ~size_t(0), "RecreationAreas\n,gym,1,4\n-\n");
    ASSERT_EQ(g.size(), 2u);
    auto star = g[0], sporty = g[1];
    const auto gymBubbleShown = [&] {
        std::shared_ptr<KGameSprite> bubble = sporty->getCustomers().back()->getBubbleSprite();
        return bubble && bubble->GetParent();
    };
    ASSERT_TRUE(runUntil([&] { return state(sporty) == KCustomerGroup::kStateToArea; }, 200));
    EXPECT_TRUE(gymBubbleShown());
    ASSERT_TRUE(runUntil([&] { return sporty->isWaitingUnBlock(); }, 2000)) << "held up by the guard";
    steps(2);
    EXPECT_TRUE(sporty->getBubble()->IsVisible()) << "the guard's bubble";
    EXPECT_FALSE(gymBubbleShown()) << "in place of the gym's";

    // The celebrity has its towel and goes in: the guard leaves.
    olvi->setCarry(ITEM_TOWEL, 0, true);
    olvi->goToCustomer(star);
    ASSERT_TRUE(runUntil([&] { return !sporty->isWaitingUnBlock(); }, 3000)) << "the way is free";
    EXPECT_EQ(state(sporty), KCustomerGroup::kStateToArea);
    EXPECT_FALSE(sporty->getBubble()->IsVisible());
    EXPECT_TRUE(gymBubbleShown()) << "the gym's bubble again";
    clear(g);
}

// --- every request shown ---

TEST_F(InterruptionsTest, EveryRequestShownIsTimedFromThenAndLightsThePostsForWhatIsOpen)
{
    struct Case {
        const char* row;  // the second group's, asking 8 s in
        item_t kind;
    } cases[] = {
        {",0,30,TOURIST,RED,1,1,,,8,pillow,", ITEM_PILLOW},
        {",0,30,SLEEPWALKER,RED,1,1,,,8,sleepwalk,30", ITEM_SLEEPWALK},
        {",0,30,GHOST,RED,1,1,,,8,disturb,", ITEM_GHOST},
        {",0,30,TOURIST,RED,1,1,,,8,recreation,\"spa,5\"", ITEM_RECREATION},
    };
    int level = 130;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // The first group waits for a towel: the towel shelf glows.
        Groups g = load(++level, ",SINGLE,1,20,BLUE\n,SINGLE,1,40,RED\n",
                        std::string(",0,30,YOUNGLADIES,BLUE,1,1,,,1,towel,\n") + c.row + "\n");
        ASSERT_EQ(g.size(), 2u);
        ASSERT_TRUE(runUntil([&] { return shownKind(g[0]) == ITEM_TOWEL; }, 100));
        EXPECT_TRUE(stage->mCloset->getTowelPost()->isHighlighted());
        ASSERT_TRUE(runUntil([&] { return shownKind(g[1]) == c.kind; }, 500));
        EXPECT_LT(g[1]->getTimeRequest(), 100) << "timed from now";
        EXPECT_TRUE(stage->mCloset->getTowelPost()->isHighlighted()) << "the towel is still asked for";
        EXPECT_EQ(stage->mCloset->getPillowPost()->isHighlighted(), c.kind == ITEM_PILLOW);
        clear(g);
    }
}

} // namespace
} // namespace specialtest
