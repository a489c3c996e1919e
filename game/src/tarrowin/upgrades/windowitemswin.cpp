// KWindowItemsWin: building the sprite tree, loading a venue's room, the
// display rule of one decoration, buying with its fireworks, the pop-ups
// and the star-bucks counter, the opening turn and the exit metrics.
// Depends on windowitemswin.h, dialogs/dialogwin.h and dialogcommon.h (the
// dialog's widgets), stage/gameglobal.h (stored purchases and star bucks),
// the factories, the logic root's messages, the game-state bus and the
// window manager's script.
#include "tarrowin/upgrades/windowitemswin.h"
#include "addons/fxsprite/fxfactory.h"
#include "cv/dbg.h"
#include "cv/gamestate.h"
#include "cv/particlesystem.h"
#include "cv/script.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "tarrowin/dialogs/dialogcommon.h"
#include "tarrowin/dialogs/dialogwin.h"
#include "tarrowin/stage/gameglobal.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"

namespace {
const char* const kFrameMap = "hotel/winitems/gui1.xml";
const char* const kHeroine = "hotel/winitems/olvi";
const char* const kBurstFx = "hotel/fx/explode.lua";
// About half a turn in radians. onUpdate() takes 0.0314159 off it per step, a hundredth part.
const float kSpinStartAngle = 3.1415901f;
// These bounds keep the venue worked out in loadWinItems() between 1 and 5 and the stored purchase
// numbers between 0 and 49.
const int kFirstLevel = 1;
const int kLastShopLevel = 50;
} // namespace

// mItems starts as ten null pointers that stay null until loadWinItems() has the catalogue loaded,
// which is why the loops over it test each pointer. The object is not yet owned by a shared_ptr
// here, so mSelf has to wait for init().
KWindowItemsWin::KWindowItemsWin(const ZI50::TVec2& position, KDialogWin* dialog)
    : mItems(kItems), mHoverItem(-1), mPressedItem(-1), mInfoShown(false), mPressed(false), mTutorialStep(-1),
      mStarBucks(0), mVenue(1), mSpinScale(1.0f), mSpinAngle(kSpinStartAngle), mSpinning(false), mDialog(dialog),
      mVisible(true), mLevel(0), mStarBucksSpent(0), mShown(false), mLastVipState(0), mTurns(0),
      mLuaHandle(std::make_shared<KWindowItemsWin*>(this))
{
    bindLuaFunctions();

    mDecorLayer = KFactory::createSprite(ZI50::str());
    setSprite(KFactory::createSprite(ZI50::str()));
    mFrame = KFactory::createSprite(ZI50::str());
    // A piece missing from the map costs only a debug line; the room is still built without it.
    for (const char* piece : {"gui1_1", "gui1_2"}) {
        if (std::shared_ptr<KGameSprite> frame = KFactory::createSpriteFromMap(kFrameMap, piece))
            mFrame->AddChild(frame);
        else
            ZI50::cvWriteDbg("Warning: VIP room: the frame map \"%s\" has no frame \"%s\"", kFrameMap, piece);
    }
    mVipGuestLayer = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
    mButtonLayer = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
    mPriceLayer = KFactory::createSprite(ZI50::str());
    mHeroinePicture = KFactory::createSprite(kHeroine);

    std::shared_ptr<KGameSprite> root = getSprite();
    for (const std::shared_ptr<KGameSprite>& layer :
         {mDecorLayer, mVipGuestLayer, mHeroinePicture, mFrame, mPriceLayer, mButtonLayer})
        root->AddChild(layer);

    root->setLocation(position);
    // The frame's map positions are screen positions.
    const ZI50::TVec2 at = mFrame->getLocation();
    mFrame->setLocation(ZI50::TVec2(at.x - kScaled(400), at.y - kScaled(300)));

    // The matrix is kept before any turn touches it: onUpdate() starts each step from this copy
    // and returns to it at the end. The Scale() after it uses 1.0 and so changes nothing yet.
    mSavedMatrix = root->mDrawSpec.mMatrix;
    root->mDrawSpec.mMatrix.Scale(mSpinScale);

    // The heroine stands by her top-left corner at the room's left edge.
    mHeroinePicture->mDrawSpec.mFlags = ZI50::TDrawSpec::kUseCenter;
    mHeroinePicture->mDrawSpec.mCenter = ZI50::TVec2(0, 0);
    mHeroinePicture->setLocation(ZI50::TVec2(0, (float)kScaled(195)));

    mFxLayer = KFactory::createSprite(ZI50::str());
    root->AddChild(mFxLayer);
}

