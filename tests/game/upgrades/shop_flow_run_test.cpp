// The upgrade shop between two story levels, played by the built game with
// scripted touches on a bundle whose levels 3 and 4 are our own: Ann, with
// 1200 earned in the first two levels of the first hotel, wins level 3, goes
// through the VIP suite to the shop, buys the first cart (its pop-up's Buy,
// then Yes to the purchase question) and a star for room 101 and starts
// level 4, where the heroine pushes the cart and the room
// shows its star (a golden image; VANTREL_UPDATE_GOLDEN=1 rewrites it). The
// purchases are read from her saved records while the level runs. Losing
// level 4 takes them back: a notice over the lost level's dialog names
// them; its Retry (or the map's Play) opens the shop before level 4 again
// with the money back, and the level played without buying has neither. Closing the game in
// the middle of level 4 takes them back too: the next start's shop names
// them once (the level's intro after it does not again), and her records
// show the cash back. Closing the game in the shop, before level 4 began,
// leaves the shop open: the map's next Play opens it with the money back.
// Depends on gamerun.h, levelbundle.h, golden.h and the preferences database.
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/prefsdb.h"
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "shop_screen.h"
#include "levelbundle.h"
#include "vantrel5/entry.h"
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace ZI50;

namespace {

const char* const kCartFlag = "key_upgrade_purchase-OLVI_CART1_V1";
const char* const kCartLevel = "key_upgrade_purchase_level-OLVI_CART1_V1";
const char* const kStars = "key_upgrade_purchase-UPGRADE_ROOM_STARTS_V1key_upgrade_type_loc";
const char* const kRefunded = "key_upgrade_refunded";

// Three floors over the lobby (the laundry on the third), two elevators; one tourist who runs out of
// patience in the lobby, so the level ends by itself, lost with a goal of
// 100. Level 3 (goal 1) is won early by the developer's key "W" (kWinNow).
std::string Level(int goal)
{
    std::ostringstream out;
    out << "Version,2\n"
           "Ranges for visualization,,\nHORIZONTAL,0,79\nHORIZONTAL,80,80\n-,-,-\n"
           "Rooms\n,SINGLE,1,26,BLUE\n,DOUBLE,1,40,RED\n,SINGLE,1,56,GREEN\n,SINGLE,2,20,YELLOW\n"
           ",SINGLE,2,32,RED\n,DOUBLE,2,46,BLUE\n,SINGLE,2,60,GREEN\n,SINGLE,3,42,GREEN\n,SINGLE,3,54,YELLOW\n"
           ",SINGLE,3,64,WHITE,yes\n-\n"
           "Elevators\n,\"0,1,2,3\",10,NORMAL\n,\"0,1,2,3\",72,NORMAL\n-\n"
           "BuffetTable\n,0,53,0,1,-1\n-\nTrash\n,0,66\n-\nCloset\n-\nMop\n,0,36\n-\n"
           "Goal,"
        << goal
        << "\n-\nExpert,2200\n-\nMusic\n,tw_venue1_1\n-\n"
           "Customers Group\n,0,2,TOURIST,BLUE,1,1,,,2,photo,0\n-\n";
    return out.str();
}

// Opens the player folder's preferences database as the game keeps it; the
// game may have it open at the same time.
void WithPrefs(const std::string& home, bool commit, const std::function<void(TPrefsDB&)>& use)
{
    if (commit)
        gamerun::WithPlayerPrefs(home, use);
    else
        gamerun::ReadPlayerPrefs(home, use);
}

struct TRecords
{
    std::string cart, cartLevel, stars, refunded;
};

TRecords ReadRecords(const std::string& home)
{
    TRecords r;
    WithPrefs(home, false, [&](TPrefsDB& db) {
        r.cart = db.GetStr(kCartFlag, str(), 0).c_str();
        r.cartLevel = db.GetStr(kCartLevel, str(), 0).c_str();
        r.stars = db.GetStr(kStars, str(), 0).c_str();
        r.refunded = db.GetStr(kRefunded, str(), 0).c_str();
    });
    return r;
}

// Whether the program still runs (an ended one waits, a zombie, to be reaped).
bool Running(pid_t pid)
{
    if (pid <= 0)
        return false;
    const std::string stat = gamerun::Slurp("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// Screen points (1024 x 768) of the screens on the way.
const int kWinNow[2] = {20, 20};       // the developer's key "W" (a button the test adds)
const int kAnywhere[2] = {100, 100};   // finishes the win dialog's count-up
const int kWinNext[2] = {512, 650};    // the win dialog's "next": the VIP suite
const int kVipNext[2] = {870, 40};     // the suite's "Next Level": the shop
const int kCart[2] = {205, 500};       // the cart's buy button beside the heroine
const int kConfirm[2] = {488, 421};    // the pop-up's "Buy"
using shopscreen::kBuyStars;
using shopscreen::kRoom101;
using shopscreen::kYes;
const int kContinue[2] = {823, 712};   // the shop's "Continue": the intro of level 4
const int kStart[2] = {684, 562};      // the intro's "start"
const int kRetry[2] = {650, 642};      // the game-over dialog's "retry"
const int kNoticeOk[2] = {512, 463};   // the refund notice's "OK"
const int kPlay[2] = {762, 658};       // the story map's "Play"
const int kMap[2] = {370, 642};        // the game-over dialog's "goMap"

// Gold pixels of the star row over room 101's door (the first star is gold
// once bought; unbought stars are grey).
int GoldStarPixels(const goldentest::TImageRGBA& image)
{
    int gold = 0;
    for (int y = 300; y < 332 && y < image.height; ++y)
        for (int x = 330; x < 405 && x < image.width; ++x) {
            const unsigned char* p = &image.pixels[((size_t)y * image.width + x) * 4];
            gold += p[0] > 200 && p[1] > 150 && p[2] < 90;
        }
    return gold;
}

// The frame at the end of a run, compared with its golden image.
void ExpectGolden(const std::string& shot, const std::string& name, goldentest::TImageRGBA* frame)
{
    ASSERT_TRUE(goldentest::ReadPng(shot, frame)) << shot;
    std::string why;
    EXPECT_TRUE(goldentest::MatchesGoldenFile(std::string(VANTREL_SOURCE_DIR) + "/tests/game/upgrades/golden/" +
                                                  name + ".png",
                                              *frame, 12, 0.01,
                                              std::string(VANTREL_BINARY_DIR) + "/" + name + ".actual.png", &why))
        << why;
}

class ShopFlowRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(gamerun::kProgram))
            GTEST_SKIP() << "the program is not built: " << gamerun::kProgram;
        dir = filestest::MakeTempDir("shopflow");
        home = dir + "/home";
        bundle = levelbundle::Make(dir, 1, 3);
        // The game screen starts on level 3 the first time only; later visits
        // play the level the flow chose.
        const std::string game = bundle + "/assets/scripts/game.lua";
        std::string script = gamerun::Slurp(game);
        const std::string first = "vSelected = 1 gSelected = 3\n";
        ASSERT_EQ(0u, script.find(first));
        script.replace(0, first.size(), "if not gFlowStarted then gFlowStarted = true vSelected = 1 gSelected = 3 end\n");
        // A button for the developer's key "W" (the score reaches the goal).
        const std::string window = "GameWindow{ name = 'gamewindow', x = 0, y = 0, w = kScreenW, h = kScreenH },";
        ASSERT_NE(std::string::npos, script.find(window));
        script.insert(script.find(window) + window.size(),
                      "\n Button{ name = 'win', x = 0, y = 0, w = 40, h = 40, type = kPush,"
                      " command = function() CheatKey('W') end },");
        std::ofstream(game, std::ios::binary) << script;
        std::ofstream(bundle + "/assets/levels/level3.csv", std::ios::binary) << Level(1);
        std::ofstream(bundle + "/assets/levels/level4.csv", std::ios::binary) << Level(100);
        fs::create_directories(home + "/tarrowin");
        WithPrefs(home, true, [](TPrefsDB& db) {
            db.SetStr("name", "Ann", 0, true);
            db.SetCurrentUser(0);
            for (int level = 1; level <= 2; ++level) {
                db.SetInt(str::getFormatted("key_level_score-%d", level), 600, 0);
                db.SetInt(str::getFormatted("level_result-%d", level), 2, 0);
            }
            db.SetInt("key_global_score", 1200, 0);
        });
    }
    void TearDown() override
    {
        if (!dir.empty() && !HasFailure())
            fs::remove_all(dir);
    }
    static void Tap(std::ostringstream& csv, long frame, const int* p)
    {
        csv << frame << ",began," << p[0] << "," << p[1] << "\n" << frame + 2 << ",ended," << p[0] << "," << p[1]
            << "\n";
    }
    // Level 3 won, the suite passed, the cart bought in the shop before level 4.
    static void WinAndBuyTheCart(std::ostringstream& csv)
    {
        Tap(csv, 60, kWinNow);
        Tap(csv, 620, kAnywhere);
        Tap(csv, 650, kWinNext);
        Tap(csv, 680, kVipNext);
        Tap(csv, 800, kCart);
        Tap(csv, 830, kConfirm);
        Tap(csv, 845, kYes);
    }
    // Then the star bought too and level 4 started (about frame 1040 at 33 ms
    // a frame).
    static void WinBuyAndStart(std::ostringstream& csv)
    {
        WinAndBuyTheCart(csv);
        Tap(csv, 860, kBuyStars);
        Tap(csv, 890, kRoom101);
        Tap(csv, 920, kYes);
        Tap(csv, 950, kContinue);
        Tap(csv, 1010, kStart);
    }
    // A run of the program on the bundle and the player's folder, with the
    // touches, a screenshot of its last frame unless shot is "".
    gamerun::TRunSpec Spec(const std::ostringstream& touches, long frames, const std::string& shot)
    {
        const std::string file = dir + "/touches.csv";
        std::ofstream(file) << touches.str();
        gamerun::TRunSpec spec;
        spec.bundle = bundle;
        spec.home = home;
        spec.timeoutSeconds = 240;
        spec.options = {"--frames=" + std::to_string(frames), "--frame-ms=33", "--touches=" + file};
        if (!shot.empty())
            spec.options.push_back("--screenshot=" + shot);
        spec.options.push_back(gamerun::CheatOption());
        return spec;
    }
    // Starts the program; while it runs, reads the records until both
    // purchases are saved (or the program ends).
    gamerun::TRun Run(const std::ostringstream& touches, long frames, const std::string& shot, TRecords* seen)
    {
        const gamerun::TRunSpec spec = Spec(touches, frames, shot);
        const pid_t pid = gamerun::StartGame(spec);
        while (seen && Running(pid)) {
            *seen = ReadRecords(home);
            if (seen->cart == "1" && !seen->stars.empty())
                break;
            // Often: a loaded machine gives the level few real seconds
            // between the purchases' saving and the close that takes them back.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        gamerun::TRun run = gamerun::WaitGame(pid, spec);
        EXPECT_EQ(0, run.status) << run.log;
        EXPECT_EQ(std::string::npos, run.log.find("Lua error")) << run.log;
        EXPECT_EQ(std::string::npos, run.log.find("Lua Error")) << run.log;
        EXPECT_EQ(("\n" + run.log).find("\nERROR: "), std::string::npos) << run.log;
        EXPECT_EQ("", gamerun::OwnLeaks(run.log));
        return run;
    }

    std::string dir, home, bundle;
};

} // namespace

