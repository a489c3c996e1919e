// The expression compiler and machine: every operation compiled from Lua
// gives what a plain-Lua model of the language computes for the same
// expression; the instruction
// lists the compiler emits; the stream protocol; statements the machine
// cannot run are refused when compiled.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "cv/particleops.h"
#include "cv/particlerenderer.h"
#include "cv/particlesystem.h"
#include "cv/script.h"

using namespace ZI50;

namespace {

// A plain-Lua model of the particle language: values are arrays of floats,
// members are views into one record laid out by the same Allocate calls, and
// every operation is written out from its definition. An expression run here
// and through the compiler and machine must give the same floats. Random
// operations are only used where every choice gives the same value.
const char* const kModel = R"(
local V = {}
local M = {}
local time = 0  -- the init stream: no time has passed
local nextOffset = 0
local function vec(t) return setmetatable(t, V) end
local flatten
-- The floats of any operand: a number, a value, a member (its own floats) or a
-- table of operands (the first n floats from its first entry on).
local function val(x)
  if type(x) == "number" then return vec{x} end
  local mt = getmetatable(x)
  if mt == V then return x end
  if mt == M then
    local r = {}
    for i = 1, x.size do r[i] = rec[x.offset + i] end
    return vec(r)
  end
  return fVec(unpack(x))
end
function flatten(...)
  local all = {}
  for _, a in ipairs({...}) do for _, f in ipairs(val(a)) do all[#all + 1] = f end end
  return all
end
local function each(a, f) local r = {} for i = 1, #a do r[i] = f(i) end return vec(r) end
local ops = {
  __add = function(a, b) a, b = val(a), val(b) return each(a, function(i) return a[i] + b[i] end) end,
  __sub = function(a, b) a, b = val(a), val(b) return each(a, function(i) return a[i] - b[i] end) end,
  __mul = function(a, s) a, s = val(a), val(s)[1] return each(a, function(i) return a[i] * s end) end,
  __div = function(a, s) a, s = val(a), val(s)[1] return each(a, function(i) return a[i] / s end) end,
  __unm = function(a) a = val(a) return each(a, function(i) return -a[i] end) end,
}
for k, f in pairs(ops) do V[k] = f M[k] = f end
-- A member read by index reaches across the whole record, past its own floats.
M.__index = function(m, k) return rec[rawget(m, "offset") + k] end
function Allocate(n)
  local m = setmetatable({offset = nextOffset, size = n}, M)
  nextOffset = nextOffset + n
  return m
end
function Value(x) return vec{x} end
function Vec2(x, y) return vec{x, y} end
function Vec3(x, y, z) return vec{x, y, z} end
function Color(r, g, b, a) return vec{r, g, b, a} end
function fVec(...) local all, n = flatten(...), select("#", ...) local r = {} for i = 1, n do r[i] = all[i] end return vec(r) end
function fLess(a, b) return vec{val(a)[1] < val(b)[1] and 1 or 0} end
function fLessEqual(a, b) return vec{val(a)[1] <= val(b)[1] and 1 or 0} end
function fGreater(a, b) return fLess(b, a) end
function fGreaterEqual(a, b) return fLessEqual(b, a) end
function fTimeScale(a) a = val(a) return each(a, function(i) return a[i] * time / 1000 end) end
function fAge() return vec{time} end
function fPick(...) local args = {...} return val(args[math.random(#args)]) end
function fSelect(i, ...) local args = {...} return val(args[math.floor(val(i)[1]) + 1]) end
function fFade(t, ...)
  local args = {...}
  local c = math.max(val(t)[1], 0)
  local i = 1
  while args[i + 1] and c >= val(args[i + 1])[1] do c = c - val(args[i + 1])[1] i = i + 2 end
  if not args[i + 2] then return val(args[i]) end
  local x, y, d = val(args[i]), val(args[i + 2]), val(args[i + 1])[1]
  return each(x, function(k) return x[k] + c / d * (y[k] - x[k]) end)
end
function fHsl(c)
  c = val(c)
  local h, s, l = c[1], c[2], c[3]
  local function channel(p, q, t)
    if t < 0 then t = t + 1 end
    if t > 1 then t = t - 1 end
    if t < 1 / 6 then return p + (q - p) * 6 * t end
    if t < 1 / 2 then return q end
    if t < 2 / 3 then return p + (q - p) * (2 / 3 - t) * 6 end
    return p
  end
  if s == 0 then return vec{l, l, l, c[4]} end
  local q = l < 0.5 and l * (1 + s) or l + s - l * s
  local p = 2 * l - q
  return vec{channel(p, q, h + 1 / 3), channel(p, q, h), channel(p, q, h - 1 / 3), c[4]}
end
-- The first particle of a cycle has the step count 0.
function fOpenCycle(a, b, n) return vec{val(a)[1]} end
function fClosedCycle(a, b, n) return vec{val(a)[1]} end
function fAlpha(c, a) c = val(c) return vec{c[1], c[2], c[3], val(a)[1]} end
function fDistance(a, b)
  a, b = val(a), val(b)
  local sum = 0
  for i = 1, #a do sum = sum + (a[i] - b[i]) ^ 2 end
  return vec{math.sqrt(sum)}
end
function f2dRotation(angle) angle = val(angle)[1] return vec{math.cos(angle), math.sin(angle)} end
function f2dRadius(r) local a = 2 * math.pi * math.random() r = val(r)[1] return vec{r * math.cos(a), r * math.sin(a)} end
function fRange(a, b) a, b = val(a), val(b) return each(a, function(i) return a[i] + math.random() * (b[i] - a[i]) end) end
function fExpire(s) return vec{val(s)[1] ~= 0 and 1 or 0} end
function CreateValue(cmd, params)
  if cmd == "newindex" then
    local base, k, x = val(params[1])[1], val(params[2])[1], val(params[3])[1]
    rec[math.floor(base) + math.floor(k)] = x
    return vec{x}
  end
  return _G[cmd](unpack(params))
end
)";

// Runs expr in the model, over a record holding the given floats, after the
// renderer's own member declarations; the result's floats.
std::vector<float> EvalModel(const std::string& expr, const std::vector<float>& record)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    std::vector<float> out;
    lua_newtable(L);
    for (size_t i = 0; i < record.size(); ++i) {
        lua_pushnumber(L, record[i]);
        lua_rawseti(L, -2, int(i + 1));
    }
    lua_setglobal(L, "rec");
    T2dParticleRenderer renderer;
    const std::string src = std::string(kModel) + renderer.GetLuaInitString().c_str() +
                            "\nout = Allocate(4)\nreturn flatten(" + expr + ")";
    if (luaL_loadstring(L, src.c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0 && lua_istable(L, -1)) {
        for (int i = 1; i <= int(lua_objlen(L, -1)); ++i) {
            lua_rawgeti(L, -1, i);
            out.push_back(float(lua_tonumber(L, -1)));
            lua_pop(L, 1);
        }
    } else {
        ADD_FAILURE() << expr << ": " << lua_tostring(L, -1);
    }
    lua_close(L);
    return out;
}

// Compiles expr into the init stream of a fresh system as the value of a
// 4-float member at offset 10; the record of the new particle (its first
// 10 floats are the renderer's members, which expr only reads).
std::vector<float> EvalCompiled(const std::string& expr)
{
    TLuaParticleSystem sys;
    sys.Load(("out = Allocate(4); SetNumParticles(1); out:Init(" + expr + ");").c_str());
    EXPECT_EQ(sys.mInit.empty(), false) << expr;
    sys.CreateParticles(1);
    std::vector<float> rec(size_t(sys.GetPool().GetWidth()));
    sys.GetPool().GetRecord(0, rec.data());
    rec.resize(14);
    return rec;
}

const char* const kCompileCases[] = {
    "Vec2(1, 2) + Vec2(3, 4)",
    "Vec3(5, 1, 2) - Vec3(1, 1, 1)",
    "Vec3(1, 2, 3) * 2",
    "Vec2(2, 4) / 2",
    "-Vec3(1, -2, 3)",
    "-(Vec2(1, 2) + Vec2(1, 1))",
    "fLess(1, 2)",
    "fLess(2, 1)",
    "fLessEqual(2, 2)",
    "fGreater(1, 2)",
    "fGreaterEqual(3, 2)",
    "(Vec3(5, 6, 7) + Vec3(0, 0, 0))[3]",
    "pScale[1]",
    "pUp[2]",
    "pScale[2]",  // reads the first float of pColor
    "CreateValue('newindex', {5, 2, 0.25})",
    "fTimeScale(Vec2(10, 20))",
    "fAge()",
    "fPick(7, 7, 7)",
    "fSelect(1, 10, 20, 30)",
    "fSelect(0, Vec2(1, 2), Vec2(3, 4))",
    "fFade(50, 0, 100, 1)",
    "fFade(150, 0, 100, 1)",
    "fFade(-10, 0, 100, 1)",
    "fFade(150, 0, 100, 1, 100, 0)",
    "fFade(250, Vec2(0, 1), 100, Vec2(1, 0))",
    "fHsl(Color(0, 0, 1, 1))",
    "fHsl(Color(0, 1, 0.5, 0.5))",
    "fHsl(Color(0.5, 0.5, 0.25, 1))",
    "fOpenCycle(0, 1, 4)",
    "fClosedCycle(2, 4, 3)",
    "fAlpha(Color(1, 0.5, 0.25, 1), 0.5)",
    "fDistance(Vec2(0, 0), Vec2(3, 4))",
    "f2dRotation(math.pi / 2)",
    "f2dRadius(0)",
    "fVec(1, 2, 3)",
    "{pScale, 2}",
    "{Vec2(1, 2) * 3, 9}",  // n arguments: the first n floats
    "fRange(Vec2(3, 5), Vec2(3, 5))",
    "fExpire(0)",
    "fExpire(1)",
    "Value(7) * 2 + 1",
    "pPosition + fTimeScale(Vec2(0, 9))",
    "pColor * 0.5 - Color(0.25, 0, 0.5, 1)",
};

}  // namespace

TEST(ParticleCompile, EveryOperationMatchesPlainLua)
{
    for (const char* expr : kCompileCases) {
        const std::vector<float> record = EvalCompiled(expr);
        const std::vector<float> members(record.begin(), record.begin() + 10);
        std::vector<float> want = EvalModel(expr, members);
        ASSERT_FALSE(want.empty()) << expr;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(record[10 + i], want[i], 1e-5) << expr << " float " << i;
        }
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
        if (n) {
            EXPECT_EQ(lua_tointeger(L, -1), c.size) << c.value;
        }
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
    sys.ProcessParticles(16);
    EXPECT_FLOAT_EQ(sys.GetPool().Column(4)[0], 5.0f);  // its floats stay where it was
    EXPECT_EQ(sys.GetParticleCount(), 0u);

    // A failing instruction keeps the earlier writes, skips the rest for
    // that particle only, and the next particle runs the whole stream again.
    TLuaParticleSystem f;
    f.Load("SetNumParticles(2); pScale:Anim(Value(3)); pUp:Anim(Vec2(1, 1) / Vec2(1, 1));"
           "pFrame:Anim(Value(4))");
    f.CreateParticles(2);
    f.ProcessParticles(16);
    for (int32_t i = 0; i < f.GetPool().GetCount(); ++i) {
        EXPECT_FLOAT_EQ(f.GetPool().Get(i, 4), 3.0f);
        EXPECT_FLOAT_EQ(f.GetPool().Get(i, 2), 0.0f);  // up (0, -1) kept
        EXPECT_FLOAT_EQ(f.GetPool().Get(i, 9), 0.0f);  // skipped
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
    EXPECT_FLOAT_EQ(sys.GetPool().Get(0, 4), 40.0f);
}

// Names read from an effect reach the script's alert as text: quotes in them
// cannot end the message and run code of their own.
TEST(ParticleCompile, UnknownNamesReachTheAlertAsText)
{
    TLuaParticleSystem sys;
    sys.Load("alerts = {}; function _ALERT(t) alerts[#alerts + 1] = t end");
    const char* evil = "x'); injected = 1; --";
    sys.Load((std::string("pScale:Init(CreateValue(\"") + evil + "\", {1}))").c_str());
    EXPECT_FALSE(sys.GetParticleFunction(str("y\\') injected = 2 --")));
    EXPECT_TRUE(sys.GetParticleFunction(str("fAge")));
    sys.Load("alertCount = #alerts; first = alerts[1]; second = alerts[2]; hit = injected or 0");
    TScript* script = sys.GetScript();
    auto text = [script](const char* global) {
        lua_State* L = script->GetMainState();
        lua_getglobal(L, global);
        std::string t = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<none>";
        lua_pop(L, 1);
        return t;
    };
    EXPECT_EQ(script->GetGlobalNumber("alertCount"), 2);
    EXPECT_EQ(script->GetGlobalNumber("hit"), 0);
    EXPECT_EQ(text("first"), std::string("Type not found: ") + evil);
    EXPECT_EQ(text("second"), "Type not found: y\\') injected = 2 --");
    EXPECT_TRUE(sys.mInit.empty());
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
    for (int32_t i = 0; i < sys.GetPool().GetCount(); ++i) EXPECT_FLOAT_EQ(sys.GetPool().Get(i, 4), 2.0f);
}
