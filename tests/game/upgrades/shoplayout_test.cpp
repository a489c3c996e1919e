// The shop's buttons as a player meets them: the bundle's catalogue and
// levels, the real upgrade dialog script. Every pop-up names its upgrade,
// and every recommendation stands on a coin. Every button stands alone (a press
// reaches one button), on the screen, clear of the HUD, the dialog's title,
// texts and buttons, and of the lesson's bubble; a recommended label stands
// clear of every coin, its own too, level with its own coin and nearest to
// it, its point towards that coin, and no coin's pop-up covers it; the sold
// label reads level.
#include "cv/file.h"
#include "cv/modalwindow.h"
#include "cv/stringtable.h"
#include "game_dialogs.h"
#include "gamerun.h"
#include "golden.h"
#include "menus_world.h"
#include "playeraim.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/dialogs/dialogupgrade.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/level/stats.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include "tarrowin/posts/itempost.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"
#include "screenrects.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <vector>

namespace {

using screenrects::describe;
using screenrects::overlap;

struct ShopLayoutWorld {
    menustest::MenusWorld menus;
    KDialogUpgrade* dialog = nullptr;

    // withPostPlaces: the posts' places too, which the game's main loop
    // reads at start (without them a post stands on its board fallback).
    explicit ShopLayoutWorld(bool withPostPlaces = false)
    {
        gamedialogs::Start(menus);
        ZI50::TFile::ScanFolderForResources(ZI50::str(VANTREL_BINARY_DIR "/bundle/assets"), ZI50::str("."));
        KUpgradesManager::DeleteInstance();
        KUpgradesManager::GetInstance()->initFromFile("upgrades.csv");
        if (withPostPlaces)
            menus.Lua(gamerun::Slurp(VANTREL_SOURCE_DIR "/data/bundle/assets/scripts/postlayout.lua"));
    }
    ~ShopLayoutWorld()
    {
        menus.windows.screen->DestroyAllChildren();
        menus.windows.manager.ClearDestroyedWindows();
        KGameUpgrades::deleteInstance();
        KGameLogic::deleteAllInstances();
        KUpgradesManager::DeleteInstance();
        KGameGlobal::DeleteInstance();
        KStats::DeleteInstance();
    }
    KDialogUpgrade* Open(int level)
    {
        menus.Lua("vSelected = " + std::to_string((level - 1) / 10 + 1) + " gSelected = " + std::to_string(level));
        menus.OpenDialog("upgrades", gamerun::Slurp(VANTREL_SOURCE_DIR "/data/bundle/assets/scripts/upgrades.lua"));
        dialog = ZI50::TWindow::GetCast<KDialogUpgrade>(menus.Child("upgrades"));
        return dialog;
    }
};

// How far a box lies from the middle of a coin (0 when it covers it).
double distanceTo(const ZI50::TRect& box, const ZI50::TRect& coin)
{
    const int x = (coin.left + coin.right) / 2, y = (coin.top + coin.bottom) / 2;
    const int dx = std::max({0, box.left - x, x - box.right});
    const int dy = std::max({0, box.top - y, y - box.bottom});
    return std::hypot((double)dx, (double)dy);
}

// How many pixels of one column of the ribbon's picture (as the bundle
// ships it) are drawn, counted at the end of the ribbon on the side of the
// screen asked for, the sprite's mirror flag heeded; -1 when the picture
// cannot be read.
int drawnAtEnd(const KGameSprite& ribbon, bool screenLeft)
{
    goldentest::TImageRGBA picture;
    if (!goldentest::ReadPng(VANTREL_BINARY_DIR "/bundle/assets/hotel/upgrades_gui/recomended.png", &picture))
        return -1;
    const bool mirrored = (ribbon.mDrawSpec.mFlags & ZI50::TDrawSpec::kFlipHorizontal) != 0;
    // A few columns in, past the antialiased rim.
    const int in = 3, column = screenLeft != mirrored ? in : picture.width - 1 - in;
    int drawn = 0;
    for (int y = 0; y < picture.height; ++y)
        drawn += picture.pixels[(size_t)(y * picture.width + column) * 4 + 3] > 128 ? 1 : 0;
    return drawn;
}

// A room's door as a player sees it: its picture (what it draws, where its
// pixels can be read), less a few pixels of its frame's edge.
ZI50::TRect doorDrawn(const KRoom& room)
{
    const aim::Frame f = aim::InkOf(room.getDoor());
    const int edge = 4;
    return ZI50::TRect(f.x0 + edge, f.y0 + edge, f.x1 - edge, f.y1 - edge);
}

} // namespace

