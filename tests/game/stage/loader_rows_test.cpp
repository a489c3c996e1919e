// The level loader row by row: the row patterns of the sections and their
// quirks, rows that are too short or name what no table holds, the request
// grammar, and the step-wise preloading of guest textures.
#include "level_world.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/stage/loadlevel.h"
#include "toskel/media/gamelibrary.h"
#include <gtest/gtest.h>

using namespace stagetest;

namespace {

// Each case is a whole level file and the complete log it must give. In the first one the row
// ",DOUBLE,2,3,RED" is read as a wall run: DOUBLE counts as 0, 2 is the end and the empty first
// cell gives angle 3, hence "topology 0 2 3". In the disaster case the empty floor cell is logged
// as floor 0 and turns both positions into -1,-1.
TEST(LevelRows, PatternsEndRowsAndBadRows)
{
    struct Case {
        const char* name;
        const char* file;
        CallLog calls;
    } cases[] = {
        {"two wall runs pass over the next row, so rooms become wall runs",
         "Ranges for visualization\nHORIZONTAL,0,39\nHORIZONTAL,40,79\nRooms\n,SINGLE,1,10,BLUE\n"
         ",DOUBLE,2,3,RED\n,x,5,6\n-\n",
         {"topology 0 39 0", "topology 40 79 0", "topology 0 2 3", "topology 0 5 3"}},
        {"a third wall run needs its angle word",
         "Ranges for visualization\nOBLIQUE_RIGHT,0,9\nbad,10,19\nOBLIQUE_LEFT,20,29\n-\nMop\n,0,1\n-\n",
         {"topology 0 9 2", "topology 10 19 3", "topology 20 29 1", "mop 0,1"}},
        {"the next-row sections without their end row read every second row",
         "Trash\n,0,1\n,0,2\n,0,3\n,0,4\n", {"trash 0,1", "trash 0,3"}},
        {"an end row is any row whose first non-empty cell is a hyphen",
         "Rooms\n,SINGLE,1,1,BLUE\n,-,x\n,SINGLE,1,2,BLUE\nHello,1\n,SINGLE,1,3,BLUE\n", {"room 0 0 1 1"}},
        {"a section row with text reads the row after it, whatever it holds",
         "Mop,9,9\n,0,1\n,0,2\n-\nMop\n-,0,3\n-\n", {"mop 0,1", "mop 0,2", "mop 0,3"}},
        {"short rows and floors outside the board are skipped",
         "Rooms\n,DOUBLE,2\n,SINGLE,4,10,BLUE\n,SINGLE,-1,10,BLUE\n,SINGLE,3,20,GREEN\n-\n"
         "Elevators\n,\"0,4\",5,FAST\n,\"0,1\",5\n,\"2,3\",6,x\n-\n"
         "Dog\n,1,left,1,9\n-\nMusic\n-\nSkateKid\n,1,2,3,4\n-\n"
         "RecreationAreas\n,spa,7,right\n,pool,0,left\n-\n",
         {"room 0 2 3 20", "elevator 2,3 6 x", "area pool 0 left"}},
        {"a disaster row is read two rows after the section row",
         "Drimsa\n,BLACKOUT,10,1,2,3\n,FIREALARM,20,1,2,3\n,BLACKOUT,30,9,2,3\n,FIREALARM,40,,2,3,true\n-\n",
         {"drimsa 1 20 1 1,2 1,3", "drimsa 1 40 0 -1,-1 -1,-1 tutorial"}},
        {"guest rows that name no guest kind or no members are skipped",
         "Version,2\nCustomers Group\n,1,10,NOBODY,BLUE,1,1,,\n,1,10,CLOWN,BLUE,0,1,,\n"
         ",1,10,CLOWN,BLUE,6,1,,\n,1,10,CLOWN\n,1,10,CLOWN,BLUE,2,1,,\n-\n",
         {"group 8 10 0 1000 2"}},
        {"section rows at the end of the file read nothing",
         "Version\nMop\n,0,1\nDrimsa\n,title\n", {"mop 0,1"}},
        {"BuffetTable\n", "BuffetTable\n", {}},
    };
    LevelWorld world;
    // Every case gets its own file number, starting at 101. The loader caches rows by file, so a
    // reused name could return the rows of the case before.
    int level = 100;
    for (const Case& c : cases) {
        ++level;
        world.Add("levels/level" + std::to_string(level) + ".csv", c.file);
        auto stage = world.Stage(1, level);
        stage->loadLevelFile(true);
        // Comparing the whole log catches calls that should not have been made as well as missing
        // ones.
        EXPECT_EQ(*stage->log, c.calls) << c.name;
    }
}

// A goal row overwrites the one before it, so ",,x" turns 300 into 0 unless an end row comes
// first. Expert skips values that are not positive, and the last case shows that 20 is taken even
// with no end row behind it.
TEST(LevelRows, GoalAndExpertRows)
{
    struct Case {
        const char* file;
        int goal, expert;
    } cases[] = {
        {"Goal,300\n,,x\n-\n", 0, 0},         // every row before the end row sets it again
        {"Goal,300\n-\n,,x\n", 300, 0},
        {"Goal\n-\n", 0, 0},                   // too short: a debug line
        {"Expert,0\n,800\n,900\n-\n", 0, 800}, // the first positive value wins
        {"Expert,-5\n,-1\n,20\n", 0, 20},
    };
    LevelWorld world;
    int level = 200;
    for (const Case& c : cases) {
        ++level;
        world.Add("levels/level" + std::to_string(level) + ".csv", c.file);
        auto stage = world.Stage(1, level);
        stage->loadLevelFile(true);
        // Both fields are checked in every case, so a goal row that touched the expert score, or
        // the reverse, would fail too.
        EXPECT_EQ(stage->mGoal, c.goal) << c.file;
        EXPECT_EQ(stage->mExpert, c.expert) << c.file;
    }
}

// In layout 2 the cells after the pause are hearts and preferred floor. The first row asks for 9
// hearts and floor 7, the second for 0 and -1; both guests end up with 5 hearts and no preferred
// floor.
TEST(LevelRows, GuestCountsOutsideTheirBoundsKeepTheDefaults)
{
    LevelWorld world;
    world.Add("levels/level5.csv", "Version,2\nCustomers Group\n,1,10,CLOWN,BLUE,1,1,9,7\n,1,10,CLOWN,BLUE,1,1,0,-1\n-\n"
                                   "Version,1\n");
    auto stage = world.Stage(1, 5);
    stage->loadLevelFile(true);
    // The rows themselves must survive, with just the bad cells replaced. Without this check a
    // loader that dropped both guests would pass the loop below.
    ASSERT_EQ(stage->mCustomerGroups.size(), 2u);
    for (const auto& group : stage->mCustomerGroups) {
        EXPECT_EQ(group->mMaxHearts, 5);
        EXPECT_EQ(group->mPrefFloor, -1);
    }
}

// A request is a delay in seconds, a word and a value. Food numbers are stored one lower, so "1,3"
// becomes 0 and 2, and a refused number, read as 0, becomes -1. An unknown word such as "hug"
// takes no value cell: the 7 behind it is already the next delay. The limit of a million is
// inclusive, and a million seconds is 1000000000 ms, which still fits a 32-bit int.
TEST(LevelRows, RequestGrammar)
{
    struct Case {
        LevelRow cells;
        const char* requests;
    } cases[] = {
        {{"5", "towel", "", "10", "food", "1,3"}, "5000:11=0;10000:0=0,0=2"},
        {{"5", "", "20", "pillow"}, ""},
        {{"5", "hug", "7", "towel", "x"}, "5000:;7000:11=0"},
        {{"1", "recreation", "pool,8"}, "1000:6=2,6=8"},
        {{"1", "recreation", "sauna,8", "2", "recreation", "lounge"}, "1000:6=0,6=8;2000:6=4,6=0"},
        {{"1", "food", ""}, "1000:0=0"},
        {{"2", "wakeup", "3", "4", "sleep", "5", "6", "sleepwalk", "7"}, "2000:4=3000;4000:7=5000;6000:8=7000"},
        {{"1", "dishout", "9", "2", "waterdrop", "", "3", "photo", "", "4", "disturb", ""},
         "1000:13=0;2000:10=0;3000:15=0;4000:17=0"},
        {{"5"}, ""},
        {{"5", "towel"}, "5000:11=0"},
        // Numbers beyond a million either way are refused (read as 0).
        {{"3000000", "wakeup", "-3000000"}, "0:4=0"},
        {{"1", "food", "-2147483648"}, "1000:0=-1"},
        {{"1000000", "sleep", "-1000000"}, "1000000000:7=-1000000000"},
        {{"Food", "1", "food", "2"}, "0:;0:"},  // a word is read where a delay stands
    };
    // One loader reads all the rows in turn, so anything left over from one row would show in the
    // next.
    KLoadLevel loader;
    bool unused = false;
    for (const Case& c : cases)
        EXPECT_EQ(Requests(loader.getRequestList(c.cells, unused)), c.requests) << c.requests;
}

TEST(LevelRows, WordsAndPositions)
{
    EXPECT_EQ(KLoadLevel::findCustomerType("YOUNGLADIES"), CUSTOMER_YOUNGLADIES);
    EXPECT_EQ(KLoadLevel::findCustomerType("DOGLOVER"), CUSTOMER_DOGLOVER);
    // Words are matched by exact case: TOURIST in a level file is a kind, "Tourist" is not.
    EXPECT_EQ(KLoadLevel::findCustomerType("Tourist"), CUSTOMER_NONE);
    // This name is not the word level files use, which is NEWLYWEDS, so the result can't be
    // assumed to lead back through findCustomerType.
    EXPECT_EQ(KLoadLevel::getCustomerStrByType(CUSTOMER_NEWLYWEDS).std_str(), "LOVEBIRD");
    EXPECT_EQ(KLoadLevel::getCustomerStrByType(CUSTOMER_CELLPHONEMAN).std_str(), "CELLPHONE");
    EXPECT_EQ(KLoadLevel::getCustomerStrByType((customersGroup_t)4).std_str(), "");
    EXPECT_EQ(KLoadLevel::getColorType("YELLOW"), 3);
    // Lower case is not recognised and falls to 4, the value for an unknown colour.
    EXPECT_EQ(KLoadLevel::getColorType("yellow"), 4);
    EXPECT_EQ((int)KLoadLevel::getRoomType("DOUBLE"), 1);
    EXPECT_EQ((int)KLoadLevel::getRoomType("SUITE"), 2);
    EXPECT_EQ((int)KLoadLevel::getAngleType("OBLIQUE_RIGHT"), 2);
    EXPECT_EQ((int)KLoadLevel::getAngleType(""), 3);
    EXPECT_EQ(KLoadLevel::getDisaster("FIREALARM"), DRIMSA_FIREALARM);
    EXPECT_EQ(Pos(KLoadLevel::convertToLocGrid("", "left")), "-1,-1");
    EXPECT_EQ(Pos(KLoadLevel::convertToLocGrid("2", "right")), "2,90");
    // Leading blanks and trailing letters are tolerated, and fractions are cut towards zero.
    EXPECT_EQ(Pos(KLoadLevel::convertToLocGrid(" 3x", "-7.9")), "3,-7");
    // Starts as true so that the false below must come from the call. The second call then has to
    // set it back to true.
    bool ok = true;
    KLoadLevel::getVectorString("4", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Pos(KLoadLevel::getVectorString("4,8,9", &ok)), "4,8");
    EXPECT_TRUE(ok);
    // Empty text gives a single 0, not an empty list, and each empty place between or after commas
    // adds another 0.
    EXPECT_EQ(KLoadLevel::processList(""), (std::list<int>{0}));
    EXPECT_EQ(KLoadLevel::processList("1,,3,"), (std::list<int>{1, 0, 3, 0}));
    // The fraction is dropped before the conversion, so 2.9 gives 2000 and not 2900.
    EXPECT_EQ(kCellDecimalSecondsMs({"", "2.9", "-0.5", "1e3", "nan", "99999999"}, 1), 2000);
    EXPECT_EQ(kCellDecimalSecondsMs({"", "2.9", "-0.5", "1e3", "nan", "99999999"}, 2), 0);
    EXPECT_EQ(kCellDecimalSecondsMs({"", "2.9", "-0.5", "1e3", "nan", "99999999"}, 3), 1000000);
    EXPECT_EQ(kCellDecimalSecondsMs({"", "2.9", "-0.5", "1e3", "nan", "99999999"}, 4), 0);
    EXPECT_EQ(kCellDecimalSecondsMs({"", "2.9", "-0.5", "1e3", "nan", "99999999"}, 5), 0) << "out of range";
    // A column past the end of the row reads as 0.
    EXPECT_EQ(kCellDecimalSecondsMs({"", "2.9"}, 7), 0);
}

// One kind's library load per step at most; kinds the level does not use
// are let go on the way.
TEST(LevelRows, GuestTexturesLoadOneKindPerStep)
{
    LevelWorld world;
    // The library is a singleton, so it is dropped here to start empty, and again at the end to
    // keep these images out of later tests.
    KGameLibrary::deleteInstance();
    world.Add("guests.csv", "hotel/guests/tourist_a.png,image,,tourist\nhotel/guests/tourist_b.png,image,,tourist\n"
                            "hotel/guests/clown_a.png,image,,clown\nhotel/guests/clown_b.png,image,,clown\n");
    world.Add("levels/level4.csv", "Version,2\nCustomers Group\n,1,10,TOURIST,BLUE,1,1,,\n-\n");
    std::shared_ptr<KGameLibrary> library = KGameLibrary::getInstance();
    // Clowns are loaded although the level has none, so that letting them go can be seen. The
    // assertion after this makes sure they were there to begin with.
    library->loadLibraryFromFile("guests.csv", "clown", std::vector<color_t>());
    ASSERT_TRUE(library->hasColorAssetLabel("clown", 6, 2));

    auto stage = world.Stage(1, 4);
    stage->loadLevelFile(true);
    std::shared_ptr<KLoadLevel> loader = stage->getLoadLevel();
    // Restarts the walk over the kinds and records eight steps, more than either pass needs, so
    // the trailing false answers also show that a finished walk stays finished. The second pass
    // has one true fewer, as the tourists need no load.
    auto pass = [&]() {
        std::vector<bool> answers;
        loader->startLoadingCustomerTextures();
        for (int i = 0; i < 8; ++i)
            answers.push_back(loader->LoadCustomerTextures());
        return answers;
    };
    // Kinds 0-3 let go, 4, 5, then 6-10 let go and the tourists loaded, then 12-15 and 16, done.
    EXPECT_EQ(pass(), (std::vector<bool>{true, true, true, true, false, false, false, false}));
    EXPECT_FALSE(library->hasColorAssetLabel("clown", 6, 1));
    EXPECT_TRUE(library->hasColorAssetLabel("tourist", 6, 2));
    // With the tourists in memory the next pass loads nothing.
    EXPECT_EQ(pass(), (std::vector<bool>{true, true, true, false, false, false, false, false}));
    KGameLibrary::deleteInstance();
}

} // namespace
