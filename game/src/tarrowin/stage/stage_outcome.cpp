// KStage: how a story level ends. A group leaving the hotel is counted by its
// mood and taken out of the level; a second later the stage checks whether
// the level is over (no group left, to come or in the hotel, no room left
// dirty, no laundry bag in the heroine's hands); a second and a half later it
// is won when the score reached the goal ("goWin", the result and the
// upgrades bought for the level kept) and lost otherwise ("goGameOver", the
// upgrades bought since the last reset taken back). Also the closed sign
// that slides in once the last group came, and the level's exit record on the
// game-state bus.
// Depends on stage.h, stats.h, gameglobal.h, guests/customergroup.h,
// characters/olvi.h, board/map.h, upgrades/upgradesmanager.h, the game flow.
#include "cv/dbg.h"
#include "cv/gamestate.h"
#include "cv/platform.h"
#include "cv/stringtable.h"
#include "cv/texture.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/characters/torvek.h"
#include "tarrowin/effects/spriteeffects.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/hud/gamehud.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/stage.h"
#include "tarrowin/stage/stageendless.h"
#include "tarrowin/level/stats.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include "toskel/factory.h"
#include "toskel/gameflow/gameflow.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gameaudio.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"
#include <algorithm>

namespace {
const int kCheckDoneMs = 1000;
const int kDialogMs = 1500;
const int kSignSlideMs = 2000;
const int kMoodSad = 0, kMoodHappy = 1, kMoodAngry = 2;

void busState(const char* key, const ZI50::str& value)
{
    if (ZI50::TGameState* bus = ZI50::TGameState::GetInstance())
        bus->SetState(ZI50::str(key), value);
}
void busState(const char* key, int value)
{
    if (ZI50::TGameState* bus = ZI50::TGameState::GetInstance())
        bus->SetState(ZI50::str(key), value);
}

ZI50::str stringOf(const char* key)
{
    ZI50::TPlatform* platform = ZI50::TPlatform::GetInstance();
    ZI50::TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    return table ? table->GetString(key) : ZI50::str(key);
}

// The clear margins of a picture (left, top, right, bottom in pixels), what
// it draws lying between them; none where its pixels cannot be read.
ZI50::TRect clearMargins(const std::shared_ptr<ZI50::TTexture>& texture)
{
    const int w = texture ? (int)texture->GetWidth() : 0, h = texture ? (int)texture->GetHeight() : 0;
    ZI50::TColor32* px = nullptr;
    uint32_t pitch = 0;
    if (w <= 0 || h <= 0 || !texture->Lock(&px, &pitch, ZI50::TTexture::kLockReadOnly))
        return ZI50::TRect(0, 0, 0, 0);
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px[(size_t)y * pitch + x].Alpha() > 0)
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                bottom = std::max(bottom, y);
    texture->Unlock();
    if (right < left)
        return ZI50::TRect(0, 0, 0, 0);
    return ZI50::TRect(left, top, w - 1 - right, h - 1 - bottom);
}

// The point moved so that what the sprite's picture draws, with the sprite
// there, lies whole on the screen.
ZI50::TVec2 drawnOnScreen(KGameSprite& sprite, ZI50::TVec2 at, const ZI50::TRect& margins)
{
    sprite.setLocation(at);
    const ZI50::TRect r = sprite.GetScreenRect(0);
    if (r.IsEmpty())
        return at;
    const ZI50::TRect drawn(r.left + margins.left, r.top + margins.top, r.right - margins.right,
                            r.bottom - margins.bottom);
    if (drawn.left < 0)
        at.x -= (float)drawn.left;
    else if (drawn.right > SCREEN_WIDTH)
        at.x -= (float)(drawn.right - SCREEN_WIDTH);
    if (drawn.top < 0)
        at.y -= (float)drawn.top;
    else if (drawn.bottom > SCREEN_HEIGHT)
        at.y -= (float)(drawn.bottom - SCREEN_HEIGHT);
    return at;
}
} // namespace