TEST(ShopLayout, EveryButtonAndItsRecommendedLabelStandAloneClearOfTheBoxesInEveryHotel)
{
    // Level 2 is the first shop a player meets, level 3 carries the lesson
    // that shows the buttons; 5 and 10 are the fuller first hotels, then one
    // shop of each other hotel. Cash of 0 gives grey buttons, 5000 gold ones.
    struct Case {
        int level, cash;
    } cases[] = {{2, 5000}, {3, 5000}, {5, 0}, {10, 5000}, {12, 5000}, {25, 5000}, {35, 5000}, {45, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", cash " + std::to_string(c.cash));
        ShopLayoutWorld world(true);
        KGameGlobal::GetInstance()->setScoreLevel(c.cash, c.level - 1, false);
        ASSERT_TRUE(world.Open(c.level));
        std::shared_ptr<KGameUpgrades> shop = world.dialog->getShop();
        ASSERT_TRUE(shop);
        shop->setCash(c.cash, true);
        shop->updateBuyButtons();
        shop->showBuyButtons(true);

        // The boxes a player reads or presses, taken from the screen itself.
        std::vector<std::pair<std::string, ZI50::TRect>> boxes;
        for (const char* name : {"titleBanner", "cashCaption", "scoreUpgScreen", "pricestars", "continue"})
            if (ZI50::TWindow* w = world.menus.Child(name))
                boxes.push_back({name, w->GetWindowRect()});
        ASSERT_TRUE(shop->getHud());
        boxes.push_back({"hud", KGameUpgrades::screenRectOf(shop->getHud(), 0)});
        if (shop->getTutorialStep() != 0 && shop->getTutorialEntity())
            boxes.push_back({"lesson", KGameUpgrades::screenRectOf(shop->getTutorialEntity()->getSprite(), 0)});

        // Each coin, and the recommended label beside its coin: no coin,
        // its own included, hides a letter of it.
        std::vector<std::pair<std::string, ZI50::TRect>> buttons;
        std::vector<std::pair<size_t, ZI50::TRect>> labels;
        std::vector<ZI50::TRect> coins;  // the coins' own pictures
        for (const auto& b : shop->getButtons()) {
            ASSERT_TRUE(b->mIcon);
            buttons.push_back({"kind " + std::to_string((int)b->mType), KGameUpgrades::screenRectOf(b->mIcon, -1)});
            coins.push_back(KGameUpgrades::screenRectOf(b->mIcon, 0));
            if (b->mRecommended && b->mRecommended->GetParent() && b->mRecommended->IsVisible())
                labels.push_back({buttons.size() - 1, KGameUpgrades::screenRectOf(b->mRecommended, 0)});
        }
        ASSERT_GE(buttons.size(), 6u);
        for (const auto& label : labels) {
            const ZI50::TRect& r = label.second;
            const std::string name = "the label of " + buttons[label.first].first;
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= SCREEN_WIDTH && r.bottom <= SCREEN_HEIGHT)
                << name << " " << describe(r);
            for (size_t j = 0; j < coins.size(); ++j)
                EXPECT_FALSE(overlap(r, coins[j]))
                    << name << " " << describe(r) << " under " << buttons[j].first << " " << describe(coins[j]);
            for (const auto& box : boxes)
                EXPECT_FALSE(overlap(r, box.second)) << name << " " << describe(r) << " over " << box.first;
            // It reads as its own coin's: level with it (its middle within
            // the middle half of the coin's picture, where the round coin is
            // drawn whole) and nearer to that coin's middle than to any
            // other coin's.
            const ZI50::TRect& own = coins[label.first];
            const int middle = (r.top + r.bottom) / 2;
            EXPECT_LE(std::abs(middle - (own.top + own.bottom) / 2), own.Height() / 4)
                << name << " " << describe(r) << " not level with its coin " << describe(own);
            for (size_t j = 0; j < coins.size(); ++j)
                if (j != label.first)
                    EXPECT_LT(distanceTo(r, own), distanceTo(r, coins[j]))
                        << name << " " << describe(r) << " as near " << buttons[j].first << " "
                        << describe(coins[j]) << " as its own coin " << describe(own);
            // Its point (the narrow end) is the end that faces its coin.
            const bool coinOnLeft = (own.left + own.right) < (r.left + r.right);
            std::shared_ptr<KGameSprite> ribbon;
            for (const auto& b : shop->getButtons())
                if (KGameUpgrades::screenRectOf(b->mIcon, 0) == own)
                    ribbon = b->mRecommended;
            ASSERT_TRUE(ribbon);
            const int near = drawnAtEnd(*ribbon, coinOnLeft), far = drawnAtEnd(*ribbon, !coinOnLeft);
            ASSERT_GE(near, 0) << "the ribbon's picture reads";
            EXPECT_LT(near, far) << name << ": its point faces away from its coin";
        }

        // A press on each coin opens its pop-up where it hides no ribbon:
        // the advice stays in sight while the player decides.
        const std::vector<ZI50::TRect> ribbons = shop->ribbonBoxes();
        ASSERT_EQ(ribbons.size(), labels.size());
        for (const auto& b : shop->getButtons()) {
            if (b->mSold || ribbons.empty())
                continue;
            const ZI50::TRect coin = KGameUpgrades::screenRectOf(b->mIcon, 0);
            shop->onMouseDown((coin.left + coin.right) / 2, (coin.top + coin.bottom) / 2);
            if (shop->isConfirmation()) {
                ZI50::TWindow* pop = world.menus.Child("upPop");
                ASSERT_TRUE(pop);
                const ZI50::TRect p = pop->GetWindowRect();
                EXPECT_TRUE(p.left >= 0 && p.top >= 0 && p.right <= SCREEN_WIDTH && p.bottom <= SCREEN_HEIGHT)
                    << "the pop-up of kind " << (int)b->mType << " " << describe(p);
                for (const ZI50::TRect& r : ribbons)
                    EXPECT_FALSE(overlap(p, r)) << "the pop-up of kind " << (int)b->mType << " " << describe(p)
                                                << " over the ribbon " << describe(r);
            }
            shop->closePurchase();
        }
        for (size_t i = 0; i < buttons.size(); ++i) {
            const ZI50::TRect& r = buttons[i].second;
            EXPECT_GE(r.Width(), kScaled(30)) << buttons[i].first << " " << describe(r);
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= SCREEN_WIDTH && r.bottom <= SCREEN_HEIGHT)
                << buttons[i].first << " " << describe(r);
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(overlap(r, buttons[j].second))
                    << buttons[i].first << " " << describe(r) << " and " << buttons[j].first << " "
                    << describe(buttons[j].second);
            for (const auto& box : boxes)
                EXPECT_FALSE(overlap(r, box.second))
                    << buttons[i].first << " " << describe(r) << " over " << box.first << " " << describe(box.second);
        }
    }
}

