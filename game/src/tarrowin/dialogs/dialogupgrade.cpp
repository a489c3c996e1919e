// KDialogUpgrade: making the shop, setting the screen up, the pop-up, the
// notifier, the cash label, the shown and hidden buttons, and purchases;
// KDialogUpgradeStarFx: the star effect.
// Depends on dialogupgrade.h, dialogcommon.h, upgrades/upgradesbutton.h,
// stage/stage.h, stage/stageendless.h, stage/gameglobal.h, the logic roots,
// the game-state bus, the renderer and the window manager's script.
#include "tarrowin/dialogs/dialogupgrade.h"
#include "cv/dbg.h"
#include "cv/gamestate.h"
#include "cv/image.h"
#include "cv/renderer.h"
#include "cv/script.h"
#include "cv/windowscript.h"
#include "cv/textwindow.h"
#include "cv/texture.h"
#include "cv/windowmanager.h"
#include "cv/windowstyle.h"
#include "tarrowin/dialogs/dialogcommon.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/stageendless.h"
#include "tarrowin/upgrades/upgradesbutton.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/logic/gamescript.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <lua.hpp>

namespace {
// The call is appended to the script's command queue, so HideButtonSkip runs when the script works
// through that queue and not at the moment this string is executed.
const char* const kHideSkipButton =
    "gTempFunction = function()   HideButtonSkip(); end; table.insert( gCommandQueue,gTempFunction ); ";

// Gives 0 when there is no Lua state or the global is not a number, so callers cannot tell a
// missing global from a real 0. The pop keeps the stack balanced in both cases.
int luaGlobalInt(const char* name)
{
    lua_State* L = kGameLuaState();
    if (!L)
        return 0;
    lua_getglobal(L, name);
    int value = lua_isnumber(L, -1) ? (int)lua_tonumber(L, -1) : 0;
    lua_pop(L, 1);
    return value;
}

// Callers test the result for null, because a script may leave the child out or give it another
// window type.
template <class T>
T* childOf(ZI50::TWindow* dialog, const char* name, bool required = true)
{
    return ZI50::TWindow::GetCast<T>(kdialog::child(dialog, name, required));
}
} // namespace

// The shop is set up here, before the window has children; PostChildrenInit later connects it to
// the widgets.
KDialogUpgrade::KDialogUpgrade() : mPriceColor(0, 0, 0, 1), mSelf(std::make_shared<KDialogUpgrade*>(this))
{
    bindLuaFunctions();
    // Outside an endless game the previous shop is deleted before getInstance asks for one. During
    // an endless game it is kept, so what it holds, such as the cash already spent, carries over
    // between visits.
    if (!getStageEndless())
        KGameUpgrades::deleteInstance();
    std::shared_ptr<KGameUpgrades> shop = KGameUpgrades::getInstance();
    mGameUpgrades = shop;
    shop->init(false);
    // The "upgrades" root is selected and emptied before the shop goes in, so nothing from an
    // earlier visit remains beside it. The root shares ownership of the shop, while the dialog
    // keeps only a weak pointer and locks it at each use.
    KGameLogic::selectNamedInstance("upgrades");
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance();
    root->removeAllEntity();
    root->addEntity(shop);
    root->getStateMachine()->setState(0);
    if (ZI50::TGameState* bus = ZI50::TGameState::GetInstance())
        bus->SetState("++PlayedSimpleGame", 0);
}

KDialogUpgrade::~KDialogUpgrade()
{
    mSelf.reset();
    // The shop can outlive the dialog, so its pointer back is cleared, but only if it still names
    // this dialog and not another one.
    if (std::shared_ptr<KGameUpgrades> shop = mGameUpgrades.lock())
        if (shop->getDialog() == this)
            shop->setDialog(nullptr);
}

void KDialogUpgrade::OnParentModalPopped()
{
    // In an endless game the running stage takes over the results of the shop visit when the
    // screen closes. A story game has no such stage, so nothing happens.
    if (std::shared_ptr<KStageEndless> endless = getStageEndless())
        endless->initFromUpgrades();
}

