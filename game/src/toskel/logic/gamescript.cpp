// The window manager's Lua state for the game's globals.
#include "toskel/logic/gamescript.h"
#include "cv/script.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"

lua_State* kGameLuaState()
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    if (!manager || !manager->GetScript())
        return nullptr;
    return manager->GetScript()->GetMainState();
}
