// KGameUpgrades: what a touch does in the shop (select a button and open its
// pop-up, ask the scripts for a confirmation, the buy-stars button, the
// choice of a room), the tutorial's gate on input, the pop-up helpers, the
// notifier that points at new rooms and elevators, the preview at the
// current level, the developer keys and the turning star over a button.
// Texts spliced into Lua calls are quoted as Lua string literals, so an id
// from the catalogue cannot change the code it is passed to.
// Depends on gameupgrades.h, spriteeffects_rotate.h, dialogupgrade.h,
// board/map.h, board/elevator.h, rooms/room.h, posts/beveragedispenser.h,
// the cursor, the window manager and the platform settings.
#include "tarrowin/upgrades/gameupgrades.h"
#include "cv/platform.h"
#include "cv/texture.h"
#include "cv/windowmanager.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/dialogs/dialogcommon.h"
#include "tarrowin/dialogs/dialogupgrade.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/upgrades/spriteeffects_rotate.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"

namespace {
// Appends the call to gCommandQueue instead of making it on the spot. table.insert stores the
// function itself, so a later script that reuses the global gTempFunction does not disturb an
// entry already queued.
const char* const kShowNotify =
    "gTempFunction = function()   showNotify(); end; table.insert( gCommandQueue,gTempFunction ); ";
const char* const kHideNotify =
    "gTempFunction = function()   hideNotify(); end; table.insert( gCommandQueue,gTempFunction ); ";

// Tests the point against the sprite as drawn under the scene's sprite, whose draw spec is passed
// as the parent. Without a scene a default spec stands in, so the sprite's own placement counts
// alone.
bool hits(const std::shared_ptr<ZI50::TSprite>& sprite, const std::shared_ptr<KGameSprite>& scene, int x, int y)
{
    // A hidden sprite keeps its place on screen, so it has to be ruled out here or it would still
    // take touches.
    if (!sprite || !sprite->IsVisible())
        return false;
    ZI50::TDrawSpec parent = scene ? scene->mDrawSpec : ZI50::TDrawSpec();
    return sprite->HitTest(ZI50::TPoint(x, y), parent, -1, -1);
}
} // namespace

// Returns the text with its surrounding quotes, ready to stand as an argument: a"b comes back as
// "a\"b". Callers must not add quotes of their own.
ZI50::str kLuaQuoted(const ZI50::str& text)
{
    // The text is read once and the result built apart, so a backslash added before a quote is not
    // itself escaped again.
    std::string out = "\"";
    for (char c : text.std_str()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\0': out += "\\0"; break;
        default: out += c;
        }
    }
    out += "\"";
    return ZI50::str(out.c_str());
}

// --- the tutorial's gate ---

namespace {
// Tells whether the tutorial keeps touches from the shop. In step 1 that is sub-steps up to 2 and
// again 5 and 6, which leaves 3 and 4 open; in step 2 it is sub-steps up to 4. Other steps hold
// nothing.
bool tutorialHoldsInput(int step, int subStep)
{
    return (step == 1 && (subStep == 5 || subStep == 6 || subStep <= 2)) || (step == 2 && subStep <= 4);
}
} // namespace

bool KGameUpgrades::mouseDown(int x, int y)
{
    // The decision is remembered for the whole press, because the tutorial may move on before the
    // finger is lifted. A held press is reported as handled and does not reach KStage.
    mPressGated = tutorialHoldsInput(mTutorialStep, mTutorialSubStep);
    return mPressGated ? true : KStage::mouseDown(x, y);
}

bool KGameUpgrades::mouseMove(int x, int y)
{
    // A move follows the tutorial's present state, not the remembered press, and is reported as
    // not handled while input is held.
    return tutorialHoldsInput(mTutorialStep, mTutorialSubStep) ? false : KStage::mouseMove(x, y);
}

bool KGameUpgrades::mouseUp(int x, int y)
{
    // The release follows its own press: if the press was held back, so is the release, even when
    // the gate has opened since. A press that got through also gets its release, even when the
    // gate has closed meanwhile.
    if (mPressGated) {
        mPressGated = false;
        return true;
    }
    return KStage::mouseUp(x, y);
}

// --- press ---

