// The difficulty curve as a player with a player's limits meets it (a look at
// the board a second, at most three taps or drags a look, aims at pictures,
// knows a request by its bubble), arriving at each level with the upgrades
// its own scores in the hotel's earlier levels paid for. Like a player new
// to the game it follows the first level's lesson (Next under each box that
// asks for it) rather than skipping it.
// kCurve (limits_curve.h) holds, per story level, that player's measured score and margin
// over the goal. Every level is won by it, up to its expert score (expert is
// the skilled player's target). Each level is then played and its margin
// must stay in its row's band, above the expert score, with no group lost
// in the lobby for want of a room that fits; the runs are
// whole levels (the optimised tree's repeats). The campaign runs
// ("CampaignLimits/...", label "campaign") play each hotel in order with its
// own earnings and print the rows of kCurve and of docs/levels.md.
// The slower player ("CampaignSlower/...", a person's pace) plays the whole
// story in order, met as by a player who won each level before with its
// goal; scripts/set_goals.py sets the goals from both players' rows.
#include "autoplay_shop.h"
#include "autoplayer.h"
#include "cv/assetkeep.h"
#include "limits_curve.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/stage.h"
#include "tarrowin/stage/stageendless.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using autoplay::Outcome;
using autoplay::CurveRow;
using autoplay::rowOf;

// Every level is won by at least this margin (percent): a player slower
// than these limits still wins it.
const int kLeastMargin = 15;
// A goal is rounded to ten: the margin it gives may lie this much below
// the curve's (percent points).
const int kRounding = 1;
// A played level's margin lies this close to its row (percent points).
const int kBand = 4;
const int kLimitsLevelMs = 20 * 60 * 1000;
const int kLimitsEndlessMs = 8 * 60 * 1000;

int marginOf(const KStage& stage)
{
    return stage.mGoal > 0 ? (int)std::lround(100.0 * (stage.mScore - stage.mGoal) / stage.mGoal) : 0;
}

// The catalogue ids of the hotel's upgrades the player owns, "" for none.
std::string ownedIn(int venue)
{
    std::string out;
    for (const upgrade_info_t& row : KUpgradesManager::GetInstance()->getListUpgradesPurchased(venue))
        out += std::string(out.empty() ? "" : ", ") + row.mId.c_str();
    return out;
}

// A hotel's first level past the lesson: the player comes to it with
// nothing of that hotel bought (its money is its own levels' scores).
bool firstOfItsHotel(int level)
{
    return level > 1 && level == autoplay::VenueOf(level) * 10 - 9;
}

std::string limitsLevelName(const ::testing::TestParamInfo<int>& info)
{
    return "level" + std::to_string(info.param);
}

class PlayersLimits : public ::testing::TestWithParam<int>
{
};

class PlayersLimitsHotel : public ::testing::TestWithParam<int>
{
};

// The numbers an environment variable lists ("41,43,44"), else the given
// ones: AUTOPLAY_LEVELS picks levels to look into, AUTOPLAY_FIRST_LOOKS the
// moments (ms after the level's start) of the first look of each run of a
// level (scripts/set_goals.py plays each level three times so, its runs
// falling differently).
std::vector<int> listFromEnv(const char* name, const std::vector<int>& otherwise)
{
    const char* only = getenv(name);
    if (!only || !*only)
        return otherwise;
    std::vector<int> out;
    for (const char* p = only; *p;) {
        char* end = nullptr;
        const long n = strtol(p, &end, 10);
        if (end == p)
            break;
        out.push_back((int)n);
        p = *end ? end + 1 : end;
    }
    return out;
}

} // namespace

