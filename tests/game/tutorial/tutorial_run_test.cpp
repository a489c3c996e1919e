// The first level in the real program, played by scripted touches: the
// lesson's boxes are read with Next, the first guest is dragged to room 102,
// her luggage fetched and brought, the second guest likewise to room 202,
// and the lesson reaches the hungry guest's step in order (the events log
// themselves as they start). A second run skips the lesson early: the boxes
// go and a guest may then take any room.
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Frames of 33 ms.
struct Touches {
    std::ostringstream out;
    void tap(int frame, int x, int y)
    {
        out << frame << ",began," << x << "," << y << "\n" << frame + 1 << ",ended," << x << "," << y << "\n";
    }
    void drag(int frame, int x0, int y0, int x1, int y1)
    {
        out << frame << ",began," << x0 << "," << y0 << "\n";
        for (int i = 1; i <= 15; ++i)
            out << frame + i << ",moved," << x0 + (x1 - x0) * i / 15 << "," << y0 + (y1 - y0) * i / 15 << "\n";
        out << frame + 17 << ",ended," << x1 << "," << y1 << "\n";
    }
};

// The Next button under a reading box, the guest's lobby place, the doors
// of rooms 101, 102 and 202, the luggage at the counter, the Skip button.
const int kNext[2] = {512, 464}, kLobby[2] = {95, 620}, kDoor101[2] = {365, 400}, kDoor102[2] = {547, 400},
          kDoor202[2] = {547, 245}, kLuggage[2] = {380, 645}, kSkip[2] = {720, 34};

// Pixels of the colour (within tol on each channel) in the box.
int pixels(const goldentest::TImageRGBA& image, int r, int g, int b, int x0, int y0, int x1, int y1, int tol = 30)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = &image.pixels[((size_t)y * image.width + x) * 4];
            n += std::abs(p[0] - r) < tol && std::abs(p[1] - g) < tol && std::abs(p[2] - b) < tol;
        }
    return n;
}

// The boxes' paper (the walls' cream is a little darker).
int paperPixels(const goldentest::TImageRGBA& image, int x0, int y0, int x1, int y1)
{
    return pixels(image, 248, 236, 224, x0, y0, x1, y1, 8);
}

// Where the reading boxes and the task notes show.
const int kReadingBox[4] = {320, 230, 700, 420}, kTaskNote[4] = {230, 20, 570, 110};

std::vector<std::string> eventLines(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Tutorial: event ", 0) == 0)
            lines.push_back(line.substr(16));
    return lines;
}

goldentest::TImageRGBA run(const std::string& bundle, const std::string& dir, int frames, const std::string& touches,
                           std::string* log)
{
    const std::string csv = dir + "/touches" + std::to_string(frames) + ".csv";
    std::ofstream(csv) << touches;
    const std::string png = dir + "/frame" + std::to_string(frames) + ".png";
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = dir + "/home" + std::to_string(frames);
    spec.options = {"--frames=" + std::to_string(frames), "--frame-ms=33", "--screenshot=" + png,
                    "--touches=" + csv};
    gamerun::TRun result = gamerun::RunGame(spec);
    EXPECT_EQ(0, result.status) << result.log;
    EXPECT_EQ("", gamerun::OwnLeaks(result.log));
    EXPECT_EQ(("\n" + result.log).find("\nERROR: "), std::string::npos) << result.log;
    *log = result.log;
    goldentest::TImageRGBA image;
    EXPECT_TRUE(goldentest::ReadPng(png, &image)) << png;
    return image;
}

} // namespace

TEST(TutorialRun, TheLessonRunsInOrderAsThePlayerFollowsIt)
{
    const std::string dir = filestest::MakeTempDir("tutorialrun");
    const std::string bundle = levelbundle::Make(dir, 1, 1);
    Touches t;
    t.tap(60, kNext[0], kNext[1]);   // welcome
    t.tap(90, kNext[0], kNext[1]);   // the hearts
    t.tap(120, kNext[0], kNext[1]);  // the colours
    t.drag(150, kLobby[0], kLobby[1], kDoor102[0], kDoor102[1]);
    t.tap(310, kLuggage[0], kLuggage[1]);
    t.tap(470, kDoor102[0] - 35, kDoor102[1] - 60);  // the guest waiting at the door
    t.tap(720, kNext[0], kNext[1]);                    // resting
    t.drag(760, kLobby[0], kLobby[1], kDoor202[0], kDoor202[1]);
    t.tap(920, kLuggage[0], kLuggage[1]);
    t.tap(1080, kDoor202[0] - 35, kDoor202[1] - 60);

    std::string log;
    // While the welcome box shows, only Next goes on: a press on the board is refused.
    goldentest::TImageRGBA welcome = run(bundle, dir, 45, t.out.str(), &log);
    ASSERT_EQ(welcome.width, 1024);
    EXPECT_GT(paperPixels(welcome, kReadingBox[0], kReadingBox[1], kReadingBox[2], kReadingBox[3]), 20000) << "the reading box in the middle";
    EXPECT_EQ(eventLines(log), (std::vector<std::string>{"1", "2"}));

    goldentest::TImageRGBA hungry = run(bundle, dir, 1300, t.out.str(), &log);
    std::vector<std::string> lesson;
    for (int id = 1; id <= 12; ++id)
        lesson.push_back(std::to_string(id));
    EXPECT_EQ(eventLines(log), lesson);
    EXPECT_GT(paperPixels(hungry, kTaskNote[0], kTaskNote[1], kTaskNote[2], kTaskNote[3]), 10000)
        << "the task note over the top floor";
    EXPECT_LT(paperPixels(hungry, kReadingBox[0], kReadingBox[1], kReadingBox[2], kReadingBox[3]), 200)
        << "no reading box (a few light pixels of the scene match)";
    // The arrow over the buffet's first dish covers the bare wall there
    // (it pulses, so its colour varies).
    const int wall = pixels(hungry, 47, 111, 106, 605, 465, 655, 515, 12);
    EXPECT_LT(wall, 50 * 50 - 400) << "the arrow over the buffet";
    std::filesystem::remove_all(dir);
}

TEST(TutorialRun, SkipEndsTheLessonAndTheGuestsAreFree)
{
    const std::string dir = filestest::MakeTempDir("tutorialskip");
    const std::string bundle = levelbundle::Make(dir, 1, 1);
    Touches t;
    t.tap(60, kNext[0], kNext[1]);
    t.tap(80, kSkip[0], kSkip[1]);
    // Room 101 refused the first guest while the lesson ran.
    t.drag(110, kLobby[0], kLobby[1], kDoor101[0], kDoor101[1]);

    std::string log;
    goldentest::TImageRGBA after = run(bundle, dir, 260, t.out.str(), &log);
    EXPECT_EQ(eventLines(log), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_LT(paperPixels(after, kReadingBox[0], kReadingBox[1], kReadingBox[2], kReadingBox[3]), 200);
    EXPECT_LT(paperPixels(after, kTaskNote[0], kTaskNote[1], kTaskNote[2], kTaskNote[3]), 200) << "no box after Skip";
    // The group's hearts over room 101's door.
    EXPECT_GT(pixels(after, 232, 51, 74, 360, 318, 480, 340), 150);
    std::filesystem::remove_all(dir);
}
