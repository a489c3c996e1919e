// The column-wise machine against the record-by-record interpreter: the same
// effect run both ways over 300 particles whose members differ per particle
// leaves the same floats in every record, for a table of statements covering
// every operation, per-particle failures, statements failing for every
// particle, and stack entries that outlive a write to the member they read.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cv/particlesystem.h"

using namespace ZI50;

namespace {

// pA and pB take different values in every particle; pOut (offset 18) is
// what the statements write.
const char* kSetup =
    "pA = Allocate(4); pB = Allocate(4); pOut = Allocate(4); SetNumParticles(300);"
    "pA:Init({fOpenCycle(-5, 5, 7), fOpenCycle(0, 3, 5), fClosedCycle(1, 2, 4), fOpenCycle(-1, 1, 3)});"
    "pB:Init({fOpenCycle(2, -2, 11), fClosedCycle(-1, 4, 6), fOpenCycle(0, 2, 3), fOpenCycle(1, 9, 13)});";

struct Case {
    const char* statements;
    bool columns;  // runs column-wise
};

const Case kCases[] = {
    {"pOut:Anim(pA + pB)", true},
    {"pOut:Anim(pA - pB * 2)", true},
    {"pOut:Anim(pA * pB[1] + pA / pB[2])", true},
    {"pOut:Anim(-pA + Color(1, 2, 3, 4))", true},
    {"pOut:Anim(fTimeScale(pA) * fAge())", true},
    {"pOut:Anim(fVec{fLess(pA[1], pB[1]), fLessEqual(pA[2], 1), fGreater(pB[4], 5), fGreaterEqual(1, pA[3])})",
     true},
    {"pOut:Anim((pA + pB)[2])", true},
    {"pOut:Anim(CreateValue('vindex', {pA, pB[3] + 1}))", true},  // some particles fail
    {"pScale:Anim(pA[1]); pOut:Anim(fSelect(pB[3] * 2, pA, pB)); pFrame:Anim(Value(3))", true},
    {"pOut:Anim(fFade(pA[1] * 100 + 300, pB, 50, pA, 30 + pB[4], Color(1, 2, 3, 4)))", true},
    {"pOut:Anim(fFade(pA[2] * 40, Vec2(1, 2), 50, Vec2(3, 0)) + Vec2(0, 1))", true},
    {"pOut:Anim(fHsl({pA[3] - 1, 0.5, pA[2] / 3, 1}))", true},
    {"pOut:Anim(fVec{fOpenCycle(pA[1], pB[1], 3), fClosedCycle(1, pB[2], pA[3] * 2)})", true},
    {"pOut:Anim(fAlpha(pA, pB[2]))", true},
    {"pOut:Anim({fDistance(pA, pB), pB[2], 3})", true},
    {"pOut:Anim(f2dRotation(pA[1]))", true},
    {"pOut:Anim(fRange(pA, pA) + fPick(pB, pB))", true},
    {"pOut:Anim(f2dRadius(0) + Vec2(pA[1], 1))", true},
    {"Anim(fExpire(fLess(pA[1], 0))); pOut:Anim(pB)", true},
    {"pOut:Anim(CreateValue('newindex', {18, 2, pA[1] * 3}) + pB[1])", true},
    {"pA:Anim({pA[2], pA[1], pA[4], pA[3]}); pOut:Anim(pA)", true},
    {"Anim(pA); pA:Anim(pB + pA); pOut:Anim(CreateValue('add', {pB, 'x'}))", true},
    {"pOut:Anim(pA); pOut:Anim(fSelect(Value(1) + 5, pA, pB)); pA:Anim(pB)", true},
    {"pOut:Anim(Value(1) + pA[1]); pUp:Anim(Vec2(1, 1) / Vec2(1, 1)); pFrame:Anim(Value(4))", false},
    {"pOut:Anim(pA); Anim(fDebug(pA[1]))", false},
    // Members updated in place by the operation computing them, and the forms
    // where a float written first is read again (each must keep its old value).
    {"pA:Anim(pA + pB); pOut:Anim(pA)", true},
    {"pA:Anim(pA + fTimeScale(pB)); pB:Anim(fTimeScale(pA) + pB); pOut:Anim(pB - fTimeScale(pA * 3))", true},
    {"pA:Anim(pA / pA[1]); pOut:Anim(pA * pA[4])", true},
    {"pA:Anim(fVec{pA[2], pA[1], pA[4], pA[3]} - pB); pOut:Anim(pA)", true},
    {"pScale:Anim(fFade(pScale * 100, 2, 50, pScale)); pOut:Anim(pB * pScale)", true},
    {"pB:Anim(fAlpha(pB, pA[2] * 2)); pA:Anim(fAlpha(pA, fLess(pA[4], pB[4]))); pOut:Anim(pB - pA)", true},
    {"pOut:Anim(CreateValue('vindex', {pA, pB[3] + 1})); pA:Anim(pA + pB); pB:Anim(-pB)", true},
    // Assignments to a fixed target: in the record and past its end (the rest is skipped).
    {"pOut:Anim(CreateValue('assign', {pB, 8, 4})); pScale:Anim(pA[2])", true},
    {"pOut:Anim(pB); Anim(CreateValue('assign', {pA, 1000, 4})); pScale:Anim(pA[2])", false},
};

bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

std::vector<std::vector<float>> RunBoth(const Case& c, bool columns, bool* usedColumns)
{
    TLuaParticleSystem sys;
    sys.SetColumnMachine(columns);
    sys.Load((std::string(kSetup) + c.statements).c_str());
    sys.CreateParticles(300);
    sys.ProcessParticles(16);
    sys.ProcessParticles(20);
    *usedColumns = sys.RunsColumnWise(sys.mAnim, uint32_t(sys.GetPool().GetWidth()));
    std::vector<std::vector<float>> out;
    const TParticleCollection& pool = sys.GetPool();
    for (int32_t i = 0; i < pool.GetCount(); ++i) {
        out.emplace_back(size_t(pool.GetWidth()));
        pool.GetRecord(i, out.back().data());
    }
    return out;
}

}  // namespace

