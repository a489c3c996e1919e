// KGameUpgrades: the upgrade shop between levels (and during an endless
// shift). It is a stage that builds the hotel of the coming level without
// guests, dogs, the skater or disasters, lays a buy button beside every
// object that can be upgraded, previews an upgrade on its object while the
// upgrade dialog (KDialogUpgrade) shows its name and price, and turns a
// confirmed choice into a purchase recorded by KUpgradesManager (or applied
// to the running endless stage). One shop exists at a time (a singleton);
// the story makes a fresh one for each visit.
// Files: gameupgrades.cpp (life, loading, cash, exit metrics),
// gameupgrades_codes.cpp (ids, kinds, offered rows, preview),
// gameupgrades_purchase.cpp (purchases, room choice, new rooms and
// elevators), gameupgrades_buttons.cpp (buttons, looks, buy-stars button),
// gameupgrades_input.cpp (touches, pop-ups, notifier, debug keys),
// gameupgrades_tutorial.cpp (the two shop tutorials),
// gameupgrades_mask.cpp (the room-choice mask),
// gameupgrades_lua.cpp (the Lua functions, bound weakly).
// Main thread only. Depends on stage/stage.h, upgrades/upgradesmanager.h.
#pragma once
#include "tarrowin/stage/stage.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include <list>
#include <memory>
#include <vector>

class KDialogUpgrade;
class KElevator;
class KRoom;
class KStageEndless;
class KGameTextSprite;

// The text as a Lua string literal (quotes, backslashes and line breaks
// escaped), for values spliced into Lua calls.
ZI50::str kLuaQuoted(const ZI50::str& text);

// The kinds of upgrade the shop knows, decoded from catalogue ids.
enum upgrade_t : int
{
    kUpgradeFastWalk = 0,
    kUpgradeCart = 1,
    kUpgradeElevator = 2,
    kUpgradeFloor = 3,
    kUpgradeLobbyFloor = 4,
    kUpgradeWall = 5,
    kUpgradeRoomStars = 6,
    kUpgradeBeverage = 7,
    kUpgradeBuffet = 8,
    kUpgradeWakePhone = 9,
    kUpgradeRadio = 10,
    kUpgradeLobbyWall = 11,
    kUpgradeLobbyCounter = 12,
    kUpgradeRest = 13,
    kUpgradeFlowers = 14,
    kUpgradeArt = 15,
    kUpgradeMop = 16,
    kUpgradeOrgan = 17,
};

// An upgrade kind and the sub-level its id names.
struct sUpgrade
{
    upgrade_t mType = kUpgradeFastWalk;
    int mLevel = 1;
};

// One button of the shop: the object it belongs to and its icon.
struct sUpgradeButton
{
    std::shared_ptr<KGameEntity> mEntity;
    std::shared_ptr<KGameAnimatedSprite> mIcon;
    upgrade_t mType = kUpgradeFastWalk;
    bool mSold = false;
    std::shared_ptr<KGameSprite> mRecommended;
    std::shared_ptr<KGameEntity> mRecommendedFade;  // owner of the label's pulse
};

class KGameUpgrades : public KStage
{
public:
    typedef std::shared_ptr<sUpgradeButton> ButtonPtr;
    // The recommended ribbon's resting alpha and its text size (design px).
    static constexpr float kRecommendedAlpha = 0.9f;
    static constexpr int kRecommendedTextSize = 17;

    KGameUpgrades();
    ~KGameUpgrades() override;

    // --- the singleton ---
    static std::shared_ptr<KGameUpgrades> getInstance();
    static bool validInstance();
    // Drops the shop; it goes when its last holder lets go.
    static void deleteInstance();

    // --- entity hooks (gameupgrades_input.cpp) ---
    // Presses, releases and moves stop at the shop: its objects never see them.
    bool onMouseDown(int x, int y) override;
    bool onMouseUp(int x, int y) override;
    bool onMouseMove(int x, int y) override { return true; }
    // Developer keys (only with the "cheatmode" setting): P adds 1000 to the
    // cash, B re-evaluates the per-object buttons.
    bool onKeyDown(char key) override;
    // The tutorial's gate in front of the ordinary dispatch.
    bool mouseDown(int x, int y) override;
    bool mouseMove(int x, int y) override;
    // A release whose press the tutorial held back is held back too (it
    // would otherwise start a purchase from a press the shop never saw).
    bool mouseUp(int x, int y) override;