TEST(ShopLayout, TheRoomChoiceNotesStayOnScreenAndClearOfTheCashAndTheQuestion)
{
    // The lesson's room-choice bubble (before level 2) and the star note of
    // a room star bought without a lesson (before level 4, and in each later
    // hotel), with the cash for a star: each note whole on the screen, no
    // text of the HUD over it, no door under it.
    for (int level : {2, 4, 14, 24, 34, 44}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ShopLayoutWorld world;
        KGameGlobal::GetInstance()->setScoreLevel(1000, level - 1, false);
        ASSERT_TRUE(world.Open(level));
        std::shared_ptr<KGameUpgrades> shop = world.dialog->getShop();
        ASSERT_TRUE(shop);
        shop->setCash(1000, true);
        std::shared_ptr<ZI50::TSprite> note;
        if (level == 2) {
            ASSERT_EQ(1, shop->getTutorialStep());
            shop->nextButtonTutorial();
            shop->nextButtonTutorial();
            shop->beginPurchaseStartRoom();
            ASSERT_EQ(4, shop->getTutorialSubStep());
            note = shop->getTutorialEntity()->getSprite();
        } else {
            ASSERT_EQ(0, shop->getTutorialStep());
            shop->beginPurchaseStartRoom();
            note = shop->getPopUpStars();
        }
        ASSERT_TRUE(shop->isChoosingRoom());
        ASSERT_TRUE(note);
        // The note itself (the lesson's arrows point elsewhere on purpose).
        const ZI50::TRect r = KGameUpgrades::screenRectOf(note, 0);
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= SCREEN_WIDTH && r.bottom <= SCREEN_HEIGHT) << describe(r);
        EXPECT_FALSE(overlap(r, KGameUpgrades::screenRectOf(shop->getHud(), 0))) << "the HUD over the note " << describe(r);
        if (level == 4) {
            // The note's text box stands across the note, not off its left.
            ASSERT_TRUE(shop->getPopUpStarsText());
            const ZI50::TRect t = KGameUpgrades::screenRectOf(shop->getPopUpStarsText(), 0);
            EXPECT_TRUE(t.left > r.left && t.right < r.right) << describe(t) << " in " << describe(r);
            EXPECT_GT(r.left, 0) << "the note's frame shows whole";
        }
        // The player picks a room while the note shows: it hides no door.
        for (const auto& room : shop->getMap()->getRooms()) {
            const ZI50::TRect door = doorDrawn(*room);
            EXPECT_FALSE(overlap(r, door)) << "the note " << describe(r) << " over the door of room "
                                           << room->getNumber() << " " << describe(door);
        }
        // The question that follows the room's tap stands beside the note:
        // both read whole.
        ZI50::TWindow* question = world.menus.Child("message");
        ASSERT_TRUE(question);
        EXPECT_FALSE(overlap(r, question->GetWindowRect())) << "the question over the note " << describe(r);
        for (const char* name : {"cashCaption", "scoreUpgScreen", "pricestars"}) {
            ZI50::TWindow* w = world.menus.Child(name);
            ASSERT_TRUE(w) << name;
            EXPECT_FALSE(overlap(r, w->GetWindowRect())) << name << " over the note " << describe(r);
        }
    }
}

