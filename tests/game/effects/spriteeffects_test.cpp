// The sprite effects in 16 ms logic steps: one alpha step and its bounds,
// pulses that turn at each bound and count their cycles, pulses of one
// entity cancelling each other, the straight-line move on the entity's own
// clock, and effects ending with their entity.
#include "../toskel/toskel_fixture.h"
#include "tarrowin/effects/spriteeffects.h"
#include "toskel/media/gamesprite.h"
#include <cmath>

namespace {
std::shared_ptr<KGameSprite> spriteAt(float alpha)
{
    // The argument 0, 0 is the sprite's position; the moves below overwrite it.
    auto sprite = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
    sprite->mDrawSpec.mAlpha = alpha;
    return sprite;
}
} // namespace

// The number of messages waiting in root tells whether a pulse or move still runs, so the tests
// check it after stepping. Time passes only through steps.
class SpriteEffectsTest : public ToskelTest
{
protected:
    void SetUp() override
    {
        ToskelTest::SetUp();
        root = KGameLogic::getInstance();
        entity = std::make_shared<KGameEntity>();
        root->addEntity(entity);
    }
    void TearDown() override
    {
        entity.reset();
        root.reset();
        ToskelTest::TearDown();
    }
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            root->update(16);
    }
    // The alpha after each of n steps.
    std::vector<float> trace(const std::shared_ptr<KGameSprite>& sprite, int n)
    {
        std::vector<float> alphas;
        for (int i = 0; i < n; ++i) {
            steps(1);
            alphas.push_back(sprite->mDrawSpec.mAlpha);
        }
        return alphas;
    }
    std::shared_ptr<KGameLogic> root;
    std::shared_ptr<KGameEntity> entity;
};

TEST_F(SpriteEffectsTest, OneAlphaStep)
{
    struct Case
    {
        // The step is signed and after is the clamped result: 0.9 + 0.25 gives 1.15, which is cut
        // to 1.0 and reported as not inside.
        float alpha, step, max, min;
        float after;
        bool inside;
    } cases[] = {
        {0.5f, 0.25f, 1.0f, 0.0f, 0.75f, true},  {0.9f, 0.25f, 1.0f, 0.0f, 1.0f, false},
        {0.1f, -0.25f, 1.0f, 0.0f, 0.0f, false}, {1.0f, 0.035f, 1.0f, 0.5f, 1.0f, false},
        {0.6f, 0.1f, 0.2f, 0.8f, 0.8f, false},   // max below min: always min
    };
    for (const Case& c : cases) {
        auto sprite = spriteAt(c.alpha);
        EXPECT_EQ(spriteeffects::incementAlpha(sprite, c.step, c.max, c.min), c.inside) << c.alpha << " " << c.step;
        EXPECT_FLOAT_EQ(sprite->mDrawSpec.mAlpha, c.after);
    }
}

TEST_F(SpriteEffectsTest, AFlashRisesFallsAndStops)
{
    // The colour-change glow: 30 ms, 0.25 a tick (for short numbers), 2 cycles from 0.
    auto sprite = spriteAt(0.0f);
    spriteeffects::startFadeInOut(entity, sprite, 30, 0.25f, 1.0f, 0.0f, 2);
    EXPECT_FLOAT_EQ(sprite->mDrawSpec.mAlpha, 0.0f) << "the first tick comes one interval later";
    // 40 steps are 640 ms, about 20 ticks of 30 ms. Crossing from 0 to 1 takes four ticks of 0.25,
    // so two full rises and falls need about 16.
    std::vector<float> alphas = trace(sprite, 40);
    float top = 0;
    for (float a : alphas)
        top = std::max(top, a);
    EXPECT_FLOAT_EQ(top, 1.0f);
    EXPECT_FLOAT_EQ(alphas.back(), 0.0f);
    steps(1);
    EXPECT_EQ(root->getMessageCount(), 0u) << "the flash is over";
}

TEST_F(SpriteEffectsTest, PulsesTurnAtEachBoundAndRunUntilStopped)
{
    // A highlight already at 1.0 with a rising step turns at its first tick.
    auto sprite = spriteAt(1.0f);
    spriteeffects::startFadeInOut(entity, sprite, 60, 0.035f, 1.0f, 0.5f, -1);
    // Four steps are 64 ms, just past the first 60 ms tick; the eight after them add 128 ms,
    // enough for two falling ticks.
    steps(4);
    EXPECT_FLOAT_EQ(sprite->mDrawSpec.mAlpha, 1.0f) << "turned at the bound";
    steps(8);
    EXPECT_LT(sprite->mDrawSpec.mAlpha, 1.0f) << "now falling";
    // 2000 steps are 32 s, hundreds of ticks, while falling from 1.0 to 0.5 takes 15. Only
    // clamping gives the exact bound: 14 falls of 0.035 reach 0.51 and the next would give 0.475.
    std::vector<float> alphas = trace(sprite, 2000);
    float low = 1, high = 0;
    for (float a : alphas) {
        low = std::min(low, a);
        high = std::max(high, a);
    }
    EXPECT_FLOAT_EQ(low, 0.5f);
    EXPECT_FLOAT_EQ(high, 1.0f);
    EXPECT_EQ(root->getMessageCount(), 1u) << "one message per running pulse";

    spriteeffects::stopFadeInOut(entity);
    const float stopped = sprite->mDrawSpec.mAlpha;
    steps(50);
    EXPECT_EQ(sprite->mDrawSpec.mAlpha, stopped) << "the alpha stays where it was";
    EXPECT_EQ(root->getMessageCount(), 0u);
    spriteeffects::stopFadeInOut(entity);  // nothing to stop
}