    // --- the stage's steps the shop replaces (gameupgrades.cpp) ---
    using KStage::init;
    using KStage::loadLevelFile;
    using KStage::addDrimsaDisaster;
    // One-time start: binds the metrics function, loads the scene, chooses
    // the tutorial. A second call does nothing.
    void init(bool endless);
    std::shared_ptr<KCustomerGroup> loadCustomerGroup(customersGroup_t, int, color_t, int, std::shared_ptr<KStage>,
                                                      int) override
    {
        return nullptr;
    }
    void loadGame() override;
    bool loadAssets() override;
    void loadDog(ZI50::TVec2, ZI50::TVec2, int, ZI50::TVec2) override {}
    void loadSkateKid(ZI50::TVec2, ZI50::TVec2, int) override {}
    void loadDrimsa() override {}
    // The shop shows no guests: their pictures are never waited for.
    bool hasLoadedCustomerAssets() override { return true; }
    // Stores the level only; the statistics keep the level being played.
    void setLevel(int level) override { mLevel = level; }
    int getRealLevel() override;
    // The story file of mLevel, or the venue's endless shift file.
    virtual void loadLevelFile();
    virtual void addDrimsaDisaster(drimsa_disasters, int, int, ZI50::TVec2, ZI50::TVec2) {}

    // --- cash and lookups ---
    int getCash() const { return mCash; }
    void setCash(int cash, bool refresh);
    int getCashSpent() const { return mCashSpent; }
    // The first KStageEndless of the logic root "endless"; empty when none.
    static std::shared_ptr<KStageEndless> getGameEndlessStage();
    // Exit metrics: cart level, money spent and left.
    void trackingUpgradesExit();
    // Cart level for the metrics: the highest bought "OLVI_CART<n>" of the venue.
    int boughtCartLevel() const;

    // --- codes and kinds (gameupgrades_codes.cpp) ---
    // Empty for an id the shop does not sell ("DECORATION_LAMPS_V1").
    static std::shared_ptr<sUpgrade> transformUpgradeCode(const ZI50::str& id);
    bool hasNextUpgrade(const std::shared_ptr<sUpgrade>& upgrade) const;
    int nextSubTypeUpgrade(upgrade_t kind) const;
    upgrade_info_t getUpgradeInfo(upgrade_t kind) const;
    ZI50::str getUpgradeKey(const std::shared_ptr<sUpgrade>& upgrade) const;
    ZI50::str getUpgradeIdOnVenue(const ZI50::str& baseId) const;
    void takeUnboughtUpgrades();
    // Whether the hotel's catalogue has a row of the kind at all (bought
    // or not): a kind it never sells gets no button.
    bool sellsKind(upgrade_t kind) const;
    void removeBoughtUpgrade(const ZI50::str& id);
    void showDecorInColour();
    void changeItemLevel(upgrade_t kind, int level);
    const std::vector<upgrade_info_t>& getUnboughtUpgrades() const { return mUnboughtUpgrades; }

    // --- purchases (gameupgrades_purchase.cpp) ---
    bool purchaseUpgrade(const ZI50::str& id);
    bool purchaseUpgradeStartRoom(const std::shared_ptr<KRoom>& room);
    bool purchaseUpgradeElevator();
    bool purchaseUpgradeBeverage(const std::shared_ptr<KBeverageDispenser>& dispenser);
    void beginPurchaseStartRoom();
    void endPurchaseStartRoom();
    void relocateRoomStarts();
    bool canBuyAnyUpgrade() const;
    void unlockBoughtNextLevelUpgrade();
    void storeNewRoomsAndElevators();
    void blinkNewRoomsAndElevators();
    void blinkRooms();
    void blinkElevators();
    void playAnimColorMatchHack(const std::shared_ptr<KElevator>& elevator);
    // Hides the pop-up, clears the selection and lets taps in again; the
    // pressed coin goes back to its normal look.
    void closePurchase();
    // closePurchase that leaves the pressed coin pressed: a press first
    // clears the selection, then compares the coin it hit with that one.
    void clearSelection();
    // The pressed coin back to its normal look (a sold one to its level label).
    void releaseSelectedButton();