// A stage message held weakly: it does not run once the stage is gone.
static void notifyStage(const std::shared_ptr<KStage>& stage, void (KStage::*fn)(), int delay)
{
    if (!stage)
        return;
    std::weak_ptr<KStage> weak = stage;
    KGameLogic::getInstance()->notify(
        [weak, fn] {
            if (std::shared_ptr<KStage> self = weak.lock())
                ((*self).*fn)();
        },
        delay, weak, 1, ZI50::str());
}

void KStage::removeCustomerGroup(std::shared_ptr<KCustomerGroup> group)
{
    if (!group)
        return;
    switch (group->getMood()) {
    case kMoodSad: KStats::GetInstance()->addCutomersSad(0); break;
    case kMoodHappy: KStats::GetInstance()->addCutomersHappy(0); break;
    case kMoodAngry: KStats::GetInstance()->addCutomersAngry(0); break;
    default: break;
    }
    mCustomerGroups.remove(group);
    if (mOlvi && group->getRoomNum() != 0 && mOlvi->isCarryingItem(ITEM_LUGGAGE, group->getRoomNum()))
        mOlvi->removeCarryingItem(ITEM_LUGGAGE, group->getRoomNum());
    if (mCustomerQueue)
        mCustomerQueue->removeCustomerGroup(group);
    if (mOlvi)
        mOlvi->removeRequester(group);
    // Out of the scene at the end of this update (its own parent in scenes
    // built without the guest container).
    if (std::shared_ptr<KGameEntity> parent = group->getEntityParent())
        parent->tagForRemove(group);
    else if (mCustomerContainer)
        mCustomerContainer->tagForRemove(group);
    group->show(false);
    if (group->getSprite())
        group->getSprite()->RemoveChildren();
    notifyStage(selfPointer(), &KStage::checkLevelIsDone, kCheckDoneMs);
}

bool KStage::isLevelOver() const
{
    if (mMap && mMap->anyDirtyRoom())
        return false;
    if (mOlvi && mOlvi->isCarryingItem(ITEM_LAUNDRY, -1))
        return false;
    return mCustomerGroups.empty() && !mEndBlocked;
}

// The endless shift ends by its lives and shifts, and shows no closed sign.
static bool isEndless(const KStage* stage)
{
    return dynamic_cast<const KStageEndless*>(stage) != nullptr;
}

void KStage::checkLevelIsDone()
{
    if (mLevelDone || mRefused || isEndless(this) || !isLevelOver())
        return;
    mLevelDone = true;
    notifyStage(selfPointer(), mScore >= mGoal ? &KStage::dialogNextLevel : &KStage::dialogRetryLevel, kDialogMs);
}

void KStage::stopLevelActors()
{
    if (mOlvi && mOlvi->getAnim())
        mOlvi->getAnim()->Stop();
    if (mTorvek && mTorvek->getAnim())
        mTorvek->getAnim()->Stop();
    // A caption still showing would lie over the level's dialog.
    if (mReachedLabel)
        endShowGoal(mReachedLabel);
    KGameLogic::getInstance()->removeMessages(ZI50::str("popups"));
}

void KStage::dialogNextLevel()
{
    const bool expert = mScore >= mExpert;
    ZI50::cvWriteDbg("Level %d won with %d points (goal %d, expert %d)", mLevel, mScore, mGoal, mExpert);
    // The second level always gives at least one star-buck.
    const int bucks = mLevel == 2 && mStarBucks == 0 ? 1 : mStarBucks;
    KGameGlobal::GetInstance()->saveLevelWin(mScore, mLevel, expert, bucks);
    if (expert)
        busState("EndState", 1);
    TrackingLevelStoryExit();
    mStarBucks = bucks;
    // What the shop sold for this level is kept now: neither quitting before
    // the next shop nor losing a later level may take it back.
    KUpgradesManager::GetInstance()->resetTmpUpgradesList();
    stopLevelActors();
    if (std::shared_ptr<KGameFlow> flow = KGameFlow::GetInstance())
        flow->doTransition("goWin", false);
    if (std::shared_ptr<KGameAudio> audio = KGameAudio::getInstance())
        audio->killAllFxSound();
}

