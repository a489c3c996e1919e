// The player's folders and saved data as the real program meets them at
// start: a start and a quit make the player's own folder (private) for the
// database and no shared folder nothing was written to; a database emptied
// or cut to half is named in the log, kept aside as it was, the player told
// (the message box is shown), and no player is left without a name.
#include "cv/prefsdb.h"
#include "gamerun.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SavedDataRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(gamerun::kProgram) || !fs::exists(gamerun::kBundle))
            GTEST_SKIP() << "the program or its bundle is not built";
        dir = gamerun::TempDir("saveddata");
        home = dir + "/home";
    }
    void TearDown() override
    {
        if (!dir.empty() && !HasFailure())
            fs::remove_all(dir);
    }
    // A start that shows the main menu, then ends; every file looked up logged.
    gamerun::TRun Start()
    {
        gamerun::TRunSpec spec;
        spec.home = home;
        spec.options = {"--frames=240"};
        spec.env = {{"VANTREL_LOG_LOOKUPS", "1"}};
        return gamerun::RunGame(spec);
    }
    std::string dir, home;
};

TEST_F(SavedDataRun, AStartAndAQuitMakeOnlyThePlayersOwnFolder)
{
    const gamerun::TRun run = Start();
    ASSERT_EQ(run.status, 0) << run.log;
    struct stat user;
    ASSERT_EQ(stat((home + "/tarrowin").c_str(), &user), 0) << "the database's folder";
    EXPECT_EQ(user.st_mode & 077, 0u) << "the player's folder is the player's alone";
    EXPECT_TRUE(fs::exists(home + "/tarrowin/prefsdb.dat"));
    EXPECT_FALSE(fs::exists(home + "/corvane")) << "nothing was written to the shared folder";
}

TEST_F(SavedDataRun, AnEmptiedOrHalfCutDatabaseIsToldKeptAsideAndLeavesNoNamelessPlayer)
{
    struct Case {
        const char* name;
        double keep;  // the part of the file left
    } cases[] = {{"emptied", 0.0}, {"cut to half", 0.5}};
    for (const Case& c : cases) {
        fs::remove_all(home);
        gamerun::WithPlayerPrefs(home, [](ZI50::TPrefsDB& db) {
            for (int p = 0; p < 3; ++p) {
                db.SetStr("name", ZI50::str::getFormatted("Player%d", p), p, true);
                db.SetInt("COMICSWATCHED", 1, p, true);
                for (int level = 1; level <= 10; ++level)
                    db.SetInt(ZI50::str::getFormatted("level_result-%d", level), 2, p, true);
            }
            db.SetCurrentUser(2);
        });
        const std::string file = home + "/tarrowin/prefsdb.dat";
        ASSERT_FALSE(fs::exists(file + "-wal")) << c.name << ": the database is one file";
        ASSERT_EQ(truncate(file.c_str(), off_t(double(fs::file_size(file)) * c.keep)), 0) << c.name;
        const std::string damaged = gamerun::Slurp(file);

        const gamerun::TRun run = Start();
        EXPECT_EQ(run.status, 0) << c.name << "\n" << run.log;
        EXPECT_NE(run.log.find("preferences database '" + file + "' is damaged"), std::string::npos)
            << c.name << "\n" << run.log;
        EXPECT_NE(run.log.find("File lookup: found scripts/message.lua"), std::string::npos)
            << c.name << ": the damaged-save notice";
        ASSERT_TRUE(fs::exists(file + ".bad")) << c.name;
        EXPECT_EQ(gamerun::Slurp(file + ".bad"), damaged) << c.name << ": kept as it was";

        gamerun::ReadPlayerPrefs(home, [&c](ZI50::TPrefsDB& db) {
            for (int p = 0; p < db.GetNumUsers(); ++p)
                EXPECT_NE(db.GetStr("name", "", p).std_str(), "") << c.name << ": player " << p;
            EXPECT_LT(db.GetCurrentUser(), db.GetNumUsers()) << c.name << ": the current player is a player";
            EXPECT_GE(db.GetCurrentUser(), -1) << c.name;
        });
    }
}

} // namespace
