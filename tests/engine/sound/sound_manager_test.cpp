// The sound manager, sound assets and instances on openal-soft's null
// driver: volumes, kills, owner and system pauses, fades, draining, name
// options and file resolution.
#include "cv/assetmanager.h"
#include "cv/audiosession.h"
#include "cv/dbg.h"
#include "cv/ima4datasource.h"
#include "cv/oggdatasource.h"
#include "cv/platform.h"
#include "cv/sound.h"
#include "cv/soundmanager.h"
#include "cv/soundinstancedata.h"
#include "snd_fixtures.h"
#include "snd_testenv.h"
#include <gtest/gtest.h>
#include <chrono>
#include <future>
#include <thread>

using namespace ZI50;

namespace {
// Plays short generated sounds and checks what their instances report about gain, pauses, sources
// and the end of playing. The sounds' play clocks run in real time, so tests sleep to let them
// advance and then call UpdateSoundInstances or OnFrameUpdate, which carry out fades, ends and
// notifications. The asset manager serves the whole suite, while the sound manager and the files
// are made anew for each fixture test. Most instances loop, so that they cannot run out in the
// middle of a test.
void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class SoundManagerTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Both decoders are registered before the first sound is loaded, since loading picks one
        // of them by the file found.
        TOggDataSource::Register();
        TIma4DataSource::Register();
        // The loader delays are set to zero before the asset manager is created.
        TPlatform::SetConfig("assetloaderdelay", "0");
        TPlatform::SetConfig("loaderstartdelay", "0");
        sAssets = new TAssetManager();
        sAssets->Idle();
    }
    static void TearDownTestSuite()
    {
        delete sAssets;
        sAssets = nullptr;
    }
    void SetUp() override
    {
        mEnv.WriteFile("snd/beep.ogg", sndMakeOgg(1, 22050, 0.3, sndSine(880, 0.5f)));
        mEnv.WriteFile("snd/music.ogg", sndMakeOgg(2, 22050, 2.5, sndSine(440, 0.5f)));
        // A valid Ogg file with a length of zero, unlike the next one, whose bytes are no Ogg data
        // at all.
        mEnv.WriteFile("snd/silence.ogg", sndMakeOgg(1, 22050, 0.0, sndSine(440, 0.0f)));
        mEnv.WriteFile("snd/broken.ogg", std::vector<unsigned char>(500, 0x42));
        mManager = new TSoundManager();
    }
    void TearDown() override
    {
        delete mManager;
        // Reset here and not in the test that turns it on, so that it is also undone when that
        // test stops at a failed assertion.
        TPlatform::SetConfig("warnondeadsound", "0");
    }
    std::shared_ptr<TSound> Load(const char* name)
    {
        // The environment's prefix goes in front, and options after a question mark stay part of
        // the name.
        std::string full = mEnv.Name("").get_utf8();
        full += name;
        std::shared_ptr<TSound> sound = TSound::Get(str(full.c_str()), true);
        return sound;
    }
    static TAssetManager* sAssets;
    TSndTestEnv mEnv;
    TSoundManager* mManager = nullptr;
};
TAssetManager* SoundManagerTest::sAssets = nullptr;
}

TEST_F(SoundManagerTest, OutputOpensOnTheNullDriver)
{
    EXPECT_TRUE(mManager->HasOutput());
    EXPECT_EQ(TSoundManager::GetInstance(), mManager);
}

