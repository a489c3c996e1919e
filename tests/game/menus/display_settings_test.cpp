// The display in the player settings and the options: the start-up mode from
// the stored switches (a display that refuses it keeps its own), the stored
// "fullscreen" following a change from outside (the display-mode event), and
// the options' two display boxes following the display while open.
#include "cv/button.h"
#include "cv/display.h"
#include "cv/event.h"
#include "cv/prefsdb.h"
#include "events.h"
#include "menus_world.h"
#include "options.h"
#include "settings.h"
#include "stub_display.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

using namespace ZI50;
using menustest::MenusWorld;

namespace {

// A display that keeps the mode it is given, or refuses every mode.
class TFakeDisplay : public stubdisplay::TStubDisplay
{
public:
    bool mRefuse = false;
    std::vector<THandheldPlatform::TDisplayMode> mApplied;

    bool SetDisplayMode(const TPlatform::TDisplayMode& mode) override
    {
        return SetHandheldDisplayMode(THandheldPlatform::TDisplayMode(mode, mMode.mScaling, mMode.mOrientation));
    }
    bool IsWindowedOK() override { return true; }
    bool SetHandheldDisplayMode(const THandheldPlatform::TDisplayMode& mode) override
    {
        if (mRefuse)
            return false;
        mMode = mode;
        mApplied.push_back(mode);
        return true;
    }
};

class DisplaySettings : public ::testing::Test
{
protected:
    MenusWorld world;
    TFakeDisplay* display = new TFakeDisplay;
    TSettings* settings = nullptr;

    void SetUp() override
    {
        TDisplay::SetInstance(display);
        settings = TSettings::CreateSettings();
    }
    void TearDown() override
    {
        TSettings::DeleteSettings();
        TDisplay::DestroyInstance();
    }
    void Store(const char* key, int value)
    {
        if (value >= 0)
            settings->GetPrefs()->SetInt(key, value, TPrefsDB::kGlobals, true);
    }
    int Stored(const char* key) { return settings->GetPrefs()->GetInt(key, -1, TPrefsDB::kGlobals); }
    // The display as it was when nothing had set it yet.
    void ShowMode(bool fullscreen, bool letterbox)
    {
        display->mMode.mFullscreen = fullscreen;
        display->mMode.mLetterbox = letterbox;
    }
};

TEST_F(DisplaySettings, StartModeFollowsTheStoredSwitches)
{
    struct Case {
        int fullscreen;  // -1: never stored
        int letterbox;
        bool wantFullscreen;
        bool wantLetterbox;
    } cases[] = {
        {-1, -1, true, false},  // a first run: full screen, not letterboxed
        {0, -1, false, false},
        {-1, 1, true, true},
        {0, 1, false, true},
        {1, 0, true, false},
        {2, 7, true, true},     // any other number reads as on
    };
    for (const Case& c : cases) {
        // A fresh settings object over a fresh store.
        TSettings::DeleteSettings();
        std::remove((world.root + "/prefsdb.dat").c_str());
        settings = TSettings::CreateSettings();
        Store(TSettings::kFullScreen, c.fullscreen);
        Store(TSettings::kLetterbox, c.letterbox);
        display->mApplied.clear();
        settings->InitGameToSettings();
        ASSERT_EQ(display->mApplied.size(), 1u) << c.fullscreen << "/" << c.letterbox;
        const THandheldPlatform::TDisplayMode& m = display->mApplied[0];
        EXPECT_EQ(m.mWidth, 1024u);
        EXPECT_EQ(m.mHeight, 768u);
        EXPECT_EQ(m.mFullscreen, c.wantFullscreen) << c.fullscreen;
        EXPECT_EQ(m.mLetterbox, c.wantLetterbox) << c.letterbox;
        EXPECT_EQ(m.mScaling, TSettings::kStretchScaling);
        EXPECT_EQ(m.mOrientation, 1);
        EXPECT_EQ(settings->IsFullScreen(), c.wantFullscreen);
        EXPECT_EQ(settings->IsLetterbox(), c.wantLetterbox);
    }
}

TEST_F(DisplaySettings, RefusedStartModeLeavesTheDisplayAndTheStoredSwitchesAsTheyWere)
{
    Store(TSettings::kFullScreen, 0);
    Store(TSettings::kLetterbox, 1);
    ShowMode(true, false);
    display->mRefuse = true;
    settings->InitGameToSettings();
    EXPECT_TRUE(settings->IsFullScreen());
    EXPECT_FALSE(settings->IsLetterbox());
    // Kept for a display that can show them.
    EXPECT_EQ(Stored(TSettings::kFullScreen), 0);
    EXPECT_EQ(Stored(TSettings::kLetterbox), 1);
}

TEST_F(DisplaySettings, DisplayModeEventStoresWhatTheDisplayShows)
{
    settings->InitGameToSettings();
    ASSERT_EQ(Stored(TSettings::kFullScreen), -1);
    // The window manager took the window out of full screen, then back.
    for (bool fullscreen : {false, true, false}) {
        ShowMode(fullscreen, true);
        VantrelHandleEvent(TPlatform::GetInstance(), MakeTEvent(TEvent::kDisplayModeEvent, 0, TPoint(0, 0), 0));
        EXPECT_EQ(Stored(TSettings::kFullScreen), fullscreen ? 1 : 0);
    }
    // Only "fullscreen" follows: the letterbox switch is the player's own.
    EXPECT_EQ(Stored(TSettings::kLetterbox), -1);
}

const char* const kOptionsDialog =
    "MakeDialog{ OptionsWindow{ name = 'options', x = 0, y = 0, w = 800, h = 600,"
    " Button{ name = 'fullscreen', x = 10, y = 10, w = 40, h = 40, type = kToggle },"
    " Button{ name = 'letterbox', x = 10, y = 60, w = 40, h = 40, type = kToggle } } }";

TEST_F(DisplaySettings, OptionsBoxesFollowTheDisplayWhileOpen)
{
    world.manager().AddWindowType("OptionsWindow", TOptions::ClassId());
    ShowMode(true, false);
    ASSERT_TRUE(world.OpenDialog("options", kOptionsDialog));
    TOptions* options = TWindow::GetCast<TOptions>(world.Child("options"));
    TButton* fullscreen = TWindow::GetCast<TButton>(world.Child("fullscreen"));
    TButton* letterbox = TWindow::GetCast<TButton>(world.Child("letterbox"));
    ASSERT_TRUE(options && fullscreen && letterbox);
    EXPECT_TRUE(fullscreen->IsOn());
    EXPECT_FALSE(letterbox->IsOn());

    // Left full screen from outside: the box follows at the next look.
    ShowMode(false, true);
    EXPECT_TRUE(options->OnTaskAnimate());
    EXPECT_FALSE(fullscreen->IsOn());
    EXPECT_TRUE(letterbox->IsOn());

    // A box the player flipped while the display did not change is left to
    // the script (which puts it back when the switch was refused).
    fullscreen->SetOn(true);
    options->OnTaskAnimate();
    EXPECT_TRUE(fullscreen->IsOn());
}

} // namespace
