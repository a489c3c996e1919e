// KComic: its set-up and its Lua hook "SendGameMessage" (one text argument:
// a number becomes its text, anything else the empty text; no result).
// Depends on toskel/logic/luaweakbinding.h, gamescript.h, Lua 5.1.
#include "tarrowin/maps/comic.h"
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"
#include <lua.hpp>

KComic::KComic() : mSelf(std::make_shared<KComic*>(this)) {}

KComic::~KComic() = default;

void KComic::Init(ZI50::TWindowStyle& style)
{
    ZI50::TWindow::Init(style);
    bindLuaFunctions();
}

void KComic::bindLuaFunctions()
{
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    kLuaSetWeakGlobal<KComic*>(L, "SendGameMessage", std::weak_ptr<KComic*>(mSelf), [](KComic*& comic, lua_State* s) {
        const char* text = lua_isstring(s, 1) ? lua_tostring(s, 1) : "";
        comic->SendGameMessage(ZI50::str(text));
        return 0;
    });
}
