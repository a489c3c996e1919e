// The particle pool kept in columns, through the particle system: particles
// stay in the order they were made (drawn newest first) whichever of them
// expire, and keep their floats when the live range moves back to the start
// of the columns; a full pool makes no more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cv/particlesystem.h"

using namespace ZI50;

namespace {

// pId numbers the particles 0, 1, 2, ... in the order they are made; pDie
// (read by the anim stream) expires the particles whose flag is set.
std::string Effect(const char* flags)
{
    return std::string("pId = Allocate(1); SetNumParticles(8); pId:Init(fOpenCycle(0, 64, 64));"
                       "Anim(fExpire(fSelect(pId, ") + flags + ")))";
}

// The ids of the live particles from the newest to the oldest.
std::vector<int> Ids(TLuaParticleSystem& sys)
{
    const TParticleCollection& pool = sys.GetPool();
    std::vector<int> ids;
    for (int32_t i = 0; i < pool.GetCount(); ++i) ids.push_back(int(pool.Get(i, 10)));
    return ids;
}

}  // namespace

TEST(ParticlePool, ExpiredLeaveTheOthersInOrder)
{
    struct Case {
        const char* flags;  // 1: the particle of that id expires (ids 0 .. 15)
        std::vector<int> left;
    };
    const Case kCases[] = {
        {"1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0", {7, 6, 5, 4, 3}},  // the oldest
        {"0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0", {7, 6, 5, 2, 1, 0}},
        {"0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0", {6, 5, 4, 3, 2, 1, 0}},  // the newest
        {"1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0", {7, 5, 3, 1}},
        {"1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0", {}},
    };
    for (const Case& c : kCases) {
        TLuaParticleSystem sys;
        ASSERT_TRUE(sys.Load(Effect(c.flags).c_str()));
        sys.CreateParticles(8);
        ASSERT_EQ(Ids(sys), (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0}));
        sys.ProcessParticles(16);
        EXPECT_EQ(Ids(sys), c.left) << c.flags;
        // Refilled: the new ones (ids 8 on) are the newest, the survivors keep their order.
        sys.CreateParticles(8);
        std::vector<int> want;
        for (int id = 7 + 8 - int(c.left.size()); id >= 8; --id) want.push_back(id);
        want.insert(want.end(), c.left.begin(), c.left.end());
        EXPECT_EQ(Ids(sys), want) << c.flags;
        EXPECT_EQ(sys.GetParticleCount(), 8u);
    }
}

TEST(ParticlePool, FloatsSurviveTheRangeMovingBack)
{
    // The three oldest expire on each pass (the test marks them): the live
    // range moves up, and the particles made once it reached the end of the
    // columns move it back. Each particle's x counts the passes it lived.
    TLuaParticleSystem sys;
    ASSERT_TRUE(sys.Load("pId = Allocate(1); SetNumParticles(8); pId:Init(fOpenCycle(0, 64, 64));"
                         "pPosition:Anim(pPosition + Vec2(1, 0)); Anim(fExpire(fLess(pPosition[2], 0)))"));
    TParticleCollection& pool = sys.GetPool();
    sys.CreateParticles(8);
    std::vector<int> want = {7, 6, 5, 4, 3, 2, 1, 0};
    std::vector<int> born(64, 0);
    int passes = 0;
    for (int round = 0; round < 6; ++round) {
        for (int32_t i = pool.GetCount() - 3; i < pool.GetCount(); ++i) pool.Set(i, 1, -1.0f);
        sys.ProcessParticles(16);
        ++passes;
        want.resize(want.size() - 3);
        sys.CreateParticles(3);
        for (int k = 0; k < 3; ++k) {
            want.insert(want.begin(), want.front() + 1);
            born[size_t(want.front())] = passes;
        }
        ASSERT_EQ(Ids(sys), want) << "round " << round;
        for (int32_t i = 0; i < pool.GetCount(); ++i) {
            EXPECT_EQ(pool.Get(i, 0), float(passes - born[size_t(want[size_t(i)])])) << "round " << round;
            EXPECT_EQ(pool.Get(i, 1), 0.0f);
        }
    }
    sys.CreateParticles(5);  // full: nothing made
    EXPECT_EQ(sys.GetParticleCount(), 8u);
    EXPECT_EQ(Ids(sys), want);
}
