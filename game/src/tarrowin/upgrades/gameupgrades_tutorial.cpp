// KGameUpgrades: the two shop tutorials (buying a room star at level 2,
// the shop explained at level 3) and the hook that runs when the upgrade
// dialog is ready.
// Depends on gameupgrades.h, dialogupgrade.h, the string table and the
// window manager.
#include "tarrowin/upgrades/gameupgrades.h"
#include "cv/windowmanager.h"
#include "tarrowin/dialogs/dialogcommon.h"
#include "tarrowin/dialogs/dialogupgrade.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"

namespace {
const char* const kShowNext =
    "gTempFunction = function()   ShowNextButton(); end; table.insert( gCommandQueue,gTempFunction ); ";
const char* const kHideNext =
    "gTempFunction = function()   HideNextButton(); end; table.insert( gCommandQueue,gTempFunction ); ";
const char* const kShowSkip =
    "gTempFunction = function()   ShowButtonSkip(); end; table.insert( gCommandQueue,gTempFunction ); ";
const char* const kHideSkip =
    "gTempFunction = function()   HideButtonSkip(); end; table.insert( gCommandQueue,gTempFunction ); ";

struct arrow_t {
    float x, y;
    int frame;
};

// The arrows of a step; none for the steps not listed.
std::vector<arrow_t> arrowsFor(int mode, int step)
{
    if (mode == 1 && step == 3)
        return {{286, 515, 1}};
    if (mode == 1 && step == 4)
        return {{480, 180, 2}, {480, 305, 2}, {320, 180, 3}, {320, 300, 3}};
    if (mode == 2 && step == 1)
        return {{315, 505, 2}, {445, 210, 3}, {680, 260, 0}};
    // The cash in the bar below (its caption and number at 516 to 676, 672
    // to 724 on the screen) and the Continue button (724 to 924, 688 to
    // 740): each arrow stands above what it names and points down at it.
    if (mode == 2 && step == 3)
        return {{438, 494, 1}};
    if (mode == 2 && step == 4)
        return {{644, 506, 1}};
    return {};
}

ZI50::TWindow* topChild(const char* name)
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    return top ? top->GetChildWindow(name, -1) : nullptr;
}
} // namespace

void KGameUpgrades::dondeDialogInit()
{
    checkDisableStartButton();
    setPriceStars();
    if (mTutorialStep != 1 && mTutorialStep != 2) {
        spreadButtons();
        return;
    }
    mTutorialSubStep = 1;
    showTutorialBubbleBuyStart(1);
    if (mDialog)
        mDialog->showContinueButton(false);
    runScript(kShowNext);
    runScript(kShowSkip);
    if (ZI50::TWindow* next = topChild("next")) {
        if (mTutorialStep == 2)
            next->SetWindowPos(kScaled(140), kScaled(230));
        else
            next->SetWindowPos(kScaled(475), kScaled(230));
    }
    spreadButtons();
}

void KGameUpgrades::showTutorialBubbleBuyStart(int step)
{
    checkDisableStartButton();
    const ZI50::str key = ZI50::str::getFormattedUnsafe(
        mTutorialStep == 2 ? "TUTORIAL_UPGRADES_2_STEP_%d" : "TUTORIAL_UPGRADES_BUY_STARTS_%d", step);
    std::shared_ptr<KGameSprite> bubble = KFactory::createSprite("hotel/tutorial/tutorial");
    if (!bubble)
        bubble = KFactory::createSprite(ZI50::str());
    auto text = std::make_shared<KGameTextSprite>(kdialog::lookUp(key), "fonts/barmeno.mvec", kScaled(20),
                                                  ZI50::TURect(0, 0, kScaled(200), kScaled(200)), 5,
                                                  ZI50::TColor(0, 0, 0, 1));
    bubble->AddChild(text);
    text->init();

    ZI50::TVec2 at = scaled(530, 150);
    if (mTutorialStep == 2) {
        at = scaled(200, 150);
        // The last step asks for Continue: it shows, where its arrow points.
        if (step == 4 && mDialog) {
            kdialog::show(mDialog, "continue", true, false);
            mDialog->showContinueButton(true);
        }
    } else if (step == 3) {
        at = scaled(400, 300);
        runScript(kHideNext);
    } else if (step == 4) {
        // While the player chooses a room: at the left, over the lobby's
        // entrance, clear of the rooms' doors and of the HUD's cash texts.
        at = scaled(119, 363);
    } else {
        runScript(kShowNext);
    }
    bubble->setLocation(at);
    if (mTutorialEntity)
        mTutorialEntity->setSprite(bubble);
    for (const arrow_t& a : arrowsFor(mTutorialStep, step)) {
        std::shared_ptr<KGameAnimatedSprite> arrow = KFactory::createAnim("hotel/tutorial/anim_arrow.xml");
        if (!arrow)
            continue;
        bubble->AddChild(arrow);
        // setLocation takes a screen point (it subtracts the bubble's place
        // itself): the arrow points at the same spot wherever the bubble is.
        arrow->setLocation(scaled(a.x, a.y));
        arrow->SetCurrentFrame(a.frame);
    }
}

void KGameUpgrades::nextButtonTutorial()
{
    if (mTutorialStep == 0)
        return;
    const int last = mTutorialStep == 1 ? 5 : 4;
    if (mTutorialSubStep >= last) {
        doneTutorialBuyStarts();
        return;
    }
    mTutorialSubStep += 1;
    showTutorialBubbleBuyStart(mTutorialSubStep);
}

void KGameUpgrades::onSkipButton()
{
    doneTutorialBuyStarts();
}

void KGameUpgrades::doneTutorialBuyStarts()
{
    if (mChoosingRoom) {
        if (mPopUpStarsText && mToppestLayer && mToppestLayer->getSprite())
            mToppestLayer->getSprite()->RemoveChild(mPopUpStarsText);
        mChoosingRoom = false;
        setMaskBuyStart(false);
        if (mPopUpStars)
            removeFromToppestLayer(mPopUpStars);
        checkDisableStartButton();
    }
    if (mDialog) {
        mDialog->showContinueButton(true);
        mDialog->showSkipButton(false);
    }
    removeTutorialBubble();
    mTutorialStep = 0;
    showBuyButtons(true);
    runScript(kHideNext);
    runScript(kHideSkip);
    checkDisableStartButton();
}

void KGameUpgrades::removeTutorialBubble()
{
    if (mTutorialEntity)
        removeEntity(mTutorialEntity);
}
