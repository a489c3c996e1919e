// Every story level of the bundle (the level files found when the test runs,
// so levels added later are played too) and the hotels' endless shifts,
// played by the autoplayer through the pointer from the first arrival to the
// end. A level it cannot win fails with its score and goal, so that the
// level's data can be tuned; a level that does not end names the groups that
// are stuck and their states; a level or shift whose run logs an ERROR
// (the game's own screen flow and scripts are loaded) fails with the line.
#include "autoplay_shop.h"
#include "autoplayer.h"
#include "limits_curve.h"
#include "tarrowin/board/map.h"
#include "tarrowin/board/obstaclejar.h"
#include "tarrowin/characters/itemcarrying.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/stage/stageendless.h"
#include "toskel/media/multianimsprite.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using autoplay::Outcome;

// Levels the autoplayer does not win yet (none: from the shop a player with
// a player's limits could pay for it wins them all). A level put here is
// still played and reported with its score and goal, and passes as soon as
// it is won.
const std::set<int> kNotWonYet = {};

// A story level lasts a few minutes of game time; twenty is a stuck level.
const int kLevelLimitMs = 20 * 60 * 1000;
// The endless shift is played this long.
const int kEndlessMs = 8 * 60 * 1000;

// What keeps a level from ending: its groups and their states, the rooms
// not free, the heroine's items and whether she is busy.
std::string groupStates(const KStage& stage)
{
    std::string out;
    for (const auto& g : stage.getCustomerGroups())
        out += " kind " + std::to_string((int)g->getType()) + " state " +
               std::to_string(g->getGroupState().getState()) + " at " + std::to_string((int)g->mLocationGrid.x) +
               ":" + std::to_string((int)g->mLocationGrid.y) + ";";
    for (const auto& vase : stage.getObstacleJarList())
        if (vase && vase->isBroken())
            out += " a broken vase;";
    if (const auto map = stage.getMap())
        for (const auto& b : map->getBlockedPositions())
            out += " blocked " + std::to_string(b.floor) + ":" + std::to_string(b.column) + " kind " +
                   std::to_string((int)b.type) + ";";
    if (const auto map = stage.getMap())
        for (const auto& room : map->getRooms())
            if (room && room->getRoomState() != KRoom::kStateFree && room->getRoomState() != KRoom::kStateLaundry)
                out += " room " + std::to_string(room->getNumber()) + " state " +
                       std::to_string(room->getRoomState()) + ";";
    if (const auto olvi = stage.mOlvi) {
        for (const auto& item : olvi->getCarryingItems())
            if (item)
                out += " carried " + std::to_string((int)item->kind) + ";";
        out += olvi->isMopping() ? " mopping;" : "";
        if (const auto body = olvi->getAnim())
            out += std::string(" strip ") + body->getCurrentStrip().c_str() +
                   (body->GetParent() ? " attached" : " detached") + (body->IsPlaying(-1) ? " playing;" : " stopped;");
        out += olvi->isShakingHead() ? " shaking her head;" : "";
    }
    if (const auto queue = stage.getActionsQueue())
        out += " " + std::to_string(queue->getActionCount()) + " queued;";
    return out;
}

class AutoplayStory : public ::testing::TestWithParam<int>
{
};

std::string levelName(const ::testing::TestParamInfo<int>& info)
{
    return "level" + std::to_string(info.param);
}

} // namespace

TEST(AutoplayBundle, HasStoryLevels)
{
    const std::vector<int> levels = autoplay::BundleLevels();
    ASSERT_FALSE(levels.empty()) << "no level*.csv in the bundle's sources";
    EXPECT_EQ(1, levels.front()) << "the lesson is the first level";
}

