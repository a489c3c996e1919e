// Binding layer: makes Lua closures over native functions and member
// functions. Direct closures convert their Lua arguments by parameter type
// (LPCD::Type<T>::Get) and push the result (LPCD::Type<T>::Push); functor
// closures hand the raw lua_State to the function. The callable travels as a
// block of bytes in a full userdata, the closure's first upvalue.
// Other subsystems add conversions by specialising LPCD::Type.
// Depends on Lua 5.1 (C++ build), cv/str.h and cv/luatable.h.
#pragma once
#include <lua.hpp>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>
#include "cv/str.h"
#include "cv/luatable.h"

namespace ZI50 {
namespace LPCD {

// Number of direct-closure calls in progress. Table handles made for their
// arguments are not deleted while any is running (TScript::CleanTables).
extern int gNativeCallDepth;
struct NativeCallGuard {
    NativeCallGuard() { ++gNativeCallDepth; }
    ~NativeCallGuard() { --gNativeCallDepth; }
};

template <typename T, typename Enable = void> struct Type;

template <> struct Type<str> {
    static str Get(lua_State* L, int i)
    {
        if (lua_type(L, i) == LUA_TSTRING || lua_type(L, i) == LUA_TNUMBER) {
            size_t n = 0;
            const char* s = lua_tolstring(L, i, &n);
            return str(s, (unsigned long)n);
        }
        return str();
    }
    static void Push(lua_State* L, const str& v) { lua_pushlstring(L, v.get_utf8(), (size_t)v.bytes()); }
};
template <> struct Type<const str&> : Type<str> {};
template <> struct Type<const char*> {
    static void Push(lua_State* L, const char* v) { lua_pushstring(L, v ? v : ""); }
};

template <typename T>
struct Type<T, typename std::enable_if<std::is_integral<T>::value && !std::is_same<T, bool>::value>::type> {
    static T Get(lua_State* L, int i)
    {
        if (!lua_isnumber(L, i))
            return 0;
        double d = lua_tonumber(L, i);
        // Out-of-range values would be undefined behaviour in the cast.
        if (std::is_signed<T>::value) {
            if (d >= 2147483647.0) return (T)2147483647;
            if (d <= -2147483648.0) return (T)(-2147483647 - 1);
            return (T)(long long)d;
        }
        if (d >= 4294967295.0) return (T)4294967295u;
        if (d <= -2147483648.0) return 0;
        return (T)(long long)d;
    }
    static void Push(lua_State* L, T v) { lua_pushnumber(L, (lua_Number)v); }
};
template <typename T>
struct Type<T, typename std::enable_if<std::is_floating_point<T>::value>::type> {
    static T Get(lua_State* L, int i) { return lua_isnumber(L, i) ? (T)lua_tonumber(L, i) : (T)0; }
    static void Push(lua_State* L, T v) { lua_pushnumber(L, (lua_Number)v); }
};
template <> struct Type<bool> {
    static bool Get(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v ? 1 : 0); }
};
// A table argument is anchored for the call and deleted at the owning
// script's next CleanTables.
template <> struct Type<TLuaTable*> {
    static TLuaTable* Get(lua_State* L, int i)
    {
        lua_pushvalue(L, i);
        TLuaTable* t = new TLuaTable(L);
        TLuaTable::DeferDelete(t);
        return t;
    }
};

template <typename T> using Plain = typename std::remove_cv<typename std::remove_reference<T>::type>::type;

template <typename... A, size_t... I>
std::tuple<Plain<A>...> ReadArgs(lua_State* L, std::index_sequence<I...>)
{
    (void)L;
    return std::tuple<Plain<A>...>(Type<Plain<A>>::Get(L, (int)I + 1)...);
}

template <typename R> struct Caller {
    template <typename F, typename Tup> static int Call(lua_State* L, F&& f, Tup&& args)
    {
        Type<Plain<R>>::Push(L, std::apply(std::forward<F>(f), std::forward<Tup>(args)));
        return 1;
    }
};
template <> struct Caller<void> {
    template <typename F, typename Tup> static int Call(lua_State*, F&& f, Tup&& args)
    {
        std::apply(std::forward<F>(f), std::forward<Tup>(args));
        return 0;
    }
};

template <typename Block> Block ReadBlock(lua_State* L)
{
    Block b;
    std::memcpy((void*)&b, lua_touserdata(L, lua_upvalueindex(1)), sizeof(Block));
    return b;
}

template <typename Block> void PushBlock(lua_State* L, const Block& b, int nupvalues, lua_CFunction fn)
{
    void* ud = lua_newuserdata(L, sizeof(Block));
    std::memcpy(ud, (const void*)&b, sizeof(Block));
    if (nupvalues > 0)
        lua_insert(L, -(nupvalues + 1));
    lua_pushcclosure(L, fn, nupvalues + 1);
}

template <typename R, typename... A> struct FreeBlock { R (*f)(A...); };
template <typename R, typename... A> int DispatchFree(lua_State* L)
{
    NativeCallGuard guard;
    auto b = ReadBlock<FreeBlock<R, A...>>(L);
    auto args = ReadArgs<A...>(L, std::index_sequence_for<A...>());
    return Caller<R>::Call(L, b.f, args);
}

template <typename O, typename M> struct MemberBlock { O* obj; M m; };
template <typename O, typename M, typename R, typename... A> int DispatchMember(lua_State* L)
{
    NativeCallGuard guard;
    auto b = ReadBlock<MemberBlock<O, M>>(L);
    auto args = ReadArgs<A...>(L, std::index_sequence_for<A...>());
    O* obj = b.obj;
    M m = b.m;
    return Caller<R>::Call(L, [obj, m](auto&&... a) -> R { return (obj->*m)(std::forward<decltype(a)>(a)...); }, args);
}

struct FunctorBlock { int (*f)(lua_State*); };
inline int DispatchFunctor(lua_State* L) { return ReadBlock<FunctorBlock>(L).f(L); }

template <typename O> struct FunctorExBlock { O* obj; int (O::*m)(lua_State*); };
template <typename O> int DispatchFunctorEx(lua_State* L)
{
    auto b = ReadBlock<FunctorExBlock<O>>(L);
    return (b.obj->*b.m)(L);
}

} // namespace LPCD

