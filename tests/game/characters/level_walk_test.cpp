// The heroine in the real program on the sample bundle's second level: a
// scripted tap on a room of the top floor sends her from the lobby into an
// elevator and up; the last frame shows her standing by the room (resting,
// she steps aside from what a player reads there), in her red dress, where
// the lobby no longer has her. A ride with a group shows
// the riders in the cabin as themselves.
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include "lobbytaps.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Pixels of the heroine's dress red in the box.
int dressPixels(const goldentest::TImageRGBA& image, int x0, int y0, int x1, int y1)
{
    return goldentest::CountColour(image, 209, 25, 23, x0, y0, x1, y1, 12);
}

goldentest::TImageRGBA shot(const std::string& bundle, const std::string& dir, int frames, const std::string& touches,
                            std::string* log)
{
    gamerun::TShot shot = gamerun::ShotAtFrame(bundle, dir, frames, touches);
    *log = shot.run.log;
    return shot.frame;
}

} // namespace

TEST(LevelWalk, ATapOnATopFloorRoomTakesHerUpByElevator)
{
    const std::string dir = filestest::MakeTempDir("levelwalk");
    const std::string bundle = levelbundle::Make(dir, 1, 2);
    // Room 301 (floor 3, column 42): its door's middle.
    const std::string touches = dir + "/touches.csv";
    std::ofstream(touches) << "40,began,540,70\n41,ended,540,70\n";

    std::string log;
    // Standing in the lobby at first, at column 29.
    goldentest::TImageRGBA start = shot(bundle, dir, 35, touches, &log);
    ASSERT_EQ(start.width, 1024);
    EXPECT_GT(dressPixels(start, 330, 480, 410, 595), 200) << "in the lobby";
    EXPECT_EQ(dressPixels(start, 440, 20, 510, 130), 0) << "nobody on the top floor yet";

    goldentest::TImageRGBA end = shot(bundle, dir, 450, touches, &log);
    ASSERT_EQ(end.width, 1024);
    EXPECT_EQ(dressPixels(end, 330, 480, 410, 595), 0) << "she left the lobby";
    EXPECT_GT(dressPixels(end, 290, 20, 790, 130), 200) << "on the top floor by room 301";
    EXPECT_EQ(log.find("no elevator route"), std::string::npos) << log;
    fs::remove_all(dir);
}

// A group of two tourists dropped on room 201 and, at once, a tap on room
// 202: the heroine and the guests ride up together in the left elevator.
// The cabin shows the riders as themselves, side by side (the heroine in
// her red dress, the tourists in the group's blue), behind its glass door.
TEST(LevelWalk, TheHeroineAndAGroupRideTheElevatorTogetherAsThemselves)
{
    const std::string dir = filestest::MakeTempDir("elevatorride");
    const std::string bundle = levelbundle::Make(dir, 1, 2);
    std::string level = levelbundle::OneGroupLevel(30);
    const std::string group = ",TOURIST,BLUE,1,1,";
    level.replace(level.find(group), group.size(), ",TOURIST,BLUE,2,1,");
    std::ofstream(bundle + "/assets/levels/level2.csv", std::ios::binary) << level;
    // Frames of 33 ms: the drag from the lobby to room 201's door, then room 202.
    std::ostringstream touches;
    const lobbytaps::TPoint front = lobbytaps::Queue(1);
    touches << "100,began," << front.x << "," << front.y << "\n";
    for (int i = 1; i <= 15; ++i)
        touches << 100 + i << ",moved," << front.x + (290 - front.x) * i / 15 << ","
                << front.y + (245 - front.y) * i / 15 << "\n";
    touches << "117,ended,290,245\n118,began,444,225\n120,ended,444,225\n";
    const std::string csv = gamerun::WriteTouches(dir, touches);

    gamerun::TShot ride = gamerun::ShotAtFrame(bundle, dir, 150, csv, {"--frame-ms=33"});
    ASSERT_EQ(ride.frame.width, 1024) << ride.run.log;
    // Between the first and second floors, in the left shaft.
    const goldentest::TImageRGBA cabin = goldentest::Crop(ride.frame, 110, 280, 100, 200);
    // Seen through the door: the heroine's red dress and the group's blue.
    EXPECT_GT(goldentest::CountColour(cabin, 205, 118, 122, 0, 0, 100, 200, 20), 60) << "the heroine";
    EXPECT_GT(goldentest::CountColour(cabin, 108, 110, 230, 0, 0, 100, 200, 20), 60) << "the tourists";
    std::string why;
    EXPECT_TRUE(goldentest::MatchesGoldenFile(std::string(VANTREL_SOURCE_DIR) + "/tests/game/characters/golden/elevator_ride.png",
                                              cabin, gamerun::kGoldenTolerance, gamerun::kGoldenMaxFraction,
                                              std::string(VANTREL_BINARY_DIR) + "/elevator_ride.actual.png", &why))
        << why;
    fs::remove_all(dir);
}