// The shop's title stands clear of every door of the hotel shown under it,
// in every hotel (it stood over door 301 at the top of the screen).
TEST(ShopLayout, TheTitleHidesNoDoorInEveryHotel)
{
    for (int level : {2, 13, 23, 33, 43}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ShopLayoutWorld world;
        ASSERT_TRUE(world.Open(level));
        std::shared_ptr<KGameUpgrades> shop = world.dialog->getShop();
        ASSERT_TRUE(shop && shop->getMap());
        ZI50::TWindow* title = world.menus.Child("titleBanner");
        ASSERT_TRUE(title);
        const ZI50::TRect t = title->GetWindowRect();
        EXPECT_TRUE(t.left >= 0 && t.top >= 0 && t.right <= SCREEN_WIDTH && t.bottom <= SCREEN_HEIGHT) << describe(t);
        for (const auto& room : shop->getMap()->getRooms()) {
            const ZI50::TRect door = doorDrawn(*room);
            EXPECT_FALSE(overlap(t, door)) << "the title " << describe(t) << " over the door of room "
                                           << room->getNumber() << " " << describe(door);
        }
    }
}

TEST(ShopLayout, TheWallAndFloorPreviewsShowAPictureInEveryHotel)
{
    // A press on the coin previews the next level on the board: the wall
    // and floor layers keep a picture (a preview without one once left the
    // corridor showing whatever lay under it).
    for (int level : {4, 12, 25, 35, 45}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ShopLayoutWorld world;
        KGameGlobal::GetInstance()->setScoreLevel(5000, level - 1, false);
        ASSERT_TRUE(world.Open(level));
        std::shared_ptr<KGameUpgrades> shop = world.dialog->getShop();
        ASSERT_TRUE(shop && shop->mMap);
        shop->setCash(5000, true);
        shop->updateBuyButtons();
        shop->showBuyButtons(true);
        int previews = 0;
        for (const auto& b : shop->getButtons()) {
            if ((b->mType != kUpgradeWall && b->mType != kUpgradeFloor) || b->mSold || !b->mIcon)
                continue;
            const ZI50::TVec2 at = b->mIcon->getLocation();
            shop->onMouseDown((int)at.x, (int)at.y);
            ASSERT_TRUE(shop->isConfirmation()) << "kind " << (int)b->mType << ": the pop-up opened";
            const bool wall = b->mType == kUpgradeWall;
            std::shared_ptr<KGameSprite> picture = wall ? shop->mMap->mWallSprite : shop->mMap->mFloorSprite;
            EXPECT_TRUE(picture && picture->GetTexture()) << (wall ? "wall" : "floor") << " preview";
            ++previews;
            shop->closePurchase();  // as the pop-up's Close: the coin lets go too
        }
        EXPECT_GT(previews, 0);
    }
}

namespace {

// The bundle's string table, as the game loads it.
ZI50::TStringTable& bundleStrings()
{
    static ZI50::TStringTable table;
    static bool loaded = false;
    if (!loaded) {
        const std::string text = gamerun::Slurp(VANTREL_BINARY_DIR "/bundle/assets/strings.xml");
        loaded = table.MergeStringData(text.data(), text.size());
        EXPECT_TRUE(loaded);
    }
    return table;
}

bool hasString(const ZI50::str& key)
{
    return bundleStrings().Lookup(key, nullptr);
}

bool shown(menustest::MenusWorld& menus, const char* name)
{
    ZI50::TWindow* w = menus.Child(name);
    return w && (w->GetFlags() & ZI50::TWindow::kVisible);
}

} // namespace

