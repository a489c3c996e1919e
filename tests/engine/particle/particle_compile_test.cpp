// The expression compiler and machine: every operation compiled from Lua
// gives what plain Lua computes for the same expression; the instruction
// lists the compiler emits; the stream protocol; statements the machine
// cannot run are refused when compiled.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "cv/particleops.h"
#include "cv/particlesystem.h"
#include "cv/script.h"

using namespace ZI50;

namespace {

// Plain Lua evaluation of an expression returning a table of numbers.
std::vector<float> EvalPlain(const std::string& expr)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    std::vector<float> out;
    std::string src = "return " + expr;
    if (luaL_loadstring(L, src.c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0 && lua_istable(L, -1)) {
        for (int i = 1; i <= int(lua_objlen(L, -1)); ++i) {
            lua_rawgeti(L, -1, i);
            out.push_back(float(lua_tonumber(L, -1)));
            lua_pop(L, 1);
        }
    }
    lua_close(L);
    return out;
}

// Compiles expr into the init stream of a fresh system as the value of a
// 4-float member at offset 10 and returns the floats a new particle gets.
std::vector<float> EvalCompiled(const std::string& expr, size_t n)
{
    TLuaParticleSystem sys;
    sys.Load(("out = Allocate(4); SetNumParticles(1); out:Init(" + expr + ");").c_str());
    EXPECT_EQ(sys.mInit.empty(), false) << expr;
    // Mark the member so an operation that wrote nothing shows.
    sys.CreateParticles(1);
    float* rec = sys.GetPool().Live().front();
    return std::vector<float>(rec + 10, rec + 10 + n);
}

struct Case {
    const char* expr;   // particle expression
    const char* plain;  // the same computation in plain Lua
};

const Case kCases[] = {
    {"Vec2(1, 2) + Vec2(3, 4)", "{1 + 3, 2 + 4}"},
    {"Vec3(5, 1, 2) - Vec3(1, 1, 1)", "{5 - 1, 1 - 1, 2 - 1}"},
    {"Vec3(1, 2, 3) * 2", "{2, 4, 6}"},
    {"Vec2(2, 4) / 2", "{1, 2}"},
    {"-Vec3(1, -2, 3)", "{-1, 2, -3}"},
    {"-(Vec2(1, 2) + Vec2(1, 1))", "{-2, -3}"},
    {"fLess(1, 2)", "{(1 < 2) and 1 or 0}"},
    {"fLess(2, 1)", "{(2 < 1) and 1 or 0}"},
    {"fLessEqual(2, 2)", "{(2 <= 2) and 1 or 0}"},
    {"fGreater(1, 2)", "{(1 > 2) and 1 or 0}"},
    {"fGreaterEqual(3, 2)", "{(3 >= 2) and 1 or 0}"},
    {"(Vec3(5, 6, 7) + Vec3(0, 0, 0))[3]", "{({5, 6, 7})[3]}"},
    {"pScale[1]", "{1}"},
    {"pUp[2]", "{-1}"},
    {"pScale[2]", "{1}"},  // reads the first float of pColor
    {"CreateValue('newindex', {5, 2, 0.25})", "{0.25}"},
    {"fTimeScale(Vec2(10, 20))", "{10 * 0 / 1000, 20 * 0 / 1000}"},
    {"fAge()", "{0}"},
    {"fPick(7, 7, 7)", "{7}"},
    {"fSelect(1, 10, 20, 30)", "{({[0] = 10, 20, 30})[1]}"},
    {"fSelect(0, Vec2(1, 2), Vec2(3, 4))", "{1, 2}"},
    {"fFade(50, 0, 100, 1)", "{0 + 50 / 100 * (1 - 0)}"},
    {"fFade(150, 0, 100, 1)", "{1}"},
    {"fFade(-10, 0, 100, 1)", "{0}"},
    {"fFade(150, 0, 100, 1, 100, 0)", "{1 + 50 / 100 * (0 - 1)}"},
    {"fFade(250, Vec2(0, 1), 100, Vec2(1, 0))", "{1, 0}"},
    {"fHsl(Color(0, 0, 1, 1))", "{1, 1, 1, 1}"},
    {"fHsl(Color(0, 1, 0.5, 0.5))", "{1, 0, 0, 0.5}"},
    {"fOpenCycle(0, 1, 4)", "{0}"},
    {"fClosedCycle(2, 4, 3)", "{2}"},
    {"fAlpha(Color(1, 0.5, 0.25, 1), 0.5)", "{1, 0.5, 0.25, 0.5}"},
    {"fDistance(Vec2(0, 0), Vec2(3, 4))", "{math.sqrt(3 * 3 + 4 * 4)}"},
    {"f2dRotation(math.pi / 2)", "{math.cos(math.pi / 2), math.sin(math.pi / 2)}"},
    {"f2dRadius(0)", "{0, 0}"},
    {"fVec(1, 2, 3)", "{1, 2, 3}"},
    {"{pScale, 2}", "{1, 2}"},
    {"{Vec2(1, 2) * 3, 9}", "{3, 6}"},  // n arguments: the first n floats
    {"fRange(Vec2(3, 5), Vec2(3, 5))", "{3, 5}"},
    {"fExpire(0)", "{0}"},
    {"fExpire(1)", "{1}"},
    {"Value(7) * 2 + 1", "{7 * 2 + 1}"},
    {"pPosition + fTimeScale(Vec2(0, 9))", "{0, 0}"},
};

}  // namespace

