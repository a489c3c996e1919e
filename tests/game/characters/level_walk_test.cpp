// The heroine in the real program on the sample bundle's second level: a
// scripted tap on a room of the top floor sends her from the lobby into an
// elevator and up; the last frame shows her standing at the room, in her
// red dress, where the lobby no longer has her.
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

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
    EXPECT_GT(dressPixels(end, 440, 20, 510, 130), 200) << "at the stand point of room 301";
    EXPECT_EQ(log.find("no elevator route"), std::string::npos) << log;
    fs::remove_all(dir);
}