// The shop of each hotel's busiest level, as a player meets it over the
// visits of a story. A visit after each recommended upgrade was bought
// recommends the next one on a coin of its own, until nothing is left to
// recommend (a row recommended without a coin in its hotel, as the lodge's
// floor was, stood first in line for ever). And every pop-up names its
// upgrade and says what it does by keys the bundle's string table holds:
// each coin is pressed and its offer bought, round after round, so that
// every row a coin offers shows its pop-up, an elevator's and an ice
// machine's at each level they reach (their name keys take that level, as
// the manor's lift's did not). Rows no coin of the hotel offers must still
// name themselves by their keys.
TEST(ShopStrings, EveryRecommendationStandsOnACoinAndEveryPopUpNamesItsUpgrade)
{
    for (int venue = 1; venue <= 5; ++venue) {
        const int level = 10 * venue;
        SCOPED_TRACE("level " + std::to_string(level));
        ShopLayoutWorld world;
        KGameGlobal::GetInstance()->setScoreLevel(100000, level - 1, false);
        ASSERT_TRUE(world.Open(level));
        std::shared_ptr<KGameUpgrades> shop = world.dialog->getShop();
        ASSERT_TRUE(shop);
        KUpgradesManager* manager = KUpgradesManager::GetInstance().get();

        int recommended = 0;
        for (ZI50::str id = manager->getRecomendedUpgrade(level); !id.empty() && recommended < 10;
             id = manager->getRecomendedUpgrade(level)) {
            SCOPED_TRACE("recommended " + id.std_str());
            shop->setBuyButtons();
            int labelled = 0;
            for (const KGameUpgrades::ButtonPtr& b : shop->getButtons())
                labelled += b->mRecommended && b->mRecommended->GetParent() ? 1 : 0;
            ASSERT_GT(labelled, 0) << "no coin carries the recommendation";
            manager->setUpgradePurchased(id, level, -1);
            ++recommended;
        }
        EXPECT_GE(recommended, 4) << "the hotel's recommendations, one after the other";
        manager->applyRollback();  // the visits were the test's: nothing stays bought
        shop->setBuyButtons();

        shop->setCash(1000000, true);
        shop->updateBuyButtons();
        shop->showBuyButtons(true);
        std::set<std::string> offered;   // row ids whose pop-up showed
        std::set<std::string> levelled;  // the name keys the elevators' and ice machines' pop-ups gave
        for (int round = 0; round < 10; ++round) {
            bool pressed = false;
            const std::vector<KGameUpgrades::ButtonPtr> buttons(shop->getButtons().begin(), shop->getButtons().end());
            for (const KGameUpgrades::ButtonPtr& b : buttons) {
                if (b->mSold || !b->mIcon)
                    continue;
                const ZI50::TRect coin = KGameUpgrades::screenRectOf(b->mIcon, 0);
                shop->onMouseDown((coin.left + coin.right) / 2, (coin.top + coin.bottom) / 2);
                if (!shown(world.menus, "cancelupgrade")) {
                    shop->closePurchase();
                    continue;
                }
                const std::string id = world.dialog->getSelectedUpgradeId().std_str();
                const ZI50::str name = world.dialog->getPopUpNameKey();
                SCOPED_TRACE(id);
                EXPECT_TRUE(hasString(name)) << "no string " << name.std_str();
                EXPECT_TRUE(hasString(world.dialog->getPopUpDescriptionKey()))
                    << "no string " << world.dialog->getPopUpDescriptionKey().std_str();
                offered.insert(id);
                if (b->mType == kUpgradeElevator || b->mType == kUpgradeBeverage)
                    levelled.insert(name.std_str());
                world.menus.Lua("ClickUpgrade('')");
                shop->closePurchase();
                pressed = true;
            }
            if (!pressed)
                break;
        }
        EXPECT_GE(levelled.size(), 2u) << "an elevator's pop-up at its two levels";
        EXPECT_GE(offered.size(), 8u) << "the coins offered their rows";
        for (const upgrade_info_t& row : manager->getUpgradesList(venue)) {
            if (offered.count(row.mId.std_str()))
                continue;
            SCOPED_TRACE(row.mId.std_str() + ", offered by no coin here");
            EXPECT_TRUE(hasString(row.mNameKey)) << row.mNameKey.std_str();
            EXPECT_TRUE(hasString(row.mDescriptionKey)) << row.mDescriptionKey.std_str();
        }
    }
}

