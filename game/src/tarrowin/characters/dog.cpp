// KDog: the stray dog's walk in, bark cycle, meal and walk out.
// Depends on dog.h, specialhelpers.h, bubbleclear.h, board/map.h,
// posts/dogfoodbag.h, level/stageservices.h, toskel (factory, sprites).
#include "tarrowin/characters/dog.h"
#include "cv/sound.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/bubbleclear.h"
#include "tarrowin/characters/specialhelpers.h"
#include "tarrowin/posts/dogfoodbag.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/screenscale.h"

// Runs a dog from its hidden arrival to its removal, with mDogState deciding what a timer, a
// feeding or the end of a walk may do. init builds the bubble and alarm and starts the run in.
// onDestinyWalk then serves both walks: at the bark spot it starts the barking, and after the run
// out it tags the dog for removal. While barking, bark and jad schedule each other by timer until
// eat breaks the cycle, and endEating sends the dog out.
const char* const KDog::kMessageTag = "dogMessage";

namespace {
// Running, barking, panting, eating, in the order the indices below use. swapSound compares
// addresses, not text, so pass it an entry of this array.
const char* const kSounds[4] = {"audio/sfx/sfx_dog_running", "audio/sfx/sfx_dog_barking",
                                "audio/sfx/sfx_dog_panting", "audio/sfx/sfx_dog_eating"};
} // namespace

KDog::KDog(ZI50::TVec2 start, ZI50::TVec2 barkLocation, ZI50::TVec2 exitLocation, const std::shared_ptr<KStageServices>& stage)
    : KCharacter(start, stage), mBarkLocation(barkLocation), mExitLocation(exitLocation), mStarted(false)
{
    // Distance per millisecond: in a 20 ms update followAside moves the dog at most 0.3 * 20 = 6
    // design units.
    mSpeed = 0.3f * kGameScreenScale;
    mDogState.setTransition(kRunningIn, 0, kBarking);
    mDogState.setTransition(kRunningIn, 1, kEating);
    mDogState.setTransition(kEating, 2, kRunningOut);
    mDogState.setTransition(kRunningOut, 3, 4);
    mDogState.setState(kRunningIn);
    specials::buildBody(*this, "hotel/characters/dog/anim_dog.xml");
    // Hidden until startWalking shows it, so a dog still waiting out its delay is not seen.
    getSprite()->SetVisible(false);
}

KDog::~KDog()
{
    // A dog removed in mid-bark must not leave its loop playing.
    specials::killLoop(&mSound);
}

void KDog::init()
{
    mStarted = true;
    KCharacter::init();
    mIgnoreBlocks = true;
    // The bubble and the alarm come first: a dog that starts on its bark
    // spot arrives at once.
    mBubble = KFactory::createSprite("hotel/misc/bubble");
    getSprite()->AddChild(mBubble, false);
    mRequestBubble = KFactory::createSprite("hotel/characters/dog/requestbubble");
    mBubble->AddChild(mRequestBubble, false);
    // The bowl in the middle of the bubble's body (higher, it stood on the
    // body's top edge and the bubble read as empty).
    mRequestBubble->setLocation(mBubble->getLocation() + scaled(-3, -1));
    mBubble->SetVisible(false);
    mAlarm = KFactory::createAnim("hotel/misc/alarm.xml");
    getSprite()->AddChild(mAlarm, false);
    mAlarm->setLocation(mBubble->getLocation());
    mAlarm->SetVisible(false);
    startWalking();
}

// Ends this dog's own loop before starting the next, as mSound holds one at a time. With null all
// four sounds pause and nothing starts.
void KDog::swapSound(const char* name)
{
    specials::killLoop(&mSound);
    for (const char* other : kSounds)
        if (other != name)
            specials::pauseSound(other);
    if (name)
        specials::playLoop(name, &mSound);
}

// Asks the stage about all dogs, so call it only after this dog's own state has changed; the bag
// stays lit while another one barks.
void KDog::checkFoodHighlight()
{
    std::shared_ptr<KStageServices> stage = getStage();
    if (stage && stage->getDogFoodBag())
        stage->getDogFoodBag()->highlight(stage->isBarkingDog());
}

void KDog::startWalking()
{
    mDogState.setState(kRunningIn);
    // The walk below considers blocks, so one left on the bark spot could bar the way. x is the
    // floor and y the column.
    if (std::shared_ptr<KMap> map = getMap())
        map->removeBlockedPosition((int)mBarkLocation.x, (int)mBarkLocation.y);
    walkTo(mBarkLocation, false, ZI50::TVec2(-1, -1), true);
    getSprite()->SetVisible(true);
    swapSound(kSounds[0]);
    specials::herald(getStage(), mBarkLocation.y, mLocationGrid.y);
}

void KDog::onUpdate(int dt)
{
    KCharacter::onUpdate(dt);
    if (isBarking() && mBubble && mBubble->IsVisible()) {
        // sitClear stores the list it used in mSatBy, so a new seat is sought only when the
        // lobby's boxes change, not on each update.
        if (std::shared_ptr<KStageServices> stage = getStage())
            if (stage->lobbyReading() != mSatBy)
                sitClear();
        followAside(dt);
        placeBubble(false);
    }
}

