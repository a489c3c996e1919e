// KGameUpgrades: the buttons beside the upgradable objects (layout per
// venue, the buy, can't-buy and sold looks with their labels, the refresh
// against the cash, the recommended label), the buy-stars button of the
// shop's HUD with its price, and the filter of the rows the shop offers.
// Depends on gameupgrades.h, board/map.h, board/elevator.h, rooms/room.h,
// the posts, characters/olvi.h, effects/spriteeffects.h, dialogupgrade.h.
#include "tarrowin/upgrades/gameupgrades.h"
#include "cv/texture.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/dialogs/dialogcommon.h"
#include "tarrowin/dialogs/dialogupgrade.h"
#include "tarrowin/effects/spriteeffects.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/radio.h"
#include "tarrowin/posts/wakeupphone.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/stageendless.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"
#include <algorithm>

namespace {
const char* const kButtonFont = "fonts/barmeno.mvec";
const unsigned kLabelFlags = 5;

ZI50::TVec2 anchorOf(const std::shared_ptr<KGameEntity>& entity)
{
    return entity && entity->getSprite() ? entity->getSprite()->getLocation() : ZI50::TVec2();
}

// The middle of a rectangle moved into the inner part of another: at least
// half its size (at most half the other's) from each edge.
float clampInto(float middle, float half, int low, int high)
{
    const float inset = std::min(half, (float)(high - low) / 2.0f);
    return std::max((float)low + inset, std::min((float)high - inset, middle));
}

// One copy of a label: added to the icon, rendered, turned and moved.
void addLabelCopy(const std::shared_ptr<KGameAnimatedSprite>& icon, const ZI50::str& text, int size, int box,
                  const ZI50::TColor& colour, float angle, ZI50::TVec2 move)
{
    auto label = std::make_shared<KGameTextSprite>(text, kButtonFont, size, ZI50::TURect(0, 0, box, box), kLabelFlags,
                                                   colour);
    icon->AddChild(label);
    label->init();
    label->mDrawSpec.mMatrix.Rotate(angle);
    label->mDrawSpec.mMatrix.m[2][0] += move.x;
    label->mDrawSpec.mMatrix.m[2][1] += move.y;
}
} // namespace

// --- layout ---

ZI50::TVec2 KGameUpgrades::iconLocation(const ButtonPtr& button) const
{
    return button->mIcon ? button->mIcon->getLocation() : ZI50::TVec2();
}

void KGameUpgrades::placeIcon(const ButtonPtr& button, ZI50::TVec2 p)
{
    if (button->mIcon)
        button->mIcon->setLocation(p);
}

void KGameUpgrades::keepCoinsOnPosts()
{
    for (const ButtonPtr& button : mButtons) {
        const auto post = std::dynamic_pointer_cast<KItemPost>(button->mEntity);
        const ZI50::TRect picture = post ? post->pictureFrame() : ZI50::TRect();
        const ZI50::TRect coin = button->mIcon ? screenRectOf(button->mIcon, 0) : ZI50::TRect();
        if (picture.IsEmpty() || coin.IsEmpty())
            continue;  // a post not drawn keeps the place its hotel gives
        const float x = (float)(coin.left + coin.right) / 2.0f, y = (float)(coin.top + coin.bottom) / 2.0f;
        const ZI50::TVec2 to(clampInto(x, (float)coin.Width() / 2.0f, picture.left, picture.right),
                             clampInto(y, (float)coin.Height() / 2.0f, picture.top, picture.bottom));
        placeIcon(button, iconLocation(button) + ZI50::TVec2(to.x - x, to.y - y));
    }
}

