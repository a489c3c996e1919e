// KStage: the bought upgrades applied to the level's scene (the heroine's
// cart and speed, the board's decor, the buffet, the phone, the radio, the
// mop, the rooms' stars, the ice machines and the elevators' speeds), the
// reception counter of an upgrade level and the placing of the ice machines.
// The upgrade shop applies a single purchase through the same applyUpgrade.
// Depends on stage.h, upgrades/upgradesmanager.h, board/map.h,
// board/elevator.h, rooms/room.h, the posts, characters/olvi.h,
// stage/gameglobal.h.
#include "tarrowin/stage/stage.h"
#include "cv/dbg.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/radio.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <cstdio>

namespace {

// Which part of the scene an upgrade changes. kNothing marks an id that is recognised but changes
// nothing through applyUpgrade; the beverage machines, for one, get their levels in
// applyRoomStartsUpgrade instead.
enum effect_t {
    kCart,
    kFloor,
    kWall,
    kLobbyWall,
    kCounter,
    kRest,
    kFlowers,
    kArt,
    kOrgan,
    kLobbyFloor,
    kFastWalk,
    kNothing,
    kBuffet,
    kWakePhone,
    kRadio,
    kMop,
};

struct applied_t {
    // Matched anywhere inside the purchased id, not as a whole. A base contained in another must
    // therefore stand after it in the table: UPGRADE_LOBBY comes after UPGRADE_LOBBY_WALL and
    // UPGRADE_LOBBY_COUNTER, or both would end up as the lobby floor.
    const char* base;
    effect_t effect;
    // Its meaning depends on the effect: a level or cart number for most, the food respawn time
    // for kBuffet. kFastWalk and kWakePhone ignore it.
    int value;
};

// Tested in this order; the first base id found in the id decides.
const applied_t kApplied[] = {
    {"OLVI_CART1", kCart, 3},
    {"OLVI_CART2", kCart, 4},
    {"OLVI_CART3", kCart, 5},
    {"OLVI_CART4", kCart, 6},
    {"UPGRADE_FLOOR1", kFloor, 1},
    {"UPGRADE_FLOOR2", kFloor, 2},
    {"UPGRADE_FLOOR3", kFloor, 3},
    {"UPDRADE_WALL1", kWall, 1},
    {"UPDRADE_WALL2", kWall, 2},
    {"UPDRADE_WALL3", kWall, 3},
    {"UPGRADE_LOBBY_WALL", kLobbyWall, 1},
    {"UPGRADE_LOBBY_COUNTER", kCounter, 1},
    {"UPGRADE_REST", kRest, 1},
    {"UPGRADE_FLOWERS", kFlowers, 1},
    {"UPGRADE_ART", kArt, 1},
    {"UPGRADE_ORGAN", kOrgan, 1},
    {"UPGRADE_LOBBY", kLobbyFloor, 1},
    {"OLVI_FAST_WALK", kFastWalk, 0},
    {"DECORATION_FLOWERS", kNothing, 0},
    {"DECORATION_LAMPS", kNothing, 0},
    {"UPGRADE_BEVERAGES", kNothing, 0},
    {"UPGRADE_BUFFET_TABLE1", kBuffet, 4000},
    {"UPGRADE_BUFFET_TABLE2", kBuffet, 2000},
    {"UPGRADE_BUFFET_TABLE3", kBuffet, 1000},
    {"UPGRADE_WAKEPHONE", kWakePhone, 0},
    {"RADIO1", kRadio, 1},
    {"RADIO2", kRadio, 2},
    {"RADIO3", kRadio, 3},
    {"UPGRADE_MOP1", kMop, 1},
    {"UPGRADE_MOP2", kMop, 2},
};

} // namespace

