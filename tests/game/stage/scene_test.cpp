// The stage's scene after loadGame: the child order by venue (the drawing
// order; taps go the other way), an entity with one parent ticked once per
// step, the default buffet and trash, the loading phases, the luggage
// places and the lobby queue's place by venue; the goal captions pulse and
// leave with their time or the level's end, giving their papers back.
#include "level_world.h"
#include "addons/fxsprite/fxfactory.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/torvek.h"
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/hud/gamehud.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/posts/wakeupphone.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/stage/background.h"
#include "tarrowin/stage/gameglobal.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/media/textsprite.h"
#include "cv/textgraphic.h"
#include "toskel/screenscale.h"
#include <gtest/gtest.h>

using stagetest::LevelWorld;

namespace {

const char* kLevel =
    "Version,2\n"
    "Ranges for visualization\nHORIZONTAL,0,79\nHORIZONTAL,80,80\n-\n"
    "Rooms\n,SINGLE,1,30,BLUE\n,DOUBLE,2,40,RED\n-\n"
    "Elevators\n,\"0,1,2,3\",10,NORMAL\n-\n"
    "WakeUpPhone\n,0,60\n-\n"
    "Customers Group\n,1,20,TOURIST,BLUE,1,1,,,5,food,0\n-\n";

// Names the stage's children by the fields that hold them.
std::vector<std::string> childNames(KStage& s)
{
    const std::pair<std::shared_ptr<KGameEntity>, const char*> named[] = {
        {s.mActionsQueue, "queue"}, {s.mBlackOutLayer, "blackout"}, {s.mToppestLayer, "toppest"},
        {s.mHud, "hud"}, {s.mCustomerQueue, "lobbyqueue"}, {s.mEmptyLayer, "empty"},
        {s.mLobbyCounter, "counter"}, {s.mTorvekContainer, "torvek"}, {s.mLuggageLayer, "luggage"},
        {s.mWakeUpPhone, "phone"}, {s.mBatsLayer, "bats"}, {s.mMap, "map"}, {s.mBackground, "background"},
        {s.mEffectsLayer, "effects"}, {s.mCustomerContainer, "guests"}, {s.mTrashContainer, "trash"},
        {s.mBubbleLayer, "bubbles"}, {s.mDoorLabelLayer, "labels"},
        {std::shared_ptr<KGameEntity>(s.mOlvi), "heroine"}};
    std::vector<std::string> out;
    for (const auto& child : s.getChildren()) {
        std::string name = "?";
        for (const auto& n : named)
            if (n.first == child)
                name = n.second;
        out.push_back(name);
    }
    return out;
}

std::shared_ptr<KStage> loadedStage(LevelWorld& world, int venue)
{
    world.Add("levels/level7.csv", kLevel);
    world.flow.Lua("vSelected = " + std::to_string(venue) + " gSelected = 7");
    auto stage = std::make_shared<KStage>();
    KGameLogic::getInstance()->addEntity(stage);
    stage->init();
    return stage;
}

} // namespace

TEST(StageScene, ChildOrderAfterLoadingFollowsTheVenue)
{
    struct Case { int venue; std::vector<std::string> last; } cases[] = {
        {1, {"effects", "luggage", "queue", "blackout", "toppest", "hud", "lobbyqueue", "empty"}},
        // The heroine over the reception desk, under the luggage on it and
        // under the door labels and bubbles; the staff member lower, behind
        // the lobby's waiting guests.
        {3, {"counter", "heroine", "labels", "bubbles", "luggage", "queue", "blackout", "toppest", "hud", "lobbyqueue", "empty"}},
        {5, {"luggage", "queue", "blackout", "toppest", "hud", "lobbyqueue", "empty", "bats"}},
    };
    for (const Case& c : cases) {
        LevelWorld world;
        auto stage = loadedStage(world, c.venue);
        std::vector<std::string> names = childNames(*stage);
        ASSERT_GE(names.size(), c.last.size());
        std::vector<std::string> tail(names.end() - c.last.size(), names.end());
        EXPECT_EQ(tail, c.last) << "venue " << c.venue;
        // The board and the catch-all background stay low in the scene.
        EXPECT_LT(std::find(names.begin(), names.end(), "map") - names.begin(), 8) << "venue " << c.venue;
        EXPECT_TRUE(std::find(names.begin(), names.end(), "phone") == names.end())
            << "the level file's phone waits for the upgrade";
        KGameLogic::getInstance()->removeAllEntity();
    }
}

