// Updates 2 000 particles of a typical effect (move by velocity, gravity,
// fade over age, expire) with the compiled particle machine (column-wise, and
// record by record for comparison), and the same update written in Lua in the
// same run: over arrays (one per field) in one loop, and as first measured here,
// a table and a call per particle, under Lua 5.1 and under LuaJIT, Debian's
// drop-in for Lua 5.1 and the fastest Lua a player's system has (loaded with
// dlopen beside the engine's Lua: it exports the same names); at LuaJIT's best,
// over C arrays of its FFI (doubles, floats, or one struct per particle). The
// machine is judged against the fastest of them. The last benchmark is a whole
// effect update: the script's Update emitting and the anim pass, with about
// 2 000 particles alive.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "cv/particlesystem.h"
#include "cv/script.h"

using namespace ZI50;

namespace {

const char* kEffect =
    "RequireVelocity(); pAge = Allocate(1); SetNumParticles(2000);"
    "pVelocity:Init(fRange(Vec2(-50, -50), Vec2(50, 50)));"
    "pPosition:Anim(pPosition + fTimeScale(pVelocity));"
    "SetUpGravity(40);"
    "pAge:Anim(pAge + fAge());"
    "pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 100000, 0)));"
    "Anim(fExpire(fGreater(pAge, 1000000)));";

void BM_CompiledMachine(benchmark::State& state)
{
    TLuaParticleSystem sys;
    sys.SetColumnMachine(state.range(0) != 0);
    sys.Load(kEffect);
    sys.CreateParticles(2000);
    for (auto _ : state) {
        sys.ProcessParticles(16);
        if (sys.GetParticleCount() < 2000) {
            // Expired after 1 000 000 ms of passes: the Lua loops keep working on all
            // 2 000, so the machine gets a fresh 2 000 too.
            state.PauseTiming();
            sys.SetNumParticles(2000);
            sys.CreateParticles(2000);
            state.ResumeTiming();
        }
    }
    state.counters["particles"] = sys.GetParticleCount();
    state.counters["columnwise"] = sys.RunsColumnWise(sys.mAnim, uint32_t(sys.GetPool().GetWidth()));
}
BENCHMARK(BM_CompiledMachine)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompiledMachine)->Arg(0)->Unit(benchmark::kMicrosecond);

// Emits 2 500 particles a second that live 0.8 s: about 2 000 alive.
const char* kEmitter =
    "RequireVelocity(); pAge = Allocate(1); SetNumParticles(2200);"
    "pPosition:Init(f2dRadius(5)); pVelocity:Init(fRange(Vec2(-50, -80), Vec2(50, -20)));"
    "pColor:Init(Color(1, 0.8, 0.2, 1)); pScale:Init(fRange(0.5, 1.5));"
    "pPosition:Anim(pPosition + fTimeScale(pVelocity)); SetUpGravity(60);"
    "pAge:Anim(pAge + fAge()); pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 800, 0)));"
    "Anim(fExpire(fGreater(pAge, 800)));"
    "local rate = NewParticleGenerator();"
    "function Update(dt) CreateParticles(rate(2500, dt * 1000)) end";

void BM_WholeEffectUpdate(benchmark::State& state)
{
    TLuaParticleSystem sys;
    sys.Load(kEmitter);
    for (int i = 0; i < 100; ++i) sys.Update(16);
    for (auto _ : state) sys.Update(16);
    state.counters["particles"] = sys.GetParticleCount();
}
BENCHMARK(BM_WholeEffectUpdate)->Unit(benchmark::kMicrosecond);

const char* kPlain =
    "local ps = {}\n"
    "for i = 1, 2000 do ps[i] = {x = 0, y = 0, vx = math.random() * 100 - 50,"
    " vy = math.random() * 100 - 50, age = 0, r = 1, g = 1, b = 1, a = 1, alive = true} end\n"
    "local function update(p, ms)\n"
    "  local dt = ms / 1000\n"
    "  p.x = p.x + p.vx * dt; p.y = p.y + p.vy * dt\n"
    "  p.vy = p.vy + 40 * dt\n"
    "  p.age = p.age + ms\n"
    "  local t = p.age; if t < 0 then t = 0 end\n"
    "  if t < 100000 then p.a = 1 + t / 100000 * (0 - 1) else p.a = 0 end\n"
    "  if p.age > 1000000 then p.alive = false end\n"
    "end\n"
    "function Step(ms) for i = 1, #ps do update(ps[i], ms) end end\n";