// Applies the venue's purchases one by one in the manager's order, then the levels that are looked
// up per room, machine and elevator rather than through kApplied.
void KStage::loadUpgrades()
{
    std::shared_ptr<KUpgradesManager> manager = KUpgradesManager::GetInstance();
    for (const upgrade_info_t& row : manager->getListUpgradesPurchased(mVenue))
        applyUpgrade(row.mId);
    // Level 1 skips the room stars, their total and the ice machines' levels, but still gets its
    // elevator speeds below.
    if (mLevel != 1)
        applyRoomStartsUpgrade();
    applyElevatorsUpgrade();
}

// Applies just the purchases that alter the look of the scene, for a level given by the caller
// instead of mLevel. Cart, speed, buffet, phone and radio upgrades are passed over.
void KStage::loadUpgradeLooks(int level)
{
    std::shared_ptr<KUpgradesManager> manager = KUpgradesManager::GetInstance();
    for (const upgrade_info_t& row : manager->getListUpgradesPurchased(mVenue))
        for (const applied_t& entry : kApplied)
            if (row.mId.find(entry.base) >= 0) {
                switch (entry.effect) {
                case kFloor: case kWall: case kLobbyWall: case kCounter: case kRest: case kFlowers: case kArt:
                case kOrgan: case kLobbyFloor: case kMop:
                    applyUpgrade(row.mId);
                    break;
                default:
                    break;
                }
                // Leaves the kApplied loop, not the loop over purchases, so the first matching
                // base decides here just as in applyUpgrade.
                break;
            }
    // The rooms' stars, without counting them for the level's score.
    if (mMap && level != 1)
        for (const std::shared_ptr<KRoom>& room : mMap->getRooms())
            room->setLevel(manager->getLevelStartRoom(room->getNumber(), level));
}

// Finds the first base contained in the id and hands its value to the matching object. Objects the
// stage doesn't have are skipped, so a purchase can be applied to a scene that lacks its target.
void KStage::applyUpgrade(const ZI50::str& id)
{
    const applied_t* found = nullptr;
    for (const applied_t& entry : kApplied)
        if (id.find(entry.base) >= 0) {
            found = &entry;
            break;
        }
    // An id without an entry is dropped silently. Elevator upgrades have none, since
    // applyElevatorsUpgrade reads their levels from the manager.
    if (!found)
        return;
    switch (found->effect) {
    case kCart:
        if (mOlvi)
            mOlvi->setCart(found->value);
        break;
    case kFloor:
        if (mMap)
            mMap->setFloorLevel(found->value);
        break;
    case kWall:
        if (mMap)
            mMap->setWallLevel(found->value);
        break;
    case kLobbyWall:
        if (mMap)
            mMap->setLobyWallLevel(found->value);
        break;
    case kCounter:
        showLobby(found->value);
        break;
    case kRest:
        if (mMap)
            mMap->setRestLevel(found->value);
        break;
    case kFlowers:
        if (mMap)
            mMap->setFlowersLevel(found->value, false);
        break;
    case kArt:
        if (mMap)
            mMap->setArtLevel(found->value, false);
        break;
    case kOrgan:
        if (mMap)
            mMap->setLevelOrgan(found->value);
        break;
    case kLobbyFloor:
        if (mMap)
            mMap->setFloorLobyLevel(found->value);
        break;
    case kFastWalk:
        // This multiplies the current speed instead of setting a level, so it must run once per
        // heroine: a speed of 100 becomes 120, and a second call would make it 144.
        if (mOlvi)
            mOlvi->mSpeed *= 1.2f;
        break;
    case kBuffet:
        if (mBuffetTable)
            mBuffetTable->setTimeFoodReSpawn(found->value);
        break;
    case kWakePhone:
        loadWakeUpPhone(ZI50::TVec2(0, 0));
        break;
    case kRadio:
        // Must come before the test, because the radio may first exist after this call; mRadio can
        // still be null afterwards.
        loadRadio();
        if (mRadio)
            mRadio->setLevel(found->value);
        else
            ZI50::cvWriteDbg("Upgrade %s: this hotel has no radio to raise", id);
        break;
    case kMop:
        if (mMopPost)
            mMopPost->setLevel(found->value);
        break;
    case kNothing:
        break;
    }
}

