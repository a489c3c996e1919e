// KWindowItemsWin: the row of ten item buttons along the bottom of the VIP
// room, their price labels, the hover that previews a decoration in the
// room, and the press and release that open the buy pop-up. A button's look
// follows its item: bought (with a glow), affordable, or locked (the
// forbidden sign, with the price on the button). Icons are frames of the
// venue's maps "icons1.xml" (pressed, idle, hovered per item) and
// "icons1locked.xml" (idle, then pressed or hovered); their touch area is
// the Lua table "vip_buttons" of the win dialog's script.
// Depends on windowitemswin.h, the factories, the texture maps, the cursor,
// the effect pool and the game-state bus.
#include "tarrowin/upgrades/windowitemswin.h"
#include "addons/fxsprite/fxfactory.h"
#include "cv/dbg.h"
#include "cv/gamestate.h"
#include "tarrowin/dialogs/dialogcommon.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/media/texturemap.h"
#include "toskel/screenscale.h"

namespace {
const char* const kForbiddenSign = "hotel/misc/forbiddensign";
const char* const kGlowFx = "hotel/fx/globwinitems.lua";
const char* const kButtonLabelFont = "fonts/barmeno.mvec";
const int kLabelLayer = 100;
// Design places on a locked button, per item: the forbidden sign (y 45)
// and the price label.
const float kSignX[KWindowItemsWin::kItems] = {130, 129, 130, 130, 130, 122, 122, 122, 120, 119};
const float kLockedLabel[KWindowItemsWin::kItems][2] = {{50, 104}, {47, 101}, {48, 99}, {43, 98}, {41, 98},
                                                        {40, 98},  {38, 98},  {35, 99}, {34, 101}, {32, 103}};

// Where a price label stands in the price layer.
ZI50::TVec2 labelHome(int i)
{
    const ZI50::TVec2 p = KWindowItemsWin::getLocNotSing(i);
    return ZI50::TVec2(p.x - kScaled(402), p.y - kScaled(300));
}

void countUselessClick()
{
    if (ZI50::TGameState* bus = ZI50::TGameState::GetInstance())
        bus->SetState("++UselessClicks", 1);
}
} // namespace

ZI50::TVec2 KWindowItemsWin::getLocNotSing(int i)
{
    // Three x values keep their fraction: they are not rounded.
    static const float kPoints[kItems][2] = {{168, 618}, {234, 616}, {302, 612},   {366, 612},   {433, 611},
                                             {501, 611}, {567.5f, 612}, {634.6f, 614}, {701.6f, 616}, {768, 618}};
    if (i < 0 || i >= kItems)
        return scaled(128, 580);
    const float x = kPoints[i][0];
    const bool exact = (i >= 6 && i <= 8);
    return ZI50::TVec2(exact ? x * kGameScreenScale : (float)kScaled(x), (float)kScaled(kPoints[i][1]));
}

void KWindowItemsWin::setPriceLabelItems()
{
    for (int i = 0; i < kItems; ++i) {
        itemData* item = mItems[i].get();
        if (!item)
            continue;
        if (item->mPriceLabel && item->mPriceLabel->GetParent())
            item->mPriceLabel->GetParent()->RemoveChild(item->mPriceLabel);
        const ZI50::str text = ZI50::str::getFormatted("<outline color='ffffff' size='2'>%d</outline>", item->mPrice);
        std::shared_ptr<KGameTextSprite> label =
            KFactory::createTextSprite(text, kButtonLabelFont, kScaled(16), ZI50::TURect(0, 0, kScaled(100), kScaled(100)),
                                       0, ZI50::TColor(0, 0, 0, 1));
        if (!label)
            continue;
        mPriceLayer->AddChild(label);
        label->setLocation(labelHome(i));
        item->mPriceLabel = label;
    }
}

void KWindowItemsWin::setStateItemButtons()
{
    for (int i = 0; i < kItems; ++i)
        setStateButton(i, kIconIdle, true);
}

void KWindowItemsWin::setStateButton(int i, stateIcon state, bool glow)
{
    itemData* item = itemAt(i, "a button");
    if (!item)
        return;
    if (item->mButton)
        mButtonLayer->RemoveChild(item->mButton);
    std::vector<std::weak_ptr<TFxSprite>> oldGlow{item->mGlow};
    releaseEffects(oldGlow);
    item->mGlow.reset();

    const std::shared_ptr<KGameTextSprite>& label = item->mPriceLabel;
    std::shared_ptr<KGameSprite> button;
    if (!item->mBought && item->mPrice > mStarBucks) {
        const int look = (state == kIconIdle || state == kIconHover) ? state : 2;
        button = getItemWinSp(2 * i + look - 1, true, false);
        if (std::shared_ptr<KGameSprite> sign = KFactory::createSprite(kForbiddenSign)) {
            button->AddChild(sign);
            sign->setLocation(scaled(kSignX[i], 45));
        }
        if (label) {
            label->SetVisible(true);
            button->AddChild(label);
            label->setLocation(scaled(kLockedLabel[i][0], kLockedLabel[i][1]));
            label->SetLayer(kLabelLayer);
        }
    } else {
        button = item->mBought ? getBoughtItemSp(i) : nullptr;
        if (!button)
            button = getItemWinSp(3 * i + state, true, true);
        if (label && !item->mBought) {
            label->SetVisible(true);
            if (label->GetParent() != mPriceLayer.get()) {
                // A label left on an older locked button comes home.
                mPriceLayer->AddChild(label);
                label->setLocation(labelHome(i));
            }
        } else if (label) {
            label->SetVisible(false);
        }
        if (item->mBought && glow) {
            std::weak_ptr<TFxSprite> handle = KFxFactory::getInstance()->getFXSprite(kGlowFx, false);
            if (std::shared_ptr<TFxSprite> fx = handle.lock()) {
                button->AddChild(fx);
                item->mGlow = handle;
            }
        }
    }
    item->mButton = button;
    mButtonLayer->AddChild(button);
    button->setLocation(ZI50::TVec2((float)(kScaled(114) + i * kScaled(69)), (float)kScaled(515)));
}

