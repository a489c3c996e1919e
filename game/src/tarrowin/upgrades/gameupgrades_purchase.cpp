// KGameUpgrades: purchases (plain upgrades, room stars, elevators, ice
// machines), the choice of the room that gets a star, and the pointing out
// of the rooms and elevators that the level opens anew.
// Every purchase checks the price against the cash and refuses an empty or
// unknown id, so a script cannot buy on credit or buy nothing.
// Depends on gameupgrades.h, board/map.h, board/elevator.h, rooms/room.h,
// posts/beveragedispenser.h, stage/stageendless.h, the logic root's messages.
#include "tarrowin/upgrades/gameupgrades.h"
#include "cv/dbg.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/dialogs/dialogcommon.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/stageendless.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"

namespace {
// Both texts queue their call in gCommandQueue, so the button changes when the scripts work
// through the queue, not inside runScript.
const char* const kShowGoBack =
    "gTempFunction = function()    ShowGoBackButton(); end; table.insert( gCommandQueue,gTempFunction ); ";
const char* const kHideGoBack =
    "gTempFunction = function()   HideGoBackButton(); end; table.insert( gCommandQueue,gTempFunction ); ";

} // namespace

// Ends a purchase completely: clearSelection leaves the pressed button alone, and the second call
// lets it go. Code that marks mSelectedButton as sold has to do so before calling this.
void KGameUpgrades::closePurchase()
{
    clearSelection();
    // A pop-up closed, by its answer or by Escape, ends the press that
    // opened it: left pressed, the coin's next tap would only let it go and
    // the player would have to tap twice to open it again.
    releaseSelectedButton();
}

// Puts the pressed button back to its normal look, with the sold label in its unpressed form where
// one applies, and forgets it. With no button selected it does nothing harmful.
void KGameUpgrades::releaseSelectedButton()
{
    if (mSelectedButton && mSelectedButton->mIcon) {
        mSelectedButton->mIcon->Play("normal");
        if (mSelectedButton->mSold)
            setLabelSoldButton(mSelectedButton->mIcon, 1);
    }
    mSelectedButton.reset();
}

// Forgets the choice and lets presses in again by clearing mConfirmation. It does not take back a
// preview in the scene, so removeLastSelectedUpgrade must come first where one may be showing.
// mSelectedButton is kept for onMouseDown, which still compares against it.
void KGameUpgrades::clearSelection()
{
    hidePopUp();
    KGameCursor::ChangeCursor(0);
    mSelectedUpgrade.reset();
    endOverEffect();
    mSelectedRoom.reset();
    mConfirmation = false;
}

// The catalogue row for a room star at this venue. An empty mId marks a row that was not found,
// and the callers test for that before trusting the price.
upgrade_info_t KGameUpgrades::roomStarsRow() const
{
    return KUpgradesManager::GetInstance()->getUpgrade(getUpgradeIdOnVenue(KUpgradesManager::kRoomStarsId),
                                                       mVenue);
}

// Buys a plain upgrade by id and returns false, with cash and selection unchanged, when it is
// refused.
bool KGameUpgrades::purchaseUpgrade(const ZI50::str& id)
{
    std::shared_ptr<KUpgradesManager> manager = KUpgradesManager::GetInstance();
    const upgrade_info_t row = manager->getUpgrade(id, mVenue);
    if (id.empty() || row.mId.empty()) {
        ZI50::cvWriteDbg("Warning: upgrade \"%s\" is not in the catalogue of venue %d; nothing is bought", id,
                         mVenue);
        return false;
    }
    std::shared_ptr<KStageEndless> endless = getGameEndlessStage();
    // In the story an id can be bought once. Endless play skips that test, since the same id may
    // be bought again for a further level.
    if (row.mPrice > mCash || (!endless && manager->isUpgradePurchased(id, ZI50::str())))
        return false;
    spend(row.mPrice);
    std::shared_ptr<sUpgrade> upgrade = transformUpgradeCode(id);
    // In the story the purchase is recorded with the level and the button is sold at once. In
    // endless play the running stage gets the upgrade, and the button is sold when no next level
    // follows.
    if (!endless) {
        manager->setUpgradePurchased(id, mLevel, -1);
        if (mSelectedButton)
            setSoldButton(mSelectedButton);
    } else {
        endless->applyUpgrade(id);
        if (mSelectedButton && !hasNextUpgrade(upgrade))
            setSoldButton(mSelectedButton);
    }
    // Comes last because it clears mSelectedButton, which both branches above still need.
    closePurchase();
    return true;
}