TEST_F(SoundManagerTest, GroupVolumesAndMasterVolume)
{
    mManager->SetVolume(0.8f);
    mManager->SetTypeVolume(-1, 0.5f);
    mManager->SetTypeVolume(1, 0.25f);
    // GetVolume(-1) gives the plain master volume, while GetVolumeForSoundGroup(-1) multiplies in
    // that group's own: 0.8 * 0.5 = 0.4. Group 1 gets 0.8 * 0.25 = 0.2. Group 7 was not set and
    // counts as 1, so the value set for -1 is not a fallback for other groups.
    EXPECT_FLOAT_EQ(mManager->GetVolume(-1), 0.8f);
    EXPECT_FLOAT_EQ(mManager->GetVolumeForSoundGroup(-1), 0.4f);
    EXPECT_FLOAT_EQ(mManager->GetVolume(1), 0.2f);
    EXPECT_FLOAT_EQ(mManager->GetVolume(7), 0.8f);

    // Playing instances take a new volume at once, not at the next pass.
    auto music = Load("snd/music?group=1,music=1");
    ASSERT_TRUE(music);
    auto instance = music->Play(true, 0.0f);
    ASSERT_TRUE(instance);
    EXPECT_FLOAT_EQ(instance->GetData()->GetGain(), 0.2f);
    mManager->SetVolume(0.0f);
    EXPECT_FLOAT_EQ(instance->GetData()->GetGain(), 0.0f);
    mManager->SetVolume(1.0f);
    mManager->SetTypeVolume(1, 0.5f);
    EXPECT_FLOAT_EQ(instance->GetData()->GetGain(), 0.5f);
}

TEST_F(SoundManagerTest, KillAllSoundsByGroup)
{
    auto effect = Load("snd/music?group=0");
    auto music = Load("snd/music?group=1");
    ASSERT_TRUE(effect && music);
    // The same file with different options gives two sound objects, which is how one file can
    // belong to two groups.
    EXPECT_NE(effect, music);
    auto e = effect->Play(true, 0.0f);
    auto m = music->Play(true, 0.0f);
    EXPECT_EQ(mManager->GetInstanceCount(), 2u);
    // The instance leaves the manager's list and gives up its source within the call, without an
    // update pass.
    mManager->KillAllSounds(1);
    EXPECT_EQ(mManager->GetInstanceCount(), 1u);
    EXPECT_FALSE(m->GetData()->IsPlaying());
    EXPECT_FALSE(m->GetData()->HasSource());
    EXPECT_TRUE(e->GetData()->IsPlaying());
    // Here -1 stands for every group, so the remaining effect in group 0 ends as well.
    mManager->KillAllSounds(-1);
    EXPECT_EQ(mManager->GetInstanceCount(), 0u);
    EXPECT_FALSE(e->GetData()->IsPlaying());
}

TEST_F(SoundManagerTest, SystemPauseAndOwnerPause)
{
    auto music = Load("snd/music");
    ASSERT_TRUE(music);
    // Three instances cover the cases that differ when the system pause ends: not paused by the
    // owner, paused by the owner, and paused but resumed by the owner in the meantime.
    auto free = music->Play(true, 0.0f);
    auto owned = music->Play(true, 0.0f);
    auto resumed = music->Play(true, 0.0f);
    owned->Pause(true, 0.0f);
    resumed->Pause(true, 0.0f);

    mManager->SystemPause(true);
    mManager->SystemPause(true);   // a second call changes nothing
    EXPECT_TRUE(mManager->IsSystemPaused());
    EXPECT_TRUE(free->GetData()->IsPaused());
    EXPECT_TRUE(owned->GetData()->IsPaused());
    uint32_t pausedAt = free->GetTime();
    SleepMs(120);
    EXPECT_EQ(free->GetTime(), pausedAt);   // the play clock stands still

    // An owner resume during the system pause is recorded, the sound stays silent.
    resumed->Pause(false, 0.0f);
    EXPECT_TRUE(resumed->GetData()->IsPaused());
    // An instance started now waits for the end of the system pause.
    auto late = music->Play(false, 0.0f);
    EXPECT_FALSE(late->GetData()->IsPlaying());

    // One call ends the pause although it was set twice, so the system pause is a state and not a
    // count.
    mManager->SystemPause(false);
    EXPECT_FALSE(free->GetData()->IsPaused());
    EXPECT_TRUE(owned->GetData()->IsPaused());   // paused by its owner: stays paused
    EXPECT_FALSE(resumed->GetData()->IsPaused());
    EXPECT_TRUE(late->GetData()->IsPlaying());
    EXPECT_TRUE(late->GetData()->HasSource());
}