TEST_F(ShopFlowRun, UpgradesBoughtAfterAWinShowInTheNextLevel)
{
    std::ostringstream touches;
    WinBuyAndStart(touches);
    const std::string shot = dir + "/level4.png";
    TRecords seen;
    const gamerun::TRun run = Run(touches, 1100, shot, &seen);
    EXPECT_NE(run.log.find("Level 3 won"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("Level 4 lost"), std::string::npos) << run.log;

    // Saved as bought for level 4: the cart, and one star on room 101.
    EXPECT_EQ("1", seen.cart);
    EXPECT_EQ("4", seen.cartLevel);
    EXPECT_EQ("4,101", seen.stars);

    goldentest::TImageRGBA frame;
    ExpectGolden(shot, "shop_flow_level4", &frame);
    EXPECT_GT(GoldStarPixels(frame), 20) << "room 101 shows its star";
}

// The way back into a lost level whose purchases were paid back: the lost
// level's Retry, or its Map and then the map's Play.
struct TBackIn {
    const char* name;
    const int* taps[2];
};
const TBackIn kBackIn[] = {
    {"retry", {kRetry, nullptr}},
    {"map_play", {kMap, kPlay}},
};

TEST_F(ShopFlowRun, ALostLevelRetriedHasThePurchasesTakenBack)
{
    for (const TBackIn& way : kBackIn) {
        SCOPED_TRACE(way.name);
        if (&way != kBackIn) {
            TearDown();
            SetUp();
        }
        WithPrefs(home, true, [](TPrefsDB& db) { db.SetStr("COMICSWATCHED", "1", 0, true); });
        std::ostringstream touches;
        WinBuyAndStart(touches);
        Tap(touches, 1650, kNoticeOk);
        Tap(touches, 1680, kAnywhere);
        long frame = 1710;
        for (const int* tap : way.taps)
            if (tap) {
                Tap(touches, frame, tap);
                frame += 60;
            }
        // The shop before level 4 opens again; nothing bought, its Continue
        // leads to the level's intro and the intro's start to the level.
        Tap(touches, frame + 60, kContinue);
        Tap(touches, frame + 120, kStart);
        const std::string shot = dir + "/retried.png";
        TRecords seen;
        const gamerun::TRun run = Run(touches, frame + 240, shot, &seen);
        EXPECT_NE(run.log.find("Level 4 lost"), std::string::npos) << run.log;
        EXPECT_EQ("1", seen.cart);
        EXPECT_EQ("4,101", seen.stars);
        // Over the lost level's dialog, a notice names what was taken back.
        const size_t told = run.log.find("Upgrades: the player is told: ");
        ASSERT_NE(told, std::string::npos) << run.log;
        const std::string notice = run.log.substr(told, run.log.find('\n', told) - told);
        EXPECT_NE(notice.find("Small cart"), std::string::npos) << notice;
        EXPECT_NE(notice.find("Room star"), std::string::npos) << notice;
        EXPECT_NE(notice.find("Level 4"), std::string::npos) << notice;
        EXPECT_EQ("", ReadRecords(home).refunded) << "told once";

        // The shop opens a second time, after the loss, with the cash it
        // had before the purchases.
        const std::string opens = "The shop before level 4 opens with ";
        const size_t first = run.log.find(opens);
        ASSERT_NE(first, std::string::npos) << run.log;
        const std::string cash = run.log.substr(first, run.log.find('\n', first) - first);
        const size_t lost = run.log.find("Level 4 lost");
        const size_t again = run.log.find(opens, first + 1);
        ASSERT_NE(again, std::string::npos) << "the shop opens again after the loss\n" << run.log;
        EXPECT_GT(again, lost) << run.log;
        EXPECT_EQ(cash, run.log.substr(again, run.log.find('\n', again) - again)) << "the money is back";
        EXPECT_NE(run.log.find("TGame: venue 1, level 4", again), std::string::npos)
            << "level 4 begins after the shop\n" << run.log;

        // The retried level is built from the records as they were before the
        // shop: the heroine walks without a cart and room 101 has no star.
        goldentest::TImageRGBA frameShot;
        ExpectGolden(shot, "shop_flow_retried", &frameShot);
        EXPECT_EQ(0, GoldStarPixels(frameShot));
    }
}

TEST_F(ShopFlowRun, PurchasesTakenBackWhenTheGameClosesAreNamedInTheNextShop)
{
    // The game is closed in the middle of level 4: the cart and the star
    // are taken back, and so noted for the player.
    std::ostringstream touches;
    WinBuyAndStart(touches);
    TRecords seen;
    const gamerun::TRun first = Run(touches, 1100, dir + "/level4.png", &seen);
    EXPECT_EQ("1", seen.cart) << "bought while the level ran";
    TRecords after = ReadRecords(home);
    EXPECT_EQ("0", after.cart);
    EXPECT_EQ("", after.stars);
    EXPECT_EQ("OLVI_CART1_V1:4,UPGRADE_ROOM_STARTS_V1:4", after.refunded);
    EXPECT_EQ(first.log.find("Upgrades: the player is told"), std::string::npos) << "not told yet";

    // The next start opens the shop before level 4: the notice names them.
    shopscreen::replaceIn(bundle + "/assets/transitions.csv", "start,mainmenu,game,", "start,mainmenu,upgrades,", "");
    shopscreen::replaceIn(bundle + "/assets/scripts/upgrades.lua", "", "", "vSelected = 1 gSelected = 4\n");
    const std::string shot = dir + "/shop.png";
    const gamerun::TRun second = Run(std::ostringstream(), 150, shot, nullptr);
    const size_t told = second.log.find("Upgrades: the player is told: ");
    ASSERT_NE(told, std::string::npos) << second.log;
    const std::string notice = second.log.substr(told, second.log.find('\n', told) - told);
    EXPECT_NE(notice.find("Small cart, Room star"), std::string::npos) << notice;
    EXPECT_NE(notice.find("Level 4 was not won"), std::string::npos) << notice;
    EXPECT_EQ("", ReadRecords(home).refunded) << "told once";
    goldentest::TImageRGBA frame;
    ExpectGolden(shot, "shop_refund_notice", &frame);

    // Told once: the level's intro, next, says nothing more of them.
    shopscreen::replaceIn(bundle + "/assets/transitions.csv", "start,mainmenu,upgrades,", "start,mainmenu,intro,", "");
    shopscreen::replaceIn(bundle + "/assets/scripts/intro.lua", "", "", "vSelected = 1 gSelected = 4\n");
    const gamerun::TRun third = Run(std::ostringstream(), 120, dir + "/intro.png", nullptr);
    EXPECT_EQ(third.log.find("Upgrades: the player is told"), std::string::npos) << third.log;
}

TEST_F(ShopFlowRun, AShopLeftBeforeItsLevelOpensAgainAtTheNextPlayWithTheMoneyBack)
{
    // Level 3 won, the cart bought in the shop before level 4, and the game
    // asked to end (SIGTERM) while the shop is still open.
    std::ostringstream touches;
    WinAndBuyTheCart(touches);
    const gamerun::TRunSpec spec = Spec(touches, 100000, "");
    const pid_t pid = gamerun::StartGame(spec);
    bool bought = false;
    while (!bought && Running(pid)) {
        bought = ReadRecords(home).cart == "1";
        if (!bought)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(bought) << "the cart was bought";
    kill(pid, SIGTERM);
    const gamerun::TRun first = gamerun::WaitGame(pid, spec);
    EXPECT_EQ(0, first.status) << first.log;
    EXPECT_EQ(first.log.find("TGame: venue 1, level 4"), std::string::npos) << "level 4 never began";
    const std::string opens = "The shop before level 4 opens with ";
    const size_t opened = first.log.find(opens);
    ASSERT_NE(opened, std::string::npos) << first.log;
    const std::string cash = first.log.substr(opened, first.log.find('\n', opened) - opened);
    TRecords after = ReadRecords(home);
    EXPECT_EQ("0", after.cart) << "taken back";
    EXPECT_EQ("OLVI_CART1_V1:4:shop", after.refunded);

    // The next start: the map's Play on level 4 opens the shop again, with
    // the money back, and the notice says why without claiming level 4 was
    // played.
    shopscreen::replaceIn(bundle + "/assets/transitions.csv", "start,mainmenu,game,", "start,mainmenu,metamap,", "");
    WithPrefs(home, true, [](TPrefsDB& db) { db.SetStr("COMICSWATCHED", "1", 0, true); });
    std::ostringstream play;
    Tap(play, 60, kPlay);
    const gamerun::TRun second = Run(play, 260, dir + "/shop_again.png", nullptr);
    EXPECT_NE(second.log.find(cash), std::string::npos) << "the same cash as before the purchase: " << cash << "\n"
                                                        << second.log;
    EXPECT_EQ(second.log.find("TGame: venue"), std::string::npos) << "no level began";
    const size_t told = second.log.find("Upgrades: the player is told: ");
    ASSERT_NE(told, std::string::npos) << second.log;
    const std::string notice = second.log.substr(told, second.log.find('\n', told) - told);
    EXPECT_NE(notice.find("Small cart"), std::string::npos) << notice;
    EXPECT_NE(notice.find("before level 4 began"), std::string::npos) << notice;
    EXPECT_EQ(notice.find("not won"), std::string::npos) << notice;
    int open = -1;
    WithPrefs(home, false, [&](TPrefsDB& db) { open = db.GetInt("key_upgrade_shop_open", -1, 0); });
    EXPECT_EQ(0, open) << "the shop is open now: the next Play goes to the level";
}
