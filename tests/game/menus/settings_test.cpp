// Player settings: profiles in the preferences database, the sound values a
// player starts with and carries over, deleting players (also missing ones),
// the mutes, the one other-audio check, and the Lua globals.
#include "cv/gamestate.h"
#include "cv/platform.h"
#include "cv/prefsdb.h"
#include "menus_world.h"
#include "settings.h"
#include <gtest/gtest.h>

using namespace ZI50;
using menustest::MenusWorld;

namespace {

// The byte count is passed along, so the comparison covers the whole string even if it held a zero
// byte.
std::string Text(const str& s)
{
    return std::string(s.c_str(), (size_t)s.bytes());
}

class Settings : public ::testing::Test
{
protected:
    MenusWorld world;
    TSettings* settings = nullptr;
    // Not part of SetUp, so that a test can change the mixer before the settings are applied, or
    // create its settings in worlds of its own.
    void Start()
    {
        settings = TSettings::CreateSettings();
        settings->InitGameToSettings();
    }
};

TEST_F(Settings, FreshInstallHasNoPlayerAndAppliesTheDefaultVolumes)
{
    // None of these values equals an expected one, so the checks pass only if starting the
    // settings sets all three volumes.
    world.sound->SetTypeVolume(0, 0.1f);
    world.sound->SetTypeVolume(1, 0.2f);
    world.sound->SetVolume(0.3f);
    Start();
    EXPECT_EQ(settings->GetNumUsers(), 0);
    EXPECT_EQ(settings->GetCurrentUser(), -1);
    EXPECT_EQ(Text(settings->GetCurrentUserName()), "");
    EXPECT_FLOAT_EQ(world.sound->GetMasterVolume(), 1.0f);
    EXPECT_FLOAT_EQ(world.sound->GetVolume(0), 0.75f);
    EXPECT_FLOAT_EQ(world.sound->GetVolume(1), 0.75f);
    // With no player the current name is empty too, but that must not make the empty name count as
    // taken.
    EXPECT_FALSE(settings->IsNameInUse(str("")));
}

TEST_F(Settings, NewPlayerCopiesTheCurrentSoundValuesAndBecomesCurrent)
{
    Start();
    TPrefsDB* db = settings->GetPrefs();
    settings->CreateNewUser(str("Ann"));
    // Levels are stored as whole thousandths: the 300 below is heard as 0.3.
    db->SetInt(str("soundlevel"), 400);
    db->SetInt(str("musiclevel"), 300);
    db->SetInt(str("soundoff"), 1);
    db->SetInt(str("musicoff"), 1);
    settings->CreateNewUser(str("Bo"));
    EXPECT_EQ(settings->GetNumUsers(), 2);
    EXPECT_EQ(settings->GetCurrentUser(), 1);
    EXPECT_EQ(Text(settings->GetCurrentUserName()), "Bo");
    // The third argument selects the player by index, here 1 for Bo. The default of -1 tells a
    // value that was never stored from a stored 0.
    EXPECT_EQ(db->GetInt(str("soundlevel"), -1, 1), 400);
    EXPECT_EQ(db->GetInt(str("musiclevel"), -1, 1), 300);
    EXPECT_EQ(db->GetInt(str("soundoff"), -1, 1), 1);
    EXPECT_EQ(db->GetInt(str("musicoff"), -1, 1), -1);  // not carried over
    // Bo's values are applied: her effects muted, her music at 0.3.
    EXPECT_FLOAT_EQ(world.sound->GetVolume(0), 0.0f);
    // This also depends on musicoff staying behind with Ann: had it been copied, Bo's music would
    // be at 0 instead of 0.3.
    EXPECT_FLOAT_EQ(world.sound->GetVolume(1), 0.3f);
    settings->SetCurrentUser(0);
    EXPECT_EQ(Text(settings->GetCurrentUserName()), "Ann");
    EXPECT_TRUE(settings->IsNameInUse(str("Bo")));
    EXPECT_FALSE(settings->IsNameInUse(str("bo")));  // case-sensitive
}

TEST_F(Settings, DeletingPlayersMovesTheCurrentOne)
{
    // The newest player is current before the deletion, index 2 of three. Afterwards the one
    // before the removed index is current: removing 1 gives 0, so P0 and not P2. Removing 0 has
    // nobody before it and wraps to the last one left, index 1. With nobody left the index is -1.
    struct Case {
        int players;
        int remove;
        int current;
        const char* currentName;
    } cases[] = {
        {3, 0, 1, "P2"},  // the former player 2, now the last one
        {3, 2, 1, "P1"},
        {3, 1, 0, "P0"},
        {1, 0, -1, ""},
        {3, 3, 2, "P2"},   // missing: nothing changes
        {3, -1, 2, "P2"},
        {0, 0, -1, ""},
    };
    for (const Case& c : cases) {
        // A world for each case keeps the players of one case out of the next, and deleting the
        // settings at the end lets the next case create its own.
        MenusWorld w;
        TSettings* s = TSettings::CreateSettings();
        for (int i = 0; i < c.players; ++i)
            s->CreateNewUser(str::getFormatted("P%d", i));
        s->DeleteUser(c.remove);
        SCOPED_TRACE(std::to_string(c.players) + " players, delete " + std::to_string(c.remove));
        EXPECT_EQ(s->GetCurrentUser(), c.current);
        EXPECT_EQ(Text(s->GetCurrentUserName()), c.currentName);
        // Only an index in range lowers the count: with 3 players, removing 3 or -1 leaves 3.
        int left = c.remove >= 0 && c.remove < c.players ? c.players - 1 : c.players;
        EXPECT_EQ(s->GetNumUsers(), left);
        TSettings::DeleteSettings();
    }
}

TEST_F(Settings, CurrentPlayerAndMutesSurviveARestart)
{
    Start();
    settings->CreateNewUser(str("Ann"));
    settings->ToggleMusicMute();
    EXPECT_FLOAT_EQ(world.sound->GetVolume(1), 0.0f);
    TSettings::DeleteSettings();
    // The mixer outlives the settings and would still be silent from the toggle. Raising the
    // volume makes sure that the later 0 comes from the stored mute.
    world.sound->SetTypeVolume(1, 1.0f);

    Start();
    EXPECT_EQ(settings->GetCurrentUser(), 0);
    EXPECT_EQ(Text(settings->GetCurrentUserName()), "Ann");
    EXPECT_EQ(settings->GetPrefs()->GetInt(str("musicoff"), 0), 1);
    // The muted music stays muted from the start.
    EXPECT_FLOAT_EQ(world.sound->GetVolume(1), 0.0f);
    EXPECT_FLOAT_EQ(world.sound->GetVolume(0), 0.75f);
}

TEST_F(Settings, SoundMuteTogglesUseFixedVolumesAndPublishTheState)
{
    Start();
    settings->CreateNewUser(str("Ann"));
    // A level of 200 would be heard as 0.2, so the 0.7 after unmuting shows that the toggle
    // ignores it.
    settings->GetPrefs()->SetInt(str("soundlevel"), 200);
    // The bus is created before the first toggle so that there is something to publish to. The
    // mute arrives there as the text "1" or "0".
    TGameState* bus = TGameState::CreateInstance();
    settings->ToggleSoundMute();
    EXPECT_EQ(settings->GetPrefs()->GetInt(str("soundoff"), 0), 1);
    EXPECT_FLOAT_EQ(world.sound->GetVolume(0), 0.0f);
    EXPECT_EQ(Text(bus->GetState(str("mute"))), "1");
    settings->ToggleSoundMute();
    EXPECT_EQ(settings->GetPrefs()->GetInt(str("soundoff"), -1), 0);
    EXPECT_FLOAT_EQ(world.sound->GetVolume(0), 0.7f);  // not the stored level
    EXPECT_EQ(Text(bus->GetState(str("mute"))), "0");
    EXPECT_FLOAT_EQ(world.sound->GetMasterVolume(), 1.0f);
    TGameState::Delete();
}

// A player mutes through the menus, quits and starts again: what she muted
// stays muted, what she did not plays, and unmuting brings the sound back.
TEST_F(Settings, MutesSurviveARestartAndUnmutingBringsTheSoundBack)
{
    // Two different levels mean "audible" here: 0.75 is the default applied at the start, 0.7 the
    // fixed volume an unmute sets. A case that unmutes the effects after the restart therefore
    // expects 0.7.
    struct Case {
        const char* what;
        bool muteEffects, muteMusic;  // before the restart
        bool unmuteEffects;           // after it
        float effects, music;         // heard after the restart (and the unmute)
    } cases[] = {
        {"effects muted", true, false, false, 0.0f, 0.75f},
        {"effects muted, then unmuted", true, false, true, 0.7f, 0.75f},
        {"music muted", false, true, false, 0.75f, 0.0f},
        {"both muted, effects unmuted", true, true, true, 0.7f, 0.0f},
        {"nothing muted", false, false, false, 0.75f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenusWorld w;
        settings = TSettings::CreateSettings();
        settings->InitGameToSettings();
        settings->CreateNewUser(str("Ann"));
        // The effects go through the Lua global and the music through the method, so both ways in
        // are covered.
        if (c.muteEffects)
            w.Lua("ToggleSoundMute()");
        if (c.muteMusic)
            settings->ToggleMusicMute();
        // The restart: a new process starts at full volume and applies Ann's.
        TSettings::DeleteSettings();
        w.sound->SetVolume(1.0f);
        w.sound->SetTypeVolume(0, 1.0f);
        w.sound->SetTypeVolume(1, 1.0f);
        settings = TSettings::CreateSettings();
        settings->InitGameToSettings();
        ASSERT_EQ(Text(settings->GetCurrentUserName()), "Ann");
        if (c.unmuteEffects)
            w.Lua("ToggleSoundMute()");
        EXPECT_FLOAT_EQ(w.sound->GetVolume(0), c.effects);
        EXPECT_FLOAT_EQ(w.sound->GetVolume(1), c.music);
        TSettings::DeleteSettings();
    }
}

TEST_F(Settings, OneAudioCheckRunsWhateverThePlayerChanges)
{
    Start();
    // Creating, switching and deleting players must not each add another check, so the count has
    // to stay at one after all eight changes.
    for (int i = 0; i < 5; ++i)
        settings->CreateNewUser(str::getFormatted("P%d", i));
    settings->SetCurrentUser(1);
    settings->SetCurrentUser(2);
    settings->DeleteUser(0);
    EXPECT_EQ(TSettings::GetAudioCheckCount(), 1);
    // The check restores full music volume after something dropped it.
    world.sound->SetTypeVolume(1, 0.0f);
    // The check runs as a platform task, so nothing is restored until the tasks run. It sets the
    // full 1.0, not the 0.75 applied at the start.
    world.RunTasks();
    EXPECT_FLOAT_EQ(world.sound->GetVolume(1), 1.0f);
    // With "musicoff" it leaves the music silent.
    settings->ToggleMusicMute();
    world.RunTasks();
    EXPECT_FLOAT_EQ(world.sound->GetVolume(1), 0.0f);
}

TEST_F(Settings, LuaGlobalsReachTheLiveInstanceOnly)
{
    Start();
    // The second name holds a quote, a brace and Lua code. It must be stored and compared as plain
    // text; pasted into a script it would end its string early and run. Mode and medal indexes
    // count from 0 while the names count from 1, so mode 1 gives gamemode2, and medal -1 gives an
    // empty name.
    world.Lua("CreateNewUser('Ann') CreateNewUser(\"x'} os.exit() --\") n = GetNumUsers() "
              "inUse = IsNameInUse(\"x'} os.exit() --\") mode = GetCVGameModeName(1) "
              "medal = GetCVMedalName(0) none = GetCVMedalName(-1)");
    EXPECT_EQ(world.Num("n"), 2);
    EXPECT_TRUE(world.Bool("inUse"));
    EXPECT_EQ(Text(settings->GetUserName(1)), "x'} os.exit() --");
    EXPECT_EQ(world.Str("mode"), "vantrel-skeleton_gamemode2");
    EXPECT_EQ(world.Str("medal"), "vantrel-skeleton_medal1");
    EXPECT_EQ(world.Str("none"), "");
    // One of the two players is left after the deletion, so index 5 is out of range and the
    // current player stays at 0.
    world.Lua("DeleteUser(0) SetCurrentUser(5) cur = GetNumUsers()");
    EXPECT_EQ(world.Num("cur"), 1);
    EXPECT_EQ(settings->GetCurrentUser(), 0);
    TSettings::DeleteSettings();
    world.Lua("after = GetNumUsers()");  // no instance: nothing happens
    EXPECT_EQ(world.Str("after"), "<nil>");
}

TEST_F(Settings, GameModesAndPrivacyLinks)
{
    Start();
    // Mode 1 is accepted. Then -1 and 2 are both refused, and a refused value leaves the last
    // accepted mode in place.
    settings->SetCurrentGameMode(1);
    settings->SetCurrentGameMode(-1);
    settings->SetCurrentGameMode(2);
    EXPECT_EQ(settings->GetCurrentGameMode(), 1);

    // Only http and https addresses without a blank are opened. An empty address, another scheme
    // or a space inside makes the call return false.
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org/p", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
    };
    for (const Case& c : cases) {
        // The address is changed under the same settings object, so it has to be read from the
        // configuration at each call and not kept from the start.
        TPlatform::SetConfig(str("privacypolicyurl"), str(c.url));
        EXPECT_EQ(settings->OpenPrivacyPolicy(), c.opens) << c.url;
    }
    // The configuration is static and would outlast this test, so the address is emptied again for
    // the tests that follow.
    TPlatform::SetConfig(str("privacypolicyurl"), str());
}

} // namespace
