// Game audio on openal-soft's null driver: background music that is not
// restarted for the current name, missing music, the main menu's form, the
// live effects that follow the game's pauses (music plays on), the Lua
// globals, and the sound assets' groups.
#include "cv/assetmanager.h"
#include "cv/oggdatasource.h"
#include "cv/platform.h"
#include "cv/sound.h"
#include "cv/soundmanager.h"
#include "cv/windowscript.h"
#include "lua_windows.h"
#include "snd_fixtures.h"
#include "snd_testenv.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gameaudio.h"
#include <gtest/gtest.h>
#include <chrono>
#include <thread>

using ZI50::str;

// Plays generated ogg files through KGameAudio and a real sound manager, and judges the outcome by
// the manager's instance count, by whether a held instance was killed and by the stored music
// name. Each test has its own manager, while the asset manager is shared by the suite and the
// audio object comes from getInstance(). SetUp and TearDown therefore clear the live effects so
// that one test's entries do not reach the next. Sounds end only as real time passes, which run()
// provides.
class GameAudioTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ZI50::TOggDataSource::Register();
        ZI50::TPlatform::SetConfig("assetloaderdelay", "0");
        ZI50::TPlatform::SetConfig("loaderstartdelay", "0");
        sAssets = new ZI50::TAssetManager();
        sAssets->Idle();
    }
    static void TearDownTestSuite()
    {
        delete sAssets;
        sAssets = nullptr;
    }
    void SetUp() override
    {
        // The lengths matter to the timing below: an effect of 0.3 seconds ends well within
        // run(600), while the music files last 2 seconds or more.
        mEnv.WriteFile("snd/theme.ogg", sndMakeOgg(2, 22050, 2.5, sndSine(440, 0.5f)));
        mEnv.WriteFile("snd/other.ogg", sndMakeOgg(1, 22050, 2.0, sndSine(330, 0.5f)));
        mEnv.WriteFile("snd/beep.ogg", sndMakeOgg(1, 22050, 0.3, sndSine(880, 0.5f)));
        mEnv.WriteFile("snd/hum.ogg", sndMakeOgg(1, 22050, 0.3, sndSine(220, 0.5f)));
        mManager = new ZI50::TSoundManager();
        mAudio = KGameAudio::getInstance();
        mAudio->resetAlliveFxSound();
    }
    void TearDown() override
    {
        // The music is stopped while its manager still exists; the manager is deleted two lines
        // further on.
        mAudio->setBackgroundMusic(str());
        mAudio->resetAlliveFxSound();
        delete mManager;
        KGameLogic::deleteAllInstances();
    }
    str name(const char* relative) { return mEnv.Name(relative); }
    // Runs sound-thread passes for about ms milliseconds.
    void run(int ms)
    {
        // Sleeps before each pass so that playback has moved on when the manager looks: run(100)
        // makes two passes and run(600) twelve.
        for (int t = 0; t < ms; t += 50) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            mManager->UpdateSoundInstances();
        }
    }
    static ZI50::TAssetManager* sAssets;
    TSndTestEnv mEnv;
    ZI50::TSoundManager* mManager = nullptr;
    std::shared_ptr<KGameAudio> mAudio;
};
ZI50::TAssetManager* GameAudioTest::sAssets = nullptr;

TEST_F(GameAudioTest, CurrentMusicIsNotRestarted)
{
    mAudio->setBackgroundMusic(name("snd/theme"));
    EXPECT_EQ(mAudio->getBackgroundMusic(), name("snd/theme"));
    auto first = mAudio->getBackgroundMusicInstance();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsLooping());
    EXPECT_EQ(first->GetGroupId(), 1);
    EXPECT_EQ(mManager->GetInstanceCount(), 1u);
    run(100);

    mAudio->setBackgroundMusic(name("snd/theme"));
    // The instance itself is compared, because a restart would also leave a count of 1.
    EXPECT_EQ(mAudio->getBackgroundMusicInstance(), first);
    EXPECT_FALSE(first->IsKilled());
    EXPECT_EQ(mManager->GetInstanceCount(), 1u);

    // Another name stops the music and starts the new one.
    mAudio->setBackgroundMusic(name("snd/other"));
    EXPECT_TRUE(first->IsKilled());
    auto second = mAudio->getBackgroundMusicInstance();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    // The old instance leaves the count at once, without an update pass in between.
    EXPECT_EQ(mManager->GetInstanceCount(), 1u);

    // The name is compared with case.
    mAudio->setBackgroundMusic(mEnv.Name("snd/OTHER"));
    // Compared without case, this name would be the current one and the music would play on. It is
    // treated as a new name instead, and since nothing loads under it the stored name ends up
    // empty.
    EXPECT_TRUE(second->IsKilled());
    EXPECT_TRUE(mAudio->getBackgroundMusic().empty());
}