void KStage::dialogRetryLevel()
{
    ZI50::cvWriteDbg("Level %d lost with %d points (goal %d)", mLevel, mScore, mGoal);
    busState("EndState", 2);
    TrackingLevelStoryExit();
    stopLevelActors();
    if (std::shared_ptr<KGameFlow> flow = KGameFlow::GetInstance())
        flow->doTransition("goGameOver", true);
    KUpgradesManager::GetInstance()->applyRollback();
}

void KStage::TrackingLevelStoryExit()
{
    std::shared_ptr<sStats> stats = KStats::GetInstance()->getStats(mLevel);
    const sStats counts = stats ? *stats : sStats();
    busState("StartBucks", mStarBucks);
    busState("NumAngry", counts.customersAngry);
    busState("NumHappy", counts.customersHappy);
    busState("NumSad", counts.customersSad);
    busState("begin-status", "LevelStoryExit");
    busState("add-value", mLevel);
    busState("add-timer", "PlayTime");
    busState("add-state", "EndState");
    busState("add-state", "TutorialEnd");
    busState("add-value", mScore);
    for (const char* state : {"IceBucketDelivered", "GiftBasketDelivered", "NewspaperDelivered", "LoungeUsed",
                              "RadioActivated", "StartBucks", "NumAngry", "NumSad", "NumHappy", "NumLostQueue",
                              "NumLostHotel"})
        busState("add-state", state);
    busState("end-status", "LevelStoryExit");
}

void KStage::setCloseSign()
{
    if (isEndless(this))
        return;
    if (mCloseSign)
        removeEntity(mCloseSign);
    mCloseSign = std::make_shared<KGameEntity>();
    mCloseSign->setSprite(KFactory::createSprite("hotel/misc/closed"));
    std::shared_ptr<KGameTextSprite> text =
        KFactory::createTextSprite(stringOf("sign_closed"), "fonts/barmeno.mvec", kScaled(11),
                                   ZI50::TURect(0, 0, kScaled(100), kScaled(50)), 0, ZI50::TColor(0, 0, 0, 1));
    text->setLocation(text->getLocation() + ZI50::TVec2((float)kScaled(35), (float)kScaled(3)));
    mCloseSign->getSprite()->AddChild(text, false);

    // The sign slides in from the edge and stops wholly on screen, clear of
    // the hotel's door frame. Its picture has a foot: at y 430 it stands on
    // the lobby floor (in the manor before the great door, in the lodge
    // before its glass door: its log wall has nothing to hang a sign on).
    ZI50::TVec2 from(-50, 430), to(45, 430);
    switch (mVenue) {
    case 2: from = ZI50::TVec2(30, 430); to = ZI50::TVec2(35, 430); break;
    // The Regent's queue waits right of the lobby's middle and the luggage
    // lies on the carpet left of it: the sign slides from the door past both
    // to the lobby's left end, clear of them.
    case 3: from = ZI50::TVec2(740, 508); to = ZI50::TVec2(36, 508); break;
    case 5: from = ZI50::TVec2(790, 430); to = ZI50::TVec2(750, 430); break;
    default: break;
    }
    // Whole on the screen at every point of its way: it starts where what
    // its picture draws meets the screen's edge, not past it.
    KGameSprite& sign = *mCloseSign->getSprite();
    const ZI50::TRect margins = clearMargins(sign.GetTexture());
    from = drawnOnScreen(sign, scaled(from.x, from.y), margins);
    to = drawnOnScreen(sign, scaled(to.x, to.y), margins);
    // Below the guests, but in the third hotel, where it stands in front.
    if (mCustomerContainer && mCustomerContainer->getEntityParent().get() == this) {
        addBeforeEntity(mCloseSign, mCustomerContainer);
        if (mVenue == 3) {
            removeEntity(mCustomerContainer);
            addBeforeEntity(mCustomerContainer, mCloseSign);
        }
    } else {
        addEntity(mCloseSign);
    }
    mCloseSign->getSprite()->setLocation(from);
    spriteeffects::moveTo(mCloseSign, mCloseSign->getSprite(), from, to, kSignSlideMs, 0);
}
