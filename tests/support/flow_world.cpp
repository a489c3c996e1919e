/*
 * Builds a small game world around a Lua window script and lets a test drive it and read it back
 * through Lua globals. The constructor sets up the configuration, the Ogg source and the script
 * before it resets the game singletons, and the destructor resets them again so that no state
 * reaches the next test. To follow screen changes a test calls RecordScreens first, lets the flow
 * queue its commands, and then calls TakeShown, which runs the queue against the recorders.
 */
#include "flow_world.h"
#include "cv/oggdatasource.h"
#include "snd_fixtures.h"
#include "toskel/gameflow/gameflow.h"
#include "toskel/input/gameinput.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gameaudio.h"
#include "vantrel5/entry.h"
#include <lua.hpp>
#include <sstream>

namespace flowtest {

FlowWorld::FlowWorld(Sound withSound)
    : sound(withSound == kWithSound ? new ZI50::TSoundManager : nullptr), script(new ZI50::TWindowScript)
{
    VantrelInit();  // the game's configuration (the preferences need the cipher key)
    ZI50::TOggDataSource::Register();  // the engine's services do this in the program
    windows.manager.AttachWindowScript(script);
    ResetGameSingletons();
}

FlowWorld::~FlowWorld()
{
    // The members are destroyed after this body, so the singletons go while the sound manager, the
    // windows and the script still exist.
    ResetGameSingletons();
}

void ResetGameSingletons()
{
    KGameFlow::DeleteInstance();
    KGameLogic::deleteAllInstances();
    // Selected after the deletion, so the next user starts with a fresh "default" selection.
    KGameLogic::selectNamedInstance("default");
    KGameInput::DeleteInstance();
    KGameAudio::getInstance()->setBackgroundMusic(ZI50::str());
}

void FlowWorld::Lua(const std::string& text)
{
    script->DoLuaString(ZI50::str(text.c_str()));
}

std::string FlowWorld::Str(const char* global)
{
    lua_State* L = script->GetMainState();
    lua_getglobal(L, global);
    // Lua counts numbers as strings here, so a global 5 reads "5"; a table or a boolean gives
    // "<?>". The text is copied before the pop, as Lua keeps it valid just while the value is on
    // the stack.
    std::string s = lua_isstring(L, -1) ? lua_tostring(L, -1) : (lua_isnil(L, -1) ? "<nil>" : "<?>");
    lua_pop(L, 1);
    return s;
}

double FlowWorld::Num(const char* global)
{
    return script->GetGlobalNumber(global);
}

std::string FlowWorld::Write(const std::string& relative, const std::string& text)
{
    files.WriteFile(relative, std::vector<unsigned char>(text.begin(), text.end()));
    return files.Name(relative).get_utf8();
}

std::string FlowWorld::Music(const std::string& relative)
{
    files.WriteFile(relative, sndMakeOgg(1, 22050, 0.2, sndSine(440, 0.3f)));
    return files.Name(relative).get_utf8();
}

void FlowWorld::RecordScreens()
{
    // DoModal and DoScreenModal leave the same "modal:" mark, so a test cannot tell them apart.
    Lua("shown = {} "
        "function SwapToModal(f) table.insert(shown, 'swap:' .. f) end "
        "function DoModal(f) table.insert(shown, 'modal:' .. f) end "
        "function DoScreenModal(f) table.insert(shown, 'modal:' .. f) end");
}

std::vector<std::string> FlowWorld::TakeShown()
{
    // Needs the table "shown" from RecordScreens. Both the queue and the record are emptied, so
    // each call returns what came since the last one. For example "swap:a|modal:b" is split into
    // two items, and an empty record gives an empty list.
    Lua("for _, f in ipairs(gCommandQueue) do f() end gCommandQueue = {} "
        "shownText = table.concat(shown, '|') shown = {}");
    std::vector<std::string> out;
    std::stringstream in(Str("shownText"));
    std::string item;
    while (std::getline(in, item, '|'))
        out.push_back(item);
    return out;
}

int FlowWorld::QueueLength()
{
    // Read through the C interface: the autoplayer asks every step, and a chunk
    // compiled each time was a few percent of a whole level's run.
    lua_State* L = script->GetMainState();
    lua_getglobal(L, "gCommandQueue");
    // A global that is missing or not a table counts as an empty queue.
    const int n = lua_istable(L, -1) ? (int)lua_objlen(L, -1) : 0;
    lua_pop(L, 1);
    return n;
}

} // namespace flowtest