void KDialogUpgrade::forgetShop(KGameUpgrades* shop)
{
    // A shop that calls this from its own destructor has already expired, and lock would give null
    // and match nothing, so the expired case is tested first. A different shop that is still alive
    // stays attached.
    if (mGameUpgrades.expired() || mGameUpgrades.lock().get() == shop)
        mGameUpgrades.reset();
}

void KDialogUpgrade::init()
{
    KGameLogic::deleteInstance("outro");
}

std::shared_ptr<KStageEndless> KDialogUpgrade::getStageEndless()
{
    return KGameUpgrades::getGameEndlessStage();
}

void KDialogUpgrade::PostChildrenInit(ZI50::TWindowStyle& style)
{
    KWindow::PostChildrenInit(style);
    std::shared_ptr<KGameUpgrades> shop = mGameUpgrades.lock();
    if (!shop) {
        ZI50::cvWriteDbg("Warning: the upgrade screen opened without its shop");
        return;
    }
    // The shop must know its dialog before the steps below, since its button and cash updates may
    // need to reach the widgets.
    shop->setDialog(this);
    init();
    const int level = luaGlobalInt("gSelected");
    if (kdialog::child(this, "scoreUpgScreen", false))
        kdialog::setText(this, "scoreUpgScreen", ZI50::str("Cash: ") + kdialog::intToString(shop->getCash()));
    // The pop-up picture is hidden through its alpha, while its buttons are hidden through their
    // visible flag; setGlobalStrForUpgPopUp and hidePop follow the same split.
    if (ZI50::TImage* pop = childOf<ZI50::TImage>(this, "upPop"))
        pop->SetAlpha(0);
    kdialog::show(this, "confirmupgrade", false);
    kdialog::show(this, "cancelupgrade", false);
    // The price colour set by the script is remembered here, before the pop-up can turn the price
    // red, so that it can be restored for an upgrade the player can afford.
    if (ZI50::TText* price = childOf<ZI50::TText>(this, "upgradePrice"))
        if (price->GetGraphic())
            mPriceColor = price->GetGraphic()->GetColor();

    if (std::shared_ptr<KStageEndless> endless = getStageEndless()) {
        // The endless score doubles as the purse, so what was already spent in the shop is taken
        // off: a score of 5000 with 1200 spent leaves 3800.
        shop->setCash(endless->mScore - shop->getCashSpent(), true);
        showButton(false, "continue");
        showButton(true, "ContinueEndless");
        if (ZI50::TWindowScript* script = ZI50::TWindowManager::GetInstance()->GetScript())
            script->DoLuaString(kHideSkipButton);
        shop->updateBuyButtons();
    } else {
        // In the story, the money is what the player held before the level named by the script's
        // gSelected, not a running score.
        shop->setCash(KGameGlobal::GetInstance()->getCashBeforeLevel(level), true);
        ZI50::cvWriteDbg("The shop before level %d opens with %d to spend", level, shop->getCash());
        showButton(true, "continue");
        showButton(false, "ContinueEndless");
        // A plain stage of the coming level waits in "game" (the level
        // window builds the scene when it opens).
        KGameLogic::deleteInstance("game");
        auto stage = std::make_shared<KStage>();
        stage->setLevel(stage->getRealLevel());
        KGameLogic::getInstance("game")->addEntity(stage);
        shop->setMouseCursorsForStarsSale((int)style.GetNumber("starClickID", 0),
                                          (int)style.GetNumber("starRolloverID", 0),
                                          (int)style.GetNumber("starStandardID", 0));
    }
    // This clears the visible flag, which is separate from the alpha and enabled state that
    // showButton sets, and it does so in both kinds of game.
    kdialog::show(this, "continue", false, false);
    shop->storeNewRoomsAndElevators();
}

// --- the pop-up ---