bool KGameUpgrades::onMouseDown(int x, int y)
{
    // While a pop-up or a script question is open, presses are swallowed. clearSelection lets them
    // in again, so a path that ends a question has to reach it or clear the flag itself.
    if (mConfirmation)
        return true;
    // The stars button is tested before the rooms and item buttons, so it wins where they overlap.
    // When it is disabled a press falls through here, and the release explains why.
    if (mBuyStarsEnabled && mBuyStarsButton) {
        if (hits(mBuyStarsButton, getSprite(), x, y)) {
            std::shared_ptr<ZI50::TTexture> over = ZI50::TTexture::Get("hotel/upgrades_gui/buystarbuttonrollover");
            // The texture doubles as the record of the rollover state: the sound plays on the
            // change to it and is not repeated while it lasts.
            if (mBuyStarsButton->GetTexture() != over)
                kdialog::playSound("audio/sfx/sfx_upgrade_rollover");
            mBuyStarsButton->SetTexture(over);
            KGameCursor::ChangeCursor(1);
            return true;
        }
        mBuyStarsButton->SetTexture(ZI50::TTexture::Get("hotel/upgrades_gui/buystarbuttonnormal"));
        KGameCursor::ChangeCursor(0);
    }
    // During a room choice a press marks the room and the release asks for confirmation. Rooms of
    // level 0 to 2 qualify and laundries do not; the cursor shows which case applies. Returning
    // here keeps the item buttons out of reach until the choice ends.
    if (mChoosingRoom) {
        mSelectedRoom = mMap ? mMap->hitTestRooms(x, y) : nullptr;
        if (mSelectedRoom && mSelectedRoom->getLevel() <= 2 &&
            mSelectedRoom->getRoomState() != KRoom::kStateLaundry) {
            mSelectedUpgrade = std::make_shared<sUpgrade>();
            mSelectedUpgrade->mType = kUpgradeRoomStars;
            mSelectedUpgrade->mLevel = 0;
            KGameCursor::ChangeCursor(mCursorCanStar);
        } else {
            KGameCursor::ChangeCursor(mCursorCannotStar);
        }
        return true;
    }

    // The first button in list order that contains the point wins.
    ButtonPtr hit;
    for (const ButtonPtr& button : mButtons)
        if (hits(button->mIcon, getSprite(), x, y)) {
            hit = button;
            break;
        }
    // Order matters: removeLastSelectedUpgrade reads mSelectedUpgrade to put the previewed item
    // back, and clearSelection then forgets it. mSelectedButton survives both, which the
    // comparison below relies on.
    if (hit) {
        removeLastSelectedUpgrade();
        clearSelection();
    }
    // True for a second tap on the selected button, and also for a tap on nothing while nothing is
    // selected, since both pointers are then null. Either way everything is let go.
    if (hit == mSelectedButton) {
        removeLastSelectedUpgrade();
        hidePopUp();
        KGameCursor::ChangeCursor(0);
        mSelectedUpgrade.reset();
        endOverEffect();
        mSelectedRoom.reset();
        mSelectedButton.reset();
        return true;
    }
    // Matters for a tap beside the buttons, where the preview has not yet been taken back. After a
    // hit mSelectedUpgrade is already empty and this does nothing.
    removeLastSelectedUpgrade();
    if (hit) {
        overEffect(hit->mIcon->getLocation());
        kdialog::playSound(hit->mSold ? "audio/sfx/ui_rollover" : "audio/sfx/sfx_upgrade_rollover");
    }
    // The old button must get its normal look back before mSelectedButton is overwritten, as
    // nothing else here remembers it.
    if (mSelectedButton && mSelectedButton->mIcon) {
        mSelectedButton->mIcon->Play("normal");
        if (mSelectedButton->mSold)
            setLabelSoldButton(mSelectedButton->mIcon, 1);
    }
    mSelectedButton = hit;
    if (hit && hit->mIcon) {
        hit->mIcon->Play("over");
        if (hit->mSold)
            setLabelSoldButton(hit->mIcon, 2);
    }
    // Nothing is for sale, so no pop-up opens. A sold button does stay in mSelectedButton, so
    // tapping it again takes the branch above that lets it go.
    if (!hit || hit->mSold) {
        hidePopUp();
        KGameCursor::ChangeCursor(0);
        mSelectedUpgrade.reset();
        endOverEffect();
        mSelectedRoom.reset();
        return true;
    }

    const upgrade_t kind = hit->mType;
    const int level = nextSubTypeUpgrade(kind);
    switch (kind) {
    case kUpgradeBeverage:
        mSelectedDispenser = std::dynamic_pointer_cast<KBeverageDispenser>(hit->mEntity);
        // Level 3 is the top for a machine, so no pop-up opens there. Below it the offer is the
        // next level: a machine at 1 is offered 2.
        if (mSelectedDispenser && mSelectedDispenser->mUpgradeLevel != 3)
            callPopUp(x, y, kind, mSelectedDispenser->mUpgradeLevel + 1, true);
        KGameCursor::ChangeCursor(1);
        break;
    case kUpgradeElevator:
        mSelectedElevator = std::dynamic_pointer_cast<KElevator>(hit->mEntity);
        // An elevator is offered a step up from levels up to 2; one at level 2 opens the pop-up
        // for 3.
        if (mSelectedElevator && mSelectedElevator->getLevel() <= 2)
            callPopUp(x, y, kind, mSelectedElevator->getLevel() + 1, true);
        break;
    case kUpgradeRoomStars:
        mSelectedRoom = std::dynamic_pointer_cast<KRoom>(hit->mEntity);
        callPopUp(x, y, kind, 1, false);
        break;
    case kUpgradeWakePhone:
        KGameCursor::ChangeCursor(1);
        callPopUp(x, y, kind, -1, false);
        break;
    case kUpgradeRadio:
        callPopUp(x, y, kind, level, false);
        break;
    default:
        // Relies on the order of upgrade_t: kinds up to kUpgradeOrgan without a case of their own
        // share this path. A next level of 0 means nothing is left to sell, so no pop-up opens.
        if (kind <= kUpgradeOrgan) {
            if (level > 0)
                callPopUp(x, y, kind, level, false);
        } else {
            KGameCursor::ChangeCursor(0);
        }
        break;
    }
    return true;
}

