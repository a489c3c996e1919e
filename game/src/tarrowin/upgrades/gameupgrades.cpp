// KGameUpgrades: the singleton, the one-time start, the loading of the
// shop's scene (the stage's building blocks without guests), the cash and
// the exit metrics.
// Depends on gameupgrades.h, the stage and its loader, the board, the
// heroine, the posts, the effect pool, the game-state bus and the window
// manager's script.
#include "tarrowin/upgrades/gameupgrades.h"
#include "addons/fxsprite/fxfactory.h"
#include "addons/fxsprite/fxsprite.h"
#include "cv/dbg.h"
#include "cv/gamestate.h"
#include "cv/script.h"
#include "cv/windowscript.h"
#include "cv/windowmanager.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/dialogs/dialogcommon.h"
#include "tarrowin/dialogs/dialogupgrade.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/loadlevel.h"
#include "tarrowin/stage/stageendless.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"

// Sets up the shop in two stages: init settles the story or endless mode, starts the asset loading
// and picks a lesson, and loadGame later builds the scene from the manager's records. In loadGame
// the level comes first, because purchases, level file and venue depend on it; the posts are then
// put in place before the buttons are laid beside them, and the HUD and tutorial layers follow.
// Whether a KStageEndless is running steers the level, the venue and the file that is loaded. Cash
// changes go through spend or setCash, and the exit metrics read the totals these leave.
std::shared_ptr<KGameUpgrades> KGameUpgrades::mInstance;

namespace {
// The text only appends a function to gCommandQueue, so HideButtonSkip runs when that entry is
// executed and not while DoLuaString is working.
const char* const kShopHideSkipButton =
    "gTempFunction = function()   HideButtonSkip(); end; table.insert( gCommandQueue,gTempFunction ); ";

} // namespace

// mSelf is a separate cell holding the raw pointer, because shared_from_this cannot be used before
// construction has finished. It must be set before bindLuaFunctions runs.
KGameUpgrades::KGameUpgrades()
    : mCashSpent(0), mConfirmation(false), mPopUpShown(false), mCash(0), mEndless(false), mTutorialStep(0),
      mTutorialSubStep(0), mChoosingRoom(false), mHasNewRooms(false), mHasNewElevators(false), mCursorNormal(0),
      mCursorCanStar(0), mCursorCannotStar(0), mBuyStarsEnabled(false), mInitialised(false), mDialog(nullptr),
      mSelf(std::make_shared<KGameUpgrades*>(this))
{
    bindLuaFunctions();
}

KGameUpgrades::~KGameUpgrades()
{
    // Goes first so that weak handles to the cell expire before the rest of the shop is torn down.
    mSelf.reset();
    for (const ButtonPtr& button : mButtons)
        if (button->mIcon)
            button->mIcon->Stop();
    if (mDialog)
        mDialog->forgetShop(this);
}

// Creates the shop on demand but does not start it; init is a separate call. Code that must not
// create a shop by asking for it checks validInstance first.
std::shared_ptr<KGameUpgrades> KGameUpgrades::getInstance()
{
    // mInstance is still empty while the constructor runs, so nothing called from there may use
    // getInstance: it would start building a second shop.
    if (!mInstance)
        mInstance = std::make_shared<KGameUpgrades>();
    return mInstance;
}

bool KGameUpgrades::validInstance()
{
    return (bool)mInstance;
}

void KGameUpgrades::deleteInstance()
{
    mInstance.reset();
}

void KGameUpgrades::runScript(const ZI50::str& text)
{
    // Without a window manager or a script the text is dropped silently.
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    if (ZI50::TScript* script = manager ? manager->GetScript() : nullptr)
        script->DoLuaString(text);
}

// --- start and loading ---

void KGameUpgrades::init(bool endless)
{
    if (mInitialised)
        return;
    // Set before the work below, so a nested call to init returns at once as well.
    mInitialised = true;
    selfPointer();
    bindStoryExitFunction();
    // A running endless stage overrides the argument, which counts only when there is none.
    mEndless = getGameEndlessStage() ? true : endless;
    starLoadingAssets();
    mTutorialStep = 0;
    const int level = getRealLevel();
    // Level 2 with stars left to buy gets lesson 1 and level 3 gets lesson 2. Every other story
    // visit, including level 2 with all stars bought, hides the Skip button. Endless visits keep
    // step 0 and queue no script.
    if (level == 2 && !mEndless && !allStarsBuy())
        mTutorialStep = 1;
    else if (level == 3) {
        if (!mEndless)
            mTutorialStep = 2;
    } else if (!mEndless)
        runScript(kShopHideSkipButton);
}