TEST_F(SpriteEffectsTest, ZeroCyclesPulseForEver)
{
    auto sprite = spriteAt(0.5f);
    spriteeffects::startFadeInOut(entity, sprite, 16, 0.1f, 1.0f, 0.0f, 0);
    // In 8 s, with ten ticks from bound to bound, the pulse turns dozens of times; the message
    // still waiting shows that it has not ended.
    steps(500);
    EXPECT_EQ(root->getMessageCount(), 1u);
}

TEST_F(SpriteEffectsTest, PulsesOfOneEntityCancelEachOther)
{
    auto a = spriteAt(0.5f);
    auto b = spriteAt(0.5f);
    spriteeffects::startFadeInOut(entity, a, 16, 0.25f, 1.0f, 0.0f, -1);  // bound after 2 ticks
    spriteeffects::startFadeInOut(entity, b, 16, 0.05f, 1.0f, 0.0f, -1);  // bound after 10
    // The first pulse goes 0.5, 0.75, 1.0 and meets its bound while the second is only near 0.6.
    // Left alone, the second would be close to 1.0 after ten ticks.
    steps(10);
    const float bAfter = b->mDrawSpec.mAlpha;
    EXPECT_LT(bAfter, 0.7f) << "b stopped before its own bound";
    steps(20);
    EXPECT_EQ(b->mDrawSpec.mAlpha, bAfter) << "a's first bound ended b's pulse";
    EXPECT_NE(a->mDrawSpec.mAlpha, 1.0f) << "a goes on";
    EXPECT_EQ(root->getMessageCount(), 1u);
}

TEST_F(SpriteEffectsTest, AMoveFollowsTheEntitysClock)
{
    auto mover = std::make_shared<KGameEntity>();
    root->addEntity(mover);
    auto sprite = spriteAt(1.0f);
    const ZI50::TVec2 from(100, 50), to(300, 450);
    spriteeffects::moveTo(mover, sprite, from, to, 2000, 0);
    EXPECT_EQ(sprite->getLocation(), from);
    bool halfway = false;
    // 2016 is the first multiple of 16 past the 2000 ms duration, and 1008 is half of it. The cap
    // of 200 passes ends the loop even if the mover's clock stands still.
    for (int i = 0; i < 200 && mover->getElapsedTime() < 2016; ++i) {
        steps(1);
        if (mover->getElapsedTime() == 1008) {
            // The message of this step ran before the entity's time moved on.
            steps(1);
            EXPECT_NEAR(sprite->getLocation().x, 200.0f, 0.01f);
            EXPECT_NEAR(sprite->getLocation().y, 250.0f, 0.01f);
            halfway = true;
        }
    }
    // Had the clock never read exactly 1008, the checks inside the loop would have been skipped
    // without a failure.
    EXPECT_TRUE(halfway);
    steps(2);
    EXPECT_EQ(sprite->getLocation(), to);
    EXPECT_EQ(root->getMessageCount(), 0u) << "no move message after the end";

    // No duration: straight to the end.
    auto other = spriteAt(1.0f);
    // No step follows, so the sprite must arrive inside the call itself.
    spriteeffects::moveTo(mover, other, from, to, 0, 0);
    EXPECT_EQ(other->getLocation(), to);
    EXPECT_EQ(root->getMessageCount(), 0u);
}

TEST_F(SpriteEffectsTest, EffectsEndWithTheirEntity)
{
    auto owner = std::make_shared<KGameEntity>();
    root->addEntity(owner);
    auto sprite = spriteAt(0.5f);
    // Neither effect can finish by itself in the three steps below: the pulse needs about 50 ticks
    // to reach 1.0 and the move takes 5000 ms.
    spriteeffects::startFadeInOut(owner, sprite, 16, 0.01f, 1.0f, 0.0f, -1);
    spriteeffects::moveTo(owner, sprite, ZI50::TVec2(0, 0), ZI50::TVec2(10, 10), 5000, 0);
    std::weak_ptr<KGameEntity> weak = owner;
    root->removeEntity(owner);
    // The test's own reference has to go too, or weak could not expire whatever the effects hold.
    owner.reset();
    EXPECT_TRUE(weak.expired()) << "the effects do not keep the entity alive";
    steps(3);
    EXPECT_EQ(root->getMessageCount(), 0u);
}
