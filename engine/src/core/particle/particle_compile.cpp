// Compiling Lua expression trees into post-order instructions on the pending
// list: numbers, member handles, constant tables and operation nodes.
#include <lua.hpp>

#include <string>

#include "cv/dbg.h"
#include "cv/particleops.h"

namespace ZI50 {

// Turns Lua values into instructions on the pending list. CompileParam queues at most one
// instruction itself and hands Lua the number of floats its value will occupy. The arguments of an
// operation go through the Lua global CompileParameters before the operation's own instruction is
// queued, and the sizes it returns let the operation work out its result size. An unusable
// operation is queued as a null one, which makes Accumulate refuse the statement later.
void TParticleProgram::Alert(lua_State* L, const str& text)
{
    lua_getglobal(L, "_ALERT");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        cvWriteDbg("%s", text.c_str());
        return;
    }
    lua_pushlstring(L, text.c_str(), (size_t)text.bytes());
    if (lua_pcall(L, 1, 0, 0) != 0) {
        cvWriteDbg("ERROR: %s", lua_tostring(L, -1));
        lua_pop(L, 1);
    }
}

int TParticleProgram::CompileParam(lua_State* L, int idx)
{
    // The pushes below would shift what a relative index refers to, so it is made absolute first:
    // with 3 values on the stack, -1 becomes 3.
    if (idx < 0) idx = lua_gettop(L) + idx + 1;
    int type = lua_type(L, idx);
    if (type == LUA_TNUMBER) {
        float v = float(lua_tonumber(L, idx));
        mPending.push_back({std::make_shared<FPush<1>>(&v), 0, {}});
        lua_pushinteger(L, 1);
        return 1;
    }
    if (type == LUA_TUSERDATA) {
        if (lua_objlen(L, idx) != sizeof(ParticleMember)) {
            lua_pushinteger(L, 0);
            return 1;
        }
        const ParticleMember* mem = static_cast<const ParticleMember*>(lua_touserdata(L, idx));
        auto op = std::make_shared<FGetParticleParam>();
        op->mOffset = mem->offset;
        op->mSize = uint8_t(mem->size > 255 ? 0 : mem->size);
        mPending.push_back({op, 0, {}});
        lua_pushinteger(L, mem->size);
        return 1;
    }
    if (type != LUA_TTABLE) {
        lua_pushinteger(L, 0);
        return 1;
    }
    int n = int(lua_objlen(L, idx));
    bool nonNumber = false;
    // One entry that is not a number makes the table an expression: {1, 2, 3} stays a constant
    // push, while {1, x, 3} is compiled as fVec with three arguments.
    for (int i = 1; i <= n && !nonNumber; ++i) {
        lua_rawgeti(L, idx, i);
        nonNumber = lua_type(L, -1) != LUA_TNUMBER;
        lua_pop(L, 1);
    }
    lua_getfield(L, idx, "cmd");
    bool hasCmd = !lua_isnil(L, -1);
    if (hasCmd || nonNumber) {
        std::string name;
        int argCount = 0;
        lua_getglobal(L, "CompileParameters");
        if (hasCmd && lua_isstring(L, -2) && lua_objlen(L, -2) > 0) {
            name = lua_tostring(L, -2);
            lua_getfield(L, idx, "params");
            argCount = lua_istable(L, -1) ? int(lua_objlen(L, -1)) : 0;
        } else {
            name = "fVec";
            lua_pushvalue(L, idx);
            argCount = n;
        }
        // Stack: cmd, CompileParameters, args.
        std::vector<uint8_t> sizes(size_t(argCount), 0);
        if (lua_pcall(L, 1, 1, 0) != 0) {
            cvWriteDbg("ERROR: %s", lua_tostring(L, -1));
            lua_pop(L, 2);
            // Queuing an instruction without an operation makes Accumulate reject the whole
            // statement. The two values popped just before are the error message and cmd.
            mPending.push_back({nullptr, uint8_t(argCount > 255 ? 255 : argCount), {}});
            lua_pushinteger(L, 0);
            return 1;
        }
        if (lua_istable(L, -1)) {
            for (int i = 1; i <= argCount; ++i) {
                lua_rawgeti(L, -1, i);
                sizes[size_t(i - 1)] = uint8_t(lua_tointeger(L, -1));
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 2);
        PInstruction in;
        in.op = CreateOperation(name.c_str());
        if (!in.op)
            Alert(L, str(("Type not found: " + name).c_str()));
        // More than 255 arguments cannot be addressed; the statement is refused.
        in.argCount = uint8_t(argCount > 255 ? 255 : argCount);
        if (argCount > 255) in.op.reset();
        in.argSizes = sizes;
        // The result size can depend on the argument sizes, so it is asked for only once they are
        // filled in; an unknown operation counts as 0 floats.
        uint8_t size = in.op ? in.op->GetReturnSize(in.argCount, sizes.data()) : 0;
        mPending.push_back(std::move(in));
        lua_pushinteger(L, size);
        return 1;
    }
    lua_pop(L, 1);
    // A constant must fit one stack entry of 1 to 4 floats. For an empty or longer table nothing
    // is queued and Lua receives no result, not even a 0.
    if (n < 1 || n > 4) return 0;
    float v[4];
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, idx, i);
        v[i - 1] = float(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    std::shared_ptr<TParticleFunction> op;
    switch (n) {
    case 1: op = std::make_shared<FPush<1>>(v); break;
    case 2: op = std::make_shared<FPush<2>>(v); break;
    case 3: op = std::make_shared<FPush<3>>(v); break;
    default: op = std::make_shared<FPush<4>>(v); break;
    }
    mPending.push_back({op, 0, {}});
    lua_pushinteger(L, n);
    return 1;
}

}  // namespace ZI50
