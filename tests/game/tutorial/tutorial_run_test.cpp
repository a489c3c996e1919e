// The first level in the real program, played by scripted touches: the
// lesson's boxes are read with Next, the first guest is dragged to room 102,
// her luggage fetched and brought, the second guest likewise to room 202,
// and the lesson reaches the hungry guest's step, then the trash's box, in
// order (the events log themselves as they start). The whole lesson is then played to its end: the
// meals, the check-out, the cleaning, two guests at once, the last three
// guests served alone, the closing box, and the win dialog with the result
// kept. A last run skips the lesson early: the boxes go and a guest may then
// take any room.
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/prefsdb.h"
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include "lobbytaps.h"
#include "vantrel5/entry.h"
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

// The Next button under a reading box, the guest's lobby place (the front
// one's, as the game lays the queue out; and the next one's, where the
// second group still stands a moment after the first was placed), the doors
// of rooms 101, 102 and 202, the luggage at the counter, the Skip button (on
// the HUD's bar).
const lobbytaps::TPoint kLobbyPlace = lobbytaps::Queue(1), kLobbyPlace2 = lobbytaps::Queue(1, 1),
                        kBag = lobbytaps::Luggage(1, 0), kBag2 = lobbytaps::Luggage(1, 1);
const int kNext[2] = {512, 464}, kLobby[2] = {kLobbyPlace.x, kLobbyPlace.y},
          kLobby2[2] = {kLobbyPlace2.x, kLobbyPlace2.y}, kDoor101[2] = {365, 400},
          kDoor102[2] = {547, 400}, kDoor202[2] = {547, 245}, kLuggage[2] = {kBag.x, kBag.y}, kSkip[2] = {244, 735};
// Room 201's door, the second suitcase at the counter, the buffet's dish,
// the laundry upstairs, and the guests standing at the doors of their rooms.
const int kDoor201[2] = {365, 245}, kLuggage2[2] = {kBag2.x, kBag2.y}, kDish[2] = {713, 548}, kLaundry[2] = {845, 60},
          kGuest101[2] = {330, 340}, kGuest201[2] = {330, 185}, kGuest102[2] = {512, 340}, kGuest202[2] = {512, 185};

// Golden images of the lesson's boxes and arrows.
const int kGoldenTolerance = 12;
const double kGoldenMaxFraction = 0.005;

// The lesson's first part: the boxes read, the first two guests in their rooms.
void FirstTwoGuests(Touches& t)
{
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
}

// The rest of the lesson and the level played alone to its end: taps, and
// drags where a second point is given.
struct Step {
    int frame;
    const int* at;
    const int* to;
};
const Step kRestOfTheLevel[] = {
    {1300, kDish, nullptr}, // room 102 is hungry
    {1450, kGuest102, nullptr},
    {1700, kDish, nullptr}, // room 202 too
    {1850, kGuest202, nullptr},
    {2100, kNext, nullptr}, // the trash
    {2300, kGuest202, nullptr}, // check-out
    {2400, kGuest102, nullptr},
    {2700, kDoor102, nullptr}, // the rooms' laundry bags
    {2800, kDoor202, nullptr},
    {2950, kLaundry, nullptr},
    {3300, kLobby, kDoor102}, // two guests at once, the second where it stands
    {3340, kLobby2, kDoor202},
    {3480, kLuggage, nullptr},
    {3500, kLuggage2, nullptr},
    {3700, kGuest102, nullptr},
    {3720, kGuest202, nullptr},
    {4000, kNext, nullptr}, // amazing start
    {4040, kNext, nullptr}, // now you try
    // Alone: the last three guests, two of them in rooms 101 and 201.
    {4100, kLobby, kDoor101},
    {4140, kLobby2, kDoor201},
    {4200, kLuggage, nullptr},
    {4210, kLuggage2, nullptr},
    {4300, kGuest101, nullptr},
    {4310, kGuest201, nullptr},
    {4500, kDish, nullptr}, // meals for 102 and 202
    {4510, kDish, nullptr},
    {4600, kGuest102, nullptr},
    {4610, kGuest202, nullptr},
    {4900, kGuest202, nullptr}, // their check-out
    {4910, kGuest102, nullptr},
    {4920, kDish, nullptr}, // meals for 101 and 201
    {4930, kDish, nullptr},
    {4940, kGuest101, nullptr},
    {4950, kGuest201, nullptr},
    {5400, kGuest201, nullptr}, // their check-out
    {5410, kGuest101, nullptr},
    {5420, kDoor102, nullptr},
    {5430, kDoor202, nullptr},
    {5440, kLaundry, nullptr},
    {5800, kLobby, kDoor102}, // the last guest, once 102 is clean
    {5850, kDoor101, nullptr},
    {5860, kDoor201, nullptr},
    {5870, kLaundry, nullptr},
    {5950, kLuggage, nullptr},
    {5960, kGuest102, nullptr},
    {6500, kDish, nullptr},
    {6520, kGuest102, nullptr},
    {6700, kDoor202, nullptr},
    {6710, kDoor101, nullptr},
    {6720, kLaundry, nullptr},
    {7000, kGuest102, nullptr}, // the last check-out
    {7100, kDoor102, nullptr},
    {7110, kLaundry, nullptr},
    {7600, kNext, nullptr}, // all the guests have gone
};

