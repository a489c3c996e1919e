// Particle operations run on one particle: failures, cycles, fade segments,
// member indexing bounds, data sources and debug output.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cv/particleops.h"
#include "cv/particlesystem.h"
#include "cv/script.h"

using namespace ZI50;

namespace {

// Keeps only the message text; the other arguments of Failure are dropped, so tests compare
// messages alone.
struct Capture : TParticleFailureHandler {
    std::vector<std::string> failures, status;
    void Failure(const char* m, int, const char*) override { failures.push_back(m); }
    void Status(const char* m) override { status.push_back(m); }
};

// Swaps the global handler through the reference that cvParticleFailureHandler() returns.
// Restoring it in the destructor also covers a fatal ASSERT that leaves the test early, so no
// pointer to the dead cap remains.
struct CaptureScope {
    Capture cap;
    TParticleFailureHandler* old;
    CaptureScope() : old(cvParticleFailureHandler()) { cvParticleFailureHandler() = &cap; }
    ~CaptureScope() { cvParticleFailureHandler() = old; }
};

// Runs "out:Init(expr)" (out: 4 floats at 10, preset to -7) over n particles,
// returning each particle's out floats (newest last).
std::vector<std::vector<float>> RunOps(const std::string& expr, int n = 1)
{
    // A fresh system for each call starts the cycle counts from zero; the random generator is
    // shared between calls.
    TLuaParticleSystem sys;
    // Both statements write the same member in order: -7 first, then expr over it. An expression
    // that fails therefore leaves -7 to be seen.
    sys.Load(("out = Allocate(4); SetNumParticles(8); out:Init(Color(-7, -7, -7, -7));"
              "out:Init(" + expr + ")").c_str());
    std::vector<std::vector<float>> got;
    for (int i = 0; i < n; ++i) {
        // Creating one particle at a time keeps the newest at record 0, where it is read before
        // the next one arrives. Callers keep n within the 8 set above.
        sys.CreateParticles(1);
        std::vector<float> r(size_t(sys.GetPool().GetWidth()));
        sys.GetPool().GetRecord(0, r.data());  // the newest
        got.emplace_back(r.begin() + 10, r.begin() + 14);
    }
    return got;
}

}  // namespace

TEST(ParticleOps, FailuresLeaveTheMemberUnwritten)
{
    CaptureScope scope;
    // Indices count from 1. pFrame is float 9 of a 14-float record, so pFrame[5] would be the last
    // float and pFrame[6] falls just past the end.
    const char* failing[] = {
        "fLess(Vec2(1, 2), 1)", "Vec2(2, 4) / Vec2(1, 1)", "Vec2(1, 2) * Vec2(1, 1)",
        "(Vec3(5, 6, 7) + Vec3(0, 0, 0))[0]", "(Vec3(5, 6, 7) + Vec3(0, 0, 0))[4]",
        "fAge(1)", "fHsl(Vec3(0, 0, 1))", "fOpenCycle(0, 1, 0)", "fClosedCycle(0, 1, 1)",
        "fOpenCycle(Vec2(0, 0), 1, 3)", "Vec3(1, 2, 3) + Vec2(1, 1)", "fSelect(3, 1, 2)",
        "fSelect(-1, 1, 2)", "fRange(1, Vec2(1, 2))", "fExpire(Vec2(1, 1))", "pFrame[6]",
        "CreateValue('newindex', {13, 3, 1})", "fAlpha(Vec2(1, 1), 1)", "f2dRadius(1, 2)",
        "fPick()",
    };
    for (const char* e : failing) {
        auto got = RunOps(e);
        EXPECT_FLOAT_EQ(got[0][0], -7.0f) << e;
    }
    // Only fHsl and index report.
    bool hsl = false, index = false;
    for (auto& f : scope.cap.failures) {
        hsl |= f == "fHsl: Parameter not a Color() value";
        index |= f == "Out of range parameter index [6]";
    }
    EXPECT_TRUE(hsl);
    EXPECT_TRUE(index);
}