TEST(StageScene, LobbyQueueStandsByVenue)
{
    // Place 0 by the entrance, the others in a row along the lobby floor,
    // further in: to the right, or to the left where guests enter from the
    // right. The first hotel's row starts further out, its pillow shelf
    // standing between the last place and the buffet.
    struct Case { int venue; int entrance; int inward; } cases[] = {
        {1, kScaled(-20) - kScaled(23), 1}, {2, kScaled(-20), 1}, {3, kScaled(525), -1}, {5, kScaled(525), -1}};
    for (const Case& c : cases) {
        LevelWorld world;
        auto stage = loadedStage(world, c.venue);
        ASSERT_TRUE(stage->mCustomerQueue);
        EXPECT_EQ(stage->mCustomerQueue->getPlaceCount(), 4);
        EXPECT_FLOAT_EQ(stage->mCustomerQueue->getPlacePosition(0).x, (float)c.entrance) << "venue " << c.venue;
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(stage->mCustomerQueue->getPlacePosition(i).y, (float)kScaled(520));
        const float in = stage->mCustomerQueue->getPlacePosition(3).x - stage->mCustomerQueue->getPlacePosition(0).x;
        EXPECT_FLOAT_EQ(in, c.inward * 3.0f * kScaled(95)) << "venue " << c.venue;
        KGameLogic::getInstance()->removeAllEntity();
    }
}

TEST(StageScene, AnEntityInTheSceneHasOneParentAndIsTickedOnce)
{
    struct Counting : KGameEntity {
        int ticks = 0;
        void onUpdate(int) override { ++ticks; }
    };
    LevelWorld world;
    auto stage = loadedStage(world, 1);
    // The buffet table hangs in the board's top layer; re-adding it to the
    // stage takes it out of there.
    ASSERT_TRUE(stage->mBuffetTable);
    auto buffet = stage->mBuffetTable;
    auto probe = std::make_shared<Counting>();
    buffet->addEntity(probe);
    stage->resetBufferTable();
    EXPECT_EQ(buffet->getEntityParent(), stage);
    int listed = 0;
    for (const auto& child : stage->getChildren())
        listed += child == buffet;
    for (const auto& child : stage->mMap->mTopLayer->getChildren())
        listed += child == buffet;
    EXPECT_EQ(listed, 1);
    stage->mLoading = false;
    KGameLogic::getInstance()->update(16);
    EXPECT_EQ(probe->ticks, 1);
    KGameLogic::getInstance()->removeAllEntity();
}

TEST(StageScene, DefaultBuffetAndTrashStandByTheVenue)
{
    struct Case { int venue; float buffet, trash; } cases[] = {{1, 53, 50}, {4, 68, 65}, {3, 53, 76}};
    for (const Case& c : cases) {
        LevelWorld world;
        auto stage = loadedStage(world, c.venue);
        ASSERT_TRUE(stage->mBuffetTable && stage->mTrash);
        EXPECT_EQ(stage->mBuffetTable->getLocation().y, c.buffet) << "venue " << c.venue;
        EXPECT_EQ(stage->mBuffetTable->getDishes(), std::vector<int>{0});
        EXPECT_EQ(stage->mTrash->getLocation().y, c.trash) << "venue " << c.venue;
        KGameLogic::getInstance()->removeAllEntity();
    }
}

