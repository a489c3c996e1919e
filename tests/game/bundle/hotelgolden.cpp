// The runs behind each hotel's golden pictures: see hotelgolden.h.
#include "hotelgolden.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cv/prefsdb.h"
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include "levelplayer.h"
#include "lookuplog.h"

namespace fs = std::filesystem;

namespace hotelgolden {

namespace {

// A few groups placed and served: the front group to a room in turn, its
// luggage, its door, a dish or towels for the room served before.
std::string ServeTouches(const THotel& h, const std::vector<levelplayer::TRoomSpot>& rooms, long frames)
{
    std::ostringstream csv;
    size_t k = 0;
    // A round takes 100 frames and starts only if it ends before the run does, so no round is cut
    // short. With 300 frames the rounds start at 60 and 160; 260 is refused because 360 is past
    // the end. An empty room list gives an empty script, which also keeps the modulo below from
    // dividing by zero.
    for (long f = 60; f + 100 < frames && !rooms.empty(); f += 100, ++k) {
        const levelplayer::TRoomSpot& room = rooms[k % rooms.size()];
        // Adding the size before taking one away keeps the unsigned index from wrapping when k is
        // 0: the first round then looks back to the last room of the list. With a single room,
        // both names mean that same room.
        const levelplayer::TRoomSpot& before = rooms[(k + rooms.size() - 1) % rooms.size()];
        levelplayer::Drag(csv, f, h.queue[0], h.queue[1], levelplayer::DoorX(room), levelplayer::DoorY(room));
        levelplayer::Tap(csv, f + 21, h.luggage[0], h.luggage[1]);
        levelplayer::Tap(csv, f + 38, levelplayer::DoorX(room), levelplayer::DoorY(room) - 30);
        // Even rounds fetch towels and odd rounds a dish, so the two rounds of a 300-frame run
        // cover both. The tap on the earlier room's door comes 17 frames later, after the item has
        // been asked for.
        levelplayer::Tap(csv, f + 55, (k % 2) ? h.dish[0] : h.towels[0], (k % 2) ? h.dish[1] : h.towels[1]);
        levelplayer::Tap(csv, f + 72, levelplayer::DoorX(before), levelplayer::DoorY(before) - 30);
    }
    return csv.str();
}

// Drops the lines that begin with the lookup prefix, which ExpectShot's runs switch on, so that a
// failure message shows what happened in play. Each line kept ends with a newline, even if the
// log's last one had none.
std::string WithoutLookups(const std::string& log)
{
    std::istringstream in(log);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("File lookup:", 0) != 0)
            out += line + "\n";
    return out;
}

} // namespace

void HotelGolden::SetUp()
{
    if (!fs::exists(gamerun::kProgram))
        GTEST_SKIP() << "the program is not built: " << gamerun::kProgram;
}

// Runs the program once and holds the run to three things: a log free of the listed complaints, no
// missing bundle files, and a picture that matches the golden of the given name. The checks are
// non-fatal, so one failed run reports all of them and the frame is still returned; a caller that
// must stop has to look at HasFailure itself.
goldentest::TImageRGBA ExpectShot(const std::string& dir, const std::string& bundle, const std::string& name,
                                  const std::vector<std::string>& options, std::string* log)
{
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = dir + "/home";
    spec.options = options;
    spec.timeoutSeconds = 300;
    // The missing-file check below reads the lookup lines of the log, and this variable turns them
    // on. Without it the list would have nothing to be built from.
    spec.env = {{"VANTREL_LOG_LOOKUPS", "1"}};
    const gamerun::TShot shot = gamerun::RunToShot(spec, dir + "/" + name + ".png");
    EXPECT_EQ(std::string::npos, shot.run.log.find("Lua error")) << shot.run.log;
    EXPECT_EQ(std::string::npos, shot.run.log.find("is missing")) << shot.run.log;
    EXPECT_EQ(std::string::npos, shot.run.log.find("is left out")) << shot.run.log;
    std::string list;
    // Paths containing "/static_mode." are let through; any other missing file goes into the list,
    // one per line, so the failure names them all at once.
    for (const std::string& m : lookuplog::MissingFiles(shot.run.log, bundle + "/assets"))
        if (m.find("/static_mode.") == std::string::npos)
            list += "  " + m + "\n";
    EXPECT_EQ("", list) << name << ": files asked for and not in the bundle:\n" << list;
    std::string why;
    // The run's log goes with a difference: the taps it queued and dropped show where
    // play went another way.
    EXPECT_TRUE(gamerun::ShotMatchesGolden(dir + "/" + name + ".png", "tests/game/bundle/golden", name.c_str(),
                                           gamerun::kGoldenTolerance, gamerun::kGoldenMaxFraction,
                                           dir + "/" + name + ".actual.png", &why))
        << name << ": " << why << "the run's log (file lookups left out):\n" << WithoutLookups(shot.run.log);
    if (log)
        *log = shot.run.log;
    return shot.frame;
}