TEST(ParticleOps, CyclesCountPerInstruction)
{
    auto open = RunOps("fOpenCycle(0, 1, 4)", 5);
    // An open cycle steps by range / n, here 1/4, and wraps before reaching the end value. The
    // closed one below steps by range / (n - 1), here 1/2, so it includes the end value.
    const float wantOpen[] = {0, 0.25f, 0.5f, 0.75f, 0};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(open[size_t(i)][0], wantOpen[i]);
    auto closed = RunOps("fClosedCycle(0, 1, 3)", 4);
    const float wantClosed[] = {0, 0.5f, 1, 0};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(closed[size_t(i)][0], wantClosed[i]);
    // Two uses count independently.
    auto two = RunOps("Vec2(fOpenCycle(0, 1, 2), fOpenCycle(0, 10, 2))", 3);
    // The second particle is at step 1 of both cycles: 1/2 and 10/2. One shared counter would
    // advance twice per particle and give 0 here.
    EXPECT_FLOAT_EQ(two[1][0], 0.5f);
    EXPECT_FLOAT_EQ(two[1][1], 5.0f);
}

TEST(ParticleOps, FadeEndingWithADurationStaysInBounds)
{
    // With no value after the last duration, the last value holds: 2 here. Below, 50 of 100 gives
    // 0.5, and 150 leaves the first segment and stays at 1.
    EXPECT_FLOAT_EQ(RunOps("fFade(150, 2, 100)")[0][0], 2.0f);
    EXPECT_FLOAT_EQ(RunOps("fFade(50, 0, 100, 1, 100)")[0][0], 0.5f);
    EXPECT_FLOAT_EQ(RunOps("fFade(150, 0, 100, 1, 100)")[0][0], 1.0f);
}

TEST(ParticleOps, RandomOperationsStayInRange)
{
    cvParticleRandom().Seed(7);
    auto pts = RunOps("f2dRadius(5)", 6);
    for (auto& p : pts) EXPECT_NEAR(std::hypot(p[0], p[1]), 5.0f, 1e-4);
    auto picks = RunOps("fPick(1, 2, 3)", 8);
    for (auto& p : picks) EXPECT_TRUE(p[0] == 1 || p[0] == 2 || p[0] == 3);
    auto range = RunOps("fRange(Vec2(0, 10), Vec2(1, 20))", 8);
    for (auto& p : range) {
        // The upper bounds are exclusive, and each float has its own range.
        EXPECT_TRUE(p[0] >= 0 && p[0] < 1);
        EXPECT_TRUE(p[1] >= 10 && p[1] < 20);
    }
}

TEST(ParticleOps, DebugWritesValues)
{
    CaptureScope scope;
    TLuaParticleSystem sys;
    // The statement is in the anim stream, so it runs in ProcessParticles.
    sys.Load("SetNumParticles(1); Anim(fDebug(1, Vec2(0.5, 2)))");
    sys.CreateParticles(1);
    sys.ProcessParticles(10);
    ASSERT_FALSE(scope.cap.status.empty());
    EXPECT_EQ(scope.cap.status.back(), "Particle Values: (1.000000) (0.500000,2.000000) ");
}

namespace {
// A data source pushing a fixed 2-float value.
class FTestSource : public TParticleFunction {
public:
    float v[2] = {30, 40};
    // Must equal the number of floats Process pushes.
    uint8_t GetReturnSize(uint8_t, const uint8_t*) const override { return 2; }
    bool Process(TParticleState&, TParticleMachineState& m) override { return m.Push(v, 2); }
};
}  // namespace

TEST(ParticleOps, DataSources)
{
    CaptureScope scope;
    TLuaParticleSystem sys;
    // Sources get negative ids counting down from -1, which keeps them apart from member offsets.
    EXPECT_EQ(sys.RegisterDataSource("dLocus", std::make_shared<FTestSource>()), -1);
    EXPECT_EQ(sys.RegisterDataSource("dUp", std::make_shared<FTestSource>()), -2);
    sys.Load("a, b = GetParticleMemberParts(dUp); SetNumParticles(2);"
             "pPosition:Init(dLocus + Vec2(1, 1)); pScale:Init(dUp[2]); pFrame:Init(dLocus[3])");
    EXPECT_EQ(sys.GetScript()->GetGlobalNumber("a"), -2);
    EXPECT_EQ(sys.GetScript()->GetGlobalNumber("b"), 2);
    sys.CreateParticles(1);
    std::vector<float> r(size_t(sys.GetPool().GetWidth()));
    sys.GetPool().GetRecord(0, r.data());
    EXPECT_FLOAT_EQ(r[0], 31);
    EXPECT_FLOAT_EQ(r[1], 41);
    EXPECT_FLOAT_EQ(r[4], 40);
    EXPECT_FLOAT_EQ(r[9], 0);  // out of range: not written
    ASSERT_FALSE(scope.cap.failures.empty());
    // For a data source the message also names what was indexed.
    EXPECT_EQ(scope.cap.failures.back(), "Out of range parameter index [3] when indexing dLocus");
}
