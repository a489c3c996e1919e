// The towel lesson box opening in the real program while a player taps the
// board, each tap at the middle of a picture of the fourth level's board,
// played as level 2, the level whose first towel request opens the lesson
// (the points found on that board loaded in process): a first run finds the
// frame the box opens at (the first tap it passes on). Then: the doors tapped
// just before and as the box opens are all queued, and two taps on the spot
// where the box's OK button appears leave the box open, unread; and a drag
// begun before it opens lands, taps made once it stands are kept, shown
// beside the box and played after its OK. The game's other lesson boxes met
// in a level (the star bucks', the endless shift's, the troublemaker's, the
// dog food's) as a player taps one spot of the board again and again: every
// tap reaches the board once.
#include "autoplay_world.h"
#include "picture_taps.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include "playeraim.h"
#include "lobbytaps.h"
#include "tarrowin/board/map.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/rooms/room.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using picturetaps::Point;
using picturetaps::middle;

namespace {

// The level's first group (two young ladies in yellow) asks for towels a
// second after it is in its room; the board is the fourth level's, whose
// rooms the burst below taps.
std::string TowelLevel()
{
    std::string level = levelbundle::Slurp(autoplay::BundleAssets() + "/levels/level4.csv");
    level.erase(level.find("Customers Group"));
    return level + "Customers Group\n,0,30,YOUNGLADIES,YELLOW,2,4,,,1,towel,\n-\n";
}

// Where a player taps on that board: the first group's front guest in the
// lobby, its luggage at the counter once it is given room 102, and the
// doors, by room number.
struct Board {
    Point guest, luggage, towels, laundry;
    std::map<int, Point> doors;
};

Board TapPoints()
{
    Board board;
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = world.Story(4);
    if (!stage)
        return board;
    for (const auto& room : stage->getMap()->getRooms()) {
        if (room->getDoor())
            board.doors[room->getNumber()] = middle(room->getDoor());
        if (room->getLaundryMachine())
            board.laundry = middle(room->getLaundryMachine());
    }
    if (stage->getCloset() && stage->getCloset()->getTowelPost())
        if (const aim::Frame shelf = aim::PostPicture(*stage->getCloset()->getTowelPost()); !shelf.empty())
            board.towels = {shelf.midX(), shelf.midY()};
    const std::shared_ptr<KCustomerGroup> group = stage->getCustomerGroups().front();
    picturetaps::Finger(world).until([&] { return group->getGroupState().getState() == KCustomerGroup::kStateLobby; },
                                     15000);
    board.guest = middle(group->getCustomers().front()->getAnim());
    picturetaps::Finger(world).drag(board.guest, board.doors[102]);
    if (!group->getLuggageSprites().empty())
        board.luggage = middle(group->getLuggageSprites().front());
    return board;
}

void Tap(std::ostringstream& csv, int frame, Point p)
{
    csv << frame << ",began," << p.x << "," << p.y << "\n" << frame + 2 << ",ended," << p.x << "," << p.y << "\n";
}

void Drag(std::ostringstream& csv, int frame, Point from, Point to)
{
    csv << frame << ",began," << from.x << "," << from.y << "\n";
    for (int i = 1; i <= 12; ++i)
        csv << frame + i << ",moved," << from.x + (to.x - from.x) * i / 12 << "," << from.y + (to.y - from.y) * i / 12
            << "\n";
    csv << frame + 14 << ",ended," << to.x << "," << to.y << "\n";
}

// The towel box's paper, in the box's text area left of the closet.
int BoxPaper(const goldentest::TImageRGBA& frame)
{
    return goldentest::CountColour(frame, 248, 236, 224, 40, 240, 420, 400, 4);
}

} // namespace

