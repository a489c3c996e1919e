// The fifth hotel (Ravenhill Manor) as the player sees it, against golden
// images: two levels in play (one whose west wing rises, and the busiest,
// on level corridors), the lobby on the right with the guests coming in by the
// great door, its shop with a pop-up and its VIP suite half decorated after
// a win. The bats, candles and batter run on fixed cycles, so every run
// shows the same frame.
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

// A few groups placed and served on the manor's board: the front group of
// the queue by the great door to a room in turn, its luggage, its door, a
// dish from the lobby's buffet or towels from the linen closet of floor 3
// for the room served before.
std::string ManorTouches(const std::vector<levelplayer::TRoomSpot>& rooms, long frames)
{
    const int queue[2] = {850, 630}, luggage[2] = {640, 660}, dish[2] = {460, 545}, towels[2] = {745, 90};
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

class ManorGolden : public ::testing::Test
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
void ExpectManorShot(const std::string& dir, const std::string& bundle, const std::string& name,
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

// A level twenty seconds in: guests at their doors and in the lobby, bats
// about the great hall.
void ExpectManorLevelInPlay(int level)
{
    const std::string name = "play_level" + std::to_string(level);
    const std::string dir = filestest::MakeTempDir(name.c_str());
    const std::string bundle = levelbundle::Make(dir, 5, level);
    const auto rooms = levelplayer::GuestRooms(bundle + "/assets/levels/level" + std::to_string(level) + ".csv");
    ASSERT_FALSE(rooms.empty());
    const long frames = 300;
    std::ofstream(dir + "/touches.csv") << ManorTouches(rooms, frames);
    ExpectManorShot(dir, bundle, name,
                     {"--frames=" + std::to_string(frames), "--frame-ms=66", "--touches=" + dir + "/touches.csv"});
    if (!::testing::Test::HasFailure())
        fs::remove_all(dir);
}

} // namespace

// The west wing's corridors rise to the right, the old lift on the slope,
// the servants' lift on the level part.
TEST_F(ManorGolden, RisingWingInPlay)
{
    ExpectManorLevelInPlay(44);
}

// The story's last level: four ghosts, dogs, the skater, vases, both
// disaster switches and the servants' lift.
TEST_F(ManorGolden, LastLevelInPlay)
{
    ExpectManorLevelInPlay(50);
}

// The win of level 42 with a player who owns five of the suite's ten
// decorations (the censer table, the floor, the walls, the bed and the
// chandeliers): frames are 33 ms; the count-up is ended at frame 150
// and "next" opens the suite at 165; from the suite "Next Level" leads to
// the shop at 180, where the lobby wall's pop-up opens. The frame of
// dir/<name>.png against its golden image.
void ExpectAfterLevel42(const char* name, bool toShop, int frames)
{
    const std::string dir = filestest::MakeTempDir(name);
    const std::string bundle = levelbundle::Make(dir, 5, 42);
    std::ofstream(bundle + "/assets/scripts/game.lua", std::ios::app)
        << "\ntable.insert(gCommandQueue, function() GoTo('goWin') end)\n";
    const std::string home = dir + "/home";
    fs::create_directories(home + "/tarrowin");
    gamerun::WithPlayerPrefs(home, [](ZI50::TPrefsDB& db) {
        db.SetStr("name", "Ann", 0, true);
        db.SetCurrentUser(0);
        db.SetInt("star_bucks-41", 45, 0, true);
        for (int item = 40; item < 45; ++item)
            db.SetInt(ZI50::str::getFormatted("special_room_item_bought-%d", item), 1, 0, true);
    });
    std::ostringstream touches;
    gamerun::Tap(touches, 150, 100, 100);
    gamerun::Tap(touches, 165, 512, 650);
    if (toShop) {
        gamerun::Tap(touches, 180, 875, 40);
        // The lobby floor's button by the reception: its pop-up opens.
        gamerun::Tap(touches, 205, 920, 540);
    }
    std::ofstream(dir + "/touches.csv") << touches.str();
    ExpectManorShot(dir, bundle, name,
                     {"--frames=" + std::to_string(frames), "--frame-ms=33", "--touches=" + dir + "/touches.csv"});
    if (!::testing::Test::HasFailure())
        fs::remove_all(dir);
}

// The manor's suite after the win, half decorated, the censer's mist rising.
TEST_F(ManorGolden, VipSuiteHalfDecorated)
{
    ExpectAfterLevel42("vip_ravenhill", false, 200);
}

// The shop before level 43 on the manor's board, with the pop-up of the
// great runner over its preview.
TEST_F(ManorGolden, ShopBeforeLevel43)
{
    ExpectAfterLevel42("shop_level43", true, 230);
}