TEST(ParticleColumns, SameFloatsAsTheInterpreter)
{
    testing::internal::CaptureStderr();  // fDebug output
    for (const Case& c : kCases) {
        bool rowColumns = false, colColumns = false;
        std::vector<std::vector<float>> want = RunBoth(c, false, &rowColumns);
        std::vector<std::vector<float>> got = RunBoth(c, true, &colColumns);
        EXPECT_FALSE(rowColumns);
        EXPECT_EQ(colColumns, c.columns) << c.statements;
        ASSERT_EQ(got.size(), want.size()) << c.statements;
        ASSERT_FALSE(want.empty());
        int diffs = 0;
        for (size_t p = 0; p < want.size(); ++p)
            for (size_t i = 0; i < want[p].size(); ++i)
                if (!Same(got[p][i], want[p][i]) && diffs++ < 3)
                    ADD_FAILURE() << c.statements << ": particle " << p << " float " << i << ": " << got[p][i]
                                  << " instead of " << want[p][i];
    }
    testing::internal::GetCapturedStderr();
}

TEST(ParticleColumns, TypicalEffectRunsColumnWise)
{
    TLuaParticleSystem sys;
    sys.Load("RequireVelocity(); pAge = Allocate(1); SetNumParticles(500);"
             "pPosition:Init(f2dRadius(10)); pVelocity:Init(fRange(Vec2(-50, -50), Vec2(50, 50)));"
             "pColor:Init(fHsl(Color(fRange(0, 1), 1, 0.5, 1)));"
             "pPosition:Anim(pPosition + fTimeScale(pVelocity)); SetUpGravity(40);"
             "pAge:Anim(pAge + fAge()); pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 1000, 0)));"
             "pScale:Anim(fFade(pAge, 0.5, 200, 1.5)); Anim(fExpire(fGreater(pAge, 1000)))");
    const uint32_t width = uint32_t(sys.GetPool().GetWidth());
    EXPECT_TRUE(sys.RunsColumnWise(sys.mInit, width));
    EXPECT_TRUE(sys.RunsColumnWise(sys.mAnim, width));
    sys.CreateParticles(500);
    for (int i = 0; i < 40; ++i) sys.ProcessParticles(20);
    EXPECT_EQ(sys.GetParticleCount(), 500u);  // 800 ms old
    for (int32_t i = 0; i < sys.GetPool().GetCount(); ++i) {
        EXPECT_NEAR(sys.GetPool().Get(i, 12), 800, 1e-3);
        EXPECT_NEAR(sys.GetPool().Get(i, 8), 0.2f, 1e-4);  // alpha faded 800 of 1000 ms
        EXPECT_FLOAT_EQ(sys.GetPool().Get(i, 4), 1.5f);
    }
    for (int i = 0; i < 11; ++i) sys.ProcessParticles(20);
    EXPECT_EQ(sys.GetParticleCount(), 0u);
}
