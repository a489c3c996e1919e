// The effect-sprite pool: reuse of given-back sprites with their effect
// restarted, automatic freeing by the sweep, and emptying.
#include "cv/script.h"
#include "fxsprite_fixture.h"

using namespace ZI50;

namespace {

// Takes sprites from the pool, frees them singly, by sweep or all together, and checks which
// object the next request returns. The effect counts its updates in ticks and calls Done once a
// test sets finish, so the test decides when it ends. Time moves when the test advances the fake
// clock and runs the shared task by hand. The pool hands out weak pointers; a test locks one when
// it needs to recognise the same sprite later.
const char* kEffect = "ticks = 0; function Update(dt) ticks = ticks + 1; if finish then Done() end end";

TEST_F(FxTest, GivenBackSpriteIsReusedWithItsEffectRestarted)
{
    std::shared_ptr<KFxFactory> pool = KFxFactory::getInstance();
    std::weak_ptr<TFxSprite> a = pool->getFXSprite(kEffect, false);
    std::weak_ptr<TFxSprite> b = pool->getFXSprite(kEffect, false);
    ASSERT_TRUE(a.lock() && b.lock());
    EXPECT_NE(a.lock(), b.lock());
    EXPECT_EQ(pool->countInUse(kEffect), 2);

    std::shared_ptr<TFxSprite> first = a.lock();
    // An effect does not advance before its first draw; after it, 24 ms make two 12 ms steps,
    // hence ticks of 2.
    first->Draw(TDrawSpec(), -1);
    Advance(24);
    TFxSprite::GetAnimTask()->Animate();
    EXPECT_EQ(first->GetParticleSystem().GetScript()->GetGlobalNumber("ticks"), 2);

    pool->resetFxUse(a);
    EXPECT_EQ(pool->countInUse(kEffect), 1);
    std::weak_ptr<TFxSprite> c = pool->getFXSprite(kEffect, false);
    EXPECT_EQ(c.lock(), first);
    EXPECT_FALSE(first->IsActive()) << "restarted: waits for its next draw";
    EXPECT_EQ(first->GetParticleSystem().GetScript()->GetGlobalNumber("ticks"), 0);
    EXPECT_TRUE(TFxSprite::GetAnimTask()->Holds(first));
    EXPECT_EQ(pool->getPool().size(), 2u);

    // Another spec never takes a free sprite of this one; unknown sprites match nothing.
    pool->resetFxUse(b);
    std::weak_ptr<TFxSprite> other = pool->getFXSprite("function Update() end", false);
    EXPECT_NE(other.lock(), b.lock());
    // The temporary sprite lives until the statement ends, so the pool is asked about a live
    // sprite it does not own, then about an empty pointer.
    pool->resetFxUse(std::weak_ptr<TFxSprite>(TFxSprite::Create(0, "", nullptr)));
    pool->resetFxUse(std::weak_ptr<TFxSprite>());
    EXPECT_EQ(pool->getPool().size(), 3u);
}

TEST_F(FxTest, SweepFreesOnlyAutomaticEntriesWhoseEffectIsDone)
{
    std::shared_ptr<KFxFactory> pool = KFxFactory::getInstance();
    std::shared_ptr<TFxSprite> autoFx = pool->getFXSprite(kEffect, true).lock();
    std::shared_ptr<TFxSprite> keptFx = pool->getFXSprite(kEffect, false).lock();
    std::shared_ptr<TFxSprite> broken = pool->getFXSprite("fx/none.lua", true).lock();
    ASSERT_TRUE(autoFx && keptFx && broken);
    pool->freeAllDoneFx();
    EXPECT_EQ(pool->countInUse(kEffect), 2) << "not done yet";

    for (const auto& fx : {autoFx, keptFx}) {
        fx->GetParticleSystem().GetScript()->DoLuaString("finish = true");
        // Setting finish is not enough: the sprite must be drawn and take a step before Update
        // runs and calls Done.
        fx->Draw(TDrawSpec(), -1);
    }
    Advance(12);
    TFxSprite::GetAnimTask()->Animate();
    pool->freeAllDoneFx();
    // keptFx is done as well, but it was requested without automatic freeing and stays in use.
    EXPECT_EQ(pool->countInUse(kEffect), 1);
    EXPECT_EQ(pool->countInUse("fx/none.lua"), 0) << "an effect that never loaded is freed, not kept for good";
    EXPECT_EQ(pool->getFXSprite("fx/none.lua", true).lock(), broken);
    // A freed automatic sprite also serves a request that is not automatic.
    EXPECT_EQ(pool->getFXSprite(kEffect, false).lock(), autoFx);
}

TEST_F(FxTest, EmptyingDropsEverySpriteAndTheTask)
{
    std::shared_ptr<KFxFactory> pool = KFxFactory::getInstance();
    std::weak_ptr<TFxSprite> a = pool->getFXSprite(kEffect, false);
    TFxSpriteAnimTask* before = TFxSprite::GetAnimTask();
    EXPECT_TRUE(before->Holds(a.lock()));
    // Without an argument the call destroys the sprites instead of marking them free; the test
    // holds no strong pointer, so a expires.
    pool->resetFxUse();
    EXPECT_TRUE(pool->getPool().empty());
    EXPECT_TRUE(a.expired());
    std::weak_ptr<TFxSprite> b = pool->getFXSprite(kEffect, false);
    EXPECT_TRUE(TFxSprite::GetAnimTask()->Holds(b.lock()));
    EXPECT_EQ(TFxSprite::GetAnimTask()->Size(), 1u);

    // The local reference goes first, or the pool would keep b alive past deleteInstance.
    pool.reset();
    KFxFactory::deleteInstance();
    EXPECT_TRUE(b.expired());
    EXPECT_NE(KFxFactory::getInstance(), nullptr);
}

}  // namespace