TEST(LessonBoxRun, TapsMadeAsTheTowelBoxOpensReachTheBoardAndLeaveTheBoxOpen)
{
    const Board board = TapPoints();
    ASSERT_GT(board.luggage.x, 0) << "the luggage of room 102 at the counter";
    const std::string dir = gamerun::TempDir("lessonbox");
    const std::string bundle = levelbundle::Make(dir, 1, 2);
    std::ofstream(bundle + "/assets/levels/level2.csv", std::ios::binary) << TowelLevel();
    // Frames of 16 ms. The group to room 102, its luggage, the room.
    std::ostringstream setup;
    Drag(setup, 40, board.guest, board.doors.at(102));
    Tap(setup, 80, board.luggage);
    Tap(setup, 100, board.doors.at(102));

    // When the box opens: a tap every 4 frames on the spot where its OK
    // button comes, which the board leaves empty; the first one the opening
    // box passes to the board tells the frame.
    const Point ok{228, 430};
    const int firstProbe = 200, probes = 300;
    std::ostringstream probing;
    probing << setup.str();
    for (int i = 0; i < probes; ++i)
        Tap(probing, firstProbe + 4 * i, ok);
    gamerun::TShot probe =
        gamerun::ShotAtFrame(bundle, dir, firstProbe + 4 * probes, gamerun::WriteTouches(dir, probing, "probe.csv"));
    const std::string passed = "Lesson box: a tap made while it opens goes to the level";
    const size_t first = probe.run.log.find(passed);
    ASSERT_NE(first, std::string::npos) << "no tap made as the box opened reached the board\n" << probe.run.log;
    const int opened = firstProbe + 4 * gamerun::CountLines(probe.run.log.substr(0, first), "Tap at (228, 430) on nothing");

    // The player goes on tapping doors as it opens, and twice the OK's spot.
    std::ostringstream csv;
    csv << setup.str();
    const int rooms[] = {103, 201, 104, 202, 204, 301};
    const int frames[] = {opened - 16, opened - 8, opened, opened + 8, opened + 16, opened + 32};
    for (int i = 0; i < 6; ++i)
        Tap(csv, frames[i], board.doors.at(rooms[i]));
    Tap(csv, opened + 24, ok);
    Tap(csv, opened + 40, ok);
    gamerun::TShot burst = gamerun::ShotAtFrame(bundle, dir, opened + 120, gamerun::WriteTouches(dir, csv));
    ASSERT_EQ(burst.frame.width, 1024) << burst.run.log;
    EXPECT_GE(gamerun::CountLines(burst.run.log, passed), 6) << burst.run.log;
    // The luggage, room 102 and every door of the burst.
    EXPECT_EQ(gamerun::CountLines(burst.run.log, "Actions: tap queued as"), 2 + 6) << burst.run.log;
    EXPECT_GT(BoxPaper(burst.frame), 20000) << "the box is still open, unread";
    fs::remove_all(dir);

}

namespace {

// The towel level with a second group, a tourist who comes to the lobby
// while the first group settles in and waits there patiently.
std::string TowelLevelWithAWaitingGroup()
{
    return TowelLevel().substr(0, TowelLevel().rfind("-\n")) + ",2,60,TOURIST,BLUE,1,1,,,20,photo,0\n-\n";
}

// The frame at which the towel box opens: taps every 4 frames on the spot
// of its OK button (empty board before), the first one it passes to the
// board while it opens tells.
int OpeningFrame(const std::string& bundle, const std::string& dir, const std::string& setup)
{
    const Point ok{228, 430};
    const int firstProbe = 200, probes = 300;
    std::ostringstream probing;
    probing << setup;
    for (int i = 0; i < probes; ++i)
        Tap(probing, firstProbe + 4 * i, ok);
    gamerun::TShot probe =
        gamerun::ShotAtFrame(bundle, dir, firstProbe + 4 * probes, gamerun::WriteTouches(dir, probing, "probe.csv"));
    const size_t first = probe.run.log.find("Lesson box: a tap made while it opens goes to the level");
    if (first == std::string::npos)
        return -1;
    return firstProbe + 4 * gamerun::CountLines(probe.run.log.substr(0, first), "Tap at (228, 430) on nothing");
}

// Where the log says the last line showing text was put (its text box's
// top-left corner), or (-1, -1).
Point LineShownAt(const std::string& log, const std::string& text)
{
    const std::string mark = "\"" + text + "\" shown at (";
    const size_t at = log.rfind(mark);
    Point p{-1, -1};
    if (at != std::string::npos)
        std::sscanf(log.c_str() + at + mark.size(), "%d, %d", &p.x, &p.y);
    return p;
}

// The red of those lines (with their black outline around).
int LineRed(const goldentest::TImageRGBA& frame, int x0, int y0, int x1, int y1)
{
    return goldentest::CountColour(frame, 255, 89, 64, x0, y0, x1, y1, 40);
}

} // namespace

