// The upgrade dialog opened from the game's own screen script: it puts a
// fresh shop alone in the logic root "upgrades" with the money saved before
// the level, fills the pop-up (normal or grey by the cash), places it by the
// point tapped, buys through "ClickUpgrade" (nothing for an empty id before
// any pop-up), asks a buy question that names the upgrade and its price, and
// answers "isOnEndless".
#include "cv/file.h"
#include "cv/modalwindow.h"
#include "cv/textwindow.h"
#include "game_dialogs.h"
#include "gamerun.h"
#include "menus_world.h"
#include "settings.h"
#include "startup.h"
#include "tarrowin/dialogs/dialogcommon.h"
#include "tarrowin/dialogs/dialogupgrade.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/level/stats.h"
#include "toskel/media/gamesprite.h"
#include "cv/event.h"
#include "events.h"
#include "cv/animatedtexture.h"
#include "cv/animationinstance.h"
#include "cv/platform.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/screenscale.h"
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

const char* const kCatalogue = "id,venue,price,patience,tip,c5,c6,name,desc,superiors,zone,rank\n"
                               "OLVI_CART1_V1,1,40,0,0,0,0,UPG_NAME_CART1,UPG_DESC_CART1,,ALL,1\n"
                               "OLVI_FAST_WALK_V1,1,800,0,0,0,0,UPG_NAME_FASTWALK,UPG_DESC_FASTWALK,,ALL,\n"
                               "UPGRADE_ROOM_STARTS_V1,1,300,0,0,0,0,UPG_NAME_STARS,d,,FLOORS,\n";

const char* const kLevel2 = "Version,2\n"
                            "Ranges for visualization\nHORIZONTAL,0,79\nHORIZONTAL,80,80\n-\n"
                            "Rooms\n,SINGLE,1,26,BLUE\n-\n"
                            "Elevators\n,\"0,1\",10,NORMAL\n-\n"
                            "Goal,1500\n-\n";

struct DialogUpgradeWorld {
    menustest::MenusWorld menus;
    KDialogUpgrade* dialog = nullptr;

    DialogUpgradeWorld()
    {
        gamedialogs::Start(menus);
        ZI50::TFile::ScanFolderForResources(ZI50::str(VANTREL_BINARY_DIR "/bundle/assets"), ZI50::str("."));
        menus.AddFile("levels/level2.csv", kLevel2);
        menus.AddFile("test_upgrades.csv", kCatalogue);
        KUpgradesManager::DeleteInstance();
        KUpgradesManager::GetInstance()->initFromFile("test_upgrades.csv");
    }
    ~DialogUpgradeWorld()
    {
        menus.windows.screen->DestroyAllChildren();
        menus.windows.manager.ClearDestroyedWindows();
        KGameUpgrades::deleteInstance();
        KGameLogic::deleteAllInstances();
        KUpgradesManager::DeleteInstance();
        KGameGlobal::DeleteInstance();
        KStats::DeleteInstance();
    }
    // The shop's screen as the flow opens it before that level.
    KDialogUpgrade* Open(int level)
    {
        menus.Lua("vSelected = 1 gSelected = " + std::to_string(level));
        std::string body = gamerun::Slurp(VANTREL_SOURCE_DIR "/data/bundle/assets/scripts/upgrades.lua");
        menus.OpenDialog("upgrades", body);
        dialog = ZI50::TWindow::GetCast<KDialogUpgrade>(menus.Child("upgrades"));
        return dialog;
    }
    bool Visible(const char* name)
    {
        ZI50::TWindow* w = menus.Child(name);
        return w && (w->GetFlags() & ZI50::TWindow::kVisible);
    }
    ZI50::TRect Rect(const char* name) { return menus.Child(name)->GetWindowRect(); }
};

} // namespace

