// KDialogWin's Lua side: "showRoom" and "doneShowRoom", bound weakly to the
// win dialog made last. A call after that dialog is gone does nothing and
// writes a debug line.
// Depends on dialogwin.h, toskel/logic/luaweakbinding.h, gamescript.h.
#include "tarrowin/dialogs/dialogwin.h"
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"

void KDialogWin::bindLuaFunctions()
{
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    std::weak_ptr<KDialogWin*> self(mSelf);
    kLuaSetWeakGlobal<KDialogWin*>(L, "showRoom", self, [](KDialogWin*& dialog, lua_State*) {
        dialog->showRoom();
        return 0;
    });
    kLuaSetWeakGlobal<KDialogWin*>(L, "doneShowRoom", self, [](KDialogWin*& dialog, lua_State*) {
        dialog->doneShowRoom();
        return 0;
    });
}
