// The first hotel's busiest level (level 10) as the player sees it, against
// golden images: the hotel in play a minute in (guests in the rooms and in
// the lobby, requests over the doors, every post on the board), its HUD, and
// the level's intro, win and lose dialogs; and the troublemaker's lesson in
// her first level. VANTREL_UPDATE_GOLDEN=1 rewrites the golden images.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "hotelgolden.h"
#include "levelbundle.h"
#include "levelplayer.h"

namespace fs = std::filesystem;

namespace {

const std::string kGoldenDir = std::string(VANTREL_SOURCE_DIR) + "/tests/game/bundle/golden/";

// Runs the program on the bundle and returns its last frame.
goldentest::TImageRGBA Shot(const std::string& dir, const std::string& bundle, const std::vector<std::string>& options)
{
    const std::string png = dir + "/shot.png";
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = dir + "/home";
    spec.options = options;
    spec.options.push_back("--screenshot=" + png);
    spec.timeoutSeconds = 300;
    gamerun::TRun run = gamerun::RunGame(spec);
    EXPECT_EQ(0, run.status) << run.log;
    EXPECT_EQ("", gamerun::OwnLeaks(run.log));
    EXPECT_EQ(std::string::npos, run.log.find("Lua error"));
    goldentest::TImageRGBA frame;
    EXPECT_TRUE(goldentest::ReadPng(png, &frame)) << png;
    return frame;
}

// An endless shift draws its groups from the game's generator, whose draws
// before the first spawn follow the loader's real time: under load another
// group (about 0.5 % of the picture) may stand in the lobby. Its shots allow
// for one group; a missing dialog or board is far more.
const double kEndlessShotFraction = 0.015;

void ExpectGolden(const std::string& name, const goldentest::TImageRGBA& frame)
{
    const double fraction = name.find("endless") != std::string::npos ? kEndlessShotFraction : 0.005;
    std::string why;
    EXPECT_TRUE(goldentest::MatchesGoldenFile(kGoldenDir + name + ".png", frame, 12, fraction,
                                              std::string(VANTREL_BINARY_DIR) + "/" + name + ".actual.png", &why))
        << why;
}

// Replaces the first `from` of a bundle file by `to`, and puts `prefix`
// before its text and `suffix` after it.
void Edit(const std::string& path, const std::string& from, const std::string& to, const std::string& prefix,
          const std::string& suffix)
{
    std::string text = levelbundle::Slurp(path);
    const size_t at = from.empty() ? std::string::npos : text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary) << prefix << text << suffix;
}

class GoldenRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(gamerun::kProgram))
            GTEST_SKIP() << "the program is not built: " << gamerun::kProgram;
    }
};

} // namespace

// A minute into level 10 with a player at work: rooms taken on every floor,
// groups waiting in the lobby, the heroine on her way; and the HUD under it.
TEST_F(GoldenRun, BusiestLevelInPlayAndItsHud)
{
    const std::string dir = filestest::MakeTempDir("golden-play");
    const std::string bundle = levelbundle::Make(dir, 1, 10);
    const std::string levelFile = bundle + "/assets/levels/level10.csv";
    const auto rooms = levelplayer::GuestRooms(levelFile);
    ASSERT_FALSE(rooms.empty());
    const long frames = 900;
    std::ofstream(dir + "/touches.csv") << levelplayer::Script(rooms, levelplayer::Lobby(levelFile, 1), frames);
    goldentest::TImageRGBA frame =
        Shot(dir, bundle, {"--frames=" + std::to_string(frames), "--frame-ms=66", "--touches=" + dir + "/touches.csv"});
    ASSERT_EQ(1024, frame.width);
    ASSERT_EQ(768, frame.height);
    ExpectGolden("play_level10", frame);
    // The bar alone is the HUD: its texts and frames go with it.
    goldentest::TImageRGBA bar = goldentest::Crop(frame, 0, 676, 1024, 92);
    bar.hud = frame.hud;
    ExpectGolden("hud_level10", bar);
    if (!HasFailure())
        fs::remove_all(dir);
}