TEST(DialogUpgrade, OpensAFreshShopWithTheMoneySavedBeforeTheLevel)
{
    DialogUpgradeWorld world;
    KGameGlobal::GetInstance()->setScoreLevel(700, 1, false);
    ASSERT_TRUE(world.Open(2));
    std::shared_ptr<KGameUpgrades> shop = world.dialog->getShop();
    ASSERT_TRUE(shop);
    EXPECT_EQ(700, shop->getCash());
    EXPECT_EQ(world.dialog, shop->getDialog());
    EXPECT_EQ("upgrades", KGameLogic::getSelectedName().std_str());
    const auto children = KGameLogic::getInstance("upgrades")->getChildren();
    ASSERT_EQ(1u, children.size());
    EXPECT_EQ(shop, children.front());
    EXPECT_EQ(0.0, world.dialog->isOnEndless());
    world.menus.Lua("gEndless = isOnEndless()");
    EXPECT_EQ(0, world.menus.Num("gEndless"));
    EXPECT_FALSE(world.Visible("confirmupgrade"));
    EXPECT_FALSE(world.Visible("cancelupgrade"));

    // A second visit makes a new shop, alone in the root again.
    auto second = std::make_unique<KDialogUpgrade>();
    ASSERT_TRUE(second->getShop());
    EXPECT_NE(shop, second->getShop());
    EXPECT_EQ(1u, KGameLogic::getInstance("upgrades")->getChildren().size());
}

TEST(DialogUpgrade, PopUpFollowsTheCashAndStaysOnScreen)
{
    DialogUpgradeWorld world;
    ASSERT_TRUE(world.Open(2));
    std::shared_ptr<KGameUpgrades> shop = world.dialog->getShop();
    struct Case {
        int cash;
        bool confirm;
        const char* description;
    } cases[] = {{40, true, "UPG_DESC_CART1"}, {39, false, "upgrade_cant_buy"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cash);
        shop->setCash(c.cash, true);
        world.dialog->setGlobalStrForUpgPopUp(kUpgradeCart, 1, false);
        EXPECT_EQ(c.confirm, world.Visible("confirmupgrade"));
        EXPECT_TRUE(world.Visible("cancelupgrade"));
        EXPECT_EQ("OLVI_CART1_V1", world.dialog->getSelectedUpgradeId().std_str());
        auto* price = ZI50::TWindow::GetCast<ZI50::TText>(world.menus.Child("upgradePrice"));
        ASSERT_TRUE(price && price->GetGraphic());
        const ZI50::TColor colour = price->GetGraphic()->GetColor();
        if (c.confirm)
            EXPECT_FLOAT_EQ(world.dialog->getPriceColor().g, colour.g);
        else
            EXPECT_TRUE(colour.r == 1 && colour.g == 0 && colour.b == 0) << "red price";
        auto* description = ZI50::TWindow::GetCast<ZI50::TText>(world.menus.Child("upgradeDescription"));
        ASSERT_TRUE(description);
        EXPECT_EQ(kdialog::lookUp(c.description).std_str(), description->GetText().std_str());
        world.dialog->hidePop();
        EXPECT_FALSE(world.Visible("confirmupgrade"));
    }

    // Near the right or bottom edge the pop-up opens towards the other side.
    const int w = kScaled(300), h = kScaled(240);
    struct Place {
        int x, y, px, py;
    } places[] = {{100, 100, 100, 100}, {900, 100, 900 - w, 100}, {100, 700, 100, 700 - h}};
    for (const Place& p : places) {
        world.dialog->setPopPosition(p.x, p.y);
        const ZI50::TRect pop = world.Rect("upPop");
        const ZI50::TRect cancel = world.Rect("cancelupgrade");
        const ZI50::TRect confirm = world.Rect("confirmupgrade");
        EXPECT_EQ(p.px, pop.left - world.dialog->GetWindowRect().left) << p.x << "," << p.y;
        EXPECT_EQ(p.py, pop.top - world.dialog->GetWindowRect().top) << p.x << "," << p.y;
        EXPECT_EQ(kScaled(50), cancel.left - pop.left);
        EXPECT_EQ(kScaled(170), confirm.left - pop.left);
        EXPECT_EQ(kScaled(160), confirm.top - pop.top);
    }
}

