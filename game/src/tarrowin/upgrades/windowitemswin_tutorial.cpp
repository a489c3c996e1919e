// KWindowItemsWin: what sits on top of buying. The six-page tutorial shown
// each time the room opens after level 2 (taps on the items are taken only
// on page 4, the page that asks for a purchase); the VIP guest of the tenth
// levels, whose picture shows how pleased the guest is with the room; the
// completion messages queued for the dialog's script; and the medal kept
// once every venue's room is complete.
// Depends on windowitemswin.h, the dialog's widgets (dialogcommon.h), the
// stored purchases (gameglobal.h), the player settings' high-score client,
// the factories and the logic root.
#include "tarrowin/upgrades/windowitemswin.h"
#include "cv/cvhiscores.h"
#include "cv/dbg.h"
#include "settings.h"
#include "tarrowin/dialogs/dialogcommon.h"
#include "tarrowin/dialogs/dialogwin.h"
#include "tarrowin/stage/gameglobal.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"

namespace {
const char* const kPanel = "hotel/tutorial/tutorial";
const char* const kArrow = "hotel/tutorial/anim_arrow.xml";
const char* const kLessonFont = "fonts/barmeno.mvec";
const char* const kGuestFrames[3] = {"normal", "happy", "delighted"};
// The medal of a hotel whose five VIP rooms are complete: the last entry of
// the game's two medal names (an index beyond them names no medal at all).
// The completion medal's entry of the medal-name table (its own name).
const int kVipItemsMedalIndex = 7;
const char* const kLessonMedalData = "12345";
const int kVenues = 5;

// The arrow of a page: none, or an animation frame and a design place.
// The star-bucks page's points up at the counter over the suite (frame 4,
// blue, up); the next two's down at the item buttons.
struct Arrow
{
    int frame;
    float x, y;
};
const Arrow kArrows[KWindowItemsWin::kTutorialPages] = {{-1, 0, 0},    {-1, 0, 0},    {4, 0, -220},
                                                         {1, -280, 160}, {1, -280, 160}, {-1, 0, 0}};

void keepVipMedal()
{
    TSettings* settings = TSettings::GetInstance();
    ZI50::TCvHiscores* scores = settings ? settings->GetHiscores() : nullptr;
    if (!scores) {
        ZI50::cvWriteDbg("Warning: VIP room: no high-score service; the completion medal is not kept");
        return;
    }
    const ZI50::str name = settings->GetCVMedalName(kVipItemsMedalIndex);
    if (name.empty()) {
        ZI50::cvWriteDbg("Warning: VIP room: no medal name; the completion medal is not kept");
        return;
    }
    scores->KeepMedal(name, ZI50::TCvHiscores::kPerGame, kLessonMedalData);
}
} // namespace

int KWindowItemsWin::getStateVipGuest() const
{
    const int bought = getCountItemPurchase();
    if (bought >= kItems)
        return kGuestDelighted;
    return bought < 6 ? kGuestNormal : kGuestHappy;
}

// --- tutorial ---

void KWindowItemsWin::loadTutorial()
{
    // Opening the room again builds the pages afresh.
    if (mTutorialLayer && mTutorialLayer->GetParent())
        mTutorialLayer->GetParent()->RemoveChild(mTutorialLayer);
    mTutorialParts.assign(kTutorialPages, nullptr);
    mLessonCanBuy = canAffordAnItem();
    mLessonBoughtAtStart = getCountItemPurchase();
    mTutorialLayer = KFactory::createSprite(ZI50::str());
    getSprite()->AddChild(mTutorialLayer);
    for (int k = 0; k < kTutorialPages; ++k) {
        auto part = std::make_shared<tutorialDataPart>();
        part->mSprite = KFactory::createSprite(kPanel);
        // The purchase page is turned by a purchase, not by Next; without
        // the star-bucks for one it says how to earn them instead.
        const bool buyPage = k == kTutorialBuyPage;
        part->mShowNext = !(buyPage && mLessonCanBuy);
        const ZI50::str key = buyPage && !mLessonCanBuy ? ZI50::str("TUTORIAL_VIP_NOBUCKS")
                                                        : ZI50::str::getFormatted("TUTORIAL_VIP_%d", k + 1);
        if (std::shared_ptr<KGameTextSprite> text =
                KFactory::createTextSprite(kdialog::lookUp(key), kLessonFont, kScaled(24),
                                           ZI50::TURect(0, 0, kScaled(190), kScaled(300)), 5, ZI50::TColor(0, 0, 0, 1)))
            part->mSprite->AddChild(text);
        const Arrow& arrow = kArrows[k];
        if (arrow.frame >= 0) {
            if (std::shared_ptr<KGameAnimatedSprite> sprite = KFactory::createAnim(kArrow)) {
                part->mSprite->AddChild(sprite);
                sprite->SetCurrentFrame(arrow.frame);
                sprite->setLocation(ZI50::TVec2((float)kScaled(arrow.x), (float)kScaled(arrow.y)));
            }
        }
        mTutorialParts[k] = part;
    }
    if (mDialog) {
        kdialog::show(mDialog, "continue", false);
        kdialog::show(mDialog, "skip", true);
    }
}

