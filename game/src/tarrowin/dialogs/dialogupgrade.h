// KDialogUpgrade (window type "DialogUpgrade"): the upgrade shop's screen.
// Its script lays out the widgets; the class makes a fresh shop scene
// (KGameUpgrades) in the logic root "upgrades" in the story (the endless
// stage's own shop in endless mode), ticks and draws it under the widgets,
// shows the cash, the pop-up naming an upgrade with its price and
// description, the notifier text and the skip and continue buttons, and
// turns a confirmed choice into a purchase. KDialogUpgradeStarFx
// ("DialogUpgradeStarFx") only draws the shop's star effect above the
// dialog's own images.
// Lua: "ClickUpgrade" (id), "isOnEndless" (-> 1 or 0), "cancelUpgradeStartRoom",
// bound weakly to the dialog made last.
// Main thread only. Depends on toskel/logic/kwindow.h, upgrades/gameupgrades.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "tarrowin/upgrades/gameupgrades.h"
#include "toskel/logic/kwindow.h"
#include <memory>

class KStageEndless;

class KDialogUpgrade : public KWindow
{
    CV_WINDOW_DYNAMIC(KDialogUpgrade, KWindow)

public:
    // Binds the Lua functions, makes the shop (a fresh one in the story) and
    // puts it alone in the selected logic root "upgrades".
    KDialogUpgrade();
    ~KDialogUpgrade() override;

    void PostChildrenInit(ZI50::TWindowStyle& style) override;
    // Back from the shop to a running endless shift: the shift resumes.
    void OnParentModalPopped() override;
    void PostDraw() override {}

    // --- what the shop asks of the dialog ---
    void setGlobalStrForUpgPopUp(upgrade_t kind, int level, bool withLevel);
    void setPopPosition(int x, int y);
    void hidePop();
    // Moves the pop-up's corner (*px, *py), its size w x h, the least way
    // that uncovers every Recommended ribbon.
    void keepOffRibbons(int w, int h, int* px, int* py) const;
    void updateLabelNoti(const ZI50::str& text);
    void changeNotifierLocation(int x, int y);
    void updateLabelCash();
    void showButton(bool show, const ZI50::str& name);
    void showSkipButton(bool show) { showButton(show, "skip"); }
    void showContinueButton(bool show) { showButton(show, "continue"); }
    // The shop is going: the dialog stops calling it.
    void forgetShop(KGameUpgrades* shop);

    // --- purchases ---
    // Buys id, or the upgrade last shown in the pop-up when id is empty.
    void ClickUpgrade(const ZI50::str& id);
    void buyUpgrade(const ZI50::str& id);
    double isOnEndless() const { return getStageEndless() ? 1.0 : 0.0; }
    void cancelUpgradeStartRoom();
    // The first KStageEndless of the logic root "endless"; empty when none.
    static std::shared_ptr<KStageEndless> getStageEndless();
    // Deletes the logic root "outro".
    void init();

    std::shared_ptr<KGameUpgrades> getShop() const { return mGameUpgrades.lock(); }
    const ZI50::str& getSelectedUpgradeId() const { return mSelectedUpgradeId; }
    const ZI50::TColor& getPriceColor() const { return mPriceColor; }
    // The string-table keys the pop-up last showed: the name (with the
    // level appended for the upgrades named by the level they reach) and
    // the description ("upgrade_cant_buy" when the cash is short).
    const ZI50::str& getPopUpNameKey() const { return mPopUpNameKey; }
    const ZI50::str& getPopUpDescriptionKey() const { return mPopUpDescriptionKey; }

private:
    void bindLuaFunctions();

    std::weak_ptr<KGameUpgrades> mGameUpgrades;
    ZI50::str mSelectedUpgradeId;
    ZI50::str mPopUpNameKey;
    ZI50::str mPopUpDescriptionKey;
    ZI50::TColor mPriceColor;
    std::shared_ptr<KDialogUpgrade*> mSelf;  // the Lua functions' weak handle
};

class KDialogUpgradeStarFx : public KWindow
{
    CV_WINDOW_DYNAMIC(KDialogUpgradeStarFx, KWindow)

public:
    KDialogUpgradeStarFx();
    // Draws the shop's star effect in a 2D pass.
    void Draw() override;

private:
    std::weak_ptr<KGameUpgrades> mGameUpgrades;
};
