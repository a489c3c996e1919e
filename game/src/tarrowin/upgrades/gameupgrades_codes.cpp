// KGameUpgrades: catalogue ids read as upgrade kinds and sub-levels, the
// rows the shop still offers and their queries, and the preview of a kind
// at a level on its object.
// Depends on gameupgrades.h, board/map.h, characters/olvi.h, posts/moppost.h,
// posts/radio.h.
#include "tarrowin/upgrades/gameupgrades.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/radio.h"
#include "toskel/media/gamesprite.h"

namespace {

struct code_t {
    const char* text;
    int kind;   // -1: an id the shop does not sell
    int level;
};

// Tested in this order; the first text found in the id decides. Ids holding
// "UPGRADE_LOBBY_WALL" or "..._COUNTER" are decided before "UPGRADE_LOBBY".
const code_t kCodes[] = {
    {"OLVI_CART1", kUpgradeCart, 1},
    {"OLVI_CART2", kUpgradeCart, 2},
    {"OLVI_CART3", kUpgradeCart, 3},
    {"OLVI_CART4", kUpgradeCart, 4},
    {"UPGRADE_LOBBY_WALL", kUpgradeLobbyWall, 1},
    {"UPGRADE_LOBBY_COUNTER", kUpgradeLobbyCounter, 1},
    {"UPGRADE_REST", kUpgradeRest, 1},
    {"UPGRADE_FLOWERS", kUpgradeFlowers, 1},
    {"UPGRADE_ART", kUpgradeArt, 1},
    {"UPGRADE_FLOOR1", kUpgradeFloor, 1},
    {"UPGRADE_FLOOR2", kUpgradeFloor, 2},
    {"UPGRADE_FLOOR3", kUpgradeFloor, 3},
    {"UPDRADE_WALL1", kUpgradeWall, 1},
    {"UPDRADE_WALL2", kUpgradeWall, 2},
    {"UPDRADE_WALL3", kUpgradeWall, 3},
    {"UPGRADE_LOBBY", kUpgradeLobbyFloor, 1},
    {"OLVI_FAST_WALK_V1", kUpgradeFastWalk, 1},
    {"DECORATION_LAMPS_V1", -1, 0},
    {"UPGRADE_ROOM_STARTS", kUpgradeRoomStars, 1},
    {"UPGRADE_BEVERAGES", kUpgradeBeverage, 0},
    {"UPGRADE_ELEVATOR", kUpgradeElevator, 1},
    {"UPGRADE_BUFFET_TABLE1", kUpgradeBuffet, 1},
    {"UPGRADE_BUFFET_TABLE2", kUpgradeBuffet, 2},
    {"UPGRADE_BUFFET_TABLE3", kUpgradeBuffet, 3},
    {"UPGRADE_WAKEPHONE", kUpgradeWakePhone, -1},
    {"RADIO1", kUpgradeRadio, 1},
    {"RADIO2", kUpgradeRadio, 2},
    {"RADIO3", kUpgradeRadio, 3},
    {"UPGRADE_MOP1", kUpgradeMop, 1},
    {"UPGRADE_MOP2", kUpgradeMop, 2},
    {"UPGRADE_ORGAN", kUpgradeOrgan, 2},
};

// The decoded kind of a row, or -1 when the shop does not sell it.
int kindOf(const upgrade_info_t& row, int* level = nullptr)
{
    std::shared_ptr<sUpgrade> u = KGameUpgrades::transformUpgradeCode(row.mId);
    if (!u)
        return -1;
    if (level)
        *level = u->mLevel;
    return u->mType;
}

} // namespace

std::shared_ptr<sUpgrade> KGameUpgrades::transformUpgradeCode(const ZI50::str& id)
{
    auto upgrade = std::make_shared<sUpgrade>();
    for (const code_t& code : kCodes) {
        if (id.find(code.text) < 0)
            continue;
        if (code.kind < 0)
            return nullptr;
        upgrade->mType = (upgrade_t)code.kind;
        upgrade->mLevel = code.level;
        break;
    }
    return upgrade;
}

int KGameUpgrades::idLevel() const
{
    return mEndless ? 10 * KUpgradesManager::getVenue(mLevel) : mLevel;
}

ZI50::str KGameUpgrades::getUpgradeIdOnVenue(const ZI50::str& baseId) const
{
    return KUpgradesManager::getUpgradeIdOnVenue(baseId, idLevel());
}

void KGameUpgrades::takeUnboughtUpgrades()
{
    mUnboughtUpgrades.clear();
    for (const upgrade_info_t& row : KUpgradesManager::GetInstance()->getUpgradesList(mVenue))
        if (showUpgrade(row.mId) && row.mVenue == mVenue)
            mUnboughtUpgrades.push_back(row);
}

bool KGameUpgrades::sellsKind(upgrade_t kind) const
{
    for (const upgrade_info_t& row : KUpgradesManager::GetInstance()->getUpgradesList(mVenue)) {
        std::shared_ptr<sUpgrade> upgrade = transformUpgradeCode(row.mId);
        if (row.mVenue == mVenue && upgrade && upgrade->mType == kind)
            return true;
    }
    return false;
}