bool KGameUpgrades::loadAssets()
{
    // Phase 0 makes up to ten load requests per call and stops at the first that returns false; it
    // reports true only after ten successes in a row. Phase 1 has nothing to load and is true at
    // once, any other phase is false.
    if (getLoadingPhase() == 0) {
        for (int i = 0; i < 10; ++i)
            if (!KGameGlobal::GetInstance()->loadVenueAsset(mVenue))
                return false;
        return true;
    }
    return getLoadingPhase() == 1;
}

// Not a plain getter: with an endless stage running it also copies that stage's venue into mVenue,
// which loadAssets and loadGame read.
int KGameUpgrades::getRealLevel()
{
    if (std::shared_ptr<KStageEndless> endless = getGameEndlessStage()) {
        mVenue = endless->mVenue;
        return endless->getRealLevel();
    }
    return KStage::getRealLevel();
}

std::shared_ptr<KStageEndless> KGameUpgrades::getGameEndlessStage()
{
    for (const std::shared_ptr<KGameEntity>& child : KGameLogic::getInstance("endless")->getChildren())
        if (auto stage = std::dynamic_pointer_cast<KStageEndless>(child))
            return stage;
    return nullptr;
}

void KGameUpgrades::loadLevelFile()
{
    mLoadLevel = std::make_shared<KLoadLevel>();
    if (getGameEndlessStage())
        mLoadLevel->Load(mLevel, selfPointer(), "levels/levelendlessshift", false);
    else
        mLoadLevel->Load(mLevel, selfPointer(), ZI50::str(), true);
}

std::shared_ptr<KGameEntity> KGameUpgrades::olvi() const
{
    return mOlvi;
}

void KGameUpgrades::loadGame()
{
    loadAnchorsTexture();
    selfPointer();
    // Must precede the steps below, which use mLevel for the purchases and the level file, and
    // mVenue for the heroine's place.
    setLevel(getRealLevel());
    mConfirmation = false;
    mPopUpShown = false;

    std::shared_ptr<KUpgradesManager> manager = KUpgradesManager::GetInstance();
    // The records change before the scene and the offers are built, so the later steps start from
    // the changed state.
    manager->removeLevelPurchasedUpgrades(mLevel);
    manager->resetTmpUpgradesList();
    // The shop a refund left open before this level is open now.
    if (!mEndless && manager->getShopOpenBefore() == mLevel)
        manager->setShopOpenBefore(0);

    mEffectsLayer = KFactory::addGenericEntity(shared_from_this());
    loadRoomSignContainer();
    loadObstacleContainer();
    loadSwitchContainer();
    loadTrashContainer();
    loadMap(false);
    loadDogFoodContainer();
    loadLevelFile();
    loadCustomerContainer();

    loadOlvi(ZI50::TVec2(0, (float)kScaled(12)));
    if (mOlvi && mOlvi->getSprite()) {
        std::shared_ptr<KGameSprite> sprite = mOlvi->getSprite();
        // Venue 5 replaces the position loadOlvi gave her; the others shift it. Venue 3, for
        // example, moves her 10 design pixels left and 40 up.
        ZI50::TVec2 p = sprite->getLocation();
        // The lodge's and the lagoon's lobby floors lie where she stands in
        // play: lifting her as the other hotels' boards ask would hang her
        // and her cart in the wall over the lobby's signs.
        if (mVenue == 2 || mVenue == 4)
            p = p + scaled(-35, 0);
        else if (mVenue == 3)
            p = p + scaled(-10, -40);
        else if (mVenue == 5)
            p = scaled(340, 500);
        else
            p = p + scaled(-90, -15);
        sprite->setLocation(p);
    }
    resetBufferTable();
    resetFruitPost();
    if (mOlvi && !mOlvi->hasCart())
        mOlvi->setCart(1);

    setSprite(std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1));
    loadPhantomLayer();
    mLobbyCounter = std::make_shared<KGameEntity>();
    addEntity(mLobbyCounter);

    showLobby(0);
    resetWakeUpPhone();
    loadRadio();
    resetTrash();
    loadTrash();
    if (mMap) {
        mMap->setFlowersLevel(0, true);
        mMap->setArtLevel(0, true);
    }
    showDecorInColour();
    if (!mEndless)
        loadUpgrades();
    startBoughtDispensers();
    if (mMap) {
        mMap->buildMap("", "", "", "");
        mMap->reorderSpritesLayers();
    }

    if (!mEndless)
        relocateRoomStarts();
    // Taken before setBuyButtons, so the offers are known when the buttons are made.
    takeUnboughtUpgrades();
    // Counts this visit only, as MoneySpent reports it.
    mCashSpent = 0;
    // The posts at their places first: the coins of the posts stand by them.
    resetVenuePostLocations();
    setBuyButtons();
    if (mMap)
        mMap->stopElevators();

    mStarsFxEntity = std::make_shared<KGameEntity>();
    mStarsFxEntity->setSprite(KFactory::createSprite(ZI50::str()));
    addEntity(mStarsFxEntity);
    // The factory hands out a weak pointer. If it has expired, the holder sprite stays empty but
    // still exists for the calls below.
    if (std::shared_ptr<TFxSprite> fx =
            KFxFactory::getInstance()->getFXSprite("hotel/fx/globwinitems.lua", false).lock())
        mStarsFxEntity->getSprite()->AddChild(fx);
    mStarsFxEntity->getSprite()->setLocation(scaled(280, 570));

    mChoosingRoom = false;
    // A low note: it stands in the lobby while the player picks a room.
    mPopUpStars = KFactory::createSprite("hotel/upgrades_gui/popupnote");
    mPopUpStarsText = KFactory::createTextSprite(kdialog::lookUp("upgradebuystars"), "fonts/barmeno.mvec",
                                                 kScaled(22), ZI50::TURect(0, 0, kScaled(280), kScaled(100)), 5,
                                                 ZI50::TColor(0, 0, 0, 1));
    if (mPopUpStars && mPopUpStarsText)
        mPopUpStars->AddChild(mPopUpStarsText);

    loadToppestLayer();

    mHudEntity = std::make_shared<KGameEntity>();
    mHudEntity->setSprite(KFactory::createSprite(ZI50::str()));
    addEntity(mHudEntity);
    mHud = KFactory::createSprite("hotel/upgrades_gui/hud");
    mBuyStarsButton = KFactory::createSprite("hotel/upgrades_gui/buystarbuttonnormal");
    for (const auto& piece : {mHud, mBuyStarsButton}) {
        if (!piece)
            continue;
        // With kUseCenter, a centre of (0, 0) makes setLocation place the picture's top left
        // corner.
        piece->mDrawSpec.mCenter = ZI50::TVec2(0, 0);
        piece->mDrawSpec.mFlags |= ZI50::TDrawSpec::kUseCenter;
        mHudEntity->getSprite()->AddChild(piece);
    }
    if (mHud)
        mHud->setLocation(scaled(200, 520));
    if (mBuyStarsButton)
        mBuyStarsButton->setLocation(scaled(255, 543));

    mTutorialEntity = std::make_shared<KGameEntity>();
    mTutorialEntity->setSprite(KFactory::createSprite(ZI50::str()));
    addEntity(mTutorialEntity);
    // Has to wait until mHudEntity has its sprite; the effect then belongs to the HUD's sprite
    // tree.
    mHudEntity->getSprite()->AddChild(mStarsFxEntity->getSprite());
}