    // --- buttons (gameupgrades_buttons.cpp) ---
    void setBuyButtons();
    // A button of a kind the hotel never sells stays out of the scene: its
    // record has no icon and is not listed.
    ButtonPtr createButton(upgrade_t kind, const std::shared_ptr<KGameEntity>& owner, bool useGivenSold,
                           bool givenSold);
    void initButton(const ButtonPtr& button, bool useGivenSold, bool givenSold);
    void setButton(const ButtonPtr& button, bool buy, bool recommended);
    void setBuyButton(const ButtonPtr& button, bool recommended);
    void setSoldButton(const ButtonPtr& button);
    void setCantBuyButton(const ButtonPtr& button);
    void setLabelBuyButton(const std::shared_ptr<KGameAnimatedSprite>& icon);
    void setLabelSoldButton(const std::shared_ptr<KGameAnimatedSprite>& icon, int state);
    void updateBuyButtons();
    void showBuyButtons(bool show);
    void showRecomendedUpgrade();
    void fadeRecommendedLabel(bool, const ButtonPtr& button);
    bool allStarsBuy() const;
    void checkDisableStartButton();
    void enableStarsButton();
    void disableBuyStarsButton();
    void setPriceStars();
    bool showUpgrade(const ZI50::str& id) const;
    const std::list<ButtonPtr>& getButtons() const { return mButtons; }
    // Moves each button that overlaps another or a fixed box to the nearest
    // free place (gameupgrades_spread.cpp); run once the dialog stands.
    void spreadButtons();
    // The boxes no button may cover: the HUD, the dialog's fixed windows
    // and the lesson's bubble, in screen pixels.
    std::vector<ZI50::TRect> buttonKeepOut() const;
    // The shown recommended ribbons, in screen pixels: no pop-up covers one.
    std::vector<ZI50::TRect> ribbonBoxes() const;
    // A sprite's screen bounds through all its parents (depth as GetRect).
    static ZI50::TRect screenRectOf(const std::shared_ptr<ZI50::TSprite>& sprite, int depth);

    // --- input, pop-ups and notifier (gameupgrades_input.cpp) ---
    bool checkOnWindowButtons(int x, int y) const;
    void callPopUp(int x, int y, upgrade_t kind, int level, bool withLevel);
    void hidePopUp();
    void removePopUpStars();
    void setCurrentUpgradeItem(upgrade_t kind);
    void removeLastSelectedUpgrade();
    void overEffect(ZI50::TVec2 point);
    void endOverEffect();
    void showNotifier(const ZI50::str& text);
    void hideNotifier();
    void setMouseCursorsForStarsSale(int normal, int canStar, int cannotStar);
    void setConfirmationOff() { mConfirmation = false; }
    // The upgrade the player is asked to buy: its name as the pop-up shows
    // it and its price. False when nothing is selected.
    bool selectedOffer(ZI50::str* name, int* price) const;
    void activeHighlighting() {}

    // --- tutorial (gameupgrades_tutorial.cpp) ---
    void dondeDialogInit();
    void showTutorialBubbleBuyStart(int step);
    void nextButtonTutorial();
    void onSkipButton();
    void doneTutorialBuyStarts();
    void removeTutorialBubble();

    // --- the room-choice mask (gameupgrades_mask.cpp) ---
    // Dims the scene but the rooms that can take a star; off, the scene's
    // own dimming (an unbought cart's) is as it was before.
    void setMaskBuyStart(bool on);
    // A sprite's own dimming, kept while the mask is on.
    struct OwnDimming
    {
        std::weak_ptr<ZI50::TSprite> sprite;
        float alpha;
        bool onBoard;  // drawn in the board's baked picture
    };