void KGameUpgrades::removeBoughtUpgrade(const ZI50::str& id)
{
    std::vector<upgrade_info_t> kept;
    for (const upgrade_info_t& row : mUnboughtUpgrades)
        if (row.mId != id && showUpgrade(row.mId))
            kept.push_back(row);
    mUnboughtUpgrades.swap(kept);
}

bool KGameUpgrades::hasNextUpgrade(const std::shared_ptr<sUpgrade>& upgrade) const
{
    if (!upgrade)
        return false;
    if (upgrade->mType == kUpgradeRadio && upgrade->mLevel >= 1 && mEndless)
        return false;
    for (const upgrade_info_t& row : mUnboughtUpgrades) {
        int level = 0;
        if (kindOf(row, &level) == upgrade->mType && level > upgrade->mLevel)
            return true;
    }
    return false;
}

int KGameUpgrades::nextSubTypeUpgrade(upgrade_t kind) const
{
    int smallest = 100;
    for (const upgrade_info_t& row : mUnboughtUpgrades) {
        int level = 0;
        if (kindOf(row, &level) == kind && level < smallest)
            smallest = level;
    }
    if (kind == kUpgradeRadio && mEndless)
        return smallest <= 1 ? 1 : 0;
    return smallest == 100 ? 0 : smallest;
}

upgrade_info_t KGameUpgrades::getUpgradeInfo(upgrade_t kind) const
{
    const int next = nextSubTypeUpgrade(kind);
    for (const upgrade_info_t& row : mUnboughtUpgrades) {
        int level = 0;
        if (kindOf(row, &level) == kind && level == next)
            return row;
    }
    // No row: the default row, whose price is 0; the purchases refuse it by
    // its empty id.
    return upgrade_info_t();
}

ZI50::str KGameUpgrades::getUpgradeKey(const std::shared_ptr<sUpgrade>& upgrade) const
{
    if (!upgrade)
        return ZI50::str();
    for (const upgrade_info_t& row : mUnboughtUpgrades) {
        int level = 0;
        if (kindOf(row, &level) == upgrade->mType && level == upgrade->mLevel)
            return row.mId;
    }
    if (upgrade->mType == kUpgradeBeverage)
        return getUpgradeIdOnVenue("UPGRADE_BEVERAGES");
    if (upgrade->mType == kUpgradeRoomStars)
        return getUpgradeIdOnVenue(KUpgradesManager::kRoomStarsId);
    return ZI50::str();
}

// The board previews unbought plants and art as dark shapes, and a radio not
// bought draws dimmed; the shop shows them in colour, as they look once
// bought.
void KGameUpgrades::showDecorInColour()
{
    if (mMap)
        for (const std::shared_ptr<KGameEntity>& layer : {mMap->mFlowers, mMap->mArt})
            if (layer && layer->getSprite())
                layer->getSprite()->setOpaque(0);
    if (std::shared_ptr<KGameSprite> radio = mRadio ? mRadio->getMainSprite() : nullptr)
        radio->setOpaque(0);
}

void KGameUpgrades::changeItemLevel(upgrade_t kind, int level)
{
    switch (kind) {
    case kUpgradeFloor:
        if (mMap) {
            mMap->setFloorLevel(level);
            mMap->generateFloorAndWall();
            mMap->reorderSpritesLayers();
        }
        break;
    case kUpgradeWall:
        if (mMap) {
            mMap->setWallLevel(level);
            mMap->generateFloorAndWall();
            mMap->reorderSpritesLayers();
        }
        break;
    case kUpgradeLobbyFloor:
        if (mMap)
            mMap->setFloorLobyLevel(level);
        break;
    case kUpgradeLobbyWall:
        if (mMap) {
            mMap->setLobyWallLevel(level);
            mMap->reorderSpritesLayers();
        }
        break;
    case kUpgradeLobbyCounter:
        // The board shows the counter of a level through the stage.
        showLobby(level);
        if (mMap)
            mMap->reorderSpritesLayers();
        break;
    case kUpgradeRest:
        if (mMap) {
            mMap->setRestLevel(level);
            mMap->reorderSpritesLayers();
        }
        break;
    case kUpgradeFlowers:
        if (mMap) {
            mMap->setFlowersLevel(level, true);
            showDecorInColour();
            mMap->reorderSpritesLayers();
        }
        break;
    case kUpgradeArt:
        if (mMap) {
            mMap->setArtLevel(level, true);
            showDecorInColour();
            mMap->reorderSpritesLayers();
        }
        break;
    case kUpgradeOrgan:
        if (mMap)
            mMap->setLevelOrgan(level);
        break;
    case kUpgradeCart:
        if (!mOlvi)
            break;
        // A cart not bought yet stands dimmed beside her; a bought or
        // previewed one in colour.
        if (level == 0) {
            mOlvi->setOpaqueCart(0.8f);
        } else {
            mOlvi->setCart(level + 2);
            mOlvi->setOpaqueCart(0);
        }
        break;
    case kUpgradeMop:
        if (mMopPost)
            mMopPost->setLevel(level);
        break;
    case kUpgradeRadio:
        if (mRadio) {
            mRadio->setLevel(level);
            mRadio->highlight(false);
            showDecorInColour();
        }
        break;
    default:
        break;
    }
}
