/*
 * Builds a small world around the window manager in which menu scripts run, and tears it down
 * again. Tests put script files in memory, run Lua through the attached window script and read the
 * results back from Lua globals. Message boxes are replaced by a Lua stub that RecordBoxes
 * installs and Boxes drives, so RecordBoxes has to be called before Boxes. The file layer and the
 * settings are shared by the whole process, so the constructor and destructor both reset the file
 * layer and the destructor deletes the settings.
 */
#include "menus_world.h"

#include "cv/file.h"
#include "cv/oggdatasource.h"
#include "cv/platform.h"
#include "cv/event.h"
#include "files_fixture.h"
#include "lua_testutil.h"
#include "settings.h"
#include <lua.hpp>

using namespace ZI50;

namespace menustest {

std::string MenusTempDir()
{
    return filestest::MakeTempDir("menus");
}

MenusWorld::MenusWorld()
    : root(MenusTempDir())
{
    TFile::ShutDownFileSystem();
    TFile::SetUserDataDirs(str(root.c_str()), str(), str());
    TPlatform::SetConfig(str("encryptionkey"), str("QWERTYUIOPAS"));
    TPlatform::SetConfig(str("installkey"), str());
    TOggDataSource::Register();
    sound.reset(new TSoundManager());
    script = new TWindowScript;
    windows.manager.AttachWindowScript(script);
}

MenusWorld::~MenusWorld()
{
    TSettings::DeleteSettings();
    // Released by hand because members are destroyed only after this body, which would be after
    // the file layer is shut down and the folder removed.
    sound.reset();
    TFile::ShutDownFileSystem();
    TFile::SetUserDataDirs(str(), str(), str());
    filestest::RemoveTree(root);
}

void MenusWorld::Lua(const std::string& text)
{
    script->DoLuaString(str(text.c_str()));
}

double MenusWorld::Num(const char* global)
{
    return script->GetGlobalNumber(str(global));
}

std::string MenusWorld::Str(const char* global)
{
    lua_State* L = script->GetMainState();
    lua_getglobal(L, global);
    // lua_isstring also accepts numbers, so a global 3 reads as "3", while a boolean gives "<?>".
    // The text is copied before the pop because the pointer belongs to Lua.
    std::string s = lua_isstring(L, -1) ? lua_tostring(L, -1) : (lua_isnil(L, -1) ? "<nil>" : "<?>");
    lua_pop(L, 1);
    return s;
}

bool MenusWorld::Bool(const char* global)
{
    lua_State* L = script->GetMainState();
    lua_getglobal(L, global);
    // Lua's rule applies: only nil and false read as false, so 0 and an empty string give true.
    bool b = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return b;
}

void MenusWorld::RunTasks()
{
    windows.manager.GetPlatformTasks()->DoAll(TTask::kUpdate);
}

void MenusWorld::AddFile(const std::string& name, const std::string& text)
{
    luatest::AddScriptFile(name, text);
}

TModalWindow* MenusWorld::OpenDialog(const std::string& name, const std::string& body)
{
    AddFile("dialogs/" + name + ".lua", body);
    AddFile("scripts/" + name + ".lua",
            "return function() result = DoModal('dialogs/" + name + ".lua') end");
    script->RunScript(str(("scripts/" + name + ".lua").c_str()));
    return windows.manager.GetTopModalWindow();
}

void MenusWorld::RecordBoxes()
{
    // The error raised for leaveOpen unwinds the command that opened the box, and the pcall in
    // Boxes catches it.
    Lua("shown = {} "
        "function DoModal(f) table.insert(shown, gMessageText) if leaveOpen then error('open') end end");
}

std::vector<std::string> MenusWorld::Boxes(bool leaveOpen)
{
    // The queue is swapped for an empty table before its commands run, so commands they add wait
    // for the next round. The limit of 30 rounds ends the loop even when commands keep queueing
    // others.
    Lua(std::string("leaveOpen = ") + (leaveOpen ? "true" : "false") +
        " shown = {} "
        "for _ = 1, 30 do "
        "  local queue = gCommandQueue gCommandQueue = {} "
        "  if #queue == 0 then break end "
        "  for _, f in ipairs(queue) do pcall(f) end "
        "end "
        "shownText = table.concat(shown, '\\n')");
    const std::string text = Str("shownText");
    std::vector<std::string> out;
    // For "a\nb" the first pass takes "a" and moves at to 2, the second finds no line break, takes
    // "b" and stops. Without the check for empty text, no boxes would come back as one empty
    // entry.
    for (size_t at = 0; !text.empty();) {
        const size_t end = text.find('\n', at);
        out.push_back(text.substr(at, end - at));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return out;
}

TWindow* MenusWorld::Child(const char* name)
{
    TModalWindow* top = windows.manager.GetTopModalWindow();
    return top ? top->GetChildWindow(str(name), -1) : nullptr;
}

void MenusWorld::Send(uint32_t type, const TPoint& screenPoint, uint32_t value)
{
    TEvent e = MakeTEvent(type, value, screenPoint, 0);
    windows.manager.HandleEvent(&e);
}

void MenusWorld::Char(const std::string& character)
{
    // Goes straight to the focused window, not through HandleEvent; with no focus the character is
    // dropped.
    if (TWindow* focus = windows.manager.GetFocus())
        focus->OnChar(str(character.c_str()));
}

} // namespace menustest
