// Lua global functions bound to game objects through weak pointers. A call
// made after the object has died does nothing and writes a debug line,
// instead of reaching freed memory. The closure keeps its native function in
// a full userdata whose finaliser destroys it with the Lua state.
// Depends on Lua 5.1 (C++ build), cv/dbg.h.
#pragma once
#include <functional>
#include <memory>
#include <string>

struct lua_State;

// Sets the global `name` of L to a closure calling fn (which reads its own
// arguments and returns the number of results it pushed).
void kLuaSetGlobalClosure(lua_State* L, const char* name, std::function<int(lua_State*)> fn);

// Sets the global `name` of L to a closure that calls fn on the object while
// it lives; once it is gone the call returns nothing and writes
// "Warning: Lua function <name> called after its object was destroyed".
template <typename T>
void kLuaSetWeakGlobal(lua_State* L, const char* name, const std::weak_ptr<T>& object,
                       std::function<int(T&, lua_State*)> fn);

// The debug line of a call that found its object gone.
void kLuaReportDeadObject(const char* name);

template <typename T>
void kLuaSetWeakGlobal(lua_State* L, const char* name, const std::weak_ptr<T>& object,
                       std::function<int(T&, lua_State*)> fn)
{
    std::string label(name ? name : "");
    kLuaSetGlobalClosure(L, name, [object, fn, label](lua_State* state) -> int {
        std::shared_ptr<T> live = object.lock();
        if (!live) {
            kLuaReportDeadObject(label.c_str());
            return 0;
        }
        return fn(*live, state);
    });
}
