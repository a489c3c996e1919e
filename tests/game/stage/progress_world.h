// Fixture of the saved-progress tests: a private "user:" folder holding the
// real preferences database, the player settings over it, a window manager
// with a script (the Lua functions), and Restart(), which drops every
// singleton and the file layer and opens the same folder again, as a new
// run of the program would. A world whose tests fork makes no sound
// manager: its thread would keep the process from forking (fork_alone.h).
#pragma once
#include "cv/assetmanager.h"
#include "cv/soundmanager.h"
#include "cv/windowscript.h"
#include "lua_windows.h"
#include <memory>
#include <string>

namespace stagetest {

struct ProgressWorld {
    std::string root;
    ZI50::TAssetManager assets;
    std::unique_ptr<ZI50::TSoundManager> sound;
    luatest::WindowWorld windows;
    ZI50::TWindowScript* script;  // owned by the manager

    enum Sound { kWithSound, kNoSound };
    explicit ProgressWorld(Sound withSound = kWithSound);
    ~ProgressWorld();
    // Ends the run's singletons and reopens the folder with fresh ones.
    void Restart();
    // Adds a player and makes it current.
    void AddPlayer(const char* name);
    void SelectPlayer(int index);
    void Lua(const std::string& text);
    double Num(const char* global);
    bool Bool(const char* global);

private:
    void Open();
    void Close();
};

} // namespace stagetest