KWindowItemsWin::~KWindowItemsWin()
{
    // The handle goes first, so a Lua global called from here on finds its weak handle expired
    // instead of a half-destroyed window.
    mLuaHandle.reset();
    releaseAllEffects();
}

// Must run once a shared_ptr owns the window, as weak_from_this() yields nothing before that. With
// mSelf empty, the fireworks queued by showItem() would do nothing. The purchase counter also
// restarts here; buyItem() raises it and trackingVIPExit() reports it.
void KWindowItemsWin::init()
{
    mSelf = std::static_pointer_cast<KWindowItemsWin>(weak_from_this().lock());
    if (ZI50::TGameState* bus = ZI50::TGameState::GetInstance())
        bus->SetState("NumUpgrades", 0);
}

void KWindowItemsWin::loadWinItems(int level)
{
    // Only the fifty story levels have a VIP room: a level outside them
    // would reach stored items beyond the fifty of the catalogue.
    if (level < kFirstLevel || level > kLastShopLevel) {
        const int kept = level < kFirstLevel ? kFirstLevel : kLastShopLevel;
        ZI50::cvWriteDbg("Warning: VIP room: level %d is not a story level; the room of level %d is shown", level,
                         kept);
        level = kept;
    }
    // Ten levels to a venue: level 10 gives 9 / 10 + 1 = 1, level 11 gives 2 and level 50 gives 5.
    mVenue = (level - 1) / 10 + 1;
    mLevel = level;
    loadItemsData();
    // The balance is not stored but worked out from the venue's earnings less the prices of what
    // is bought: 12 earned with items of 1 and 2 bought leaves 9. It needs the prices and bought
    // flags, so the items are loaded first.
    mStarBucks = KGameGlobal::GetInstance()->getTotalStartBucks(mVenue) - getTotalBoughtStartBucks();
    if (mLevel % 10 == 0)
        showVipGuest();
    // Labels come before buttons, because setStateButton() moves a label onto a locked button or
    // hides it on a bought one. The buttons also compare prices with mStarBucks, which must be set
    // by then.
    setPriceLabelItems();
    setStateItemButtons();
}

// --- queries ---

const std::shared_ptr<itemData>& KWindowItemsWin::getItem(int i) const
{
    // The result is a reference, so the empty answer for an index out of range has to outlive the
    // call.
    static const std::shared_ptr<itemData> none;
    return (i >= 0 && i < (int)mItems.size()) ? mItems[i] : none;
}

// The pointer is borrowed: mItems keeps ownership, and reloading the items may end its life, so it
// is not for keeping.
itemData* KWindowItemsWin::itemAt(int i, const char* what) const
{
    itemData* item = getItem(i).get();
    if (!item)
        ZI50::cvWriteDbg("Warning: VIP room: %s with no item %d (items are 0 to 9)", what, i);
    return item;
}

// Compares the price only, so a bought item can pass too; buyItem() tests mBought before it asks.
// A balance equal to the price is enough.
bool KWindowItemsWin::canBuyItem(int i) const
{
    const itemData* item = getItem(i).get();
    return item && mStarBucks >= item->mPrice;
}

bool KWindowItemsWin::isBoughtItem(int i) const
{
    const itemData* item = getItem(i).get();
    return item && item->mBought;
}

int KWindowItemsWin::getTotalBoughtStartBucks() const
{
    int sum = 0;
    for (const std::shared_ptr<itemData>& item : mItems)
        if (item && item->mBought)
            sum += item->mPrice;
    return sum;
}

int KWindowItemsWin::getCountItemPurchase() const
{
    int count = 0;
    for (const std::shared_ptr<itemData>& item : mItems)
        if (item && item->mBought)
            ++count;
    return count;
}

// --- the room ---

