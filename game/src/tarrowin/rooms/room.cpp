// KRoom: construction, the room state table, the level-file settings, the
// queries, the occupants and the state changes the groups and the heroine
// make; the helpers the rooms' files share.
// Depends on room.h, board/map.h, level/stageservices.h, posts (mop and fruit),
// toskel/factory.h, toskel/logic/gamelogic.h.
#include "tarrowin/rooms/room.h"
#include "addons/fxsprite/fxfactory.h"
#include "cv/dbg.h"
#include "cv/script.h"
#include "cv/sound.h"
#include "tarrowin/board/map.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gameaudio.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>

KRoom::KRoom(const ZI50::TVec2& position)
    : mType(ROOM_SINGLE), mColor(4), mColumn(0), mFloor(0), mStateCustomer((state_customer_t)0),
      mAngle(ANGLE_HORIZONTAL), mNumber(0), mHasFruitBasket(false), mWaterSpilled(false), mLevel(0),
      mMatchingColorCount(0), mColumnStandOlvi(-1), mOpen(false), mPosition(position),
      mOnConstructionDoor(false), mClosePending(false), mVacated(true)
{
    // The room's own sprite, and the holder of the star animation under it.
    setSprite(std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 0));
    mStarHolder = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 0);
    getSprite()->AddChild(mStarHolder);
    mDoor = KFactory::createAnim(ZI50::str());
    mDoorBase = KFactory::createAnim(ZI50::str());

    // The events that move a room: 0 a group is sent in, 1 and 3 it gets
    // dirty (set directly in play), 2 it is cleaned.
    mState.setTransition(kStateFree, kEventOccupy, kStateOccupied);
    mState.setTransition(kStateOccupied, kEventDirty, kStateToClean);
    mState.setTransition(kStateToClean, kEventCleaned, kStateFree);
    mState.setTransition(kStateOccupied, kEventDirtyOccupied, kStateToCleanOccupied);
    mState.setTransition(kStateToCleanOccupied, kEventCleaned, kStateCleanedOccupied);
    mState.setState(kStateFree);
}

KRoom::~KRoom() = default;

// --- shared helpers ---

std::shared_ptr<KRoom> KRoom::self()
{
    return std::static_pointer_cast<KRoom>(shared_from_this());
}

void KRoom::later(int delayMs, std::function<void()> fn)
{
    KGameLogic::getInstance()->notify(std::move(fn), delayMs, weak_from_this(), 1, ZI50::str());
}

std::shared_ptr<KMap> KRoom::getMap() const
{
    return std::dynamic_pointer_cast<KMap>(getEntityParent());
}

int KRoom::getVenue() const
{
    int venue = 0;
    if (std::shared_ptr<KStageServices> stage = mStage.lock())
        venue = stage->getVenue();
    else if (std::shared_ptr<KMap> map = getMap())
        venue = map->getStageVenue();
    // Venue tables have five entries; anything else reads venue 1.
    return venue >= 1 && venue <= 5 ? venue : 1;
}

int KRoom::getMopLevel() const
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    return stage && stage->getMopPost() ? stage->getMopPost()->getLevel() : 0;
}

void KRoom::checkHighLightFruitPost()
{
    if (std::shared_ptr<KStageServices> stage = mStage.lock())
        stage->checkHighLightFruitPost();
}

void KRoom::playSound(const char* name)
{
    std::shared_ptr<KGameAssetSound> sound = KFactory::createSound(name);
    if (sound && sound->getSound())
        sound->getSound()->Play(false, 0.0f);
}

void KRoom::runFx(const std::shared_ptr<TFxSprite>& effect, const char* text)
{
    if (effect && effect->GetParticleSystem().GetScript())
        effect->GetParticleSystem().GetScript()->DoLuaString(text, -1, 0);
}

// --- level-file settings ---

void KRoom::setColumnStandOlvi(int offset)
{
    mColumnStandOlvi = offset + mColumn;
}

void KRoom::setOnConstuctionDoor()
{
    mOnConstructionDoor = true;
}

// --- queries ---