// --- release ---

bool KGameUpgrades::onMouseUp(int x, int y)
{
    // callPopUp sets the flag during the press, so the release of that same press stops here and
    // does not close the pop-up it has just opened.
    if (mConfirmation)
        return true;
    hidePopUp();
    if (mBuyStarsButton && hits(mBuyStarsButton, getSprite(), x, y)) {
        // An enabled button starts the room choice. A disabled one gets an explanation, picked in
        // order: endless play first, then stars sold out, then lack of cash. With a price of 500,
        // cash of 600 gives ShowFullOfStars and cash of 400 gives ShowCanNotAfford.
        if (mBuyStarsEnabled) {
            mBuyStarsButton->SetTexture(ZI50::TTexture::Get("hotel/upgrades_gui/buystarbuttoncllick"));
            KGameCursor::ChangeCursor(4);
            beginPurchaseStartRoom();
            return true;
        }
        const ZI50::str starsId = getUpgradeIdOnVenue(KUpgradesManager::kRoomStarsId);
        const int price = KUpgradesManager::GetInstance()->getUpgrade(starsId, mVenue).mPrice;
        if (mEndless)
            runScript("ShowStarsNotOnEndless()");
        else if (price <= mCash)
            runScript(ZI50::str("ShowFullOfStars(") + kLuaQuoted("fullstars_title") + ")");
        else
            runScript(ZI50::str("ShowCanNotAfford(") + kLuaQuoted(starsId) + ", " + kLuaQuoted("purchase_title") +
                      ")");
        mConfirmation = true;
        removePopUpStars();
        return true;
    }
    endOverEffect();
    // Returning false leaves the release unclaimed when it falls on one of the dialog's own
    // buttons.
    if (checkOnWindowButtons(x, y))
        return false;
    if (!mSelectedUpgrade)
        return true;
    // Equal cash is enough: a price of 100 with 100 in hand can be bought.
    const bool cantAfford = getUpgradeInfo(mSelectedUpgrade->mType).mPrice > mCash;
    if (mSelectedUpgrade->mType == kUpgradeRoomStars) {
        // Stars need a chosen room below level 3; otherwise the release ends without a question
        // and the room choice goes on.
        if (!mSelectedRoom || mSelectedRoom->getLevel() > 2)
            return true;
        KGameCursor::ChangeCursor(mCursorNormal);
        KGameCursor::CommitChangeCursor();
    }
    const ZI50::str key = getUpgradeKey(mSelectedUpgrade);
    // Nothing is bought here. The script asks, and the purchase methods check the price again when
    // the answer comes.
    if (!cantAfford) {
        runScript(ZI50::str("ShowConfirmation(") + kLuaQuoted(key) + ", " + kLuaQuoted("") + ", " +
                  kLuaQuoted("purchupgrade_conf") + ")");
        mConfirmation = true;
        // For a star the pop-up stays up during the question, since the room choice is still
        // running; endPurchaseStartRoom takes it away.
        if (mSelectedUpgrade->mType != kUpgradeRoomStars)
            removePopUpStars();
    } else {
        runScript(ZI50::str("ShowCanNotAfford(") + kLuaQuoted(key) + ", " + kLuaQuoted("purchase_title") + ")");
        mConfirmation = true;
        removePopUpStars();
    }
    return true;
}

