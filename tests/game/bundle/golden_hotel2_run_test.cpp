// The second hotel (Frostfall Lodge) as the player sees it, against golden
// images: its first and last levels in play, its VIP suite with half of its
// decorations bought after a win, and the shop before level 13 with the new
// elevator pointed out. The fire and the snow run on fixed cycles, so every
// run shows the same frame. VANTREL_UPDATE_GOLDEN=1 rewrites the images.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cv/prefsdb.h"
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include "levelplayer.h"
#include "lookuplog.h"

namespace fs = std::filesystem;

namespace {

// A few groups placed and served on the lodge's board: the front group to a
// room in turn, its luggage, its door, a dish from the buffet or towels from
// the closet for the room served before.
std::string LodgeTouches(const std::vector<levelplayer::TRoomSpot>& rooms, long frames)
{
    const int queue[2] = {95, 620}, luggage[2] = {606, 632}, dish[2] = {930, 616}, towels[2] = {900, 80};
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

void ExpectLodgeGolden(const std::string& shot, const std::string& dir, const char* name)
{
    std::string why;
    EXPECT_TRUE(gamerun::ShotMatchesGolden(shot, "tests/game/bundle/golden", name, gamerun::kGoldenTolerance,
                                           gamerun::kGoldenMaxFraction, dir + "/" + name + ".actual.png", &why))
        << name << ": " << why;
}

// Runs the bundle with the options to its last frame, dir/<name>.png; every
// file the run asked for is in the bundle (the board's optional overlay for
// its baked background aside).
std::string LodgeShot(const std::string& dir, const std::string& bundle, const char* name,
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
    std::string list;
    for (const std::string& m : lookuplog::MissingFiles(shot.run.log, bundle + "/assets"))
        if (m.find("/static_mode.") == std::string::npos)
            list += "  " + m + "\n";
    EXPECT_EQ("", list) << name << ": files asked for and not in the bundle:\n" << list;
    return dir + "/" + name + ".png";
}

class LodgeGolden : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(gamerun::kProgram))
            GTEST_SKIP() << "the program is not built: " << gamerun::kProgram;
    }
};

} // namespace

// A level twenty seconds in: guests at their doors and in the lobby, the
// fire burning, the snow falling past the windows.
static void ExpectLodgeLevelInPlay(int level, int servedFirstFrom = 0)
{
    const std::string name = "play_level" + std::to_string(level);
    const std::string dir = filestest::MakeTempDir(name.c_str());
    const std::string bundle = levelbundle::Make(dir, 2, level);
    const auto rooms = levelplayer::FromColumnFirst(
        levelplayer::GuestRooms(bundle + "/assets/levels/level" + std::to_string(level) + ".csv"), servedFirstFrom);
    ASSERT_FALSE(rooms.empty());
    const long frames = 300;
    std::ofstream(dir + "/touches.csv") << LodgeTouches(rooms, frames);
    ExpectLodgeGolden(LodgeShot(dir, bundle, name.c_str(),
                                {"--frames=" + std::to_string(frames), "--frame-ms=66",
                                 "--touches=" + dir + "/touches.csv"}),
                      dir, name.c_str());
    if (!::testing::Test::HasFailure())
        fs::remove_all(dir);
}

TEST_F(LodgeGolden, FirstLevelInPlay)
{
    ExpectLodgeLevelInPlay(11);
}

// The busiest level: three elevators, dogs, the skater, vases and both
// disaster switches on the board.
TEST_F(LodgeGolden, LastLevelInPlay)
{
    ExpectLodgeLevelInPlay(20);
}

// A level whose corridor turns: from column 66 the wall, the floor and the
// lobby rise to the right, with a room of floors 1 and 2, the closet, the
// buffet and the right elevator on the turn.
TEST_F(LodgeGolden, RisingCorridorInPlay)
{
    ExpectLodgeLevelInPlay(16, 66);
}

// The win of level 12 with a player who owns five of the suite's ten
// decorations (the rug, the blankets, the lamp, the sofas and the walls):
// frames are 33 ms; the count-up is ended at frame 150 and "next" opens the
// suite at 165; from the suite "continue" (where the first hotel's lesson
// has its "skip") leads to the shop at 180. The frame of dir/<name>.png.
std::string AfterLevel12(const std::string& dir, const char* name, bool toShop, int frames)
{
    const std::string bundle = levelbundle::Make(dir, 2, 12);
    std::ofstream(bundle + "/assets/scripts/game.lua", std::ios::app)
        << "\ntable.insert(gCommandQueue, function() GoTo('goWin') end)\n";
    const std::string home = dir + "/home";
    fs::create_directories(home + "/tarrowin");
    gamerun::WithPlayerPrefs(home, [](ZI50::TPrefsDB& db) {
        db.SetStr("name", "Ann", 0, true);
        db.SetCurrentUser(0);
        // 33 star-bucks spent of the 45 earned in the hotel.
        db.SetInt("star_bucks-11", 45, 0, true);
        for (int item = 10; item < 15; ++item)
            db.SetInt(ZI50::str::getFormatted("special_room_item_bought-%d", item), 1, 0, true);
    });
    std::ostringstream touches;
    gamerun::Tap(touches, 150, 100, 100);
    gamerun::Tap(touches, 165, 512, 650);
    if (toShop)
        gamerun::Tap(touches, 180, 904, 42);
    std::ofstream(dir + "/touches.csv") << touches.str();
    return LodgeShot(dir, bundle, name,
                     {"--frames=" + std::to_string(frames), "--frame-ms=33", "--touches=" + dir + "/touches.csv"});
}

// The lodge's suite after the win, half decorated.
TEST_F(LodgeGolden, VipSuiteHalfDecorated)
{
    const std::string dir = filestest::MakeTempDir("vip_lodge");
    ExpectLodgeGolden(AfterLevel12(dir, "vip_lodge", false, 200), dir, "vip_lodge");
    if (!HasFailure())
        fs::remove_all(dir);
}

// The shop before level 13 points out the lodge's third elevator, which
// that level adds, with its notice.
TEST_F(LodgeGolden, ShopPointsOutTheNewElevator)
{
    const std::string dir = filestest::MakeTempDir("shop_level13");
    ExpectLodgeGolden(AfterLevel12(dir, "shop_level13", true, 230), dir, "shop_level13");
    if (!HasFailure())
        fs::remove_all(dir);
}
