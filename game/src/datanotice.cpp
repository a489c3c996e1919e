// The damaged-data notice and the way back from a level that cannot be played.
#include "datanotice.h"
#include "cv/dbg.h"
#include "cv/script.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "toskel/gameflow/gameflow.h"
#include <lua.hpp>

const char* const kDataDamagedText = "The game's data is damaged. Please reinstall the game.";

namespace {

// Queues a closure that shows scripts/message.lua with the text; the text
// reaches Lua as a value, never as source. The box waits behind the commands
// queued before it runs (a screen being shown, the screen's own first step):
// a screen swapped in while it is open would take its window.
const char kDataNoticeChunk[] =
    "local text = ... "
    "local waits = 0 "
    "local function notice() "
    "  if #gCommandQueue > 0 and waits < 20 then waits = waits + 1 table.insert(gCommandQueue, notice) return end "
    "  gMessageText = text DoModal('scripts/message.lua') "
    "end "
    "table.insert(gCommandQueue, notice)";

// The level intros name the way back to the map "goMap" ("goMapEndless")
// where the level screens say "goMetamap" ("goMetamapEndless").
ZI50::str kDataNoticeIntroWay(const char* transition)
{
    ZI50::str name(transition);
    return name.find("goMetamap") == 0 ? ZI50::str("goMap") + ZI50::str(transition + 9) : name;
}

} // namespace

bool kQueueMessageBox(const ZI50::str& text)
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TScript* script = manager ? manager->GetScript() : nullptr;
    if (!script)
        return false;
    lua_State* L = script->GetMainState();
    int top = lua_gettop(L);
    bool ok = luaL_loadbuffer(L, kDataNoticeChunk, sizeof(kDataNoticeChunk) - 1, "=kQueueMessageBox") == 0;
    if (ok) {
        lua_pushlstring(L, text.c_str(), (size_t)text.bytes());
        ok = ZI50::TScript::CallProtected(L, 1, 0) == 0;
    }
    lua_settop(L, top);
    return ok;
}

void kLeaveDamagedLevel(const char* transition)
{
    // No flow (a level made outside the game's screens): only the notice.
    std::shared_ptr<KGameFlow> flow = gGameFlow;
    if (!flow)
        ZI50::cvWriteDbg("Warning: no screen flow to leave the level by");
    else if (flow->hasTransition(transition))
        flow->doTransition(transition, true);
    else if (flow->hasTransition(kDataNoticeIntroWay(transition)))
        flow->doTransition(kDataNoticeIntroWay(transition), true);
    else if (flow->hasTransition("goMainMenu"))
        flow->doTransition("goMainMenu", true);
    else
        ZI50::cvWriteDbg("ERROR: the screen \"%s\" has no way back to the map or the menu", flow->getCurrentScreen());
    kQueueMessageBox(kDataDamagedText);
}
