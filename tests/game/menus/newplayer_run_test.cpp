// The menus as a new player meets them, run on the built program with
// scripted input: the first player made, then Change player; names with
// letters beyond ASCII, markup and sixteen wide letters; the mouse hovering
// over signs and buttons; More Games; a dialog whose script does not load;
// a player folder where nothing can be saved; the database after Quit; and
// a missing bundle or damaged data files, each named in the log.
#include "gamerun.h"
#include "menus_run.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace menusrun;
namespace fs = std::filesystem;

namespace {

const int kNewPlayerTolerance = kGoldenTolerance;
const double kNewPlayerMaxFraction = kGoldenMaxFraction;

class NewPlayerRun : public ProgramRun
{
protected:
    NewPlayerRun() : ProgramRun("newplayer", "scripts/mainmenu.lua") {}
    // Runs that may fail to start or end early: only leaks are checked.
    TRun Run(const std::ostringstream& touches, long frames, const std::string& shot = std::string(),
             const std::string& bundle = kBundle)
    {
        return RunTouches(touches, frames, shot, bundle);
    }
    void ExpectGolden(const std::string& shot, const char* name)
    {
        std::string why;
        EXPECT_TRUE(MatchesGolden(shot, name, kNewPlayerTolerance, kNewPlayerMaxFraction, &why)) << name << ": " << why;
    }
    // Makes a player of the name: the main menu's button, the name, OK, and
    // OK in the staff list.
    static void MakePlayer(std::ostringstream& csv, const std::string& name)
    {
        Tap(csv, 120, kPlayerButton[0], kPlayerButton[1]);
        Type(csv, 200, name);
        Tap(csv, 240, kNewPlayerOk[0], kNewPlayerOk[1]);
        Tap(csv, 300, kChooseOk[0], kChooseOk[1]);
    }
    // A bundle that is the built one but for the given files.
    std::string BundleWith(const std::vector<std::pair<std::string, std::string>>& files)
    {
        std::string root = dir + "/bundle";
        fs::copy(kBundle, root, fs::copy_options::recursive);
        for (const auto& f : files)
            std::ofstream(root + "/assets/" + f.first, std::ios::binary | std::ios::trunc) << f.second;
        return root;
    }

};

void Hover(std::ostringstream& csv, long frame, int x, int y)
{
    csv << frame << ",hover," << x << "," << y << "\n";
}

TEST_F(NewPlayerRun, ChangePlayerAnswersRightAfterTheFirstPlayerIsMade)
{
    std::ostringstream csv;
    MakePlayer(csv, "Ann");
    Tap(csv, 400, kPlayerButton[0], kPlayerButton[1]);
    const std::string shot = dir + "/chooser.png";
    gamerun::TRun run = Run(csv, 480, shot);
    EXPECT_EQ(run.status, 0) << run.log;
    ExpectGolden(shot, "chooseplayer");  // the staff list, Ann chosen
}

TEST_F(NewPlayerRun, NamesKeepTheirLettersAndFitTheirPlaces)
{
    struct { const char* name; const char* golden; } cases[] = {
        {"Zo\xC3\xAB", "welcome_accented"},               // Zoë on the sign
        {"WWWWWWWWWWWWWWWW", "welcome_long"},              // sixteen wide letters
    };
    for (const auto& c : cases) {
        fs::remove_all(home);
        std::ostringstream csv;
        MakePlayer(csv, c.name);
        const std::string shot = dir + "/" + c.golden + ".png";
        gamerun::TRun run = Run(csv, 380, shot);
        EXPECT_EQ(run.status, 0) << run.log;
        ExpectGolden(shot, c.golden);
    }
    // The delete question shows a name with markup as it was typed, and a
    // long name stops short of the key in the list.
    fs::remove_all(home);
    std::ostringstream csv;
    MakePlayer(csv, "<b>x\\y");
    Tap(csv, 400, kPlayerButton[0], kPlayerButton[1]);
    Tap(csv, 480, kChooseDelete[0], kChooseDelete[1]);
    const std::string shot = dir + "/confirm.png";
    gamerun::TRun run = Run(csv, 560, shot);
    EXPECT_EQ(run.status, 0) << run.log;
    ExpectGolden(shot, "confirmdelete");
}

TEST_F(NewPlayerRun, TheMouseLightsWhatItIsOver)
{
    // Over the Options sign, then over Credits: only Credits stays lit.
    std::ostringstream csv;
    Hover(csv, 150, kOptionsSign[0], kOptionsSign[1]);
    Hover(csv, 152, kOptionsSign[0] + 4, kOptionsSign[1]);
    Hover(csv, 160, kCreditsButton[0], kCreditsButton[1]);
    Hover(csv, 162, kCreditsButton[0] + 4, kCreditsButton[1]);
    const std::string shot = dir + "/hover.png";
    gamerun::TRun run = Run(csv, 200, shot);
    EXPECT_EQ(run.status, 0) << run.log;
    ExpectGolden(shot, "hover");

    // A sign clicked opens its dialog; nothing stays lit under the dimming.
    std::ostringstream click;
    Hover(click, 150, kPlayerButton[0], kPlayerButton[1]);
    Tap(click, 160, kPlayerButton[0], kPlayerButton[1]);
    Hover(click, 170, kOptionsSign[0], kOptionsSign[1]);
    const std::string dimmed = dir + "/dimmed.png";
    run = Run(click, 240, dimmed);
    EXPECT_EQ(run.status, 0) << run.log;
    ExpectGolden(dimmed, "hover_dimmed");
}

TEST_F(NewPlayerRun, MoreGamesIsLaidOutAsDesigned)
{
    std::ostringstream csv;
    Tap(csv, 120, kMoreGames[0], kMoreGames[1]);
    const std::string shot = dir + "/xsell.png";
    gamerun::TRun run = Run(csv, 300, shot);
    EXPECT_EQ(run.status, 0) << run.log;
    ExpectGolden(shot, "xsell");
}

TEST_F(NewPlayerRun, TellAFriendWithoutAMailProgramSaysSo)
{
    // A run without a window has no mail program: the notice opens.
    std::ostringstream csv;
    Tap(csv, 120, 860, 566);  // main menu: Tell a Friend
    const std::string shot = dir + "/nomail.png";
    gamerun::TRun run = Run(csv, 240, shot);
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.log.find("no mail program"), std::string::npos) << run.log;
    ExpectGolden(shot, "tellafriend_nomail");
}