void KDialogUpgrade::setGlobalStrForUpgPopUp(upgrade_t kind, int level, bool withLevel)
{
    // Fills the pop-up for one upgrade and shows it. It sets no position; setPopPosition does
    // that.
    std::shared_ptr<KGameUpgrades> shop = mGameUpgrades.lock();
    if (!shop)
        return;
    ZI50::TImage* pop = childOf<ZI50::TImage>(this, "upPop");
    if (pop)
        pop->SetAlpha(1);
    const upgrade_info_t row = shop->getUpgradeInfo(kind);
    // The id is kept so that ClickUpgrade, called with an empty id, buys what the pop-up is
    // showing.
    mSelectedUpgradeId = row.mId;
    mPopUpNameKey = row.mNameKey;
    // Upgrades with a name for each level add the number to the key, so level 3 looks up the name
    // key followed by 3.
    if (withLevel)
        mPopUpNameKey = mPopUpNameKey + kdialog::intToString(level);
    kdialog::setText(this, "upgradeName", kdialog::lookUp(mPopUpNameKey));
    kdialog::setText(this, "upgradePrice", kdialog::lookUp("price_caption", kdialog::intToString(row.mPrice)));
    // Cash equal to the price is enough. This one test decides the price colour, the grey or
    // normal picture, the confirm button and the description, so they always agree.
    const bool cantAfford = shop->getCash() < row.mPrice;
    if (ZI50::TText* price = childOf<ZI50::TText>(this, "upgradePrice"))
        price->SetColor(cantAfford ? ZI50::TColor(1, 0, 0, 1) : mPriceColor);
    if (pop) {
        std::shared_ptr<KGameSprite> art =
            KFactory::createSprite(cantAfford ? "hotel/upgrades_gui/popupgrey" : "hotel/upgrades_gui/popup");
        if (art)
            pop->SetTexture(art->GetTexture(), 1.0f);
    }
    // Without enough money only the cancel button is offered, and the description is replaced by
    // the "upgrade_cant_buy" text.
    kdialog::show(this, "confirmupgrade", !cantAfford);
    mPopUpDescriptionKey = cantAfford ? ZI50::str("upgrade_cant_buy") : row.mDescriptionKey;
    const ZI50::str description = kdialog::lookUp(mPopUpDescriptionKey);
    // The rest upgrade in venue 2 gets a tighter line height, 15 instead of 18. It is set before
    // the text below is written.
    if (ZI50::TText* text = childOf<ZI50::TText>(this, "upgradeDescription"))
        if (text->GetGraphic())
            text->GetGraphic()->SetLineHeight(kind == kUpgradeRest && shop->mVenue == 2 ? 15 : 18);
    kdialog::setText(this, "upgradeDescription", description);
    for (const char* name : {"upgradeName", "upgradePrice", "upgradeDescription", "cancelupgrade"})
        kdialog::show(this, name, true);
}

void KDialogUpgrade::setPopPosition(int x, int y)
{
    // These must match the size of the pop-up picture, since the flip and the ribbon test both
    // work with them.
    const int w = kScaled(300);
    const int h = kScaled(240);
    // Unsigned on purpose: a point left of or above the dialog counts as too
    // far right or down, and the pop-up opens towards the other side.
    int px = (unsigned)(x + w) < GetWindowWidth() ? x : x - w;
    // The pop-up opens down and right of the point if it fits, otherwise up and left. At scale 1
    // in a window 600 high, y 100 stays because 340 is below 600, while y 400 would reach 640 and
    // becomes 160. Ending exactly on the edge also flips.
    int py = (unsigned)(y + h) < GetWindowHeight() ? y : y - h;
    // The position has to be final here, because the two buttons are placed relative to it and
    // would otherwise come apart from the picture.
    keepOffRibbons(w, h, &px, &py);
    if (ZI50::TWindow* pop = kdialog::child(this, "upPop"))
        pop->SetWindowPos(px, py);
    if (ZI50::TWindow* cancel = kdialog::child(this, "cancelupgrade"))
        cancel->SetWindowPos(px + kScaled(50), py + kScaled(160));
    if (ZI50::TWindow* confirm = kdialog::child(this, "confirmupgrade"))
        confirm->SetWindowPos(px + kScaled(170), py + kScaled(160));
}