void KGameUpgrades::setBuyButtons()
{
    if (mButtonsEntity) {
        mButtonsEntity->removeAllEntity();
        removeEntity(mButtonsEntity);
    }
    mButtons.clear();
    mButtonsSprite = KFactory::createSprite(ZI50::str());
    mButtonsEntity = std::make_shared<KGameEntity>();
    mButtonsEntity->setSprite(mButtonsSprite);
    addEntity(mButtonsEntity);
    const int v = mVenue;

    if (mOlvi) {
        // Beside the heroine, clear of the post behind her: the Regent's mop
        // on her left, the manor's radio above the cart's coin.
        ButtonPtr walk = createButton(kUpgradeFastWalk, mOlvi, false, false);
        placeIcon(walk, anchorOf(mOlvi) + scaled(mVenue == 3 ? 28 : 18, -20) + iconLocation(walk));
        ButtonPtr cart = createButton(kUpgradeCart, mOlvi, false, false);
        placeIcon(cart, anchorOf(mOlvi) + scaled(100, mVenue == 5 ? -50 : -55) + iconLocation(cart));
        setCurrentUpgradeItem(kUpgradeCart);
    }

    std::shared_ptr<KMap> board = mMap;
    if (std::shared_ptr<KStageEndless> endless = getGameEndlessStage())
        if (endless->mMap)
            board = endless->mMap;
    if (board) {
        for (const std::shared_ptr<KElevator>& elevator : board->getElevators()) {
            ButtonPtr b = createButton(kUpgradeElevator, elevator, true, elevator->getLevel() > 1);
            const int floor = elevator->getFloors().empty() ? 0 : elevator->getFloors().front();
            // On the lobby door's left half: its right half may neighbour a
            // post (the mop beside the lodge's and the Regent's shafts).
            placeIcon(b, board->calculatePosition(floor, elevator->getColumn()) + scaled(20, 50) + iconLocation(b));
            mSelectedElevator = elevator;
            setCurrentUpgradeItem(kUpgradeElevator);
        }
        mSelectedElevator.reset();
    }

    if (mMap) {
        if (v != 2) {
            ButtonPtr b = createButton(kUpgradeFloor, mMap, false, false);
            placeIcon(b, (v == 5 ? scaled(125, 340) : v == 4 ? scaled(520, 330) : scaled(400, 200)) + iconLocation(b));
        }
        ButtonPtr lobby = createButton(kUpgradeLobbyFloor, mMap, false, false);
        // In the first hotel the lobby's tiles show right of the rug, clear
        // of the HUD.
        placeIcon(lobby, (v == 5 ? scaled(707, 419) : v == 1 ? scaled(700, 490) : scaled(400, 500)) +
                             iconLocation(lobby));
        // The lagoon's on the bare wall between room 202 and the ice machine.
        static const float kWall[5][2] = {{680, 204}, {600, 280}, {535, 282}, {637, 169}, {761, 96}};
        const int w = (v >= 1 && v <= 5) ? v - 1 : 0;
        ButtonPtr wall = createButton(kUpgradeWall, mMap, false, false);
        placeIcon(wall, scaled(kWall[w][0], kWall[w][1]) + iconLocation(wall));
    }
    showBuyButtons(false);

    for (const std::shared_ptr<KBeverageDispenser>& dispenser : mBeverageDispensers) {
        ButtonPtr b = createButton(kUpgradeBeverage, dispenser, true, dispenser->mUpgradeLevel == 3);
        ZI50::TVec2 p = v == 5 ? anchorOf(dispenser) + scaled(32, -20) : anchorOf(dispenser) + scaled(5, -20);
        placeIcon(b, p + iconLocation(b));
        if (v == 1)
            placeIcon(b, iconLocation(b) + scaled(20, 0));
    }
    if (mMopPost) {
        const bool top = mMopPost->getLevel() == 2;
        ButtonPtr b = createButton(kUpgradeMop, mMopPost, !top, false);
        ZI50::TVec2 i = iconLocation(b);
        // The manor's mop stands in the lobby left of the queue, nowhere
        // near a fixed place of its floor: its coin stands beside it, as in
        // the first two hotels.
        ZI50::TVec2 p = (v == 1 || v == 2 || v == 5) ? anchorOf(mMopPost) + i + scaled(15, 11)
                        : v == 3                     ? scaled(90, 440) + i
                                                     : scaled(770, 30) + i;
        placeIcon(b, p);
        if (v == 1)
            placeIcon(b, iconLocation(b) + scaled(-15, -30));
    }
    if (mWakeUpPhone) {
        ButtonPtr b = createButton(kUpgradeWakePhone, mWakeUpPhone, false, false);
        ZI50::TVec2 i = iconLocation(b);
        // Above the phone's right, where it hangs once bought.
        placeIcon(b, anchorOf(mWakeUpPhone) + i + scaled(40, -30));
    }
    if (mRadio && v >= 2) {
        ButtonPtr b = createButton(kUpgradeRadio, mRadio, false, false);
        ZI50::TVec2 i = iconLocation(b);
        placeIcon(b, anchorOf(mRadio) + i + scaled(40, -30));
    }
    keepCoinsOnPosts();
    showBuyButtons(false);

    if (mMap) {
        if (v >= 1 && v <= 3) {
            // The first hotel's paintings hang on the lobby wall.
            static const float kArt[3][2] = {{525, 395}, {270, 50}, {590, 170}};
            ButtonPtr b = createButton(kUpgradeArt, mMap, false, false);
            placeIcon(b, scaled(kArt[v - 1][0], kArt[v - 1][1]));
        }
        if (v >= 1 && v <= 4) {
            static const float kCounter[4] = {54, 80, 660, 90};
            ButtonPtr b = createButton(kUpgradeLobbyCounter, mMap, false, false);
            // The first hotel's desk stands at the lobby's right: the button
            // goes on its top corner, where a player looks for it.
            if (v == 1)
                placeIcon(b, scaled(625, 383) + iconLocation(b));
            else
                placeIcon(b, scaled(kCounter[v - 1], 500) + iconLocation(b));
        }
        if (v >= 1 && v <= 3) {
            // The first hotel's panels: on the lobby wall, between the bin
            // and the paintings.
            static const float kLobbyWall[3][2] = {{455, 375}, {30, 284}, {725, 285}};
            ButtonPtr b = createButton(kUpgradeLobbyWall, mMap, false, false);
            placeIcon(b, scaled(kLobbyWall[v - 1][0], kLobbyWall[v - 1][1]) + iconLocation(b));
        }
        if (v == 1 || v == 2) {
            ButtonPtr b = createButton(kUpgradeFlowers, mMap, false, false);
            placeIcon(b, v == 1 ? scaled(330, 300) + iconLocation(b) : scaled(157, 300));
        }
    }
    showRecomendedUpgrade();
    showBuyButtons(false);
}

