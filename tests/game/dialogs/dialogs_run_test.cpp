// The level dialogs on the sample bundle, run as the screen flow opens
// them: the intros of levels 2 and 7 of the first hotel over their preview
// (level 7's with the reminder of the unfinished VIP Suite), and the win
// and lose dialogs over the level once their count-up has ended. Each last
// frame is a golden image (VANTREL_UPDATE_GOLDEN=1 rewrites them). A lost
// level names how many guests it lost. The texts the player reads call the
// suite by one name.
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void edit(const std::string& path, const std::string& from, const std::string& to, const std::string& prefix,
          const std::string& suffix)
{
    std::string text = gamerun::Slurp(path);
    size_t at = from.empty() ? std::string::npos : text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary) << prefix << text << suffix;
}

struct Case {
    const char* name;
    const char* firstScreen;  // the screen "start" opens
    const char* then;         // a transition queued once that screen stands, or ""
    int frames;
    int level;                // of the first hotel
};

} // namespace

TEST(DialogsRun, IntroWinAndLoseScreensLookAsDesigned)
{
    const Case cases[] = {{"intro_level2", "intro", "", 60, 2},
                          {"intro_level7", "intro", "", 60, 7},
                          {"win_level2", "game", "goWin", 420, 2},
                          {"lose_level2", "game", "goGameOver", 420, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = filestest::MakeTempDir(c.name);
        std::string bundle = dir + "/bundle";
        fs::copy(gamerun::kBundle, bundle, fs::copy_options::recursive);
        edit(bundle + "/assets/transitions.csv", "start,mainmenu,mainmenu,",
             std::string("start,mainmenu,") + c.firstScreen + ",", "", "");
        std::string after = *c.then ? std::string("\ntable.insert(gCommandQueue, function() GoTo('") + c.then +
                                          "') end)\n"
                                    : std::string();
        edit(bundle + "/assets/scripts/" + c.firstScreen + ".lua", "", "", "vSelected = 1 gSelected = " + std::to_string(c.level) + "\n", after);
        std::string shot = dir + "/shot.png";
        gamerun::TRunSpec spec;
        spec.bundle = bundle;
        spec.home = dir + "/home";
        spec.options = {"--frames=" + std::to_string(c.frames), "--screenshot=" + shot};
        gamerun::TRun run = gamerun::RunGame(spec);
        ASSERT_EQ(0, run.status) << run.log;
        EXPECT_EQ(run.log.find("has no child window"), std::string::npos) << run.log;
        EXPECT_EQ("", gamerun::OwnLeaks(run.log));
        goldentest::TImageRGBA frame;
        ASSERT_TRUE(goldentest::ReadPng(shot, &frame)) << shot;
        std::string why;
        const std::string golden = std::string(VANTREL_SOURCE_DIR) + "/tests/game/dialogs/golden/" + c.name + ".png";
        EXPECT_TRUE(goldentest::MatchesGoldenFile(golden, frame, 12, 0.005,
                                                  std::string(VANTREL_BINARY_DIR) + "/" + c.name + ".actual.png",
                                                  &why))
            << why;
        fs::remove_all(dir);
    }
}

// The string table and the help pages call the suite "VIP Suite" and
// nothing else (intros, reminders, the suite's own screens, the endless
// map's note).
TEST(DialogsText, TheVipSuiteHasOneName)
{
    const std::string assets = std::string(VANTREL_SOURCE_DIR) + "/data/bundle/assets/";
    std::vector<std::string> files = {assets + "strings.xml"};
    for (int page = 1; page <= 4; ++page)
        files.push_back(assets + "help/help" + std::to_string(page) + ".svg");
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::string text = gamerun::Slurp(file);
        ASSERT_FALSE(text.empty());
        for (const char* other : {"VIP room", "VIP Room", "VIP-room", "VIP suite", "VIP-suite"})
            EXPECT_EQ(std::string::npos, text.find(other)) << other;
    }
    EXPECT_NE(std::string::npos, gamerun::Slurp(files[0]).find(">VIP Suite<")) << "the suite's title";
}

// Level 25 with two guest groups out of patience at once: both walk out
// with the score at nothing, so their losses take no points, and the lose
// dialog's row still says how many were lost (a golden crop of the score
// rows; VANTREL_UPDATE_GOLDEN=1 rewrites it).
TEST(DialogsRun, ALostLevelSaysHowManyGuestsWereLost)
{
    std::string dir = filestest::MakeTempDir("lose_lost_guests");
    std::string bundle = dir + "/bundle";
    fs::copy(gamerun::kBundle, bundle, fs::copy_options::recursive);
    edit(bundle + "/assets/transitions.csv", "start,mainmenu,mainmenu,", "start,mainmenu,game,", "", "");
    edit(bundle + "/assets/scripts/game.lua", "", "", "vSelected = 3 gSelected = 25\n", "");
    // The level's own rows, its guests cut to two that lose a heart a second.
    const std::string level = bundle + "/assets/levels/level25.csv";
    std::string rows = gamerun::Slurp(level);
    const size_t from = rows.find("Customers Group\n");
    ASSERT_NE(std::string::npos, from);
    const size_t to = rows.find("\n-", from);
    ASSERT_NE(std::string::npos, to);
    rows.replace(from, to - from,
                 "Customers Group\n,0,1,TOURIST,RED,2,4,1,,8,towel,\n,1,1,TEENBOY,GREEN,1,4,1,,8,towel,");
    std::ofstream(level, std::ios::binary) << rows;

    std::ostringstream taps;
    gamerun::Tap(taps, 560, 100, 100);  // the count-up ends at once
    gamerun::TShot shot = gamerun::ShotAtFrame(bundle, dir, 600, gamerun::WriteTouches(dir, taps));
    ASSERT_EQ(0, shot.run.status) << shot.run.log;
    EXPECT_EQ(2, gamerun::CountLines(shot.run.log, "out of patience"));
    ASSERT_EQ(1024, shot.frame.width);
    std::string why;
    EXPECT_TRUE(goldentest::MatchesGoldenFile(
        std::string(VANTREL_SOURCE_DIR) + "/tests/game/dialogs/golden/lose_lost_guests.png",
        goldentest::Crop(shot.frame, 280, 300, 480, 250), 12, 0.005,
        std::string(VANTREL_BINARY_DIR) + "/lose_lost_guests.actual.png", &why))
        << why;
    fs::remove_all(dir);
}
