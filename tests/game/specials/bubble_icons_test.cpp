// A bubble shows what is asked, or goes. Through level rows, the real
// loader and request path, and what the heroine and the player do: a group
// waiting for a wake-up call (a request with no icon) gets the icon of what
// disturbs it (a barking dog, a blackout, a ghost); when that ends (the dog
// fed, the switch turned off, the ghost sent home from either group) the
// bubble goes rather than stand empty, while a neighbour's bubble keeps the
// towel it still asks for. And a group a ghost flies to that checks out
// before the ghost comes sends the ghost home, which then rests in its room.
#include "level_rows_fixture.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/posts/dogfoodbag.h"
#include <functional>
#include <set>

namespace specialtest {
namespace {

// The icons shown in a group's bubble (the test's files have no pictures).
int iconsDrawn(const std::shared_ptr<KCustomerGroup>& g)
{
    int icons = 0;
    for (const auto& icon : g->getBubbleContent()->mChildren)
        icons += icon->IsVisible() ? 1 : 0;
    return icons;
}

class BubbleIconsTest : public LevelRequestsTest
{
protected:
    void SetUp() override
    {
        LevelRequestsTest::SetUp();
        stage->loadTorvek();
        stage->loadDogFoodBag(ZI50::TVec2(0, 5));
    }
    // Every step notes a watched group's bubble drawn with nothing in it.
    void steps(int n) override
    {
        for (int i = 0; i < n; ++i) {
            LevelRequestsTest::steps(1);
            for (const auto& g : watched)
                if (g->getBubble()->IsVisible() && iconsDrawn(g) == 0)
                    drawnEmpty.insert(g.get());
        }
    }

