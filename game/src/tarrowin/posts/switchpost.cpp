// KSwitchPost: set-up, the two disasters, their timers and the staff member.
// Depends on switchpost.h, postcommon.h, board/map.h, level/stageservices.h, level/actionsqueue.h (refusals),
// characters/torvek.h, characters/bubbleclear.h, toskel (factory, sprites, logic, audio).
#include "tarrowin/posts/switchpost.h"
#include "cv/dbg.h"
#include "cv/drawspec.h"
#include "cv/sound.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/bubbleclear.h"
#include "tarrowin/characters/torvek.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/posts/postcommon.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gameaudio.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"

namespace {
const char* const kTagFirstPart = "endFirstPart";
const char* const kTagTurnOff = "turnOff";
// Venue 3's troublemaker goes to every switch in one column, clear of the
// left elevator's shaft; written as a scaled number (9 design pixels).
int venue3SwitchColumn() { return kScaled(9); }
} // namespace

KSwitchPost::KSwitchPost(ZI50::TVec2 location, const std::shared_ptr<KStageServices>& stage, item_t item)
    : KItemPost(location, stage)
{
    mItemType = item;
    if (kPostVenue(stage) == 3)
        mLocation.y = (float)venue3SwitchColumn();
}

KSwitchPost::~KSwitchPost()
{
    stopAlarmSound();
}

void KSwitchPost::init()
{
    KItemPost::init();
    mSelf = std::static_pointer_cast<KSwitchPost>(shared_from_this());
    mSpriteOffset = kUnits(0, 41);
    // The two switches are the blackout's and the fire alarm's, each acting on
    // its own disaster, which no row of the kinds' table describes.
    ZI50::str name = mItemType == ITEM_SWITCH_BLACKOUT ? "switchpower" : "switchfire";
    if (mItemType != ITEM_SWITCH_BLACKOUT) {
        mAlarmAnim = KFactory::createAnim("hotel/misc/alarm.xml");
        mAlarmAnim->SetVisible(false);
        mMainSprite->AddChild(mAlarmAnim);
    }
    std::shared_ptr<KMap> map = getMap();
    const angles_t angle = map ? map->getAngleForColumn((int)mLocation.y) : ANGLE_HORIZONTAL;
    if (angle != ANGLE_HORIZONTAL)
        name += "obl";
    mSwitchAnim = KFactory::createAnim("hotel/map/generic/" + name + ".xml");
    mMainSprite->AddChild(mSwitchAnim);
    if (angle == ANGLE_RISING)
        mSwitchAnim->flipH(true);
    setSpriteLocation();
    mSwitchedOn = false;
    mSwitchAnim->Play("turnOff");
    mStaffFace = KFactory::createAnim("hotel/map/generic/blackout/anim_torvek_face.xml");
    mStaffFace->SetVisible(false);
    placeStaffFace();
}

void KSwitchPost::placeStaffFace()
{
    if (!mStaffFace || !mSwitchAnim)
        return;
    mStaffFace->setLocation(mSwitchAnim->getLocation() +
                            (kPostVenue(getStage()) == 3 ? kUnits(-20, -60) : kUnits(-20, 15)));
    // Above a top-floor switch the face would stand off the screen, where
    // no one can tap it: there it goes below the switch's left, as in the
    // other hotels.
    if (mStaffFace->GetScreenRect(0).top < 0)
        mStaffFace->setLocation(mSwitchAnim->getLocation() + kUnits(-20, 15));
    keepFaceClear();
}

