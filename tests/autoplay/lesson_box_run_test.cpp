// The towel lesson box opening in the real program while a player taps the
// board, each tap at the middle of a picture of the fourth level's board,
// played as level 2, the level whose first towel request opens the lesson
// (the points found on that board loaded in process): a first run finds the frame the
// box opens at (the first tap it passes on); in a second, the doors tapped
// just before and as the box opens are all queued, and two taps on the spot
// where the box's OK button appears leave the box open, unread.
#include "autoplay_world.h"
#include "picture_taps.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/rooms/room.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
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
    Point guest, luggage;
    std::map<int, Point> doors;
};

Board TapPoints()
{
    Board board;
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = world.Story(4);
    if (!stage)
        return board;
    for (const auto& room : stage->getMap()->getRooms())
        if (room->getDoor())
            board.doors[room->getNumber()] = middle(room->getDoor());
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