ZI50::TVec2 KRoom::getSize() const
{
    return ZI50::TVec2((float)kScaled((float)widthUnits(mType)), (float)kScaled(80));
}

ZI50::TVec2 KRoom::getSizeGrid() const
{
    return getSize() / KMap::TOPOLOGY_SIZE_COLUMN;
}

ZI50::TVec2 KRoom::getLocation() const
{
    if (mLaundryMachine)
        return mLaundryMachine->getLocation();
    if (mDoorBase && mDoorBase->GetParent())
        return mDoorBase->getLocation();
    return mPosition;
}

ZI50::TVec2 KRoom::getFloorLoc() const
{
    const ZI50::TVec2 size = getSize();
    const ZI50::TVec2 at = getSprite() ? getSprite()->getLocation() : mPosition;
    int x = (int)(at.x + size.x * 0.5f);
    int y = (int)(at.y + size.y);
    if (mAngle != ANGLE_HORIZONTAL) {
        x -= kScaled(10);
        y += kScaled(10);
    }
    return ZI50::TVec2((float)x, (float)y);
}

namespace {
// Stand columns stay on the screen: at most SCREEN_WIDTH / 12.8 = 80.
int clampStandColumn(int column)
{
    const int last = (int)((float)SCREEN_WIDTH / KMap::TOPOLOGY_SIZE_COLUMN);
    return std::min(column, last);
}
} // namespace

ZI50::TVec2 KRoom::getOlviStandLoc() const
{
    int column = mColumnStandOlvi;
    if (column < 0) {
        column = mAngle == ANGLE_HORIZONTAL ? mColumn - 5 : mColumn + (int)getSizeGrid().x;
        column = std::max(column, 0);
    }
    return ZI50::TVec2((float)mFloor, (float)clampStandColumn(column));
}

ZI50::TVec2 KRoom::getOlviStandLocOnClean() const
{
    const int column = mColumn + (int)getSizeGrid().x / 2;
    return ZI50::TVec2((float)mFloor, (float)clampStandColumn(std::max(column, 0)));
}

// --- occupants ---

void KRoom::setStateCustomer(state_customer_t state)
{
    mStateCustomer = state;
    if (state != kCustomerSleeping)
        return;
    // A fresh effect each time, so a second sleep restarts its 30 s.
    std::shared_ptr<KGameSprite> holder = mSleepEntity ? mSleepEntity->getSprite() : nullptr;
    if (std::shared_ptr<TFxSprite> old = mSleepSigns.lock()) {
        runFx(old, "gActiveTime = 0.0;");
        if (holder)
            holder->RemoveChild(old);
        // Given back to the pool: a room that sleeps often would otherwise
        // take one more effect sprite each night.
        KFxFactory::getInstance()->resetFxUse(mSleepSigns);
    }
    mSleepSigns = KFxFactory::getInstance()->getFXSprite("hotel/fx/float_sleepsigns.lua", false);
    std::shared_ptr<TFxSprite> signs = mSleepSigns.lock();
    if (!signs)
        return;
    if (holder) {
        holder->AddChild(signs);
        holder->SetVisible(true);
    }
    runFx(signs, "gActiveTime = 30.0;");
}

// --- state changes ---

void KRoom::setFree()
{
    closeDoor(false);
    mState.setState(kStateFree);
    checkHighLightFruitPost();
}

void KRoom::setCleaned()
{
    closeDoor(false);
    mState.doTransition(kEventCleaned);
    checkHighLightFruitPost();
}

void KRoom::setToClean()
{
    showLaundryBag(0);
    mState.setState(kStateToClean);
}

void KRoom::setToCleanCustomerBack()
{
    showLaundryBag(1);
    mState.setState(kStateToCleanOccupied);
}

void KRoom::setToCleanDirtyDish()
{
    showDirtyDish();
    mState.setState(kStateToCleanOccupied);
}

// --- the laundry ---

KLaundry::KLaundry(const ZI50::TVec2& position) : KRoom(position)
{
    mState.setTransition(kStateFree, 5, kStateLaundry);
    mState.setState(kStateLaundry);
}

KLaundry::~KLaundry() = default;
