// ShopWorld: the upgrade-shop tests' fixture.
#include "shop_world.h"
#include "tarrowin/stage/stageintro.h"
#include "cv/file.h"
#include "files_fixture.h"
#include "tarrowin/playerprefs.h"
#include "cv/prefsdb.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/level/stats.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"

namespace upgradestest {

// Prices the tests count on: from 1500, the cart at 500 and a room star at 300 leave 700. A price
// changed here shifts the expected cash in the tests that buy that row.
const char* const kCatalogue =
    "id,venue,price,patience,tip,c5,c6,name,desc,superiors,zone,rank\n"
    "OLVI_CART1_V1,1,500,0,0,0,0,UPG_NAME_CART1,UPG_DESC_CART1,\"OLVI_CART2_V1\",ALL,1\n"
    "OLVI_CART2_V1,1,1200,0,0,0,0,UPG_NAME_CART2,UPG_DESC_CART2,,ALL,\n"
    "OLVI_FAST_WALK_V1,1,800,0,0,0,0,n,d,,ALL,2\n"
    "UPGRADE_ROOM_STARTS_V1,1,300,0,0,0,0,n,d,,FLOORS,\n"
    "UPGRADE_ELEVATOR_V1,1,400,0,0,0,0,n,d,,ALL,\n"
    "UPGRADE_BEVERAGES_V1,1,350,0,0,0,0,n,d,,LOBY,\n"
    "UPGRADE_FLOOR1_V1,1,600,10,0,0,0,n,d,,FLOORS,\n"
    "UPGRADE_MOP1_V1,1,400,0,0,0,0,n,d,UPGRADE_MOP2_V1,ALL,\n"
    "UPGRADE_MOP2_V1,1,900,0,0,0,0,n,d,,ALL,\n"
    "DECORATION_LAMPS_V1,1,10,0,0,0,0,n,d,,ALL,\n";

namespace {
// Two elevators matter here: the tests buy the last one in the board's list and look its purchase
// up under index 1. The two rooms on floor 1 are the ones tested as 101 and 102.
const char* const kLevel2 =
    "Version,2\n"
    "Ranges for visualization\nHORIZONTAL,0,79\nHORIZONTAL,80,80\n-\n"
    "Rooms\n,SINGLE,1,26,BLUE\n,DOUBLE,1,40,RED\n,SINGLE,2,32,RED\n,SINGLE,3,64,WHITE,yes\n-\n"
    "Elevators\n,\"0,1,2,3\",10,NORMAL\n,\"0,1,2,3\",72,NORMAL\n-\n"
    "BuffetTable\n,0,53,0,1,-1\n-\n"
    "Closet\n-\n"
    "Mop\n,0,36\n-\n"
    "Goal,1500\n-\nExpert,2200\n-\n"
    "Customers Group\n,0,30,TOURIST,BLUE,1,1,,,5,food,0\n-\n";

// Wipes what one test could leave in the player's saved records for the next. It walks the loaded
// catalogue, so it must run after initFromFile and before the manager is deleted; with no rows, no
// purchase would be cleared.
void clearRecords()
{
    ZI50::TPrefsDB* prefs = kPlayerPrefs();
    std::shared_ptr<KUpgradesManager> manager = KUpgradesManager::GetInstance();
    for (const upgrade_info_t& row : manager->getUpgradesList(1)) {
        // Each id is cleared under both kinds, since a purchase tied to a location is saved apart
        // from a plain one.
        manager->savePurchaseSetting(row.mId, "", "");
        manager->savePurchaseSetting(row.mId, "", KUpgradesManager::kLocationKind);
    }
    for (int level = 1; level <= 10; ++level) {
        for (const char* key : {"key_level_score", "level_result"})
            prefs->SetInt(ZI50::str::getFormattedUnsafe("%s-%d", key, level), 0, kCurrentPlayer(), true);
    }
    manager->resetTmpUpgradesList();
    manager->clearRefunds();
}
} // namespace

ShopWorld::ShopWorld() : root(filestest::MakeTempDir("shop"))
{
    // The singletons go first, so the ones created below start without state from an earlier test.
    KGameGlobal::DeleteInstance();
    KStats::DeleteInstance();
    KGameUpgrades::deleteInstance();
    KUpgradesManager::DeleteInstance();
    KUpgradesManager::GetInstance()->initFromFile(flow.Write("upgrades.csv", kCatalogue).c_str());
    // The sample bundle's art (the buttons and the board are hit through
    // their pictures), then this test's own level file over it.
    ZI50::TFile::ScanFolderForResources(ZI50::str(VANTREL_BINARY_DIR "/bundle/assets"), ZI50::str("."));
    filestest::WriteFile(root + "/levels/level2.csv", kLevel2);
    ZI50::TFile::ScanFolderForResources(ZI50::str(root.c_str()), ZI50::str("."));
    clearRecords();
}

ShopWorld::~ShopWorld()
{
    KGameLogic::deleteInstance("upgrades");
    KGameLogic::deleteInstance("game");
    KGameUpgrades::deleteInstance();
    // Needs the manager with its catalogue still loaded, hence before DeleteInstance.
    clearRecords();
    KUpgradesManager::DeleteInstance();
    KGameGlobal::DeleteInstance();
    KStats::DeleteInstance();
    filestest::RemoveTree(root);
}

void ShopWorld::WinLevel(int level, int score)
{
    KGameGlobal::GetInstance()->setScoreLevel(score, level, false);
    // Only ever raises the last level played, so winning an earlier level again keeps later
    // progress.
    if (KGameGlobal::GetInstance()->getLastLevelPlayed() < level)
        KGameGlobal::GetInstance()->setLastLevelPlayed(level);
}

std::shared_ptr<KGameUpgrades> ShopWorld::Shop(int level)
{
    // The selection is set before the shop is created and initialised for that level.
    flow.Lua("vSelected = 1 gSelected = " + std::to_string(level));
    KGameUpgrades::deleteInstance();
    std::shared_ptr<KGameUpgrades> shop = KGameUpgrades::getInstance();
    shop->init(false);
    KGameLogic::selectNamedInstance("upgrades");
    // The "upgrades" logic may survive from an earlier visit, so its old shop is removed before
    // the new one goes in.
    KGameLogic::getInstance()->removeAllEntity();
    KGameLogic::getInstance()->addEntity(shop);
    // Read after init, so refunds made on reopening count: 2000 less 500 and 300 is 2000 again on
    // the next visit.
    shop->setCash(KGameGlobal::GetInstance()->getCashBeforeLevel(level), false);
    return shop;
}

// Leaves the "game" logic selected, so a later Tap reaches this stage and not a shop opened before
// it.
std::shared_ptr<KStage> ShopWorld::Level(int level)
{
    flow.Lua("vSelected = 1 gSelected = " + std::to_string(level));
    KGameLogic::deleteInstance("game");
    KGameLogic::selectNamedInstance("game");
    auto stage = std::make_shared<KStage>();
    KGameLogic::getInstance()->addEntity(stage);
    stage->init();
    return stage;
}

std::shared_ptr<KStage> ShopWorld::Intro(int level)
{
    flow.Lua("vSelected = 1 gSelected = " + std::to_string(level));
    KGameLogic::deleteInstance("game");
    KGameLogic::selectNamedInstance("game");
    auto stage = std::make_shared<KStageIntro>();
    KGameLogic::getInstance()->addEntity(stage);
    stage->init();
    return stage;
}

void ShopWorld::Tap(int x, int y)
{
    // The selected logic gets the press and the release; this local hides the member root, the
    // temporary folder.
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance();
    root->mouseDown(x, y);
    root->mouseUp(x, y);
}

// True means a tap was sent, not that the shop accepted it, so callers check the selection
// themselves. The shop must be in the selected logic, as the tap goes there.
bool ShopWorld::TapButtonOf(KGameUpgrades& shop, const std::shared_ptr<KGameEntity>& entity)
{
    for (const KGameUpgrades::ButtonPtr& b : shop.getButtons())
        if (b->mEntity == entity && b->mIcon) {
            const ZI50::TVec2 at = b->mIcon->getLocation();
            Tap((int)at.x, (int)at.y);
            return true;
        }
    return false;
}

} // namespace upgradestest
