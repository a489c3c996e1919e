// Quick taps in the real program, as a player makes them: a post and then a
// room 6 to 18 frames (0.1 to 0.3 s) apart, and taps of two fingers that
// overlap (one made and lifted while another is held, one that comes down
// before the other lifts). Every tap is queued with its check mark, the
// marks are on screen, and the heroine works the queue off to the last room
// tapped. A step she cannot take (a third towel with both hands full) drops
// the taps queued after it, and the line above her says why; it is still
// up to be read two and a half seconds later.
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include "lobbytaps.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The second board of the first hotel with its only group due long after
// the run, so that nothing but the taps moves the heroine.
std::string QuietLevel()
{
    std::string level = levelbundle::OneGroupLevel(30);
    const std::string from = "Customers Group\n,0,";
    level.replace(level.find(from), from.size(), "Customers Group\n,600,");
    return level;
}

void Touch(std::ostringstream& csv, int from, int to, int x, int y, int finger)
{
    csv << from << ",began," << x << "," << y << "," << finger << "\n"
        << to << ",ended," << x << "," << y << "," << finger << "\n";
}

struct Mark
{
    int number, x, y;
};

// The marks the log reports, in the order they were queued.
std::vector<Mark> QueuedMarks(const std::string& log)
{
    std::vector<Mark> marks;
    const std::regex line("Actions: tap queued as ([0-9]+) at \\((-?[0-9]+), (-?[0-9]+)\\)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        marks.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3])});
    return marks;
}

// Pixels of the check mark's green in its 32 x 32 picture.
int CheckPixels(const goldentest::TImageRGBA& image, const Mark& m)
{
    return goldentest::CountColour(image, 46, 125, 50, m.x, m.y, m.x + 32, m.y + 32, 6);
}

// Pixels of the heroine's dress red in the box.
int DressPixels(const goldentest::TImageRGBA& image, int x0, int y0, int x1, int y1)
{
    return goldentest::CountColour(image, 209, 25, 23, x0, y0, x1, y1, 12);
}

// dir/bundle opening on the quiet level 2; *towels: the towel shelf's point.
std::string QuietBundle(const std::string& dir, lobbytaps::TPoint* towels)
{
    const std::string bundle = levelbundle::Make(dir, 1, 2);
    std::ofstream(bundle + "/assets/levels/level2.csv", std::ios::binary) << QuietLevel();
    *towels = lobbytaps::Towels(bundle + "/assets/levels/level2.csv", 1);
    return bundle;
}

} // namespace

TEST(TapMarksRun, QuickAndOverlappingTapsAreAllQueuedShownAndCarriedOut)
{
    const std::string dir = filestest::MakeTempDir("tapmarks");
    lobbytaps::TPoint towels;
    const std::string bundle = QuietBundle(dir, &towels);

    // Frames of 16 ms. The towel shelf, then room 103 six frames later; room
    // 101 tapped and lifted by a second finger while the first is on 103;
    // room 201 by a third finger that comes down before the first lifts.
    // Later the towel shelf again and room 202 eighteen frames after it.
    std::ostringstream csv;
    Touch(csv, 60, 62, towels.x, towels.y, 1);
    Touch(csv, 66, 76, 750, 380, 1);
    Touch(csv, 70, 72, 368, 380, 2);
    Touch(csv, 74, 80, 290, 225, 3);
    Touch(csv, 600, 602, towels.x, towels.y, 1);
    Touch(csv, 618, 620, 444, 225, 1);
    const std::string touches = gamerun::WriteTouches(dir, csv);

    // Just after the overlapping taps: four taps queued in the order they
    // were made, and the marks of the three rooms still waiting on screen.
    gamerun::TShot early = gamerun::ShotAtFrame(bundle, dir, 84, touches);
    ASSERT_EQ(early.frame.width, 1024) << early.run.log;
    const std::vector<Mark> first = QueuedMarks(early.run.log);
    ASSERT_EQ(first.size(), 4u) << early.run.log;
    const int rooms[][2] = {{750, 380}, {368, 380}, {290, 225}};
    for (int i = 1; i < 4; ++i) {
        EXPECT_NEAR(first[i].x, rooms[i - 1][0], 90) << "mark " << i << " by its room";
        EXPECT_NEAR(first[i].y, rooms[i - 1][1], 90) << "mark " << i << " by its room";
        EXPECT_GT(CheckPixels(early.frame, first[i]), 60) << "the check mark of tap " << i << " is shown";
    }

    // At the end: all six queued, none refused or dropped, and the heroine
    // at the last room tapped with nothing left to do.
    gamerun::TShot end = gamerun::ShotAtFrame(bundle, dir, 1500, touches);
    ASSERT_EQ(end.frame.width, 1024) << end.run.log;
    const std::vector<Mark> all = QueuedMarks(end.run.log);
    ASSERT_EQ(all.size(), 6u) << end.run.log;
    EXPECT_EQ(end.run.log.find("Actions: a tap is refused"), std::string::npos) << end.run.log;
    EXPECT_EQ(end.run.log.find("queued taps dropped"), std::string::npos) << end.run.log;
    EXPECT_GT(DressPixels(end.frame, 300, 160, 420, 290), 200) << "at room 202";
    EXPECT_EQ(DressPixels(end.frame, 300, 440, 600, 595), 0) << "not in the lobby";
    for (const Mark& m : all)
        EXPECT_LT(CheckPixels(end.frame, m), 5) << "no mark left up";
    fs::remove_all(dir);
}

