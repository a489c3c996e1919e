/*
 * Starts the game program with scripted touches and turns its outcome into test expectations.
 * SetUp must have filled dir and home before a run, because the touches file is written into dir
 * and the player's data goes under home. Run builds on RunTouches and adds the exit status and Lua
 * error checks.
 */
#include "menus_run.h"

#include "gamerun.h"
#include <filesystem>

namespace menusrun {

std::string TempDir(const char* tag)
{
    return gamerun::TempDir(std::string("menus-") + tag);
}

void ProgramRun::SetUp()
{
    if (!std::filesystem::exists(kProgram))
        GTEST_SKIP() << "the program is not built: " << kProgram;
    if (!std::filesystem::exists(kBundle + "/assets/" + mScript))
        GTEST_SKIP() << "the bundle is not built: " << kBundle;
    dir = TempDir(mTag);
    home = dir + "/home";
}

void ProgramRun::TearDown()
{
    // A skipped SetUp returns before dir is assigned, so an empty dir means there is nothing to
    // remove.
    if (!dir.empty() && !HasFailure())
        std::filesystem::remove_all(dir);
}

TRun ProgramRun::RunTouches(const std::ostringstream& touches, long frames, const std::string& shot,
                            const std::string& bundle)
{
    gamerun::TRunSpec spec;
    spec.home = home;
    spec.bundle = bundle;
    spec.options = {"--frames=" + std::to_string(frames), "--touches=" + WriteTouches(dir, touches)};
    if (!shot.empty())
        spec.options.push_back("--screenshot=" + shot);
    spec.env = runEnv;
    TRun run = gamerun::RunGame(spec);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; the
    // caller gets the run even after a failure.
    EXPECT_EQ("", gamerun::OwnLeaks(run.log));   // sanitizer builds
    return run;
}

TRun ProgramRun::Run(const std::ostringstream& touches, long frames, const std::string& shot)
{
    TRun run = RunTouches(touches, frames, shot);
    EXPECT_EQ(0, run.status) << run.log;
    EXPECT_EQ(0, CountLines(run.log, "Lua error")) << run.log;
    EXPECT_EQ(0, CountLines(run.log, "Lua Error")) << run.log;
    return run;
}

bool MatchesGolden(const std::string& shot, const std::string& name, int tolerance, double maxFraction,
                   std::string* why)
{
    return gamerun::ShotMatchesGolden(shot, "tests/game/menus/golden", name, tolerance, maxFraction,
                                      std::string(VANTREL_BINARY_DIR) + "/menus-" + name + ".actual.png", why);
}

} // namespace menusrun