// Fills in the name and price of the current choice. On false both outputs are left untouched, and
// the Lua function GetUpgradeOffer then returns no values.
bool KGameUpgrades::selectedOffer(ZI50::str* name, int* price) const
{
    if (!mSelectedUpgrade)
        return false;
    const upgrade_info_t row = getUpgradeInfo(mSelectedUpgrade->mType);
    if (row.mId.empty())
        return false;
    // Elevators and ice machines are named by the level they would reach,
    // as in their pop-up.
    ZI50::str key = row.mNameKey;
    // The level is appended to the text key: an elevator at level 1 looks up the key ending in 2.
    if (mSelectedUpgrade->mType == kUpgradeElevator && mSelectedElevator)
        key += ZI50::str::getFormatted("%d", mSelectedElevator->getLevel() + 1);
    else if (mSelectedUpgrade->mType == kUpgradeBeverage && mSelectedDispenser)
        key += ZI50::str::getFormatted("%d", mSelectedDispenser->mUpgradeLevel + 1);
    *name = kdialog::lookUp(key);
    *price = row.mPrice;
    return true;
}

// Tells whether the point lies on a visible "continue" or "backUp" window of the dialog. Right and
// bottom edges are outside: with left 10 and right 50, x = 49 counts and x = 50 does not.
bool KGameUpgrades::checkOnWindowButtons(int x, int y) const
{
    if (!mDialog)
        return false;
    for (const char* name : {"continue", "backUp"}) {
        ZI50::TWindow* window = mDialog->GetChildWindow(name, -1);
        if (!window || !(window->GetFlags() & ZI50::TWindow::kVisible))
            continue;
        ZI50::TRect r = window->GetWindowRect();
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    }
    return false;
}

// --- pop-ups ---

void KGameUpgrades::callPopUp(int x, int y, upgrade_t kind, int level, bool withLevel)
{
    // Does nothing when this kind is already selected or a pop-up is up, so a caller that wants a
    // fresh one must run clearSelection first, as onMouseDown does on a hit.
    if ((mSelectedUpgrade && mSelectedUpgrade->mType == kind) || !mDialog || mPopUpShown)
        return;
    mDialog->setGlobalStrForUpgPopUp(kind, level, withLevel);
    mDialog->setPopPosition(x, y);
    mPopUpShown = true;
    mSelectedUpgrade = std::make_shared<sUpgrade>();
    mSelectedUpgrade->mType = kind;
    // With withLevel the stored level is 1 whatever was offered; the real level goes to the dialog
    // and to changeItemLevel.
    mSelectedUpgrade->mLevel = withLevel ? 1 : level;
    mConfirmation = true;
    // Shows the item in the scene at the offered level before it is bought. setCurrentUpgradeItem
    // undoes this.
    changeItemLevel(kind, level);
    KGameCursor::ChangeCursor(1);
}

// Closes the window but keeps mSelectedUpgrade, so the purchase question can still tell what is
// being sold.
void KGameUpgrades::hidePopUp()
{
    if (mDialog && mPopUpShown)
        mDialog->hidePop();
    mPopUpShown = false;
}

void KGameUpgrades::removePopUpStars()
{
    if (mPopUpStars)
        removeFromToppestLayer(mPopUpStars);
    // The tutorial moves on even if there was no pop-up to remove. Sub-step 5 is one of those that
    // hold input, so touches stop here.
    if (mTutorialStep == 1 && mTutorialSubStep == 4) {
        mTutorialSubStep = 5;
        showTutorialBubbleBuyStart(5);
    }
}

