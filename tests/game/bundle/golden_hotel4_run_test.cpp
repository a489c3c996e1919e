// The fourth hotel (the Tiki Lagoon) as the player sees it, against golden
// images: its first and last levels in play and a level whose corridor
// rises on the right, the lobby on the left with the
// guests coming in from the beach, the torches and the fire bowl burning;
// its shop with a pop-up; its VIP suite half decorated after a win. The
// fires run on fixed cycles, so every run shows the same frame.
// VANTREL_UPDATE_GOLDEN=1 rewrites the images.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cv/prefsdb.h"
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include "levelplayer.h"
#include "lookuplog.h"

namespace fs = std::filesystem;

namespace {

// A few groups placed and served on the resort's board: the front group of
// the queue by the beach entrance to a room in turn, its luggage, its door,
// a dish from the lobby's buffet or towels from the closet of floor 1 for
// the room served before.
std::string LagoonTouches(const std::vector<levelplayer::TRoomSpot>& rooms, long frames)
{
    const int queue[2] = {95, 620}, luggage[2] = {560, 660}, dish[2] = {930, 616}, towels[2] = {565, 398};
    std::ostringstream csv;
    size_t k = 0;
    for (long f = 60; f + 100 < frames && !rooms.empty(); f += 100, ++k) {
        const levelplayer::TRoomSpot& room = rooms[k % rooms.size()];
        const levelplayer::TRoomSpot& before = rooms[(k + rooms.size() - 1) % rooms.size()];
        levelplayer::Drag(csv, f, queue[0], queue[1], levelplayer::DoorX(room), levelplayer::DoorY(room));
        levelplayer::Tap(csv, f + 21, luggage[0], luggage[1]);
        levelplayer::Tap(csv, f + 38, levelplayer::DoorX(room), levelplayer::DoorY(room) - 30);
        levelplayer::Tap(csv, f + 55, (k % 2) ? dish[0] : towels[0], (k % 2) ? dish[1] : towels[1]);
        levelplayer::Tap(csv, f + 72, levelplayer::DoorX(before), levelplayer::DoorY(before) - 30);
    }
    return csv.str();
}

class LagoonGolden : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(gamerun::kProgram))
            GTEST_SKIP() << "the program is not built: " << gamerun::kProgram;
    }
};

// Runs the bundle with the options to its last frame and compares it with
// its golden image; every file the run asked for is in the bundle (the
// board's optional overlay for its baked background aside).
void ExpectLagoonShot(const std::string& dir, const std::string& bundle, const std::string& name,
                      const std::vector<std::string>& options)
{
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = dir + "/home";
    spec.options = options;
    spec.timeoutSeconds = 300;
    spec.env = {{"VANTREL_LOG_LOOKUPS", "1"}};
    const gamerun::TShot shot = gamerun::RunToShot(spec, dir + "/" + name + ".png");
    EXPECT_EQ(std::string::npos, shot.run.log.find("Lua error")) << shot.run.log;
    EXPECT_EQ(std::string::npos, shot.run.log.find("is missing")) << shot.run.log;
    EXPECT_EQ(std::string::npos, shot.run.log.find("is left out")) << shot.run.log;
    std::string list;
    for (const std::string& m : lookuplog::MissingFiles(shot.run.log, bundle + "/assets"))
        if (m.find("/static_mode.") == std::string::npos)
            list += "  " + m + "\n";
    EXPECT_EQ("", list) << name << ": files asked for and not in the bundle:\n" << list;
    std::string why;
    EXPECT_TRUE(gamerun::ShotMatchesGolden(dir + "/" + name + ".png", "tests/game/bundle/golden", name.c_str(),
                                           gamerun::kGoldenTolerance, gamerun::kGoldenMaxFraction,
                                           dir + "/" + name + ".actual.png", &why))
        << name << ": " << why;
}

