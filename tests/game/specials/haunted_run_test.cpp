// The real program on a level of ours with the special guests, played as
// the first hotel's second level by scripted touches: each group in turn is
// dragged from the lobby to its room and gets its luggage. Some 47 s in, a
// group of floor 1 is haunted by its ghost neighbour (ghost bubble), the
// dog lover's dog stands at room 201 asking for food, and the celebrity of
// room 301 waits with its guard for a towel, which opens the towel lesson.
// Golden crops; the dog itself switches strips at random times, so only its
// bubble is compared and the dog is found by its colour.
// VANTREL_UPDATE_GOLDEN=1 rewrites the golden images.
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include "lobbytaps.h"
#include "levelplayer.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string kHauntedGoldenDir = std::string(VANTREL_SOURCE_DIR) + "/tests/game/specials/golden/";

// The goldens are GL's pixels exactly. The renderer drawing in main memory finds the
// texture point of a scaled sprite's pixel in another order than software GL, which can
// move a bilinear weight by a 256th: on it a channel may be off by 1.
int HauntedTolerance(const std::string& log)
{
    return log.find("Renderer: drawing in main memory") != std::string::npos ? 1 : 0;
}

void ExpectHauntedGolden(const std::string& name, const goldentest::TImageRGBA& frame, int tolerance)
{
    std::string why;
    EXPECT_TRUE(goldentest::MatchesGoldenFile(kHauntedGoldenDir + name + ".png", frame, tolerance, 0.0,
                                              std::string(VANTREL_BINARY_DIR) + "/" + name + ".actual.png", &why))
        << why;
}

// Frames of 132 ms: per group a drag from the lobby to its room, a tap on
// its luggage at the counter and one at its door.
std::string HauntedTouches()
{
    const levelplayer::TRoomSpot rooms[] = {{1, 60}, {1, 40}, {2, 60}, {3, 42}};
    std::ostringstream csv;
    const lobbytaps::TPoint front = lobbytaps::Queue(1);
    long f = 30;
    for (const auto& room : rooms) {
        const int x = levelplayer::DoorX(room), y = levelplayer::DoorY(room);
        csv << f << ",began," << front.x << "," << front.y << "\n";
        for (int i = 1; i <= 6; ++i)
            csv << f + i << ",moved," << front.x + (x - front.x) * i / 6 << ","
                << front.y + (y - front.y) * i / 6 << "\n";
        csv << f + 8 << ",ended," << x << "," << y << "\n";
        const lobbytaps::TPoint bag = lobbytaps::Luggage(1);
        csv << f + 13 << ",began," << bag.x << "," << bag.y << "\n" << f + 14 << ",ended," << bag.x << "," << bag.y << "\n";
        csv << f + 23 << ",began," << x << "," << y - 30 << "\n" << f + 24 << ",ended," << x << "," << y - 30 << "\n";
        f += 45;
    }
    return csv.str();
}

} // namespace

TEST(HauntedRun, TheSpecialGuestsHauntBarkGuardAndOpenTheTowelLesson)
{
    if (!fs::exists(gamerun::kProgram))
        GTEST_SKIP() << "the program is not built: " << gamerun::kProgram;
    const std::string dir = filestest::MakeTempDir("hauntedrun");
    const std::string bundle = levelbundle::Make(dir, 1, 2);
    fs::copy_file(std::string(VANTREL_SOURCE_DIR) + "/tests/game/specials/haunted_level.csv",
                  bundle + "/assets/levels/level2.csv", fs::copy_options::overwrite_existing);
    std::ofstream(dir + "/touches.csv") << HauntedTouches();
    const std::string png = dir + "/shot.png";
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = dir + "/home";
    spec.options = {"--frames=360", "--frame-ms=132", "--touches=" + dir + "/touches.csv", "--screenshot=" + png};
    gamerun::TRun run = gamerun::RunGame(spec);
    EXPECT_EQ(0, run.status) << run.log;
    EXPECT_EQ(std::string::npos, run.log.find("Lua error")) << run.log;
    goldentest::TImageRGBA frame;
    ASSERT_TRUE(goldentest::ReadPng(png, &frame)) << png;
    ASSERT_EQ(1024, frame.width);
    ASSERT_EQ(768, frame.height);
    const int tolerance = HauntedTolerance(run.log);

    // The haunted group out at its door with the ghost bubble, the ghost by it.
    ExpectHauntedGolden("haunted_ghost", goldentest::Crop(frame, 725, 300, 170, 145), tolerance);
    // The dog's food bubble at room 201, and the dog's brown coat by it.
    ExpectHauntedGolden("haunted_dog_bubble", goldentest::Crop(frame, 725, 220, 52, 62), tolerance);
    EXPECT_GT(goldentest::CountColour(frame, 176, 122, 60, 790, 230, 870, 300, 10), 150) << "the dog";
    // The celebrity and its guard at room 301 with the towel bubble; the
    // lesson's arrow at the request.
    ExpectHauntedGolden("haunted_guard", goldentest::Crop(frame, 390, 0, 280, 140), tolerance);
    // The towel lesson's box, and beside it its arrow at the towel cabinet.
    ExpectHauntedGolden("haunted_towel_lesson", goldentest::Crop(frame, 0, 200, 535, 400), tolerance);
    if (!HasFailure())
        fs::remove_all(dir);
}