// The same update as a Lua programmer after speed would write it: a column per field
// and one loop with locals, no table or call per particle.
const char* kPlainArrays =
    "local n = 2000\n"
    "local x, y, vx, vy, age, a, alive = {}, {}, {}, {}, {}, {}, {}\n"
    "for i = 1, n do x[i] = 0; y[i] = 0; vx[i] = math.random() * 100 - 50;"
    " vy[i] = math.random() * 100 - 50; age[i] = 0; a[i] = 1; alive[i] = true end\n"
    "function Step(ms)\n"
    "  local dt = ms / 1000\n"
    "  local g = 40 * dt\n"
    "  for i = 1, n do\n"
    "    x[i] = x[i] + vx[i] * dt\n"
    "    local v = vy[i]\n"
    "    y[i] = y[i] + v * dt\n"
    "    vy[i] = v + g\n"
    "    local t = age[i] + ms\n"
    "    age[i] = t\n"
    "    if t < 0 then t = 0 end\n"
    "    if t < 100000 then a[i] = 1 - t / 100000 else a[i] = 0 end\n"
    "    if t > 1000000 then alive[i] = false end\n"
    "  end\n"
    "end\n";

// The same loop in LuaJIT over C arrays of its FFI (a column per field, 0-based, no table
// lookups and no boxing: what a LuaJIT programmer after speed writes), as doubles, as the
// machine's own single floats, and as one C struct per particle.
const char* kFfiColumns =
    "local ffi = require('ffi')\n"
    "local n = 2000\n"
    "local x, y, vx, vy = ffi.new('%1[?]', n), ffi.new('%1[?]', n), ffi.new('%1[?]', n), ffi.new('%1[?]', n)\n"
    "local age, a, alive = ffi.new('%1[?]', n), ffi.new('%1[?]', n), ffi.new('uint8_t[?]', n)\n"
    "for i = 0, n - 1 do vx[i] = math.random() * 100 - 50; vy[i] = math.random() * 100 - 50;"
    " a[i] = 1; alive[i] = 1 end\n"
    "function Step(ms)\n"
    "  local dt = ms / 1000\n"
    "  local g = 40 * dt\n"
    "  for i = 0, n - 1 do\n"
    "    x[i] = x[i] + vx[i] * dt\n"
    "    local v = vy[i]\n"
    "    y[i] = y[i] + v * dt\n"
    "    vy[i] = v + g\n"
    "    local t = age[i] + ms\n"
    "    age[i] = t\n"
    "    if t < 0 then t = 0 end\n"
    "    if t < 100000 then a[i] = 1 - t / 100000 else a[i] = 0 end\n"
    "    if t > 1000000 then alive[i] = 0 end\n"
    "  end\n"
    "end\n";

const char* kFfiRecords =
    "local ffi = require('ffi')\n"
    "local n = 2000\n"
    "local ps = ffi.new('struct { double x, y, vx, vy, age, a; uint8_t alive; }[?]', n)\n"
    "for i = 0, n - 1 do local p = ps[i]; p.vx = math.random() * 100 - 50;"
    " p.vy = math.random() * 100 - 50; p.a = 1; p.alive = 1 end\n"
    "function Step(ms)\n"
    "  local dt = ms / 1000\n"
    "  local g = 40 * dt\n"
    "  for i = 0, n - 1 do\n"
    "    local p = ps[i]\n"
    "    p.x = p.x + p.vx * dt\n"
    "    local v = p.vy\n"
    "    p.y = p.y + v * dt\n"
    "    p.vy = v + g\n"
    "    local t = p.age + ms\n"
    "    p.age = t\n"
    "    if t < 0 then t = 0 end\n"
    "    if t < 100000 then p.a = 1 - t / 100000 else p.a = 0 end\n"
    "    if t > 1000000 then p.alive = 0 end\n"
    "  end\n"
    "end\n";

// kFfiColumns with its element type.
std::string FfiColumns(const char* type)
{
    std::string s = kFfiColumns;
    for (size_t at; (at = s.find("%1")) != std::string::npos;)
        s.replace(at, 2, type);
    return s;
}

void RunPlainLua(benchmark::State& state, const char* source)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L, source);
    for (auto _ : state) {
        lua_getglobal(L, "Step");
        lua_pushnumber(L, 16);
        lua_call(L, 1, 0);
    }
    lua_close(L);
}