void KSwitchPost::keepFaceClear()
{
    std::shared_ptr<KStageServices> stage = getStage();
    std::shared_ptr<KMap> map = getMap();
    const ZI50::TRect face = mStaffFace->GetScreenRect(0);
    if (!stage || !map || face.IsEmpty())
        return;
    // The nearest spot that leaves the switches and the posts in sight (the
    // player taps them), and the doors and the bubbles; else the posts and
    // the bubbles; else the posts. Near enough to read as the switch's.
    // The doors with their number plates: a face over a door's top hides
    // its number. Where none is clear near, a little further off, before
    // it lies over a door.
    const std::vector<ZI50::TRect> posts = stage->postPictures();
    const std::vector<ZI50::TRect> doors = bubbleclear::doorBoxes(*map, nullptr, true);
    const std::vector<ZI50::TRect> bubbles = stage->getGuestBoxes(mStaffFace.get());
    const int reach = kScaled(60), far = kScaled(100);
    int dx = 0, dy = 0;
    if (bubbleclear::clearMove(face, reach, {&posts, &doors, &bubbles}, &dx, &dy) ||
        bubbleclear::clearMove(face, far, {&posts, &doors, &bubbles}, &dx, &dy) ||
        bubbleclear::clearMove(face, far, {&posts, &doors}, &dx, &dy) ||
        bubbleclear::clearMove(face, reach, {&posts, &bubbles}, &dx, &dy) ||
        bubbleclear::clearMove(face, reach, {&posts}, &dx, &dy))
        mStaffFace->setLocation(mStaffFace->getLocation() + ZI50::TVec2((float)dx, (float)dy));
}

void KSwitchPost::resetLocation()
{
    KItemPost::resetLocation();
    placeStaffFace();
}

void KSwitchPost::turnOn(int floor)
{
    if (mSwitchedOn)
        return;
    std::shared_ptr<KStageServices> stage = getStage();
    std::weak_ptr<KSwitchPost> weak = mSelf;
    if (mItemType == ITEM_SWITCH_BLACKOUT) {
        if (stage)
            stage->startBlackOutDisaster(floor);
        kPlayPostSound("audio/sfx/sfx_shortcircuit");
        kPostNotify(mSelf, kDisasterMs, [weak] {
            if (std::shared_ptr<KSwitchPost> post = weak.lock())
                post->endBlackOutFirstPart();
        }, kTagFirstPart);
    } else {
        if (stage)
            stage->startFireAlarmDisaster(floor);
        kPostNotify(mSelf, kDisasterMs, [weak] {
            if (std::shared_ptr<KSwitchPost> post = weak.lock())
                post->turnOff(false);
        }, kTagTurnOff);
        stopAlarmSound();
        mAlarmSound = KFactory::createSound("audio/sfx/sfx_firealarm");
        if (mAlarmSound && mAlarmSound->getSound()) {
            mAlarmInstance = mAlarmSound->getSound()->Play(true, 0.0f);
            KGameAudio::getInstance()->addLiveFxSound(mAlarmSound, false);
        }
    }
    mFloor = floor;
    mSwitchedOn = true;
    mSwitchAnim->Play("turnOn");
    if (mAlarmAnim) {
        mAlarmAnim->SetVisible(true);
        mAlarmAnim->Play("forSwitch");
        mAlarmAnim->setLocation(mSwitchAnim->getLocation() - kUnits(0, 20));
    }
    mStaffFace->SetVisible(true);
    mStaffFace->Play("main");
    // Placed again now: the posts stand, the guests show their bubbles.
    placeStaffFace();
    // One holder on the topmost layer at a time: the last one leaves first.
    const ZI50::TVec2 face = mStaffFace->getLocation();
    showCalled(false);
    if (stage && mFaceHolder)
        stage->removeFromToppestLayer(mFaceHolder);
    mFaceHolder = KFactory::createSprite(ZI50::str());
    mFaceHolder->AddChild(mStaffFace);
    mStaffFace->setLocation(face);
    if (stage)
        stage->addToToppestLayer(mFaceHolder);
}

void KSwitchPost::endBlackOutFirstPart()
{
    // A timer of a blackout that was turned off is cancelled; this guard
    // keeps one already due from counting for the next blackout.
    if (!mSwitchedOn)
        return;
    if (std::shared_ptr<KStageServices> stage = getStage())
        stage->startBlackOutCustomers(mFloor);
    mSecondPart = true;
}