TEST_F(SoundManagerTest, InterruptionPausesAndActivationRetries)
{
    auto music = Load("snd/music");
    auto free = music->Play(true, 0.0f);
    auto owned = music->Play(true, 0.0f);
    owned->Pause(true, 0.0f);
    TAudioSession::Interrupt(true);
    EXPECT_TRUE(mManager->IsSystemPaused());
    EXPECT_FALSE(TAudioSession::IsActive());
    EXPECT_TRUE(free->GetData()->IsPaused());
    // The first three activations fail; the retries wait in between.
    TAudioSession::SetRetryDelayMs(10);
    TAudioSession::SetActivationFailures(3);
    // Three failures and then a success mean three waits of about 10 ms. The session is checked
    // right after the call, so the retries have to be finished when it returns.
    TAudioSession::Interrupt(false);
    // The delay is a static setting that would otherwise carry over into later tests.
    TAudioSession::SetRetryDelayMs(1000);
    EXPECT_TRUE(TAudioSession::IsActive());
    EXPECT_EQ(TAudioSession::GetCategory(), (int)TAudioSession::kCategoryAmbient);
    EXPECT_FALSE(mManager->IsSystemPaused());
    EXPECT_FALSE(free->GetData()->IsPaused());
    EXPECT_TRUE(owned->GetData()->IsPaused());
    mManager->UpdateSoundInstances();
    EXPECT_TRUE(free->GetData()->IsPlaying());
}

TEST_F(SoundManagerTest, FadedKillThenSystemPauseStopsAtOnce)
{
    auto music = Load("snd/music");
    auto instance = music->Play(true, 0.0f);
    // The fade takes two seconds, far longer than the test, so only the system pause can be what
    // stops the sound.
    instance->Kill(2.0f);
    EXPECT_TRUE(instance->GetData()->IsPlaying());   // fading out
    mManager->SystemPause(true);
    EXPECT_FALSE(instance->GetData()->IsPlaying());
    EXPECT_TRUE(instance->IsDonePlaying());
    // The pause stops the instance, and this pass takes it off the manager's list.
    mManager->UpdateSoundInstances();
    EXPECT_EQ(mManager->GetInstanceCount(), 0u);
    mManager->SystemPause(false);
}

TEST_F(SoundManagerTest, FadesEndingInKillOrPauseEndOnce)
{
    auto music = Load("snd/music");
    auto killed = music->Play(true, 0.0f);
    auto paused = music->Play(true, 0.0f);
    killed->Kill(0.2f);
    paused->Pause(true, 0.3f);
    // After 120 ms both fades, of 200 and 300 ms, are still under way. The gain is checked only
    // against wide limits because a sleep may last longer than asked.
    SleepMs(120);
    mManager->UpdateSoundInstances();
    float midGain = paused->GetData()->GetGain();
    EXPECT_GT(midGain, 0.0f);
    EXPECT_LT(midGain, 1.0f);
    // During the fade the instance still counts as playing; the pause takes effect when the fade
    // ends.
    EXPECT_FALSE(paused->GetData()->IsPaused());
    // This brings the total to at least 370 ms, past the end of the longer fade.
    SleepMs(250);
    mManager->UpdateSoundInstances();   // both fades end here, each deleted once
    EXPECT_FALSE(killed->GetData()->IsPlaying());
    EXPECT_TRUE(paused->GetData()->IsPaused());
    mManager->UpdateSoundInstances();
    // A paused instance stays registered so that it can be resumed, unlike a killed one.
    EXPECT_EQ(mManager->GetInstanceCount(), 1u);   // the killed one is gone

    // A resume without fade brings the paused one back to full volume.
    paused->Pause(false, 0.0f);
    mManager->UpdateSoundInstances();
    EXPECT_FALSE(paused->GetData()->IsPaused());
    EXPECT_FLOAT_EQ(paused->GetData()->GetGain(), 1.0f);
}

