// The runs of the story's ways between hotels: see storywin.h.
#include "storywin.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cv/prefsdb.h"
#include "levelbundle.h"

namespace fs = std::filesystem;

namespace storywin {

TTaps Taps(std::initializer_list<const int*> more)
{
    TTaps taps;
    for (const auto& tap : kWinToSuite)
        taps.push_back({tap[0], tap[1], tap[2]});
    for (const int* tap : more)
        taps.push_back({tap[0], tap[1], tap[2]});
    return taps;
}

void WinRun::SetUp()
{
    if (!fs::exists(gamerun::kProgram))
        GTEST_SKIP() << "the program is not built: " << gamerun::kProgram;
    dir = gamerun::TempDir(tag_);
}

void WinRun::TearDown()
{
    if (!dir.empty() && !HasFailure())
        fs::remove_all(dir);
}

gamerun::TRun WinRun::WinThen(int level, bool expert, bool earlierWon, const TTaps& taps, long frames)
{
    // The level screen opens on the won level once; the next level it
    // opens is the one the flow chose.
    const std::string bundle = levelbundle::Copy(dir);
    std::string flow = levelbundle::Slurp(bundle + "/assets/transitions.csv");
    flow.replace(flow.find("start,mainmenu,mainmenu,"), 24, "start,mainmenu,game,");
    std::ofstream(bundle + "/assets/transitions.csv", std::ios::binary) << flow;
    const std::string game = bundle + "/assets/scripts/game.lua";
    const std::string text = levelbundle::Slurp(game);
    std::ofstream(game, std::ios::binary)
        << "local firstVisit = not gWonOnce\ngWonOnce = true\nif firstVisit then vSelected = "
        << (level - 1) / 10 + 1 << " gSelected = " << level << " end\n"
        << text << "\nif firstVisit then table.insert(gCommandQueue, function() "
        << (expert ? "CheatKey('E')" : "GoTo('goWin')") << " end) end\n";
    home = dir + "/home";
    fs::create_directories(home + "/tarrowin");
    gamerun::WithPlayerPrefs(home, [&](ZI50::TPrefsDB& db) {
        db.SetStr("name", "Ann", 0, true);
        db.SetCurrentUser(0);
        db.SetInt("COMICSWATCHED", 1, 0, true);
        if (!earlierWon)
            return;
        db.SetInt("last_played_level", level - 1, 0, true);
        for (int n = 1; n < level; ++n) {
            db.SetInt(ZI50::str::getFormatted("level_result-%d", n), expert ? 3 : 2, 0, true);
            db.SetInt(ZI50::str::getFormatted("key_level_score-%d", n), 2000 + 40 * n, 0, true);
        }
    });
    std::ostringstream touches;
    for (const auto& tap : taps)
        gamerun::Tap(touches, tap[0], tap[1], tap[2]);
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = home;
    spec.env = {{"VANTREL_LOG_LOOKUPS", "1"}};
    spec.options = {"--frames=" + std::to_string(frames), "--frame-ms=33",
                    "--touches=" + gamerun::WriteTouches(dir, touches), "--screenshot=" + dir + "/last.png"};
    if (expert)
        spec.options.push_back(gamerun::CheatOption());
    gamerun::TRun run = gamerun::RunGame(spec);
    EXPECT_EQ(0, run.status) << run.log;
    EXPECT_EQ(0, gamerun::CountLines(run.log, "Lua error")) << run.log;
    return run;
}

int WinRun::Pref(const char* key)
{
    int value = -1;
    gamerun::ReadPlayerPrefs(home,
                             [&](ZI50::TPrefsDB& db) { value = db.GetInt(key, -1, ZI50::TPrefsDB::kCurrentUser); });
    return value;
}

} // namespace storywin
