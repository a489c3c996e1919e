// Handles that keep one Lua value alive in the Lua registry while they live
// (TLuaObjectWrapper, TLuaFunction, TLuaTable), and the binding layer that
// turns native functions and members into Lua functions (see cv/luabind.h).
// Depends on Lua 5.1 (C++ build), cv/str.h and cv/math.h.
#pragma once
#include "cv/str.h"
#include "cv/math.h"

struct lua_State;

namespace ZI50 {

// Registry key under which a state made by the engine keeps its main thread.
extern const char* const kMainThreadKey;

// Anchors the value that was on top of the stack in the registry, keyed by
// the handle's own address: a handle must not move in memory. A copy is a
// second, independent anchor of the same value. Destroy handles before the
// state they belong to is closed.
class TLuaObjectWrapper {
public:
    // Pops the value on top of L. The handle belongs to L's main thread
    // (the registry is shared by all threads of a state).
    explicit TLuaObjectWrapper(lua_State* L);
    TLuaObjectWrapper(const TLuaObjectWrapper& other);
    TLuaObjectWrapper& operator=(const TLuaObjectWrapper&) = delete;
    virtual ~TLuaObjectWrapper();

    // Pushes the anchored value onto L (which must share L's globals).
    void Push(lua_State* L) const;
    void Push() const { Push(mLuaState); }
    lua_State* GetState() const { return mLuaState; }

protected:
    lua_State* mLuaState;
};

class TLuaFunction : public TLuaObjectWrapper {
public:
    explicit TLuaFunction(lua_State* L) : TLuaObjectWrapper(L) {}
    TLuaFunction(const TLuaFunction& other) : TLuaObjectWrapper(other) {}
    ~TLuaFunction() override;
};

// Reads of a table. A handle whose value is not a table reads as an empty
// table (defaults, size 0) instead of raising a Lua error.
class TLuaTable : public TLuaObjectWrapper {
public:
    explicit TLuaTable(lua_State* L) : TLuaObjectWrapper(L) {}
    TLuaTable(const TLuaTable& other) : TLuaObjectWrapper(other) {}
    ~TLuaTable() override;

    // Pushes table[key] and returns true, or pushes nothing and returns
    // false when the entry is nil.
    bool PushValue(double index) const;
    bool PushValue(const char* key) const;
    bool PushValue(const str& key) const { return PushValue(key.get_utf8()); }

    // The default only for a nil entry; a value that is not a number reads 0.
    double GetNumber(double index, double def) const;
    double GetNumber(const char* key, double def) const;
    // Numbers convert to text; other non-string values read as "".
    str GetString(double index, const str& def) const;
    str GetString(const char* key, const str& def) const;
    // A new handle (caller deletes it) when the entry is a table, else null.
    TLuaTable* GetTable(double index) const;
    // Entries 1..4 of a sub-table, each defaulting to the default's component.
    TColor GetColor(double index, const TColor& def) const;
    int GetSize() const;

    // Hands the handle to the script owning the state (global _SCRIPT),
    // which deletes it at its next CleanTables.
    static void DeferDelete(TLuaTable* table);

private:
    bool PushSelfTable() const;   // pushes the table; false (nothing pushed) when not a table
};

} // namespace ZI50