TEST_F(SoundManagerTest, ShortEffectDrainsAndIsUnregistered)
{
    auto beep = Load("snd/beep?group=0,inmemory");
    ASSERT_TRUE(beep);
    EXPECT_NEAR(beep->GetSoundLength(), 0.3f, 0.01f);
    auto instance = beep->Play(false, 0.0f);
    ASSERT_TRUE(instance);
    EXPECT_FALSE(instance->IsDonePlaying());
    // Polls for up to 40 * 50 ms = 2 seconds, though the sound lasts only 0.3, to leave room for
    // buffers to drain on a slow machine. It stops as soon as the instance is gone.
    for (int i = 0; i < 40 && mManager->GetInstanceCount() > 0; ++i) {
        SleepMs(50);
        mManager->UpdateSoundInstances();
    }
    EXPECT_EQ(mManager->GetInstanceCount(), 0u);
    EXPECT_TRUE(instance->IsDonePlaying());
}

TEST_F(SoundManagerTest, EndOfSoundNotificationWaitsForThePlayClock)
{
    struct TListener : SoundDataSourceCallback {
        int next = 0, finished = 0;
        void OnNextDataSource(std::shared_ptr<TSoundInstance>) override { ++next; }
        void OnSoundFinished(std::shared_ptr<TSoundInstance>) override { ++finished; }
    } listener;
    auto beep = Load("snd/beep?inmemory");
    ASSERT_TRUE(beep);
    mManager->SystemPause(true);   // holds the instance until the listener is attached
    auto instance = beep->Play(false, 0.0f);
    instance->GetData()->GetSpooler().SetListener(&listener);
    mManager->SystemPause(false);   // the first fill uses the whole sound up
    // Delivered on every sixth frame, once the play clock reaches 300 ms.
    for (int frame = 0; frame < 6; ++frame)
        mManager->OnFrameUpdate();
    // The sixth frame is a delivery point, but almost no play time has passed. Data that is used
    // up is not yet a sound that has been heard to its end.
    EXPECT_EQ(listener.finished, 0);
    SleepMs(350);
    for (int frame = 0; frame < 5; ++frame)
        mManager->OnFrameUpdate();
    // The 300 ms are over, yet five frames do not reach the next delivery point; the sixth one
    // does.
    EXPECT_EQ(listener.finished, 0);
    mManager->OnFrameUpdate();
    EXPECT_EQ(listener.finished, 1);
    EXPECT_EQ(listener.next, 0);
}

