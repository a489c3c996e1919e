// KStageEndless: what the upgrade shop changes during a shift. Coming back
// from the shop redraws the board's bought decor, restores the heroine's
// cart and resumes the shift; the still posts are baked into the board's
// static background; the ice machines take their bought level.
// Depends on stageendless.h, board/map.h, characters/olvi.h, the posts,
// upgrades/gameupgrades.h, upgrades/upgradesmanager.h, the logic root.
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/pillowpost.h"
#include "tarrowin/posts/radio.h"
#include "tarrowin/posts/towelpost.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/stage/stageendless.h"
#include "tarrowin/upgrades/gameupgrades.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include "toskel/logic/gamelogic.h"

namespace {
const int kLevelsPerVenue = 10;
} // namespace

void KStageEndless::initFromUpgrades()
{
    if (!mMap)
        return;
    mMap->buildMap("", "", "", "");
    mMap->reorderSpritesLayers();
    if (!KGameUpgrades::getInstance()->canBuyAnyUpgrade())
        showUpgradeButton(false);
    KGameLogic::selectNamedInstance("endless");
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance();
    root->pauseAnimations(false);
    root->getStateMachine()->doTransition(KGameEntity::kEventResume);

    if (mOlvi && mOlvi->hasCart()) {
        const int state = mOlvi->getDirection();
        if (mCartRestored) {
            mOlvi->showAllCarryingItems(true);
            mOlvi->updateItemsLoc();
            mOlvi->resetDirCart();
        } else {
            mOlvi->resetCarryingItems();
            mOlvi->showAllCarryingItems(true);
            if (state == KCharacter::kDirIdle) {
                const angles_t angle = mMap->getAngleForColumn((int)mOlvi->getLocationGrid().y);
                if (angle == ANGLE_RISING)
                    mOlvi->setPostionCart(KOlvi::CART_RIGHT_UP);
                else if (angle == ANGLE_FALLING)
                    mOlvi->setPostionCart(KOlvi::CART_LEFT_UP);
                mOlvi->updateCartLocStand();
            }
            // Walking (and standing, after the cart is placed) shows the
            // carried items with the animations of the new cart.
            if (state != KCharacter::kDirElevator && mOlvi->countCarryingItems() > 0)
                mOlvi->resetAnims();
        }
        mCartRestored = true;
    }
    if (!mRadioHighlighted && mRadio) {
        mRadio->highlight(true);
        mRadioHighlighted = true;
    }
}

void KStageEndless::applyRoomStartsUpgrade()
{
    // The ice machines' upgrade is named by a level of the venue: the
    // venue's first level stands for the endless shift.
    const int level = (mVenue - 1) * kLevelsPerVenue + 1;
    std::shared_ptr<KUpgradesManager> manager = KUpgradesManager::GetInstance();
    const ZI50::str id = KUpgradesManager::getUpgradeIdOnVenue("UPGRADE_BEVERAGES", level);
    for (const std::shared_ptr<KBeverageDispenser>& dispenser : mBeverageDispensers) {
        dispenser->mBought = true;
        dispenser->mUpgradeLevel = manager->getLvlUpgrade(id, level, (int)dispenser->getLocation().x);
    }
}

void KStageEndless::mergeGamePlayItemsLayout()
{
    // No buffet in the endless shift; the posts' pictures load here first.
    bakeStillPosts(false, true);
}