void KWindowItemsWin::setPartTutorial(int n)
{
    if (mTutorialLayer)
        mTutorialLayer->RemoveChildren();
    if (n < 0 || n >= (int)mTutorialParts.size() || !mTutorialParts[n] || !mTutorialLayer) {
        doneTutorial();
        return;
    }
    mTutorialLayer->AddChild(mTutorialParts[n]->mSprite);
    mTutorialStep = n;
    showTuorialNextButton(n, mTutorialParts[n]->mShowNext);
}

void KWindowItemsWin::nextPartTutorial()
{
    if (mTutorialStep < 0)
        return;
    if (mTutorialStep == kTutorialBuyPage) {
        // "Well done!" only after a purchase; with nothing affordable the
        // lesson ends here.
        if (!mLessonCanBuy) {
            doneTutorial();
            return;
        }
        if (getCountItemPurchase() == mLessonBoughtAtStart)
            return;
    }
    setPartTutorial(mTutorialStep + 1);
}

bool KWindowItemsWin::canAffordAnItem() const
{
    for (const std::shared_ptr<itemData>& item : mItems)
        if (item && !item->mBought && item->mPrice <= mStarBucks)
            return true;
    return false;
}

void KWindowItemsWin::doneTutorial()
{
    mTutorialStep = -1;
    if (mDialog) {
        kdialog::show(mDialog, "continue", true);
        kdialog::show(mDialog, "skip", false);
    }
    if (mTutorialLayer)
        mTutorialLayer->RemoveChildren();
    showTuorialNextButton(-1, false);
}

void KWindowItemsWin::showTuorialNextButton(int n, bool show)
{
    if (!show) {
        queueLua("showButtonNextTutorial(false)");
        return;
    }
    if (mDialog)
        kdialog::show(mDialog, "nextTutorial", true);
    queueLua("showButtonNextTutorial(true)");
    ZI50::TWindow* button = mDialog ? kdialog::child(mDialog, "nextTutorial") : nullptr;
    if (button && n >= 0 && n < (int)mTutorialParts.size() && mTutorialParts[n]) {
        const ZI50::TVec2 page = mTutorialParts[n]->mSprite->getLocation();
        button->SetWindowPos((int)page.x - kScaled(55), (int)page.y + kScaled(80));
    }
}

// --- VIP guest and completion ---

void KWindowItemsWin::showVipGuest()
{
    const int mood = getStateVipGuest();
    const ZI50::str map = ZI50::str::getFormatted("hotel/winitems/venue%d/customer.xml", mVenue);
    std::shared_ptr<KGameSprite> picture = KFactory::createSpriteFromMap(map, kGuestFrames[mood - 1]);
    if (mood == kGuestDelighted) {
        bool all = true;
        for (int venue = 1; venue <= kVenues && all; ++venue)
            all = KGameGlobal::GetInstance()->isUnlockedEndlessHard(venue);
        if (all)
            keepVipMedal();
    }
    mVipGuestLayer->RemoveChildren();
    if (picture) {
        mVipGuestLayer->AddChild(picture);
        const ZI50::TVec2 at = picture->getLocation();
        picture->setLocation(ZI50::TVec2(at.x - kScaled(400), at.y - kScaled(300)));
    } else {
        ZI50::cvWriteDbg("Warning: VIP room: \"%s\" has no frame \"%s\"", map.c_str(), kGuestFrames[mood - 1]);
    }
    if (mShown && mood != mLastVipState)
        showItemsPurchaseMessage();
    mLastVipState = mood;
}

bool KWindowItemsWin::showVerdictIfDue()
{
    if (!mVerdictDue)
        return false;
    showItemsPurchaseMessage();
    return true;
}

void KWindowItemsWin::showItemsPurchaseMessage()
{
    const int mood = getStateVipGuest();
    if (mLevel % 10 == 0)
        mVerdictDue = false;  // the guest has spoken on the suite as it stands
    if (mLevel % 10 == 0)
        queueLua(ZI50::str::getFormatted("showAllItemsPurchased(%d,%d)", mVenue, mood));
    else if (mood == kGuestDelighted)
        queueLua(ZI50::str::getFormatted("showAllItemsPurchasedBefore(%d)", mVenue));
    else
        return;  // no message, so nothing would resume the animations
    // The script's message resumes them.
    KGameLogic::getInstance()->pauseAnimations(true);
}
