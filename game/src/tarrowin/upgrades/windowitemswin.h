// KWindowItemsWin: the VIP-room decoration shop that the win dialog opens
// after a won story level. A game entity (not an engine window): it draws
// the venue's VIP room, the heroine and a row of ten item buttons through
// the entity tree, takes taps through the entity hooks, and shows, hides and
// fills the win dialog's widgets by name ("startBuksText", the "infoItem"
// pop-up and its buttons, "continue", "skip", "nextTutorial"). The dialog's
// script calls back through six Lua globals ("removeItems", "buyItems",
// "cancelBuyItems", "trackingVIPExit", "nextPartTutorial", "doneTutorial").
// The venue's star bucks buy its ten decorations; a purchase is stored at
// once, and all ten unlock the venue's endless hard difficulty.
// Files: windowitemswin.cpp (building, display rule, buying, pop-ups, turn),
// windowitemswin_catalogue.cpp (the five venues' decoration tables),
// windowitemswin_buttons.cpp (item buttons, price labels, hover and press),
// windowitemswin_tutorial.cpp (tutorial, VIP guest, completion messages and
// medal), windowitemswin_lua.cpp (the Lua globals).
// Main thread only. Depends on toskel/logic/gameentity.h, cv/math.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "toskel/logic/gameentity.h"
#include <list>
#include <memory>
#include <vector>

class KDialogWin;
class KGameSprite;
class KGameTextSprite;
class TFxSprite;
namespace ZI50 {
class TSprite;
}

// One page of the VIP-room tutorial.
struct tutorialDataPart
{
    std::shared_ptr<KGameSprite> mSprite;  // the panel with its text and arrow
    bool mShowNext = true;                 // the "nextTutorial" button shows with it
};

// One decoration of a venue's VIP room.
struct itemData
{
    bool mBought = false;
    std::vector<ZI50::TVec2> mFireworkSpots;   // where bursts go when it is bought, in order
    std::shared_ptr<KGameSprite> mButton;      // the current button sprite
    // The base look (for an item that only adds something, its only look),
    // the sprites on the decoration layer now, and the bought look of an item
    // that replaces part of the room (empty for an adding item). Effect
    // sprites sit in these lists beside game sprites.
    std::list<std::shared_ptr<ZI50::TSprite>> mBaseSprites;
    std::list<std::shared_ptr<ZI50::TSprite>> mShownSprites;
    std::list<std::shared_ptr<ZI50::TSprite>> mBoughtSprites;
    std::list<int> mBaseLayers;
    std::list<int> mBoughtLayers;
    int mPrice = 1;
    std::shared_ptr<KGameTextSprite> mPriceLabel;
    // Effect sprites taken from the pool for this item (its room effects and
    // its button's glow); given back when replaced or when the window goes.
    std::vector<std::weak_ptr<TFxSprite>> mEffects;
    std::weak_ptr<TFxSprite> mGlow;
};

class KWindowItemsWin : public KGameEntity
{
public:
    // The look of an item button.
    enum stateIcon { kIconPressed = 0, kIconIdle = 1, kIconHover = 2 };
    static constexpr int kItems = 10;
    static constexpr int kTutorialPages = 6;
    static constexpr int kTutorialBuyPage = 4;   // the page that lets the player buy
    // VIP guest moods.
    enum { kGuestNormal = 1, kGuestHappy = 2, kGuestDelighted = 3 };

    // Builds the sprite tree at the screen point and binds the Lua globals.
    KWindowItemsWin(const ZI50::TVec2& position, KDialogWin* dialog);
    ~KWindowItemsWin() override;

    // Called by the dialog when it shows the room: after it added the window
    // to the selected logic root, init, loadWinItems, transition.
    void init();
    void loadWinItems(int level);
    void transition();

    void onUpdate(int dt) override;
    void draw() override;
    bool onMouseDown(int x, int y) override;
    bool onMouseUp(int x, int y) override;
    bool onMouseMove(int x, int y) override;

    // --- queries ---
    bool canBuyItem(int i) const;
    bool isBoughtItem(int i) const;
    int getTotalBoughtStartBucks() const;
    int getCountItemPurchase() const;
    // Whether the star-bucks at hand pay for an item not yet bought.
    bool canAffordAnItem() const;
    // 1 normal (fewer than 6 bought), 2 happy (6 to 9), 3 delighted (10).
    int getStateVipGuest() const;
    // On a hotel's last level the guest's word on the suite waits while the
    // star-bucks at hand can still buy something: the first Continue says
    // it (true), and the suite stays for the next Continue (false).
    bool showVerdictIfDue();

    // --- buying and pop-ups (the Lua globals land here) ---
    void buyItem();
    void cancelBuyItem();
    void removeAllSprites() {}
    void trackingVIPExit();
    void showInfoItem(bool show);
    void showInfoItemBuy(int i);
    void showInfoItemCantBuy(int i);
    void setDialogStartBuks();

    // --- the room ---
    void loadItemsData();
    void showLItems(int i, bool bought, bool preview);
    void showItem(int i, bool bought);
    void fireWorksEffect(const ZI50::TVec2& point);