void RestOfTheLevel(Touches& t)
{
    for (const Step& s : kRestOfTheLevel) {
        if (s.to)
            t.drag(s.frame, s.at[0], s.at[1], s.to[0], s.to[1]);
        else
            t.tap(s.frame, s.at[0], s.at[1]);
    }
}

// The level's score and result as the player's preferences keep them.
std::pair<int, int> SavedLevel(const std::string& home, int level)
{
    using namespace ZI50;
    std::pair<int, int> saved;
    gamerun::ReadPlayerPrefs(home, [&](TPrefsDB& db) {
        const std::string n = std::to_string(level);
        saved.first = db.GetInt(str(("key_level_score-" + n).c_str()), -1, TPrefsDB::kCurrentUser);
        saved.second = db.GetInt(str(("level_result-" + n).c_str()), -1, TPrefsDB::kCurrentUser);
    });
    return saved;
}

// Pixels of the colour (within tol on each channel) in the box.
int pixels(const goldentest::TImageRGBA& image, int r, int g, int b, int x0, int y0, int x1, int y1, int tol = 30)
{
    return goldentest::CountColour(image, r, g, b, x0, y0, x1, y1, tol);
}

// The boxes' paper (the walls' cream is a little darker).
int paperPixels(const goldentest::TImageRGBA& image, int x0, int y0, int x1, int y1)
{
    return pixels(image, 248, 236, 224, x0, y0, x1, y1, 8);
}