// Gives the room one more star. A room at level 2 goes to 3 and is refused from then on.
bool KGameUpgrades::purchaseUpgradeStartRoom(const std::shared_ptr<KRoom>& room)
{
    if (!room || room->getLevel() > 2)
        return false;
    const upgrade_info_t row = roomStarsRow();
    if (row.mId.empty() || row.mPrice > mCash) {
        ZI50::cvWriteDbg("Warning: a room star costs more than the cash at hand; none is bought");
        return false;
    }
    room->setLevel(room->getLevel() + 1);
    // In endless play the stage has its own map, so the room with the same number there is set to
    // the same level. Copying the level, rather than adding one, keeps the two equal even if they
    // had drifted apart. In the story the star is recorded with the manager instead.
    if (std::shared_ptr<KStageEndless> endless = getGameEndlessStage()) {
        if (endless->mMap)
            if (std::shared_ptr<KRoom> twin = endless->mMap->getRoom(room->getNumber()))
                twin->setLevel(room->getLevel());
    } else {
        KUpgradesManager::GetInstance()->setUpgradeRoomStartPurchased(room->getNumber(), mLevel);
    }
    // Resets mSelectedRoom. The parameter is a reference, so if the caller passed that very
    // member, room is null from here on and must not be used below.
    endPurchaseStartRoom();
    spend(row.mPrice);
    // endPurchaseStartRoom has already refreshed the button, but with the cash from before the
    // payment. This second call judges it by what is left.
    checkDisableStartButton();
    return true;
}

// Speeds up the elevator chosen by the last press on an elevator button. A refusal leaves the
// selection as it was, without payment.
bool KGameUpgrades::purchaseUpgradeElevator()
{
    if (!mSelectedElevator || !mMap)
        return false;
    const ZI50::str id = getUpgradeIdOnVenue("UPGRADE_ELEVATOR");
    const upgrade_info_t row = KUpgradesManager::GetInstance()->getUpgrade(id, mVenue);
    if (row.mId.empty() || row.mPrice > mCash || mSelectedElevator->getLevel() > 3) {
        ZI50::cvWriteDbg("Warning: elevator upgrade refused (not in the catalogue, too dear or at its top speed)");
        return false;
    }
    // The position in the map's list tells the manager which elevator was raised, since they all
    // share one upgrade id.
    const int index = mMap->getElevatorPos(mSelectedElevator);
    spend(row.mPrice);
    mSelectedElevator->incrementVelocity();
    if (!getGameEndlessStage())
        KUpgradesManager::GetInstance()->setUpgradePurchasedLocLvl(id, mLevel, index);
    // One step sells the button out for now, in endless play as well.
    if (mSelectedButton)
        setSoldButton(mSelectedButton);
    closePurchase();
    return true;
}

// Buys the machine or raises it by one level, up to 3.
bool KGameUpgrades::purchaseUpgradeBeverage(const std::shared_ptr<KBeverageDispenser>& dispenser)
{
    const ZI50::str id = getUpgradeIdOnVenue("UPGRADE_BEVERAGES");
    const upgrade_info_t row = KUpgradesManager::GetInstance()->getUpgrade(id, mVenue);
    if (!dispenser || row.mId.empty() || row.mPrice > mCash || dispenser->mUpgradeLevel >= 3) {
        ZI50::cvWriteDbg("Warning: ice machine upgrade refused (none chosen, not in the catalogue, too dear or full)");
        return false;
    }
    // Read before raise changes mBought, and captured by value, so that the endless stage's
    // machine is treated like this one. An unbought machine starts at level 1 whatever level it
    // held; a bought one at 1 goes to 2.
    const bool wasBought = dispenser->mBought;
    auto raise = [wasBought](KBeverageDispenser& d) {
        if (wasBought) {
            d.mUpgradeLevel += 1;
        } else {
            d.mBought = true;
            d.mUpgradeLevel = 1;
        }
    };
    raise(*dispenser);
    spend(row.mPrice);
    std::shared_ptr<KStageEndless> endless = getGameEndlessStage();
    // The machines share one id, so the x position, cut to a whole number, goes into the record to
    // tell them apart.
    KUpgradesManager::GetInstance()->setUpgradePurchasedLocLvl(id, mLevel, (int)dispenser->getLocation().x);
    // In endless play the first machine of the running stage is raised too, so the purchase counts
    // there and not just in the shop's copy.
    if (endless && !endless->mBeverageDispensers.empty())
        raise(*endless->mBeverageDispensers.front());
    // A first purchase leaves the button on sale, as levels remain. A later one sells it out for
    // this visit in the story, but in endless play not before level 3: going from 1 to 2 keeps it
    // open, going from 2 to 3 closes it.
    if (wasBought && mSelectedButton && (!endless || dispenser->mUpgradeLevel > 2))
        setSoldButton(mSelectedButton);
    // A first purchase closes too: the shop would otherwise ignore taps until
    // a script let them in again.
    closePurchase();
    startBoughtDispensers();
    return true;
}

