// Fixture of the menu tests: a fresh "user:" folder (so a fresh preferences
// database), an asset registry, a sound manager, a window manager with an
// 800 x 600 screen and an attached window script, and helpers to run Lua and
// read its globals. The settings singleton is deleted when the world goes.
#pragma once
#include "cv/assetmanager.h"
#include "cv/soundmanager.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "lua_windows.h"
#include <memory>
#include <string>
#include <vector>

namespace menustest {

struct MenusWorld {
    std::string root;  // the "user:" folder
    ZI50::TAssetManager assets;
    std::unique_ptr<ZI50::TSoundManager> sound;
    luatest::WindowWorld windows;
    ZI50::TWindowScript* script;  // owned by the manager

    MenusWorld();
    ~MenusWorld();
    ZI50::TWindowManager& manager() { return windows.manager; }
    void Lua(const std::string& text);
    double Num(const char* global);
    // The global as text, "<nil>" for nil, "<?>" for other kinds.
    std::string Str(const char* global);
    bool Bool(const char* global);
    // Runs the platform task list (the manager's own one) once.
    void RunTasks();
    // A file held in memory (the file layer is reset per world, so add files
    // after the world exists).
    void AddFile(const std::string& name, const std::string& text);
    // Runs a screen script that opens the dialog file as a modal window and
    // waits for messages; returns the new top modal window.
    ZI50::TModalWindow* OpenDialog(const std::string& name, const std::string& body);
    // Message boxes record the text they show instead of opening; with
    // leaveOpen (Boxes) a box stays open and ends the program on screen.
    void RecordBoxes();
    // Runs the queued commands (nothing runs the windows' messages here; a
    // notice looks at most twenty times whether the screen is at rest): the
    // texts of the boxes shown, one after another. Each is left open (then no
    // later one shows) or closed as the player closes it.
    std::vector<std::string> Boxes(bool leaveOpen = false);
    // A child of the top modal window, any depth.
    ZI50::TWindow* Child(const char* name);
    // Sends a mouse or key event through the window manager.
    void Send(uint32_t type, const ZI50::TPoint& screenPoint, uint32_t value = 0);
    void Char(const std::string& character);
};

// Reopens the same "user:" folder in a new world (persistence checks).
std::string MenusTempDir();

} // namespace menustest
