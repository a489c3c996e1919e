// The saved high scores met by the player settings' start-up, in process:
// a "hiscore.dat" emptied, cut to 4, 8 or 16 bytes or to half, or
// overwritten, with and without its second copy, is kept aside and logged
// once; without the copy the lost scores are told in a message box (the main
// menu's check), again at each start until the player has closed it, and
// never after; a copy that gives back every row tells nothing and logs no
// loss; a player whose scores were never saved sees no box.
#include "cv/cvhiscores.h"
#include "cv/file.h"
#include "files_fixture.h"
#include "lua_testutil.h"
#include "menus_world.h"
#include "settings.h"
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace ZI50;

namespace {

const char kStartStoryMode[] = "vantrel-skeleton_gamemode1";

class ScoresStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.reset(new menustest::MenusWorld);
        // The main menu the notices show over. The message box itself is
        // recorded: it shows the text, and either stays open (the program
        // ends with it on screen) or is closed by the player.
        ASSERT_TRUE(world->OpenDialog("menu", "MakeDialog{}"));
        world->RecordBoxes();
    }
    void TearDown() override { world.reset(); }
    std::string File(const char* name) const { return world->root + "/" + name; }
    // A start of the player settings on the folder as it is, as the program
    // starts, with the main menu's check for notices.
    void Start()
    {
        TSettings::DeleteSettings();
        TFile::ShutDownFileSystem();
        TFile::SetUserDataDirs(str(world->root.c_str()), str(), str());
        TSettings::CreateSettings();
        TSettings::GetInstance()->CheckSaving();
    }
    // The story's table, "name score" by rank.
    std::string StoryTable()
    {
        TCvHiscores* scores = TSettings::GetInstance()->GetHiscores();
        scores->SetProperty(TCvHiscores::kGameMode, kStartStoryMode);
        std::string out;
        for (int i = 0; i < scores->GetScoreCount(true); ++i) {
            str name;
            int score = 0;
            scores->GetScore(true, i, nullptr, &name, nullptr, &score, nullptr);
            out += (out.empty() ? "" : " ") + name.std_str() + " " + std::to_string(score);
        }
        return out;
    }

    std::unique_ptr<menustest::MenusWorld> world;
};

TEST_F(ScoresStart, ADamagedScoreFileIsKeptAsideLoggedOnceAndToldUntilSeenUnlessItsCopyGivesEveryRowBack)
{
    // Two players' best scores, saved as the game saves them (the file and
    // its copy).
    Start();
    for (const char* name : {"Ann", "Bo"})
        TSettings::GetInstance()->CreateNewUser(str(name));
    for (int p = 0; p < 2; ++p) {
        TSettings::GetInstance()->SetCurrentUser(p);
        TSettings::GetInstance()->LogHighScore(p == 0 ? 2400 : 3100, false, false, false, 0);
    }
    ASSERT_EQ(StoryTable(), "Bo 3100 Ann 2400");
    TSettings::DeleteSettings();
    const std::string good = filestest::ReadFile(File("hiscore.dat"));
    ASSERT_GT(good.size(), 100u);
    ASSERT_EQ(filestest::ReadFile(File("hiscore-copy.dat")), good);
    const std::string prefs = filestest::ReadFile(File("prefsdb.dat"));
    std::string garbage(good.size(), '\0');
    std::mt19937 random(94);
    for (char& c : garbage)
        c = char(random() & 0xFF);

    struct Case {
        const char* what;
        bool file;  // a file in place at all
        std::string bytes;
    } cases[] = {
        {"never saved", false, ""},
        {"emptied", true, ""},
        {"cut to 4 bytes", true, good.substr(0, 4)},
        {"cut to 8 bytes", true, good.substr(0, 8)},
        {"cut to 16 bytes", true, good.substr(0, 16)},
        {"cut to half", true, good.substr(0, good.size() / 2)},
        {"overwritten", true, garbage},
    };
    for (const Case& c : cases) {
        for (bool copy : {false, true}) {
            if (!c.file && copy)
                continue;
            const std::string what = std::string(c.what) + (copy ? ", its copy whole" : ", no copy");
            TSettings::DeleteSettings();
            filestest::RemoveTree(world->root);
            filestest::WriteFile(File("prefsdb.dat"), prefs);
            if (c.file)
                filestest::WriteFile(File("hiscore.dat"), c.bytes);
            if (copy)
                filestest::WriteFile(File("hiscore-copy.dat"), good);
            const bool told = c.file && !copy;
            {
                luatest::DbgLines log;
                Start();
                const std::vector<std::string> boxes = world->Boxes(true);
                ASSERT_EQ(boxes.size(), told ? 1u : 0u) << what;
                if (told) {
                    EXPECT_NE(boxes[0].find("high scores"), std::string::npos) << what << ": " << boxes[0];
                }
                EXPECT_EQ(log.Count("user:hiscore.dat is damaged"), c.file ? 1 : 0) << what;
                EXPECT_EQ(log.Count("kept as"), c.file ? 1 : 0) << what;
                EXPECT_EQ(log.Count("some saved scores or medals could not be read back"), told ? 1 : 0) << what;
                EXPECT_EQ(log.Count("Ignoring saved score data."), told && c.bytes.size() > 8 ? 1 : 0) << what;
                if (c.file) {
                    EXPECT_EQ(filestest::ReadFile(File("hiscore.dat.bad")), c.bytes) << what << ": kept aside";
                }
                if (copy) {
                    EXPECT_EQ(StoryTable(), "Bo 3100 Ann 2400") << what;
                }
            }
            // The box left open is shown at the next start, nothing else
            // said again (what could be read was saved whole); once closed
            // it is not shown again.
            luatest::DbgLines log;
            Start();
            EXPECT_EQ(world->Boxes().size(), told ? 1u : 0u) << what << ": the next start";
            EXPECT_EQ(log.Count("HiScores"), 0) << what;
            EXPECT_FALSE(filestest::PathExists(File("hiscore.dat.bad.2"))) << what;
            TSettings::GetInstance()->CheckSaving();
            EXPECT_TRUE(world->Boxes().empty()) << what << ": told once";
            Start();
            EXPECT_TRUE(world->Boxes().empty()) << what << ": closed at the last start";
        }
    }
}

} // namespace