TEST_F(NewPlayerRun, ADialogThatDoesNotLoadClosesAndTheMenuGoesOn)
{
    const std::string bundle = BundleWith({{"scripts/xsell.lua", "MakeDialog{ name = 'xsell' Panel{ }"}});
    std::ostringstream csv;
    Tap(csv, 120, kMoreGames[0], kMoreGames[1]);
    // The player is told that the game's data is damaged; OK closes the notice.
    Tap(csv, 160, kNoticeOk[0], kNoticeOk[1]);
    Tap(csv, 200, kCreditsButton[0], kCreditsButton[1]);
    const std::string shot = dir + "/credits.png";
    gamerun::TRun run = Run(csv, 480, shot, bundle);
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(CountLines(run.log, "scripts/xsell.lua:1:"), 1) << run.log;
    ExpectGolden(shot, "credits");  // 280 frames after Credits, as in its own run
}

TEST_F(NewPlayerRun, ProgressThatCannotBeSavedIsToldOnce)
{
    // The player folder's place is taken by a file: nothing can be written.
    fs::create_directories(home);
    std::ofstream(home + "/tarrowin") << "not a folder";
    std::ostringstream csv;
    const std::string shot = dir + "/notice.png";
    gamerun::TRun run = Run(csv, 150, shot);
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_GE(CountLines(run.log, "ERROR: preferences database"), 1) << run.log;
    ExpectGolden(shot, "savefailed");
}

TEST_F(NewPlayerRun, AfterQuitThePlayersAreInOneFile)
{
    std::ostringstream csv;
    MakePlayer(csv, "Ann");
    Tap(csv, 400, kQuitButton[0], kQuitButton[1]);
    Tap(csv, 460, kQuitYes[0], kQuitYes[1]);
    gamerun::TRun run = Run(csv, 560);
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_TRUE(fs::exists(home + "/tarrowin/prefsdb.dat"));
    EXPECT_FALSE(fs::exists(home + "/tarrowin/prefsdb.dat-wal")) << "the log is folded into the file";
}

TEST_F(NewPlayerRun, BundleAndDataFilesAreNamedWhenWrong)
{
    // No bundle: the folders tried are named and the status is not 0.
    std::ostringstream none;
    const std::string empty = dir + "/empty";
    fs::create_directories(empty);
    gamerun::TRun run = Run(none, 10, std::string(), empty);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.log.find("'" + empty + "'"), std::string::npos) << run.log;
    // Without --bundle the bundle the build made beside the program is found,
    // and a folder given relative to where the program starts is kept.
    for (const std::string& bundle : {std::string(), fs::relative(kBundle).string()}) {
        run = Run(none, 10, std::string(), bundle);
        EXPECT_EQ(run.status, 0) << bundle << ": " << run.log;
        EXPECT_EQ(CountLines(run.log, "ERROR: no resources folder"), 0) << bundle << ": " << run.log;
        EXPECT_EQ(CountLines(run.log, "Lua error"), 0) << bundle << ": " << run.log;
    }

    // A damaged flow and a damaged picture each name their file.
    std::string picture;
    {
        std::ifstream in(kBundle + "/assets/backgrounds/mainmenu.png", std::ios::binary);
        picture.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct { const char* file; std::string bytes; const char* logged; } cases[] = {
        {"transitions.csv", "\x01\x02 not a flow", "\"transitions.csv\""},
        {"backgrounds/mainmenu.png", picture.substr(0, 2000), "backgrounds/mainmenu.png"},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir + "/bundle");
        run = Run(none, 60, std::string(), BundleWith({{c.file, c.bytes}}));
        EXPECT_NE(run.log.find(c.logged), std::string::npos) << c.file << ": " << run.log;
    }
}

} // namespace