TEST(PlayersLimitsCurve, ReachesTheExpertScoreOfEveryLevel)
{
    const std::vector<int> levels = autoplay::BundleLevels();
    for (int level : levels) {
        const CurveRow* row = rowOf(level);
        ASSERT_TRUE(row) << "level " << level << " has no row in the curve";
        EXPECT_GE(row->margin, kLeastMargin) << "level " << level << " is not won with the player's limits";
        EXPECT_GE(row->margin, autoplay::expertMargin(level))
            << "level " << level << ": the player's limits fall short of the expert score (+"
            << autoplay::expertMargin(level) << " %)";
    }
}

TEST_P(PlayersLimits, WinsWithinItsBand)
{
    const int level = GetParam();
    const CurveRow* row = rowOf(level);
    ASSERT_TRUE(row) << "level " << level << " has no row in the curve";
    autoplay::LevelWorld world;
    const std::vector<autoplay::ShopVisit> visits = autoplay::CampaignProfile(world, level, [](int k) {
        const CurveRow* won = rowOf(k);
        return won ? won->score : autoplay::LevelGoal(k);
    });
    if (firstOfItsHotel(level)) {
        EXPECT_EQ("", ownedIn(autoplay::VenueOf(level))) << "level " << level << " is met with the hotel's upgrades";
    }
    // A player new to the game follows the first level's lesson.
    const std::shared_ptr<KStage> stage = world.Story(level, 1, false);
    ASSERT_TRUE(stage);
    autoplay::Autoplayer player(world, autoplay::PlayersLimits());
    const Outcome outcome = player.Play(kLimitsLevelMs);
    const int margin = marginOf(*stage);
    const std::string summary = "level " + std::to_string(level) + ": score " + std::to_string(stage->mScore) +
                                ", goal " + std::to_string(stage->mGoal) + ", margin " + std::to_string(margin) +
                                "% (the curve's " + std::to_string(row->margin) + "%); shop: " +
                                (visits.empty() ? std::string("none") : autoplay::Describe(visits.back()));
    std::printf("[ limits ] %s\n", autoplay::PaceRow(level, *stage, player.pace(), world.elapsed()).c_str());
    ASSERT_NE(Outcome::kRunning, outcome) << summary << ": did not end";
    EXPECT_EQ(Outcome::kWon, outcome) << summary;
    EXPECT_GE(margin, kLeastMargin) << summary;
    EXPECT_NEAR(row->margin, margin, kBand) << summary << ": outside its band";
    // Expert is the skilled player's target: these limits reach it.
    EXPECT_GE(stage->mScore, stage->mExpert) << summary << ": below the expert score " << stage->mExpert;
    // The plan gives every group a room that fits within its patience.
    EXPECT_EQ(0, player.pace().lostForWantOfRoom)
        << summary << ": groups lost in the lobby with no free room that fits them";
}

INSTANTIATE_TEST_SUITE_P(Limits, PlayersLimits, ::testing::ValuesIn(autoplay::BundleLevels()), limitsLevelName);

