// Fixture of the VIP suite tests: a player over a private preferences
// folder with the star-bucks and decorations she has, a finished level in
// the logic root "game", the win dialog opened over it by a small script
// that gives it the suite's widgets, and the suite opened through "showRoom".
// The first hotel's frame maps are the bundle's own (their pictures are not
// loaded); other venues get small maps made here. Lua calls the suite queues
// for the dialog's script are recorded by the script in gCalls.
#pragma once
#include "lua_testutil.h"
#include "menus_world.h"
#include "tarrowin/dialogs/dialogwin.h"
#include "tarrowin/upgrades/windowitemswin.h"
#include <memory>
#include <string>
#include <vector>

namespace viptest {

struct VipWorld {
    luatest::FakeTime time{1000};
    menustest::MenusWorld menus;
    ZI50::TWindow* top = nullptr;
    KDialogWin* dialog = nullptr;
    std::shared_ptr<KWindowItemsWin> room;

    VipWorld();
    ~VipWorld();
    // The star-bucks earned in a venue's first level.
    void Give(int venue, int starBucks);
    // Stores VIP items (0 to 49) as bought.
    void Own(int firstItem, int count);
    // Wins the level, opens the win dialog and the suite, and lets its
    // opening turn end (the Lua calls it queued wait in gCommandQueue).
    void Open(int level);
    // Runs the dialog's clock ms in 16 ms ticks (the logic root with it).
    void Run(int ms);
    // A screen point inside item i's button.
    static ZI50::TPoint Button(int i);
    // Drains gCommandQueue and returns the recorded calls, then forgets them.
    std::string Calls();
    bool Visible(const char* name);
    std::string Text(const char* name);
    // A frame map of that name with the named frames, each at its own
    // source row (frame k at y = 10 k), registered in memory.
    void Map(const std::string& name, const std::vector<std::string>& frames);
};

// The source row a frame of a test map starts at (see Map).
int FrameRow(int k);

} // namespace viptest
