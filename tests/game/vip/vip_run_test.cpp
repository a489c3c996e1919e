// The VIP suite in the built game on the sample bundle, driven by scripted
// touches as a player would: Ann, with 30 star-bucks earned in the first
// hotel, wins level 2, opens the suite from the win dialog, skips its
// tutorial, points at the bed (a preview), presses it and buys it. After a
// restart the suite shows the bed bought (its button without a price tag)
// while she taps the piano she cannot afford: its pop-up names it. That
// frame is a golden image (VANTREL_UPDATE_GOLDEN=1 rewrites it).
#include "cv/prefsdb.h"
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;
using namespace ZI50;

namespace {

// Screen points of the win dialog and the suite (1024 x 768).
const int kAnywhere[2] = {100, 100};    // a press that finishes the count-up
const int kNext[2] = {512, 650};        // the score view's "next": the suite
const int kSkip[2] = {904, 42};         // the tutorial's "skip"
const int kYesBuy[2] = {392, 466};      // the pop-up's "buy"
// Inside item i's button.
int ItemX(int i) { return 146 + 88 * i + 20; }
const int kItemY = 700;

// Opens the player folder's preferences database as the game keeps it.
void WithPrefs(const std::string& home, const std::function<void(TPrefsDB&)>& use)
{
    gamerun::WithPlayerPrefs(home, use);
}

void edit(const std::string& path, const std::string& from, const std::string& to, const std::string& prefix,
          const std::string& suffix)
{
    std::string text = gamerun::Slurp(path);
    size_t at = from.empty() ? std::string::npos : text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary) << prefix << text << suffix;
}

class VipRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(gamerun::kProgram))
            GTEST_SKIP() << "the program is not built: " << gamerun::kProgram;
        dir = filestest::MakeTempDir("viprun");
        home = dir + "/home";
        bundle = dir + "/bundle";
        fs::create_directories(home + "/tarrowin");
        // The game starts on level 2 of the first hotel, which is won at once.
        fs::copy(gamerun::kBundle, bundle, fs::copy_options::recursive);
        edit(bundle + "/assets/transitions.csv", "start,mainmenu,mainmenu,", "start,mainmenu,game,", "", "");
        edit(bundle + "/assets/scripts/game.lua", "", "", "vSelected = 1 gSelected = 2\n",
             "\ntable.insert(gCommandQueue, function() GoTo('goWin') end)\n");
    }
    void TearDown() override
    {
        if (!dir.empty() && !HasFailure())
            fs::remove_all(dir);
    }
    static void Touch(std::ostringstream& csv, long frame, const char* phase, int x, int y)
    {
        csv << frame << "," << phase << "," << x << "," << y << "\n";
    }
    static void Tap(std::ostringstream& csv, long frame, const int* p)
    {
        Touch(csv, frame, "began", p[0], p[1]);
        Touch(csv, frame + 2, "ended", p[0], p[1]);
    }
    // Wins the level and opens the suite with its tutorial skipped (frame 360).
    static void OpenSuite(std::ostringstream& csv)
    {
        Tap(csv, 300, kAnywhere);
        Tap(csv, 330, kNext);
        Tap(csv, 360, kSkip);
    }
    gamerun::TRun Run(const std::ostringstream& touches, long frames, const std::string& shot)
    {
        const std::string file = dir + "/touches.csv";
        std::ofstream(file) << touches.str();
        gamerun::TRunSpec spec;
        spec.bundle = bundle;
        spec.home = home;
        spec.options = {"--frames=" + std::to_string(frames), "--touches=" + file, "--screenshot=" + shot};
        gamerun::TRun run = gamerun::RunGame(spec);
        EXPECT_EQ(0, run.status) << run.log;
        EXPECT_EQ(std::string::npos, run.log.find("Lua error")) << run.log;
        EXPECT_EQ(std::string::npos, run.log.find("Lua Error")) << run.log;
        EXPECT_EQ(std::string::npos, run.log.find("VIP room")) << run.log;
        EXPECT_EQ("", gamerun::OwnLeaks(run.log));
        return run;
    }

    std::string dir, home, bundle;
};

} // namespace

