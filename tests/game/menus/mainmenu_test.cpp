// The main menu: step-wise loading of the common asset list, the six
// buttons (hover highlight, one rollover sound per change of button, the
// locked endless button, the inert button 3, presses queued for the
// script), welcome texts with escaped names, and the tell-a-friend link.
#include "cv/prefsdb.h"
#include "cv/soundmanager.h"
#include "cv/stringtable.h"
#include "cv/textwindow.h"
#include "fake_assets.h"
#include "mainmenu.h"
#include "menus_world.h"
#include "settings.h"
#include "snd_fixtures.h"
#include "tarrowin/maps/venuerules.h"
#include "tarrowin/stage/gameglobal.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/media/gamelibrary.h"
#include "toskel/media/gamesprite.h"
#include "cv/link.h"
#include <gtest/gtest.h>

using namespace ZI50;
using menustest::MenusWorld;

namespace {

// Six touch areas of 100 x 50 in a row at y 100, and script functions that
// count what the menu queues.
const char* const kMenu =
    "for i = 1, 6 do _G['mainmenu_button' .. i] = { x1 = (i - 1) * 120, y1 = 100, x2 = (i - 1) * 120 + 100, y2 = 150 } end "
    "calls = {} "
    "for _, f in ipairs({ 'AfterLoading', 'StoryModeButton', 'EndlessShiftButton', 'OptionsButton', 'HelpButton' }) do "
    "  _G[f] = function() calls[#calls + 1] = f end end "
    "MakeDialog{ MainMenu{ name = 'menu', x = 0, y = 0, w = 1024, h = 768,"
    " Text{ name = 'welcome1', x = 0, y = 0, w = 300, h = 40 },"
    " Text{ name = 'welcome2', x = 0, y = 40, w = 300, h = 40 },"
    " Window{ name = 'changeplayer', x = 0, y = 80, w = 100, h = 20 },"
    " Text{ name = 'copyright', x = 0, y = 700, w = 600, h = 30 },"
    " Window{ name = 'btn_xsell', x = 900, y = 700, w = 100, h = 50 },"
    " Window{ name = 'olvi_head', x = 100, y = 200, w = 51, h = 60 } } }";

struct MainMenu : ::testing::Test {
    MenusWorld world;
    TSettings* settings = nullptr;
    TMainMenu* menu = nullptr;

    void SetUp() override
    {
        KGameGlobal::DeleteInstance();
        KGameLibrary::deleteInstance();
        world.manager().AddWindowType("MainMenu", TMainMenu::ClassId());
        settings = TSettings::CreateSettings();
        std::string rows;
        for (int i = 0; i < 25; ++i)
            rows += "asset" + std::to_string(i) + ",note\n";
        world.AddFile("assets.csv", rows);
    }
    void TearDown() override
    {
        KGameGlobal::DeleteInstance();
        KGameLibrary::deleteInstance();
    }
    void Open()
    {
        ASSERT_TRUE(world.OpenDialog("mainmenu", kMenu));
        menu = TWindow::GetCast<TMainMenu>(world.Child("menu"));
        ASSERT_TRUE(menu);
    }
    // Runs ticks until the buttons exist; returns the tick they appeared on.
    int TicksUntilButtons()
    {
        for (int tick = 1; tick <= 100; ++tick) {
            menu->OnTaskAnimate();
            if (menu->GetButtonCount() > 0)
                return tick;
        }
        return -1;
    }
    std::string Calls()
    {
        world.Lua("callText = table.concat(calls, ',') "
                  "for _, f in ipairs(gCommandQueue) do f() end gCommandQueue = {} "
                  "callText = table.concat(calls, ',') calls = {}");
        return world.Str("callText");
    }
    std::string Text(const char* name)
    {
        TText* t = TWindow::GetCast<TText>(world.Child(name));
        return t ? std::string(t->GetText().c_str()) : "<none>";
    }
};

TEST_F(MainMenu, FirstMenuLoadsTenAssetsPerTickAfterTwelveTicks)
{
    Open();
    EXPECT_FALSE(menu->IsAssetsReady());
    EXPECT_EQ(menu->GetButtonCount(), 0u);
    EXPECT_TRUE(menu->GetHeroineHead() && menu->GetTroublemaker() && menu->GetBackground());
    // The head sits at the centre of its placeholder (integer halves).
    EXPECT_EQ(menu->GetHeroineHead()->mDrawSpec.mMatrix.GetTranslation().x, 125.0f);
    EXPECT_EQ(menu->GetHeroineHead()->mDrawSpec.mMatrix.GetTranslation().y, 230.0f);
    EXPECT_EQ(TicksUntilButtons(), 14);  // 10 at tick 12, 10 at 13, 5 at 14
    EXPECT_TRUE(menu->IsAssetsReady());
    EXPECT_EQ(menu->GetButtonCount(), 6u);
    EXPECT_EQ(Calls(), "AfterLoading");
    // No "xsell/xsell.xml": the cross-promotion button is hidden.
    EXPECT_FALSE(world.Child("btn_xsell")->GetFlags() & TWindow::kVisible);
}

// The hotels' rows share the file with the menu's own; the menu passes over them without
// spending its ten steps a tick, so hotels added to the game do not lengthen its wait.
TEST_F(MainMenu, HotelRowsDoNotLengthenTheMenusWait)
{
    std::string rows;
    for (int i = 0; i < 25; ++i) {
        rows += "asset" + std::to_string(i) + ",note\n";
        for (int venue = 1; venue <= 5; ++venue)
            rows += "hotel" + std::to_string(venue) + "/pic" + std::to_string(i) + ",note,,venue" +
                    std::to_string(venue) + "\n";
    }
    rows += "hotel5/last,note,,venue5\n";
    world.AddFile("assets.csv", rows);
    Open();
    EXPECT_EQ(TicksUntilButtons(), 14);  // as with the menu's 25 rows alone
}

// The labels are made during the wait, one a tick; the buttons still appear only when the
// list runs out, each with its own label.
TEST_F(MainMenu, LabelsMadeWhileWaitingGoToTheButtonsWhenTheyAppear)
{
    Open();
    std::vector<size_t> prepared;
    for (int tick = 1; tick <= 11; ++tick) {
        menu->OnTaskAnimate();
        prepared.push_back(menu->GetPreparedLabelCount());
    }
    EXPECT_EQ(prepared, (std::vector<size_t>{1, 2, 3, 4, 5, 6, 6, 6, 6, 6, 6}));
    EXPECT_EQ(menu->GetButtonCount(), 0u);
    for (int tick = 12; tick <= 14; ++tick)
        menu->OnTaskAnimate();
    ASSERT_EQ(menu->GetButtonCount(), 6u);
    EXPECT_EQ(menu->GetPreparedLabelCount(), 0u);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(menu->GetButtonLabel(i)) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_NE(menu->GetButtonLabel(i), menu->GetButtonLabel(j)) << i << " " << j;
    }
}

