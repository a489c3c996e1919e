// Pictures that play takes and lets go of are read once per level: the mark a
// tap shows is the same picture for every tap of the level, kept between taps
// while no mark is up, and let go of when the level ends. A score's pop-up text
// is drawn once per level, whatever pop-ups came and went between.
#include "autoplay_world.h"
#include "autoplayer.h"
#include "cv/assetmanager.h"
#include "cv/platform.h"
#include "tarrowin/stage/popupscore.h"
#include "tarrowin/stage/stage.h"
#include "toskel/media/textsprite.h"
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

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

TEST(KeptPictures, AScoresPopUpTextIsDrawnOncePerLevel)
{
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = world.Story(39);
    ASSERT_TRUE(stage);
    autoplay::Autoplayer player(world, autoplay::QuickPlayer());
    // By all that decides the pixels: the text, its size, box and colour.
    std::map<std::string, std::weak_ptr<ZI50::TTexture>> drawn;
    std::map<std::string, int> lastSeen;  // the step each was last shown at
    int again = 0;  // texts shown again after a while with none
    for (int step = 0; step < 62 * 120 && world.outcome() == autoplay::Outcome::kRunning; ++step) {
        player.Step();
        for (const auto& child : stage->getChildren()) {
            const auto popUp = std::dynamic_pointer_cast<KPopUpScore>(child);
            if (!popUp || !popUp->getTextSprite())
                continue;
            const KGameTextSprite& sprite = *popUp->getTextSprite();
            const ZI50::TColor c = sprite.getColour();
            const std::string text = sprite.getText().std_str() + " size " + std::to_string(sprite.getSize()) +
                                     " width " + std::to_string(sprite.getRect().right - sprite.getRect().left) +
                                     " colour " + std::to_string(c.r) + " " + std::to_string(c.g) + " " +
                                     std::to_string(c.b) + " " + std::to_string(c.a);
            const std::shared_ptr<ZI50::TTexture> texture = sprite.GetTexture();
            ASSERT_TRUE(texture) << text;
            const auto seen = lastSeen.emplace(text, step);
            again += !seen.second && seen.first->second < step - 1;
            seen.first->second = step;
            const auto known = drawn.emplace(text, texture);
            ASSERT_EQ(texture, known.first->second.lock()) << text << " drawn again " << world.elapsed() << " ms in";
        }
    }
    EXPECT_GT(again, 0) << "no pop-up showed the text of one gone before";
    world.Close();
}