TEST_F(GameAudioTest, MissingOrEmptyMusicSilencesAndTheOldMusicCanComeBack)
{
    mAudio->setBackgroundMusic(name("snd/theme"));
    auto first = mAudio->getBackgroundMusicInstance();
    mAudio->setBackgroundMusic(name("snd/nothing"));
    EXPECT_TRUE(first->IsKilled());
    EXPECT_EQ(mManager->GetInstanceCount(), 0u);
    // Clearing the name after a failed load is what lets the next call for snd/theme start the
    // music instead of taking it for the current one.
    EXPECT_TRUE(mAudio->getBackgroundMusic().empty());
    EXPECT_FALSE(mAudio->getBackgroundMusicInstance());

    mAudio->setBackgroundMusic(name("snd/theme"));  // starts again from its beginning
    auto again = mAudio->getBackgroundMusicInstance();
    ASSERT_TRUE(again);
    EXPECT_NE(again, first);
    mAudio->setBackgroundMusic(str());
    EXPECT_TRUE(again->IsKilled());
    EXPECT_EQ(mManager->GetInstanceCount(), 0u);
}

TEST_F(GameAudioTest, MainMenuMusicKeepsItsDecoratedName)
{
    mAudio->setBackgroundMusicMainMenu(name("snd/theme"));
    // The suffix is stored as part of the name, but a new request is compared before it gets its
    // own suffix. The restarts below follow from that.
    EXPECT_EQ(mAudio->getBackgroundMusic(), name("snd/theme") + "?group=1");
    auto first = mAudio->getBackgroundMusicInstance();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsLooping());
    EXPECT_EQ(first->GetGroupId(), 1);

    // The plain name differs from the current one: a second call restarts.
    mAudio->setBackgroundMusicMainMenu(name("snd/theme"));
    EXPECT_TRUE(first->IsKilled());
    auto second = mAudio->getBackgroundMusicInstance();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(mManager->GetInstanceCount(), 1u);
    // So does the plain form, which plays it as streamed music.
    mAudio->setBackgroundMusic(name("snd/theme"));
    EXPECT_TRUE(second->IsKilled());
    EXPECT_EQ(mAudio->getBackgroundMusic(), name("snd/theme"));
}