TEST(DialogUpgrade, ClickUpgradeBuysWhatThePopUpShowsAndNothingBefore)
{
    DialogUpgradeWorld world;
    KGameGlobal::GetInstance()->setScoreLevel(100, 1, false);
    ASSERT_TRUE(world.Open(2));
    std::shared_ptr<KGameUpgrades> shop = world.dialog->getShop();
    shop->onSkipButton();
    world.menus.Lua("ClickUpgrade('')");
    EXPECT_EQ(100, shop->getCash()) << "an empty id buys nothing";
    EXPECT_FALSE(KUpgradesManager::GetInstance()->isUpgradePurchased("", ""));

    world.dialog->setGlobalStrForUpgPopUp(kUpgradeCart, 1, false);
    world.menus.Lua("ClickUpgrade('')");
    EXPECT_EQ(60, shop->getCash());
    EXPECT_TRUE(KUpgradesManager::GetInstance()->isUpgradePurchased("OLVI_CART1_V1", ""));
    // A quote in the id reaches the shop as a plain text, never as code.
    world.menus.Lua("ClickUpgrade('OLVI_CART1_V1\\\"); gInjected = 1; --')");
    EXPECT_EQ("<nil>", world.menus.Str("gInjected"));
    EXPECT_EQ(60, shop->getCash());
}

