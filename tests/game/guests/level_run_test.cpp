// Guests in the real program on the sample bundle's second level, driven by
// scripted touches: the first group (a tourist in blue) arrives in the lobby,
// is dragged onto the blue room 101, where the colour match shows in blue,
// rides the elevator up and waits at the door with its luggage labelled at
// the counter; the heroine fetches the luggage and brings it, and the tourist
// goes in.
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include "lobbytaps.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Pixels of the colour (within 40 on each channel) in the box.
int pixels(const goldentest::TImageRGBA& image, int r, int g, int b, int x0, int y0, int x1, int y1)
{
    return goldentest::CountColour(image, r, g, b, x0, y0, x1, y1, 40);
}
// The tourist's clothes: light grey tinted pure blue.
int bluePixels(const goldentest::TImageRGBA& image, int x0, int y0, int x1, int y1)
{
    return pixels(image, 0, 0, 238, x0, y0, x1, y1);
}
// The group's hearts on the top of room 101's door (a row no wider than
// the door, under its stars), where nothing else is red.
int heartPixels(const goldentest::TImageRGBA& image)
{
    return pixels(image, 232, 51, 74, 340, 318, 425, 350);
}
// The suitcase at the counter.
int luggagePixels(const goldentest::TImageRGBA& image)
{
    const lobbytaps::TPoint bag = lobbytaps::Luggage(1);
    return pixels(image, 181, 101, 29, bag.x - 30, bag.y - 25, bag.x + 30, bag.y + 25);
}

goldentest::TImageRGBA shot(const std::string& bundle, const std::string& dir, int frames, const std::string& touches,
                            std::string* log)
{
    gamerun::TShot shot = gamerun::ShotAtFrame(bundle, dir, frames, touches, {"--frame-ms=33"});
    *log = shot.run.log;
    return shot.frame;
}

} // namespace

TEST(GuestsLevelRun, AGroupIsDraggedToARoomRidesUpAndGoesInWithItsLuggage)
{
    const std::string dir = filestest::MakeTempDir("guestsrun");
    const std::string bundle = levelbundle::Make(dir, 1, 2);
    // Frames of 33 ms. The drag from the tourist in the lobby to room 101's
    // door, a tap on the luggage at the counter, a tap on the group's room.
    std::ostringstream touches;
    const lobbytaps::TPoint front = lobbytaps::Queue(1);
    touches << "100,began," << front.x << "," << front.y << "\n";
    for (int i = 1; i <= 15; ++i)
        touches << 100 + i << ",moved," << front.x + (365 - front.x) * i / 15 << ","
                << front.y + (400 - front.y) * i / 15 << "\n";
    const lobbytaps::TPoint bag = lobbytaps::Luggage(1);
    touches << "117,ended,365,400\n260,began," << bag.x << "," << bag.y << "\n261,ended," << bag.x << "," << bag.y
            << "\n420,began,330,340\n421,ended,330,340\n";
    const std::string csv = dir + "/touches.csv";
    std::ofstream(csv) << touches.str();

    const int lobbyBox[4] = {50, 560, 150, 680};
    std::string log;
    goldentest::TImageRGBA lobby = shot(bundle, dir, 90, csv, &log);
    ASSERT_EQ(lobby.width, 1024);
    EXPECT_GT(bluePixels(lobby, lobbyBox[0], lobbyBox[1], lobbyBox[2], lobbyBox[3]), 150) << "waiting in the lobby";
    EXPECT_EQ(heartPixels(lobby), 0);

    goldentest::TImageRGBA dropped = shot(bundle, dir, 125, csv, &log);
    EXPECT_GT(pixels(dropped, 0, 0, 255, 190, 385, 390, 450), 100) << "the colour match's blue score";

    goldentest::TImageRGBA door = shot(bundle, dir, 250, csv, &log);
    // Room 101's door is blue too: the group is seen by its hearts.
    EXPECT_GT(heartPixels(door), 60) << "at the door of room 101";
    EXPECT_EQ(bluePixels(door, lobbyBox[0], lobbyBox[1], lobbyBox[2], lobbyBox[3]), 0) << "gone from the lobby";
    EXPECT_GT(luggagePixels(door), 100) << "the luggage waits at the counter";

    // In, before its first request (due 5 s after the luggage) brings it out.
    goldentest::TImageRGBA in = shot(bundle, dir, 620, csv, &log);
    EXPECT_EQ(luggagePixels(in), 0) << "picked up";
    EXPECT_EQ(heartPixels(in), 0) << "gone into the room";
    // The game's own error lines (the sanitizers' reports are judged apart).
    EXPECT_EQ(("\n" + log).find("\nERROR: "), std::string::npos) << log;
    fs::remove_all(dir);
}
