// Numbers out of range in the game's data files, read where the play reads
// them: a level file (through the level loader), "scores.csv" (through the
// stage's score table), "upgrades.csv" (through the catalogue) and a tutorial
// file's screen units. Each is refused (never held at the int's end, never
// wrapped) with a debug line naming the file and the row; a level left with
// no guest group or without a goal above 0 cannot be played. A room row whose
// columns lie across another room's on its floor (a repeated row among them)
// is skipped the same way, and so is one across an elevator's shaft, told
// once per reading of the file however often its rows are loaded.
#include "cv/dbg.h"
#include "level_world.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/loadlevel.h"
#include "tarrowin/tutorial/tutorial.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace stagetest;

namespace {

std::vector<std::string> gRangeLines;

void RangeListen(const ZI50::str& line, void*)
{
    gRangeLines.push_back(line.std_str());
}

int Lines(const std::string& part)
{
    int n = 0;
    for (const std::string& line : gRangeLines)
        n += line.find(part) != std::string::npos;
    return n;
}

bool Logged(const std::string& part)
{
    return Lines(part) > 0;
}

struct RangeCapture {
    RangeCapture()
    {
        gRangeLines.clear();
        ZI50::cvSetDbgListener(&RangeListen, nullptr);
    }
    ~RangeCapture() { ZI50::cvSetDbgListener(nullptr, nullptr); }
};

// "delay seconds" of the first group the loader made ("" when none): the
// recorded call is "group kind seconds colour delay members".
std::string FirstGroup(const CallLog& log)
{
    for (const std::string& call : log) {
        if (call.rfind("group ", 0) != 0)
            continue;
        std::istringstream fields(call.substr(6));
        std::string kind, seconds, colour, delay;
        fields >> kind >> seconds >> colour >> delay;
        return delay + " " + seconds;
    }
    return "";
}

const char kBoard[] = "Version,2\nRanges for visualization\nHORIZONTAL,0,79\nHORIZONTAL,80,80\n-,-,-\n";
// A guest room, the laundry and an elevator up to them, after the rows of a
// case (so that its row numbers stay).
const char kRooms[] = "Rooms\n,SINGLE,1,30,BLUE\n,SINGLE,1,60,WHITE,yes\n-\nElevators\n,\"0,1\",10,NORMAL\n-\n";

TEST(RangeChecks, LevelNumbersOutOfRangeAreRefusedNamingFileAndRow)
{
    struct Case {
        const char* name;
        std::string rows;     // after the board (rows 1 to 5)
        const char* logged;   // the file and row named
        int goal;
        std::string group;    // the first group's spawn delay and seconds per heart, "" for none
    } cases[] = {
        {"a huge goal", "Goal,2147483648\n-\nCustomers Group\n,1,10,TOURIST,BLUE,1,1,,\n-\n", " line 6:", 0, "1000 10"},
        {"a spawn time past int", "Goal,100\n-\nCustomers Group\n,99999999999,10,TOURIST,BLUE,1,1,,\n-\n",
         " line 9:", 100, "0 10"},
        {"seconds per heart far below zero", "Goal,100\n-\nCustomers Group\n,1,-5000000,TOURIST,BLUE,1,1,,\n-\n",
         " line 9:", 100, "1000 0"},
        {"a wall run past the board", "Goal,100\n-\nRanges for visualization\nHORIZONTAL,0,99999999999\n-\n", " line 9:", 100, ""},
    };
    LevelWorld world;
    int level = 300;
    for (const Case& c : cases) {
        const std::string path = "levels/level" + std::to_string(++level) + ".csv";
        world.Add(path, kBoard + c.rows + kRooms);
        RangeCapture capture;
        auto stage = world.Stage(1, level);
        stage->loadLevelFile(true);
        EXPECT_TRUE(Logged(path + c.logged)) << c.name;
        EXPECT_TRUE(Logged("out of range")) << c.name;
        EXPECT_EQ(stage->mGoal, c.goal) << c.name;
        EXPECT_EQ(FirstGroup(*stage->log), c.group) << c.name;
        // A level without guests or without a goal above 0 is refused.
        EXPECT_EQ(stage->isRefused(), c.group.empty() || c.goal <= 0) << c.name;
    }
}

TEST(RangeChecks, ALevelWithoutAGoalAboveZeroIsRefusedNamingFileAndRow)
{
    const std::string group = "Customers Group\n,1,10,TOURIST,BLUE,1,1,,\n-\n";
    struct Case {
        const char* name;
        std::string rows;    // after the board (rows 1 to 5)
        const char* logged;  // why, after the file's name
    } cases[] = {
        {"a goal of 0", "Goal,0\n-\n" + group, " line 6) is 0, not above 0"},
        {"a goal below 0", "Goal,-40\n-\n" + group, " line 6) is -40, not above 0"},
        {"a goal row without its number", "Goal\n-\n" + group, ") cannot be played: it has no \"Goal\" row"},
        {"no goal row", group, ") cannot be played: it has no \"Goal\" row"},
    };
    LevelWorld world;
    int level = 400;
    for (const Case& c : cases) {
        const std::string path = "levels/level" + std::to_string(++level) + ".csv";
        world.Add(path, kBoard + c.rows);
        RangeCapture capture;
        auto stage = world.Stage(1, level);
        stage->loadLevelFile(true);
        EXPECT_TRUE(stage->isRefused()) << c.name;
        EXPECT_TRUE(Logged(path + c.logged)) << c.name;
        EXPECT_NE(FirstGroup(*stage->log), "") << c.name << ": refused for its goal alone";
    }
}

// The rooms the loader placed, "floor,column" in file order.
std::string PlacedRooms(const CallLog& log)
{
    std::string out;
    for (const std::string& call : log) {
        std::istringstream fields(call);
        std::string word, type, colour, floor, column;
        if (fields >> word >> type >> colour >> floor >> column && word == "room")
            out += (out.empty() ? "" : " ") + floor + "," + column;
    }
    return out;
}

TEST(RangeChecks, RoomsLyingAcrossEachOtherAreRefusedNamingFileAndLines)
{
    // The board, goal and group are lines 1 to 10; "Rooms" is line 11, the
    // case's rooms lines 12 and on, then the laundry (the elevator's shaft
    // at the left wall takes none of their columns).
    const std::string head = std::string(kBoard) + "Goal,100\n-\nCustomers Group\n,1,10,TOURIST,BLUE,1,1,,\n-\nRooms\n";
    const std::string tail = ",SINGLE,3,60,WHITE,yes\n-\nElevators\n,\"0,1,2,3\",2,NORMAL\n-\n";
    struct Case {
        const char* name;
        const char* rooms;
        const char* placed;  // "floor,column" of the rooms made (the laundry last)
        const char* logged;  // after the file's name; "" when nothing is refused
        bool refused = false;  // the level cannot be played without the room skipped
    } cases[] = {
        {"a single four columns into room 101", ",SINGLE,1,26,BLUE\n,SINGLE,1,30,RED\n", "1,26 3,60",
         ", line 13: its room (floor 1, columns 30 to 35) lies across the room of line 12 (columns 26 to 31)"},
        {"a repeated row", ",DOUBLE,2,40,RED\n,DOUBLE,2,40,RED\n", "2,40 3,60",
         ", line 13: its room (floor 2, columns 40 to 50) lies across the room of line 12 (columns 40 to 50)"},
        {"a single inside a double, the double first", ",DOUBLE,2,20,RED\n,SINGLE,2,28,BLUE\n,SINGLE,2,31,BLUE\n",
         "2,20 2,31 3,60", ", line 13: its room (floor 2, columns 28 to 33)"},
        {"the laundry across a room", ",SINGLE,3,57,BLUE\n", "3,57", ", line 13: its room (floor 3, columns 60 to 65)",
         true},
        {"neighbours side by side", ",SINGLE,1,10,BLUE\n,DOUBLE,1,16,RED\n,SINGLE,1,27,BLUE\n", "1,10 1,16 1,27 3,60", ""},
        {"neighbours sharing a column, as at a turn of the wall", ",SINGLE,2,61,BLUE\n,SINGLE,2,66,RED\n",
         "2,61 2,66 3,60", ""},
        {"the same columns on another floor", ",SINGLE,1,26,BLUE\n,SINGLE,2,26,RED\n", "1,26 2,26 3,60", ""},
    };
    LevelWorld world;
    int level = 500;
    for (const Case& c : cases) {
        const std::string path = "levels/level" + std::to_string(++level) + ".csv";
        world.Add(path, head + c.rooms + tail);
        RangeCapture capture;
        auto stage = world.Stage(1, level);
        stage->loadLevelFile(true);
        EXPECT_EQ(PlacedRooms(*stage->log), c.placed) << c.name;
        if (*c.logged)
            EXPECT_TRUE(Logged(path + c.logged)) << c.name;
        else
            EXPECT_FALSE(Logged("lies across")) << c.name;
        EXPECT_EQ(stage->isRefused(), c.refused) << c.name;
    }
}

// A room lying across the shaft of an elevator that stops at its floor is
// refused as a room across another is, wherever the file has the elevator's
// row; the lines named are the file's own, its comment lines counted. The
// shaft takes six columns from its own, the other way on a rising wall in
// the hotels whose oblique pictures are not moved right (2 and 4).
TEST(RangeChecks, RoomsAcrossAnElevatorsShaftAreRefusedNamingFileAndLines)
{
    const std::string head = "* a level of the test\nVersion,2\nRanges for visualization\nHORIZONTAL,0,65\n"
                             "OBLIQUE_LEFT,66,79\n-,-,-\n* its goal and a group\nGoal,100\n-\n"
                             "Customers Group\n,1,10,TOURIST,BLUE,1,1,,\n-\n";
    // Lines 13 and on: the rooms (the laundry last), then the elevators.
    const std::string laundry = ",SINGLE,3,40,WHITE,yes\n-\n";
    const std::string lifts = "Elevators\n* the lift of every floor\n,\"0,1,2,3\",10,NORMAL\n,\"0,2\",50,NORMAL\n"
                              ",\"0,1,2,3\",79,NORMAL\n-\n";
    struct Case {
        const char* name;
        int venue;
        std::string file;
        const char* placed;  // "floor,column" of the rooms made (the laundry last)
        const char* logged;  // after the file's name; "" when nothing is refused
    } cases[] = {
        {"across the shaft, the lifts after the rooms", 1, head + "Rooms\n* the first floor\n,SINGLE,1,8,RED\n" + laundry + lifts,
         "3,40", ", line 15: its room (floor 1, columns 8 to 13) lies across the shaft of the elevator of line 20 "
                 "(columns 10 to 15); row skipped"},
        {"across the shaft, the lifts before the rooms", 1, head + lifts + "Rooms\n,DOUBLE,1,13,RED\n" + laundry, "3,40",
         ", line 20: its room (floor 1, columns 13 to 23) lies across the shaft of the elevator of line 15"},
        {"beside the shaft on either side", 1, head + "Rooms\n,SINGLE,1,4,RED\n,SINGLE,1,16,BLUE\n" + laundry + lifts,
         "1,4 1,16 3,40", ""},
        {"across a shaft that passes the floor by", 1, head + "Rooms\n,SINGLE,1,50,RED\n" + laundry + lifts,
         "1,50 3,40", ""},
        {"left of a shaft on a rising wall", 2, head + "Rooms\n,SINGLE,1,70,RED\n" + laundry + lifts, "3,40",
         ", line 14: its room (floor 1, columns 70 to 75) lies across the shaft of the elevator of line 21 "
         "(columns 74 to 79)"},
        {"left of a shaft drawn right of its column", 3, head + "Rooms\n,SINGLE,1,70,RED\n" + laundry + lifts,
         "1,70 3,40", ""},
    };
    LevelWorld world;
    int level = 600;
    for (const Case& c : cases) {
        const std::string path = "levels/level" + std::to_string(++level) + ".csv";
        world.Add(path, c.file);
        RangeCapture capture;
        // A level's start reads its file for the intro's board, and its play
        // loads the same rows from the level-file cache: the row is refused
        // in both, and told once.
        for (int load = 0; load < 2; ++load) {
            auto stage = world.Stage(c.venue, level);
            stage->loadLevelFile(true);
            EXPECT_EQ(PlacedRooms(*stage->log), c.placed) << c.name << ", load " << load;
        }
        if (*c.logged)
            EXPECT_EQ(Lines("ERROR: level file " + path + c.logged), 1) << c.name;
        else
            EXPECT_FALSE(Logged("lies across")) << c.name;
    }
    // The file read again (the main menu drops the cache) is told again.
    RangeCapture capture;
    KGameGlobal::GetInstance()->resetLoadedLevelData();
    world.Stage(1, 601)->loadLevelFile(true);
    EXPECT_EQ(Lines("lies across the shaft"), 1);
}

TEST(RangeChecks, DataFileNumbersOutOfRangeAreRefusedNamingFileAndRow)
{
    LevelWorld world;
    auto stage = world.Stage(1, 7);
    {
        RangeCapture capture;
        world.Add("scores.csv", "GIVE_TOWELS,40\nTRASH_DISHES,99999999999\nTIP_HAPPY,1,2,-2147483648\n");
        stage->loadScores();
        EXPECT_EQ(stage->getGlobalScore(GIVE_TOWELS), 40);
        EXPECT_EQ(stage->getGlobalScore(TRASH_DISHES), 0);
        EXPECT_EQ(stage->getCustomScore(TIP_HAPPY, CUSTOMER_HUNGRYMAN), 0);
        EXPECT_TRUE(Logged("scores.csv row 2:"));
        EXPECT_TRUE(Logged("scores.csv row 3:"));
    }
    {
        RangeCapture capture;
        std::shared_ptr<KUpgradesManager> manager = KUpgradesManager::GetInstance();
        manager->initFromRows({{"id", "venue", "price"},
                               {"CART_V1", "1", "10", "0", "0", "0", "0", "n", "d", "", "ALL", ""},
                               {"RICH_V1", "1", "99999999999", "0", "0", "0", "0", "n", "d", "", "ALL", ""},
                               {"TIP_V1", "1", "10", "0", "-3000000000", "0", "0", "n", "d", "", "ALL", ""}});
        EXPECT_TRUE(Logged("upgrades.csv row 3 (\"RICH_V1\")"));
        EXPECT_TRUE(Logged("upgrades.csv row 4 (\"TIP_V1\")"));
        KUpgradesManager::DeleteInstance();
    }
    {
        RangeCapture capture;
        EXPECT_EQ(tutorialcells::unitNumber("Unit(99999999999)"), 0.0f);
        EXPECT_EQ(tutorialcells::unitNumber("-4000000"), 0.0f);
        EXPECT_TRUE(Logged("out of range"));
    }
}

} // namespace
