// The heroine in the real program on the sample bundle's second level: a
// scripted tap on a room of the top floor sends her from the lobby into an
// elevator and up; the last frame shows her standing at the room, in her
// red dress, where the lobby no longer has her.
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A copy of the bundle whose first screen is level 2 of the first hotel.
std::string levelBundle(const std::string& dir)
{
    std::string bundle = dir + "/bundle";
    fs::copy(gamerun::kBundle, bundle, fs::copy_options::recursive);
    std::string flow = slurp(bundle + "/assets/transitions.csv");
    const std::string from = "start,mainmenu,mainmenu,";
    const size_t at = flow.find(from);
    if (at != std::string::npos)
        flow.replace(at, from.size(), "start,mainmenu,game,");
    std::ofstream(bundle + "/assets/transitions.csv", std::ios::binary) << flow;
    const std::string game = slurp(bundle + "/assets/scripts/game.lua");
    std::ofstream(bundle + "/assets/scripts/game.lua", std::ios::binary) << "vSelected = 1 gSelected = 2\n" << game;
    return bundle;
}

// Pixels of the heroine's dress red in the box.
int dressPixels(const goldentest::TImageRGBA& image, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = &image.pixels[((size_t)y * image.width + x) * 4];
            n += std::abs(p[0] - 209) < 12 && std::abs(p[1] - 25) < 12 && std::abs(p[2] - 23) < 12;
        }
    return n;
}

goldentest::TImageRGBA shot(const std::string& bundle, const std::string& dir, int frames, const std::string& touches,
                            std::string* log)
{
    const std::string png = dir + "/frame" + std::to_string(frames) + ".png";
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = dir + "/home" + std::to_string(frames);
    spec.options = {"--frames=" + std::to_string(frames), "--screenshot=" + png, "--touches=" + touches};
    gamerun::TRun run = gamerun::RunGame(spec);
    EXPECT_EQ(0, run.status) << run.log;
    EXPECT_EQ("", gamerun::OwnLeaks(run.log));
    *log = run.log;
    goldentest::TImageRGBA image;
    EXPECT_TRUE(goldentest::ReadPng(png, &image)) << png;
    return image;
}

} // namespace

TEST(LevelWalk, ATapOnATopFloorRoomTakesHerUpByElevator)
{
    const std::string dir = filestest::MakeTempDir("levelwalk");
    const std::string bundle = levelBundle(dir);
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
