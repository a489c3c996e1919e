// Pictures that play takes and lets go of are read once per level: the mark a
// tap shows is the same picture for every tap of the level, kept between taps
// while no mark is up, and let go of when the level ends.
#include "autoplay_world.h"
#include "autoplayer.h"
#include "cv/assetmanager.h"
#include "cv/platform.h"
#include <gtest/gtest.h>
#include <memory>

TEST(KeptPictures, ATapsMarkIsReadOncePerLevelAndLetGoOfWithIt)
{
    autoplay::LevelWorld world;
    ASSERT_TRUE(world.Story(39));
    autoplay::Autoplayer player(world, autoplay::QuickPlayer());
    ZI50::TAssetManager* manager = ZI50::TAssetManager::GetInstance();
    ASSERT_TRUE(manager);
    std::weak_ptr<ZI50::TAsset> mark;
    bool shown = false;
    for (int step = 0; step < 62 * 120 && world.outcome() == autoplay::Outcome::kRunning; ++step) {
        player.Step();
        const std::shared_ptr<ZI50::TAsset> now = manager->GetAsset("hotel/misc/check");
        if (!shown) {
            mark = now;
            shown = now != nullptr;
        } else {
            ASSERT_EQ(now, mark.lock()) << "the mark's picture was let go of, to be read again, "
                                        << world.elapsed() << " ms in";
        }
    }
    ASSERT_TRUE(shown) << "no tap showed a mark";
    // Steps with nothing queued: marks came down and went up again.
    EXPECT_GT(player.pace().idleSteps, 0);
    world.Close();
    // The loader lets go of what it loaded at the main thread's next steps.
    for (int i = 0; i < 50 && !mark.expired(); ++i) {
        manager->Idle();
        ZI50::TPlatform::Sleep(2);
    }
    EXPECT_TRUE(mark.expired()) << "the level's end keeps its pictures";
}