// The intro of level 10 over its preview, and the win and lose dialogs over
// the level once their count-up has ended; the endless shift's intro and
// its end (the first shift's lesson box closed first).
TEST_F(GoldenRun, LevelDialogsOfTheBusiestLevel)
{
    struct Case {
        const char* name;
        const char* firstScreen;  // the screen "start" opens
        const char* then;         // a transition queued once that screen stands, or ""
        int frames;
        const char* touches;      // scripted input, or ""
    };
    const Case cases[] = {{"intro_level10", "intro", "", 60, ""},
                          {"win_level10", "game", "goWin", 420, ""},
                          {"lose_level10", "game", "goGameOver", 420, ""},
                          {"intro_endless", "introendless", "", 60, ""},
                          {"end_endless", "gameendless", "goGameOver", 480, "150,began,512,474\n152,ended,512,474\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = filestest::MakeTempDir(c.name);
        const std::string bundle = dir + "/bundle";
        fs::copy(gamerun::kBundle, bundle, fs::copy_options::recursive);
        Edit(bundle + "/assets/transitions.csv", "start,mainmenu,mainmenu,",
             std::string("start,mainmenu,") + c.firstScreen + ",", "", "");
        const std::string after =
            *c.then ? std::string("\ntable.insert(gCommandQueue, function() GoTo('") + c.then + "') end)\n" : "";
        Edit(bundle + "/assets/scripts/" + c.firstScreen + ".lua", "", "", "vSelected = 1 gSelected = 10\n", after);
        std::vector<std::string> options = {"--frames=" + std::to_string(c.frames)};
        if (*c.touches) {
            std::ofstream(dir + "/touches.csv") << c.touches;
            options.push_back("--touches=" + dir + "/touches.csv");
        }
        goldentest::TImageRGBA frame = Shot(dir, bundle, options);
        ASSERT_EQ(1024, frame.width);
        ExpectGolden(c.name, frame);
        if (!HasFailure())
            fs::remove_all(dir);
    }
}

// The first hotel's suite after its last level, two decorations bought, the
// guest's remark closed with its OK: the VIP guest stands on the floor
// beside the armchair's place, before the bed, the piano and the champagne
// in view.
TEST_F(GoldenRun, TheLastLevelsSuiteShowsItsGuestBesideTheArmchair)
{
    // The first hotel's last decorations cost 65 star-bucks: 20 are left.
    const hotelgolden::THotel regent = {1, {0, 0}, {0, 0}, {0, 0}, {0, 0}, 10, {512, 454}, false, {0, 0}, 85};
    hotelgolden::ExpectAfterWin(regent, "vip_level10", true, 200);
}

// Level 8, the troublemaker's first level, played for a minute; then she
// blacks out floor 2 from its switch and her lesson opens over the paused
// hotel: its box and the arrow at her feet.
TEST_F(GoldenRun, TheTroublemakersFirstLevelOpensHerLesson)
{
    const std::string dir = filestest::MakeTempDir("golden-drimsa");
    const std::string bundle = levelbundle::Make(dir, 1, 8);
    const std::string levelFile = bundle + "/assets/levels/level8.csv";
    const auto rooms = levelplayer::GuestRooms(levelFile);
    ASSERT_FALSE(rooms.empty());
    // No touch once she comes: the lesson's OK stays unpressed.
    std::ofstream(dir + "/touches.csv") << levelplayer::Script(rooms, levelplayer::Lobby(levelFile, 1), 1000);
    const std::string png = dir + "/shot.png";
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = dir + "/home";
    spec.options = {"--frames=1400", "--frame-ms=66", "--touches=" + dir + "/touches.csv", "--screenshot=" + png};
    spec.timeoutSeconds = 300;
    spec.env = {{"VANTREL_LOG_LOOKUPS", "1"}};
    gamerun::TRun run = gamerun::RunGame(spec);
    EXPECT_EQ(0, run.status) << run.log;
    EXPECT_EQ(std::string::npos, run.log.find("Lua error")) << run.log;
    EXPECT_EQ(1, gamerun::CountLines(run.log, "File lookup: found scripts/tutorialdrimsa.lua")) << run.log;
    goldentest::TImageRGBA frame;
    ASSERT_TRUE(goldentest::ReadPng(png, &frame)) << png;
    ASSERT_EQ(1024, frame.width);
    ExpectGolden("drimsa_lesson_level8", frame);
    if (!HasFailure())
        fs::remove_all(dir);
}