    // --- state, for the dialog and the tests ---
    void setDialog(KDialogUpgrade* dialog) { mDialog = dialog; }
    KDialogUpgrade* getDialog() const { return mDialog; }
    bool isEndless() const { return mEndless; }
    bool isConfirmation() const { return mConfirmation; }
    bool isPopUpShown() const { return mPopUpShown; }
    bool isChoosingRoom() const { return mChoosingRoom; }
    bool isBuyStarsEnabled() const { return mBuyStarsEnabled; }
    bool isInitialised() const { return mInitialised; }
    int getTutorialStep() const { return mTutorialStep; }
    int getTutorialSubStep() const { return mTutorialSubStep; }
    std::shared_ptr<sUpgrade> getSelectedUpgrade() const { return mSelectedUpgrade; }
    ButtonPtr getSelectedButton() const { return mSelectedButton; }
    std::shared_ptr<KRoom> getSelectedRoom() const { return mSelectedRoom; }
    std::shared_ptr<KBeverageDispenser> getSelectedDispenser() const { return mSelectedDispenser; }
    std::shared_ptr<KElevator> getSelectedElevator() const { return mSelectedElevator; }
    std::shared_ptr<KGameSprite> getBuyStarsButton() const { return mBuyStarsButton; }
    std::shared_ptr<KGameSprite> getHud() const { return mHud; }
    std::shared_ptr<KGameAnimatedSprite> getNotifier() const { return mNotifier; }
    std::shared_ptr<KGameEntity> getTutorialEntity() const { return mTutorialEntity; }
    std::shared_ptr<KGameSprite> getPopUpStars() const { return mPopUpStars; }
    std::shared_ptr<KGameTextSprite> getPopUpStarsText() const { return mPopUpStarsText; }
    const std::vector<std::shared_ptr<KRoom>>& getNewRooms() const { return mNewRooms; }
    const std::vector<std::shared_ptr<KElevator>>& getNewElevators() const { return mNewElevators; }

private:
    void bindLuaFunctions();
    // "TrackingLevelStoryExit" on this shop (init).
    void bindStoryExitFunction();
    // Runs a Lua text in the window manager's script.
    static void runScript(const ZI50::str& text);
    // Spends the price: money spent grows, the cash label follows.
    void spend(int price);
    // The button's icon location read right after it got its first look.
    ZI50::TVec2 iconLocation(const ButtonPtr& button) const;
    void placeIcon(const ButtonPtr& button, ZI50::TVec2 p);
    // Puts a new icon of the animation anim in the button's icon's place;
    // false when the animation does not load.
    bool swapIcon(const ButtonPtr& button, const char* anim, ZI50::TVec2 offset, bool sold);
    void keepLabelsOnTop();
    // Each post's coin on the post's picture, in its top right corner, where
    // a player reads it as that post's price.
    void keepCoinsOnPosts();
    // The digits of the rooms' numbers on the board: no coin covers them (a
    // hotel's coin stands at the same place before each level, whose rooms
    // differ).
    std::vector<ZI50::TRect> roomNumbers() const;
    // The ribbon level with its coin, on the side (pointing at the coin)
    // where it covers least: first the other coins, the dialog's boxes and
    // the other ribbons, then the hotel's art a player reads (doors, the
    // lifts' lobby doors, lamps, the reception's sign, the posts).
    void standBesideCoin(const ButtonPtr& button);
    void mirrorRibbon(const ButtonPtr& button, bool mirrored);
    std::vector<ZI50::TRect> hotelArtBoxes() const;
    // The buy-stars button's texture, state and sparkle, enabled or locked.
    void setStarsButtonLook(bool enabled);
    // The notifier arrow placed by p, its offset and frame chosen by the
    // half of the screen p is on (nothing without a notifier).
    void pointNotifierAt(ZI50::TVec2 p);
    // The venue's room-star row.
    upgrade_info_t roomStarsRow() const;
    // The scene's objects the mask dims one by one (the posts, the heroine).
    std::vector<std::shared_ptr<KGameEntity>> maskedPosts() const;
    void keepOwnDimming();
    void restoreOwnDimming();
    // The level the shop's ids are made for: mLevel, or the venue's last in endless.
    int idLevel() const;
    std::shared_ptr<KGameEntity> olvi() const;

    int mCashSpent;
    bool mConfirmation;
    bool mPopUpShown;
    std::shared_ptr<sUpgrade> mSelectedUpgrade;
    std::shared_ptr<KRoom> mSelectedRoom;
    std::shared_ptr<KElevator> mSelectedElevator;
    std::shared_ptr<KBeverageDispenser> mSelectedDispenser;
    std::shared_ptr<KGameTextSprite> mPopUpStarsText;
    int mCash;
    bool mEndless;
    std::vector<upgrade_info_t> mUnboughtUpgrades;
    std::list<ButtonPtr> mButtons;
    std::shared_ptr<KGameEntity> mButtonsEntity;
    std::shared_ptr<KGameSprite> mButtonsSprite;
    ButtonPtr mSelectedButton;
    std::shared_ptr<KGameSprite> mOverEffect;
    int mTutorialStep;
    int mTutorialSubStep;
    std::shared_ptr<KGameEntity> mTutorialEntity;
    std::shared_ptr<KGameEntity> mStarsFxEntity;
    bool mChoosingRoom;
    std::shared_ptr<KGameSprite> mPopUpStars;
    std::vector<std::shared_ptr<KRoom>> mNewRooms;
    std::vector<std::shared_ptr<KElevator>> mNewElevators;
    bool mHasNewRooms;
    bool mHasNewElevators;
    std::shared_ptr<KGameAnimatedSprite> mNotifier;
    int mCursorNormal, mCursorCanStar, mCursorCannotStar;
    std::shared_ptr<KGameEntity> mHudEntity;
    std::shared_ptr<KGameSprite> mHud;
    std::shared_ptr<KGameSprite> mBuyStarsButton;
    bool mBuyStarsEnabled;
    bool mPressGated = false;
    bool mMaskOn = false;
    std::vector<OwnDimming> mOwnDimming;
    bool mInitialised;
    KDialogUpgrade* mDialog;  // not owned; set by the dialog, cleared when it goes
    std::shared_ptr<KGameUpgrades*> mSelf;  // the Lua functions' weak handle

    static std::shared_ptr<KGameUpgrades> mInstance;

public:
    std::shared_ptr<KGameSprite> getStarsFxSprite() const;
    std::shared_ptr<KGameEntity> getStarsFxEntity() const { return mStarsFxEntity; }
};