void KDialogUpgrade::keepOffRibbons(int w, int h, int* px, int* py) const
{
    // A pop-up opened beside a coin lay over the Recommended ribbon (the
    // ribbon hangs right of its coin, level with it), hiding the very advice
    // the player weighs while deciding. The pop-up then moves the least way
    // that clears every ribbon: just above, below, left or right of one,
    // still whole on the screen; with no such place it keeps its own.
    std::shared_ptr<KGameUpgrades> shop = mGameUpgrades.lock();
    // Without a shop the list is empty, the first test passes and the position is left as it was.
    const std::vector<ZI50::TRect> ribbons = shop ? shop->ribbonBoxes() : std::vector<ZI50::TRect>();
    auto uncovered = [&](int left, int top) {
        // Strict comparisons mean that touching edges do not count as overlap: a pop-up from 100
        // to 400 beside a ribbon that starts at 400 is clear of it.
        for (const ZI50::TRect& r : ribbons)
            if (left < r.right && r.left < left + w && top < r.bottom && r.top < top + h)
                return false;
        return true;
    };
    // A position that covers no ribbon is kept without checking the screen edges; those are tested
    // only for the new places below.
    if (uncovered(*px, *py))
        return;
    // Every candidate is tested against all ribbons, because stepping off one ribbon can land on
    // the next.
    auto clear = [&](int left, int top) {
        return left >= 0 && top >= 0 && left + w <= (int)GetWindowWidth() && top + h <= (int)GetWindowHeight() &&
               uncovered(left, top);
    };
    const int gap = kScaled(2);
    std::vector<ZI50::TPoint> places;
    // Each ribbon offers four places, and each changes only one coordinate. With a ribbon top of
    // 300, a height of 240 and a gap of 2, the place above starts at 58 and ends at 298.
    for (const ZI50::TRect& r : ribbons) {
        places.emplace_back(*px, r.top - h - gap);
        places.emplace_back(*px, r.bottom + gap);
        places.emplace_back(r.left - w - gap, *py);
        places.emplace_back(r.right + gap, *py);
    }
    // -1 means no usable place yet. Squared distances are enough for comparing: moving 30 down
    // (900) beats moving 40 left (1600). On a tie the earlier candidate wins, in the order above,
    // below, left, right. If none is clear, chosen still holds the starting position.
    long best = -1;
    ZI50::TPoint chosen(*px, *py);
    for (const ZI50::TPoint& at : places) {
        const long dx = at.x - *px, dy = at.y - *py, moved = dx * dx + dy * dy;
        if (clear(at.x, at.y) && (best < 0 || moved < best)) {
            best = moved;
            chosen = at;
        }
    }
    *px = chosen.x;
    *py = chosen.y;
}

// Undoes what setGlobalStrForUpgPopUp showed. mSelectedUpgradeId is not cleared, so the last
// selection remains after the pop-up is gone.
void KDialogUpgrade::hidePop()
{
    if (ZI50::TImage* pop = childOf<ZI50::TImage>(this, "upPop"))
        pop->SetAlpha(0);
    for (const char* name : {"upgradeName", "upgradePrice", "upgradeDescription", "confirmupgrade", "cancelupgrade"})
        kdialog::show(this, name, false);
}

// --- notifier, cash, buttons ---

void KDialogUpgrade::updateLabelNoti(const ZI50::str& text)
{
    // The text window is looked up inside the notifier's bitmap, not from the dialog, so the name
    // has to be unique only within that bitmap.
    ZI50::TWindow* holder = kdialog::child(this, "gBitmap0001");
    if (holder)
        kdialog::setText(holder, "gTextWnd0001", text);
}

void KDialogUpgrade::changeNotifierLocation(int x, int y)
{
    if (ZI50::TWindow* holder = kdialog::child(this, "gBitmap0001"))
        holder->SetWindowPos(x, y);
}