// --- the room choice ---

void KGameUpgrades::beginPurchaseStartRoom()
{
    // The button is refreshed before the price test, so it shows the right state even when the
    // choice does not begin. The refusal itself is silent.
    const upgrade_info_t row = roomStarsRow();
    checkDisableStartButton();
    if (row.mId.empty() || row.mPrice > mCash)
        return;
    nextButtonTutorial();
    if (mPopUpStarsText)
        removeFromToppestLayer(mPopUpStarsText);
    // Outside tutorial step 1 the pop-up is placed here; during that step its placing is left
    // alone.
    if (mTutorialStep != 1 && mPopUpStars) {
        addToToppestLayer(mPopUpStars);
        // Left in the lobby, under every door (the player picks one), clear
        // of the screen's edge and above the HUD.
        mPopUpStars->setLocation(scaled(170, 430));
        if (mPopUpStarsText)
            mPopUpStarsText->setLocation(ZI50::TVec2(0, 0));
    }
    // From here onMouseDown looks for rooms instead of item buttons, and the mask dims the rest.
    // Both last until endPurchaseStartRoom.
    mChoosingRoom = true;
    setMaskBuyStart(true);
    hidePopUp();
    if (allStarsBuy() && mSelectedButton)
        setSoldButton(mSelectedButton);
    // No way back is offered during tutorial step 1.
    if (mTutorialStep != 1)
        runScript(kShowGoBack);
}

// Ends the room choice after a purchase or without one. It may also be called when no choice was
// running: clearing the flag, the mask and the script's button a second time does no harm.
void KGameUpgrades::endPurchaseStartRoom()
{
    if (mPopUpStarsText)
        removeFromToppestLayer(mPopUpStarsText);
    mChoosingRoom = false;
    setMaskBuyStart(false);
    if (mPopUpStars)
        removeFromToppestLayer(mPopUpStars);
    checkDisableStartButton();
    nextButtonTutorial();
    runScript(kHideGoBack);
    // The preview is taken back first, because closePurchase forgets which upgrade it belonged to.
    removeLastSelectedUpgrade();
    closePurchase();
}

void KGameUpgrades::relocateRoomStarts()
{
    // Drawing the stars again puts them where the shop's view wants them.
    if (!mMap)
        return;
    // The level is set to its own value, so no star is gained and nothing is recorded.
    for (const std::shared_ptr<KRoom>& room : mMap->getRooms())
        room->setLevel(room->getLevel());
}

// True as soon as one unsold button costs no more than the cash. With no buttons, or with all of
// them sold, it is false.
bool KGameUpgrades::canBuyAnyUpgrade() const
{
    for (const ButtonPtr& button : mButtons)
        if (!button->mSold && getUpgradeInfo(button->mType).mPrice <= mCash)
            return true;
    return false;
}

// Works out afresh which carts, radios, mops and ice machines can be bought, so that a button sold
// for this visit opens again if a further level exists. The cheat key B calls it.
void KGameUpgrades::unlockBoughtNextLevelUpgrade()
{
    for (const ButtonPtr& button : mButtons) {
        // Kept from before the switch, because the calls in it may change mSold.
        const bool wasSold = button->mSold;
        const int price = getUpgradeInfo(button->mType).mPrice;
        switch (button->mType) {
        case kUpgradeCart:
        case kUpgradeRadio:
            // A next level of 0 means the last one is owned, so the button stays sold whatever the
            // cash.
            if (nextSubTypeUpgrade(button->mType) == 0)
                setSoldButton(button);
            else if (price <= mCash)
                setBuyButton(button, false);
            else
                setCantBuyButton(button);
            break;
        case kUpgradeMop:
            // Level 2 is the top for the mop. Without a mop post the price alone decides.
            if (mMopPost && mMopPost->getLevel() == 2)
                setSoldButton(button);
            else if (price > mCash)
                setCantBuyButton(button);
            else
                setBuyButton(button, false);
            break;
        case kUpgradeBeverage:
            // Without any machine the loop does not run and the button keeps its state.
            for (const std::shared_ptr<KBeverageDispenser>& d : mBeverageDispensers) {
                if (d->mUpgradeLevel == 3)
                    setSoldButton(button);
                else if (price <= mCash)
                    setBuyButton(button, false);
                else
                    setCantBuyButton(button);
            }
            break;
        default:
            // Inside the switch this continues the outer loop, so buttons of other kinds also skip
            // the move below.
            continue;
        }
        // Applies to buttons that were sold on entry; the others keep their place. The shift is
        // relative to the present location, so it adds up if repeated.
        if (wasSold && button->mIcon)
            button->mIcon->setLocation(button->mIcon->getLocation() + scaled(15, -40));
    }
}