void KSwitchPost::turnOff(bool byStaff)
{
    if (!mSwitchedOn)
        return;
    mSwitchedOn = false;
    // The disaster's timer belongs to this disaster only.
    if (std::shared_ptr<KGameLogic> logic = KGameLogic::getInstance()) {
        std::shared_ptr<KGameEntity> self = mSelf.lock();
        logic->removeMessages(self, kTagTurnOff);
        logic->removeMessages(self, kTagFirstPart);
    }
    stopAlarmSound();
    std::shared_ptr<KStageServices> stage = getStage();
    if (mItemType == ITEM_SWITCH_BLACKOUT) {
        if (stage)
            stage->endBlackOutDisaster(mFloor, !mSecondPart);
        mSecondPart = false;
    } else {
        if (stage)
            stage->endFireAlarmDisaster(mFloor, byStaff);
        if (!byStaff)
            kPlayPostSound("audio/sfx/sfx_sprinkler");
    }
    mSwitchAnim->Play("turnOff");
    if (mAlarmAnim) {
        mAlarmAnim->SetVisible(false);
        mAlarmAnim->Stop();
    }
    mStaffFace->SetVisible(false);
    mStaffFace->Stop();
    showCalled(false);
    if (stage && mFaceHolder)
        stage->removeFromToppestLayer(mFaceHolder);
    mFaceHolder.reset();
    mFloor = -1;
}

void KSwitchPost::stopAlarmSound()
{
    // Stopped, not paused: a paused looping voice would be held for good.
    if (mAlarmSound)
        KGameAudio::getInstance()->removeLiveFxSound(mAlarmSound);
    if (mAlarmInstance)
        mAlarmInstance->Kill(0.0f);
    mAlarmInstance.reset();
    mAlarmSound.reset();
}

std::function<void()> KSwitchPost::getOnDestiy()
{
    std::weak_ptr<KSwitchPost> weak = mSelf;
    return [weak] {
        if (std::shared_ptr<KSwitchPost> post = weak.lock())
            post->turnOff(true);
    };
}

ZI50::TVec2 KSwitchPost::locGoOlvi() const
{
    std::shared_ptr<KStageServices> stage = getStage();
    std::shared_ptr<KTorvek> staff = stage ? stage->getTorvek() : nullptr;
    if (!staff)
        return mLocation;
    return standUnderPicture([staff](int floor, int column) {
        return staff->getMapLocation(ZI50::TVec2((float)floor, (float)column));
    });
}

ZI50::TRect KSwitchPost::standFrame() const
{
    if (!mSwitchAnim || !mSwitchAnim->GetTexture())
        return pictureFrame();
    return mSwitchAnim->GetScreenRect(0);
}

bool KSwitchPost::isOverMouse(int x, int y)
{
    if (!mSwitchedOn)
        return false;
    return kSpriteHit(mMainSprite, x, y) || kSpriteHit(mStaffFace, x, y);
}

bool KSwitchPost::refusesTap(int x, int y, KRefusal* why)
{
    if (mSwitchedOn || !kSpriteHit(mMainSprite, x, y))
        return false;
    if (why)
        *why = mItemType == ITEM_SWITCH_BLACKOUT ? KRefusal::kPowerOn : KRefusal::kNoAlarm;
    return true;
}

bool KSwitchPost::isOverFace(int x, int y) const
{
    return mSwitchedOn && kSpriteHit(mStaffFace, x, y);
}

void KSwitchPost::onClick()
{
    std::shared_ptr<KStageServices> stage = getStage();
    std::shared_ptr<KTorvek> staff = stage ? stage->getTorvek() : nullptr;
    if (!staff || !mSwitchedOn)
        return;
    if (staff->goTurnOff(mSelf.lock())) {
        ZI50::cvWriteDbg("The staff member is called to the %s switch of floor %d",
                         mItemType == ITEM_SWITCH_BLACKOUT ? "power" : "fire-alarm", mFloor);
        showCalled(true);
    }
}

void KSwitchPost::showCalled(bool called)
{
    if (!called) {
        if (mCallMark && mFaceHolder)
            mFaceHolder->RemoveChild(mCallMark);
        mCallMark.reset();
        return;
    }
    if (mCallMark || !mFaceHolder)
        return;
    mCallMark = KFactory::createSprite("hotel/misc/check");
    // Over the face's lower right, drawn from the mark's top left.
    mCallMark->mDrawSpec.mCenter = ZI50::TVec2(0, 0);
    mCallMark->mDrawSpec.mFlags |= ZI50::TDrawSpec::kUseCenter;
    mCallMark->setLocation(mStaffFace->getLocation() + kUnits(4, 2));
    mFaceHolder->AddChild(mCallMark);
}