TEST(ShopLayout, TheHeroineStandsOnTheLobbyFloorInEveryHotel)
{
    // The shop shows the heroine where she waits for the next level, with
    // her cart: on the lobby floor, where her feet are in play, never lifted
    // into the wall over the lobby's signs and counters.
    for (int level : {5, 12, 25, 35, 45}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ShopLayoutWorld world;
        KGameGlobal::GetInstance()->setScoreLevel(5000, level - 1, false);
        ASSERT_TRUE(world.Open(level));
        std::shared_ptr<KGameUpgrades> shop = world.dialog->getShop();
        ASSERT_TRUE(shop && shop->mMap && shop->getOlvi() && shop->getOlvi()->getSprite());
        const ZI50::TVec2 feet = shop->getOlvi()->getSprite()->getLocation();
        const int column = shop->mMap->getLocXGrid(0, (int)feet.x);
        // Where she stands on that column of the lobby in play.
        const float floorLine = shop->getOlvi()->getMapLocation(ZI50::TVec2(0, (float)column)).y;
        EXPECT_NEAR(feet.y, floorLine, kScaled(45)) << "the heroine's feet at " << feet.x << "," << feet.y;
    }
}

namespace {

// The shop before the level, its coins shown with cash for every upgrade.
std::shared_ptr<KGameUpgrades> openWithEverythingAffordable(ShopLayoutWorld& world, int level)
{
    KGameGlobal::GetInstance()->setScoreLevel(5000, level - 1, false);
    if (!world.Open(level) || !world.dialog->getShop())
        return nullptr;
    std::shared_ptr<KGameUpgrades> shop = world.dialog->getShop();
    shop->setCash(5000, true);
    shop->updateBuyButtons();
    shop->showBuyButtons(true);
    return shop;
}

} // namespace

// A coin stands by what it buys, never on another post's picture: a player
// reads a coin on a post as that post's.
TEST(ShopLayout, NoCoinStandsOnAPostItDoesNotBuy)
{
    for (int level : {2, 12, 23, 33, 43}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ShopLayoutWorld world(true);
        const std::shared_ptr<KGameUpgrades> shop = openWithEverythingAffordable(world, level);
        ASSERT_TRUE(shop);
        for (const auto& post : shop->getButtons()) {
            const auto item = std::dynamic_pointer_cast<KItemPost>(post->mEntity);
            if (!item)
                continue;
            const ZI50::TRect picture = item->pictureFrame();
            if (picture.IsEmpty() || picture.right <= 0 || picture.bottom <= 0)
                continue;  // a post not bought: not drawn
            // Its own coin stands by it, where a player looks for it.
            if (post->mIcon)
                EXPECT_LT(distanceTo(picture, KGameUpgrades::screenRectOf(post->mIcon, 0)), 60.0)
                    << "the coin of kind " << (int)post->mType << " " << describe(KGameUpgrades::screenRectOf(post->mIcon, 0))
                    << " stands away from its post " << describe(picture);
            for (const auto& b : shop->getButtons()) {
                if (b == post || b->mEntity == post->mEntity || !b->mIcon)
                    continue;
                const ZI50::TRect coin = KGameUpgrades::screenRectOf(b->mIcon, 0);
                EXPECT_FALSE(overlap(coin, picture)) << "the coin of kind " << (int)b->mType << " " << describe(coin)
                                                     << " stands on the post of kind " << (int)post->mType << " "
                                                     << describe(picture);
            }
        }
    }
}

namespace {

// The digits a room's number label draws: three of its font's size,
// centred on the label's box (wider than its letters).
ZI50::TRect digitsOf(KGameTextSprite& label)
{
    const ZI50::TRect box = label.GetScreenRect(0);
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const int halfW = label.getSize() * 9 / 10, halfH = label.getSize() / 2;
    return ZI50::TRect(cx - halfW, cy - halfH, cx + halfW, cy + halfH);
}

bool centreIn(const ZI50::TRect& box, const ZI50::TRect& picture)
{
    const int x = (box.left + box.right) / 2, y = (box.top + box.bottom) / 2;
    return x >= picture.left && x < picture.right && y >= picture.top && y < picture.bottom;
}

// What a tag lying by a post must leave alone: the rooms' doors and mats.
std::vector<std::pair<std::string, ZI50::TRect>> doorsAndMats(KGameUpgrades& shop)
{
    std::vector<std::pair<std::string, ZI50::TRect>> out;
    for (const auto& room : shop.mMap->getRooms()) {
        const std::string n = std::to_string(room->getNumber());
        for (const auto& part : {std::make_pair("the door of room " + n, std::static_pointer_cast<ZI50::TSprite>(room->getDoor())),
                                 std::make_pair("the mat of room " + n, std::static_pointer_cast<ZI50::TSprite>(room->getDoormat()))}) {
            const aim::Frame f = part.second ? aim::InkOf(part.second) : aim::Frame();
            if (!f.empty())
                out.push_back({part.first, ZI50::TRect(f.x0, f.y0, f.x1, f.y1)});
        }
    }
    return out;
}

} // namespace