KGameUpgrades::ButtonPtr KGameUpgrades::createButton(upgrade_t kind, const std::shared_ptr<KGameEntity>& owner,
                                                     bool useGivenSold, bool givenSold)
{
    auto button = std::make_shared<sUpgradeButton>();
    button->mType = kind;
    button->mEntity = owner;
    // A "sold" badge would claim she owns what this hotel has never offered.
    if (!sellsKind(kind))
        return button;
    mButtons.push_back(button);
    initButton(button, useGivenSold, givenSold);
    return button;
}

void KGameUpgrades::initButton(const ButtonPtr& button, bool useGivenSold, bool givenSold)
{
    const int money = KGameGlobal::GetInstance()->getCashBeforeLevel(mLevel);
    const bool sold = useGivenSold ? givenSold : nextSubTypeUpgrade(button->mType) == 0;
    if (sold)
        setSoldButton(button);
    else if (money < getUpgradeInfo(button->mType).mPrice)
        setCantBuyButton(button);
    else
        setBuyButton(button, false);
}

void KGameUpgrades::setButton(const ButtonPtr& button, bool buy, bool recommended)
{
    if (buy)
        setBuyButton(button, recommended);
    else
        setSoldButton(button);
}

// --- looks ---

bool KGameUpgrades::swapIcon(const ButtonPtr& button, const char* anim, ZI50::TVec2 offset, bool sold)
{
    // The new icon takes the old one's place (moved by offset) and visibility.
    ZI50::TVec2 at = offset;
    bool visible = true;
    if (button->mIcon) {
        at = at + button->mIcon->getLocation();
        visible = button->mIcon->IsVisible();
        mButtonsSprite->RemoveChild(button->mIcon);
    }
    button->mIcon = KFactory::createAnim(anim);
    button->mSold = sold;
    if (!button->mIcon)
        return false;
    mButtonsSprite->AddChild(button->mIcon);
    button->mIcon->setLocation(at);
    button->mIcon->SetVisible(visible);
    keepLabelsOnTop();
    return true;
}

void KGameUpgrades::keepLabelsOnTop()
{
    // A new icon goes last in the layer; the recommended labels must still
    // draw over every coin, or a neighbour's coin hides half the word.
    for (const ButtonPtr& button : mButtons)
        if (button->mRecommended && button->mRecommended->GetParent() == mButtonsSprite.get()) {
            std::shared_ptr<KGameSprite> label = button->mRecommended;
            mButtonsSprite->RemoveChild(label);
            mButtonsSprite->AddChild(label);
        }
}

void KGameUpgrades::setBuyButton(const ButtonPtr& button, bool recommended)
{
    if (button->mRecommended && !recommended)
        mButtonsSprite->RemoveChild(button->mRecommended);
    if (swapIcon(button, "hotel/upgrades_gui/anim_buyicon.xml", ZI50::TVec2(0, 0), false))
        setLabelBuyButton(button->mIcon);
}

