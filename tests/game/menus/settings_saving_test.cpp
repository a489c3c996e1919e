// Saves the player settings cannot make while the game runs: a new player
// whose commit the database refuses (a rule of the file's own, standing for
// damage that refuses rows) is told at once, stays in the list and on duty,
// and a later failing change is not told again; the settings try again every
// few seconds, and once the file takes changes again everything kept is
// saved; a failure after that is told again.
#include "cv/file.h"
#include "cv/prefsdb.h"
#include "cv/task.h"
#include "files_fixture.h"
#include "menus_world.h"
#include "settings.h"
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace ZI50;

namespace {

uint32_t gNow = 0;
uint32_t FakeNow()
{
    return gNow;
}

class SettingsSaving : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TClock::SetTimeSource(&FakeNow);
        world.reset(new menustest::MenusWorld);
        // The main menu the notices show over; the message box records its text.
        ASSERT_TRUE(world->OpenDialog("menu", "MakeDialog{}"));
        world->RecordBoxes();
        TSettings::CreateSettings();
    }
    void TearDown() override
    {
        world.reset();
        TClock::SetTimeSource(nullptr);
    }
    TSettings* Settings() { return TSettings::GetInstance(); }
    // A rule in the file that refuses every new profile row, or none.
    void RefuseNewPlayers(bool refuse)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((world->root + "/prefsdb.dat").c_str(), &db), SQLITE_OK);
        const char* sql = refuse ? "CREATE TRIGGER refuse BEFORE INSERT ON users BEGIN SELECT RAISE(ABORT, 'no'); END;"
                                 : "DROP TRIGGER refuse;";
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }
    // Time passes on the platform clock and the platform's tasks run.
    void Wait(uint32_t ms)
    {
        gNow += ms;
        world->RunTasks();
    }
    std::string Name(int i) { return Settings()->GetUserName(i).std_str(); }

    std::unique_ptr<menustest::MenusWorld> world;
};

TEST_F(SettingsSaving, ARefusedNewPlayerIsToldAtOnceKeptOnDutyAndSavedOnceTheFileTakesItAgain)
{
    Settings()->CreateNewUser(str("Ann"));
    Settings()->CreateNewUser(str("Bob"));
    Settings()->SetCurrentUser(0);
    ASSERT_TRUE(world->Boxes().empty());
    RefuseNewPlayers(true);

    Settings()->CreateNewUser(str("Dan"));
    const std::vector<std::string> boxes = world->Boxes();
    ASSERT_EQ(boxes.size(), 1u) << "told at once";
    EXPECT_NE(boxes[0].find("Your progress cannot be saved (constraint failed)"), std::string::npos) << boxes[0];
    ASSERT_EQ(Settings()->GetNumUsers(), 3);
    EXPECT_EQ(Name(2), "Dan");
    EXPECT_EQ(Settings()->GetCurrentUser(), 2);
    EXPECT_EQ(Settings()->GetCurrentUserName().std_str(), "Dan");
    // A later change fails too: kept, not told again.
    Settings()->ToggleSoundMute();
    EXPECT_TRUE(world->Boxes().empty());
    EXPECT_TRUE(Settings()->GetPrefs()->HasUnsaved());

    // Tried again every few seconds: still refused, then taken.
    Wait(TSettings::kSaveRetryMs);
    EXPECT_TRUE(Settings()->GetPrefs()->HasUnsaved());
    RefuseNewPlayers(false);
    Wait(TSettings::kSaveRetryMs - 1);
    EXPECT_TRUE(Settings()->GetPrefs()->HasUnsaved()) << "not before its time";
    Wait(1);
    EXPECT_FALSE(Settings()->GetPrefs()->HasUnsaved());
    EXPECT_EQ(Settings()->SaveFailure().std_str(), "");
    EXPECT_TRUE(world->Boxes().empty());

    // What the next start finds: Dan on duty, his effects muted.
    TSettings::DeleteSettings();
    TSettings::CreateSettings();
    ASSERT_EQ(Settings()->GetNumUsers(), 3);
    EXPECT_EQ(Name(2), "Dan");
    EXPECT_EQ(Settings()->GetCurrentUser(), 2);
    EXPECT_EQ(Settings()->GetPrefs()->GetInt(str("soundoff"), 0), 1);

    // Saving worked again in that run: a failure after it is told again.
    RefuseNewPlayers(true);
    Settings()->CreateNewUser(str("Eve"));
    EXPECT_EQ(world->Boxes().size(), 1u);
    RefuseNewPlayers(false);
    Wait(TSettings::kSaveRetryMs);
    EXPECT_FALSE(Settings()->GetPrefs()->HasUnsaved());
    RefuseNewPlayers(true);
    Settings()->CreateNewUser(str("Fay"));
    EXPECT_EQ(world->Boxes().size(), 1u) << "told again after saving had worked again";
}

} // namespace
