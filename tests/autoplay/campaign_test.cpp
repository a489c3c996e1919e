// The first hotel played as one campaign by a player who plays it well: a
// fresh player plays the story levels in order, each won level recorded as
// the win dialog records it (its score and its star-bucks), and the shop
// before each level spends the money the levels actually earned. By the last
// level the star-bucks earned must pay for the whole VIP suite, which opens
// the hotel's Hard endless shift. Prints the pacing table of docs/levels.md.
// Labelled "campaign" (it plays the hotel's ten levels in one run).
#include "autoplay_shop.h"
#include "autoplayer.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/stage.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The ten decorations of the suite cost 1, 4, 8, 10, 10, 10, 25, 25, 25, 40.
const int kSuitePrice = 158;
const int kCampaignLevelLimitMs = 20 * 60 * 1000;
// The first hotel's levels; the later hotels' levels are each played alone
// (AutoplayStory) from the profile a player has on reaching them.
const int kHotelLevels = 10;

} // namespace

TEST(CampaignAutoplay, AGoodPlayerFurnishesTheSuiteByTheLastLevel)
{
    const std::vector<int> levels = autoplay::BundleLevels();
    ASSERT_FALSE(levels.empty());
    autoplay::LevelWorld world;
    autoplay::ResetProfile();
    std::printf("| level | groups | arrivals (s) | spread | most in lobby | idle | score | goal | margin | "
                "star-bucks |\n|---|---|---|---|---|---|---|---|---|---|\n");
    for (int level : levels) {
        if (level > kHotelLevels)
            break;
        const autoplay::ShopVisit shop = level >= 2 ? autoplay::VisitShop(world, level) : autoplay::ShopVisit();
        const std::shared_ptr<KStage> stage = world.Story(level, 1);
        ASSERT_TRUE(stage) << "level " << level;
        autoplay::Autoplayer player(world);
        const autoplay::Outcome outcome = player.Play(kCampaignLevelLimitMs);
        ASSERT_EQ(autoplay::Outcome::kWon, outcome)
            << "level " << level << ": " << stage->mScore << " of " << stage->mGoal << "; shop: "
            << (level >= 2 ? autoplay::Describe(shop) : std::string("none"));
        autoplay::RecordWin(level, stage->mScore);
        std::printf("%s\n", autoplay::PaceRow(level, *stage, player.pace(), world.elapsed()).c_str());
        world.Close();
    }
    const int total = KGameGlobal::GetInstance()->getTotalStartBucks(1);
    std::printf("star-bucks earned in the hotel: %d (the suite costs %d)\n", total, kSuitePrice);
    EXPECT_GE(total, kSuitePrice) << "a good player cannot furnish the VIP suite by the last level";
    autoplay::ResetProfile();
}