namespace {

// Shared by the touch script, the frame option and the count of luggage taps, which must agree. At
// 66 ms a frame it is 19.8 seconds of play.
const long kInPlayFrames = 300;

// The level's bundle in dir and the touches of its run in play; the options
// of that run.
std::vector<std::string> PrepareInPlay(const THotel& hotel, int level, int servedFirstFrom, const std::string& dir,
                                       std::string* bundle)
{
    *bundle = levelbundle::Make(dir, hotel.venue, level);
    const auto rooms = levelplayer::FromColumnFirst(
        levelplayer::GuestRooms(*bundle + "/assets/levels/level" + std::to_string(level) + ".csv"), servedFirstFrom);
    // A fatal assertion cannot be used in a function that returns a value. With no rooms the test
    // is marked as failed and the run goes on with an empty touch file.
    EXPECT_FALSE(rooms.empty());
    std::ofstream(dir + "/touches.csv") << ServeTouches(hotel, rooms, kInPlayFrames);
    return {"--frames=" + std::to_string(kInPlayFrames), "--frame-ms=66", "--touches=" + dir + "/touches.csv"};
}

} // namespace

// Plays the level with the scripted touches, compares the last frame with its golden, then reads
// the log to see whether the luggage taps landed. The picture's name holds the level but not the
// venue, so two hotels tested at the same level number would share one golden.
goldentest::TImageRGBA ExpectLevelInPlay(const THotel& hotel, int level, int servedFirstFrom)
{
    const std::string name = "play_level" + std::to_string(level);
    const std::string dir = filestest::MakeTempDir(name.c_str());
    std::string bundle;
    const std::vector<std::string> options = PrepareInPlay(hotel, level, servedFirstFrom, dir, &bundle);
    const long frames = kInPlayFrames;
    std::string log;
    goldentest::TImageRGBA frame = ExpectShot(dir, bundle, name, options, &log);
    // The scripted player taps the middle of the drawn luggage: its first
    // piece is drawn there each time a group has just been placed, so the
    // taps reach a piece (a tap on nothing leaves a line in the log); one
    // may find the place empty when its group's room was taken.
    const std::string astray =
        "Tap at (" + std::to_string(hotel.luggage[0]) + ", " + std::to_string(hotel.luggage[1]) + ") on nothing";
    size_t taps = 0, astrayTaps = 0;
    // Repeats the loop bounds of ServeTouches to learn how many luggage taps were sent, so the two
    // loops must change together. For 300 frames it gives 2, and the check below then allows one
    // stray tap but not two.
    for (long f = 60; f + 100 < frames; f += 100)
        ++taps;
    for (size_t at = log.find(astray); at != std::string::npos; at = log.find(astray, at + 1))
        ++astrayTaps;
    EXPECT_LT(astrayTaps, taps) << name << ": every luggage tap hit nothing\n" << WithoutLookups(log);
    // The folder stays after a failure, with the bundle, touches and pictures needed to look into
    // it. HasFailure covers the whole test, so an earlier failure in the same test keeps it too.
    if (!::testing::Test::HasFailure())
        fs::remove_all(dir);
    return frame;
}

