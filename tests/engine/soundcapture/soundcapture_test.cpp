// End-to-end sound output captured by openal-soft's wave writer: an Ogg
// effect and a looping streamed music track appear at the expected times and
// levels, group and master volumes change the level, and deactivation
// silences everything until activation. This binary selects the wave driver
// itself, before its first OpenAL call.
#include "cv/oggdatasource.h"
#include "cv/ima4datasource.h"
#include "cv/sound.h"
#include "cv/soundmanager.h"
#include "snd_fixtures.h"
#include "snd_testenv.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace ZI50;
using Clock = std::chrono::steady_clock;

namespace {
double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void SleepUntil(Clock::time_point start, double ms)
{
    std::this_thread::sleep_until(start + std::chrono::microseconds((long long)(ms * 1000.0)));
}
}

TEST(SoundCapture, EffectAndLoopingMusicAtTheirTimesAndLevels)
{
    TSndTestEnv env;
    const std::string wavPath = env.Path("out.wav");
    const std::string confPath = env.Path("alsoft.conf");
    FILE* conf = std::fopen(confPath.c_str(), "w");
    ASSERT_TRUE(conf);
    std::fprintf(conf, "[general]\ndrivers = wave\nsample-type = int16\nchannels = stereo\n[wave]\nfile = %s\n",
                 wavPath.c_str());
    std::fclose(conf);
    unsetenv("ALSOFT_DRIVERS");
    setenv("ALSOFT_CONF", confPath.c_str(), 1);

    TOggDataSource::Register();
    TIma4DataSource::Register();
    // A 1 s music loop of whole 440 Hz cycles and a 0.5 s 1000 Hz effect.
    env.WriteFile("music.ogg", sndMakeOgg(1, 22050, 1.0, sndSine(440, 0.5f)));
    env.WriteFile("sfx.ogg", sndMakeOgg(1, 22050, 0.5, sndSine(1000, 0.5f)));
    auto music = TSound::Get(env.Name("music?group=1,music=1"), true);
    auto effect = TSound::Get(env.Name("sfx?group=0,inmemory"), true);
    ASSERT_TRUE(music && effect);

    TSoundManager* manager = new TSoundManager();
    ASSERT_TRUE(manager->HasOutput());
    const Clock::time_point start = Clock::now();
    double musicAt, effectAt, groupAt, masterAt, pauseAt, resumeAt;

    SleepUntil(start, 200);
    musicAt = Ms(start, Clock::now());
    auto musicInstance = music->Play(true, 0.0f);
    SleepUntil(start, 900);
    effectAt = Ms(start, Clock::now());
    auto effectInstance = effect->Play(false, 0.0f);
    SleepUntil(start, 2000);
    groupAt = Ms(start, Clock::now());
    manager->SetTypeVolume(1, 0.5f);
    SleepUntil(start, 2800);
    masterAt = Ms(start, Clock::now());
    manager->SetVolume(0.5f);
    SleepUntil(start, 3600);
    pauseAt = Ms(start, Clock::now());
    manager->SystemPause(true);
    SleepUntil(start, 4400);
    resumeAt = Ms(start, Clock::now());
    manager->SystemPause(false);
    SleepUntil(start, 5200);
    ASSERT_TRUE(musicInstance && effectInstance);
    EXPECT_TRUE(effectInstance->IsDonePlaying());
    delete manager;   // closes the device, which finishes the file

    TSndWav wav;
    ASSERT_TRUE(sndReadWav(wavPath, &wav)) << wavPath;
    EXPECT_EQ(wav.rate, 22050);   // the mixing rate asked for through the context
    ASSERT_GE(wav.channels, 1);
    const double rate = wav.rate;
    auto frame = [&](double ms) { return (size_t)(ms * rate / 1000.0); };

    // Align the file with the wall clock on the music's onset.
    size_t onset = 0;
    for (size_t f = 0; f + 256 < wav.Frames(); f += 64)
        if (sndRms(wav, 0, f, 256) > 0.02) {
            onset = f;
            break;
        }
    ASSERT_GT(onset, 0u) << "no sound captured";
    const double offset = onset * 1000.0 / rate - musicAt;   // file ms - wall ms
    // The wave writer starts with the device, before the clock's start; how
    // much earlier depends on the machine's load, so every time below is
    // taken relative to this onset. The file never leads the clock.
    EXPECT_GT(offset, -200.0);
    auto tone = [&](double fromMs, double toMs, double hz) {
        return sndToneAmplitude(wav, 0, frame(fromMs + offset), frame(toMs - fromMs), hz);
    };

    // Level windows keep 200 ms from each change: on a loaded machine the
    // mixer runs in bursts and a change may land that much off the clock.
    const double music1 = tone(musicAt + 200, effectAt - 200, 440);
    ASSERT_GT(music1, 0.05);
    // The effect starts at its time, at the level of the equally loud music.
    EXPECT_LT(tone(musicAt + 200, effectAt - 200, 1000), 0.05 * music1);
    const double effect1 = tone(effectAt + 150, effectAt + 350, 1000);
    EXPECT_NEAR(effect1 / music1, 1.0, 0.2);
    size_t effectOnset = 0;
    for (size_t f = frame(effectAt + offset - 200); f < frame(effectAt + offset + 300); f += 32)
        if (sndToneAmplitude(wav, 0, f, 441, 1000) > 0.5 * effect1) {
            effectOnset = f;
            break;
        }
    EXPECT_NEAR(effectOnset * 1000.0 / rate - offset, effectAt, 150.0);
    std::printf("captured %zu frames at %d Hz; file lags the clock by %.0f ms; music %.3f, effect %.3f at %.0f ms "
                "(played at %.0f ms)\n",
                wav.Frames(), wav.rate, offset, music1, effect1, effectOnset * 1000.0 / rate - offset, effectAt);
    EXPECT_LT(tone(effectAt + 700, groupAt - 100, 1000), 0.05 * music1);   // played once
    // The music loops on without a gap (its loop point passes at 1 s).
    EXPECT_NEAR(tone(musicAt + 850, musicAt + 1250, 440) / music1, 1.0, 0.15);
    // Group volume 0.5, then master volume 0.5 on top.
    EXPECT_NEAR(tone(groupAt + 200, masterAt - 200, 440) / music1, 0.5, 0.08);
    EXPECT_NEAR(tone(masterAt + 200, pauseAt - 200, 440) / music1, 0.25, 0.05);
    // Deactivation silences everything; activation resumes it.
    EXPECT_LT(tone(pauseAt + 200, resumeAt - 200, 440), 0.03 * music1);
    EXPECT_LT(sndRms(wav, 0, frame(pauseAt + 200 + offset), frame(resumeAt - pauseAt - 400)), 0.002);
    EXPECT_NEAR(tone(resumeAt + 200, resumeAt + 600, 440) / music1, 0.25, 0.05);
}
