// Updates 2 000 particles of a typical effect (move by velocity, gravity,
// fade over age, expire) with the compiled particle machine (column-wise, and
// record by record for comparison), and the same update written as a plain
// Lua function per particle, in the same run. The last benchmark is a whole
// effect update: the script's Update emitting and the anim pass, with about
// 2 000 particles alive.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
    for (auto _ : state) sys.ProcessParticles(16);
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

void BM_PlainLuaPerParticle(benchmark::State& state)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L, kPlain);
    for (auto _ : state) {
        lua_getglobal(L, "Step");
        lua_pushnumber(L, 16);
        lua_call(L, 1, 0);
    }
    lua_close(L);
}
BENCHMARK(BM_PlainLuaPerParticle)->Unit(benchmark::kMicrosecond);

// The ratio the record-by-record machine is judged by: the same update over 2 000
// particles as the plain Lua function, timed in alternating rounds (median of 7, each
// round the best of 20 passes).
void PrintRecordMachineRatio()
{
    TLuaParticleSystem sys;
    sys.SetColumnMachine(false);
    sys.Load(kEffect);
    sys.CreateParticles(2000);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L, kPlain);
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
    std::vector<double> machine, plain;
    for (int round = 0; round < 7; ++round) {
        machine.push_back(best([&] { sys.ProcessParticles(16); }));
        plain.push_back(best([&] {
            lua_getglobal(L, "Step");
            lua_pushnumber(L, 16);
            lua_call(L, 1, 0);
        }));
    }
    lua_close(L);
    std::sort(machine.begin(), machine.end());
    std::sort(plain.begin(), plain.end());
    const double a = machine[machine.size() / 2], b = plain[plain.size() / 2];
    printf("record-by-record machine %.1f us, plain Lua %.1f us a pass of 2 000 particles "
           "(median of 7 alternating rounds): the machine runs at %.2f x plain Lua's speed "
           "(goal: at least 1.0)\n", a, b, b / a);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRecordMachineRatio();
    return 0;
}
