// The program's options: an unknown or misspelt option, a frame count that
// is not a positive number, an option that names no file or folder (an
// empty "--bundle="), a screenshot folder that is missing, a
// screenshot name that is no regular file or new name (a folder, a FIFO, a
// symbolic link, a device node) and a touches file that is a device or a
// folder each end the program at once with status 2 and a line naming the
// option; a screenshot name that becomes a FIFO while the program runs is
// left as it is, with status 2; a screenshot that cannot be written at the
// end fails the run.
#include "gamerun.h"
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ProgramOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(gamerun::kProgram) || !fs::exists(gamerun::kBundle))
            GTEST_SKIP() << "the program or its bundle is not built";
        dir = gamerun::TempDir("options");
    }
    void TearDown() override
    {
        if (!dir.empty() && !HasFailure())
            fs::remove_all(dir);
    }
    gamerun::TRun Run(const std::vector<std::string>& options)
    {
        gamerun::TRunSpec spec;
        spec.home = dir + "/home";
        spec.options = options;
        spec.timeoutSeconds = 60;
        return gamerun::RunGame(spec);
    }
    std::string dir;
};

TEST_F(ProgramOptions, BadOptionsEndTheProgramWithStatusTwoAndALine)
{
    struct Case {
        std::string option;
        const char* line;
    } cases[] = {
        {"--frame=5", "unknown option \"--frame=5\""},
        {"--headles", "unknown option \"--headles\""},
        {"stray", "unknown option \"stray\""},
        {"--frames=abc", "bad --frames value \"abc\""},
        {"--frames=0", "bad --frames value \"0\""},
        {"--frames=000", "bad --frames value \"0\""},
        {"--frames=-4", "bad --frames value \"-4\""},
        {"--frames=99999999999999999999", "bad --frames value"},
        {"--frame-ms=fast", "bad --frame-ms value \"fast\""},
        {"--screenshot=" + dir + "/no/such/folder/shot.png", "cannot be written"},
        {"--touches=/dev/zero", "--touches: \"/dev/zero\" is not a readable plain file"},
        {"--touches=" + dir, "is not a readable plain file"},
        {"--touches=" + dir + "/missing.csv", "is not a readable plain file"},
        {"--screenshot=" + dir, "\" is a folder, not a regular file or a new name"},
        {"--bundle=", "bad --bundle value \"\""},
        {"--screenshot=", "bad --screenshot value \"\""},
        {"--touches=", "bad --touches value \"\""},
    };
    for (const Case& k : cases) {
        gamerun::TRun run = Run({k.option});
        EXPECT_EQ(run.status, 2) << k.option << "\n" << run.log;
        EXPECT_NE(run.log.find(k.line), std::string::npos) << k.option << "\n" << run.log;
    }
}

// What stands at the screenshot's name is never written through or
// replaced: each kind of special file is refused at the start (scratch files
// of the test's folder; the device node is a new node of /dev/null's numbers,
// made where the test may make one).
TEST_F(ProgramOptions, AScreenshotNameThatIsNoRegularFileIsLeftAsItIs)
{
    const std::string target = dir + "/kept.txt";
    std::ofstream(target) << "kept";
    struct Case {
        const char* what;
        std::function<bool(const std::string&)> make;
        mode_t type;
    } cases[] = {
        {"a FIFO", [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; }, S_IFIFO},
        {"a symbolic link", [&target](const std::string& p) { return symlink(target.c_str(), p.c_str()) == 0; },
         S_IFLNK},
        {"a character device",
         [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; }, S_IFCHR},
    };
    for (const Case& k : cases) {
        const std::string shot = dir + "/shot-" + std::to_string(&k - cases) + ".png";
        if (!k.make(shot)) {
            // Making a device node needs the right to; the other kinds are made anywhere.
            EXPECT_EQ(k.type, (mode_t)S_IFCHR) << k.what << " could not be made";
            std::printf("[ skipped  ] %s: %s\n", k.what, strerror(errno));
            continue;
        }
        gamerun::TRun run = Run({"--frames=3", "--screenshot=" + shot});
        EXPECT_EQ(run.status, 2) << k.what << "\n" << run.log;
        EXPECT_NE(run.log.find("the screenshot \"" + shot + "\" is " + k.what), std::string::npos)
            << k.what << "\n" << run.log;
        struct stat after;
        ASSERT_EQ(lstat(shot.c_str(), &after), 0) << k.what;
        EXPECT_EQ(after.st_mode & S_IFMT, k.type) << k.what << " is left as it is";
    }
    EXPECT_EQ(gamerun::Slurp(target), "kept") << "the link's target is not written through";
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
}

TEST_F(ProgramOptions, AScreenshotNameThatBecomesAFifoDuringTheRunIsLeftAsItIs)
{
    const std::string shot = dir + "/shot.png";
    gamerun::TRunSpec spec;
    spec.home = dir + "/home";
    spec.options = {"--frames=100000", "--screenshot=" + shot};
    spec.timeoutSeconds = 60;
    const pid_t pid = gamerun::StartGame(spec);
    ASSERT_GT(pid, 0);
    // Once the menu stands, the name becomes a FIFO and the program is asked to end.
    const std::string log = spec.home + "/stderr.txt";
    for (int i = 0; i < 600 && gamerun::Slurp(log).find("TMainMenu: first complete frame") == std::string::npos; ++i)
        usleep(100 * 1000);
    ASSERT_EQ(mkfifo(shot.c_str(), 0600), 0);
    kill(pid, SIGTERM);
    gamerun::TRun run = gamerun::WaitGame(pid, spec);
    EXPECT_EQ(run.status, 2) << run.log;
    EXPECT_NE(run.log.find("the screenshot \"" + shot + "\" is a FIFO"), std::string::npos) << run.log;
    struct stat after;
    ASSERT_EQ(lstat(shot.c_str(), &after), 0);
    EXPECT_TRUE(S_ISFIFO(after.st_mode)) << "the FIFO is left as it is";
}

TEST_F(ProgramOptions, AScreenshotThatCannotBeWrittenFailsTheRun)
{
    // A new name its folder takes, but whose temporary file beside it would
    // be longer than a name may be: the run draws its frames, then cannot
    // write.
    const std::string shot = dir + "/" + std::string(245, 'a') + ".png";
    gamerun::TRun run = Run({"--frames=3", "--screenshot=" + shot});
    EXPECT_EQ(run.status, 1) << run.log;
    EXPECT_NE(run.log.find("was not written"), std::string::npos) << run.log;
}

} // namespace