// --- new rooms and elevators ---

void KGameUpgrades::storeNewRoomsAndElevators()
{
    // Collects the rooms and elevators behind construction doors and sets up the arrow that will
    // point at them. The flags and lists are rebuilt from nothing, so old entries do not return.
    mHasNewRooms = false;
    mHasNewElevators = false;
    std::shared_ptr<KGameEntity> holder = std::make_shared<KGameEntity>();
    holder->setSprite(KFactory::createSprite(ZI50::str()));
    addEntity(holder);
    mNotifier = KFactory::createAnim("hotel/tutorial/anim_arrow.xml");
    if (mNotifier) {
        holder->getSprite()->AddChild(mNotifier);
        mNotifier->SetVisible(false);
    }
    // Called once the arrow exists, so that the arrow, the close button and the script's notice
    // all start hidden.
    hideNotifier();
    mNewRooms.clear();
    mNewElevators.clear();
    // Endless play leaves both lists empty, which sends blinkNewRoomsAndElevators straight to the
    // buy buttons.
    if (!mEndless && mMap) {
        for (const std::shared_ptr<KRoom>& room : mMap->getRooms())
            if (room->isOnConstructionDoor()) {
                mNewRooms.push_back(room);
                mHasNewRooms = true;
            }
        for (const std::shared_ptr<KElevator>& elevator : mMap->getElevators())
            if (elevator->isOnConstructionDoor()) {
                mNewElevators.push_back(elevator);
                mHasNewElevators = true;
            }
    }
    // Held weakly so that a waiting message does not keep a closed shop alive; if the shop is
    // gone, the message does nothing.
    std::weak_ptr<KGameUpgrades> self = std::static_pointer_cast<KGameUpgrades>(shared_from_this());
    KGameLogic::getInstance()->notify(
        [self]() {
            if (auto shop = self.lock())
                shop->blinkNewRoomsAndElevators();
        },
        500, self, 1);
    dondeDialogInit();
}

// Lays out the timetable: rooms first, then elevators, then the buy buttons, with 4000 for each
// item and a gap of 2000 between the groups. Two rooms and one elevator give rooms at 0, elevators
// at 10000 and buttons at 14000. One elevator alone gives 0 and 4000.
void KGameUpgrades::blinkNewRoomsAndElevators()
{
    std::weak_ptr<KGameUpgrades> self = std::static_pointer_cast<KGameUpgrades>(shared_from_this());
    std::shared_ptr<KGameLogic> logic = KGameLogic::getInstance();
    int t = 1000;
    if (mHasNewRooms) {
        logic->notify([self]() { if (auto s = self.lock()) s->blinkRooms(); }, 0, self, 1);
        t = 4000 * (int)mNewRooms.size();
    }
    if (mHasNewElevators) {
        const int e = mHasNewRooms ? t + 2000 : 0;
        logic->notify([self]() { if (auto s = self.lock()) s->blinkElevators(); }, e, self, 1);
        t = e + 4000 * (int)mNewElevators.size();
    }
    if (mLevel == 2 && !allStarsBuy())
        return;  // the room-star tutorial shows the buttons itself
    // With nothing new the buttons appear without delay; the starting value of t is not used then.
    const int at = (mHasNewRooms || mHasNewElevators) ? t : 0;
    logic->notify([self]() { if (auto s = self.lock()) s->showBuyButtons(true); }, at, self, 1);
}

// Sets the arrow's place and frame, and showNotifier reads both, so this comes first. Right of 400
// (before scaling) the arrow takes frame 2, whose label lies to the left and stays on screen.
// Exactly 400 counts as left.
void KGameUpgrades::pointNotifierAt(ZI50::TVec2 p)
{
    if (!mNotifier)
        return;
    const bool right = p.x > kScaled(400);
    mNotifier->setLocation(p + (right ? scaled(0, 50) : scaled(100, 50)));
    mNotifier->SetCurrentFrame(right ? 2 : 3);
}