TEST_F(VipRun, ADecorationBoughtAfterAWinIsStillThereAfterARestart)
{
    WithPrefs(home, [](TPrefsDB& db) {
        db.SetStr("name", "Ann", 0, true);
        db.SetCurrentUser(0);
        db.SetInt("star_bucks-1", 30, 0);
    });

    std::ostringstream buy;
    OpenSuite(buy);
    Touch(buy, 380, "hover", ItemX(4), kItemY);
    Touch(buy, 400, "began", ItemX(4), kItemY);
    Touch(buy, 402, "ended", ItemX(4), kItemY);
    Tap(buy, 430, kYesBuy);
    // The frame just after the purchase stays in the build folder to be looked at.
    Run(buy, 446, std::string(VANTREL_BINARY_DIR) + "/vip_bought.png");

    int bed = -1, others = 0, level = -1;
    WithPrefs(home, [&](TPrefsDB& db) {
        bed = db.GetInt("special_room_item_bought-4", 0, 0);
        for (int n = 0; n < 50; ++n)
            others += n != 4 ? db.GetInt(str::getFormatted("special_room_item_bought-%d", n), 0, 0) : 0;
        level = db.GetInt("last_played_level", 0, 0);
    });
    EXPECT_EQ(1, bed);
    EXPECT_EQ(0, others);
    EXPECT_EQ(2, level);

    // The restart: the bed stands in the suite and its button glows with no
    // price tag left; a tap on the piano (40 star-bucks, 20 left) previews
    // it and opens its pop-up, which names it and says how star-bucks come.
    std::ostringstream look;
    OpenSuite(look);
    Touch(look, 380, "hover", ItemX(9), kItemY);
    Touch(look, 400, "began", ItemX(9), kItemY);
    Touch(look, 402, "ended", ItemX(9), kItemY);
    const std::string shot = dir + "/suite.png";
    Run(look, 420, shot);
    goldentest::TImageRGBA frame;
    ASSERT_TRUE(goldentest::ReadPng(shot, &frame)) << shot;
    std::string why;
    const std::string golden = std::string(VANTREL_SOURCE_DIR) + "/tests/game/vip/golden/vip_suite.png";
    EXPECT_TRUE(goldentest::MatchesGoldenFile(golden, frame, 12, 0.01,
                                              std::string(VANTREL_BINARY_DIR) + "/vip_suite.actual.png", &why))
        << why;
}

// A hotel's last level: Ann wins level 10 with 30 star-bucks to spend. The
// suite opens without the VIP guest's word (she may spend first); her first
// Continue brings the word over the suite and goes nowhere, the notice's OK
// closes it, and only her second Continue goes on to the shop.
TEST_F(VipRun, OnAHotelsLastLevelTheGuestSpeaksAtTheFirstContinueAndTheSuiteStays)
{
    const std::string game = bundle + "/assets/scripts/game.lua";
    fs::copy_file(std::string(gamerun::kBundle) + "/assets/scripts/game.lua", game,
                  fs::copy_options::overwrite_existing);
    edit(game, "", "", "vSelected = 1 gSelected = 10\n", "\ntable.insert(gCommandQueue, function() GoTo('goWin') end)\n");
    WithPrefs(home, [](TPrefsDB& db) {
        db.SetStr("name", "Ann", 0, true);
        db.SetCurrentUser(0);
        db.SetInt("star_bucks-1", 30, 0);
    });
    const int kContinue[2] = {874, 42};   // the suite's "continue", top right
    const int kNoticeOk[2] = {512, 454};  // the notice's OK
    auto lookups = [](const gamerun::TRun& run, const char* file) {
        return gamerun::CountLines(run.log, std::string("File lookup: found ") + file);
    };
    struct Case {
        long frames;
        int continues;       // Continue pressed so far
        int words;           // the guest's notice opened
        int shops;           // the shop's screen reached
    } cases[] = {{390, 0, 0, 0}, {440, 1, 1, 0}, {520, 2, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        std::ostringstream touches;
        Tap(touches, 300, kAnywhere);
        Tap(touches, 330, kNext);
        if (c.continues >= 1)
            Tap(touches, 400, kContinue);
        if (c.continues >= 2) {
            Tap(touches, 450, kNoticeOk);
            Tap(touches, 480, kContinue);
        }
        const std::string file = dir + "/touches.csv";
        std::ofstream(file) << touches.str();
        gamerun::TRunSpec spec;
        spec.bundle = bundle;
        spec.home = dir + "/home" + std::to_string(c.frames);
        fs::copy(home, spec.home, fs::copy_options::recursive);
        spec.env = {{"VANTREL_LOG_LOOKUPS", "1"}};
        spec.options = {"--frames=" + std::to_string(c.frames), "--touches=" + file,
                        "--screenshot=" + std::string(VANTREL_BINARY_DIR) + "/vip_verdict" +
                            std::to_string(c.frames) + ".png"};  // kept in the build folder to be looked at
        const gamerun::TRun run = gamerun::RunGame(spec);
        EXPECT_EQ(0, run.status) << run.log;
        EXPECT_EQ(std::string::npos, run.log.find("Lua error")) << run.log;
        EXPECT_EQ(c.words, lookups(run, "scripts/message.lua")) << run.log;
        EXPECT_EQ(c.shops, lookups(run, "scripts/upgrades.lua")) << run.log;
    }
}
