// The shared-script mode ("lpsonescript"): systems share one Lua state, the
// library runs once, each system keeps and calls its own Update, emission
// and "Done" reach the system being updated, and the state goes with the
// last system.
#include <gtest/gtest.h>

#include <memory>

#include "cv/platform.h"
#include "cv/particlesystem.h"
#include "cv/script.h"

using namespace ZI50;

namespace {

struct SharedScript : ::testing::Test {
    void SetUp() override { TPlatform::SetConfig("lpsonescript", "1"); }
    void TearDown() override { TPlatform::SetConfig("lpsonescript", "0"); }
};

TEST_F(SharedScript, SystemsKeepTheirOwnUpdate)
{
    auto a = std::make_unique<TLuaParticleSystem>();
    auto b = std::make_unique<TLuaParticleSystem>();
    ASSERT_EQ(a->GetScript(), b->GetScript());
    TScript* shared = a->GetScript();

    ASSERT_TRUE(a->Load("SetNumParticles(5); ua = 0; function Update(dt) ua = ua + 1; CreateParticles(2) end"));
    ASSERT_TRUE(b->Load("SetNumParticles(5); ub = 0; function Update(dt) ub = ub + 1; Done() end"));
    a->Update(16);
    a->Update(16);
    b->Update(16);
    EXPECT_EQ(shared->GetGlobalNumber("ua"), 2);
    EXPECT_EQ(shared->GetGlobalNumber("ub"), 1);
    EXPECT_EQ(a->GetParticleCount(), 4u) << "emission reaches the system being updated";
    EXPECT_EQ(b->GetParticleCount(), 0u);
    EXPECT_TRUE(b->IsDone());
    EXPECT_FALSE(a->IsDone());

    // A system that never loaded an effect is updated without an error.
    auto c = std::make_unique<TLuaParticleSystem>();
    c->Update(16);
    EXPECT_EQ(shared->GetGlobalNumber("ua"), 2);

    // Dropping a system clears its Update; the others still run.
    b.reset();
    c.reset();
    a->Update(16);
    EXPECT_EQ(shared->GetGlobalNumber("ua"), 3);
    a.reset();

    // The last system took the state with it: the next one starts afresh.
    TLuaParticleSystem d;
    d.Load("x = 1");
    EXPECT_EQ(d.GetScript()->GetGlobalNumber("ua"), 0);
}

TEST(SharedScriptOff, EachSystemHasItsOwnState)
{
    TLuaParticleSystem a, b;
    EXPECT_NE(a.GetScript(), b.GetScript());
}

}  // namespace