void KWindowItemsWin::showLItems(int i, bool bought, bool preview)
{
    // The look follows the arguments and not item->mBought, which lets a hover show the bought
    // look before any purchase. What was on the layer is taken off first, so two looks of one item
    // never stand together.
    itemData* item = itemAt(i, "showing the room look");
    if (!item)
        return;
    for (const std::shared_ptr<ZI50::TSprite>& sprite : item->mShownSprites)
        mDecorLayer->RemoveChild(sprite);
    // A bought look of its own marks an item that replaces part of the room. An item without one
    // only adds its base sprites, and those appear when bought is true.
    const bool replaces = !item->mBoughtSprites.empty();
    if (!bought && !replaces)
        return;  // an adding item shows nothing until it is bought
    const bool boughtLook = bought && replaces;
    const std::list<std::shared_ptr<ZI50::TSprite>>& sprites = boughtLook ? item->mBoughtSprites : item->mBaseSprites;
    const std::list<int>& layers = boughtLook ? item->mBoughtLayers : item->mBaseLayers;
    auto layer = layers.begin();
    for (const std::shared_ptr<ZI50::TSprite>& sprite : sprites) {
        // The layer list runs beside the sprite list; sprites past its end go to layer 0.
        sprite->SetLayer(layer != layers.end() ? *layer++ : 0);
        // A previewed adding item is half transparent, while a replacing item is previewed at full
        // strength. The purchase calls this again without preview, which brings the alpha back to
        // 1.
        if (bought)
            sprite->mDrawSpec.mAlpha = (!replaces && preview) ? 0.5f : 1.0f;
        mDecorLayer->AddChild(sprite);
    }
    // Remembered so that the next call knows what to take off.
    item->mShownSprites = sprites;
}

void KWindowItemsWin::showItem(int i, bool bought)
{
    itemData* item = itemAt(i, "showing a bought item");
    if (!item)
        return;
    showLItems(i, bought, false);
    // The last purchase's bursts leave the tree before their effects go back to the pool, so the
    // layer no longer holds a sprite that the pool may hand out again.
    mFxLayer->RemoveChildren();
    releaseEffects(mBursts);
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance();
    std::weak_ptr<KGameEntity> owner = mSelf;
    // The queued call holds the window weakly: it neither keeps the window alive nor touches it
    // once it is gone.
    std::weak_ptr<KWindowItemsWin> self = mSelf;
    for (const ZI50::TVec2& spot : item->mFireworkSpots) {
        const ZI50::TVec2 at(spot.x - kScaled(300), spot.y - kScaled(200));
        root->notify(
            [self, at]() {
                if (std::shared_ptr<KWindowItemsWin> live = self.lock())
                    live->fireWorksEffect(at);
            },
            0, owner, 1);
    }
}

void KWindowItemsWin::fireWorksEffect(const ZI50::TVec2& point)
{
    auto burst = std::make_shared<KGameSprite>();
    burst->setLocation(point);
    // The window keeps only a weak handle, stored in mBursts so the effect can be given back
    // later. If no effect is to be had, an empty sprite is added and the sound still plays.
    std::weak_ptr<TFxSprite> handle = KFxFactory::getInstance()->getFXSprite(kBurstFx, false);
    if (std::shared_ptr<TFxSprite> fx = handle.lock()) {
        if (ZI50::TScript* script = fx->GetParticleSystem().GetScript()) {
            script->DoLuaString("gActiveTime = 2.5;");
            script->DoLuaString("SetBlendMode(kBlendNormal);");
        }
        burst->AddChild(fx);
        mBursts.push_back(handle);
    }
    mFxLayer->AddChild(burst);
    kdialog::playSound("audio/sfx/sfx_fireworks");
}

// --- pop-ups and the counter (widgets of the dialog) ---

void KWindowItemsWin::showInfoItem(bool show)
{
    // Set even without a dialog, since the mouse handlers read this flag to ignore hovers and
    // presses while the pop-up is open.
    mInfoShown = show;
    if (!mDialog)
        return;
    kdialog::show(mDialog, "infoItem", show);
    // While the lesson runs its Skip stands there instead: the lesson's end
    // brings Next Level.
    kdialog::show(mDialog, "continue", !show && mTutorialStep < 0);
}

void KWindowItemsWin::showInfoItemBuy(int i)
{
    showInfoItemOffer(i, true);
}

void KWindowItemsWin::showInfoItemCantBuy(int i)
{
    showInfoItemOffer(i, false);
}