    // --- buttons ---
    void setPriceLabelItems();
    void setStateItemButtons();
    void setStateButton(int i, stateIcon state, bool glow);
    std::shared_ptr<KGameSprite> getItemWinSp(int index, bool ignored, bool normal);
    std::shared_ptr<KGameSprite> getBoughtItemSp(int i);
    static ZI50::TVec2 getLocNotSing(int i);
    void highlightItem(int i, bool on);

    // --- tutorial, VIP guest, completion ---
    void loadTutorial();
    void setPartTutorial(int n);
    void nextPartTutorial();
    void doneTutorial();
    void showTuorialNextButton(int n, bool show);
    void showVipGuest();
    void showItemsPurchaseMessage();

    // --- the dialog's side ---
    // The dialog's "draw flag": the entity tree draws the room only while set.
    void setDrawEnabled(bool on) { mVisible = on; }
    bool isDrawEnabled() const { return mVisible; }
    // The dialog goes before the window: it clears the link.
    void setDialog(KDialogWin* dialog) { mDialog = dialog; }

    // --- state, for the dialog and for tests ---
    int getVenue() const { return mVenue; }
    int getLevel() const { return mLevel; }
    int getStarBucks() const { return mStarBucks; }
    int getStarBucksSpent() const { return mStarBucksSpent; }
    int getHoverItem() const { return mHoverItem; }
    int getPressedItem() const { return mPressedItem; }
    bool isInfoShown() const { return mInfoShown; }
    bool isShown() const { return mShown; }
    bool isSpinning() const { return mSpinning; }
    int getTutorialStep() const { return mTutorialStep; }
    int getTurns() const { return mTurns; }
    const std::shared_ptr<itemData>& getItem(int i) const;
    std::shared_ptr<KGameSprite> getDecorLayer() const { return mDecorLayer; }
    std::shared_ptr<KGameSprite> getFxLayer() const { return mFxLayer; }
    std::shared_ptr<KGameSprite> getVipGuestLayer() const { return mVipGuestLayer; }
    std::shared_ptr<KGameSprite> getTutorialLayer() const { return mTutorialLayer; }
    std::shared_ptr<KGameSprite> getButtonLayer() const { return mButtonLayer; }

private:
    // One venue's table (windowitemswin_catalogue.cpp).
    void loadItemsDataVenue(int venue);
    // Frame number (from 1) of a map, or none when the map lacks it (the
    // factory would show the whole atlas instead).
    static std::shared_ptr<KGameSprite> mapFrame(const ZI50::str& map, int number);
    void bindLuaFunctions();
    // Whether a tutorial page other than the buying page holds the input.
    bool tutorialBlocksInput() const { return mTutorialStep >= 0 && mTutorialStep != kTutorialBuyPage; }
    // The valid item at i, or null (with a debug line naming the caller).
    itemData* itemAt(int i, const char* what) const;
    // Gives effect sprites back to the pool.
    static void releaseEffects(std::vector<std::weak_ptr<TFxSprite>>& effects);
    void releaseAllEffects();
    // The buy pop-up: "yesBuy" and "noBuy" when affordable, else "ok".
    void showInfoItemOffer(int i, bool affordable);
    // Queues a Lua call on the dialog script's gCommandQueue.
    static void queueLua(const ZI50::str& call);

    std::vector<std::shared_ptr<tutorialDataPart>> mTutorialParts;
    std::vector<std::shared_ptr<itemData>> mItems;
    int mHoverItem;
    int mPressedItem;
    bool mInfoShown;
    std::shared_ptr<KGameSprite> mDecorLayer;
    std::weak_ptr<KWindowItemsWin> mSelf;
    std::shared_ptr<KGameSprite> mPriceLayer;
    std::shared_ptr<KGameSprite> mFrame;
    std::shared_ptr<KGameSprite> mVipGuestLayer;
    std::shared_ptr<KGameSprite> mButtonLayer;
    std::shared_ptr<KGameSprite> mHeroinePicture;
    bool mPressed;
    std::shared_ptr<KGameSprite> mTutorialLayer;
    int mTutorialStep;
    // The lesson's purchase page: whether the star-bucks pay for an item
    // (else the page says how to earn them and Next ends the lesson), and
    // the items bought when the lesson began (a purchase turns the page).
    bool mLessonCanBuy = true;
    int mLessonBoughtAtStart = 0;
    int mStarBucks;
    int mVenue;
    float mSpinScale;
    float mSpinAngle;
    bool mSpinning;
    KDialogWin* mDialog;
    ZI50::TMat3 mSavedMatrix;
    bool mVisible;
    int mLevel;
    int mStarBucksSpent;
    std::shared_ptr<KGameSprite> mFxLayer;
    bool mShown;
    int mLastVipState;
    bool mVerdictDue = false;

    int mTurns;  // transitions started, for the dialog's tests
    // The firework bursts of the last purchase (given back at the next one).
    std::vector<std::weak_ptr<TFxSprite>> mBursts;
    // The Lua globals' weak handle: they do nothing once the window is gone.
    std::shared_ptr<KWindowItemsWin*> mLuaHandle;
};