TEST_P(AutoplayStory, ReachesTheGoal)
{
    const int level = GetParam();
    autoplay::LevelWorld world;
    // AUTOPLAY_SEED plays other arrivals (for tuning the levels).
    const char* seed = getenv("AUTOPLAY_SEED");
    // The player has won the levels before and spent the money in the shop
    // before each: as much as a player with a player's limits scored there
    // (the goals are set below that).
    const std::vector<autoplay::ShopVisit> visits = autoplay::CampaignProfile(world, level, [](int k) {
        const autoplay::CurveRow* row = autoplay::rowOf(k);
        return std::max(autoplay::LevelGoal(k), row ? row->score : 0);
    });
    const std::string shop = visits.empty() ? std::string("no shop") : autoplay::Describe(visits.back());
    const std::shared_ptr<KStage> stage = world.Story(level, seed ? (uint32_t)atoi(seed) : 1u);
    ASSERT_TRUE(stage);
    autoplay::Autoplayer player(world);
    const Outcome outcome = player.Play(kLevelLimitMs);
    const autoplay::PlayCounts& n = player.counts();
    const std::string summary = "level " + std::to_string(level) + ": score " + std::to_string(stage->mScore) +
                                ", goal " + std::to_string(stage->mGoal) + " (" + std::to_string(n.drags) +
                                " drags, " + std::to_string(n.plans) + " plans, " + std::to_string(n.hauntings) +
                                " hauntings, " +
                                std::to_string(world.elapsed() / 1000) + " s of play); shop: " + shop +
                                "; scored: " + world.Tally();
    if (kNotWonYet.count(level) && (outcome != Outcome::kWon || stage->mScore < stage->mGoal))
        GTEST_SKIP() << summary << (outcome == Outcome::kRunning ? ": did not end; groups:" + groupStates(*stage)
                                                                  : ": not won; at the end:" + groupStates(*stage));
    ASSERT_NE(Outcome::kRunning, outcome) << summary << ": did not end; groups:" << groupStates(*stage);
    EXPECT_EQ(Outcome::kWon, outcome) << summary << ": not won; at the end:" << groupStates(*stage);
    EXPECT_GE(stage->mScore, stage->mGoal) << summary;
    EXPECT_GT(n.drags, 0) << summary;
    // The later hotels' levels are won with a margin, not at the last
    // moment; how much easier the quick player finds them than a player
    // with a player's limits is measured (limits_test.cpp), not bounded.
    if (level > 10) {
        EXPECT_GE(stage->mScore, stage->mGoal * 103 / 100) << summary << ": won by less than 3 %";
    }
    // The towel lesson opens in level 2, the first whose guests ask for
    // towels, and in no other level.
    const auto& lessons = world.lessons();
    EXPECT_EQ(level == 2 ? 1 : 0, std::count(lessons.begin(), lessons.end(), "scripts/tutorialtowel.lua"))
        << summary;
    // The dog-food lesson opens in level 32, when a dog lover's nap lets its
    // dog out, and in no other level (the later dog lovers' naps open none).
    EXPECT_EQ(level == 32 ? 1 : 0, std::count(lessons.begin(), lessons.end(), "scripts/tutorialkibble.lua"))
        << summary;
    EXPECT_EQ(world.TakeErrors(), "") << summary;
    // The troublemaker's lesson opens at her first switch in her first
    // level, level 8, and in no other level.
    EXPECT_EQ(level == 8 ? 1 : 0, std::count(lessons.begin(), lessons.end(), "scripts/tutorialdrimsa.lua"))
        << summary;
    // In the haunted manor a ghost haunts its neighbours in every level.
    if (level > 40) {
        EXPECT_GT(n.hauntings, 0) << summary << ": no ghost haunted anyone";
    }
    std::printf("[ autoplay ] %s\n", summary.c_str());
    std::printf("[ pace ] %s\n", autoplay::PaceRow(level, *stage, player.pace(), world.elapsed()).c_str());
}

INSTANTIATE_TEST_SUITE_P(Bundle, AutoplayStory, ::testing::ValuesIn(autoplay::BundleLevels()), levelName);

// A hotel's endless shift, played past its third shift.
class AutoplayEndlessShifts : public ::testing::TestWithParam<int>
{
};

namespace {

// The longest wait for the next group a shift can draw (ms): on easy a
// delay runs from the middle of the shift's interval to the middle past its
// end, on medium and hard within it (from a coming shift's too).
int longestSpawnDelay(const KStageEndless& stage, int difficulty)
{
    std::vector<std::shared_ptr<tLevelEndless>> shifts(stage.getShifts().begin(), stage.getShifts().end());
    shifts.push_back(stage.getCurrentShift());
    int most = 0;
    for (const auto& shift : shifts) {
        const int lo = (int)shift->spawnTime.x, hi = (int)shift->spawnTime.y;
        most = std::max(most, difficulty == 0 ? hi + (lo + hi) / 2 : hi);
    }
    return most;
}

// The endless shift of a hotel played on each difficulty by the quick player,
// who places every group at once: the lobby never stands empty, with no
// group on its way in, for longer than the shift's longest wait for the next
// group (and a second: the first group comes one in). A shift whose kinds
// run out leaves it empty until a group checks out.
void lobbyNeverStandsEmptyLong(int venue)
{
    const int playMs = 5 * 60 * 1000;
    for (int difficulty = 0; difficulty <= 2; ++difficulty) {
        SCOPED_TRACE("venue " + std::to_string(venue) + ", difficulty " + std::to_string(difficulty));
        autoplay::LevelWorld world;
        const auto stage = std::dynamic_pointer_cast<KStageEndless>(world.Endless(venue, difficulty));
        ASSERT_TRUE(stage && stage->getCurrentShift() && stage->getCustomerQueue());
        const int bound = longestSpawnDelay(*stage, difficulty) + 1000;
        autoplay::Autoplayer player(world);
        int empty = 0, longest = 0, longestEnd = 0;
        while (world.elapsed() < playMs && world.outcome() == Outcome::kRunning) {
            player.Step();
            bool coming = false;
            for (const auto& g : stage->getCustomerGroups())
                coming = coming || g->getGroupState().getState() == KCustomerGroup::kStateComing;
            empty = stage->getCustomerQueue()->getGroups().empty() && !coming ? empty + 16 : 0;
            if (empty > longest)
                longest = empty, longestEnd = world.elapsed();
        }
        EXPECT_LE(longest, bound) << "the lobby stood empty " << longest / 1000.0 << " s up to "
                                  << longestEnd / 1000.0 << " s of the shift (shift " << stage->getShiftNumber()
                                  << ", " << stage->getCustomerGroups().size() << " groups in the hotel)";
        std::printf("[ lobby ] venue %d, difficulty %d: longest empty %.1f s (bound %.1f s) in %d s\n", venue,
                    difficulty, longest / 1000.0, bound / 1000.0, world.elapsed() / 1000);
        world.Close();
    }
}

} // namespace