TEST_F(MainMenu, ALaterMenuBuildsItsButtonsAtOnce)
{
    Open();
    TicksUntilButtons();
    Calls();
    TMainMenu second;  // the progress singleton remembers the loading
    EXPECT_TRUE(second.IsAssetsReady());
}

TEST_F(MainMenu, HoverHighlightsOneButtonAndPlaysTheSoundOncePerChange)
{
    world.AddFile("audio/sfx/ui_rollover.ogg", [] {
        std::vector<unsigned char> ogg = sndMakeOgg(1, 22050, 0.5, sndSine(440, 0.5f));
        return std::string(ogg.begin(), ogg.end());
    }());
    settings->CreateNewUser("Ann");
    Open();
    TicksUntilButtons();
    auto instances = [&] { return world.sound->GetInstanceCount(); };
    size_t base = instances();

    EXPECT_TRUE(menu->HoverAt(TPoint(10, 110)));  // button 0
    EXPECT_EQ(menu->GetHoveredButton(), 0);
    EXPECT_TRUE(menu->GetButtonRollover(0)->IsVisible());
    EXPECT_FALSE(menu->GetButtonImage(0)->IsVisible());
    EXPECT_EQ(KGameCursor::GetCandidate(), 1);
    EXPECT_TRUE(menu->HoverAt(TPoint(50, 120)));  // same button: no sound
    EXPECT_EQ(instances(), base + 1);
    EXPECT_TRUE(menu->HoverAt(TPoint(250, 110)));  // button 2
    EXPECT_EQ(instances(), base + 2);
    EXPECT_FALSE(menu->GetButtonRollover(0)->IsVisible());
    // Button 1 is locked below level 50, button 3 never reacts.
    EXPECT_FALSE(menu->HoverAt(TPoint(130, 110)));
    EXPECT_FALSE(menu->HoverAt(TPoint(370, 110)));
    EXPECT_EQ(menu->GetHoveredButton(), -1);
    EXPECT_EQ(KGameCursor::GetCandidate(), 0);
    EXPECT_EQ(instances(), base + 2);
    EXPECT_TRUE(menu->HoverAt(TPoint(250, 110)));  // back again: sound again
    EXPECT_EQ(instances(), base + 3);
}