namespace {

// A tap as the host delivers it: the windows first (a game button that takes
// the press tells the entity tree to ignore it), then the selected root.
void tap(DialogUpgradeWorld& world, int x, int y)
{
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance();
    world.menus.Send(ZI50::TEvent::kMouseDownEvent, ZI50::TPoint(x, y));
    root->mouseDown(x, y);
    world.menus.Send(ZI50::TEvent::kMouseUpEvent, ZI50::TPoint(x, y));
    root->mouseUp(x, y);
}

void tapWindow(DialogUpgradeWorld& world, const char* name)
{
    const ZI50::TRect r = world.Rect(name);
    tap(world, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

KGameUpgrades::ButtonPtr buttonOf(KGameUpgrades& shop, upgrade_t kind)
{
    for (const KGameUpgrades::ButtonPtr& b : shop.getButtons())
        if (b->mType == kind)
            return b;
    return nullptr;
}

// A tap on a point of the room's own touch area; false when none is found.
bool tapRoom(DialogUpgradeWorld& world, KGameUpgrades& shop, const std::shared_ptr<KRoom>& room)
{
    const ZI50::TVec2 p = room->getLocation();
    for (int dy = -40; dy <= 160; dy += 4)
        for (int dx = -40; dx <= 160; dx += 4)
            if (shop.mMap->hitTestRooms((int)p.x + dx, (int)p.y + dy) == room) {
                tap(world, (int)p.x + dx, (int)p.y + dy);
                return true;
            }
    return false;
}

// The script calls the shop queued, run as the screen's waiting loop runs them.
void runQueued(DialogUpgradeWorld& world)
{
    world.menus.Lua("while #gCommandQueue > 0 do table.remove(gCommandQueue, 1)() end");
}

// Escape as the host sends a key: down, character, up, through the windows.
void pressEscape(DialogUpgradeWorld& world)
{
    for (uint32_t type : {ZI50::TEvent::kKeyDownEvent, ZI50::TEvent::kCharEvent, ZI50::TEvent::kKeyUpEvent})
        world.menus.Send(type, ZI50::TPoint(0, 0), ZI50::TEvent::kEscape);
}

// The host's own path for an event: the shop's logic root through the input
// manager first, then the windows, as a window or a key delivers it.
void hostSend(uint32_t type, int x, int y, uint32_t value = 0)
{
    VantrelHandleEvent(ZI50::TPlatform::GetInstance(), ZI50::MakeTEvent(type, value, ZI50::TPoint(x, y), 0));
}

void hostTap(int x, int y)
{
    hostSend(ZI50::TEvent::kMouseMoveEvent, x, y);
    hostSend(ZI50::TEvent::kMouseDownEvent, x, y);
    hostSend(ZI50::TEvent::kMouseUpEvent, x, y);
}

// Whether a coin plays its pressed ("over") look.
bool pressedLook(const std::shared_ptr<KGameAnimatedSprite>& icon)
{
    if (!icon || !icon->GetInstance() || !icon->GetAnimatedTexture())
        return false;
    return icon->GetInstance()->GetAnimation() == icon->GetAnimatedTexture()->Get2dAnimation("over");
}

void hostEscape()
{
    for (uint32_t type : {ZI50::TEvent::kKeyDownEvent, ZI50::TEvent::kCharEvent, ZI50::TEvent::kKeyUpEvent})
        hostSend(type, 0, 0, ZI50::TEvent::kEscape);
}

} // namespace

namespace {

// Opens the cart's pop-up with a tap, closes it as `close` does, three times
// over: each first tap opens it.
void reopenAfterClosing(const std::function<void(DialogUpgradeWorld&)>& close)
{
    DialogUpgradeWorld world;
    KGameGlobal::GetInstance()->setScoreLevel(1500, 1, false);
    ASSERT_TRUE(world.Open(2));
    std::shared_ptr<KGameUpgrades> shop = world.dialog->getShop();
    world.menus.Lua("SkipTutorial()");
    shop->showBuyButtons(true);
    KGameUpgrades::ButtonPtr cart = buttonOf(*shop, kUpgradeCart);
    ASSERT_TRUE(cart && cart->mIcon);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const ZI50::TVec2 coin = cart->mIcon->getLocation();
        hostTap((int)coin.x, (int)coin.y);
        runQueued(world);
        ASSERT_TRUE(world.Visible("cancelupgrade")) << "the first tap opens the pop-up";
        EXPECT_TRUE(pressedLook(cart->mIcon)) << "pressed while its pop-up shows";
        close(world);
        runQueued(world);
        ASSERT_FALSE(world.Visible("cancelupgrade"));
        EXPECT_FALSE(shop->isConfirmation());
        EXPECT_FALSE(pressedLook(cart->mIcon)) << "the coin at rest again";
    }
    EXPECT_EQ(1500, shop->getCash());
}

} // namespace

TEST(DialogUpgrade, OnceItsPopUpClosesTheFirstTapOnACoinOpensItAgain)
{
    // However the pop-up closes, the coin lets go of its press: the player's
    // next tap on it opens the pop-up at once, not a second one.
    {
        SCOPED_TRACE("Escape");
        reopenAfterClosing([](DialogUpgradeWorld&) { hostEscape(); });
    }
    {
        SCOPED_TRACE("its Close button");
        reopenAfterClosing([](DialogUpgradeWorld& world) {
            const ZI50::TRect r = world.Rect("cancelupgrade");
            hostTap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        });
    }
}

TEST(DialogUpgrade, TheScreensButtonsBuyACartAndAStarAndCloseWithoutBuying)
{
    DialogUpgradeWorld world;
    KGameGlobal::GetInstance()->setScoreLevel(1500, 1, false);
    ASSERT_TRUE(world.Open(2));
    std::shared_ptr<KGameUpgrades> shop = world.dialog->getShop();
    world.menus.Lua("SkipTutorial()");
    ASSERT_EQ(0, shop->getTutorialStep());

    // The cart's button opens the pop-up; its Buy asks the purchase
    // question in the pop-up's place, and "yes" buys.
    KGameUpgrades::ButtonPtr cart = buttonOf(*shop, kUpgradeCart);
    ASSERT_TRUE(cart && cart->mIcon);
    const ZI50::TVec2 coin = cart->mIcon->getLocation();
    const ZI50::TRect coinBox = KGameUpgrades::screenRectOf(cart->mIcon, 0);
    tap(world, (int)coin.x, (int)coin.y);
    ASSERT_TRUE(world.Visible("confirmupgrade"));
    tapWindow(world, "confirmupgrade");
    EXPECT_EQ(1500, shop->getCash()) << "asked first";
    ASSERT_TRUE(world.Visible("message"));
    EXPECT_FALSE(world.Visible("confirmupgrade")) << "the question takes the pop-up's place";
    EXPECT_FALSE(world.Visible("upgradeName"));
    tapWindow(world, "messageYes");
    EXPECT_EQ(1460, shop->getCash());
    EXPECT_TRUE(KUpgradesManager::GetInstance()->isUpgradePurchased("OLVI_CART1_V1", ""));
    // The SOLD badge takes the coin's place, on the thing bought.
    ASSERT_TRUE(cart->mSold && cart->mIcon);
    EXPECT_EQ(coin.x, cart->mIcon->getLocation().x);
    EXPECT_EQ(coin.y, cart->mIcon->getLocation().y);
    const ZI50::TRect badge = KGameUpgrades::screenRectOf(cart->mIcon, 0);
    EXPECT_NEAR((coinBox.top + coinBox.bottom) / 2, (badge.top + badge.bottom) / 2, 2);
    EXPECT_NEAR((coinBox.left + coinBox.right) / 2, (badge.left + badge.right) / 2, 2);
    EXPECT_FALSE(shop->isConfirmation());
    EXPECT_FALSE(world.Visible("message")) << "the tap that bought asks nothing more";
    EXPECT_FALSE(world.Visible("confirmupgrade"));

    // A room star: the buy-stars button, a room, then "yes".
    const ZI50::TVec2 stars = shop->getBuyStarsButton()->getLocation();
    tap(world, (int)stars.x + 20, (int)stars.y + 20);
    ASSERT_TRUE(shop->isChoosingRoom());
    std::shared_ptr<KRoom> room = shop->mMap->getRoom(101);
    ASSERT_TRUE(room);
    ASSERT_TRUE(tapRoom(world, *shop, room));
    ASSERT_TRUE(world.Visible("message"));
    EXPECT_TRUE(world.Visible("messageYes"));
    EXPECT_FALSE(world.Visible("messageOk"));
    // The question names what it sells and its price, as the shop offers it
    // (the built game's text is in the run test's golden image).
    world.menus.Lua("gOfferName, gOfferPrice = GetUpgradeOffer()");
    EXPECT_EQ(kdialog::lookUp("UPG_NAME_STARS").std_str(), world.menus.Str("gOfferName"));
    EXPECT_EQ(300, world.menus.Num("gOfferPrice"));
    // Its title band names it, as the upgrade pop-up's band does.
    auto* title = ZI50::TWindow::GetCast<ZI50::TText>(world.menus.Child("messageTitle"));
    ASSERT_TRUE(title && (title->GetFlags() & ZI50::TWindow::kVisible));
    EXPECT_EQ(kdialog::lookUp("UPG_NAME_STARS").std_str(), title->GetText().std_str());
    tapWindow(world, "messageYes");
    EXPECT_EQ(1, room->getLevel());
    EXPECT_EQ(1160, shop->getCash());
    EXPECT_FALSE(world.Visible("message"));
    EXPECT_FALSE(shop->isChoosingRoom());

    // The fast walk's pop-up closed with "Close": nothing bought, taps come back.
    KGameUpgrades::ButtonPtr walk = buttonOf(*shop, kUpgradeFastWalk);
    ASSERT_TRUE(walk && walk->mIcon);
    tap(world, (int)walk->mIcon->getLocation().x, (int)walk->mIcon->getLocation().y);
    ASSERT_TRUE(world.Visible("cancelupgrade"));
    tapWindow(world, "cancelupgrade");
    EXPECT_FALSE(world.Visible("cancelupgrade"));
    EXPECT_FALSE(world.Visible("message"));
    EXPECT_FALSE(shop->isConfirmation());
    EXPECT_EQ(1160, shop->getCash());
    EXPECT_FALSE(KUpgradesManager::GetInstance()->isUpgradePurchased("OLVI_FAST_WALK_V1", ""));
}

// Between story levels every purchase is asked for by one question, the
// pop-up's upgrades (the cart, the shoes) as the room star: each names what
// it sells and tells when it is the player's for good, and that a level
// lost or left gives the cash back. "No" buys nothing and lets taps in.
TEST(DialogUpgrade, EveryStoryPurchaseIsAskedWithTheSameRefundRule)
{
    DialogUpgradeWorld world;
    KGameGlobal::GetInstance()->setScoreLevel(1500, 1, false);
    ASSERT_TRUE(world.Open(2));
    std::shared_ptr<KGameUpgrades> shop = world.dialog->getShop();
    world.menus.Lua("SkipTutorial()");
    // (This world has no string table: a text is its key.)
    world.menus.Lua("gRule = GetString('purchupgrade_kept', '2')");
    const std::string rule = world.menus.Str("gRule");
    ASSERT_FALSE(rule.empty());
    const auto viaPopUp = [&](upgrade_t kind) {
        return std::function<void()>([&world, &shop, kind] {
            KGameUpgrades::ButtonPtr b = buttonOf(*shop, kind);
            ASSERT_TRUE(b && b->mIcon);
            tap(world, (int)b->mIcon->getLocation().x, (int)b->mIcon->getLocation().y);
            ASSERT_TRUE(world.Visible("confirmupgrade"));
            tapWindow(world, "confirmupgrade");
        });
    };
    struct Case {
        const char* what;
        int price;
        std::function<void()> ask;
    } cases[] = {
        {"the cart", 40, viaPopUp(kUpgradeCart)},
        {"the shoes", 800, viaPopUp(kUpgradeFastWalk)},
        {"a room star", 300,
         [&] {
             const ZI50::TVec2 stars = shop->getBuyStarsButton()->getLocation();
             tap(world, (int)stars.x + 20, (int)stars.y + 20);
             ASSERT_TRUE(tapRoom(world, *shop, shop->mMap->getRoom(101)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.ask();
        runQueued(world);
        ASSERT_TRUE(world.Visible("message"));
        EXPECT_TRUE(world.Visible("messageYes"));
        EXPECT_FALSE(world.Visible("upgradeName")) << "no pop-up under the question";
        auto* question = ZI50::TWindow::GetCast<ZI50::TText>(world.menus.Child("msgConfirm"));
        ASSERT_TRUE(question);
        const std::string text = question->GetText().std_str();
        EXPECT_NE(std::string::npos, text.find(rule)) << text;
        // It asks for what the shop offers, by name in its title.
        world.menus.Lua("gOfferName, gOfferPrice = GetUpgradeOffer()");
        EXPECT_EQ(c.price, world.menus.Num("gOfferPrice"));
        auto* title = ZI50::TWindow::GetCast<ZI50::TText>(world.menus.Child("messageTitle"));
        ASSERT_TRUE(title);
        EXPECT_EQ(world.menus.Str("gOfferName"), title->GetText().std_str());
        tapWindow(world, "messageNo");
        runQueued(world);
        EXPECT_FALSE(world.Visible("message"));
        EXPECT_FALSE(shop->isConfirmation()) << "the shop takes taps again";
        EXPECT_FALSE(shop->isChoosingRoom());
        EXPECT_EQ(1500, shop->getCash()) << "nothing bought";
    }
    EXPECT_EQ(0, shop->mMap->getRoom(101)->getLevel());
}

// A cart not bought stands dimmed beside the heroine; its preview under the
// pop-up is in colour and closing the pop-up dims it again; a room choice,
// whether it ends by a purchase or by a "No" to a question that began none,
// leaves it as it was; once bought it stands in colour.
TEST(DialogUpgrade, TheCartNotBoughtStandsDimmedWhateverTheShopDoes)
{
    DialogUpgradeWorld world;
    KGameGlobal::GetInstance()->setScoreLevel(1500, 1, false);
    ASSERT_TRUE(world.Open(2));
    std::shared_ptr<KGameUpgrades> shop = world.dialog->getShop();
    world.menus.Lua("SkipTutorial()");
    ASSERT_TRUE(shop->mOlvi);
    const auto cartAlpha = [&] {
        std::shared_ptr<KGameAnimatedSprite> cart = shop->mOlvi->getCartAnim();
        return cart ? cart->getOpaque() : -1.0f;
    };
    EXPECT_FLOAT_EQ(0.8f, cartAlpha()) << "not bought";
    const auto tapCart = [&] {
        const ZI50::TVec2 coin = buttonOf(*shop, kUpgradeCart)->mIcon->getLocation();
        tap(world, (int)coin.x, (int)coin.y);
    };

    tapCart();
    ASSERT_TRUE(world.Visible("cancelupgrade"));
    EXPECT_FLOAT_EQ(0.0f, cartAlpha()) << "previewed";
    tapWindow(world, "cancelupgrade");
    EXPECT_FLOAT_EQ(0.8f, cartAlpha()) << "the preview ends";

    tapCart();
    tapWindow(world, "confirmupgrade");
    tapWindow(world, "messageNo");
    runQueued(world);
    EXPECT_FALSE(world.Visible("message"));
    EXPECT_FLOAT_EQ(0.8f, cartAlpha()) << "no to the question";
    EXPECT_FLOAT_EQ(0.0f, shop->mOlvi->getSprite()->getOpaque());

    const ZI50::TVec2 stars = shop->getBuyStarsButton()->getLocation();
    tap(world, (int)stars.x + 20, (int)stars.y + 20);
    ASSERT_TRUE(shop->isChoosingRoom());
    EXPECT_FLOAT_EQ(0.8f, shop->mOlvi->getSprite()->getOpaque()) << "the mask";
    ASSERT_TRUE(tapRoom(world, *shop, shop->mMap->getRoom(101)));
    tapWindow(world, "messageYes");
    EXPECT_EQ(1, shop->mMap->getRoom(101)->getLevel());
    EXPECT_FALSE(shop->isChoosingRoom());
    EXPECT_FLOAT_EQ(0.0f, shop->mOlvi->getSprite()->getOpaque()) << "the mask is off";
    EXPECT_FLOAT_EQ(0.8f, cartAlpha()) << "the cart as it was before the room choice";

    tapCart();
    tapWindow(world, "confirmupgrade");
    tapWindow(world, "messageYes");
    EXPECT_TRUE(KUpgradesManager::GetInstance()->isUpgradePurchased("OLVI_CART1_V1", ""));
    EXPECT_FLOAT_EQ(0.0f, cartAlpha()) << "bought";
}

TEST(DialogUpgrade, EscapeClosesTheTopPopUpAsItsCancelWouldAndThenLeavesTheShopAlone)
{
    DialogUpgradeWorld world;
    KGameGlobal::GetInstance()->setScoreLevel(1500, 1, false);
    ASSERT_TRUE(world.Open(2));
    std::shared_ptr<KGameUpgrades> shop = world.dialog->getShop();
    world.menus.Lua("SkipTutorial()");
    const auto starsTap = [&] {
        const ZI50::TVec2 stars = shop->getBuyStarsButton()->getLocation();
        tap(world, (int)stars.x + 20, (int)stars.y + 20);
    };
    // Each pop-up the shop opens, and the window that shows while it is up.
    struct Case {
        const char* name;
        int cash;
        std::function<void()> open;
        const char* shown;
    } cases[] = {
        {"an upgrade's offer", 1500,
         [&] {
             const ZI50::TVec2 coin = buttonOf(*shop, kUpgradeCart)->mIcon->getLocation();
             tap(world, (int)coin.x, (int)coin.y);
         },
         "cancelupgrade"},
        {"an upgrade's purchase question", 1500,
         [&] {
             const ZI50::TVec2 coin = buttonOf(*shop, kUpgradeCart)->mIcon->getLocation();
             tap(world, (int)coin.x, (int)coin.y);
             tapWindow(world, "confirmupgrade");
         },
         "messageNo"},
        {"the room choice", 1500, starsTap, "backUp"},
        {"the room star's question", 1500,
         [&] {
             starsTap();
             tapRoom(world, *shop, shop->mMap->getRoom(101));
         },
         "messageNo"},
        {"the cash too short for a star", 100, starsTap, "messageOk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shop->setCash(c.cash, true);
        shop->updateBuyButtons();
        c.open();
        runQueued(world);
        ASSERT_TRUE(world.Visible(c.shown));
        pressEscape(world);
        runQueued(world);
        EXPECT_FALSE(world.Visible(c.shown));
        for (const char* popUp : {"cancelupgrade", "confirmupgrade", "message", "backUp"})
            EXPECT_FALSE(world.Visible(popUp)) << popUp;
        EXPECT_FALSE(shop->isConfirmation()) << "the shop takes taps again";
        EXPECT_FALSE(shop->isChoosingRoom());
        EXPECT_EQ(c.cash, shop->getCash()) << "nothing bought";
        EXPECT_EQ(0, shop->mMap->getRoom(101)->getLevel());

        // A second Escape meets the shop itself: it stays open, as it was.
        pressEscape(world);
        ZI50::TModalWindow* top = world.menus.windows.manager.GetTopModalWindow();
        ASSERT_TRUE(top);
        EXPECT_TRUE(top->GetChildWindow("upgrades", -1)) << "still in the shop";
        EXPECT_EQ(c.cash, shop->getCash());
        EXPECT_FALSE(shop->isConfirmation());
    }
    EXPECT_FALSE(KUpgradesManager::GetInstance()->isUpgradePurchased("OLVI_CART1_V1", ""));
}

// The second visit's lesson (before level 3): the step that names the cash
// points at the cash in the bar below, the step that says to press Continue
// at the Continue button. Each arrow's tip (half an arrow from its middle,
// the way it points) stands on or just over what its text names.
TEST(DialogUpgrade, TheSecondVisitsArrowsPointAtTheCashAndAtContinue)
{
    DialogUpgradeWorld world;
    KGameGlobal::GetInstance()->setScoreLevel(1500, 1, false);
    KGameGlobal::GetInstance()->setScoreLevel(1500, 2, false);
    ASSERT_TRUE(world.Open(3));
    std::shared_ptr<KGameUpgrades> shop = world.dialog->getShop();
    ASSERT_EQ(2, shop->getTutorialStep());
    struct Case {
        int step;
        const char* top;     // the widget whose top the arrow's tip may stand over
        const char* bottom;  // and the one whose bottom closes the target
    } cases[] = {{3, "cashCaption", "scoreUpgScreen"}, {4, "continue", "continue"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        while (shop->getTutorialSubStep() < c.step)
            world.menus.Lua("nextButtonTutorial()");
        ASSERT_EQ(c.step, shop->getTutorialSubStep());
        EXPECT_TRUE(world.Visible(c.top)) << "the arrow points at something shown";
        std::shared_ptr<KGameSprite> bubble = shop->getTutorialEntity()->getSprite();
        ASSERT_TRUE(bubble);
        int arrows = 0;
        for (const auto& child : bubble->mChildren) {
            auto arrow = std::dynamic_pointer_cast<KGameAnimatedSprite>(child);
            if (!arrow)
                continue;
            ++arrows;
            static const int kWays[4][2] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
            const int* way = kWays[arrow->GetCurrentFrame() % 4];
            const float reach = (float)kScaled(25.0f);  // half the arrow
            const ZI50::TVec2 tip = arrow->getLocation() + ZI50::TVec2(way[0] * reach, way[1] * reach);
            const ZI50::TRect top = world.Rect(c.top), bottom = world.Rect(c.bottom);
            EXPECT_GE(tip.x, top.left) << c.top;
            EXPECT_LE(tip.x, top.right) << c.top;
            EXPECT_GE(tip.y, top.top - kScaled(30)) << c.top;
            EXPECT_LE(tip.y, bottom.bottom) << c.bottom;
        }
        EXPECT_EQ(1, arrows);
    }
}
