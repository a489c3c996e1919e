// Message userdata, its metatable and TLuaMessageWrapper. Every message
// owned by a Lua userdata is listed so that destroying a window can clear it
// from messages a script keeps.
#include "cv/luamessage.h"
#include <lua.hpp>
#include <cstring>
#include <unordered_set>

namespace ZI50 {

// Lets Lua scripts hold C++ messages as userdata, each a slot with one message pointer.
// cvLuaPushMessage hands a message over to Lua, the metatable serves its fields and frees it on
// collection, and ToMessageSlot checks that a value really is such a userdata. TLuaMessageWrapper
// goes the other way, presenting a message held by Lua as a C++ message. The metatable must be
// installed in a state before messages are pushed there.
static const char kMessageMetatable[] = "cvMessageMetatable";

// Messages owned by Lua userdata (main thread only, as all window code).
static std::unordered_set<TMessage*>& LuaOwnedMessages()
{
    static std::unordered_set<TMessage*> messages;
    return messages;
}

static TMessage** ToMessageSlot(lua_State* L, int index)
{
    void* p = lua_touserdata(L, index);
    // The index may be negative, as in GetReferencedMessage, so it is last used here, before
    // anything stays on the stack.
    if (!p || !lua_getmetatable(L, index))
        return nullptr;
    lua_getfield(L, LUA_REGISTRYINDEX, kMessageMetatable);
    // Comparing with the registered metatable rejects userdata of other kinds, whose memory holds
    // no message pointer.
    bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same ? static_cast<TMessage**>(p) : nullptr;
}

static int MessageIndex(lua_State* L)
{
    TMessage** slot = ToMessageSlot(L, 1);
    if (!slot || !*slot)
        return 0;
    const char* key = lua_tostring(L, 2);
    if (key && strcmp(key, "type") == 0)
        lua_pushnumber(L, (*slot)->GetKind());
    else if (key && strcmp(key, "name") == 0)
        lua_pushlstring(L, (*slot)->GetName().get_utf8(), (size_t)(*slot)->GetName().bytes());
    else
        lua_pushnil(L);
    return 1;
}

static int MessageGc(lua_State* L)
{
    TMessage** slot = ToMessageSlot(L, 1);
    if (slot && *slot) {
        // Unlisted before it is deleted, or cvLuaMessagesForgetWindow would later read freed
        // memory.
        LuaOwnedMessages().erase(*slot);
        delete *slot;
        *slot = nullptr;
    }
    return 0;
}

void cvLuaInstallMessageMetatable(lua_State* L)
{
    lua_newtable(L);
    lua_pushcfunction(L, MessageIndex);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, MessageGc);
    lua_setfield(L, -2, "__gc");
    lua_setfield(L, LUA_REGISTRYINDEX, kMessageMetatable);
}

// The userdata becomes the owner and deletes the message on collection, so push a message only
// once and do not delete it elsewhere. A null message gives an empty slot.
void cvLuaPushMessage(lua_State* L, TMessage* message)
{
    TMessage** slot = static_cast<TMessage**>(lua_newuserdata(L, sizeof(TMessage*)));
    *slot = message;
    if (message)
        LuaOwnedMessages().insert(message);
    lua_getfield(L, LUA_REGISTRYINDEX, kMessageMetatable);
    lua_setmetatable(L, -2);
}

TMessage* cvLuaCheckMessage(lua_State* L, int index)
{
    if (lua_isnoneornil(L, index))
        return nullptr;
    TMessage** slot = ToMessageSlot(L, index);
    // luaL_typerror raises a Lua error and does not return, so the slot below is not null.
    if (!slot)
        luaL_typerror(L, index, "message");
    return *slot;
}

void cvLuaMessagesForgetWindow(TWindow* window)
{
    if (!window)
        return;
    for (TMessage* m : LuaOwnedMessages())
        if (m->GetWindow() == window)
            m->SetWindow(nullptr);
}

intptr_t TLuaMessageWrapper::ClassId()
{
    // The function's own address serves as a class id that no other function shares.
    return reinterpret_cast<intptr_t>(&TLuaMessageWrapper::ClassId);
}

TLuaMessageWrapper::TLuaMessageWrapper(lua_State* L)
    : TMessage(kGeneric, str(), nullptr)
    , mLuaMessage(L)
{
    // The userdata must be on top of the stack when the wrapper is built, as mLuaMessage takes it
    // from there. Kind, name and window are copied once; a foreign value or empty slot leaves the
    // generic defaults.
    if (TMessage* m = GetReferencedMessage()) {
        mKind = m->GetKind();
        mName = m->GetName();
        mWindow = m->GetWindow();
    }
}

TLuaMessageWrapper::~TLuaMessageWrapper() = default;

TMessage* TLuaMessageWrapper::GetReferencedMessage() const
{
    lua_State* L = mLuaMessage.GetState();
    mLuaMessage.Push(L);
    TMessage** slot = ToMessageSlot(L, -1);
    TMessage* m = slot ? *slot : nullptr;
    // The pointer outlives the pop because the registry entry of mLuaMessage still holds the
    // userdata.
    lua_pop(L, 1);
    return m;
}

TLuaMessageWrapper* cvAsLuaMessageWrapper(TMessage* message)
{
    return message && message->IsKindOf(TLuaMessageWrapper::ClassId()) ? static_cast<TLuaMessageWrapper*>(message)
                                                                        : nullptr;
}

} // namespace ZI50