// Every shop of the story: each post's coin stands on the post's picture,
// and so does the SOLD badge that takes its place; the Recommended tag lies
// against its coin, on no room's door or mat (the lagoon's and the
// terrace's radio coins stood on room 102's mat, their tags beside them);
// no coin, a post's or another's, lies on a room's door and its number (the
// lagoon's wall coin covered room 204's number before level 40).
TEST(ShopLayout, EveryPostsCoinTagAndBadgeStandOnItsPictureInEveryShop)
{
    for (int level = 2; level <= 50; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ShopLayoutWorld world(true);
        const std::shared_ptr<KGameUpgrades> shop = openWithEverythingAffordable(world, level);
        ASSERT_TRUE(shop && shop->mMap);
        const auto keepOff = doorsAndMats(*shop);
        for (const auto& button : shop->getButtons()) {
            if (!button->mIcon || !button->mIcon->IsShownOnScreen())
                continue;
            const aim::Frame ink = aim::InkOf(button->mIcon);
            const ZI50::TRect coin(ink.x0, ink.y0, ink.x1, ink.y1);
            for (const auto& room : shop->mMap->getRooms())
                for (const auto& label : {room->getNumberClosed(), room->getNumberClosed2()}) {
                    if (!label || !label->IsShownOnScreen())
                        continue;
                    const ZI50::TRect number = digitsOf(*label);
                    EXPECT_FALSE(overlap(coin, number))
                        << "the coin of kind " << (int)button->mType << " " << describe(coin)
                        << " lies on the number of room " << room->getNumber() << " " << describe(number);
                }
        }
        for (const auto& button : shop->getButtons()) {
            const auto post = std::dynamic_pointer_cast<KItemPost>(button->mEntity);
            if (!post || !button->mIcon)
                continue;
            const ZI50::TRect picture = post->pictureFrame();
            if (picture.IsEmpty() || picture.right <= 0 || picture.bottom <= 0)
                continue;  // a post not bought: not drawn
            const std::string what = "the post of kind " + std::to_string((int)button->mType) + " " + describe(picture);
            const ZI50::TRect coin = KGameUpgrades::screenRectOf(button->mIcon, 0);
            EXPECT_TRUE(centreIn(coin, picture)) << "its coin " << describe(coin) << " stands off " << what;
            if (button->mRecommended && button->mRecommended->IsVisible()) {
                const ZI50::TRect tag = KGameUpgrades::screenRectOf(button->mRecommended, 0);
                const int gap = std::max({tag.left - coin.right, coin.left - tag.right, tag.top - coin.bottom,
                                          coin.top - tag.bottom});
                EXPECT_LE(gap, kScaled(4)) << "its tag " << describe(tag) << " stands away from its coin "
                                           << describe(coin);
                for (const auto& k : keepOff)
                    EXPECT_FALSE(overlap(tag, k.second))
                        << "the tag of " << what << " " << describe(tag) << " lies on " << k.first << " "
                        << describe(k.second);
            }
            shop->setSoldButton(button);
            const ZI50::TRect badge = KGameUpgrades::screenRectOf(button->mIcon, 0);
            EXPECT_TRUE(centreIn(badge, picture)) << "its SOLD badge " << describe(badge) << " stands off " << what;
        }
    }
}

