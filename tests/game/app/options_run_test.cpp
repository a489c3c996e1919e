// The program's options: an unknown or misspelt option, a frame count that
// is not a positive number, a screenshot folder that is missing and a touches
// file that is a device or a folder each end the program at once with status
// 2 and a line naming the option; a screenshot that cannot be written at the
// end fails the run.
#include "gamerun.h"
#include <filesystem>
#include <gtest/gtest.h>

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
    };
    for (const Case& k : cases) {
        gamerun::TRun run = Run({k.option});
        EXPECT_EQ(run.status, 2) << k.option << "\n" << run.log;
        EXPECT_NE(run.log.find(k.line), std::string::npos) << k.option << "\n" << run.log;
    }
}

TEST_F(ProgramOptions, AScreenshotThatCannotBeWrittenFailsTheRun)
{
    // The path is a folder: the run draws its frames, then cannot write.
    fs::create_directories(dir + "/shot.png");
    gamerun::TRun run = Run({"--frames=3", "--screenshot=" + dir + "/shot.png"});
    EXPECT_NE(run.status, 0) << run.log;
    EXPECT_NE(run.log.find("was not written"), std::string::npos) << run.log;
}

} // namespace
