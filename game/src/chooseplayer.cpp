// TChoosePlayer: the player list for the screen script and the selected
// player button.
#include "chooseplayer.h"

#include "cv/button.h"
#include "cv/dbg.h"
#include "cv/handheld.h"
#include "cv/richtext.h"
#include "cv/script.h"
#include "cv/textwindow.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "namefit.h"
#include "settings.h"
#include <lua.hpp>

using namespace ZI50;

// mSelf has to exist before the body runs, because RegisterLua copies it into weak pointers. Lua
// gets only those weak copies, so its globals expire together with the window.
TChoosePlayer::TChoosePlayer()
    : mSelf(std::make_shared<TChoosePlayer*>(this))
{
    RegisterLua();
}

TChoosePlayer::~TChoosePlayer() = default;

// The base call comes first because SetPlayerChoices looks up the buttons and their labels among
// the children.
void TChoosePlayer::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    SetPlayerChoices();
}

bool TChoosePlayer::OnTaskAnimate()
{
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->InvalidateScreen();
    return true;
}

void TChoosePlayer::SetPlayerChoices()
{
    TSettings* settings = TSettings::GetInstance();
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindowScript* script = manager ? manager->GetScript() : nullptr;
    if (!settings || !script)
        return;
    lua_State* L = script->GetState();
    int count = settings->GetNumUsers();
    lua_getglobal(L, "UpdatePlayerChoices");
    if (!lua_isfunction(L, -1)) {
        // lua_getglobal pushes a value even for an undefined name, so it is popped here to leave
        // the stack balanced.
        lua_pop(L, 1);
        cvWriteDbg("Warning: the screen script defines no UpdatePlayerChoices");
        return;
    }
    lua_pushnumber(L, settings->GetCurrentUser());
    // This is the full count, while the table stops at kMaxListed: with 12 users the script
    // receives 12 and a table of 10 names.
    lua_pushnumber(L, count);
    lua_newtable(L);
    for (int i = 0; i < count && i < kMaxListed; ++i) {
        str name = settings->GetUserName(i);
        lua_pushlstring(L, name.c_str(), (size_t)name.bytes());
        // Lua arrays start at 1 but users and buttons at 0, so user 0 becomes entry 1. The call
        // also pops the name, which leaves the table on top.
        lua_rawseti(L, -2, i + 1);
    }
    TScript::CallProtected(L, 3, 0);
    // The names as typed, on one line in their buttons: a long one gets
    // smaller type, then is cut.
    for (int i = 0; i < count && i < kMaxListed; ++i) {
        // A missing button, or a label that is not a TText, is skipped.
        TWindow* button = GetChildWindow(str::getFormatted("button%d", i), -1);
        TText* label = button ? TWindow::GetCast<TText>(button->GetChildWindow("label", -1)) : nullptr;
        if (label)
            FitNameToBox(label, settings->GetUserName(i), [](const str& shown) { return cvEscapeMarkup(shown); });
    }
}

int TChoosePlayer::GetCurrentSelectedUser()
{
    for (int i = 0; i < kMaxListed; ++i) {
        TWindow* child = GetChildWindow(str::getFormatted("button%d", i), -1);
        TButton* button = TWindow::GetCast<TButton>(child);
        if (button && button->IsOn())
            return i;
    }
    return 0;
}

str TChoosePlayer::GetSelectedPlayerName()
{
    TSettings* settings = TSettings::GetInstance();
    // With no button on, this is the name of user 0, because the selection falls back to 0.
    return settings ? settings->GetUserName(GetCurrentSelectedUser()) : str();
}

void TChoosePlayer::DismissKeyboard()
{
    if (THandheldPlatform* handheld = THandheldPlatform::GetInstance())
        handheld->HideKeyboard();
}