TEST_P(AutoplayEndlessShifts, TheLobbyNeverStandsEmptyLongOnAnyDifficulty)
{
    lobbyNeverStandsEmptyLong(GetParam());
}

TEST(AutoplayEndless, TheFirstHotelsLobbyNeverStandsEmptyLongOnAnyDifficulty)
{
    lobbyNeverStandsEmptyLong(1);
}

TEST_P(AutoplayEndlessShifts, GoesPastItsThirdShift)
{
    const int venue = GetParam();
    autoplay::LevelWorld world;
    const auto stage = std::dynamic_pointer_cast<KStageEndless>(world.Endless(venue, 0));
    ASSERT_TRUE(stage);
    ASSERT_TRUE(stage->getCurrentShift()) << "the shift file has no shifts";
    autoplay::Autoplayer player(world);
    const int limitMs = 20 * 60 * 1000;
    // In the manor the run goes on past its third shift until a ghost has
    // haunted someone: where the ghosts lodge follows the rooms the player
    // gives the other guests.
    const auto goesOn = [&] { return stage->getShiftNumber() <= 3 || (venue == 5 && player.counts().hauntings == 0); };
    for (int played = 0; played < limitMs && goesOn() && world.outcome() == Outcome::kRunning; played += 30 * 1000)
        player.Play(30 * 1000);
    const std::string summary = "endless shift of venue " + std::to_string(venue) + ": score " +
                                std::to_string(stage->mScore) + ", shift " + std::to_string(stage->getShiftNumber()) +
                                ", lives " + std::to_string(stage->getLives()) + " after " +
                                std::to_string(world.elapsed() / 1000) + " s";
    EXPECT_GT(stage->getShiftNumber(), 3) << summary;
    EXPECT_EQ(world.TakeErrors(), "") << summary;
    // The manor's ghosts haunt there too.
    if (venue == 5) {
        EXPECT_GT(player.counts().hauntings, 0) << summary << ": no ghost haunted anyone";
    }
    std::printf("[ autoplay ] %s\n", summary.c_str());
}

INSTANTIATE_TEST_SUITE_P(Hotels, AutoplayEndlessShifts, ::testing::Values(2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) { return "venue" + std::to_string(info.param); });

// The haunted manor's endless shift: ghosts among its guests.
INSTANTIATE_TEST_SUITE_P(HotelFive, AutoplayEndlessShifts, ::testing::Values(5),
                         [](const ::testing::TestParamInfo<int>& info) { return "venue" + std::to_string(info.param); });

TEST(AutoplayEndless, TheFirstHotelsShiftReachesItsFirstGoal)
{
    autoplay::LevelWorld world;
    const auto stage = std::dynamic_pointer_cast<KStageEndless>(world.Endless(1, 0));
    ASSERT_TRUE(stage);
    ASSERT_TRUE(stage->getCurrentShift()) << "the shift file has no shifts";
    const int firstGoal = stage->getCurrentShift()->goal;
    autoplay::Autoplayer player(world);
    player.Play(kEndlessMs);
    const std::string summary = "endless shift of venue 1: score " + std::to_string(stage->mScore) +
                                ", first goal " + std::to_string(firstGoal) + ", shift " +
                                std::to_string(stage->getShiftNumber()) + ", lives " +
                                std::to_string(stage->getLives()) + " after " +
                                std::to_string(world.elapsed() / 1000) + " s";
    EXPECT_GE(stage->mScore, firstGoal) << summary;
    EXPECT_GT(stage->getShiftNumber(), 1) << summary << ": the next shift never started";
    EXPECT_EQ(world.TakeErrors(), "") << summary;
    std::printf("[ autoplay ] %s\n", summary.c_str());
}