void KDog::placeBubble(bool always)
{
    std::shared_ptr<KMap> map = getMap();
    std::shared_ptr<KStageServices> stage = getStage();
    if (!map || !stage)
        return;
    // Clear of the doors and the posts; of what the guests show and the
    // groups waiting in the lobby.
    std::vector<ZI50::TRect> doors = bubbleclear::postsAndLifts(*stage, *map);
    for (const ZI50::TRect& door : bubbleclear::doorBoxes(*map))
        doors.push_back(door);
    std::vector<ZI50::TRect> guests = stage->getGuestBoxes(mBubble.get());
    for (const ZI50::TRect& waiting : stage->lobbyReading())
        guests.push_back(waiting);
    // mBubbleHome belongs to the dog at its true spot, so the step aside is added back: home x 400
    // with an aside of -30 gives 370.
    mClearance.place(*mBubble, mBubbleHome + mAside, getLocationSprite(), (float)kScaled(40), std::move(doors),
                     std::move(guests), always);
}

void KDog::onDestinyWalk()
{
    std::shared_ptr<KStageServices> stage = getStage();
    if (mDogState.getState() == kRunningOut) {
        if (std::shared_ptr<KGameEntity> parent = getEntityParent())
            parent->tagForRemove(shared_from_this());
        return;
    }
    if (stage)
        stage->setCustomersAngryDogBark((int)mBarkLocation.x);
    // Must come before bark, which returns at once unless the state is kBarking.
    mDogState.doTransition(0);
    bark();
    mBubble->SetVisible(true);
    const ZI50::TVec2 root = getLocationSprite();
    if (mFlipped) {
        mBubble->setLocation(root + scaled(-40, -20));
    } else {
        mBubble->flipH(true);
        mBubble->setLocation(root + scaled(40, -20));
        // init put the bowl 3 units left of the bubble's location; in the mirrored bubble it
        // belongs 3 right, hence -3 + 6 = 3.
        mRequestBubble->setLocation(mRequestBubble->getLocation() + scaled(6, 0));
    }
    // Beside the dog the bubble can lie over the next door or a guest's
    // bubble; then it goes over the dog's head, where both stay in sight.
    mBubbleHome = mBubble->getLocation() - mAside;
    // Needs the mBubbleHome just set. It only picks the target; the dog moves there step by step
    // in onUpdate.
    sitClear();
    placeBubble(true);
}

void KDog::bark()
{
    if (mDogState.getState() != kBarking)
        return;
    if (mBodySprite)
        mBodySprite->Play("bark");
    mAlarm->Play("main");
    mAlarm->SetVisible(true);
    // Weak, so a pending timer neither keeps a removed dog alive nor calls into it.
    std::weak_ptr<KDog> self = selfAs<KDog>();
    specials::notify(self, specials::randRange(kBarkMinMs, kBarkMaxMs), [self] {
        // The message tag lets eat cancel whichever half of the cycle is pending.
        if (std::shared_ptr<KDog> d = self.lock())
            d->jad();
    }, kMessageTag);
    swapSound(kSounds[1]);
    std::shared_ptr<KStageServices> stage = getStage();
    if (stage && stage->getDogFoodBag())
        stage->getDogFoodBag()->highlight(true);
}

void KDog::jad()
{
    if (mDogState.getState() != kBarking)
        return;
    if (mBodySprite)
        mBodySprite->Play("jading");
    std::weak_ptr<KDog> self = selfAs<KDog>();
    specials::notify(self, specials::randRange(kBarkMinMs, kBarkMaxMs), [self] {
        if (std::shared_ptr<KDog> d = self.lock())
            d->bark();
    }, kMessageTag);
    swapSound(kSounds[2]);
}

void KDog::eat()
{
    // A second feeding, or one before it barks, does nothing, so endEating is scheduled once per
    // meal.
    if (mDogState.getState() != kBarking)
        return;
    mDogState.setState(kEating);
    if (mBodySprite)
        mBodySprite->Play("eat");
    std::weak_ptr<KDog> self = selfAs<KDog>();
    // Left untagged on purpose: the cancel below drops the bark timers by tag and must not take
    // the end of the meal with them.
    specials::notify(self, kEatMs, [self] {
        if (std::shared_ptr<KDog> d = self.lock())
            d->endEating();
    });
    specials::cancel(shared_from_this(), kMessageTag);
    swapSound(kSounds[3]);
    mBubble->SetVisible(false);
    checkFoodHighlight();
    if (std::shared_ptr<KStageServices> stage = getStage())
        stage->setCustomersEndDogBark((int)mBarkLocation.x);
}

void KDog::endEating() { goOut(); }

void KDog::goOut()
{
    // Set before walkTo, since onDestinyWalk tells leaving from arriving by this state alone.
    mDogState.setState(kRunningOut);
    walkTo(getLocOut(), false, ZI50::TVec2(-1, -1), true);
    swapSound(nullptr);
}

ZI50::TVec2 KDog::getLocOut()
{
    // (-1, -1) stands for no given exit. The dog then leaves along its present floor: column 0
    // when flipped or without a map, otherwise the last column, so floor 2 ending at column 70
    // gives (2, 70). The result is stored, and later calls return the same exit.
    if (mExitLocation.x == -1 && mExitLocation.y == -1) {
        const int floor = (int)mLocationGrid.x;
        std::shared_ptr<KMap> map = getMap();
        mExitLocation = ZI50::TVec2((float)floor, mFlipped || !map ? 0.0f : (float)map->getLastColumn(floor));
    }
    return mExitLocation;
}

void KDog::playAnimIdle() { if (mBodySprite) mBodySprite->Play("jading"); }
void KDog::playAnimWalkRight(bool) { if (mBodySprite) mBodySprite->Play("run"); }
void KDog::playAnimWalkDown() { if (mBodySprite) mBodySprite->Play("runDown"); }

void KDog::playAnimWalkUp()
{
    if (mBodySprite)
        mBodySprite->Play("runUp");
    // The up-running picture faces right.
    flipAnim(getDirection() != kDirRightUp);
}