void KGameUpgrades::blinkRooms()
{
    std::shared_ptr<KGameLogic> logic = KGameLogic::getInstance();
    for (size_t i = 0; i < mNewRooms.size(); ++i) {
        std::shared_ptr<KRoom> room = mNewRooms[i];
        const ZI50::TVec2 p = room->getLocation();
        pointNotifierAt(p);
        showNotifier(kdialog::lookUp("new_rooms"));
        std::weak_ptr<KRoom> weakRoom = room;
        // The flashes are spaced 3000 apart: three rooms flash at 0, 3000 and 6000, inside the
        // 12000 that the timetable sets aside. The room is held weakly and its colour is read when
        // the flash starts.
        logic->notify(
            [weakRoom]() {
                if (auto r = weakRoom.lock())
                    r->playAnimColorMatch(r->getColor());
            },
            (int)i * 3000, weakRoom, 1);
    }
}

void KGameUpgrades::blinkElevators()
{
    std::shared_ptr<KGameLogic> logic = KGameLogic::getInstance();
    std::weak_ptr<KGameUpgrades> self = std::static_pointer_cast<KGameUpgrades>(shared_from_this());
    for (size_t i = 0; i < mNewElevators.size(); ++i) {
        std::shared_ptr<KElevator> elevator = mNewElevators[i];
        // The first floor in the elevator's list decides where it is pointed at; an elevator
        // without floors is taken to be on floor 0.
        const int floor = elevator->getFloors().empty() ? 0 : elevator->getFloors().front();
        const ZI50::TVec2 p = mMap ? mMap->calculatePosition(floor, elevator->getColumn()) : ZI50::TVec2();
        // Level 13 has its own placement: the arrow sits above the elevator with frame 2 fixed,
        // whichever side of the screen it is on.
        if (mNotifier && mLevel == 13) {
            mNotifier->setLocation(p + scaled(0, -50));
            mNotifier->SetCurrentFrame(2);
        } else {
            pointNotifierAt(p);
        }
        showNotifier(kdialog::lookUp("new_elevators"));
        std::weak_ptr<KElevator> weakElevator = elevator;
        logic->notify(
            [self, weakElevator]() {
                auto s = self.lock();
                auto e = weakElevator.lock();
                // Both may have gone while the message waited, and the flash needs the shop as
                // well as the elevator.
                if (s && e)
                    s->playAnimColorMatchHack(e);
            },
            (int)i * 3000, self, 1);
    }
}

// Plays the door flash for an elevator. The effect hangs on a passing entity of its own, because
// it comes from the map and is not part of the elevator.
void KGameUpgrades::playAnimColorMatchHack(const std::shared_ptr<KElevator>& elevator)
{
    if (!elevator || !mMap)
        return;
    // Done before the effect is fetched, so the elevator shows even if there is no effect to play.
    if (elevator->getSprite())
        elevator->getSprite()->SetVisible(true);
    std::shared_ptr<KGameAnimatedSprite> fx = mMap->getDoorFxColorMathText((room_type_t)0, elevator->getAngle(),
                                                                          (color_t)1);
    if (!fx)
        return;
    // An elevator at angle 1 uses the same animation mirrored.
    if (elevator->getAngle() == 1)
        fx->flipH(true);
    const int floor = elevator->getFloors().empty() ? 0 : elevator->getFloors().front();
    auto holder = std::make_shared<KGameEntity>();
    holder->setSprite(KFactory::createSprite(ZI50::str()));
    // The flash is centred on the cell of the elevator's first floor and column, then moved 50 to
    // the left before scaling.
    holder->getSprite()->setLocation(mMap->calculatePosition(floor, elevator->getColumn()) +
                                     ZI50::TVec2((float)kScaled(-50), 0));
    holder->getSprite()->AddChild(fx);
    addEntity(holder);
    fx->Play("main");
    // addEntity makes the shop the holder's owner, so the message needs a weak pointer only. After
    // 600 the holder is removed together with its effect; without that, each flash would leave an
    // entity behind.
    std::weak_ptr<KGameEntity> weakHolder = holder;
    std::weak_ptr<KGameUpgrades> self = std::static_pointer_cast<KGameUpgrades>(shared_from_this());
    KGameLogic::getInstance()->notify(
        [self, weakHolder]() {
            auto s = self.lock();
            auto h = weakHolder.lock();
            if (s && h)
                s->removeEntity(h);
        },
        600, self, 1);
}