// Shows the item at the level owned now, which is one below the next to buy: next 2 gives 1. When
// nothing is left to buy, next is 0 and the result -1 leaves the scene alone, as does an elevator
// that is not selected.
void KGameUpgrades::setCurrentUpgradeItem(upgrade_t kind)
{
    int level = 0;
    if (kind == kUpgradeElevator)
        level = mSelectedElevator ? mSelectedElevator->getLevel() : -1;
    else
        level = nextSubTypeUpgrade(kind) - 1;
    if (level >= 0)
        changeItemLevel(kind, level);
}

// Must run before mSelectedUpgrade is reset, or the scene keeps showing an upgrade that was not
// bought.
void KGameUpgrades::removeLastSelectedUpgrade()
{
    if (mSelectedUpgrade)
        setCurrentUpgradeItem(mSelectedUpgrade->mType);
}

void KGameUpgrades::setMouseCursorsForStarsSale(int normal, int canStar, int cannotStar)
{
    mCursorNormal = normal;
    mCursorCanStar = canStar;
    mCursorCannotStar = cannotStar;
}

// --- the star over the pressed button ---

void KGameUpgrades::overEffect(ZI50::TVec2 point)
{
    if (!mButtonsSprite)
        return;
    // The previous star is taken off first, so that moving from button to button leaves one star
    // and not a trail.
    if (mOverEffect)
        mButtonsSprite->RemoveChild(mOverEffect);
    mOverEffect = KFactory::createSprite("hotel/upgrades_gui/startseffect");
    if (!mOverEffect)
        return;
    mOverEffect->setLocation(point);
    mButtonsSprite->AddChild(mOverEffect);
    // The turning is tied to mButtonsEntity, and endOverEffect has to stop it on that same entity.
    spriteeffects::startRotate(mButtonsEntity, mOverEffect, 90);
}

void KGameUpgrades::endOverEffect()
{
    if (!mOverEffect || !mButtonsSprite)
        return;
    mButtonsSprite->RemoveChild(mOverEffect);
    spriteeffects::stopRotate(mButtonsEntity);
}

// --- the notifier ---

void KGameUpgrades::showNotifier(const ZI50::str& text)
{
    // The script is told even if the arrow failed to load; the rest needs the arrow's position.
    runScript(kShowNotify);
    if (!mNotifier)
        return;
    if (mDialog)
        mDialog->updateLabelNoti(text);
    const ZI50::TVec2 p = mNotifier->getLocation();
    // Frame 2 puts the label to the left of the arrow, other frames to the right, so the frame
    // must be set before this call. At a scale of 1, an arrow at x = 500 on frame 2 puts the label
    // at 200 and the close button at 328.
    const int dx = mNotifier->GetCurrentFrame() == 2 ? kScaled(-300) : kScaled(31);
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    if (ZI50::TWindow* close = top ? top->GetChildWindow("CloseNewRoomAndElevator", -1) : nullptr) {
        close->SetFlag(ZI50::TWindow::kVisible, true);
        close->SetWindowPos((int)p.x + dx + kScaled(128), kScaled(150) + (int)p.y);
    }
    if (mDialog)
        mDialog->changeNotifierLocation((int)p.x + dx, (int)p.y - kScaled(50));
    mNotifier->SetVisible(true);
}

void KGameUpgrades::hideNotifier()
{
    runScript(kHideNotify);
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    if (ZI50::TWindow* close = top ? top->GetChildWindow("CloseNewRoomAndElevator", -1) : nullptr)
        close->SetFlag(ZI50::TWindow::kVisible, false);
    if (mNotifier)
        mNotifier->SetVisible(false);
}

// --- developer keys ---

bool KGameUpgrades::onKeyDown(char key)
{
    // The keys work in cheat mode alone. The buttons are refreshed after the cash changes, because
    // what can be afforded has changed with it.
    if (ZI50::TPlatform::IsEnabled(ZI50::TPlatform::kCheatMode)) {
        if (key == 'P') {
            setCash(mCash + 1000, true);
            updateBuyButtons();
        } else if (key == 'B') {
            unlockBoughtNextLevelUpgrade();
        }
    }
    // The key goes on to the base class even when a cheat has used it.
    return KGameEntity::onKeyDown(key);
}