// A hotel played in order by the player's limits, each level's own score
// paying for the next shops; then its endless shift by both players.
TEST_P(PlayersLimitsHotel, PlaysItsLevelsInOrder)
{
    const int venue = GetParam();
    autoplay::LevelWorld world;
    autoplay::ResetProfile();
    // The hotel's levels and shops show much the same pictures: each is decoded once.
    const ZI50::TAssetKeep hotelPictures;
    for (int level = venue * 10 - 9; level <= venue * 10; ++level) {
        const autoplay::ShopVisit shop = level >= 2 && autoplay::VenueOf(level) == venue
                                             ? autoplay::VisitShop(world, level)
                                             : autoplay::ShopVisit();
        if (firstOfItsHotel(level)) {
            EXPECT_EQ("", ownedIn(venue)) << "level " << level << " is met with the hotel's upgrades";
        }
        const std::shared_ptr<KStage> stage = world.Story(level, 1, false);
        ASSERT_TRUE(stage) << "level " << level;
        autoplay::Autoplayer player(world, autoplay::PlayersLimits());
        const Outcome outcome = player.Play(kLimitsLevelMs);
        EXPECT_EQ(Outcome::kWon, outcome) << "level " << level << ": " << stage->mScore << " of " << stage->mGoal
                                          << "; shop: " << autoplay::Describe(shop);
        // A lost level is played again by a player: its score counts as won.
        autoplay::RecordWin(level, stage->mScore);
        std::printf("[ curve ] {%d, %d, %d},\n", level, stage->mScore, marginOf(*stage));
        std::printf("[ limits ] %s\n", autoplay::PaceRow(level, *stage, player.pace(), world.elapsed()).c_str());
        world.Close();
    }
    for (const bool limits : {false, true}) {
        const auto stage = std::dynamic_pointer_cast<KStageEndless>(world.Endless(venue, 0));
        ASSERT_TRUE(stage && stage->getCurrentShift());
        const int firstGoal = stage->getCurrentShift()->goal;
        autoplay::Autoplayer player(world, limits ? autoplay::PlayersLimits() : autoplay::QuickPlayer());
        player.Play(kLimitsEndlessMs);
        std::printf("[ endless ] venue %d, %s: score %d, first goal %d, shift %d, lives %d after %d s\n", venue,
                    limits ? "player's limits" : "quick player", stage->mScore, firstGoal, stage->getShiftNumber(),
                    stage->getLives(), world.elapsed() / 1000);
        world.Close();
    }
    autoplay::ResetProfile();
}

INSTANTIATE_TEST_SUITE_P(CampaignLimits, PlayersLimitsHotel, ::testing::Values(1, 2, 3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& info) { return "hotel" + std::to_string(info.param); });

// The story played in order at a person's pace, each level met as by a
// player who won every level before it with its goal (the shop bought with
// the goals' scores). Two people play it:
// - the slower player (a look every three seconds, one tap or drag a look)
//   wins every level by a tenth to three fifths over its goal: no level is a
//   gift to it, none out of its reach;
// - a new player (a look and a tap every five seconds) never reaches a
//   level's expert score after the lesson, and loses some levels of the story.
// The rows they print ("[ slower1 ]", "[ new ]") are those
// scripts/set_goals.py and scripts/levels_table.py read.
struct PaceCase {
    const char* name;  // the rows' tag and the test's name
    int taps;          // taps or drags a look of the slower player; 0: the new player
    int leastMargin;   // every level won by at least this (percent); INT_MIN: may be lost
    int mostMargin;    // and by at most this; INT_MAX: no bound
    bool belowExpert;  // never reaches the expert score
    bool losesSome;    // loses some level of the whole story
};

const PaceCase kPaceCases[] = {
    {"slower1", 1, 10, 60, false, false},
    {"new", 0, INT_MIN, INT_MAX, true, true},
};

class PersonsPace : public ::testing::TestWithParam<PaceCase>
{
};