void KGameUpgrades::setSoldButton(const ButtonPtr& button)
{
    if (button->mRecommended) {
        mButtonsSprite->RemoveChild(button->mRecommended);
        if (button->mRecommendedFade)
            spriteeffects::stopFadeInOut(button->mRecommendedFade);
    }
    // The sold badge is drawn centred as the coin is: it takes the coin's
    // place, so the player sees it on the thing that was bought.
    if (swapIcon(button, "hotel/upgrades_gui/anim_soldicon.xml", ZI50::TVec2(0, 0), true))
        setLabelSoldButton(button->mIcon, 1);
}

void KGameUpgrades::setCantBuyButton(const ButtonPtr& button)
{
    if (!swapIcon(button, "hotel/upgrades_gui/anim_cantbuyicon.xml", ZI50::TVec2(0, 0), false))
        return;
    if (button->mRecommended) {
        fadeRecommendedLabel(false, button);
        mButtonsSprite->RemoveChild(button->mRecommended);
    }
    setLabelBuyButton(button->mIcon);
}

void KGameUpgrades::setLabelBuyButton(const std::shared_ptr<KGameAnimatedSprite>& icon)
{
    if (!icon)
        return;
    icon->RemoveChildren();
    const ZI50::str text = kdialog::lookUp("button_symbol_upgrades_money");
    const int size = kScaled(20);
    const int box = kScaled(25);
    addLabelCopy(icon, text, size, box, ZI50::TColor(0, 0, 0, 1), 2.7f,
                 scaled(-1, -2) + scaled(-1, 0));
    addLabelCopy(icon, text, size, box, ZI50::TColor(1, 1, 1, 1), 2.7f, scaled(-2, -1));
}

void KGameUpgrades::setLabelSoldButton(const std::shared_ptr<KGameAnimatedSprite>& icon, int state)
{
    if (!icon)
        return;
    icon->RemoveChildren();
    const ZI50::str text = kdialog::lookUp("button_sold_upgrades");
    const int size = kScaled(15);
    const int box = kScaled(50);
    // Level, as the buy label's "$" reads: a word turned on its side is
    // hard to read at this size.
    const float angle = state == 2 ? 0.12f : 0.0f;
    const ZI50::TVec2 d = state == 2 ? scaled(-6, 4) : ZI50::TVec2(-1.5f * kGameScreenScale, (float)kScaled(3));
    addLabelCopy(icon, text, size, box, ZI50::TColor(0, 0, 0, 1), angle, d);
    addLabelCopy(icon, text, size, box, ZI50::TColor(1, 1, 1, 1), angle, d + scaled(-1, 1));
}

// --- refresh, showing, recommendation ---

void KGameUpgrades::updateBuyButtons()
{
    for (const ButtonPtr& button : mButtons) {
        if (button->mSold)
            continue;
        if (getUpgradeInfo(button->mType).mPrice > mCash)
            setCantBuyButton(button);
        else
            setBuyButton(button, (bool)button->mRecommended);
    }
    checkDisableStartButton();
}

void KGameUpgrades::showBuyButtons(bool show)
{
    if (mDialog)
        if (ZI50::TWindow* next = kdialog::child(mDialog, "continue", false))
            next->SetFlag(ZI50::TWindow::kVisible, true);
    if (!getGameEndlessStage())
        hideNotifier();
    for (const ButtonPtr& button : mButtons) {
        if (button->mIcon)
            button->mIcon->SetVisible(show);
        if (button->mRecommended) {
            button->mRecommended->SetVisible(show);
            fadeRecommendedLabel(false, button);
        }
    }
}