// The towel box opens as a player drags the waiting tourist to room 201 and
// taps on: the drag begun before it lands in 201; the closet and a door
// tapped while it opens are queued; the laundry, the closet and a door tapped
// once it stands are kept, each shown with a dimmed mark, with one line
// beside the box (never over its text), and a tap on the box's text shows
// what to do; once OK is pressed the kept taps are played, in order, and
// queued.
TEST(LessonBoxRun, InputAroundTheTowelBoxIsQueuedOrKeptAndPlayedAfterItsOk)
{
    const Board board = TapPoints();
    ASSERT_GT(board.luggage.x, 0) << "the luggage of room 102 at the counter";
    ASSERT_GT(board.towels.x, 0) << "the closet's towels";
    ASSERT_GT(board.laundry.x, 0) << "the laundry";
    const std::string dir = gamerun::TempDir("lessonkept");
    const std::string bundle = levelbundle::Make(dir, 1, 2);
    std::ofstream(bundle + "/assets/levels/level2.csv", std::ios::binary) << TowelLevelWithAWaitingGroup();
    std::ostringstream setup;
    Drag(setup, 40, board.guest, board.doors.at(102));
    Tap(setup, 80, board.luggage);
    Tap(setup, 100, board.doors.at(102));
    const int opened = OpeningFrame(bundle, dir, setup.str());
    ASSERT_GT(opened, 0) << "the towel box never opened";

    // The tourist waits at the front of the lobby now. The box's panel
    // covers rooms 201 and 202; its text stands around (228, 320).
    const lobbytaps::TPoint front = lobbytaps::Queue(1);
    const Point tourist{front.x, front.y}, onText{228, 320};
    std::ostringstream csv;
    csv << setup.str();
    csv << opened - 6 << ",began," << tourist.x << "," << tourist.y << "\n";
    for (int i = 1; i <= 20; ++i)
        csv << opened - 6 + i << ",moved," << tourist.x + (board.doors.at(201).x - tourist.x) * i / 20 << ","
            << tourist.y + (board.doors.at(201).y - tourist.y) * i / 20 << "\n";
    csv << opened + 16 << ",ended," << board.doors.at(201).x << "," << board.doors.at(201).y << "\n";
    Tap(csv, opened + 30, board.towels);
    Tap(csv, opened + 45, board.doors.at(103));
    Tap(csv, opened + 80, board.laundry);
    Tap(csv, opened + 95, board.towels);
    Tap(csv, opened + 110, board.doors.at(104));
    const std::string held = csv.str();
    Tap(csv, opened + 125, onText);
    gamerun::TShot open = gamerun::ShotAtFrame(bundle, dir, opened + 140, gamerun::WriteTouches(dir, csv, "open.csv"));
    ASSERT_EQ(open.frame.width, 1024) << open.run.log;
    const std::string& log = open.run.log;
    EXPECT_EQ(gamerun::CountLines(log, "Guests: a group of 1 is placed in room 201"), 1) << log;
    EXPECT_EQ(gamerun::CountLines(log, "Lesson box: a tap made while it opens goes to the level"), 2) << log;
    EXPECT_EQ(gamerun::CountLines(log, "Actions: tap queued as"), 2 + 2) << log;
    EXPECT_EQ(gamerun::CountLines(log, "is kept until the box is closed"), 3) << log;
    EXPECT_EQ(gamerun::CountLines(log, "on the box, away from its button"), 1) << log;
    // The line is up, out of the box's panel (the panel's text never has
    // the line's red on it).
    const Point line = LineShownAt(log, "Read the note, then press OK.");
    ASSERT_GE(line.x, 0) << log;
    EXPECT_GT(LineRed(open.frame, 0, line.y, 1024, line.y + 38), 300) << "the line is drawn";
    EXPECT_EQ(LineRed(open.frame, 8, 200, 448, 490), 0) << "nothing red over the box";
    EXPECT_GT(BoxPaper(open.frame), 20000) << "the box is open";

    // OK: the kept taps are played, in order, and queued.
    std::ostringstream closing;
    closing << held;
    Tap(closing, opened + 150, {228, 430});
    gamerun::TShot after =
        gamerun::ShotAtFrame(bundle, dir, opened + 260, gamerun::WriteTouches(dir, closing, "closing.csv"));
    ASSERT_EQ(after.frame.width, 1024) << after.run.log;
    const std::string& played = after.run.log;
    EXPECT_EQ(gamerun::CountLines(played, "Lesson box closed: a kept tap is played"), 3) << played;
    const size_t laundry = played.find("Lesson box closed: a kept tap is played at (" + std::to_string(board.laundry.x));
    const size_t door = played.find("Lesson box closed: a kept tap is played at (" +
                                    std::to_string(board.doors.at(104).x));
    EXPECT_LT(laundry, door) << "in the order they were made";
    EXPECT_EQ(gamerun::CountLines(played, "Actions: tap queued as"), 2 + 2 + 3) << played;
    EXPECT_LT(BoxPaper(after.frame), 20000) << "the box is closed";
    fs::remove_all(dir);
}