// A closure over a plain function; nupvalues extra upvalues are taken from
// the top of the stack (they follow the callable block).
template <typename R, typename... A>
void lua_pushdirectclosure(lua_State* L, R (*f)(A...), int nupvalues = 0)
{
    LPCD::PushBlock(L, LPCD::FreeBlock<R, A...>{f}, nupvalues, &LPCD::DispatchFree<R, A...>);
}
template <typename O, typename R, typename... A>
void lua_pushdirectclosure(lua_State* L, O* obj, R (O::*m)(A...), int nupvalues = 0)
{
    typedef R (O::*M)(A...);
    LPCD::PushBlock(L, LPCD::MemberBlock<O, M>{obj, m}, nupvalues, &LPCD::DispatchMember<O, M, R, A...>);
}
template <typename O, typename R, typename... A>
void lua_pushdirectclosure(lua_State* L, O* obj, R (O::*m)(A...) const, int nupvalues = 0)
{
    typedef R (O::*M)(A...) const;
    LPCD::PushBlock(L, LPCD::MemberBlock<O, M>{obj, m}, nupvalues, &LPCD::DispatchMember<O, M, R, A...>);
}
inline void lua_pushfunctorclosure(lua_State* L, int (*f)(lua_State*), int nupvalues = 0)
{
    LPCD::PushBlock(L, LPCD::FunctorBlock{f}, nupvalues, &LPCD::DispatchFunctor);
}
template <typename O>
void lua_pushfunctorclosureex(lua_State* L, O* obj, int (O::*m)(lua_State*), int nupvalues = 0)
{
    LPCD::PushBlock(L, LPCD::FunctorExBlock<O>{obj, m}, nupvalues, &LPCD::DispatchFunctorEx<O>);
}

// Pushes a closure made by one of the functions above and stores it as the
// global `name` of L's globals table.
template <typename... P> void cvLuaSetGlobalFunction(lua_State* L, const char* name, P&&... p)
{
    lua_pushdirectclosure(L, std::forward<P>(p)...);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
}

} // namespace ZI50