void KDialogUpgrade::updateLabelCash()
{
    std::shared_ptr<KGameUpgrades> shop = mGameUpgrades.lock();
    // The cash label is optional, so the look-up is made without a warning and the update is
    // skipped when the script has no such label.
    if (!shop || !kdialog::child(this, "scoreUpgScreen", false))
        return;
    kdialog::setText(this, "scoreUpgScreen",
                     ZI50::str::getFormattedUnsafe("<outline size='2' color='000000'> %d</outline>", shop->getCash()));
}

void KDialogUpgrade::showButton(bool show, const ZI50::str& name)
{
    KUpgradesButton* button = ZI50::TWindow::GetCast<KUpgradesButton>(GetChildWindow(name, -1));
    if (!button) {
        ZI50::cvWriteDbg("Warning: the upgrade screen has no game button \"%s\"", name);
        return;
    }
    // Both are set together, so a button that has been made transparent is also disabled.
    button->SetAlpha(show ? 1.0f : 0.0f);
    button->SetEnabled(show);
}

// --- purchases ---

void KDialogUpgrade::ClickUpgrade(const ZI50::str& id)
{
    // An empty id stands for the upgrade last shown in the pop-up.
    buyUpgrade(id.empty() ? mSelectedUpgradeId : id);
}

void KDialogUpgrade::buyUpgrade(const ZI50::str& id)
{
    std::shared_ptr<KGameUpgrades> shop = mGameUpgrades.lock();
    if (!shop)
        return;
    // Upgrade ids depend on the venue of a level. An endless game uses ten times its venue number
    // as the level, so venue 3 asks for the ids of level 30.
    const int level = getStageEndless() ? 10 * KUpgradesManager::getVenue(shop->mLevel) : shop->mLevel;
    // Room stars, beverages and the elevator have purchase calls of their own, the first two for
    // the room or dispenser selected in the shop. Any other id goes through purchaseUpgrade, and
    // only when that succeeds is the upgrade removed from the shop.
    if (id == KUpgradesManager::getUpgradeIdOnVenue(KUpgradesManager::kRoomStarsId, level)) {
        shop->purchaseUpgradeStartRoom(shop->getSelectedRoom());
    } else if (id == KUpgradesManager::getUpgradeIdOnVenue("UPGRADE_BEVERAGES", level)) {
        shop->purchaseUpgradeBeverage(shop->getSelectedDispenser());
    } else if (id == KUpgradesManager::getUpgradeIdOnVenue("UPGRADE_ELEVATOR", level)) {
        shop->purchaseUpgradeElevator();
    } else if (shop->purchaseUpgrade(id)) {
        shop->removeBoughtUpgrade(id);
    }
    // A purchase changes the cash, so the buy buttons are refreshed after whichever branch ran.
    shop->updateBuyButtons();
    kdialog::playSound("audio/sfx/sfx_upgrade_purchase");
}

void KDialogUpgrade::cancelUpgradeStartRoom()
{
    // Ends the room-star purchase in the shop; it does nothing when the shop is already gone.
    if (std::shared_ptr<KGameUpgrades> shop = mGameUpgrades.lock())
        shop->endPurchaseStartRoom();
}

// --- the star effect ---

KDialogUpgradeStarFx::KDialogUpgradeStarFx() : mGameUpgrades(KGameUpgrades::getInstance()) {}

void KDialogUpgradeStarFx::Draw()
{
    std::shared_ptr<KGameUpgrades> shop = mGameUpgrades.lock();
    // The effect entity is fetched from the shop on every draw, so nothing is drawn when the shop
    // is gone or has no effect at the moment.
    std::shared_ptr<KGameEntity> fx = shop ? shop->getStarsFxEntity() : nullptr;
    if (!fx)
        return;
    ZI50::TRenderer* renderer = ZI50::TRenderer::PeekInstance();
    // The 2D pass is closed below only if this call opened it, as a pass that was already open
    // belongs to whoever began it.
    const bool began = renderer && renderer->Begin2d();
    fx->draw();
    if (began)
        renderer->End2d();
}