TEST(TapMarksRun, ARefusalSaysWhyAndItsLineStaysUpToBeRead)
{
    const std::string dir = filestest::MakeTempDir("refusal");
    lobbytaps::TPoint towels;
    const std::string bundle = QuietBundle(dir, &towels);
    // Frames of 16 ms: the towel shelf three times, then room 101, a tap
    // every 64 ms (all queued before she reaches the shelf). Her
    // hands hold two towels: the third trip is refused, and the room's tap
    // queued behind it goes.
    std::ostringstream csv;
    Touch(csv, 60, 62, towels.x, towels.y, 1);
    Touch(csv, 64, 66, towels.x, towels.y, 1);
    Touch(csv, 68, 70, towels.x, towels.y, 1);
    Touch(csv, 72, 74, 368, 380, 1);
    const std::string touches = gamerun::WriteTouches(dir, csv);

    gamerun::TShot run = gamerun::ShotAtFrame(bundle, dir, 900, touches);
    const std::smatch shown = [&] {
        std::smatch m;
        std::regex_search(run.run.log, m,
                          std::regex("Actions: \"([^\"]*)\" shown at \\((-?[0-9]+), (-?[0-9]+)\\), ([0-9]+) ms"));
        return m;
    }();
    ASSERT_FALSE(shown.empty()) << run.run.log;
    EXPECT_EQ(shown[1].str(), "Hands full! Queued taps dropped");
    EXPECT_NE(run.run.log.find("Actions: 1 queued taps dropped"), std::string::npos) << run.run.log;

    // 2.6 s after it came, the line is still on the screen: its red letters
    // above her. The level's clock reads 16 ms a frame from the first tap's
    // frame (60) on.
    std::smatch first;
    ASSERT_TRUE(std::regex_search(run.run.log, first, std::regex("tap queued as 1 at [^,]*, [^,]*, ([0-9]+) ms")));
    const int x = std::stoi(shown[2].str()), y = std::stoi(shown[3].str());
    const int frame = 60 + (std::stoi(shown[4].str()) - std::stoi(first[1].str()) + 2600) / 16;
    gamerun::TShot later = gamerun::ShotAtFrame(bundle, dir, frame, touches);
    ASSERT_EQ(later.frame.width, 1024) << later.run.log;
    EXPECT_GT(goldentest::CountColour(later.frame, 255, 89, 64, x, y, x + 665, y + 38, 30), 40)
        << "the line at (" << x << ", " << y << ") in frame " << frame;
    fs::remove_all(dir);
}