TEST_F(SoundManagerTest, LoopingSoundWithoutDataDoesNotSpin)
{
    auto silence = Load("snd/silence");
    ASSERT_TRUE(silence);
    // A looping sound with no samples gives a refill loop nothing to stop on, so Play and the
    // first update run on another thread and have to finish within ten seconds.
    auto played = std::async(std::launch::async, [&] {
        auto instance = silence->Play(true, 0.0f);
        mManager->UpdateSoundInstances();
        return instance;
    });
    ASSERT_EQ(played.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    auto instance = played.get();
    ASSERT_TRUE(instance);
    mManager->UpdateSoundInstances();
    // Looping does not keep a sound without data alive: it counts as done.
    EXPECT_TRUE(instance->IsDonePlaying());
}

TEST_F(SoundManagerTest, NamesOptionsAndFileResolution)
{
    // A bare name with both files resolves to the "caf" one.
    std::vector<int16_t> pcm = sndMakePcm(1, 22050, 0.2, sndSine(440, 0.5f));
    mEnv.WriteFile("snd/both.caf", sndMakeCafIma4(pcm, 1, 22050.0));
    mEnv.WriteFile("snd/both.ogg", sndMakeOgg(1, 22050, 0.2, sndSine(440, 0.5f)));
    auto both = Load("snd/both");
    ASSERT_TRUE(both);
    std::string path = both->GetPath().get_utf8();
    EXPECT_EQ(path.substr(path.size() - 4), ".caf");
    // The data source must match the file that was chosen, not just the path.
    EXPECT_TRUE(std::dynamic_pointer_cast<TIma4DataSource>(both->GetDataSource()));

    auto music = Load("snd/music?group=1,music=1");
    auto effect = Load("snd/music?group=0,inmemory");
    ASSERT_TRUE(music && effect);
    EXPECT_NE(music, effect);
    EXPECT_EQ(music->GetGroup(), 1);
    EXPECT_FALSE(music->IsInMemory());
    EXPECT_EQ(effect->GetGroup(), 0);
    EXPECT_TRUE(effect->IsInMemory());
    EXPECT_EQ(Load("snd/music?group=1,music=1"), music);   // the same object while held

    EXPECT_FALSE(TSound::Get(str(""), true));
    // An empty name and a missing file both give a null sound.
    EXPECT_FALSE(Load("snd/nothing"));

    auto broken = Load("snd/broken.ogg");
    // A file that exists but cannot be decoded still gives a sound object. Its load state is 2 and
    // Play returns null, on a repeated call too.
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->mLoadState.load(), 2);
    EXPECT_FALSE(broken->Play(false, 0.0f));
    EXPECT_FALSE(broken->Play(false, 0.0f));
}

TEST_F(SoundManagerTest, DroppedOwnerOfLoopingMusicIsNoticed)
{
    TPlatform::SetConfig("warnondeadsound", "1");
    // The listener lambda captures nothing, so the text it gathers has to be static. It is cleared
    // first because static contents outlast a single run of the test.
    static std::string lines;
    lines.clear();
    cvSetDbgListener([](const str& line, void*) { lines += line.get_utf8(); }, nullptr);
    std::weak_ptr<TSoundInstance> watched;
    {
        auto music = Load("snd/music?group=1");
        ASSERT_TRUE(music);
        // Only a weak pointer remains after this statement, and music goes at the end of the
        // block, so the test no longer owns the looping instance.
        watched = music->Play(true, 0.0f);
    }
    TAssetManager::GetInstance()->Idle();   // the loader lets go of finished loads
    mManager->UpdateSoundInstances();
    // The listener is removed before the checks, so later debug output does not reach it.
    cvSetDbgListener(nullptr, nullptr);
    EXPECT_NE(lines.find("notices no owner - calls Kill."), std::string::npos) << lines;
    EXPECT_EQ(mManager->GetInstanceCount(), 0u);
}

TEST(SoundWithoutOutput, InstancesStillFinishOnTime)
{
    // Registered again because this test does not use the fixture and may run on its own.
    TOggDataSource::Register();
    TSndTestEnv env;
    env.WriteFile("beep.ogg", sndMakeOgg(1, 22050, 0.3, sndSine(880, 0.5f)));
    // The test needs the state without a sound manager, so any earlier one must have been deleted.
    ASSERT_EQ(TSoundManager::GetInstance(), nullptr);
    auto beep = TSound::Get(env.Name("beep.ogg"), true);
    ASSERT_TRUE(beep);
    auto instance = beep->Play(false, 0.0f);
    ASSERT_TRUE(instance);
    EXPECT_FALSE(instance->GetData()->HasSource());
    EXPECT_FALSE(instance->IsDonePlaying());
    // No update pass is made here: 400 ms of real time is enough for the 300 ms sound to count as
    // done, even with no source behind it.
    SleepMs(400);
    EXPECT_TRUE(instance->IsDonePlaying());
    auto looping = beep->Play(true, 0.0f);
    // Longer than one pass through the sound, so a looping instance must not end by its length;
    // only Kill ends it.
    SleepMs(400);
    EXPECT_FALSE(looping->IsDonePlaying());
    looping->Kill(0.0f);
    EXPECT_TRUE(looping->IsDonePlaying());
}