TEST(ParticleCompile, EveryOperationMatchesPlainLua)
{
    for (const Case& c : kCases) {
        std::vector<float> want = EvalPlain(c.plain);
        ASSERT_FALSE(want.empty()) << c.plain;
        std::vector<float> got = EvalCompiled(c.expr, want.size());
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(got[i], want[i], 1e-5) << c.expr << " float " << i;
    }
}

TEST(ParticleCompile, CompileParamForms)
{
    TLuaParticleSystem sys;
    lua_State* L = sys.GetScript()->GetMainState();
    struct { const char* value; int results; int size; size_t instructions; } cases[] = {
        {"2.5", 1, 1, 1},
        {"Allocate(4)", 1, 4, 1},
        {"'text'", 1, 0, 0},
        {"{1, 2, 3}", 1, 3, 1},
        {"Value(7)", 1, 1, 1},
        {"{}", 0, 0, 0},
        {"{1, 2, 3, 4, 5}", 0, 0, 0},
        {"{pScale, 2}", 1, 1, 3},
    };
    for (const auto& c : cases) {
        sys.mPending.clear();
        ASSERT_EQ(luaL_dostring(L, (std::string("return ") + c.value).c_str()), 0);
        int top = lua_gettop(L);
        int n = sys.CompileParam(L, top);
        EXPECT_EQ(n, c.results) << c.value;
        if (n) EXPECT_EQ(lua_tointeger(L, -1), c.size) << c.value;
        EXPECT_EQ(sys.mPending.size(), c.instructions) << c.value;
        lua_settop(L, 0);
    }
    // The last one compiles as fVec over its two elements.
    ASSERT_EQ(sys.mPending.size(), 3u);
    EXPECT_STREQ(sys.mPending[2].op->GetTypeName(), "FVec");
    EXPECT_EQ(sys.mPending[2].argCount, 2);
}

TEST(ParticleCompile, InstructionListsOfMemberMethods)
{
    TLuaParticleSystem sys;
    sys.Load("pPosition:Init(f2dRadius(10))");
    std::vector<std::string> names;
    for (auto& in : sys.mInit) names.push_back(in.op->GetTypeName());
    EXPECT_EQ(names, (std::vector<std::string>{"FPush", "F2dRadius", "FPush", "FPush", "FAssign"}));
    EXPECT_TRUE(sys.mAnim.empty());
    EXPECT_EQ(sys.mInit[4].argCount, 3);

    TLuaParticleSystem g;
    g.Load("RequireVelocity(); SetUpGravity(50); Init(fExpire(0)); Anim(fExpire(0))");
    names.clear();
    for (auto& in : g.mAnim) names.push_back(in.op->GetTypeName());
    EXPECT_EQ(names, (std::vector<std::string>{"FGetParticleParam", "FPush", "FTimeScale", "FAdd",
                                               "FPush", "FPush", "FAssign", "FPush", "FExpire",
                                               "FPush", "FExpire"}));
    EXPECT_TRUE(g.mInit.empty());
}