// The first level of a hotel: no purchase applies, yet the level's ice
// machine stands in the scene; its free rooms want fruit baskets, so the
// fruit post is lit from the start.
TEST(StageScene, AFirstLevelPlacesItsIceMachineAndLightsTheFruitPost)
{
    LevelWorld world;
    world.Add("levels/level1.csv", "Version,2\n"
                                   "Ranges for visualization\nHORIZONTAL,0,79\nHORIZONTAL,80,80\n-\n"
                                   "Rooms\n,SINGLE,1,30,BLUE\n-\n"
                                   "Elevators\n,\"0,1,2,3\",10,NORMAL\n-\n"
                                   "FruitBasket\n,1,68\n-\nBeverageDispensers\n,0,60\n-\n");
    world.flow.Lua("vSelected = 1 gSelected = 1");
    auto stage = std::make_shared<KStage>();
    KGameLogic::getInstance()->addEntity(stage);
    stage->init();
    ASSERT_EQ(stage->mBeverageDispensers.size(), 1u);
    const auto& machine = stage->mBeverageDispensers.front();
    EXPECT_FALSE(machine->mBought);
    EXPECT_EQ(machine->getEntityParent().get(), stage.get()) << "in the scene, bought or not";
    ASSERT_TRUE(stage->mFruitPost);
    EXPECT_TRUE(stage->mFruitPost->isHighlighted());
    KGameLogic::getInstance()->removeAllEntity();
}

TEST(StageScene, BuffetDishesBeyondTheFirstAreOptional)
{
    LevelWorld world;
    auto stage = loadedStage(world, 2);
    stage->loadBufferTable(ZI50::TVec2(0, 40), 1, -1, 4);
    EXPECT_EQ(stage->mBuffetTable->getDishes(), (std::vector<int>{1, 7}));
    stage->mTrash.reset();
    stage->mBuffetTable = std::make_shared<KBuffetTable>(ZI50::TVec2(0, 2), stage);
    stage->loadTrash();
    EXPECT_EQ(stage->mTrash->getLocation().y, 0) << "a negative column becomes 0";
    KGameLogic::getInstance()->removeAllEntity();
}

TEST(StageScene, LoadingHoldsTheSceneUntilHalfASecondHasPassed)
{
    LevelWorld world;
    KGameGlobal::GetInstance()->setLoadedCustomerAssets(7);
    auto held = loadedStage(world, 1);
    EXPECT_FALSE(held->isLoading()) << "a replay whose guest textures are held starts at once";
    KGameLogic::getInstance()->removeAllEntity();

    KGameGlobal::GetInstance()->setLoadedCustomerAssets(-1);
    auto stage = loadedStage(world, 1);
    EXPECT_TRUE(stage->isLoading());
    EXPECT_EQ(stage->getLoadingPhase(), 1);
    int steps = 0;
    while (stage->isLoading() && steps < 100) {
        stage->update(16);
        ++steps;
    }
    EXPECT_FALSE(stage->isLoading());
    EXPECT_GE(steps * 16, 500) << "loading that took a while is held past 500 ms";
    EXPECT_EQ(KGameGlobal::GetInstance()->getLoadedCustomerAssets(), 7);
    KGameLogic::getInstance()->removeAllEntity();
}

TEST(StageScene, LuggagePlacesAreTakenLowestFirst)
{
    LevelWorld world;
    auto stage = loadedStage(world, 1);
    for (int i = 0; i < KStage::sMaxCountLuggage; ++i)
        EXPECT_EQ(stage->nextAvailableLuggagePosition(), i);
    EXPECT_EQ(stage->nextAvailableLuggagePosition(), -1);
    stage->freeLuggagePosition(12);
    stage->freeLuggagePosition(7);
    stage->freeLuggagePosition(99);  // no such place: a debug line
    EXPECT_EQ(stage->nextAvailableLuggagePosition(), 7);
    KGameLogic::getInstance()->removeAllEntity();
}

