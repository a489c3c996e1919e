// The signals that ask the real program to end: SIGTERM, SIGINT (Ctrl-C) and
// SIGHUP (its terminal closed) each end it as a quit does (status 0, the
// players' database folded back into one file, the session's record written)
// with a line naming the signal, whether it comes on the main menu or while
// the program is still starting (acted on as soon as the program can: never
// only at a second one).
#include "gamerun.h"
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

class EndSignalsRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(gamerun::kProgram) || !fs::exists(gamerun::kBundle))
            GTEST_SKIP() << "the program or its bundle is not built";
        dir = gamerun::TempDir("endsignals");
    }
    void TearDown() override
    {
        if (!dir.empty() && !HasFailure())
            fs::remove_all(dir);
    }
    std::string dir;
};

// Waits for the line in the run's log; false after a minute or when the
// program ended first.
bool WaitForLine(pid_t pid, const std::string& log, const std::string& line)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (gamerun::Slurp(log).find(line) == std::string::npos) {
        if (std::chrono::steady_clock::now() > until || kill(pid, 0) != 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST_F(EndSignalsRun, EachEndsTheGameAsAQuitDoesNamingItself)
{
    struct Case {
        int number;
        const char* name;
        const char* after;   // the line the signal follows
        bool starting;       // sent while the program starts, before the menu's first frame
    } cases[] = {
        {SIGTERM, "SIGTERM", "TMainMenu: first complete frame", false},
        {SIGINT, "SIGINT", "TMainMenu: first complete frame", false},
        {SIGHUP, "SIGHUP", "TMainMenu: first complete frame", false},
        // The platform's first line: the start has the game's set-up ahead of it.
        {SIGTERM, "SIGTERM", ", version ", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.starting ? " while starting" : " on the menu"));
        gamerun::TRunSpec spec;
        spec.home = dir + "/home" + std::to_string(++n);
        spec.timeoutSeconds = 60;
        const pid_t pid = gamerun::StartGame(spec);
        ASSERT_GT(pid, 0);
        const std::string log = spec.home + "/stderr.txt";
        const bool reached = WaitForLine(pid, log, c.after);
        // Held still while the signal is sent: it is delivered where the
        // program stood when the line was seen.
        if (c.starting)
            kill(pid, SIGSTOP);
        kill(pid, c.number);
        if (c.starting)
            kill(pid, SIGCONT);
        const gamerun::TRun run = gamerun::WaitGame(pid, spec);
        ASSERT_TRUE(reached) << run.log;
        EXPECT_EQ(run.status, 0) << run.log;
        EXPECT_EQ(gamerun::CountLines(run.log, std::string("asked to end by ") + c.name), 1) << run.log;
        EXPECT_EQ(gamerun::CountLines(run.log, "the run was killed"), 0) << run.log;
        if (c.starting)
            EXPECT_EQ(gamerun::CountLines(run.log, "TMainMenu: first complete frame"), 0)
                << "it ended before the menu showed\n" << run.log;
        // The shut-down ran: the session's record, and the database one file.
        EXPECT_EQ(gamerun::CountLines(run.log, "Analytics: event SessionData"), 1) << run.log;
        EXPECT_TRUE(fs::exists(spec.home + "/tarrowin/prefsdb.dat"));
        EXPECT_FALSE(fs::exists(spec.home + "/tarrowin/prefsdb.dat-wal")) << "the database was closed";
    }
}

} // namespace
