// A whole level of our own played by the real program with scripted touches,
// from the first arrival to its end. The won run: a tourist in blue is
// dragged onto the blue room 101, gets its luggage, asks for a photo, pays,
// and the heroine takes the room's laundry bag to the laundry; the score is
// the sum of the scoring table's points for those actions, the flow shows
// the win dialog and the result is saved. Once the group has gone, a hint
// tells the player what the day still waits on (the dirty room, then the
// bag) and goes when the level ends. The lost run: nobody serves the
// group, it runs out of patience in the lobby and the level ends in the
// game-over dialog with nothing saved.
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include "lobbytaps.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Points of "scores.csv" by key.
int Points(const std::string& table, const std::string& key, int cell = 1)
{
    std::istringstream in(table);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size() + 1, key + ",") != 0)
            continue;
        std::istringstream row(line);
        std::string value;
        for (int i = 0; i <= cell; ++i)
            std::getline(row, value, ',');
        return std::stoi(value);
    }
    ADD_FAILURE() << "no row " << key;
    return 0;
}

// Whether the player's preferences hold a global key (the values are sealed).
bool Saved(const std::string& home, const std::string& key)
{
    sqlite3* db = nullptr;
    const std::string path = home + "/tarrowin/prefsdb.dat";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* query = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM globals WHERE key = ?1", -1, &query, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(query, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        found = sqlite3_step(query) == SQLITE_ROW;
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return found;
}

class LevelEndRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = filestest::MakeTempDir("levelend");
        bundle = levelbundle::Make(dir, 1, 2);
    }
    void TearDown() override { fs::remove_all(dir); }

    gamerun::TRun Play(int secondsPerHeart, const std::string& touches, int frames, const std::string& name)
    {
        std::ofstream(bundle + "/assets/levels/level2.csv", std::ios::binary)
            << levelbundle::OneGroupLevel(secondsPerHeart);
        const std::string csv = dir + "/" + name + ".csv";
        std::ofstream(csv) << touches;
        gamerun::TRunSpec spec;
        spec.bundle = bundle;
        spec.home = dir + "/home_" + name;
        spec.timeoutSeconds = 240;
        spec.options = {"--frames=" + std::to_string(frames), "--frame-ms=33",
                        "--screenshot=" + dir + "/" + name + ".png", "--touches=" + csv};
        gamerun::TRun run = gamerun::RunGame(spec);
        EXPECT_EQ(0, run.status) << run.log;
        EXPECT_EQ("", gamerun::OwnLeaks(run.log));
        EXPECT_EQ(("\n" + run.log).find("\nERROR: "), std::string::npos) << run.log;
        return run;
    }
    static void Tap(std::ostringstream& out, int frame, int x, int y)
    {
        out << frame << ",began," << x << "," << y << "\n" << frame + 1 << ",ended," << x << "," << y << "\n";
    }

    std::string dir, bundle;
};

} // namespace

TEST_F(LevelEndRun, ServedToTheEndTheGroupPaysAndTheLevelIsWonAndSaved)
{
    // Frames of 33 ms. The drag from the lobby to room 101, the luggage at
    // the counter, the luggage to the room; the photo once the group asks;
    // the check-out (past the fast-service time); the room's bag; the laundry.
    std::ostringstream touches;
    const lobbytaps::TPoint front = lobbytaps::Queue(1);
    touches << "100,began," << front.x << "," << front.y << "\n";
    for (int i = 1; i <= 15; ++i)
        touches << 100 + i << ",moved," << front.x + (365 - front.x) * i / 15 << ","
                << front.y + (400 - front.y) * i / 15 << "\n";
    touches << "117,ended,365,400\n";
    const lobbytaps::TPoint luggage = lobbytaps::Luggage(1);
    Tap(touches, 260, luggage.x, luggage.y);
    Tap(touches, 420, 330, 340);
    Tap(touches, 800, 370, 400);
    Tap(touches, 1000, 370, 400);
    Tap(touches, 1100, 360, 380);
    Tap(touches, 1250, 845, 60);
    const gamerun::TRun run = Play(30, touches.str(), 1500, "won");

    // Colour match (one room of the group's colour), luggage, photo, check-out
    // with a happy tourist's tip (room 101 has no stars in this level), the
    // room's laundry.
    const std::string table = gamerun::Slurp(bundle + "/assets/scores.csv");
    const int tourist = 10;  // the tip rows' column of a tourist
    const int expected = Points(table, "MATCH_COLOR_ACTION") + Points(table, "LUGGAGE_ACTION") +
                         Points(table, "CHECKOUT_ACTION") + Points(table, "TIP_HAPPY", tourist) +
                         Points(table, "SCORE_CLEAN_ROOM");
    EXPECT_NE(run.log.find("Level 2 won with " + std::to_string(expected) + " points"), std::string::npos)
        << run.log;
    EXPECT_EQ(run.log.find("lost with"), std::string::npos);
    EXPECT_TRUE(Saved(dir + "/home_won", "key_level_score-2")) << "the level's score is kept";
    EXPECT_TRUE(Saved(dir + "/home_won", "level_result-2"));

    // The closing hint: the room first, then the bag, gone before the end.
    const size_t rooms = run.log.find("HUD: closing hint hint_close_clean_rooms");
    const size_t bag = run.log.find("HUD: closing hint hint_close_laundry");
    const size_t gone = run.log.find("HUD: closing hint gone");
    const size_t won = run.log.find("Level 2 won");
    ASSERT_NE(rooms, std::string::npos) << run.log;
    EXPECT_LT(rooms, bag) << run.log;
    EXPECT_LT(bag, gone) << run.log;
    EXPECT_LT(gone, won) << run.log;

    // The win dialog covers the hotel: its cream sheet fills the middle.
    goldentest::TImageRGBA image;
    ASSERT_TRUE(goldentest::ReadPng(dir + "/won.png", &image));
    int sheet = 0;
    for (int y = 300; y < 500; ++y)
        for (int x = 300; x < 700; ++x) {
            const unsigned char* p = &image.pixels[((size_t)y * image.width + x) * 4];
            sheet += p[0] > 230 && p[1] > 220 && p[2] > 200 && p[2] < 235;
        }
    EXPECT_GT(sheet, 40000) << "the level-complete dialog";
}

TEST_F(LevelEndRun, AGroupLeftWaitingIsLostAndTheLevelEndsInGameOver)
{
    // Two seconds a heart: the group's patience runs out in the lobby.
    const gamerun::TRun run = Play(2, std::string(), 520, "lost");
    // The lost group's penalty would sink the score below zero: it is dropped.
    EXPECT_NE(run.log.find("Level 2 lost with 0 points (goal 100)"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("won with"), std::string::npos);
    EXPECT_FALSE(Saved(dir + "/home_lost", "key_level_score-2")) << "a lost level keeps no score";
    EXPECT_EQ(run.log.find("closing hint"), std::string::npos) << "no room was left to clean";
}