// Shows that the golden comparison notices a wrong goal: it repeats the run of ExpectLevelInPlay
// with the goal raised by one and expects the match to fail. The arguments must be those the
// golden was made with, or the pixels would differ as well.
void ExpectGoalOneHigherFailsItsGolden(const THotel& hotel, int level, int servedFirstFrom)
{
    // Its frame is no golden picture: it must not become one.
    if (goldentest::UpdatingGoldens())
        GTEST_SKIP() << "the golden pictures are being made";
    const std::string name = "play_level" + std::to_string(level);
    const std::string dir = filestest::MakeTempDir((name + "-goal").c_str());
    std::string bundle;
    gamerun::TRunSpec spec;
    // This call fills in the bundle path, so it has to come before the path is copied into the
    // spec.
    spec.options = PrepareInPlay(hotel, level, servedFirstFrom, dir, &bundle);
    spec.bundle = bundle;
    spec.home = dir + "/home";
    spec.timeoutSeconds = 300;
    // The level file's goal row, one higher.
    const std::string file = bundle + "/assets/levels/level" + std::to_string(level) + ".csv";
    // The whole file is read into memory first, because opening it for writing further down
    // empties it.
    std::istringstream in(levelbundle::Slurp(file));
    std::ostringstream out;
    int goal = 0;
    for (std::string line; std::getline(in, line);) {
        // Only the first goal row is changed, since goal is no longer 0 after it. A row
        // "Goal,1200" becomes "Goal,1201"; anything after the number on that row is dropped.
        if (line.rfind("Goal,", 0) == 0 && goal == 0) {
            goal = std::stoi(line.substr(5)) + 1;
            line = "Goal," + std::to_string(goal);
        }
        out << line << "\n";
    }
    ASSERT_GT(goal, 1) << file << " has no goal row";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << out.str();
    const gamerun::TShot shot = gamerun::RunToShot(spec, dir + "/" + name + ".png");
    std::string why;
    EXPECT_FALSE(gamerun::ShotMatchesGolden(dir + "/" + name + ".png", "tests/game/bundle/golden", name, gamerun::kGoldenTolerance,
                                            gamerun::kGoldenMaxFraction, dir + "/" + name + ".actual.png", &why))
        << name << " with the goal " << goal << " passed as its golden";
    // The pixels pass within their tolerance: the HUD's goal alone tells.
    EXPECT_EQ(std::string::npos, why.find("pixels differ")) << why;
    EXPECT_NE(std::string::npos, why.find("goal: Goal: " + std::to_string(goal))) << why;
    if (!::testing::Test::HasFailure())
        fs::remove_all(dir);
}

// Reaches the screens after a win without playing the level: the win is queued from the level's
// script, and the player's purse and purchases are written to the preferences before the program
// starts.
void ExpectAfterWin(const THotel& hotel, const char* name, bool toShop, int frames)
{
    const std::string dir = filestest::MakeTempDir(name);
    const std::string bundle = levelbundle::Make(dir, hotel.venue, hotel.wonLevel);
    std::ofstream(bundle + "/assets/scripts/game.lua", std::ios::app)
        << "\ntable.insert(gCommandQueue, function() GoTo('goWin') end)\n";
    const std::string home = dir + "/home";
    fs::create_directories(home + "/tarrowin");
    const int level = hotel.wonLevel;
    const int earned = hotel.starBucks;
    gamerun::WithPlayerPrefs(home, [level, earned](ZI50::TPrefsDB& db) {
        db.SetStr("name", "Ann", 0, true);
        db.SetCurrentUser(0);
        // Enough star-bucks earned in the hotel for the five bought.
        db.SetInt(ZI50::str::getFormatted("star_bucks-%d", level - 1), earned, 0, true);
        // For level 10 this marks items 8 to 12 as bought.
        for (int item = level - 2; item < level + 3; ++item)
            db.SetInt(ZI50::str::getFormatted("special_room_item_bought-%d", item), 1, 0, true);
    });
    std::ostringstream touches;
    // The taps come at fixed frames, so the run must outlast the last one: frame 180 for the shop,
    // or 205 when the hotel has a popup. A run of 200 frames suits only a hotel without one.
    gamerun::Tap(touches, 150, 100, 100);
    gamerun::Tap(touches, 165, 512, 650);
    if (toShop) {
        gamerun::Tap(touches, 180, hotel.shop[0], hotel.shop[1]);
        if (hotel.popup)
            gamerun::Tap(touches, 205, hotel.popupAt[0], hotel.popupAt[1]);
    }
    std::ofstream(dir + "/touches.csv") << touches.str();
    ExpectShot(dir, bundle, name,
               {"--frames=" + std::to_string(frames), "--frame-ms=33", "--touches=" + dir + "/touches.csv"});
    if (!::testing::Test::HasFailure())
        fs::remove_all(dir);
}