void KStage::applyRoomStartsUpgrade()
{
    std::shared_ptr<KUpgradesManager> manager = KUpgradesManager::GetInstance();
    int total = 0;
    if (mMap) {
        for (const std::shared_ptr<KRoom>& room : mMap->getRooms()) {
            const int stars = manager->getLevelStartRoom(room->getNumber(), mLevel);
            room->setLevel(stars);
            total += stars;
        }
    }
    // Replaces the stored count with this level's sum, so rooms starting at 1, 2 and 0 stars store
    // 3. Without a map it stores 0.
    KGameGlobal::GetInstance()->setRoomStarsQty(total);
    const ZI50::str id = KUpgradesManager::getUpgradeIdOnVenue("UPGRADE_BEVERAGES", mLevel);
    for (const std::shared_ptr<KBeverageDispenser>& dispenser : mBeverageDispensers) {
        dispenser->mBought = true;
        // The machine's x position, cut to a whole number, tells the manager which machine is
        // meant, so 312.7 is looked up as 312. Moving a machine changes its lookup key.
        dispenser->mUpgradeLevel = manager->getLvlUpgrade(id, mLevel, (int)dispenser->getLocation().x);
    }
}

float KStage::elevatorSpeedForPurchases(int n)
{
    const float scale = kGameScreenScale;
    switch (n) {
    case 1: return 0.5f * scale;
    case 2: return 0.8f * scale;
    case 3: return 1.0f * scale;
    // Covers 0 purchases and any other count outside 1 to 3.
    default: return 0.25f * scale;
    }
}

void KStage::applyElevatorsUpgrade()
{
    if (!mMap)
        return;
    std::shared_ptr<KUpgradesManager> manager = KUpgradesManager::GetInstance();
    const ZI50::str id = KUpgradesManager::getUpgradeIdOnVenue("UPGRADE_ELEVATOR", mLevel);
    int i = 0;
    // Each elevator is identified by its place in the map's list, counted from 0, so the order of
    // getElevators decides which one gets which purchase.
    for (const std::shared_ptr<KElevator>& elevator : mMap->getElevators())
        elevator->setVelocity(elevatorSpeedForPurchases(manager->getLvlUpgrade(id, mLevel, i++)));
}

void KStage::showLobby(int level)
{
    if (!mLobbyCounter || !mMap)
        return;
    char frame[32];
    std::snprintf(frame, sizeof frame, "counter_%d", level);
    std::shared_ptr<KGameSprite> counter =
        KFactory::createSpriteFromMap(mMap->getPathAssetMap("counter_buffet.xml"), frame);
    // The new sprite is checked before the old one is replaced, so a missing frame leaves the
    // counter as it was. Level 1 asks for "counter_1".
    if (!counter) {
        ZI50::cvWriteDbg("Warning: the venue has no lobby counter frame \"%s\"; the counter keeps its picture", frame);
        return;
    }
    mLobbyCounter->setSprite(counter);
}

void KStage::startBoughtDispensers()
{
    // Machines that already have a parent are skipped, so a repeated call neither adds nor
    // initialises them twice.
    for (const auto& dispenser : mBeverageDispensers) {
        // Every machine of the level goes in, bought or not.
        if (!dispenser || dispenser->getEntityParent())
            continue;
        // A layer can serve as the insertion point only while it is a direct child of this stage,
        // hence the parent test. The phantom layer is preferred, then the customer container; with
        // neither, the machine is added without a reference entity.
        if (mPhantomLayer && mPhantomLayer->getEntityParent().get() == this)
            addBeforeEntity(dispenser, mPhantomLayer);
        else if (mCustomerContainer && mCustomerContainer->getEntityParent().get() == this)
            addBeforeEntity(dispenser, mCustomerContainer);
        else
            addEntity(dispenser);
        // Runs after the insertion, so the machine already belongs to the stage when it
        // initialises.
        dispenser->init();
    }
}
