// The soak run: every story level of the bundle and the first hotel's
// endless shift at each difficulty, played back to back by the autoplayer
// until at least an hour of game time has passed, in one process (run it in
// a sanitizer build: no error and no leak may show). The process's resident
// memory is sampled after each level; it must stay flat once the first round
// has loaded everything that is kept (pictures, sounds, scripts).
// Labelled "soak": not part of the default run.
#include "autoplayer.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

const int kSoakMs = 60 * 60 * 1000;
const int kMinRounds = 2;
const int kSoakLevelLimitMs = 20 * 60 * 1000;
const int kSoakEndlessMs = 10 * 60 * 1000;

// Resident memory of the process in KB.
long residentKb()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

TEST(SoakAutoplay, AnHourOfLevelsAndShiftsKeepsMemoryFlat)
{
    const std::vector<int> levels = autoplay::BundleLevels();
    ASSERT_FALSE(levels.empty());
    autoplay::LevelWorld world;
    long played = 0;
    int rounds = 0;
    std::vector<long> roundEnds;  // resident KB at the end of each round
    long peak = 0;
    // At least an hour of play and two rounds: a round of every level and
    // shift lasts about an hour already, and flatness needs a second.
    while (played < kSoakMs || rounds < kMinRounds) {
        for (int level : levels) {
            ASSERT_TRUE(world.Story(level, 1 + rounds)) << "level " << level;
            autoplay::Autoplayer player(world);
            const autoplay::Outcome outcome = player.Play(kSoakLevelLimitMs);
            EXPECT_NE(autoplay::Outcome::kRunning, outcome) << "level " << level << " did not end";
            played += world.elapsed();
            world.Close();
            peak = std::max(peak, residentKb());
        }
        for (int difficulty = 0; difficulty < 3; ++difficulty) {
            ASSERT_TRUE(world.Endless(1, difficulty, 1 + rounds));
            autoplay::Autoplayer player(world);
            player.Play(kSoakEndlessMs);
            played += world.elapsed();
            world.Close();
            peak = std::max(peak, residentKb());
        }
        roundEnds.push_back(residentKb());
        std::printf("[ soak ] round %d: %ld s of play, %ld KB resident (peak %ld KB)\n", ++rounds, played / 1000,
                    roundEnds.back(), peak);
    }
    // After the first round, later rounds may not keep growing: at most 8 MB
    // and 10 % over the first round's end (noise of the allocator and the
    // sanitizers' quarantine).
    const long first = roundEnds.front();
    const long last = roundEnds.back();
    EXPECT_LE(last, first + std::max(8 * 1024L, first / 10))
        << "resident memory grew from " << first << " KB to " << last << " KB over " << rounds << " rounds";
}