TEST_P(PersonsPace, MeetsTheGoalsAsItsPaceShould)
{
    const PaceCase pace = GetParam();
    autoplay::LevelWorld world;
    autoplay::ResetProfile();
    int campaignAt = 0;   // the level whose shop the campaign has ready (0: none)
    std::string lost;
    const std::vector<int> firstLooks = listFromEnv("AUTOPLAY_FIRST_LOOKS", {0});
    // Days of arrivals each level is played on (the measures play a few).
    const std::vector<int> seeds = listFromEnv("AUTOPLAY_SEEDS", {1});
    const bool wholeStory = !getenv("AUTOPLAY_LEVELS") || !*getenv("AUTOPLAY_LEVELS");
    // A hotel's levels and shops show much the same pictures: each is decoded
    // once a hotel (one hotel's held at a time).
    std::unique_ptr<ZI50::TAssetKeep> hotelPictures;
    int keptHotel = 0;
    for (int level : listFromEnv("AUTOPLAY_LEVELS", autoplay::BundleLevels())) {
        if (autoplay::VenueOf(level) != keptHotel) {
            hotelPictures.reset();  // the hotel before's go first
            hotelPictures.reset(new ZI50::TAssetKeep);
            keptHotel = autoplay::VenueOf(level);
        }
        for (int seed : seeds)
            for (int firstLook : firstLooks) {
                // The shop as the campaign left it, or made for a level met out
                // of order, played again or after a loss (a lost level takes back
                // what its shop sold).
                autoplay::ShopVisit shop;
                if (campaignAt != level) {
                    const std::vector<autoplay::ShopVisit> visits = autoplay::CampaignProfile(world, level);
                    if (!visits.empty())
                        shop = visits.back();
                } else if (level >= 2) {
                    shop = autoplay::VisitShop(world, level);
                }
                campaignAt = 0;
                if (firstOfItsHotel(level)) {
                    EXPECT_EQ("", ownedIn(autoplay::VenueOf(level))) << "level " << level << " is met with the hotel's upgrades";
                }
                // A player new to the game follows the first level's lesson.
                const std::shared_ptr<KStage> stage = world.Story(level, (uint32_t)seed, false);
                ASSERT_TRUE(stage) << "level " << level;
                autoplay::Limits limits = pace.taps == 0 ? autoplay::NewPlayer() : autoplay::SlowerPlayer(pace.taps);
                // Another day's person also looks first at another moment of it.
                limits.firstLookMs = firstLook + ((seed - 1) * 1000) % limits.decideEveryMs;
                autoplay::Autoplayer player(world, limits);
                const Outcome outcome = player.Play(kLimitsLevelMs);
                const int margin = marginOf(*stage);
                const std::string run = (firstLook ? " first look at " + std::to_string(firstLook) + " ms" : "") +
                                        (seed != 1 ? " seed " + std::to_string(seed) : "");
                std::printf("[ %s ] %s%s\n", pace.name,
                            autoplay::PaceRow(level, *stage, player.pace(), world.elapsed()).c_str(), run.c_str());
                std::printf("[ %s ] level %d: %s; shop: %s\n", pace.name, level, world.Tally().c_str(),
                            level >= 2 ? autoplay::Describe(shop).c_str() : "none");
                std::fflush(stdout);
                const std::string summary = "level " + std::to_string(level) + run + ": " +
                                            std::to_string(stage->mScore) + " of " + std::to_string(stage->mGoal) +
                                            " (" + std::to_string(margin) + "%), expert " +
                                            std::to_string(stage->mExpert) + "; shop: " +
                                            (level >= 2 ? autoplay::Describe(shop) : std::string("none"));
                if (pace.leastMargin != INT_MIN) {
                    EXPECT_EQ(Outcome::kWon, outcome) << summary;
                    EXPECT_GE(margin, pace.leastMargin) << summary << ": won by too little";
                }
                EXPECT_LE(margin, pace.mostMargin) << summary << ": a gift at this pace";
                // The lesson guides every player alike, box by box: there the new
                // player scores what the player's limits do.
                if (pace.belowExpert && level > 1) {
                    EXPECT_LT(stage->mScore, stage->mExpert) << summary << ": the expert score at this pace";
                }
                if (outcome != Outcome::kWon)
                    lost += " " + std::to_string(level) + run;
                // The next level is met as by a player who won this one with its goal.
                autoplay::RecordWinAt(level, autoplay::LevelGoal(level));
                world.Close();
                if (outcome == Outcome::kWon)
                    campaignAt = level + 1;
            }
    }
    if (!lost.empty())
        std::printf("[ %s ] lost:%s\n", pace.name, lost.c_str());
    if (pace.losesSome && wholeStory) {
        EXPECT_NE("", lost) << "a new player's pace wins every level";
    }
    autoplay::ResetProfile();
}

INSTANTIATE_TEST_SUITE_P(CampaignSlower, PersonsPace, ::testing::ValuesIn(kPaceCases),
                         [](const ::testing::TestParamInfo<PaceCase>& info) { return std::string(info.param.name); });
