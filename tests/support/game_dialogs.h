// The game's side of a menus world for the level dialogs' tests: a player
// "Ann" made current, the game's window types registered, and the game's
// singletons (logic roots, statistics, progress) fresh at the start and gone
// at the end with the dialogs' windows.
// Header-only; depends on menus_world.h and the game's settings and stage.
#pragma once
#include "menus_world.h"
#include "settings.h"
#include "startup.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/level/stats.h"
#include "toskel/logic/gamelogic.h"

namespace gamedialogs {

inline void Start(menustest::MenusWorld& menus)
{
    TSettings::CreateSettings();
    TSettings::GetInstance()->CreateNewUser(ZI50::str("Ann"));
    TSettings::GetInstance()->SetCurrentUser(0);
    VantrelRegisterWindowTypes(&menus.windows.manager);
    KGameLogic::deleteAllInstances();
    KStats::DeleteInstance();
    KGameGlobal::DeleteInstance();
}

inline void End(menustest::MenusWorld& menus)
{
    menus.windows.screen->DestroyAllChildren();
    menus.windows.manager.ClearDestroyedWindows();
    KGameLogic::deleteAllInstances();
    KStats::DeleteInstance();
    KGameGlobal::DeleteInstance();
}

} // namespace gamedialogs