TEST_F(GameAudioTest, LiveEffectsFollowTheGamesPausesWhileMusicPlaysOn)
{
    mAudio->setBackgroundMusic(name("snd/theme"));
    auto music = mAudio->getBackgroundMusicInstance();
    auto beep = KFactory::createSound(name("snd/beep"));
    auto hum = KFactory::createSound(name("snd/hum"));
    ASSERT_TRUE(beep->getSound() && hum->getSound());
    beep->getSound()->Play(false, 0.0f);
    hum->getSound()->Play(true, 0.0f);
    mAudio->addLiveFxSound(beep, true);
    mAudio->addLiveFxSound(beep, false);  // one entry, the last flag
    mAudio->addLiveFxSound(hum, true);
    // Adding an effect only records it with its loop flag. The test started both sounds itself, so
    // the three instances are the music, the beep and the hum.
    EXPECT_EQ(mAudio->getLiveFxSoundCount(), 2u);
    EXPECT_EQ(mManager->GetInstanceCount(), 3u);

    // The pause goes through the game logic and not through mAudio, which checks that the logic
    // passes it on to the effects.
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance("game");
    root->pauseAnimations(true);
    EXPECT_EQ(mManager->GetInstanceCount(), 1u);  // the music only
    EXPECT_FALSE(music->IsKilled());
    EXPECT_EQ(mAudio->getLiveFxSoundCount(), 2u);  // stopping never changes the set

    root->pauseAnimations(false);
    // The music plus two restored effects make three. Had the second call for the beep added
    // another entry, there would be four.
    EXPECT_EQ(mManager->GetInstanceCount(), 3u);  // each live effect once
    // The beep was restored without looping: it ends; the hum loops on.
    run(600);
    // Both effects last 0.3 seconds, so after 600 milliseconds only the loop flag tells them
    // apart. The beep's last flag was false, which leaves the music and the hum.
    EXPECT_EQ(mManager->GetInstanceCount(), 2u);
    EXPECT_FALSE(music->IsKilled());

    // Removing and emptying do not stop anything; an empty set restores nothing.
    mAudio->removeLiveFxSound(KFactory::createSound(name("snd/hum")));  // another asset object
    // Entries are matched by asset object and not by file name, so the caller has to keep the
    // object it added in order to remove it.
    EXPECT_EQ(mAudio->getLiveFxSoundCount(), 2u);
    mAudio->removeLiveFxSound(hum);
    EXPECT_EQ(mAudio->getLiveFxSoundCount(), 1u);
    mAudio->resetAlliveFxSound();
    EXPECT_EQ(mManager->GetInstanceCount(), 2u);
    // The live set is already empty here, yet the looping hum stops, so killing effects does not
    // depend on the set. Restoring does, and brings nothing back.
    mAudio->killAllFxSound();
    mAudio->restoreLiveFxSounds();
    EXPECT_EQ(mManager->GetInstanceCount(), 1u);
    EXPECT_FALSE(music->IsKilled());
    mAudio->killAllMusic();
    EXPECT_TRUE(music->IsKilled());
}

TEST_F(GameAudioTest, LuaGlobalsReachTheSingleton)
{
    luatest::WindowWorld world;
    auto* script = new ZI50::TWindowScript;
    world.manager.AttachWindowScript(script);
    // The script is attached to the window manager before registration, so that the functions have
    // a Lua state to go into.
    ASSERT_TRUE(mAudio->registerLuaFunctions());
    const std::string theme = name("snd/theme").std_str();
    script->DoLuaString(str(("setBackgroundMusic('" + theme + "')").c_str()));
    EXPECT_EQ(mAudio->getBackgroundMusic(), name("snd/theme"));
    // The plain name of the current music: the main menu's form does nothing.
    script->DoLuaString(str(("setBackgroundMusicMainMenu('" + theme + "')").c_str()));
    EXPECT_EQ(mAudio->getBackgroundMusic(), name("snd/theme"));
    const std::string other = name("snd/other").std_str();
    script->DoLuaString(str(("setBackgroundMusicMainMenu('" + other + "')").c_str()));
    EXPECT_EQ(mAudio->getBackgroundMusic(), name("snd/other") + "?group=1");
    script->DoLuaString("setBackgroundMusic(nil)");
    // A nil from Lua acts like an empty name and silences the music.
    EXPECT_TRUE(mAudio->getBackgroundMusic().empty());
    EXPECT_EQ(mManager->GetInstanceCount(), 0u);
}

TEST_F(GameAudioTest, SoundAssetsCarryTheirGroupAndMemoryForm)
{
    auto effect = KFactory::createSound(name("snd/beep"));
    auto music = KFactory::createMusic(name("snd/theme"));
    EXPECT_EQ(effect->getType(), kAssetFxSound);
    EXPECT_EQ(music->getType(), kAssetMusic);
    EXPECT_EQ(effect->getName(), name("snd/beep"));  // the plain name
    ASSERT_TRUE(effect->getSound() && music->getSound());
    // The group tells the two kinds apart, 0 for effects and 1 for music. Effects are held in
    // memory, music is not.
    EXPECT_EQ(effect->getSound()->GetGroup(), 0);
    EXPECT_TRUE(effect->getSound()->IsInMemory());
    EXPECT_EQ(music->getSound()->GetGroup(), 1);
    EXPECT_FALSE(music->getSound()->IsInMemory());
    EXPECT_FALSE(KFactory::createSound(name("snd/none"))->getSound());
    // The file exists and loads as an effect above, so it is the asset kind alone that leaves this
    // one without a sound.
    EXPECT_FALSE(KGameAssetSound(name("snd/beep"), kAssetMap).getSound());
}
