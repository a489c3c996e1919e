// Fixture of the upgrade-shop tests: the flow world (window manager, Lua,
// the player's preferences), a small catalogue of the first hotel, a level-2
// file found by its bare name, and helpers that build the shop as the
// upgrade dialog does (logic root "upgrades") and a level's stage as the
// level window does (logic root "game"). The records of the catalogue's ids
// and the first hotel's scores are cleared first: the preferences database
// lives as long as the test process.
#pragma once
#include "flow_world.h"
#include "tarrowin/stage/stage.h"
#include "tarrowin/upgrades/gameupgrades.h"
#include <memory>
#include <string>

namespace upgradestest {

// Cart 500 (3 places), cart 1200, fast walk 800, room star 300, elevator
// 400, ice machine 350, floor 600, mop 400; carts and mops superseded.
extern const char* const kCatalogue;

struct ShopWorld {
    flowtest::FlowWorld flow;
    std::string root;

    ShopWorld();
    ~ShopWorld();
    // A won level of the first hotel with its score, as the win dialog stores it.
    void WinLevel(int level, int score);
    // The shop of that level of the first hotel, started as in the story.
    std::shared_ptr<KGameUpgrades> Shop(int level);
    // The stage of that level, loaded as the level window loads it.
    std::shared_ptr<KStage> Level(int level);
    // The preview of that level behind its intro dialog, built as the
    // dialog builds it.
    std::shared_ptr<KStage> Intro(int level);
    // A press and a release through the selected logic root's input path.
    void Tap(int x, int y);
    // Taps the buy button of a scene object; false when it has none.
    bool TapButtonOf(KGameUpgrades& shop, const std::shared_ptr<KGameEntity>& entity);
};

} // namespace upgradestest
