// The Lua side of window messages. A message reaches Lua as a full userdata
// holding a TMessage pointer, with the metatable kept in the registry under
// "cvMessageMetatable" ("type" and "name" readable, __gc deletes it).
// TLuaMessageWrapper is the engine-side copy of a message a script posts; it
// keeps the script's message object alive while it exists.
// Messages held by Lua never keep a pointer to a destroyed window: the window
// system calls cvLuaMessagesForgetWindow from every window's destruction.
// Depends on Lua 5.1 (C++ build), cv/message.h, cv/luatable.h, cv/luabind.h.
#pragma once
#include "cv/luabind.h"
#include "cv/luatable.h"
#include "cv/message.h"

struct lua_State;

namespace ZI50 {

class TLuaMessageWrapper : public TMessage {
public:
    // Anchors the Lua message object on top of L's stack (popping it) and
    // copies its kind, name and window.
    explicit TLuaMessageWrapper(lua_State* L);
    ~TLuaMessageWrapper() override;

    const char* GetTypeName() const override { return "TLuaMessageWrapper"; }
    static intptr_t ClassId();
    bool IsKindOf(intptr_t id) const override { return id == ClassId() || TMessage::IsKindOf(id); }
    bool _IsKindOf(intptr_t id) const override { return IsKindOf(id); }

    // The Lua object that was posted.
    TLuaObjectWrapper& GetLuaMessage() { return mLuaMessage; }
    // The TMessage the Lua object refers to (null when it holds none).
    TMessage* GetReferencedMessage() const;

private:
    TLuaObjectWrapper mLuaMessage;
};

// Null unless the message is a TLuaMessageWrapper.
TLuaMessageWrapper* cvAsLuaMessageWrapper(TMessage* message);

// Creates the message metatable and stores it in the registry.
void cvLuaInstallMessageMetatable(lua_State* L);
// Pushes a new message userdata; Lua owns the message from then on.
void cvLuaPushMessage(lua_State* L, TMessage* message);
// nil gives null; a userdata that is not a message raises a Lua error.
TMessage* cvLuaCheckMessage(lua_State* L, int index);
// Clears the window of every Lua-held message that names this window.
void cvLuaMessagesForgetWindow(TWindow* window);

namespace LPCD {
template <> struct Type<TMessage*> {
    static TMessage* Get(lua_State* L, int i) { return cvLuaCheckMessage(L, i); }
    static void Push(lua_State* L, TMessage* m) { cvLuaPushMessage(L, m); }
};
} // namespace LPCD

} // namespace ZI50