    Groups watched;
    std::set<const KCustomerGroup*> drawnEmpty;
};

struct EndCase {
    const char* cause;
    std::string rows;      // guest rows after the two waiting groups
    std::string sections;  // the level's switches and troublemaker
    // Brings the cause to the waiting groups; ends it.
    std::function<void(const Groups&)> start, end;
};

TEST_F(BubbleIconsTest, ABubbleWhoseDisturbanceEndsGoesUnlessItStillAsks)
{
    const std::string blackout = "SwitchBlackOut\n,1,50\n-\nDrimsa\n,kind,seconds,floor,in,out\n,BLACKOUT,1,1,0,0\n-\n";
    // Reached at either group, the heroine sends the ghost home.
    auto sendGhostHome = [this](bool fromVictim) {
        return [this, fromVictim](const Groups& g) {
            olvi->goToCustomer(fromVictim ? g[0] : g[2]);
            ASSERT_TRUE(runUntil([&] { return !g[0]->isAffectedByGhost(); }, 8000)) << "the haunting is settled";
        };
    };
    const EndCase cases[] = {
        {"a dog fed", "", "",
         [this](const Groups& g) {
             stage->loadDog(ZI50::TVec2(0, 0), ZI50::TVec2(1, 40), 0, ZI50::TVec2(-1, -1));
             auto dog = stage->mDogs.back();
             ASSERT_TRUE(runUntil([&] { return dog->isBarking(); }, 6000)) << "it rides up and barks";
         },
         [this](const Groups&) {
             auto dog = stage->mDogs.back();
             olvi->setCarry(ITEM_FOOD, FOOD_DOG, true);
             const ZI50::TVec2 at = dog->getLocationSprite();
             ASSERT_TRUE(dog->onMouseDown((int)at.x, (int)at.y)) << "a tap on the dog sends her with its food";
             ASSERT_TRUE(runUntil([&] { return dog->getDogState() == KDog::kEating; }, 6000));
         }},
        {"a blackout switched off", "", blackout,
         [this](const Groups& g) {
             ASSERT_TRUE(runUntil([&] { return g[0]->isDisturbed(); }, 2200)) << "the floor goes dark";
         },
         [this](const Groups&) {
             auto post = stage->mBlackOutSwitches.back();
             post->onClick();
             ASSERT_TRUE(runUntil([&] { return !post->isOn(); }, 3000)) << "the staff member turns it off";
         }},
        {"a ghost sent home from the group it haunts", ",0,30,GHOST,GREEN,1,1,,,1,disturb,0\n", "",
         [this](const Groups& g) {
             ASSERT_TRUE(runUntil([&] { return g[0]->isAffectedByGhost(); }, 8000)) << "it flies over and haunts";
         },
         sendGhostHome(true)},
        {"a ghost sent home from the ghost", ",0,30,GHOST,GREEN,1,1,,,1,disturb,0\n", "",
         [this](const Groups& g) {
             ASSERT_TRUE(runUntil([&] { return g[0]->isAffectedByGhost(); }, 8000)) << "it flies over and haunts";
         },
         sendGhostHome(false)},
    };
    int level = 130;
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.cause);
        // The first room's group waits for a long wake-up call, the
        // second's for a towel; a ghost in the third room haunts the nearer
        // of them, the call's.
        const std::string ghostRoom = c.rows.empty() ? "" : ",SINGLE,1,75,GREEN\n";
        Groups g = load(++level, ",SINGLE,1,60,BLUE\n,SINGLE,1,20,RED\n" + ghostRoom,
                        ",0,30,YOUNGLADIES,BLUE,1,1,,,1,wakeup,90\n,0,30,YOUNGLADIES,RED,1,1,,,1,towel,\n" + c.rows,
                        ~size_t(0), c.sections);
        auto call = g[0], towel = g[1];
        ASSERT_TRUE(runUntil([&] { return shownKind(call) == ITEM_WAKEUP && shownKind(towel) == ITEM_TOWEL; }, 200));
        EXPECT_FALSE(call->getBubble()->IsVisible()) << "a call shows no bubble";
        c.start(g);
        EXPECT_TRUE(call->getBubble()->IsVisible()) << "the cause in the bubble";
        EXPECT_EQ(iconsDrawn(call), 1);
        // Nothing is drawn empty while it ends, nor after.
        watched = {call, towel};
        drawnEmpty.clear();
        c.end(g);
        steps(100);
        watched.clear();
        EXPECT_TRUE(drawnEmpty.empty()) << "a bubble stood empty";
        EXPECT_FALSE(call->getBubble()->IsVisible()) << "the call's bubble is gone";
        EXPECT_EQ(shownKind(call), ITEM_WAKEUP) << "the call still runs";
        EXPECT_EQ(shownKind(towel), ITEM_TOWEL);
        EXPECT_TRUE(towel->getBubble()->IsVisible()) << "the towel is still asked for";
        EXPECT_EQ(iconsDrawn(towel), 1);
        clear(g);
    }
}

TEST_F(BubbleIconsTest, AGroupThatChecksOutBeforeItsGhostComesSendsTheGhostHome)
{
    // The ghost flies the length of the floor to the other group, which
    // pays and leaves as soon as its towel comes.
    Groups g = load(140, ",SINGLE,1,15,RED\n,SINGLE,1,78,GREEN\n",
                    ",0,30,YOUNGLADIES,RED,1,1,,,1,towel,\n,0,30,GHOST,GREEN,1,1,,,1,disturb,0\n");
    auto victim = g[0], ghost = g[1];
    ASSERT_TRUE(runUntil([&] { return ghost->getGhostDisturbingGuest() == victim; }, 2000)) << "it picks them";
    ASSERT_EQ(shownKind(victim), ITEM_TOWEL);
    victim->takeRequest(victim->getActualRequest()->items.front());
    ASSERT_TRUE(runUntil([&] { return state(victim) == KCustomerGroup::kStateWaitingCheckOut; }, 1500));
    victim->animateCheckOut();
    ASSERT_TRUE(runUntil([&] { return !victim->getEntityParent(); }, 1500)) << "paid and gone";
    ASSERT_FALSE(victim->isAffectedByGhost()) << "gone before the ghost came";
    ASSERT_TRUE(runUntil([&] { return state(ghost) == KCustomerGroup::kStateInRoom; }, 10000))
        << "the ghost goes home and rests there";
    EXPECT_FALSE(ghost->getGhostDisturbingGuest());
    EXPECT_FALSE(victim->getBubble()->IsVisible()) << "nothing shows at the door it left";
    clear(g);
}

} // namespace
} // namespace specialtest