void ExpectLuggageNumbersAboveTheBar(const THotel& hotel, int level)
{
    const std::string dir = filestest::MakeTempDir("luggage");
    const std::string bundle = levelbundle::Make(dir, hotel.venue, level);
    const auto rooms = levelplayer::GuestRooms(bundle + "/assets/levels/level" + std::to_string(level) + ".csv");
    ASSERT_FALSE(rooms.empty());
    std::ostringstream touches;
    // One group is sent to the first room and nothing taps its luggage afterwards, so the
    // suitcases are still waiting when the run ends 60 frames later.
    levelplayer::Drag(touches, 40, hotel.queue[0], hotel.queue[1], levelplayer::DoorX(rooms[0]),
                      levelplayer::DoorY(rooms[0]));
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = dir + "/home";
    spec.options = {"--frames=100", "--frame-ms=66", "--touches=" + gamerun::WriteTouches(dir, touches)};
    const gamerun::TShot shot = gamerun::RunToShot(spec, dir + "/luggage.png");
    const goldentest::TImageRGBA& frame = shot.frame;
    ASSERT_EQ(1024, frame.width) << shot.run.log;
    // The suitcase's body colour; the bar's top edge (its brown band).
    const int r = 181, g = 101, b = 29, barTop = 676;
    int lowest = -1;
    // Scans upwards one row at a time from just above the bar, so the first row that matches is
    // the lowest edge of a suitcase. More than 3 pixels near the colour are needed, which keeps a
    // few stray ones from counting. If no row down from 560 matches, the value stays -1.
    for (int y = barTop - 1; y >= 560 && lowest < 0; --y)
        if (goldentest::CountColour(frame, r, g, b, 0, y, 1024, y + 1, 8) > 3)
            lowest = y;
    ASSERT_GE(lowest, 0) << "no luggage waits in the lobby";
    // With the bar at 676, the lowest suitcase row may be 656 at most.
    EXPECT_LE(lowest, barTop - 20) << "a suitcase stands so low that its number slips under the bar";
    if (!::testing::Test::HasFailure())
        fs::remove_all(dir);
}

void ExpectEndlessLivesClear(int venue, int level, const char* name, const std::vector<TTopArea>& areas)
{
    const std::string dir = filestest::MakeTempDir(name);
    const std::string bundle = levelbundle::MakeEndless(dir, venue, level);
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = dir + "/home";
    spec.options = {"--frames=40", "--frame-ms=33"};
    const gamerun::TShot shot = gamerun::RunToShot(spec, dir + "/endless.png");
    ASSERT_EQ(1024, shot.frame.width) << shot.run.log;
    for (const TTopArea& a : areas) {
        const int red = goldentest::CountColour(shot.frame, 226, 51, 47, a.x0, a.y0, a.x1, a.y1, 30);
        const int tab = goldentest::CountColour(shot.frame, 94, 35, 1, a.x0, a.y0, a.x1, a.y1, 12);
        // An area meant to hold the hearts needs more than 400 red pixels. Any other area must
        // have no pixel of either colour, so a single one left behind fails it.
        if (a.hearts) {
            EXPECT_GT(red, 5 * 80) << a.what;
        } else {
            EXPECT_EQ(red, 0) << a.what;
            EXPECT_EQ(tab, 0) << a.what;
        }
    }
    std::string why;
    const std::string golden = std::string(VANTREL_SOURCE_DIR) + "/tests/game/bundle/golden/" + name + ".png";
    // Only the top right corner is compared, from x 560 to the right edge and 180 pixels down. An
    // endless shift draws its groups at random, and a full frame would also compare the guests in
    // the lobby.
    EXPECT_TRUE(goldentest::MatchesGoldenFile(golden, goldentest::Crop(shot.frame, 560, 0, 464, 180),
                                              gamerun::kGoldenTolerance, gamerun::kGoldenMaxFraction,
                                              dir + "/" + name + ".actual.png", &why))
        << why;
    if (!::testing::Test::HasFailure())
        fs::remove_all(dir);
}

} // namespace hotelgolden
