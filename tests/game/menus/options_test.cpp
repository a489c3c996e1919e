// The options window: check boxes set from the stored mutes as it opens,
// missing or foreign children skipped, and the mute globals that keep
// working after the window closed.
#include "cv/button.h"
#include "cv/prefsdb.h"
#include "menus_world.h"
#include "options.h"
#include "settings.h"
#include <gtest/gtest.h>

using namespace ZI50;
using menustest::MenusWorld;

namespace {

// The effectsmute box starts with on = true, so a case that expects it off passes only if opening
// the window really clears it. The musicmute button sits inside another window, so finding it
// takes a search below the direct children.
const char* const kDialog =
    "MakeDialog{ OptionsWindow{ name = 'options', x = 0, y = 0, w = 800, h = 600,"
    " Window{ name = 'fullscreen', x = 10, y = 10, w = 40, h = 40 },"
    " Button{ name = 'effectsmute', x = 10, y = 60, w = 40, h = 40, type = kToggle, on = true },"
    " Window{ name = 'box', x = 100, y = 100, w = 300, h = 300,"
    "   Button{ name = 'musicmute', x = 10, y = 10, w = 40, h = 40, type = kToggle } } } }";

struct Options : ::testing::Test {
    std::unique_ptr<MenusWorld> owned;
    TSettings* settings = nullptr;
    void SetUp() override { Fresh(); }
    // A new world with one player.
    MenusWorld& Fresh()
    {
        // The old world is destroyed first. A lone reset(new MenusWorld) would construct the new
        // one while the old one still existed.
        owned.reset();
        owned.reset(new MenusWorld);
        owned->manager().AddWindowType("OptionsWindow", TOptions::ClassId());
        settings = TSettings::CreateSettings();
        settings->CreateNewUser("Ann");
        return *owned;
    }
    // False means either an unchecked box or no TButton of that name. The cases that expect true
    // prove that both buttons are found.
    bool On(const char* name)
    {
        TButton* b = TWindow::GetCast<TButton>(owned->Child(name));
        return b && b->IsOn();
    }
};

TEST_F(Options, BoxesShowTheStoredMutesWhenTheWindowOpens)
{
    struct Case {
        // With -1 the key is never written, so the window has to cope with a missing preference.
        int soundOff;  // -1: not stored
        int musicOff;
        bool effectsBox;
        bool musicBox;
    } cases[] = {
        {-1, -1, false, false},
        {1, 0, true, false},
        {0, 1, false, true},
        {2, 1, false, true},  // only exactly 1 counts as muted
        {1, 1, true, true},
    };
    for (const Case& c : cases) {
        MenusWorld& world = Fresh();
        if (c.soundOff >= 0)
            settings->GetPrefs()->SetInt(TSettings::kSoundOff, c.soundOff);
        if (c.musicOff >= 0)
            settings->GetPrefs()->SetInt(TSettings::kMusicOff, c.musicOff);
        TModalWindow* top = world.OpenDialog("options", kDialog);
        ASSERT_TRUE(top);
        ASSERT_TRUE(TWindow::GetCast<TOptions>(world.Child("options")));
        EXPECT_EQ(On("effectsmute"), c.effectsBox) << c.soundOff;
        EXPECT_EQ(On("musicmute"), c.musicBox) << c.musicOff;
        // A plain window named like a box is left alone; no "letterbox" child.
        EXPECT_FALSE(TWindow::GetCast<TButton>(world.Child("fullscreen")));
    }
}

TEST_F(Options, MuteGlobalsFlipTheSettingsEvenAfterTheWindowClosed)
{
    MenusWorld& world = *owned;
    TModalWindow* top = world.OpenDialog("optionsclose", kDialog);
    ASSERT_TRUE(top);
    world.Lua("ToggleMusicMute()");
    EXPECT_EQ(settings->GetPrefs()->GetInt(TSettings::kMusicOff, 0), 1);
    EXPECT_FLOAT_EQ(world.sound->GetVolume(TSettings::kMusicType), 0.0f);
    // The window is popped and then cleared before the next Lua call, so the globals run with no
    // options window behind them.
    world.manager().PopModal(top->GetID());
    world.manager().ClearDestroyedWindows();
    world.Lua("ToggleEffectsMute() ToggleMusicMute()");
    EXPECT_EQ(settings->GetPrefs()->GetInt(TSettings::kSoundOff, 0), 1);
    // The default of -1 differs from the expected 0, so this passes only if the second toggle
    // stored a 0 and did not just remove the key.
    EXPECT_EQ(settings->GetPrefs()->GetInt(TSettings::kMusicOff, -1), 0);
    EXPECT_FLOAT_EQ(world.sound->GetVolume(TSettings::kMusicType), 1.0f);
}

} // namespace
