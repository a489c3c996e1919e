// Fixture of the level dialog tests: a fake clock, a player over a private
// preferences folder, the game's window types, a level's stage standing in
// a logic root with the score, goal and statistics a level stored, and
// dialogs opened through small scripts that give them the children their
// screens give them.
#pragma once
#include "lua_testutil.h"
#include "menus_world.h"
#include "tarrowin/stage/stage.h"
#include <memory>
#include <string>

namespace dialogstest {

struct Played {
    int level = 2, venue = 1, score = 2000, goal = 1500, expert = 2200;
    int colorMatch = 300, tips = 150, fastService = 200, lostScore = -50, served = 9;
};

struct DialogsWorld {
    luatest::FakeTime time{1000};
    menustest::MenusWorld menus;

    DialogsWorld();
    ~DialogsWorld();
    // A stopped-or-running level as the level window leaves it: a stage of
    // that class in the root (selected), its numbers, its statistics.
    template <class Stage = KStage>
    std::shared_ptr<Stage> Level(const Played& p, const char* root = "game");
    // Opens the screen script body ("win" or "gameover") as the flow would.
    ZI50::TWindow* Open(const std::string& screen, const std::string& body);
    // Lets the dialog's clock run ms in 16 ms ticks.
    void Run(ZI50::TWindow* dialog, int ms);
    std::string Text(const char* name);
    bool Visible(const char* name);

private:
    void Store(const Played& p, KStage& stage, const char* root);
};

// The win and lose screens' children, without art.
std::string WinScript();
std::string LoseScript();

template <class Stage>
std::shared_ptr<Stage> DialogsWorld::Level(const Played& p, const char* root)
{
    auto stage = std::make_shared<Stage>();
    Store(p, *stage, root);
    return stage;
}

} // namespace dialogstest
