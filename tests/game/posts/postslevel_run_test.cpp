// The real program on a first-hotel level with every post the level file
// can name (postslevel.csv beside this file): each post stands at its
// place of the first hotel, on its floor and clear of the elevator shaft,
// and the whole frame matches its golden image. The wake-up phone is an
// upgrade of the second hotel: a player who bought it finds it in the lobby
// there, on a level of that hotel. A tap on the newspaper rack
// sends the heroine up to it; she comes away with the paper and leaves the
// rack empty.
// Set VANTREL_UPDATE_GOLDEN=1 to rewrite the golden images.
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/prefsdb.h"
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include "vantrel5/entry.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string kHere = std::string(VANTREL_SOURCE_DIR) + "/tests/game/posts";

// Pixels within 24 on each channel of (r, g, b) in the box.
int pixels(const goldentest::TImageRGBA& image, int r, int g, int b, int x0, int y0, int x1, int y1)
{
    return goldentest::CountColour(image, r, g, b, x0, y0, x1, y1, 24);
}

// A player, Ann, who bought the upgrade id, in the player folder of home.
void BuyUpgrade(const std::string& home, const char* id)
{
    using namespace ZI50;
    gamerun::WithPlayerPrefs(home, [&](TPrefsDB& db) {
        db.SetStr("name", "Ann", 0, true);
        db.SetCurrentUser(0);
        db.SetStr(str::getFormatted("key_upgrade_purchase-%s", id), "1", 0);
    });
}

// The level beside this file played in a hotel for frames, with the
// touches given (a touches file's lines), up to its last frame.
class PostsLevelRun : public ::testing::Test
{
protected:
    void SetUp() override { dir = filestest::MakeTempDir("postsrun"); }
    void TearDown() override
    {
        if (!HasFailure())
            fs::remove_all(dir);
    }
    // Level 2 is the file beside this test; another level is the bundle's.
    void play(int venue, long frames, const std::string& touches = "", int level = 2)
    {
        const std::string bundle = levelbundle::Make(dir, venue, level);
        if (level == 2)
            fs::copy_file(kHere + "/postslevel.csv", bundle + "/assets/levels/level2.csv",
                          fs::copy_options::overwrite_existing);
        const std::string png = dir + "/last.png";
        gamerun::TRunSpec spec;
        spec.bundle = bundle;
        spec.home = home();
        spec.options = {"--frames=" + std::to_string(frames), "--screenshot=" + png};
        if (!touches.empty()) {
            std::ofstream(dir + "/touches.csv") << touches;
            spec.options.push_back("--touches=" + dir + "/touches.csv");
        }
        gamerun::TRun run = gamerun::RunGame(spec);
        ASSERT_EQ(0, run.status) << run.log;
        EXPECT_EQ(("\n" + run.log).find("\nERROR: "), std::string::npos) << run.log;
        EXPECT_EQ("", gamerun::OwnLeaks(run.log));
        ASSERT_TRUE(goldentest::ReadPng(png, &frame)) << png;
        ASSERT_EQ(1024, frame.width);
    }
    std::string home() const { return dir + "/home"; }
    void expectGolden(const std::string& name)
    {
        std::string why;
        EXPECT_TRUE(goldentest::MatchesGoldenFile(kHere + "/golden/" + name + ".png", frame, 12, 0.005,
                                                  std::string(VANTREL_BINARY_DIR) + "/" + name + ".actual.png",
                                                  &why))
            << why;
    }

    std::string dir;
    goldentest::TImageRGBA frame;
};

} // namespace

TEST_F(PostsLevelRun, EveryPostOfTheFirstHotelStandsAtItsPlace)
{
    ASSERT_NO_FATAL_FAILURE(play(1, 60));
    // The bin's grey body stands on the lobby's front floor by the right
    // lift, as in the hotel's levels: clear of the back wall where the
    // queue's hearts would cover it and of the luggage's rows, not sunk under
    // the bottom bar.
    EXPECT_GT(pixels(frame, 0x6d, 0x7b, 0x86, 920, 600, 962, 675), 300) << "bin on the floor";
    EXPECT_LT(pixels(frame, 0x6d, 0x7b, 0x86, 920, 500, 962, 590), 20) << "bin at the back wall";
    EXPECT_EQ(pixels(frame, 0x6d, 0x7b, 0x86, 920, 680, 962, 768), 0) << "bin below the floor";
    // The newspaper rack's paper on the top floor, left of the shaft at column 10.
    EXPECT_GT(pixels(frame, 0xfb, 0xfb, 0xf5, 58, 60, 118, 110), 100) << "rack with its paper";
    // The mop's blue bucket upstairs by the lounge, not on its level row.
    EXPECT_GT(pixels(frame, 0x2e, 0x86, 0xc1, 445, 70, 505, 128), 100) << "mop bucket";
    expectGolden("postslevel");
}

TEST_F(PostsLevelRun, TheBoughtPhoneStandsInTheSecondHotelsLobby)
{
    BuyUpgrade(home(), "UPGRADE_WAKEPHONE_V2");
    ASSERT_NO_FATAL_FAILURE(play(2, 60, "", 11));
    // Its red handset on the lobby's back wall above the bin, where the
    // hotel's script puts it.
    EXPECT_GT(pixels(frame, 0xc0, 0x39, 0x2b, 520, 460, 580, 540), 100) << "phone in the lobby";
    expectGolden("phonelevel");
}

TEST_F(PostsLevelRun, ATapOnTheRackSendsTheHeroineUpForItsPaper)
{
    ASSERT_NO_FATAL_FAILURE(play(1, 800, "70,began,88,95\n72,ended,88,95\n"));
    // Her red dress on the top floor by the rack (resting, she stands a
    // step aside, clear of it), with the paper in hand; the rack shows.
    EXPECT_GT(pixels(frame, 0xd1, 0x19, 0x17, 0, 10, 300, 130), 100) << "the heroine is not by the rack";
    EXPECT_GT(pixels(frame, 0xfb, 0xf6, 0xee, 0, 30, 300, 80), 100) << "no paper in her hands";
    EXPECT_EQ(pixels(frame, 0xd1, 0x19, 0x17, 58, 60, 118, 130), 0) << "she rests in front of the rack";
}
