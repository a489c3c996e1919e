// Sound thread cost: 4 streamed music tracks (44.1 kHz stereo Ogg) and 32
// effects (looping, in memory) play on openal-soft's null driver for a few
// seconds; prints the passes' CPU time per second of playback (goal: under
// 5 % of one core), the most expensive pass and the worst Play() latency
// while the music streams.
#include "cv/file.h"
#include "cv/ima4datasource.h"
#include "cv/oggdatasource.h"
#include "cv/sound.h"
#include "cv/soundmanager.h"
// The fixture encoder of the tests (libvorbisenc), compiled into this program.
#include "../support/snd_fixtures.cpp"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using namespace ZI50;
using Clock = std::chrono::steady_clock;

// Every early return comes before the removal at the end, so a failed run leaves its temporary
// directory behind.
int main(int argc, char** argv)
{
    // atof gives 0 for text that is no number, so "abc", "0" and "-2" all fall back to 6 seconds.
    double seconds = argc > 1 ? std::atof(argv[1]) : 6.0;
    if (seconds <= 0)
        seconds = 6.0;
    // The last argument 0 keeps a driver already set in the environment. This has to come before
    // the manager is created.
    setenv("ALSOFT_DRIVERS", "null", 0);
    // mkdtemp replaces the X's in place, so from here on tmpl holds the real directory's name.
    std::string tmpl = "/tmp/vantrel-sndbench-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        return 1;
    TFile::SetUserDataDirs(str(tmpl.c_str()), str((tmpl + "/c").c_str()), str((tmpl + "/d").c_str()));
    TOggDataSource::Register();
    TIma4DataSource::Register();

    // Tones of 220, 275, 330 and 385 Hz, 4 s long: a default run of 6 s outlasts them, so looping
    // is measured too.
    for (int i = 0; i < 4; ++i)
        sndWriteFile(tmpl + "/music" + std::to_string(i) + ".ogg",
                     sndMakeOgg(2, 44100, 4.0, sndSine(220.0 + 55.0 * i, 0.3f), 0.4f));
    // Lengths run from 0.5 to 1.9 s, so the loops wrap at different times.
    for (int i = 0; i < 8; ++i)
        sndWriteFile(tmpl + "/sfx" + std::to_string(i) + ".ogg",
                     sndMakeOgg(1, 22050, 0.5 + 0.2 * i, sndSine(500.0 + 100.0 * i, 0.3f), 0.3f));

    TSoundManager* manager = new TSoundManager();
    std::vector<std::shared_ptr<TSound>> sounds;
    std::vector<std::shared_ptr<TSoundInstance>> instances;
    for (int i = 0; i < 4; ++i) {
        auto music = TSound::Get(str(("user:music" + std::to_string(i) + "?group=1,music=1").c_str()), true);
        if (!music)
            return 1;
        sounds.push_back(music);
        instances.push_back(music->Play(true, 0.0f));
    }
    // The 32 effects share 8 files, each requested four times.
    for (int i = 0; i < 32; ++i) {
        auto effect = TSound::Get(str(("user:sfx" + std::to_string(i % 8) + "?group=0,inmemory").c_str()), true);
        if (!effect)
            return 1;
        sounds.push_back(effect);
        instances.push_back(effect->Play(true, 0.0f));
    }
    // Taken once all 36 instances have been started, so passes and CPU time from before this point
    // are subtracted out.
    const TSoundManager::TPassStats before = manager->GetPassStats();
    const Clock::time_point start = Clock::now();
    double worstPlayMs = 0.0;
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Clock::time_point t = Clock::now();
        // Index 4 is the first effect, as the four tracks were pushed first. The clock brackets
        // Play() alone, not the sleep.
        auto shot = sounds[4]->Play(false, 0.0f);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
        if (ms > worstPlayMs)
            worstPlayMs = ms;
    }
    // Measured again because the last sleep and Play() run past the requested time.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const TSoundManager::TPassStats after = manager->GetPassStats();
    size_t playing = manager->GetInstanceCount();
    delete manager;

    const double cpuMs = (after.cpuMicros - before.cpuMicros) / 1000.0;
    std::printf("sound thread: %llu passes over %.2f s with %zu instances registered at the end\n",
                (unsigned long long)(after.passes - before.passes), elapsed, playing);
    // 1000 ms of CPU per second is 100 %, hence the division by 10: 120 ms over 6 s is 20 ms per
    // second, or 2 %.
    std::printf("sound thread cost: %.2f ms CPU per second = %.2f %% of one core (goal < 5 %%)\n",
                cpuMs / elapsed, cpuMs / elapsed / 10.0);
    std::printf("most expensive pass: %.2f ms; worst Play() of a loaded effect while streaming: %.2f ms\n",
                after.maxPassMicros / 1000.0, worstPlayMs);
    std::system(("rm -rf '" + tmpl + "'").c_str());
    return 0;
}
