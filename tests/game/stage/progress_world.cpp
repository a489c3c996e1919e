/*
 * Builds and tears down the world that the saved-progress tests run in. The constructor sets the
 * platform's keys, hands a script to the window manager and calls Open(), which points the file
 * layer at the temporary folder before TSettings is created over it. Close() deletes the
 * singletons, then the settings, then the file layer, and Restart() runs the two in turn. Players
 * are changed through TSettings, and Lua results are read back from the script's globals.
 */
#include "progress_world.h"
#include "cv/file.h"
#include "cv/platform.h"
#include "files_fixture.h"
#include "settings.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/level/stats.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include <lua.hpp>

using namespace ZI50;

namespace stagetest {

ProgressWorld::ProgressWorld(Sound withSound) : root(filestest::MakeTempDir("progress"))
{
    TPlatform::SetConfig(str("encryptionkey"), str("QWERTYUIOPAS"));
    TPlatform::SetConfig(str("installkey"), str());
    if (withSound == kWithSound)
        sound.reset(new TSoundManager());
    script = new TWindowScript;
    windows.manager.AttachWindowScript(script);
    Open();
}

ProgressWorld::~ProgressWorld()
{
    Close();
    sound.reset();
    TFile::SetUserDataDirs(str(), str(), str());
    filestest::RemoveTree(root);
}

void ProgressWorld::Open()
{
    TFile::ShutDownFileSystem();
    TFile::SetUserDataDirs(str(root.c_str()), str(), str());
    TSettings::CreateSettings();
}

void ProgressWorld::Close()
{
    // Statistics and progress save through the settings' database, so they go while it still
    // exists.
    KStats::DeleteInstance();
    KGameGlobal::DeleteInstance();
    KUpgradesManager::DeleteInstance();
    TSettings::DeleteSettings();
    TFile::ShutDownFileSystem();
}

void ProgressWorld::Restart()
{
    Close();
    Open();
}

void ProgressWorld::AddPlayer(const char* name)
{
    TSettings::GetInstance()->CreateNewUser(str(name));
}

void ProgressWorld::SelectPlayer(int index)
{
    TSettings::GetInstance()->SetCurrentUser(index);
}

void ProgressWorld::Lua(const std::string& text)
{
    script->DoLuaString(str(text.c_str()));
}

double ProgressWorld::Num(const char* global)
{
    return script->GetGlobalNumber(str(global));
}

bool ProgressWorld::Bool(const char* global)
{
    lua_State* L = script->GetMainState();
    lua_getglobal(L, global);
    bool b = lua_toboolean(L, -1) != 0;
    // Takes the value lua_getglobal pushed off again, so that repeated reads don't grow the stack.
    lua_pop(L, 1);
    return b;
}

} // namespace stagetest
