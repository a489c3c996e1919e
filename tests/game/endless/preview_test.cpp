// The previews behind the intro dialogs: the endless preview builds the
// venue's endless scene but never spawns a group, opens no tutorial and
// plays no music; the story preview shows the board and posts of its level
// without heroine, guests, HUD, dog, skater or troublemaker. Both take every
// press, release and move, and no child of theirs sees one.
#include "endless_world.h"
#include "tarrowin/characters/skatekid.h"
#include "tarrowin/stage/stageintro.h"
#include "toskel/logic/gamelogic.h"
#include <gtest/gtest.h>

using namespace endlesstest;

namespace {

// A child that counts the input offered to it.
struct Listener : KGameEntity {
    int offered = 0;
    bool onMouseDown(int, int) override { return ++offered, true; }
    bool onMouseUp(int, int) override { return ++offered, true; }
    bool onMouseMove(int, int) override { return ++offered, true; }
};

// Presses, releases and moves at a few points through the root "game".
void expectSwallowed(KStage& preview)
{
    auto listener = std::make_shared<Listener>();
    preview.addEntity(listener);
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance("game");
    const int points[][2] = {{0, 0}, {512, 384}, {900, 700}, {-5, 2000}};
    for (const auto& p : points) {
        EXPECT_TRUE(root->mouseDown(p[0], p[1]));
        EXPECT_TRUE(root->mouseMove(p[0], p[1]));
        EXPECT_TRUE(root->mouseUp(p[0], p[1]));
    }
    EXPECT_EQ(listener->offered, 0);
}

void runGame(int ms)
{
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance("game");
    for (int t = 0; t < ms; t += KGameLogic::kStepTime)
        root->update(KGameLogic::kStepTime);
}

TEST(EndlessPreview, BuildsTheShiftButNeverSpawns)
{
    EndlessWorld world;
    KGameLogic::selectNamedInstance("game");
    auto preview = std::make_shared<KStageEndlessIntro>();
    KGameLogic::getInstance("game")->addEntity(preview);
    preview->init();
    EXPECT_EQ(preview->getLives(), 5);
    EXPECT_EQ(preview->getShiftNumber(), 1);
    EXPECT_EQ(preview->mGoal, 3000);
    EXPECT_TRUE(preview->mHud);
    EXPECT_TRUE(preview->getStartTutorial());  // marked, but never opened

    runGame(5000);  // well past the first spawn message at 1000 ms
    EXPECT_TRUE(preview->mCustomerGroups.empty());
    EXPECT_EQ(preview->getCustomerBag().size(), 5u);
    EXPECT_FALSE(preview->isTutorialOpen());
    EXPECT_FALSE(preview->isSpawnPending());
    expectSwallowed(*preview);
}

TEST(StoryPreview, ShowsTheBoardWithoutCharactersAndTakesEveryTap)
{
    EndlessWorld world;
    world.Add("levels/level7.csv",
              "Version,2\n"
              "Ranges for visualization\nHORIZONTAL,0,79\nHORIZONTAL,80,80\n-\n"
              "Rooms\n,SINGLE,1,30,BLUE\n-\n"
              "Elevators\n,\"0,1,2,3\",10,NORMAL\n-\n"
              "Dog\n,2,left,2,30,15\n-\n"
              "SkateKid\n,1,5,1,60,30\n-\n"
              "Drimsa,,,,,\n,disaster,time,floor,in,out,tutorial\n,BLACKOUT,30,2,left,right\n-\n"
              "Customers Group\n,1,20,TOURIST,BLUE,1,1,,,5,food,0\n-\n");
    for (int venue : {2, 3}) {
        world.flow.Lua("vSelected = " + std::to_string(venue) + " gSelected = 7");
        KGameLogic::selectNamedInstance("game");
        KGameLogic::getInstance("game")->removeAllEntity();
        auto preview = std::make_shared<KStageIntro>();
        KGameLogic::getInstance("game")->addEntity(preview);
        preview->init();
        EXPECT_EQ(preview->getIntroLevel(), 7);
        EXPECT_TRUE(preview->mMap);
        EXPECT_FALSE(preview->mOlvi);
        EXPECT_FALSE(preview->mHud);
        EXPECT_FALSE(preview->mCustomerQueue);
        runGame(40000);  // past the dog's, the skater's and the disaster's times
        EXPECT_TRUE(preview->mCustomerGroups.empty()) << venue;
        EXPECT_TRUE(preview->mDogs.empty()) << venue;
        EXPECT_FALSE(preview->mDrimsa) << venue;
        for (const auto& child : preview->getChildren())
            EXPECT_FALSE(std::dynamic_pointer_cast<KSkateKid>(child)) << venue;
        expectSwallowed(*preview);
    }
}

} // namespace