// The lesson's red arrow (it pulses, so only its hue is sure): clearly red
// pixels, which the yellow Next button, its brown ink and the lobby lack.
int arrowPixels(const goldentest::TImageRGBA& image, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = &image.pixels[((size_t)y * image.width + x) * 4];
            n += p[0] > 150 && p[0] - p[1] > 60 && p[0] - p[2] > 60;
        }
    return n;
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
                           std::string* log, int timeoutSeconds = 120)
{
    const std::string csv = dir + "/touches" + std::to_string(frames) + ".csv";
    std::ofstream(csv) << touches;
    const std::string png = dir + "/frame" + std::to_string(frames) + ".png";
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = dir + "/home" + std::to_string(frames);
    spec.options = {"--frames=" + std::to_string(frames), "--frame-ms=33", "--screenshot=" + png,
                    "--touches=" + csv};
    spec.timeoutSeconds = timeoutSeconds;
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
    FirstTwoGuests(t);

    std::string log;
    // While the welcome box shows, only Next goes on: a press on the board is refused.
    goldentest::TImageRGBA welcome = run(bundle, dir, 45, t.out.str(), &log);
    ASSERT_EQ(welcome.width, 1024);
    EXPECT_GT(paperPixels(welcome, kReadingBox[0], kReadingBox[1], kReadingBox[2], kReadingBox[3]), 20000) << "the reading box in the middle";
    EXPECT_EQ(eventLines(log), (std::vector<std::string>{"1", "2"}));
    std::string why;
    EXPECT_TRUE(goldentest::MatchesGolden("tutorial_welcome", welcome, kGoldenTolerance, kGoldenMaxFraction, &why))
        << why;

    goldentest::TImageRGBA hungry = run(bundle, dir, 1300, t.out.str(), &log);
    std::vector<std::string> lesson;
    for (int id = 1; id <= 12; ++id)
        lesson.push_back(std::to_string(id));
    EXPECT_EQ(eventLines(log), lesson);
    EXPECT_GT(paperPixels(hungry, kTaskNote[0], kTaskNote[1], kTaskNote[2], kTaskNote[3]), 10000)
        << "the task note over the top floor";
    EXPECT_LT(paperPixels(hungry, kReadingBox[0], kReadingBox[1], kReadingBox[2], kReadingBox[3]), 200)
        << "no reading box (a few light pixels of the scene match)";
    // The arrow over the buffet's dish covers the bare wall there (it
    // pulses, so its colour varies).
    const int wall = pixels(hungry, 47, 111, 106, 688, 477, 738, 527, 12);
    EXPECT_LT(wall, 50 * 50 - 400) << "the arrow over the buffet";
    // Skip waits on the HUD's bar, off the floors where the guests' hearts show.
    EXPECT_GT(pixels(hungry, 232, 184, 74, 176, 714, 312, 756), 2500) << "Skip on the HUD's bar";
    EXPECT_TRUE(goldentest::MatchesGolden("tutorial_hungry", hungry, kGoldenTolerance, kGoldenMaxFraction, &why))
        << why;

    // The trash's box: its arrow points at the bin from the left, clear of
    // the box's Next (it stood under the button's right end, its tip poking
    // out below).
    Touches all;
    FirstTwoGuests(all);
    RestOfTheLevel(all);
    goldentest::TImageRGBA trash = run(bundle, dir, 2090, all.out.str(), &log);
    ASSERT_FALSE(eventLines(log).empty());
    EXPECT_EQ(eventLines(log).back(), "16");
    EXPECT_GT(arrowPixels(trash, 896, 606, 966, 668), 300) << "the arrow left of the bin";
    EXPECT_LT(arrowPixels(trash, 430, 430, 594, 500), 20) << "the arrow touches the Next button";
    EXPECT_TRUE(goldentest::MatchesGolden("tutorial_trash", trash, kGoldenTolerance, kGoldenMaxFraction, &why))
        << why;
    std::filesystem::remove_all(dir);
}

TEST(TutorialRun, TheWholeLessonEndsInTheWinAndTheResultIsKept)
{
#ifdef VANTREL_SANITIZED
    GTEST_SKIP() << "the whole level takes over three minutes of frames; sanitized, it outlasts the test's limit";
#endif
    const std::string dir = filestest::MakeTempDir("tutorialwin");
    const std::string bundle = levelbundle::Make(dir, 1, 1);
    Touches t;
    FirstTwoGuests(t);
    RestOfTheLevel(t);

    std::string log;
    const int frames = 7900;
    goldentest::TImageRGBA won = run(bundle, dir, frames, t.out.str(), &log, 290);
    // Every event in order: the lesson's part (1 to 23), then, once the last
    // guest has gone, the closing box (25) and the end (24).
    std::vector<std::string> lesson;
    for (int id = 1; id <= 23; ++id)
        lesson.push_back(std::to_string(id));
    lesson.push_back("25");
    lesson.push_back("24");
    EXPECT_EQ(eventLines(log), lesson);
    // The last box no longer holds the level's end: it is won once the lesson
    // is over, not before.
    const size_t end = log.find("Tutorial: event 24"), win = log.find("Level 1 won with ");
    ASSERT_NE(win, std::string::npos) << log;
    EXPECT_LT(end, win);
    EXPECT_EQ(log.find("lost with"), std::string::npos);
    const std::pair<int, int> saved = SavedLevel(dir + "/home" + std::to_string(frames), 1);
    EXPECT_EQ(log.find("Level 1 won with " + std::to_string(saved.first) + " points"), win) << "the score is kept";
    EXPECT_GE(saved.second, 2) << "the level counts as won";
    // The level-complete dialog's cream sheet fills the middle.
    EXPECT_GT(paperPixels(won, 300, 300, 700, 500), 40000) << "the win dialog";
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
    // The group's hearts on the top of room 101's door (a row no wider than
    // the door, under its stars).
    EXPECT_GT(pixels(after, 232, 51, 74, 340, 318, 425, 350), 60);
    std::filesystem::remove_all(dir);
}