// A coin or a SOLD badge stands only for what the hotel sells: the fast walk
// is the first hotel's alone, and the last hotel's shop shows no badge of it
// at the heroine's feet.
TEST(ShopLayout, EveryButtonOffersWhatItsHotelSells)
{
    for (int level : {2, 42}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ShopLayoutWorld world;
        const std::shared_ptr<KGameUpgrades> shop = openWithEverythingAffordable(world, level);
        ASSERT_TRUE(shop);
        const int venue = KUpgradesManager::getVenue(level);
        std::set<int> sold;  // the kinds the hotel's catalogue has a row of
        for (const upgrade_info_t& row : KUpgradesManager::GetInstance()->getUpgradesList(venue))
            if (std::shared_ptr<sUpgrade> kind = KGameUpgrades::transformUpgradeCode(row.mId))
                sold.insert((int)kind->mType);
        bool fastWalk = false;
        for (const KGameUpgrades::ButtonPtr& b : shop->getButtons()) {
            EXPECT_TRUE(sold.count((int)b->mType)) << "a button of kind " << (int)b->mType;
            fastWalk = fastWalk || b->mType == kUpgradeFastWalk;
        }
        EXPECT_EQ(venue == 1, fastWalk) << "the fast walk's button";
    }
}

namespace {

// The hotel's art a player reads on the shop's board, each with its name:
// the rooms' doors, the lifts' lobby doors, the lamps, the reception's sign
// (the middle three fifths of the counter: its ends are plain wood) and the
// posts' pictures.
std::vector<std::pair<std::string, ZI50::TRect>> hotelArt(KGameUpgrades& shop)
{
    std::vector<std::pair<std::string, ZI50::TRect>> art;
    const auto add = [&art](const std::string& name, const std::shared_ptr<ZI50::TSprite>& sprite, int depth) {
        if (sprite && sprite->GetTexture() && sprite->IsShownOnScreen()) {
            const ZI50::TRect r = sprite->GetScreenRect(depth);
            if (!r.IsEmpty())
                art.push_back({name, r});
        }
    };
    if (!shop.mMap)
        return art;
    for (const auto& room : shop.mMap->getRooms())
        add("the door of room " + std::to_string(room->getNumber()), room->getDoor(), 0);
    int n = 0;
    for (const auto& lift : shop.mMap->getElevators())
        add("the lobby door of lift " + std::to_string(++n), lift->getDoor(), 0);
    if (shop.mMap->mLightsLayer && shop.mMap->mLightsLayer->getSprite())
        for (const auto& lamp : shop.mMap->mLightsLayer->getSprite()->mChildren)
            add("a lamp", lamp, 0);
    if (shop.mLobbyCounter && shop.mLobbyCounter->getSprite()) {
        ZI50::TRect counter = shop.mLobbyCounter->getSprite()->GetScreenRect(-1);
        const int end = counter.Width() / 5;
        counter.left += end, counter.right -= end;
        if (!counter.IsEmpty())
            art.push_back({"the reception's sign", counter});
    }
    for (const ZI50::TRect& post : shop.getPostBoxes())
        if (!post.IsEmpty())
            art.push_back({"a post", post});
    return art;
}

} // namespace

// The Recommended ribbon stands by its coin, clear of what a player reads
// of the hotel around it, in every hotel's shops: its own post aside, which
// it names.
TEST(ShopLayout, TheRecommendedRibbonStandsClearOfTheHotelsArt)
{
    for (int level : {2, 5, 10, 12, 23, 25, 33, 35, 43, 45}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ShopLayoutWorld world(true);
        const std::shared_ptr<KGameUpgrades> shop = openWithEverythingAffordable(world, level);
        ASSERT_TRUE(shop);
        const auto art = hotelArt(*shop);
        EXPECT_GT(art.size(), 4u) << "the board's doors, lamps and posts";
        int ribbons = 0;
        for (const auto& button : shop->getButtons()) {
            if (!button->mRecommended || !button->mRecommended->GetParent() || !button->mRecommended->IsVisible())
                continue;
            ++ribbons;
            const ZI50::TRect ribbon = KGameUpgrades::screenRectOf(button->mRecommended, 0);
            // A post's ribbon stands level with a coin kept on the post's
            // picture: where the post stands between a lift's frame and a
            // closet, it may touch their edges (a few pixels in).
            const int edge = std::dynamic_pointer_cast<KItemPost>(button->mEntity) ? kScaled(4) : 0;
            const ZI50::TRect inner(ribbon.left + edge, ribbon.top + edge, ribbon.right - edge, ribbon.bottom - edge);
            ZI50::TRect own;
            if (!button->mEntity || !button->mEntity->getScreenTouchArea(own))
                own = ZI50::TRect();
            for (const auto& a : art)
                if (a.second != own)
                    EXPECT_FALSE(overlap(inner, a.second))
                        << "the ribbon " << describe(ribbon) << " over " << a.first << " " << describe(a.second);
        }
        EXPECT_EQ(shop->ribbonBoxes().size(), (size_t)ribbons);
    }
}

