// The level loader on whole files: a level file with every section read into
// a recording stage and board gives the expected calls in file order; the
// guest rows carry their settings and requests into the groups; the one-file
// cache; endless shift files and their shift table.
#include "level_world.h"
#include "cv/prefsdb.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/playerprefs.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/loadlevel.h"
#include <algorithm>
#include <gtest/gtest.h>

using namespace stagetest;

namespace {

const char* const kEverySection =
    "* every section once\n"
    "Version,2\n"
    "Ranges for visualization,,\n"
    "HORIZONTAL,0,39\n"
    "OBLIQUE_LEFT,40,59\n"
    "OBLIQUE_RIGHT,60,79\n"
    "-,-,-\n"
    "Rooms\n"
    ",SINGLE,1,20,BLUE\n"
    ",DOUBLE,2,40,RED,no,,yes\n"
    ",SUITE,3,20,PINK,yes,3\n"
    "-\n"
    "Elevators\n"
    ",\"0,1,3\",12,FAST,yes,-2\n"
    ",\"0,1,2,3\",70,SLOW\n"
    "-\n"
    "RecreationAreas\n"
    ",spa,1,right\n"
    ",lounge,2,left\n"
    ",gym,3,55\n"
    "-\n"
    "BuffetTable\n"
    ",0,53,1,-1,4\n"
    "-\n"
    "Trash\n"
    ",0,50\n"
    "-\n"
    "Dog\n"
    ",2,left,2,30,15\n"
    ",,,1,right,5,3,left\n"
    "-\n"
    "DogFoodBag\n"
    ",0,10\n"
    "-\n"
    "ObstacleJar\n"
    ",2,20\n"
    ",3,22\n"
    "-\n"
    "SkateKid\n"
    ",1,5,1,60,30\n"
    "-\n"
    "FruitBasket\n"
    ",0,40\n"
    "-\n"
    "NewspPost\n"
    ",0,45\n"
    "-\n"
    "BeverageDispensers\n"
    ",1,30\n"
    "-\n"
    "WakeUpPhone\n"
    ",0,5\n"
    "-\n"
    "Mop\n"
    ",0,35\n"
    "-\n"
    "Closet\n"
    "-\n"
    "Music\n"
    ",tw_venue2_1\n"
    "-\n"
    "CustomersData\n"
    ",TOURIST,25,x,5,towel,,10,food,\"1,3\",\n"
    "-\n"
    "Drimsa,,,,,\n"
    ",disaster,time,floor,in,out,tutorial\n"
    ",BLACKOUT,30,2,left,right\n"
    ",FIREALARM,60,1,4,50,true\n"
    ",QUAKE,90,1,4,50\n"
    "-\n"
    "SwitchBlackOut\n"
    ",2,left\n"
    "-\n"
    "SwitchFireAlarm\n"
    ",1,right\n"
    "-\n"
    "Goal,300\n"
    "-\n"
    "Expert,0\n"
    ",800\n"
    ",900\n"
    "-\n"
    "Customers Group\n"
    ",time,heart,kind,colour,members,pause,hearts,floor,requests\n"
    ",12.7,20,TOURIST,BLUE,2,3.5,4,2,5,towel,,10,food,\"1,3\",\n"
    ",0.9,15,NEWLYWEDS,Blue,3,2,,,20,recreation,\"pool,8\",30,hug,7,sleep,2\n"
    "-\n";

TEST(LevelLoader, EverySectionBecomesItsCallsInFileOrder)
{
    LevelWorld world;
    world.Add("levels/level7.csv", kEverySection);
    auto stage = world.Stage(2, 7);
    stage->loadLevelFile(true);

    const CallLog expected = {
        "topology 0 39 0", "topology 40 59 1", "topology 60 79 2",
        "room 0 0 1 20", "room 1 1 2 40", "room.construction", "room 2 4 3 20 laundry", "room.stand 3",
        "elevator 0,1,3 12 FAST", "elevator.construction", "elevator.olvi -2", "elevator 0,1,2,3 70 SLOW",
        "area spa 1 right", "area lounge 2 left", "area gym 3 55",
        "buffet 0,53 1 -1 4", "trash 0,50",
        "dog 2,-5 2,30 15 -1,-1", "dog -1,-1 1,90 5 3,-5",
        "dogbag 0,10", "jar 2,20", "jar 3,22", "skater 1,5 1,60 30", "fruit 0,40", "newspaper 0,45",
        "beverage 1,30", "phone 0,5", "mop 0,35", "closet", "music tw_venue2_1",
        "drimsa 0 30 2 2,-5 2,90", "drimsa 1 60 1 1,4 1,50 tutorial",
        "switch.blackout 2,-5", "switch.firealarm 1,90",
        "expert 0", "expert 800",
        "group 11 20 0 12000 2", "group 3 15 4 0 3",
    };
    EXPECT_EQ(*stage->log, expected);
    EXPECT_EQ(stage->mGoal, 300);
    EXPECT_EQ(stage->mExpert, 800);
    EXPECT_EQ(stage->mMusicName.std_str(), "audio/music/tw_venue2_1");
    EXPECT_EQ(stage->mTotalGroups, 2);

    ASSERT_EQ(stage->mCustomerGroups.size(), 2u);
    std::shared_ptr<KCustomerGroup> tourists = stage->mCustomerGroups.front();
    EXPECT_EQ(tourists->mCheckOutDelay, 3000);
    EXPECT_EQ(tourists->mMaxHearts, 4);
    EXPECT_EQ(tourists->mPrefFloor, 2);
    EXPECT_EQ(Requests(tourists->getRequests()), "5000:11=0;10000:0=0,0=2");
    std::shared_ptr<KCustomerGroup> couple = stage->mCustomerGroups.back();
    EXPECT_EQ(couple->mCheckOutDelay, 2000);
    EXPECT_EQ(couple->mMaxHearts, 5);
    EXPECT_EQ(couple->mPrefFloor, -1);
    // The unknown word "hug" would show an empty bubble: refused at load.
    EXPECT_EQ(Requests(couple->getRequests()), "20000:6=2,6=8;7000:7=2000");

    // The per-kind data is kept for the endless mode; layout-2 kinds are
    // marked for texture preloading.
    std::shared_ptr<KLoadLevel> loader = stage->getLoadLevel();
    ASSERT_TRUE(loader->getCustomerData(CUSTOMER_TOURIST));
    EXPECT_EQ(loader->getCustomerData(CUSTOMER_TOURIST)->count, 25);
    EXPECT_EQ(Requests(loader->getCustomerData(CUSTOMER_TOURIST)->requests), "5000:11=0;10000:0=0,0=2");
    EXPECT_FALSE(loader->getCustomerData(CUSTOMER_CLOWN));
    EXPECT_TRUE(loader->isCustomerTypeToLoad(CUSTOMER_TOURIST));
    EXPECT_TRUE(loader->isCustomerTypeToLoad(CUSTOMER_NEWLYWEDS));
    EXPECT_FALSE(loader->isCustomerTypeToLoad(CUSTOMER_CLOWN));

    // Without dogs (the shop, the previews) the dog rows make nothing.
    auto shop = world.Stage(2, 7);
    KLoadLevel other;
    other.Load(7, shop, ZI50::str(), false);
    EXPECT_EQ(std::count(shop->log->begin(), shop->log->end(), std::string("dog 2,-5 2,30 15 -1,-1")), 0);
    EXPECT_EQ(shop->log->size(), expected.size() - 2);
}

// The three guest-row layouts, chosen by the "Version" row.
TEST(LevelLoader, GuestRowLayoutsByVersion)
{
    struct Case {
        const char* version;
        const char* row;
        const char* call;
        int pause, hearts, stars, floor;
        const char* requests;
    } cases[] = {
        // No version row: layout 0 (arrival in ms, food pairs, wake-up call first).
        {"", ",4500,20,CLOWN,GREEN,1,5,\"1,2\",8,4,,,7,2,3,30,1500", "group 8 20 2 4500 1", 7000, 5, 2, 3,
         "1500:4=30000;5000:0=0,0=1;8000:0=3"},
        {"", ",4500,20,CLOWN,GREEN,1,,,,,,,7", "group 8 20 2 4500 1", 7000, 5, 0, -1, ""},
        // Layout 1: the short list at 6 to 14, pause 15, stars 16, floor 17.
        {"Version,1\n", ",6.5,30,GHOST,YELLOW,2,5,,20,pillow,9,food,,x,,4.8,3,1", "group 14 30 3 6000 2", 4000, 5, 3,
         1, ""},
        {"Version,1\n", ",1,30,GHOST,RED,1,5,wakeup,12,3,recreation,\"gym,40\",,,,0,,", "group 14 30 1 1000 1", 0, 5, 0,
         -1, "5000:4=12000;3000:6=3,6=40"},
        // A generated file's first line names its tool; the "Version" row after it still chooses.
        {"* Written by tools/levelmaker/hotel2levels.py; do not edit: change the tool and run it again.\nVersion,1\n",
         ",6.5,30,GHOST,YELLOW,2,5,,20,pillow,9,food,,x,,4.8,3,1", "group 14 30 3 6000 2", 4000, 5, 3, 1, ""},
        // Layout 2 for any other version; empty optional cells keep the defaults.
        {"Version,3\n", ",2.9,10,HUNGRYMAN,RED,2,0.5,,2", "group 2 10 1 2000 2", 0, 5, 0, 2, ""},
        {"Version,-1\n", ",0,10,DOGLOVER,BLUE,1,1,,,5,hug,7,towel,x", "group 15 10 0 0 1", 1000, 5, 0, -1,
         "7000:11=0"},
        {"Version,2\n", ",0,10,FITFAN,BLUE,1,1,,,5,,20,pillow", "group 6 10 0 0 1", 1000, 5, 0, -1, ""},
    };
    for (const Case& c : cases) {
        LevelWorld world;
        world.Add("levels/level3.csv", std::string(c.version) + "Customers Group\n" + c.row + "\n-\n");
        auto stage = world.Stage(1, 3);
        stage->loadLevelFile(true);
        ASSERT_EQ(*stage->log, CallLog{c.call}) << c.row;
        std::shared_ptr<KCustomerGroup> group = stage->mCustomerGroups.front();
        EXPECT_EQ(group->mCheckOutDelay, c.pause) << c.row;
        EXPECT_EQ(group->mMaxHearts, c.hearts) << c.row;
        EXPECT_EQ(group->mPrefStars, c.stars) << c.row;
        EXPECT_EQ(group->mPrefFloor, c.floor) << c.row;
        EXPECT_EQ(Requests(group->getRequests()), c.requests) << c.row;
    }
}

TEST(LevelLoader, TheCacheIsKeyedByTheFile)
{
    LevelWorld world;
    world.Add("levels/level2.csv", "Goal,200\n-\n");
    world.Add("levels/levelendlessshift2.csv", "Goal,999\n-\nMusic\n,shift\n-\nDog\n,0,left,0,10,1\n-\n"
                                               "Levels\n,3000,\"TOURIST,2\",\"4,8\",\"1,3\"\n");
    auto stage = world.Stage(1, 2);
    KLoadLevel loader;
    ASSERT_TRUE(loader.Load(2, stage, ZI50::str(), true));
    EXPECT_EQ(stage->mGoal, 200);

    // A changed file is not read again: the second read takes the cached rows.
    std::shared_ptr<KDataParser::RowList> rows = loader.getLevelRows();
    world.Add("levels/level2.csv", "Goal,250\n-\n");
    KLoadLevel again;
    again.Load(2, stage, ZI50::str(), true);
    EXPECT_EQ(again.getLevelRows(), rows);
    EXPECT_EQ(stage->mGoal, 200);

    // The shop in endless mode reads venue 2's shift file as a plain level
    // file (no dog, no shift table) under the number 2 ...
    auto shop = world.Stage(2, 2);
    KLoadLevel shopLoader;
    shopLoader.Load(2, shop, "levels/levelendlessshift", false);
    EXPECT_EQ(shop->mGoal, 999);
    EXPECT_EQ(*shop->log, CallLog{"music shift"});
    // ... and story level 2 read afterwards is still level 2's own file.
    KGameGlobal::GetInstance()->resetLoadedLevelData();
    KLoadLevel story;
    story.Load(2, stage, ZI50::str(), true);
    KLoadLevel storyAgain;
    storyAgain.Load(2, stage, ZI50::str(), true);
    EXPECT_EQ(stage->mGoal, 250);
    shopLoader.Load(2, shop, "levels/levelendlessshift", false);
    storyAgain.Load(2, stage, ZI50::str(), true);
    EXPECT_EQ(stage->mGoal, 250);

    // A missing file loads nothing and says so.
    auto empty = world.Stage(1, 44);
    KLoadLevel missing;
    EXPECT_FALSE(missing.Load(44, empty, ZI50::str(), true));
    EXPECT_TRUE(empty->log->empty());
}

TEST(LevelLoader, EndlessShiftFileBuildsTheBoardAndTheShiftTable)
{
    LevelWorld world;
    world.Add("levels/levelendlessshift2.csv",
              "Ranges for visualization\nHORIZONTAL,0,79\nHORIZONTAL,80,89\n-\n"
              "Dog\n,0,left,0,10,1\n-\n"
              "CustomersData\n,TOURIST,20,,5,towel,x\n,CLOWN,30,,8,pillow,\n,NOBODY,10,,1,towel\n-\n"
              "Customers Group\n,1,20,TOURIST,BLUE,1,,,,,,,1\n-\n"
              "Levels\n"
              ",3000,\"TOURIST,2,CLOWN,1\",\"4,8\",\"1,3\",\n"
              ",5000,\"NOBODY,CLOWN,0,TOURIST,-1,GHOST,1\",\"2,6\",\"2,2\",\n"
              ",6000,\"CLOWN,1\",\"8,4\",\"1,3\",\n"
              ",7000,\"CLOWN,1\",\"4\",\"1,3\",\n"
              ",8000,\"TOURIST,1\",\"1,1\",\"0,3\",\n"
              ",9000,\"TOURIST,1,CLOWN\",\"0,0\",\"1,1\",\n"
              ",,x\n"
              ",20000,\"CLOWN,1\",\"1,1\",\"1,1\",\n");
    world.flow.Lua("vSelected = 2");
    auto stage = std::make_shared<RecordingEndless>();
    stage->loadMap(true);
    stage->loadLevelFile(true);
    const CallLog expected = {
        "topology 0 79 0", "topology 80 89 0",
        "dog 0,-5 0,10 1 -1,-1",
        "group 11 20 0 1 1",
        "shift 3000 11,11,8 1 4,8 1,3",
        "shift 5000 14 1 2,6 2,2",
        "shift 9000 11 1 0,0 1,1",
    };
    EXPECT_EQ(*stage->log, expected);
    EXPECT_TRUE(stage->mCustomerGroups.empty());  // the endless mode makes its groups itself
    ASSERT_EQ(stage->getShifts().size(), 3u);
    EXPECT_EQ(Pos(stage->getShifts().front()->spawnTime), "4000,8000");
    EXPECT_EQ(stage->getShifts().front()->loaderFlag, 1);

    std::shared_ptr<KLoadLevel> loader = stage->getLoadLevel();
    EXPECT_EQ(Requests(loader->getCustomerData(CUSTOMER_TOURIST)->requests), "5000:11=0");
    EXPECT_EQ(loader->getCustomerData(CUSTOMER_CLOWN)->count, 30);
    for (customersGroup_t kind : {CUSTOMER_TOURIST, CUSTOMER_CLOWN, CUSTOMER_GHOST})
        EXPECT_TRUE(loader->isCustomerTypeToLoad(kind)) << kind;
    EXPECT_TRUE(stage->getStartTutorial() == false);  // venue 2 has no endless tutorial

    // A shift file without shifts is refused.
    world.Add("levels/levelendlessshift3.csv", "Goal,1\n-\nLevels\n,,x\n");
    world.Add("levels/levelendlessshift4.csv", "Goal,1\n-\n");
    for (int venue : {3, 4, 5}) {
        auto none = std::make_shared<RecordingEndless>();
        KLoadLevel reader;
        EXPECT_FALSE(reader.loadEndlessShift(venue, none, true)) << venue;
        EXPECT_TRUE(none->getShifts().empty()) << venue;
    }
}

TEST(LevelLoader, EndlessTutorialFlagFollowsThePlayersName)
{
    LevelWorld world;
    world.Add("levels/levelendlessshift1.csv", "Levels\n,100,\"TOURIST,1\",\"1,1\",\"1,1\"\n");
    world.flow.Lua("vSelected = 1");
    auto first = std::make_shared<RecordingEndless>();
    first->loadLevelFile(true);
    EXPECT_TRUE(first->getStartTutorial());

    // Closed once (install-wide, under the player's name: none here).
    kPlayerPrefs()->SetInt("tutorialEndlessDone", 1, ZI50::TPrefsDB::kGlobals);
    auto second = std::make_shared<RecordingEndless>();
    second->loadLevelFile(true);
    EXPECT_FALSE(second->getStartTutorial());
    kPlayerPrefs()->SetInt("tutorialEndlessDone", 0, ZI50::TPrefsDB::kGlobals);
}

} // namespace