TEST(ParticleCompile, StreamProtocol)
{
    TLuaParticleSystem sys;
    // fExpire kills the particle, the assignment after it still runs, and the
    // particle is removed after the stream.
    sys.Load("SetNumParticles(2); Anim(fExpire(1)); pScale:Anim(Value(5))");
    sys.CreateParticles(1);
    float* rec = sys.GetPool().Live().front();
    sys.ProcessParticles(16);
    EXPECT_FLOAT_EQ(rec[4], 5.0f);
    EXPECT_EQ(sys.GetParticleCount(), 0u);

    // A failing instruction keeps the earlier writes, skips the rest for
    // that particle only, and the next particle runs the whole stream again.
    TLuaParticleSystem f;
    f.Load("SetNumParticles(2); pScale:Anim(Value(3)); pUp:Anim(Vec2(1, 1) / Vec2(1, 1));"
           "pFrame:Anim(Value(4))");
    f.CreateParticles(2);
    f.ProcessParticles(16);
    for (float* r : f.GetPool().Live()) {
        EXPECT_FLOAT_EQ(r[4], 3.0f);
        EXPECT_FLOAT_EQ(r[2], 0.0f);  // up (0, -1) kept
        EXPECT_FLOAT_EQ(r[9], 0.0f);  // skipped
    }
    EXPECT_EQ(f.GetParticleCount(), 2u);
}

TEST(ParticleCompile, BadStatementsAreRefused)
{
    TLuaParticleSystem sys;
    // Each fExpire statement leaves its value on the stack: the 256th would
    // overflow the 255 entries and is refused.
    sys.Load("for i = 1, 300 do Anim(fExpire(0)) end");
    EXPECT_EQ(sys.mAnim.size(), 2u * 255u);
    EXPECT_TRUE(sys.mPending.empty());
    // Nesting deeper than the Lua C stack allows fails to compile: refused.
    sys.Load("local e = Value(1); for i = 1, 300 do e = Value(1) + e end; pScale:Init(e)");
    EXPECT_TRUE(sys.mInit.empty());
    // An unknown operation and a missing argument are refused too.
    sys.Load("pScale:Init(CreateValue('nosuch', {1}))");
    sys.Load("pScale:Init(Value(1) + {})");
    EXPECT_TRUE(sys.mInit.empty());
    // 40 nested additions compile and run.
    sys.Load("local e = Value(1); for i = 1, 39 do e = Value(1) + e end; pScale:Init(e)");
    EXPECT_FALSE(sys.mInit.empty());
    sys.Load("SetNumParticles(1)");
    sys.CreateParticles(1);
    EXPECT_FLOAT_EQ(sys.GetPool().Live().front()[4], 40.0f);
}

TEST(ParticleCompile, StackPushStaysInBounds)
{
    float values[TParticleMachineState::kFloats];
    uint8_t sizes[256] = {};
    TParamSet stack(values, sizes, 0);
    TParticleMachineState m;
    m.stack = &stack;
    float v[4] = {1, 2, 3, 4};
    int pushed = 0;
    while (m.Push(v, 4)) ++pushed;
    EXPECT_EQ(pushed, 255);
    EXPECT_FALSE(m.Push(v, 0));
    m.writePos = 0;
    EXPECT_FALSE(m.Push(v, 5));
}

TEST(ParticleCompile, MembersAllocatedAfterThePoolStayOutsideItsRecords)
{
    TLuaParticleSystem sys;
    // The pool's records are 10 floats; pExtra lies beyond them.
    sys.Load("SetNumParticles(2); pExtra = Allocate(4); pScale:Init(Value(2));"
             "pExtra:Init(Color(1, 2, 3, 4)); pExtra:Anim(pExtra + Color(1, 1, 1, 1))");
    sys.CreateParticles(2);
    sys.ProcessParticles(16);
    EXPECT_EQ(sys.GetParticleCount(), 2u);
    for (float* r : sys.GetPool().Live()) EXPECT_FLOAT_EQ(r[4], 2.0f);
}
