// Each hotel played as one campaign by a player who plays it well: a fresh
// player (each hotel has its own money, upgrades and star-bucks) plays the
// hotel's story levels in order, each won level recorded as the win dialog
// records it (its score and its star-bucks; a lost level is played again),
// and the shop before each level spends the money the levels actually earned. By the hotel's last level the
// star-bucks earned must furnish most of its VIP suite: the first hotel's
// whole suite (which opens its Hard endless shift), the later hotels' all but
// the dearest decoration. Prints the pacing table of docs/levels.md.
// Labelled "campaign" (each run plays a hotel's ten levels).
#include "autoplay_shop.h"
#include "autoplayer.h"
#include "cv/assetkeep.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/stage.h"
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The ten decorations of every hotel's suite cost 1, 4, 8, 10, 10, 10, 25,
// 25, 25, 40.
const int kSuitePrice = 158;
const int kDearestDecoration = 40;
const int kCampaignLevelLimitMs = 20 * 60 * 1000;
const uint32_t kTriesPerLevel = 3;

// The star-bucks a good player must have earned by a hotel's last level.
struct SuiteCase {
    int hotel;
    int leastStarBucks;
};

const SuiteCase kSuiteCases[] = {
    {1, kSuitePrice},
    {2, kSuitePrice - kDearestDecoration},
    {3, kSuitePrice - kDearestDecoration},
    {4, kSuitePrice - kDearestDecoration},
    {5, kSuitePrice - kDearestDecoration},
};

class CampaignAutoplay : public ::testing::TestWithParam<SuiteCase>
{
};

std::string hotelName(const ::testing::TestParamInfo<SuiteCase>& info)
{
    return "hotel" + std::to_string(info.param.hotel);
}

} // namespace

TEST_P(CampaignAutoplay, AGoodPlayerFurnishesTheSuiteByTheLastLevel)
{
    const SuiteCase suite = GetParam();
    const int first = 10 * suite.hotel - 9;
    const std::vector<int> levels = autoplay::BundleLevels();
    ASSERT_TRUE(std::count(levels.begin(), levels.end(), first + 9)) << "no level " << first + 9 << " in the bundle";
    autoplay::LevelWorld world;
    autoplay::ResetProfile();
    // The hotel's levels and shops show much the same pictures: each is decoded once.
    const ZI50::TAssetKeep hotelPictures;
    std::printf("| level | groups | arrivals (s) | spread | most in lobby | idle | score | goal | margin | "
                "star-bucks |\n|---|---|---|---|---|---|---|---|---|---|\n");
    for (int level = first; level < first + 10; ++level) {
        const autoplay::ShopVisit shop = level >= 2 ? autoplay::VisitShop(world, level) : autoplay::ShopVisit();
        // A level lost is played again, as a player would, on another day's
        // arrivals (only a won level keeps its star-bucks).
        autoplay::Outcome outcome = autoplay::Outcome::kRunning;
        for (uint32_t day = 1; day <= kTriesPerLevel && outcome != autoplay::Outcome::kWon; ++day) {
            const std::shared_ptr<KStage> stage = world.Story(level, day);
            ASSERT_TRUE(stage) << "level " << level;
            autoplay::Autoplayer player(world);
            outcome = player.Play(kCampaignLevelLimitMs);
            std::printf("%s%s\n", autoplay::PaceRow(level, *stage, player.pace(), world.elapsed()).c_str(),
                        outcome == autoplay::Outcome::kWon ? "" : " lost, played again");
            if (outcome == autoplay::Outcome::kWon)
                autoplay::RecordWin(level, stage->mScore);
            else if (day == kTriesPerLevel)
                ADD_FAILURE() << "level " << level << " lost " << kTriesPerLevel << " times, the last " << stage->mScore
                              << " of " << stage->mGoal << "; shop: "
                              << (level >= 2 ? autoplay::Describe(shop) : std::string("none"));
            world.Close();
        }
        ASSERT_EQ(autoplay::Outcome::kWon, outcome) << "level " << level;
    }
    const int total = KGameGlobal::GetInstance()->getTotalStartBucks(suite.hotel);
    std::printf("star-bucks earned in hotel %d: %d (the suite costs %d)\n", suite.hotel, total, kSuitePrice);
    EXPECT_GE(total, suite.leastStarBucks) << "hotel " << suite.hotel
                                           << ": a good player cannot furnish the VIP suite by the last level";
    autoplay::ResetProfile();
}

INSTANTIATE_TEST_SUITE_P(, CampaignAutoplay, ::testing::ValuesIn(kSuiteCases), hotelName);