namespace {

// A lesson box of the game as a player meets it in the real program: how
// the bundle opens it, the taps that bring it, a spot of the board where a
// tap finds nothing (outside the box) and the box's OK.
struct LessonCase {
    const char* name;
    std::string (*bundle)(const std::string& dir);
    bool cheat;             // the developer's keys are on
    Point trigger;          // tapped at frame 97 (x < 0: none)
    void (*setup)(std::ostringstream& csv);  // taps before the spot's (or null)
    Point spot, ok;
    int from, to;           // the spot is tapped every 6 frames from..to
    int frames;             // the run's length
};

// The level screen gets a button that gives a star buck (the developer's
// key "M"): the first one opens the star-bucks lesson.
std::string StarBuckBundle(const std::string& dir)
{
    const std::string bundle = levelbundle::Make(dir, 1, 2);
    const std::string game = bundle + "/assets/scripts/game.lua";
    std::string script = levelbundle::Slurp(game);
    const std::string window = "GameWindow{ name = 'gamewindow', x = 0, y = 0, w = kScreenW, h = kScreenH },";
    if (script.find(window) != std::string::npos)
        script.insert(script.find(window) + window.size(),
                      "\n Button{ name = 'starbuck', x = 0, y = 0, w = 40, h = 40, type = kPush,"
                      " command = function() CheatKey('M') end },");
    std::ofstream(game, std::ios::binary) << script;
    return bundle;
}

// The first hotel's endless shift, whose lesson opens with its first guests.
std::string EndlessBundle(const std::string& dir)
{
    return levelbundle::MakeEndless(dir, 1);
}

// The troublemaker's first blackout (the eighth level's board and row, her
// lesson shown), a second into the level; the one guest comes a minute in.
std::string TroublemakerBundle(const std::string& dir)
{
    const std::string bundle = levelbundle::Make(dir, 1, 2);
    std::string level = levelbundle::Slurp(bundle + "/assets/levels/level8.csv");
    const size_t row = level.find(",BLACKOUT,");
    if (row != std::string::npos)
        level.replace(row, level.find(',', row + 10) - row, ",BLACKOUT,1");
    if (level.find("Customers Group") != std::string::npos)
        level.erase(level.find("Customers Group"));
    level += "Customers Group\n,60,30,TOURIST,BLUE,1,1,,,5,photo,0\n-\n";
    std::ofstream(bundle + "/assets/levels/level2.csv", std::ios::binary) << level;
    return bundle;
}

// The dog lovers' level of the fourth hotel with one group of them, who
// nap once their luggage is in: their dog goes out hungry and opens the
// dog-food lesson.
const int kDogLevel = 32;

std::string DogLevel()
{
    std::string level = levelbundle::Slurp(autoplay::BundleAssets() + "/levels/level32.csv");
    level.erase(level.find("Customers Group"));
    return level + "Customers Group\n,0,60,DOGLOVER,BLUE,2,3,,,1,sleep,10\n-\n";
}

std::string DogBundle(const std::string& dir)
{
    const std::string bundle = levelbundle::Make(dir, autoplay::VenueOf(kDogLevel), kDogLevel);
    std::ofstream(bundle + "/assets/levels/level32.csv", std::ios::binary) << DogLevel();
    return bundle;
}

// The group to the first room of the board that takes it, its luggage, the
// room (the points found on that board loaded in process).
void DogSetup(std::ostringstream& csv)
{
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = world.Story(kDogLevel);
    if (!stage)
        return;
    std::shared_ptr<KRoom> room;
    for (const auto& r : stage->getMap()->getRooms())
        if (r->getDoor() && r->getType() != ROOM_SINGLE && !room)
            room = r;
    const lobbytaps::TPoint front = lobbytaps::Queue(autoplay::VenueOf(kDogLevel)),
                            bag = lobbytaps::Luggage(autoplay::VenueOf(kDogLevel));
    if (!room)
        return;
    const Point door = middle(room->getDoor());
    Drag(csv, 40, {front.x, front.y}, door);
    Tap(csv, 80, {bag.x, bag.y});
    Tap(csv, 100, door);
}

const LessonCase kLessons[] = {
    {"StarBucks", StarBuckBundle, true, {20, 20}, nullptr, {880, 330}, {512, 478}, 70, 250, 420},
    {"Endless", EndlessBundle, false, {-1, -1}, nullptr, {880, 330}, {512, 474}, 20, 200, 380},
    {"Troublemaker", TroublemakerBundle, false, {-1, -1}, nullptr, {260, 300}, {512, 477}, 200, 480, 700},
    {"DogFood", DogBundle, false, {-1, -1}, DogSetup, {260, 300}, {512, 477}, 200, 700, 1000},
};

void PrintTo(const LessonCase& lesson, std::ostream* out)
{
    *out << lesson.name;
}

class LessonBoxesRun : public ::testing::TestWithParam<LessonCase>
{
};

} // namespace