void KWindowItemsWin::showInfoItemOffer(int i, bool affordable)
{
    const itemData* item = itemAt(i, "offering");
    if (!item)
        return;
    showInfoItem(true);
    if (!mDialog)
        return;
    // The item's name, numbered as its saved purchase.
    kdialog::setText(mDialog, "itemName",
                     kdialog::lookUp(ZI50::str::getFormatted("vip_item_%d", 10 * mVenue + i - 10)));
    // A price of 1 has its own text key, for the singular.
    kdialog::setText(mDialog, "costText",
                     kdialog::lookUp(item->mPrice == 1 ? "outro_viproom_cost_one" : "outro_viproom_cost",
                                     ZI50::str::getFormatted("%d", item->mPrice)));
    const char* question = affordable ? "SPECIALROOM_WANTBUY" : "SPECIALROOM_NOTMONEY";
    kdialog::setText(mDialog, "questionB", kdialog::lookUp(question));
    // The two sets of buttons exclude each other: a yes and no pair for an affordable item, a lone
    // "ok" otherwise.
    kdialog::show(mDialog, "yesBuy", affordable);
    kdialog::show(mDialog, "noBuy", affordable);
    kdialog::show(mDialog, "ok", !affordable);
}

void KWindowItemsWin::setDialogStartBuks()
{
    if (!mDialog)
        return;
    kdialog::setText(mDialog, "startBuksText", ZI50::str::getFormatted("%d", mStarBucks));
    kdialog::show(mDialog, "startBuksText", true);
}

// --- buying ---

void KWindowItemsWin::buyItem()
{
    // The item comes from the last press, which onMouseDown() recorded. It is not cleared after a
    // purchase, so a repeated call arrives with the same item and is stopped by the mBought test.
    const int i = mPressedItem;
    itemData* item = getItem(i).get();
    if (!item) {
        // The script asked before any press: nothing is offered.
        ZI50::cvWriteDbg("Warning: VIP room: \"buyItems\" with no item pressed; nothing bought");
    } else if (item->mBought) {
        // A second "buyItems" for the same offer must not charge twice.
        ZI50::cvWriteDbg("Warning: VIP room: item %d is already bought; nothing charged", i);
    } else if (canBuyItem(i)) {
        showItem(i, true);
        // The flag and the balance change before the counter, the guest and the buttons are
        // refreshed, as those are drawn from them.
        item->mBought = true;
        mStarBucks -= item->mPrice;
        setDialogStartBuks();
        // Purchases are numbered across venues: item 0 of venue 1 is 0, item 4 of venue 3 is 30 +
        // 4 - 10 = 24, and item 9 of venue 5 is 49.
        KGameGlobal::GetInstance()->setSpecialRoomItemBought(10 * mVenue + i - 10);
        if (mLevel % 10 == 0)
            showVipGuest();
        // The whole row is rebuilt, since a smaller balance can lock other items: with 3 star
        // bucks and two items at 2, buying one leaves 1 and the other turns locked.
        setStateItemButtons();
        if (ZI50::TGameState* bus = ZI50::TGameState::GetInstance())
            bus->SetState("++NumUpgrades", 1);
        // Counts this window's purchases only, for the exit metrics; earlier visits show up in
        // mStarBucks alone.
        mStarBucksSpent += item->mPrice;
        kdialog::playSound("audio/sfx/sfx_vipupgrade");
        nextPartTutorial();
        // Asked after the purchase is stored, so that the item just bought counts towards the
        // unlock.
        if (KGameGlobal::GetInstance()->isUnlockedEndlessHard(mVenue))
            showItemsPurchaseMessage();
    }
    showInfoItem(false);
    // The hover is dropped without highlightItem(), which would put the unbought look back over
    // the decoration just bought.
    mHoverItem = -1;
}

void KWindowItemsWin::cancelBuyItem()
{
    showInfoItem(false);
    // Takes the preview out of the room again; with no hovered item, highlightItem() returns at
    // once on -1.
    highlightItem(mHoverItem, false);
    mHoverItem = -1;
}

// --- the turn, drawing, metrics ---

void KWindowItemsWin::transition()
{
    // This only arms the turn; onUpdate() carries it out and runs what follows it.
    mSpinning = true;
    mSpinScale = 1.0f;
    mSpinAngle = kSpinStartAngle;
    mTurns += 1;
}