std::shared_ptr<KGameSprite> KWindowItemsWin::mapFrame(const ZI50::str& map, int number)
{
    KTextureMap frames(map);
    if (number < 1 || (size_t)number > frames.getFrameCount())
        return {};
    auto sprite = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
    sprite->SetTexture(frames.GetTexture());
    sprite->mDrawSpec = frames.GetDrawSpec(number);
    return sprite;
}

// A bought item's button: the picture after the thirty of the three looks,
// which has no price tag (a bought item has no price left to show). Empty
// when the map has no such picture: the idle look stands in.
std::shared_ptr<KGameSprite> KWindowItemsWin::getBoughtItemSp(int i)
{
    std::shared_ptr<KGameSprite> sprite =
        mapFrame(ZI50::str::getFormatted("hotel/winitems/venue%d/icons1.xml", mVenue), 3 * (int)mItems.size() + i + 1);
    if (!sprite)
        return sprite;
    sprite->setLocation(scaled(125, -13));
    sprite->initTouchArea("vip_buttons");
    return sprite;
}

std::shared_ptr<KGameSprite> KWindowItemsWin::getItemWinSp(int index, bool, bool normal)
{
    const ZI50::str map =
        ZI50::str::getFormatted("hotel/winitems/venue%d/icons1%s", mVenue, normal ? ".xml" : "locked.xml");
    std::shared_ptr<KGameSprite> sprite = mapFrame(map, index + 1);
    if (!sprite) {
        // The button still takes taps; it only has no picture.
        ZI50::cvWriteDbg("Warning: VIP room: \"%s\" has no frame %d", map.c_str(), index + 1);
        sprite = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
    }
    sprite->setLocation(scaled(125, -13));
    sprite->initTouchArea("vip_buttons");
    return sprite;
}

void KWindowItemsWin::highlightItem(int i, bool on)
{
    if (i < 0)
        return;
    if (mHoverItem >= 0)
        showLItems(mHoverItem, false, false);
    showLItems(i, on, true);
    mHoverItem = on ? i : -1;
}

bool KWindowItemsWin::onMouseMove(int x, int y)
{
    if (mInfoShown || tutorialBlocksInput())
        return false;
    int hovered = -1;
    for (int i = 0; i < kItems && hovered < 0; ++i) {
        const itemData* item = mItems[i].get();
        if (item && !item->mBought && item->mButton && item->mButton->hitTestTouchArea(x, y))
            hovered = i;
    }
    if (hovered < 0) {
        KGameCursor::ChangeCursor(0);
        if (mHoverItem >= 0) {
            setStateButton(mHoverItem, kIconIdle, false);
            highlightItem(mHoverItem, false);
        }
        return false;
    }
    KGameCursor::ChangeCursor(1);
    if (hovered == mHoverItem)
        return true;
    if (mHoverItem >= 0)
        setStateButton(mHoverItem, kIconIdle, true);
    highlightItem(hovered, true);
    kdialog::playSound("audio/sfx/sfx_upgrade_rollover");
    setStateButton(hovered, kIconHover, false);
    return true;
}

bool KWindowItemsWin::onMouseDown(int x, int y)
{
    onMouseMove(x, y);
    if (mInfoShown || tutorialBlocksInput())
        return false;
    if (mHoverItem < 0) {
        countUselessClick();
        return false;
    }
    mPressedItem = mHoverItem;
    setStateButton(mPressedItem, kIconPressed, true);
    mPressed = true;
    return true;
}

bool KWindowItemsWin::onMouseUp(int, int)
{
    if (!mPressed)
        return false;
    mPressed = false;
    if (tutorialBlocksInput())
        return false;
    if (mPressedItem < 0) {
        countUselessClick();
        return false;
    }
    if (canBuyItem(mPressedItem))
        showInfoItemBuy(mPressedItem);
    else
        showInfoItemCantBuy(mPressedItem);
    setStateButton(mPressedItem, kIconIdle, true);
    return true;
}