std::shared_ptr<KGameSprite> KGameUpgrades::getStarsFxSprite() const
{
    return mStarsFxEntity ? mStarsFxEntity->getSprite() : nullptr;
}

// --- cash and metrics ---

void KGameUpgrades::setCash(int cash, bool refresh)
{
    // Leaves mCashSpent alone, so a purchase must go through spend to show up in the metrics.
    mCash = cash;
    if (refresh && mDialog)
        mDialog->updateLabelCash();
}

void KGameUpgrades::spend(int price)
{
    // The price is not compared with mCash here; the caller has to know it is affordable. With 500
    // in cash, a price of 120 leaves 380 and adds 120 to the money spent.
    mCashSpent += price;
    setCash(mCash - price, true);
}

int KGameUpgrades::boughtCartLevel() const
{
    int cart = 0;
    const int venue = KUpgradesManager::getVenue(mLevel);
    // find matches anywhere in the id and the highest number wins: rows with OLVI_CART1 and
    // OLVI_CART3 give 3, no cart row gives 0.
    for (const upgrade_info_t& row : KUpgradesManager::GetInstance()->getListUpgradesPurchased(venue))
        for (int n = 1; n <= 4; ++n)
            if (row.mId.find(ZI50::str::getFormattedUnsafe("OLVI_CART%d", n)) >= 0 && n > cart)
                cart = n;
    return cart;
}

void KGameUpgrades::trackingUpgradesExit()
{
    ZI50::TGameState* bus = ZI50::TGameState::GetInstance();
    if (!bus)
        return;
    // The add-state calls below pass only names, so the values are stored under those names first.
    // The begin and end entries must enclose the additions.
    bus->SetState("CartLevel", boughtCartLevel());
    bus->SetState("MoneySpent", mCashSpent);
    bus->SetState("MoneyLeft", mCash);
    bus->SetState("begin-status", "UpgradeScreenExit");
    bus->SetState("add-value", mLevel);
    bus->SetState("add-state", "CartLevel");
    bus->SetState("add-state", "MoneySpent");
    bus->SetState("add-state", "MoneyLeft");
    bus->SetState("end-status", "UpgradeScreenExit");
}