void KWindowItemsWin::onUpdate(int)
{
    std::shared_ptr<KGameSprite> root = getSprite();
    if (!mSpinning || !root)
        return;
    ZI50::TMat3& matrix = root->mDrawSpec.mMatrix;
    // Starting from the saved matrix keeps the steps from piling up, as the angle and scale are
    // already running totals.
    matrix = mSavedMatrix;
    mSpinScale += 0.005f;
    mSpinAngle -= 0.0314159f;
    matrix.Rotate(mSpinAngle);
    matrix.Scale(mSpinScale);
    // The turn starts at full size, so it ends at its first step.
    if (mSpinScale < 1.0f)
        return;
    // Only the opening turn greets the player; the closing one (Continue)
    // leaves the suite quietly, or the VIP guest's remark and the lesson
    // would come again over the next screen.
    const bool opening = !mShown;
    mShown = true;
    mLastVipState = getStateVipGuest();
    // The step above left the room turned by about 3.11 radians, so the matrix is rebuilt upright
    // and at full size.
    matrix = mSavedMatrix;
    matrix.Rotate(0.0f);
    matrix.Scale(1.0f);
    mSpinning = false;
    if (!opening)
        return;
    if (mDialog)
        mDialog->setState(1);
    // The lesson belongs to level 2 alone; its pages are loaded before the first is shown.
    if (mLevel == 2) {
        loadTutorial();
        setPartTutorial(0);
    }
    // The guest speaks at once only when nothing is left to buy; else the
    // player spends the star-bucks just won first (showVerdictIfDue).
    if (mLevel % 10 == 0) {
        mVerdictDue = canAffordAnItem();
        if (!mVerdictDue)
            showItemsPurchaseMessage();
    }
    setDialogStartBuks();
}

void KWindowItemsWin::draw()
{
    if (mVisible)
        KGameEntity::draw();
}

void KWindowItemsWin::trackingVIPExit()
{
    ZI50::TGameState* bus = ZI50::TGameState::GetInstance();
    if (!bus)
        return;
    // The spent total is put on the bus before the status block below names it as a state to add.
    // The block opens with "begin-status" and closes with "end-status", so the additions must stay
    // between them.
    bus->SetState("StarbucksSpent", mStarBucksSpent);
    bus->SetState("begin-status", "VIPScreenExit");
    bus->SetState("add-value", mLevel + 1);
    bus->SetState("add-timer", "PlayTime");
    bus->SetState("add-state", "NumUpgrades");
    bus->SetState("add-state", "StarbucksSpent");
    bus->SetState("add-state", "UselessClicks");
    bus->SetState("end-status", "VIPScreenExit");
}

// --- helpers ---

void KWindowItemsWin::releaseEffects(std::vector<std::weak_ptr<TFxSprite>>& effects)
{
    // With no effect factory there is no pool to return to, so the handles are just forgotten.
    // Clearing the list in both cases keeps an effect from being given back twice through it.
    if (!KFxFactory::kgInstance) {
        effects.clear();
        return;
    }
    for (const std::weak_ptr<TFxSprite>& fx : effects)
        KFxFactory::kgInstance->resetFxUse(fx);
    effects.clear();
}

void KWindowItemsWin::releaseAllEffects()
{
    releaseEffects(mBursts);
    for (const std::shared_ptr<itemData>& item : mItems) {
        if (!item)
            continue;
        releaseEffects(item->mEffects);
        // The glow is a single handle, so it is wrapped in a list for releaseEffects(). Only that
        // copy is cleared; item->mGlow itself stays as it was.
        std::vector<std::weak_ptr<TFxSprite>> glow{item->mGlow};
        releaseEffects(glow);
    }
}

void KWindowItemsWin::queueLua(const ZI50::str& call)
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TScript* script = manager ? manager->GetScript() : nullptr;
    if (!script) {
        ZI50::cvWriteDbg("Warning: VIP room: no script to call %s", call.c_str());
        return;
    }
    // The call is wrapped in a function and queued, so it runs when the script works through
    // gCommandQueue and not here. The global gTempFunction is overwritten by the next call, but
    // the table holds the function itself, so earlier entries survive.
    script->DoLuaString(ZI50::str("gTempFunction = function()   ") + call +
                        "; end; table.insert( gCommandQueue,gTempFunction ); ");
}
