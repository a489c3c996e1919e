// Start-up and shut-down: the cursor ids published to Lua, the game's button
// class behind the script type "Button", the screen flow and main-loop
// script, the encryption key setting, and the singletons gone after exit.
#include "addons/fxsprite/fxfactory.h"
#include "cv/modalwindow.h"
#include "cv/platform.h"
#include "flow_world.h"
#include "settings.h"
#include "startup.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/upgrades/gameupgrades.h"
#include "tarrowin/upgrades/upgradesbutton.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include "toskel/gameflow/gameflow.h"
#include "toskel/input/gameinput.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/resourcebuilding.h"
#include "vantrel5/entry.h"
#include <gtest/gtest.h>

using flowtest::FlowWorld;

namespace {

// The first test walks the program through one whole life: script files and a Lua global are
// prepared, VantrelEnter consumes them, the results are read back through Lua and the singletons,
// and then state is planted for VantrelExit to clear away. The second calls VantrelInit twice over
// different key settings. Both work on process-wide state, the singletons and the platform's
// configuration, so each must clean up or restore what would otherwise reach the next test.
TEST(StartupTest, EnterBringsTheGameUpAndExitTearsItDown)
{
    // All three files must be registered before VantrelEnter, which reads them. The "start" row
    // leads from splash to mainmenu, the screen expected further down.
    luatest::AddScriptFile("transitions.csv", "goOptions,mainmenu,options,yes,\nstart,splash,mainmenu,no,\n");
    luatest::AddScriptFile("upgrades.csv", "header\nSTARTUP_CART_V1,1,10,5,0,0,0,n,d,,ALL\n");
    // The script counts its own runs, so a main loop started twice would show as 2, not 1.
    luatest::AddScriptFile("scripts/mainloop.lua", "mainloopRan = (mainloopRan or 0) + 1");
    FlowWorld world;
    // Set to 0 before start-up, so the 3 found afterwards can only have been put there by
    // VantrelEnter.
    world.Lua("gUpgradeListSize = 0");
    VantrelEnter(ZI50::TPlatform::GetInstance(), "");

    // Three distinct cursor ids, in creation order.
    EXPECT_EQ(world.Num("gStarClickID"), 5);
    EXPECT_EQ(world.Num("gStarRolloverID"), 6);
    EXPECT_EQ(world.Num("gStarStandardID"), 7);
    EXPECT_EQ(world.Num("mainloopRan"), 1);
    EXPECT_EQ(KGameFlow::GetInstance()->getCurrentScreen().std_str(), "mainmenu");
    EXPECT_EQ(world.Num("gUpgradeListSize"), 3);
    EXPECT_EQ(KUpgradesManager::GetInstance()->getUpgradesList(1).size(), 1u);
    EXPECT_TRUE(TSettings::GetInstance());

    // A script button is the game's button.
    world.Lua("PushModal('buttons') MakeDialog{ Button{ name = 'bb', w = 10, h = 10 }, ScreenFade{ name = 'ff' } }");
    ZI50::TModalWindow* top = world.manager().GetTopModalWindow();
    ASSERT_TRUE(top);
    // The cast checks the class behind the name "Button"; a plain button would also be found by
    // its name.
    EXPECT_TRUE(ZI50::TWindow::GetCast<KUpgradesButton>(top->GetChildWindow("bb", -1)));
    EXPECT_TRUE(top->GetChildWindow("ff", -1));

    // What the exit must undo or drop.
    KUpgradesManager::GetInstance()->setUpgradePurchased("STARTUP_CART_V1", 1, -1);
    // Holding this pointer keeps the logic root alive past VantrelExit, so its message queue can
    // still be examined.
    auto root = KGameLogic::getInstance("game");
    KGameLogic::selectNamedInstance("game");
    int runs = 0;
    // No update is made before the exit, so this message is left for VantrelExit to drop.
    root->notify([&runs] { ++runs; }, 0, root, -1);
    // These singletons are asked for so that they exist before the exit; otherwise the checks that
    // they are gone would prove nothing.
    KGameGlobal::GetInstance();
    KGameUpgrades::getInstance();
    KFxFactory::getInstance();

    VantrelExit(ZI50::TPlatform::GetInstance());
    EXPECT_EQ(root->getMessageCount(), 0u);
    // A message that had survived the exit would be delivered by this step and raise runs to 1.
    root->update(100);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(gGameFlow);
    EXPECT_FALSE(KGameGlobal::ValidInstance());
    EXPECT_FALSE(KGameInput::ValidInstance());
    EXPECT_FALSE(KGameUpgrades::validInstance());
    EXPECT_FALSE(KFxFactory::kgInstance);
    EXPECT_EQ(KResourceBuildingListener::peekInstance(), nullptr);
    EXPECT_FALSE(KUpgradesManager::GetInstance()->isUpgradePurchased("STARTUP_CART_V1", ""));
    KUpgradesManager::DeleteInstance();
    TSettings::DeleteSettings();
}

TEST(StartupTest, EncryptionKeyIsASettingWithTheBuiltInDefault)
{
    std::string saved = ZI50::TPlatform::GetConfig(ZI50::TPlatform::kEncryptionKey, "").std_str();
    // The capture starts ahead of the first VantrelInit, so the search below covers the debug
    // lines of both calls.
    luatest::DbgLines lines;
    ZI50::TPlatform::SetConfig(ZI50::TPlatform::kEncryptionKey, "");
    VantrelInit();
    EXPECT_EQ(ZI50::TPlatform::GetConfig(ZI50::TPlatform::kEncryptionKey, "").std_str(), kDefaultEncryptionKey);
    // A key set beforehand must come through VantrelInit unchanged: the default may fill a gap but
    // not replace a choice.
    ZI50::TPlatform::SetConfig(ZI50::TPlatform::kEncryptionKey, "abcdefghijkl");
    VantrelInit();
    EXPECT_EQ(ZI50::TPlatform::GetConfig(ZI50::TPlatform::kEncryptionKey, "").std_str(), "abcdefghijkl");
    EXPECT_EQ(ZI50::TPlatform::GetConfig("cvgamemodename2", "").std_str(), "vantrel-skeleton_gamemode2");
    EXPECT_EQ(ZI50::TPlatform::GetConfig("cvgamemedalname1", "").std_str(), "vantrel-skeleton_medal1");
    for (const std::string& line : lines.Lines()) {
        EXPECT_EQ(line.find(kDefaultEncryptionKey), std::string::npos) << line;
        EXPECT_EQ(line.find("abcdefghijkl"), std::string::npos) << line;
    }
    // The setting is shared by the whole process, so the key found at the start is put back.
    ZI50::TPlatform::SetConfig(ZI50::TPlatform::kEncryptionKey, saved.c_str());
}

} // namespace