TEST_F(MainMenu, ReleasesQueueTheButtonsFunctions)
{
    settings->CreateNewUser("Ann");
    Open();
    TicksUntilButtons();
    Calls();
    EXPECT_FALSE(menu->PressAt(TPoint(1000, 10)));  // outside every button
    EXPECT_FALSE(menu->PressAt(TPoint(130, 110)));  // locked endless shift
    EXPECT_FALSE(menu->PressAt(TPoint(370, 110)));  // button 3
    EXPECT_TRUE(menu->PressAt(TPoint(10, 110)));
    EXPECT_TRUE(menu->PressAt(TPoint(250, 110)));
    EXPECT_TRUE(menu->PressAt(TPoint(490, 110)));
    EXPECT_EQ(Calls(), "StoryModeButton,OptionsButton,HelpButton");

    // After the story's last level (the last one the bundle holds: three
    // here) the endless shift opens once the buttons are rebuilt.
    fakeassets::MemoryFiles levels;
    for (int n = 1; n <= 3; ++n)
        levels.Add("levels/level" + std::to_string(n) + ".csv", "Version,2\n");
    const int last = kmaps::lastStoryLevel();
    ASSERT_EQ(last, 3);
    settings->GetPrefs()->SetInt("last_played_level", last - 1);
    world.Lua("loadButtons()");
    EXPECT_FALSE(menu->PressAt(TPoint(130, 110))) << "still locked at level " << last - 1;
    settings->GetPrefs()->SetInt("last_played_level", last);
    world.Lua("loadButtons()");
    EXPECT_TRUE(menu->PressAt(TPoint(130, 110)));
    EXPECT_EQ(Calls(), "AfterLoading,AfterLoading,EndlessShiftButton");
}

TEST_F(MainMenu, WelcomeTextsShowTheNameAsTyped)
{
    settings->CreateNewUser("<font size='5000'>\\");
    Open();
    const std::string b = Text("welcome1");
    EXPECT_NE(b.find("Welcome </font><font color=\"f8eb00\">\\<font size='5000'>\\\\</font>"), std::string::npos) << b;
    EXPECT_NE(Text("welcome2").find("<outline color=\"f8eb00\" size=31>"), std::string::npos);
    EXPECT_TRUE(world.Child("changeplayer")->GetFlags() & TWindow::kEnabled);
    EXPECT_EQ(Text("copyright"), "<outline color=\"000000\" size=1>#####</outline>");
}

TEST_F(MainMenu, WithoutPlayersTheWelcomeWindowsAreDisabled)
{
    Open();
    for (const char* name : {"welcome1", "welcome2", "changeplayer"}) {
        EXPECT_FALSE(world.Child(name)->GetFlags() & TWindow::kEnabled) << name;
        EXPECT_TRUE(world.Child(name)->GetFlags() & TWindow::kVisible) << name;
    }
}

TEST_F(MainMenu, TheFirstPlayerEnablesTheWelcomeWindowsAgain)
{
    Open();
    ASSERT_FALSE(world.Child("changeplayer")->GetFlags() & TWindow::kEnabled);
    // A player made on this menu (the choose-player dialog calls back).
    settings->CreateNewUser(str("Ann"));
    menu->SetWelcomeName();
    for (const char* name : {"welcome1", "welcome2", "changeplayer"})
        EXPECT_TRUE(world.Child(name)->GetFlags() & TWindow::kEnabled) << name;
    // The last player deleted: disabled again.
    settings->DeleteUser(0);
    menu->SetWelcomeName();
    EXPECT_FALSE(world.Child("changeplayer")->GetFlags() & TWindow::kEnabled);
}

TEST(TellAFriend, OnlyTheFirstTwoFullVersionLinksAreFilled)
{
    const char* rows =
        "<Workbook><Table>"
        "<Row><Cell><Data>tellafriendsubject</Data></Cell><Cell><Data>Play this &amp; that</Data></Cell></Row>"
        "<Row><Cell><Data>tellafriendbody</Data></Cell><Cell><Data>IMAGE_URL a FULL_VERSION_URL b "
        "FULL_VERSION_URL c FULL_VERSION_URL d LITE_VERSION_URL</Data></Cell></Row>"
        "<Row><Cell><Data>tellafriendimage</Data></Cell><Cell><Data>img</Data></Cell></Row>"
        "<Row><Cell><Data>tellafriendurl0</Data></Cell><Cell><Data>full</Data></Cell></Row>"
        "<Row><Cell><Data>tellafriendurl1</Data></Cell><Cell><Data>lite</Data></Cell></Row>"
        "</Table></Workbook>";
    TStringTable table;
    ASSERT_TRUE(table.MergeStringData(rows, strlen(rows)));
    // Each field is escaped on its own, so the link is one the desktop may open.
    str link = TMainMenu::TellAFriendLink(&table);
    EXPECT_EQ(std::string(link.c_str()),
              "mailto:?subject=Play%20this%20%26%20that&body=%3Chtml%3E%3Cbody%3Eimg%20a%20full%20b%20full%20c%20"
              "FULL_VERSION_URL%20d%20lite%3C%2Fbody%3E%3C%2Fhtml%3E");
    EXPECT_TRUE(cvIsOpenableUrl(link.c_str()));
}

} // namespace
