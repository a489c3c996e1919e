// The Lua functions a particle script calls, each bound to its system through
// a light-userdata upvalue.
#include <lua.hpp>

#include "cv/dbg.h"
#include "cv/particlesystem.h"
#include "cv/script.h"

namespace ZI50 {

namespace {

// Works only inside a closure pushed with the system's pointer as its first upvalue, as
// RegisterLuaFunctions and RebindEmitFunctions do. RandomRange and RandomFloat are registered
// without upvalues, so they must not call it.
TLuaParticleSystem* ParticleSelf(lua_State* L)
{
    return static_cast<TLuaParticleSystem*>(lua_touserdata(L, lua_upvalueindex(1)));
}

float Num(lua_State* L, int i) { return float(lua_tonumber(L, i)); }

int LuaRandomRange(lua_State* L)
{
    lua_pushinteger(L, cvParticleRandom().RandRange(int(lua_tointeger(L, 1)), int(lua_tointeger(L, 2))));
    return 1;
}

int LuaRandomFloat(lua_State* L)
{
    lua_pushnumber(L, cvParticleRandFloat());
    return 1;
}

// The N values sit at arguments 2 to N + 1 and the rest stay zero: SetRendererOption2("x", 3, 4)
// passes 3, 4, 0, 0. N must not exceed 4, the size of v.
template <int N>
int LuaSetRendererOption(lua_State* L)
{
    float v[4] = {0, 0, 0, 0};
    for (int i = 0; i < N; ++i) v[i] = Num(L, i + 2);
    const char* name = lua_tostring(L, 1);
    ParticleSelf(L)->SetRendererOption(name ? name : "", v[0], v[1], v[2], v[3]);
    return 0;
}

int LuaSetNumParticles(lua_State* L)
{
    // A missing or non-numeric argument reads as 0, which passes the range check and asks for no
    // particles.
    lua_Integer n = lua_tointeger(L, 1);
    // Keeps the pool within what one record list and 16-bit batches address.
    if (n < 0 || n > 1000000) {
        cvWriteDbg("ERROR: SetNumParticles(%ld) refused", long(n));
        return 0;
    }
    ParticleSelf(L)->SetNumParticles(int(n));
    return 0;
}

int LuaSetTexture(lua_State* L)
{
    const char* name = lua_tostring(L, 1);
    if (name) ParticleSelf(L)->SetTexture(name);
    return 0;
}

int LuaCreateParticles(lua_State* L)
{
    ParticleSelf(L)->CreateParticles(Num(L, 1));
    return 0;
}

int LuaAllocate(lua_State* L)
{
    lua_Integer n = lua_tointeger(L, 1);
    // The range is checked on the Lua integer before it is narrowed. A refused size or a negative
    // offset returns no values, so the script's variable becomes nil.
    int at = (n < 0 || n > 255) ? -1 : ParticleSelf(L)->AllocateMember(int(n));
    if (at < 0) return 0;
    // Lua's collector owns this block; it holds just the offset and size, with no pointer back to
    // the system.
    ParticleMember* m = static_cast<ParticleMember*>(lua_newuserdata(L, sizeof(ParticleMember)));
    m->offset = int16_t(at);
    m->size = uint16_t(n);
    lua_getglobal(L, "ParticleMemberMT");
    lua_setmetatable(L, -2);
    return 1;
}

int LuaCompileParam(lua_State* L)
{
    // Drops extra arguments so that the value to compile is both index 1 and the top of the stack.
    // What CompileParam returns is handed to Lua as the number of results.
    lua_settop(L, 1);
    return ParticleSelf(L)->CompileParam(L, 1);
}

int LuaGetParticleMemberParts(lua_State* L)
{
    // Type and size are both checked before the block is read as a ParticleMember; light userdata
    // has another type and is refused too.
    if (lua_type(L, 1) != LUA_TUSERDATA || lua_objlen(L, 1) != sizeof(ParticleMember)) return 0;
    const ParticleMember* m = static_cast<const ParticleMember*>(lua_touserdata(L, 1));
    lua_pushinteger(L, m->offset);
    lua_pushinteger(L, m->size);
    return 2;
}

int LuaGetParticleCount(lua_State* L)
{
    lua_pushinteger(L, lua_Integer(ParticleSelf(L)->GetParticleCount()));
    return 1;
}

int LuaAccumulateInit(lua_State* L)
{
    ParticleSelf(L)->AccumulateInitStream();
    return 0;
}

int LuaAccumulateAnim(lua_State* L)
{
    ParticleSelf(L)->AccumulateAnimStream();
    return 0;
}

int LuaDone(lua_State* L)
{
    ParticleSelf(L)->SetDone();
    return 0;
}

}  // namespace

void TLuaParticleSystem::RegisterLuaFunctions()
{
    lua_State* L = mScript->GetMainState();
    lua_register(L, "RandomRange", LuaRandomRange);
    lua_register(L, "RandomFloat", LuaRandomFloat);
    static const luaL_Reg kBound[] = {
        {"SetRendererOption1", LuaSetRendererOption<1>},
        {"SetRendererOption2", LuaSetRendererOption<2>},
        {"SetRendererOption3", LuaSetRendererOption<3>},
        {"SetRendererOption4", LuaSetRendererOption<4>},
        {"SetNumParticles", LuaSetNumParticles},
        {"_SetTexture", LuaSetTexture},
        {"CreateParticles", LuaCreateParticles},
        {"Allocate", LuaAllocate},
        {"CompileParam", LuaCompileParam},
        {"GetParticleMemberParts", LuaGetParticleMemberParts},
        {"GetParticleCount", LuaGetParticleCount},
        {"AccumulateInitStream", LuaAccumulateInit},
        {"AccumulateAnimStream", LuaAccumulateAnim},
        {"Done", LuaDone},
    };
    // Each closure keeps a bare pointer to this system, so the system must still exist whenever a
    // script calls one of these globals.
    for (const luaL_Reg& r : kBound) {
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, r.func, 1);
        lua_setglobal(L, r.name);
    }
}

// Points three of the globals at this system again. When systems share a Lua state, a script would
// otherwise act on whichever system set the names last; the other bound names are left as they
// are.
void TLuaParticleSystem::RebindEmitFunctions()
{
    lua_State* L = mScript->GetMainState();
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, LuaCreateParticles, 1);
    lua_setglobal(L, "CreateParticles");
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, LuaDone, 1);
    lua_setglobal(L, "Done");
    // Effects decide they are done from their own particle count.
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, LuaGetParticleCount, 1);
    lua_setglobal(L, "GetParticleCount");
}

}  // namespace ZI50
