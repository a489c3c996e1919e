// Every level of the first hotel (1 to 10) and its endless shift, and the
// second hotel's first level, its level with the elevator for sale, its
// last (every post, guest kind and disaster of the hotel) and its endless
// shift, the third hotel's last level and endless shift (its first
// level's files are checked by its golden run), the fourth hotel's last
// level and endless shift, and the fifth hotel's last
// level and endless shift, played in
// the real program, headless, by a crude scripted player: guests dragged to
// the rooms in turn, luggage, dishes, towels and the posts tapped, for two
// and a half minutes of game time, long enough for the dogs, the skater and
// the troublemaker to come. Fails naming each data file the program asked
// for and did not find, and each complaint about data it could not use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "gamerun.h"
#include "levelbundle.h"
#include "levelplayer.h"
#include "lookuplog.h"

namespace fs = std::filesystem;

namespace {

// level 0: the endless shift of the venue (0 for the first hotel)
struct TLevelCase { const char* name; int level; int venue; };

class LevelsRun : public ::testing::TestWithParam<TLevelCase>
{
protected:
    void SetUp() override
    {
        if (!fs::exists(gamerun::kProgram))
            GTEST_SKIP() << "the program is not built: " << gamerun::kProgram;
    }
};

int CountLogLines(const std::string& log, const std::string& part)
{
    int n = 0;
    for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

TEST_P(LevelsRun, EveryFileALevelAsksForIsInTheBundle)
{
    const TLevelCase& c = GetParam();
    const std::string dir = filestest::MakeTempDir(c.name);
    std::string bundle;
    std::string levelFile;
    if (c.level > 0) {
        bundle = levelbundle::Make(dir, (c.level - 1) / 10 + 1, c.level);
        levelFile = bundle + "/assets/levels/level" + std::to_string(c.level) + ".csv";
    } else {
        // The endless shift: its level screen first, for its hotel.
        const int venue = c.venue ? c.venue : 1;
        bundle = levelbundle::MakeEndless(dir, venue);
        levelFile = bundle + "/assets/levels/levelendlessshift" + std::to_string(venue) + ".csv";
    }
    const std::vector<levelplayer::TRoomSpot> rooms = levelplayer::GuestRooms(levelFile);
    ASSERT_FALSE(rooms.empty()) << levelFile;

    // 100 ms a frame: 1600 frames are 160 seconds of play.
    const long frames = 1600;
    const std::string touches = dir + "/touches.csv";
    const int venue = c.level > 0 ? (c.level - 1) / 10 + 1 : c.venue ? c.venue : 1;
    std::ofstream(touches) << levelplayer::Script(rooms, levelplayer::Lobby(levelFile, venue), frames, 40, 80);
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = dir + "/home";
    spec.options = {"--frames=" + std::to_string(frames), "--frame-ms=100", "--touches=" + touches};
    spec.env = {{"VANTREL_LOG_LOOKUPS", "1"}};
    spec.timeoutSeconds = 600;
    gamerun::TRun run = gamerun::RunGame(spec);
    ASSERT_EQ(0, run.status) << run.log.substr(run.log.size() > 4000 ? run.log.size() - 4000 : 0);
    EXPECT_EQ("", gamerun::OwnLeaks(run.log));

    // The level was read and played: the level file was found and guests came.
    EXPECT_GT(CountLogLines(run.log, "File lookup: found " + levelFile.substr(bundle.size() + 8)), 0);
    EXPECT_GT(CountLogLines(run.log, "sfx_customer_appear"), 0) << "no guest arrived";

    // Messages of data the program could not use.
    for (const char* complaint : {"Lua error", "Lua Error", "Missing string for label", "Failed to find assetName",
                                  "Error loading", "OGG file could not be opened", "Invalid .ani file",
                                  "Animation failure", "is missing", "no such Lua table", "no wall run between",
                                  "past the end of floor"})
        EXPECT_EQ(0, CountLogLines(run.log, complaint)) << complaint;

    // The board's overlay for its baked background is optional: the board
    // asks whether it exists and goes without it.
    std::string list;
    for (const std::string& m : lookuplog::MissingFiles(run.log, bundle + "/assets"))
        if (m.find("/static_mode.") == std::string::npos)
            list += "  " + m + "\n";
    EXPECT_EQ("", list) << "files asked for and not in the bundle:\n" << list;
    if (!::testing::Test::HasFailure())
        fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(FirstHotel, LevelsRun,
                         ::testing::Values(TLevelCase{"level1", 1, 0}, TLevelCase{"level2", 2, 0}, TLevelCase{"level3", 3, 0},
                                           TLevelCase{"level4", 4, 0}, TLevelCase{"level5", 5, 0}, TLevelCase{"level6", 6, 0},
                                           TLevelCase{"level7", 7, 0}, TLevelCase{"level8", 8, 0}, TLevelCase{"level9", 9, 0},
                                           TLevelCase{"level10", 10, 0}, TLevelCase{"endless", 0, 0}),
                         [](const ::testing::TestParamInfo<TLevelCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(SecondHotel, LevelsRun,
                         ::testing::Values(TLevelCase{"level11", 11, 0}, TLevelCase{"level13", 13, 0},
                                           TLevelCase{"level20", 20, 0}, TLevelCase{"endless2", 0, 2}),
                         [](const ::testing::TestParamInfo<TLevelCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(ThirdHotel, LevelsRun,
                         ::testing::Values(TLevelCase{"level30", 30, 0}, TLevelCase{"endless3", 0, 3}),
                         [](const ::testing::TestParamInfo<TLevelCase>& info) { return std::string(info.param.name); });

// The fourth hotel's last level (its dog lover's dog, the clown among the
// vases, both disasters) and its endless shift (the first level's files are
// checked by its golden run).
INSTANTIATE_TEST_SUITE_P(FourthHotel, LevelsRun,
                         ::testing::Values(TLevelCase{"level40", 40, 0}, TLevelCase{"endless4", 0, 4}),
                         [](const ::testing::TestParamInfo<TLevelCase>& info) { return std::string(info.param.name); });

// The fifth hotel: its last level (four ghosts, dogs, skaters, vases, both
// disasters, the servants' lift) and its endless shift (the first level's
// files are checked by its golden run).
INSTANTIATE_TEST_SUITE_P(FifthHotel, LevelsRun,
                         ::testing::Values(TLevelCase{"level50", 50, 0}, TLevelCase{"endless5", 0, 5}),
                         [](const ::testing::TestParamInfo<TLevelCase>& info) { return std::string(info.param.name); });
