// The game program on the sample bundle, driven by scripted touches: a new
// player "Ann" is made and mutes the music in the options; the program quits
// through the quit question; a second run starts with Ann and the music off,
// read back from the preferences database. The menu windows' frames are
// compared with golden images (VANTREL_UPDATE_GOLDEN=1 rewrites them).
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/prefsdb.h"
#include "gamerun.h"
#include "menus_run.h"
#include "vantrel5/entry.h"
#include <filesystem>
#include <gtest/gtest.h>

using namespace ZI50;
using namespace menusrun;
namespace fs = std::filesystem;

namespace {

const int kTolerance = kGoldenTolerance;
const double kMaxFraction = kGoldenMaxFraction;

class MenusRun : public ProgramRun
{
protected:
    MenusRun() : ProgramRun("run", "scripts/mainmenu.lua") {}
    void ExpectGolden(const std::string& shot, const char* name)
    {
        std::string why;
        EXPECT_TRUE(MatchesGolden(shot, name, kTolerance, kMaxFraction, &why)) << name << ": " << why;
    }
    // The first run: Ann is made and mutes the music, then the program quits.
    void MakeAnnAndMuteTheMusic()
    {
        std::ostringstream csv;
        Tap(csv, 120, kPlayerButton[0], kPlayerButton[1]);
        Type(csv, 200, "Ann");
        Tap(csv, 240, kNewPlayerOk[0], kNewPlayerOk[1]);
        Tap(csv, 300, kChooseOk[0], kChooseOk[1]);
        Tap(csv, 360, kOptionsSign[0], kOptionsSign[1]);
        Tap(csv, 420, kMuteMusic[0], kMuteMusic[1]);
        Tap(csv, 460, kOptionsDone[0], kOptionsDone[1]);
        Tap(csv, 520, kQuitButton[0], kQuitButton[1]);
        Tap(csv, 580, kQuitYes[0], kQuitYes[1]);
        // The run ends at the quit (or at the last frame, shortly after).
        Run(csv, 660);
    }
};

struct TStoredPlayer
{
    int players = -1;
    int current = -2;
    std::string name;
    int musicOff = -1;
    int soundOff = -1;
};

// Reads the player folder's preferences database as the game keeps it.
TStoredPlayer ReadPrefs(const std::string& home)
{
    TStoredPlayer out;
    gamerun::ReadPlayerPrefs(home, [&](TPrefsDB& db) {
        out.players = db.GetNumUsers();
        out.current = db.GetCurrentUser();
        out.name = db.GetStr("name", str(), TPrefsDB::kCurrentUser).c_str();
        out.musicOff = db.GetInt("musicoff", -1, TPrefsDB::kCurrentUser);
        out.soundOff = db.GetInt("soundoff", 0, TPrefsDB::kCurrentUser);
    });
    return out;
}

TEST_F(MenusRun, APlayerAndHerMutedMusicSurviveARestart)
{
    MakeAnnAndMuteTheMusic();
    TStoredPlayer stored = ReadPrefs(home);
    EXPECT_EQ(stored.players, 1);
    EXPECT_EQ(stored.current, 0);
    EXPECT_EQ(stored.name, "Ann");
    EXPECT_EQ(stored.musicOff, 1);
    EXPECT_EQ(stored.soundOff, 0);

    // The second run greets Ann, and her options show the music muted.
    std::ostringstream idle;
    const std::string menu = dir + "/mainmenu.png";
    Run(idle, 120, menu);
    ExpectGolden(menu, "mainmenu");

    std::ostringstream options;
    Tap(options, 120, kOptionsSign[0], kOptionsSign[1]);
    const std::string shot = dir + "/options.png";
    Run(options, 200, shot);
    ExpectGolden(shot, "options");
    EXPECT_EQ(ReadPrefs(home).musicOff, 1) << "opening the options changed nothing";

    // Changing the player lists Ann, chosen.
    std::ostringstream choose;
    Tap(choose, 120, kPlayerButton[0], kPlayerButton[1]);
    const std::string chooser = dir + "/chooseplayer.png";
    Run(choose, 200, chooser);
    ExpectGolden(chooser, "chooseplayer");
}

TEST_F(MenusRun, CreditsAndHelpScreens)
{
    std::ostringstream credits;
    Tap(credits, 120, kCreditsButton[0], kCreditsButton[1]);
    const std::string creditsShot = dir + "/credits.png";
    Run(credits, 400, creditsShot);
    ExpectGolden(creditsShot, "credits");

    std::ostringstream help;
    Tap(help, 120, kHelpSign[0], kHelpSign[1]);
    const std::string helpShot = dir + "/help.png";
    Run(help, 300, helpShot);
    ExpectGolden(helpShot, "help");
}

} // namespace