// A level twenty seconds in: guests at their doors and in the lobby, the
// fires burning; the rooms from column servedFirstFrom on are served first.
void ExpectLagoonLevelInPlay(int level, int servedFirstFrom = 0)
{
    const std::string name = "play_level" + std::to_string(level);
    const std::string dir = filestest::MakeTempDir(name.c_str());
    const std::string bundle = levelbundle::Make(dir, 4, level);
    const auto rooms = levelplayer::FromColumnFirst(
        levelplayer::GuestRooms(bundle + "/assets/levels/level" + std::to_string(level) + ".csv"), servedFirstFrom);
    ASSERT_FALSE(rooms.empty());
    const long frames = 300;
    std::ofstream(dir + "/touches.csv") << LagoonTouches(rooms, frames);
    ExpectLagoonShot(dir, bundle, name,
                     {"--frames=" + std::to_string(frames), "--frame-ms=66", "--touches=" + dir + "/touches.csv"});
    if (!::testing::Test::HasFailure())
        fs::remove_all(dir);
}

} // namespace

TEST_F(LagoonGolden, FirstLevelInPlay)
{
    ExpectLagoonLevelInPlay(31);
}

// The busiest level: dogs, the skaters, the clown among the vases and both
// disaster switches.
TEST_F(LagoonGolden, LastLevelInPlay)
{
    ExpectLagoonLevelInPlay(40);
}

// A level whose corridor turns: from column 66 the wall, the floors and the
// lobby rise to the right, with a room of floor 1, the ice machine, the
// buffet's end and the right elevator on the turn.
TEST_F(LagoonGolden, RisingCorridorInPlay)
{
    ExpectLagoonLevelInPlay(35, 66);
}

// The win of level 32 with a player who owns five of the suite's ten
// decorations (the tiki head, the carpet, the hibiscus, the carved walls and
// the bed): frames are 33 ms; the count-up is ended at frame 150 and "next"
// opens the suite at 165; from the suite "Next Level" leads to the shop at
// 180, where the lobby floor's pop-up opens. The frame of dir/<name>.png
// against its golden image.
void ExpectAfterLevel32(const char* name, bool toShop, int frames)
{
    const std::string dir = filestest::MakeTempDir(name);
    const std::string bundle = levelbundle::Make(dir, 4, 32);
    std::ofstream(bundle + "/assets/scripts/game.lua", std::ios::app)
        << "\ntable.insert(gCommandQueue, function() GoTo('goWin') end)\n";
    const std::string home = dir + "/home";
    fs::create_directories(home + "/tarrowin");
    gamerun::WithPlayerPrefs(home, [](ZI50::TPrefsDB& db) {
        db.SetStr("name", "Ann", 0, true);
        db.SetCurrentUser(0);
        db.SetInt("star_bucks-31", 45, 0, true);
        for (int item = 30; item < 35; ++item)
            db.SetInt(ZI50::str::getFormatted("special_room_item_bought-%d", item), 1, 0, true);
    });
    std::ostringstream touches;
    gamerun::Tap(touches, 150, 100, 100);
    gamerun::Tap(touches, 165, 512, 650);
    if (toShop) {
        gamerun::Tap(touches, 180, 875, 40);
        // The lobby floor's button: its pop-up opens.
        gamerun::Tap(touches, 205, 500, 630);
    }
    std::ofstream(dir + "/touches.csv") << touches.str();
    ExpectLagoonShot(dir, bundle, name,
                     {"--frames=" + std::to_string(frames), "--frame-ms=33", "--touches=" + dir + "/touches.csv"});
    if (!::testing::Test::HasFailure())
        fs::remove_all(dir);
}

// The resort's suite after the win, half decorated.
TEST_F(LagoonGolden, VipSuiteHalfDecorated)
{
    ExpectAfterLevel32("vip_lagoon", false, 200);
}

// The shop before level 33 on the resort's board, with the pop-up of the
// mosaic lobby over its preview.
TEST_F(LagoonGolden, ShopBeforeLevel33)
{
    ExpectAfterLevel32("shop_level33", true, 230);
}