void KGameUpgrades::showRecomendedUpgrade()
{
    const ZI50::str id = KUpgradesManager::GetInstance()->getRecomendedUpgrade(mLevel);
    if (id.empty())
        return;
    std::shared_ptr<sUpgrade> upgrade = transformUpgradeCode(id);
    if (!upgrade)
        return;
    for (const ButtonPtr& button : mButtons) {
        if (button->mType != upgrade->mType || !button->mIcon)
            continue;
        button->mRecommendedFade = std::make_shared<KGameEntity>();
        button->mRecommended = KFactory::createSprite("hotel/upgrades_gui/recomended");
        if (!button->mRecommended)
            continue;
        mButtonsSprite->AddChild(button->mRecommended);
        button->mRecommended->setLocation(button->mIcon->getLocation() + scaled(25, 17));
        // Gold letters large enough to read at a glance on the dark ribbon.
        auto text = std::make_shared<KGameTextSprite>(
            kdialog::lookUp("Recommended_Upgrade"), kButtonFont, kScaled(kRecommendedTextSize),
            ZI50::TURect(kScaled(3), kScaled(8), kScaled(150), kScaled(300)), kLabelFlags,
            ZI50::TColor(0.94921875f, 0.7578125f, 0.046875f, 0.99609375f));
        button->mRecommended->AddChild(text);
        text->init();
        // The letters start past the ribbon's point.
        text->setLocation(text->getLocation() + scaled(5, 5));
        button->mRecommended->mDrawSpec.mAlpha = kRecommendedAlpha;
        standBesideCoin(button);
    }
}

std::vector<ZI50::TRect> KGameUpgrades::ribbonBoxes() const
{
    std::vector<ZI50::TRect> boxes;
    for (const ButtonPtr& button : mButtons)
        if (button->mRecommended && button->mRecommended->GetParent() && button->mRecommended->IsVisible())
            boxes.push_back(screenRectOf(button->mRecommended, 0));
    return boxes;
}

void KGameUpgrades::fadeRecommendedLabel(bool, const ButtonPtr& button)
{
    if (!button->mRecommended || !button->mRecommendedFade)
        return;
    spriteeffects::stopFadeInOut(button->mRecommendedFade);
    button->mRecommended->mDrawSpec.mAlpha = kRecommendedAlpha;
    // A gentle pulse that never fades the ribbon out of reading.
    spriteeffects::startFadeInOut(button->mRecommendedFade, button->mRecommended, 120, 0.02f, 1.0f, 0.75f, -1);
}

// --- the buy-stars button ---

bool KGameUpgrades::allStarsBuy() const
{
    if (!mMap)
        return true;
    for (const std::shared_ptr<KRoom>& room : mMap->getRooms())
        if (room->getRoomState() != KRoom::kStateLaundry && room->getLevel() <= 2)
            return false;
    return true;
}

void KGameUpgrades::checkDisableStartButton()
{
    if (!allStarsBuy() && mCash >= getUpgradeInfo(kUpgradeRoomStars).mPrice && mTutorialStep != 2 && !mEndless)
        enableStarsButton();
    else
        disableBuyStarsButton();
}

void KGameUpgrades::enableStarsButton()
{
    setStarsButtonLook(true);
}

void KGameUpgrades::disableBuyStarsButton()
{
    setStarsButtonLook(false);
}

void KGameUpgrades::setStarsButtonLook(bool enabled)
{
    if (mBuyStarsButton)
        mBuyStarsButton->SetTexture(ZI50::TTexture::Get(enabled ? "hotel/upgrades_gui/buystarbuttonnormal"
                                                                : "hotel/upgrades_gui/buystarbuttonlocked"));
    mBuyStarsEnabled = enabled;
    if (std::shared_ptr<KGameSprite> fx = getStarsFxSprite())
        fx->SetVisible(enabled);
}

void KGameUpgrades::setPriceStars()
{
    if (!mDialog)
        return;
    const ZI50::str price = ZI50::str::getFormattedUnsafe("%d", getUpgradeInfo(kUpgradeRoomStars).mPrice);
    const ZI50::str text = kdialog::lookUp("Buy_Star_Upgrade") + " " + kdialog::lookUp("Dollar_Sign") + price;
    if (kdialog::child(mDialog, "pricestars", false))
        kdialog::setText(mDialog, "pricestars",
                         ZI50::str("<outline color=\"000000\" size=2>") + text + "</outline>");
}

bool KGameUpgrades::showUpgrade(const ZI50::str& id) const
{
    if (id == getUpgradeIdOnVenue(KUpgradesManager::kRoomStarsId) || id == getUpgradeIdOnVenue("UPGRADE_BEVERAGES"))
        return true;
    std::shared_ptr<KUpgradesManager> manager = KUpgradesManager::GetInstance();
    const bool bought = manager->isUpgradePurchased(id, ZI50::str());
    const bool superior = manager->isUpgradeSuperiorPurchasedBeforeLevel(id, mLevel + 1);
    return (!bought || mEndless) && !(superior && !mEndless);
}
