// The soak run: the campaign played for real, round after round, until at
// least an hour of game time has passed, in one process (run it in a
// sanitizer build: no error and no leak may show). Each round starts a fresh
// player, plays the story levels in order carrying the profile (the shop
// before each level spends the money the levels actually earned), then the
// first hotel's endless shift at each difficulty and the other four hotels'
// shifts at the first. The process's memory is
// sampled after each level; it must stay flat once the first round has
// loaded everything that is kept (pictures, sounds, scripts). What is
// sampled is the live heap (bytes allocated and not freed): the resident size
// also holds the GL driver's code pages, which come and go, and under
// AddressSanitizer its quarantine's freed blocks.
// Labelled "soak": not part of the default run.
#include "autoplay_shop.h"
#include "autoplayer.h"
#include "tarrowin/stage/stage.h"
#include <chrono>
#include <gtest/gtest.h>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>
#include <vector>
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SOAK_ASAN 1
#endif
#ifdef SOAK_ASAN
#include <sanitizer/allocator_interface.h>
#endif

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

// The memory whose growth would be a leak, in KB: the bytes allocated and
// not yet freed (by AddressSanitizer's count in its builds).
long keptKb()
{
#ifdef SOAK_ASAN
    return (long)(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 m = mallinfo2();
    return (long)((m.uordblks + m.hblkhd) / 1024);
#endif
}

} // namespace

TEST(SoakAutoplay, AnHourOfLevelsAndShiftsKeepsMemoryFlat)
{
    const std::vector<int> levels = autoplay::BundleLevels();
    ASSERT_FALSE(levels.empty());
    autoplay::LevelWorld world;
    long played = 0;
    int rounds = 0;
    std::vector<long> roundEnds;  // kept KB at the end of each round
    long peak = 0;
    // At least an hour of play and two rounds: a round of every level and
    // shift lasts about an hour already, and flatness needs a second.
    const auto start = std::chrono::steady_clock::now();
    std::printf("[ soak ] start: %ld KB resident, %ld KB kept\n", residentKb(), keptKb());
    while (played < kSoakMs || rounds < kMinRounds) {
        autoplay::ResetProfile();
        int won = 0;
        for (int level : levels) {
            const autoplay::ShopVisit shop = level >= 2 ? autoplay::VisitShop(world, level) : autoplay::ShopVisit();
            const std::shared_ptr<KStage> stage = world.Story(level, 1 + rounds);
            ASSERT_TRUE(stage) << "level " << level;
            autoplay::Autoplayer player(world);
            const autoplay::Outcome outcome = player.Play(kSoakLevelLimitMs);
            EXPECT_NE(autoplay::Outcome::kRunning, outcome) << "level " << level << " did not end";
            // A won level is recorded as the win dialog records it; a lost
            // one has given the shop's money back already.
            if (outcome == autoplay::Outcome::kWon) {
                autoplay::RecordWin(level, stage->mScore);
                ++won;
            }
            // The game's screen flow and scripts are loaded: an ERROR is one a player's run writes too.
            EXPECT_EQ(world.TakeErrors(), "") << "level " << level;
            std::printf("[ soak ] level %d: %s, %d of %d; shop: %s\n", level,
                        outcome == autoplay::Outcome::kWon ? "won" : "lost", stage->mScore, stage->mGoal,
                        level >= 2 ? autoplay::Describe(shop).c_str() : "none");
            played += world.elapsed();
            world.Close();
            peak = std::max(peak, residentKb());
        }
        EXPECT_EQ((int)levels.size(), won) << "round " << rounds + 1 << ": the campaign lost a level";
        // The first hotel's shift at each difficulty, then every other
        // hotel's at the first.
        const int shifts[][2] = {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
        for (const auto& shift : shifts) {
            ASSERT_TRUE(world.Endless(shift[0], shift[1], 1 + rounds)) << "the endless shift of venue " << shift[0];
            autoplay::Autoplayer player(world);
            player.Play(kSoakEndlessMs);
            EXPECT_EQ(world.TakeErrors(), "") << "the endless shift of venue " << shift[0];
            played += world.elapsed();
            world.Close();
            peak = std::max(peak, residentKb());
        }
        roundEnds.push_back(keptKb());
        const long wall = (long)std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                                  start).count();
        std::printf("[ soak ] round %d: %ld s of play in %ld s, %ld KB resident (peak %ld KB), %ld KB kept\n",
                    ++rounds, played / 1000, wall, residentKb(), peak, roundEnds.back());
    }
    // After the first round, later rounds may not keep growing: at most 8 MB
    // and 10 % over the first round's end (noise of the allocator).
    const long first = roundEnds.front();
    const long last = roundEnds.back();
    EXPECT_LE(last, first + std::max(8 * 1024L, first / 10))
        << "memory kept grew from " << first << " KB to " << last << " KB over " << rounds << " rounds";
}
