// The shop's per-object purchases (an elevator chosen by a tap, an ice
// machine) check the money first, like the plain ones: with too little cash
// nothing is spent, raised or recorded; with enough, the same call buys.
#include "shop_world.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/posts/beveragedispenser.h"
#include <gtest/gtest.h>

using upgradestest::ShopWorld;

TEST(UpgradeShopMoney, ElevatorsAndIceMachinesAreBoughtOnlyWithTheCashForThem)
{
    ShopWorld world;
    world.WinLevel(1, 300);
    std::shared_ptr<KGameUpgrades> shop = world.Shop(2);
    shop->onSkipButton();
    std::shared_ptr<KUpgradesManager> manager = KUpgradesManager::GetInstance();

    // The elevator is chosen as a player chooses it: a tap on its button.
    std::shared_ptr<KElevator> elevator = shop->mMap->getElevators().back();
    ASSERT_TRUE(world.TapButtonOf(*shop, elevator));
    ASSERT_EQ(elevator, shop->getSelectedElevator());
    const int speedLevel = elevator->getLevel();
    auto machine = std::make_shared<KBeverageDispenser>(ZI50::TVec2(30, 0));

    // Elevator 400 and ice machine 350 against 300, then 349, then 400.
    struct Step {
        int cash;
        bool elevatorBought, machineBought;
    } steps[] = {{300, false, false}, {349, false, false}, {400, true, false}, {350, false, true}};
    int spent = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.cash);
        shop->setCash(s.cash, false);
        EXPECT_EQ(s.elevatorBought, shop->purchaseUpgradeElevator());
        if (s.elevatorBought) {
            world.TapButtonOf(*shop, elevator);  // a purchase closes the choice: choose again
            spent += 400;
        }
        EXPECT_EQ(s.machineBought, shop->purchaseUpgradeBeverage(machine));
        spent += s.machineBought ? 350 : 0;
        EXPECT_EQ(s.cash - (s.elevatorBought ? 400 : 0) - (s.machineBought ? 350 : 0), shop->getCash());
    }
    EXPECT_EQ(spent, shop->getCashSpent());
    EXPECT_EQ(speedLevel + 1, elevator->getLevel());
    EXPECT_EQ(1, manager->getLvlUpgrade("UPGRADE_ELEVATOR_V1", 2, 1));
    EXPECT_TRUE(machine->mBought);
    EXPECT_EQ(1, machine->mUpgradeLevel);
    EXPECT_EQ(1, manager->getLvlUpgrade("UPGRADE_BEVERAGES_V1", 2, 30));
    EXPECT_EQ(2u, manager->getTmpUpgrades().size()) << "one rollback entry per purchase, none for a refusal";
}