// LuaJIT's own entry points, from its shared library opened apart from the engine's Lua
// (RTLD_DEEPBIND keeps its calls to its own lua_* functions inside it).
class TLuaJit {
public:
    TLuaJit()
    {
        mLib = dlopen("libluajit-5.1.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
        if (!mLib)
            return;
        mNew = (lua_State * (*)()) dlsym(mLib, "luaL_newstate");
        mOpenLibs = (void (*)(lua_State*))dlsym(mLib, "luaL_openlibs");
        mLoad = (int (*)(lua_State*, const char*))dlsym(mLib, "luaL_loadstring");
        mCall = (int (*)(lua_State*, int, int, int))dlsym(mLib, "lua_pcall");
        mGetField = (void (*)(lua_State*, int, const char*))dlsym(mLib, "lua_getfield");
        mPushNumber = (void (*)(lua_State*, lua_Number))dlsym(mLib, "lua_pushnumber");
        mClose = (void (*)(lua_State*))dlsym(mLib, "lua_close");
        mSetTop = (void (*)(lua_State*, int))dlsym(mLib, "lua_settop");
        if (!mNew || !mOpenLibs || !mLoad || !mCall || !mGetField || !mPushNumber || !mClose || !mSetTop)
            mNew = nullptr;
    }
    ~TLuaJit()
    {
        for (lua_State* L : mStates)
            mClose(L);
        if (mLib)
            dlclose(mLib);
    }
    bool Ok() const { return mNew != nullptr; }
    // A state that has run the script; null when LuaJIT is missing or the script fails.
    lua_State* Run(const char* source)
    {
        if (!Ok())
            return nullptr;
        lua_State* L = mNew();
        if (!L)
            return nullptr;
        mOpenLibs(L);
        mStates.push_back(L);
        if (mLoad(L, source) != 0 || mCall(L, 0, 0, 0) != 0)
            return nullptr;
        return L;
    }
    void Step(lua_State* L)
    {
        mGetField(L, LUA_GLOBALSINDEX, "Step");
        mPushNumber(L, 16);
        if (mCall(L, 1, 0, 0) != 0)
            mSetTop(L, 0);
    }

private:
    void* mLib = nullptr;
    lua_State* (*mNew)() = nullptr;
    void (*mOpenLibs)(lua_State*) = nullptr;
    int (*mLoad)(lua_State*, const char*) = nullptr;
    int (*mCall)(lua_State*, int, int, int) = nullptr;
    void (*mGetField)(lua_State*, int, const char*) = nullptr;
    void (*mPushNumber)(lua_State*, lua_Number) = nullptr;
    void (*mClose)(lua_State*) = nullptr;
    void (*mSetTop)(lua_State*, int) = nullptr;
    std::vector<lua_State*> mStates;
};

void RunLuaJit(benchmark::State& state, const char* source)
{
    TLuaJit jit;
    lua_State* L = jit.Run(source);
    if (!L) {
        state.SkipWithError("no LuaJIT (Debian package libluajit-5.1-2)");
        return;
    }
    for (auto _ : state)
        jit.Step(L);
}

void BM_LuaJitPerParticle(benchmark::State& state) { RunLuaJit(state, kPlain); }
BENCHMARK(BM_LuaJitPerParticle)->Unit(benchmark::kMicrosecond);
void BM_LuaJitArrays(benchmark::State& state) { RunLuaJit(state, kPlainArrays); }
BENCHMARK(BM_LuaJitArrays)->Unit(benchmark::kMicrosecond);

void BM_LuaJitFfiDoubles(benchmark::State& state) { RunLuaJit(state, FfiColumns("double").c_str()); }
BENCHMARK(BM_LuaJitFfiDoubles)->Unit(benchmark::kMicrosecond);
void BM_LuaJitFfiFloats(benchmark::State& state) { RunLuaJit(state, FfiColumns("float").c_str()); }
BENCHMARK(BM_LuaJitFfiFloats)->Unit(benchmark::kMicrosecond);
void BM_LuaJitFfiRecords(benchmark::State& state) { RunLuaJit(state, kFfiRecords); }
BENCHMARK(BM_LuaJitFfiRecords)->Unit(benchmark::kMicrosecond);

void BM_PlainLuaPerParticle(benchmark::State& state) { RunPlainLua(state, kPlain); }
BENCHMARK(BM_PlainLuaPerParticle)->Unit(benchmark::kMicrosecond);
void BM_PlainLuaArrays(benchmark::State& state) { RunPlainLua(state, kPlainArrays); }
BENCHMARK(BM_PlainLuaArrays)->Unit(benchmark::kMicrosecond);

// The ratio the particle machine is judged by: the machine as the game runs it (the column
// form: every bundled effect runs on it, a test holds this) against the fastest form of the
// same update over 2 000 particles in the fastest Lua at hand (each LuaJIT form where it is
// installed, Lua 5.1's otherwise), with the record-by-record form (what an effect the column
// form cannot take falls back to) and every Lua form beside them, timed in alternating
// rounds (median of 7, each round the best of 20 passes).
void PrintMachineRatio()
{
    TLuaParticleSystem columns, records;
    records.SetColumnMachine(false);
    for (TLuaParticleSystem* sys : {&columns, &records}) {
        sys->Load(kEffect);
        sys->CreateParticles(2000);
    }
    struct TPeer {
        const char* name;
        lua_State* plain;   // Lua 5.1's state, or null
        lua_State* jit;     // LuaJIT's state, or null
        std::vector<double> times;
    };
    auto plainState = [](const char* source) {
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        luaL_dostring(L, source);
        return L;
    };
    TLuaJit jit;
    const std::string doubles = FfiColumns("double"), floats = FfiColumns("float");
    std::vector<TPeer> peers = {
        {"LuaJIT over FFI arrays of doubles in one loop", nullptr, jit.Run(doubles.c_str()), {}},
        {"LuaJIT over FFI arrays of floats in one loop", nullptr, jit.Run(floats.c_str()), {}},
        {"LuaJIT over an FFI array of records in one loop", nullptr, jit.Run(kFfiRecords), {}},
        {"LuaJIT over Lua arrays in one loop", nullptr, jit.Run(kPlainArrays), {}},
        {"LuaJIT with a table and a call per particle", nullptr, jit.Run(kPlain), {}},
        {"Lua 5.1 over arrays in one loop", plainState(kPlainArrays), nullptr, {}},
        {"Lua 5.1 with a table and a call per particle (as first measured here)", plainState(kPlain), nullptr, {}},
    };
    using TClock = std::chrono::steady_clock;
    auto best = [](auto pass) {
        double b = 1e30;
        for (int i = 0; i < 20; ++i) {
            auto t0 = TClock::now();
            pass();
            b = std::min(b, std::chrono::duration<double, std::micro>(TClock::now() - t0).count());
        }
        return b;
    };
    auto step = [](lua_State* L) {
        lua_getglobal(L, "Step");
        lua_pushnumber(L, 16);
        lua_call(L, 1, 0);
    };
    std::vector<double> column, record;
    for (int round = 0; round < 7; ++round) {
        column.push_back(best([&] { columns.ProcessParticles(16); }));
        record.push_back(best([&] { records.ProcessParticles(16); }));
        for (TPeer& p : peers)
            if (p.plain)
                p.times.push_back(best([&] { step(p.plain); }));
            else if (p.jit)
                p.times.push_back(best([&] { jit.Step(p.jit); }));
    }
    for (TPeer& p : peers)
        if (p.plain)
            lua_close(p.plain);
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double a = median(column), r = median(record);
    const TPeer* fastest = nullptr;
    for (const TPeer& p : peers)
        if (!p.times.empty() && (!fastest || median(p.times) < median(fastest->times)))
            fastest = &p;
    const double peer = fastest ? median(fastest->times) : 0.0;
    printf("particle machine as the game runs it (column form) %.1f us a pass of 2 000 particles; the "
           "fastest peer, %s, %.1f us (median of 7 alternating rounds): time ratio %.2f (goal: at most "
           "0.9), %.2f x its speed\n", a, fastest ? fastest->name : "none", peer, a / peer, peer / a);
    if (!jit.Ok())
        printf("  LuaJIT: not available (Debian package libluajit-5.1-2)\n");
    for (const TPeer& p : peers)
        if (!p.times.empty())
            printf("  %-72s %6.1f us (column form / it %.2f)\n", p.name, median(p.times), a / median(p.times));
    printf("  the record-by-record form of the machine %.1f us (%.2f of the fastest peer)\n", r, r / peer);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintMachineRatio();
    return 0;
}