TEST(StageScene, ACaptionsTimerRemovesOnlyItsOwnCaption)
{
    LevelWorld world;
    auto stage = loadedStage(world, 1);
    stage->mLoading = false;
    auto root = KGameLogic::getInstance();
    stage->mGoal = 100;
    stage->mExpert = 200;
    stage->mScore = 250;
    stage->checkGoalReached();  // passing both shows the goal caption only
    auto goal = stage->mReachedLabel;
    ASSERT_TRUE(goal);
    EXPECT_FALSE(stage->mExpertReached);
    for (int t = 0; t < 2000; t += 16)
        root->update(16);
    stage->checkGoalReached();
    auto expert = stage->mReachedLabel;
    ASSERT_NE(expert, goal);
    EXPECT_EQ(goal->getEntityParent(), nullptr) << "the newer caption replaces the older one";
    for (int t = 0; t < 1500; t += 16)
        root->update(16);
    EXPECT_EQ(expert->getEntityParent(), stage) << "the goal caption's timer leaves the expert caption up";
    for (int t = 0; t < 1600; t += 16)
        root->update(16);
    EXPECT_EQ(expert->getEntityParent(), nullptr);
    root->removeAllEntity();
}

TEST(StageScene, ACaptionPulsesAndLeavesBeforeTheLevelsDialog)
{
    LevelWorld world;
    auto stage = loadedStage(world, 1);
    stage->mLoading = false;
    auto root = KGameLogic::getInstance();
    const char* papers = "hotel/fx/littlepapers.lua";
    const int papersBefore = KFxFactory::getInstance()->countInUse(papers);
    stage->mGoal = 100;
    stage->mExpert = 1000;
    stage->mScore = 150;
    stage->checkGoalReached();
    auto caption = stage->mReachedLabel;
    ASSERT_TRUE(caption);
    // The text box is drawn around the middle of the design screen, not
    // shifted half a box up and left (where the screen's corner cut it).
    EXPECT_EQ(caption->getSprite()->getLocation(), ZI50::TVec2((float)kScaled(400), (float)kScaled(300)));
    ASSERT_FALSE(caption->getSprite()->mChildren.empty());
    EXPECT_EQ(caption->getSprite()->mChildren.front()->mDrawSpec.mMatrix.GetTranslation(), ZI50::TVec2(0, 0));
    // Its words stand on one line, centred in the box (a box half the screen
    // wide broke "Goal reached!" onto two lines left of the middle).
    auto text = std::dynamic_pointer_cast<KGameTextSprite>(caption->getSprite()->mChildren.front());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->getFlags(), (unsigned)ZI50::kHAlignCenter);
    const ZI50::TURect box = text->getRect();
    ZI50::TTextGraphic layout(text->getText(), box.right - box.left, box.bottom - box.top, text->getFlags(),
                              text->getFont(), (uint32_t)text->getSize(), ZI50::TColor(0, 0, 0, 1));
    EXPECT_EQ(layout.GetLineCount(), 1) << text->getText();
    float low = 1.0f, high = 0.0f;
    for (int t = 0; t < 1500; t += 16) {
        root->update(16);
        low = std::min(low, caption->getSprite()->mDrawSpec.mAlpha);
        high = std::max(high, caption->getSprite()->mDrawSpec.mAlpha);
    }
    EXPECT_LE(low, 0.55f) << "it fades out";
    EXPECT_GE(high, 0.95f) << "and in again";
    EXPECT_EQ(KFxFactory::getInstance()->countInUse(papers), papersBefore + 1);

    // The level ends while the caption shows: it goes before the dialog, and
    // its papers go back to the pool; the staff member stands still too.
    if (!stage->mTorvek)
        stage->loadTorvek();
    stage->mTorvek->playAnimIdle();
    ASSERT_TRUE(stage->mTorvek->getAnim());
    ASSERT_FALSE(stage->mTorvek->getAnim()->getCurrentStrip().empty());
    stage->dialogNextLevel();
    EXPECT_TRUE(stage->mTorvek->getAnim()->getCurrentStrip().empty()) << "his animation was stopped";
    EXPECT_EQ(caption->getEntityParent(), nullptr);
    EXPECT_EQ(KFxFactory::getInstance()->countInUse(papers), papersBefore);
    root->removeAllEntity();
}