// Every other lesson box of the game, met while a player taps one spot of
// the board again and again: each tap finds the board (nothing there) once,
// at once or after OK: before the box, while it opens, or kept while it is
// read and played once OK closes it. OK is tapped every 20 frames after the
// spot's taps (before the box it too finds the board).
TEST_P(LessonBoxesRun, EveryTapAroundItReachesTheBoardOnce)
{
    const LessonCase& lesson = GetParam();
    const std::string dir = gamerun::TempDir("lessonboxes");
    const std::string bundle = lesson.bundle(dir);
    std::ostringstream csv;
    if (lesson.trigger.x >= 0)
        Tap(csv, 97, lesson.trigger);  // between two taps on the spot
    if (lesson.setup)
        lesson.setup(csv);
    int taps = 0;
    for (int frame = lesson.from; frame < lesson.to; frame += 6, ++taps)
        Tap(csv, frame, lesson.spot);
    for (int frame = lesson.to + 4; frame < lesson.frames - 100; frame += 20)
        Tap(csv, frame, lesson.ok);
    std::vector<std::string> options;
    if (lesson.cheat)
        options.push_back(gamerun::CheatOption());
    gamerun::TShot shot = gamerun::ShotAtFrame(bundle, dir, lesson.frames, gamerun::WriteTouches(dir, csv), options);
    ASSERT_EQ(shot.frame.width, 1024) << shot.run.log;
    const std::string& log = shot.run.log;
    const std::string spot = "(" + std::to_string(lesson.spot.x) + ", " + std::to_string(lesson.spot.y) + ")";
    const int kept = gamerun::CountLines(log, "Lesson box: a tap at " + spot + " is kept until the box is closed");
    EXPECT_GT(kept, 0) << "taps made while the box was read\n" << log;
    EXPECT_GT(gamerun::CountLines(log, "Lesson box: a tap made while it opens goes to the level"), 0) << log;
    EXPECT_EQ(gamerun::CountLines(log, "Lesson box closed: a kept tap is played at " + spot), kept) << log;
    EXPECT_EQ(gamerun::CountLines(log, "Tap at " + spot + " on nothing"), taps) << "every tap, once\n" << log;
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Lessons, LessonBoxesRun, ::testing::ValuesIn(kLessons),
                         [](const ::testing::TestParamInfo<LessonCase>& info) { return std::string(info.param.name); });
