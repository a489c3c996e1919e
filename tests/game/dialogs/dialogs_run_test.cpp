// The level dialogs on the sample bundle, run as the screen flow opens
// them: the intro of level 2 of the first hotel over its preview, and the
// win and lose dialogs over the level once their count-up has ended. Each
// last frame is a golden image (VANTREL_UPDATE_GOLDEN=1 rewrites them).
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

void edit(const std::string& path, const std::string& from, const std::string& to, const std::string& prefix,
          const std::string& suffix)
{
    std::string text = gamerun::Slurp(path);
    size_t at = from.empty() ? std::string::npos : text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary) << prefix << text << suffix;
}

struct Case {
    const char* name;
    const char* firstScreen;  // the screen "start" opens
    const char* then;         // a transition queued once that screen stands, or ""
    int frames;
};

} // namespace

TEST(DialogsRun, IntroWinAndLoseScreensLookAsDesigned)
{
    const Case cases[] = {{"intro_level2", "intro", "", 60},
                          {"win_level2", "game", "goWin", 420},
                          {"lose_level2", "game", "goGameOver", 420}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = filestest::MakeTempDir(c.name);
        std::string bundle = dir + "/bundle";
        fs::copy(gamerun::kBundle, bundle, fs::copy_options::recursive);
        edit(bundle + "/assets/transitions.csv", "start,mainmenu,mainmenu,",
             std::string("start,mainmenu,") + c.firstScreen + ",", "", "");
        std::string after = *c.then ? std::string("\ntable.insert(gCommandQueue, function() GoTo('") + c.then +
                                          "') end)\n"
                                    : std::string();
        edit(bundle + "/assets/scripts/" + c.firstScreen + ".lua", "", "", "vSelected = 1 gSelected = 2\n", after);
        std::string shot = dir + "/shot.png";
        gamerun::TRunSpec spec;
        spec.bundle = bundle;
        spec.home = dir + "/home";
        spec.options = {"--frames=" + std::to_string(c.frames), "--screenshot=" + shot};
        gamerun::TRun run = gamerun::RunGame(spec);
        ASSERT_EQ(0, run.status) << run.log;
        EXPECT_EQ(run.log.find("has no child window"), std::string::npos) << run.log;
        EXPECT_EQ("", gamerun::OwnLeaks(run.log));
        goldentest::TImageRGBA frame;
        ASSERT_TRUE(goldentest::ReadPng(shot, &frame)) << shot;
        std::string why;
        const std::string golden = std::string(VANTREL_SOURCE_DIR) + "/tests/game/dialogs/golden/" + c.name + ".png";
        EXPECT_TRUE(goldentest::MatchesGoldenFile(golden, frame, 12, 0.005,
                                                  std::string(VANTREL_BINARY_DIR) + "/" + c.name + ".actual.png",
                                                  &why))
            << why;
        fs::remove_all(dir);
    }
}
