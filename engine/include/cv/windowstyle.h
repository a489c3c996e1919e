// TWindowStyle: the read-only view of a window's style table (a Lua table of
// the window script's state). Every lookup falls back to the default style
// (global gCurrentDefaultStyle) and that style's chain of "parent" tables;
// the style table's own "parent" field is not followed.
// Depends on cv/luatable.h, cv/str.h, cv/math.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"

struct lua_State;

namespace ZI50 {

class TLuaTable;
class TLuaFunction;

class TWindowStyle {
public:
    // A view of the table; the table is not owned.
    explicit TWindowStyle(TLuaTable* table) : mTable(table) {}
    virtual ~TWindowStyle() {}

    str GetString(const str& key, const str& def) const;
    double GetNumber(const str& key, double def) const;
    bool GetBool(const str& key, bool def) const;
    TColor GetColor(const str& key, TColor def) const;
    // A new handle of the value found (the caller deletes it), or null.
    TLuaTable* GetTable(const str& key) const;
    TLuaFunction* GetFunction(const str& key) const;

    TLuaTable* GetLuaTable() const { return mTable; }

    // With the style table (or anything) on top of L: leaves the value of key
    // on top and returns true, or leaves the stack as it was and returns false.
    static bool _GetTag(lua_State* L, const char* key, bool useDefault);

private:
    // Pushes the value of key (true) or nothing (false).
    bool Find(const str& key) const;
    TLuaTable* mTable;
};

} // namespace ZI50
