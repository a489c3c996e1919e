// KCustomerDog: the dog-lover's dog: looks, barking cycle, meal, taps.
// Depends on customerdog.h, customergroup.h, characters/olvi.h, characters/bubbleclear.h, board/map.h,
// characters/specialhelpers.h, posts/dogfoodbag.h, rooms/room.h,
// level/stageservices.h, toskel (factory, sprites, audio, cursor).
#include "tarrowin/guests/customerdog.h"
#include "cv/animatedtexture.h"
#include "cv/sound.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/bubbleclear.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/characters/specialhelpers.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/grouplayout.h"
#include "tarrowin/posts/dogfoodbag.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/factory.h"
#include "toskel/media/gameaudio.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/screenscale.h"
#include <algorithm>

namespace {
// bark() and jad() queue each other under this tag, so one cancel in eat() or release() drops
// whichever of the two is pending.
const char* const kTag = "dogMessage";
const char* const kGuestDogSounds[4] = {"audio/sfx/sfx_dog_running", "audio/sfx/sfx_dog_panting",
                                "audio/sfx/sfx_dog_barking", "audio/sfx/sfx_dog_eating"};
} // namespace

KCustomerDog::KCustomerDog(const ZI50::TVec2& locationGrid, const std::shared_ptr<KStageServices>& stage)
    : KCustomer(locationGrid, stage), mDogState(kQuiet), mShifted(false)
{
}

KCustomerDog::~KCustomerDog()
{
    stopSound();
}

// This takes the place of KCustomer's init with a word and a colour: the dog has one body
// animation of its own and no tint. init2() has to run first, because the body is hung on
// mBodyContainer and the bubble and alarm on the root sprite.
void KCustomerDog::init()
{
    init2();
    mBodySprite = KFactory::createMultiAnim("hotel/characters/dog/anim_dog.xml");
    mBodyContainer->AddChild(mBodySprite, false);
    KCharacter::init();
    mDogState = kQuiet;
    mFoodBubble = KFactory::createSprite("hotel/misc/bubble");
    getSprite()->AddChild(mFoodBubble, false);
    mFoodIcon = KFactory::createSprite("hotel/characters/dog/requestbubble");
    mFoodBubble->AddChild(mFoodIcon, false);
    mFoodIcon->setLocation(mFoodBubble->getLocation() + scaled(-2, -23));
    mFoodBubble->SetVisible(false);
    mAlarmAnim = KFactory::createAnim("hotel/misc/alarm.xml");
    getSprite()->AddChild(mAlarmAnim, false);
    int ax = 0, ay = 0;
    if (std::shared_ptr<ZI50::TAnimatedTexture> tex = mBodySprite->GetAnimatedTexture())
        tex->GetAnchorPoint("sound", &ax, &ay);
    // The alarm sits at the anchor point named "sound" in the dog's texture, counted from the
    // body's location. With no texture both offsets stay 0 and it sits at that location itself.
    mAlarmAnim->setLocation(mBodySprite->getLocation() + ZI50::TVec2((float)ax, (float)ay));
    mAlarmAnim->SetVisible(false);
}

// The shift isn't stored but worked out from the group's room on each call: requestDogFood() adds
// it and endEating() subtracts it. The two cancel out only if the group gives the same room both
// times; without a group or a room the shift is zero.
ZI50::TVec2 KCustomerDog::doorShift() const
{
    std::shared_ptr<KCustomerGroup> group = getGroup();
    std::shared_ptr<KRoom> room = group ? group->getRoom() : nullptr;
    if (!room)
        return ZI50::TVec2(0, 0);
    if (room->getAngle() == ANGLE_RISING && room->getType() == ROOM_DOUBLE)
        return scaled(20, 0);
    return scaled(10, 5);
}

void KCustomerDog::requestDogFood()
{
    show(true);
    std::shared_ptr<KStageServices> stage = getStage();
    // The state must be set before bark() is called below, which returns at once in any state but
    // kAsking.
    mDogState = kAsking;
    if (stage)
        stage->setCustomersAngryDogBark((int)getLocationGrid().x);
    const ZI50::TVec2 shift = doorShift();
    // mShifted keeps the shift from being added twice. With a shift of 10, a body at x 100 goes to
    // 110, and another request before endEating() leaves it at 110.
    if (!mShifted && mBodySprite) {
        mBodySprite->setLocation(mBodySprite->getLocation() + shift);
        mShifted = true;
    }
    bark();
    mFoodBubble->SetVisible(true);
    mFoodBubble->setLocation(getLocationSprite() + scaled(-40, -20));
    // Beside the dog the bubble can lie over a door or a neighbour's
    // bubble; then it goes over the dog's head, where both stay in sight.
    mBubbleHome = mFoodBubble->getLocation();
    sitClear();
    placeBubble(true);
}

void KCustomerDog::onUpdate(int dt)
{
    // While the dog barks, its bubble is placed again on each update, since the guest boxes it has
    // to keep clear of are read anew each time. Passing false leaves the choice to mClearance,
    // where requestDogFood() passes true.
    KCustomer::onUpdate(dt);
    if (isBarking() && mFoodBubble && mFoodBubble->IsVisible())
        placeBubble(false);
}

std::vector<ZI50::TRect> KCustomerDog::doorsAround() const
{
    // The other rooms' doors; its owners' door's upper two fifths, where
    // its number hangs.
    std::vector<ZI50::TRect> boxes;
    std::shared_ptr<KMap> map = getMap();
    std::shared_ptr<KCustomerGroup> group = getGroup();
    std::shared_ptr<KRoom> room = group ? group->getRoom() : nullptr;
    if (!map)
        return boxes;
    boxes = bubbleclear::doorBoxes(*map, room.get());
    if (room && room->getSprite()) {
        ZI50::TRect door = room->getRoomAreaBox();
        // For a door from 100 down to 200 the box kept is 100 to 140; the lower three fifths stay
        // free for the dog's bubble.
        door.bottom = door.top + (door.bottom - door.top) * 2 / 5;
        if (!door.IsEmpty())
            boxes.push_back(door);
    }
    return boxes;
}

void KCustomerDog::sitClear()
{
    // Out at its owners' door it sits (drawn) a little aside from their
    // spot where it and its bubble hide no post, no lift's door and no
    // other door; it is placed on its spot anew each time it comes out.
    std::shared_ptr<KMap> map = getMap();
    std::shared_ptr<KStageServices> stage = getStage();
    if (!map || !stage || !mBodySprite)
        return;
    const ZI50::TVec2 g = getLocationGrid();
    const ZI50::TVec2 left = getMapLocation(ZI50::TVec2(g.x, g.y - 1)), right = getMapLocation(ZI50::TVec2(g.x, g.y + 1));
    // The slope of the floor is taken from the map places of the columns on either side: left
    // (100, 200) and right (180, 220) give 20 / 80 = 0.25. If the right one isn't further right,
    // the slope is 0, which also avoids dividing by zero.
    const float slope = right.x > left.x ? (right.y - left.y) / (right.x - left.x) : 0.0f;
    std::vector<ZI50::TRect> hard = bubbleclear::postsAndLifts(*stage, *map);
    for (const ZI50::TRect& r : stage->lobbyReading())
        hard.push_back(r);
    // The bubble's drawn box goes into the search, so requestDogFood() has to place the bubble
    // before it calls this method. Posts, lifts and lobby readers go in as one list, doors as
    // another.
    const ZI50::TVec2 aside = bubbleclear::sideStep(bubbleclear::dogDrawn(*mBodySprite), mFoodBubble->GetScreenRect(-1), slope,
                                                    kScaled(60), hard, doorsAround());
    moveSprite(aside);
    // Home is read again after the move, so that later calls of placeBubble() start from the
    // bubble's place beside the shifted dog.
    mBubbleHome = mFoodBubble->getLocation();
}

void KCustomerDog::placeBubble(bool always)
{
    std::shared_ptr<KMap> map = getMap();
    std::shared_ptr<KStageServices> stage = getStage();
    if (!map || !stage)
        return;
    // The dog stands before its owners' door: its bubble may lie beside it
    // there, but off the door's upper two fifths, where its number hangs;
    // and off the posts.
    const ZI50::TVec2 feet = getLocationSprite();
    std::vector<ZI50::TRect> boxes = doorsAround();
    for (const ZI50::TRect& post : bubbleclear::postsAndLifts(*stage, *map))
        boxes.push_back(post);
    // On the dog's own floor: a floor higher it read as nobody's.
    float top = 0.0f, bottom = 0.0f;
    const int ceiling = stage->floorRowsAt(feet, &top, &bottom) ? (int)top : 0;
    // The place handed over is mBubbleHome and not where the bubble is now, so a detour made in
    // one update doesn't become the starting point of the next.
    mClearance.place(*mFoodBubble, mBubbleHome, feet, (float)kScaled(40), std::move(boxes),
                     stage->getGuestBoxes(mFoodBubble.get()), always, ceiling);
}

void KCustomerDog::pauseSounds()
{
    for (const char* name : kGuestDogSounds)
        specials::pauseSound(name);
}

// The asset is taken off the live list while it is still held, and let go last. A second call
// finds no asset and skips the removal, so callers needn't check whether a sound is playing.
void KCustomerDog::stopSound()
{
    if (mSoundAsset && KGameAudio::getInstance())
        KGameAudio::getInstance()->removeLiveFxSound(mSoundAsset);
    specials::killLoop(&mSoundInstance);
    mSoundAsset.reset();
}

void KCustomerDog::swapSound(const char* name)
{
    // The dog has room for one asset and one instance, so the old sound must end before both are
    // overwritten; otherwise nothing would be left to stop it by.
    stopSound();
    mSoundAsset = KFactory::createSound(name);
    std::shared_ptr<ZI50::TSound> sound = mSoundAsset ? mSoundAsset->getSound() : nullptr;
    // If the sound can't be had, the dog goes on silently, and the asset is dropped so that
    // stopSound() doesn't remove one that was never added.
    if (!sound) {
        mSoundAsset.reset();
        return;
    }
    mSoundInstance = sound->Play(true, 0.0f);
    if (KGameAudio::getInstance())
        KGameAudio::getInstance()->addLiveFxSound(mSoundAsset, true);
}

void KCustomerDog::later(int ms, void (KCustomerDog::*step)(), const ZI50::str& tag)
{
    // The queued step holds only a weak pointer: it doesn't keep the dog alive, and does nothing
    // if the dog is gone when the time is up.
    std::weak_ptr<KCustomerDog> self = selfAs<KCustomerDog>();
    specials::notify(self, ms, [self, step] {
        if (std::shared_ptr<KCustomerDog> d = self.lock())
            ((*d).*step)();
    }, tag);
}

// The bag stays highlighted if another dog still barks. Both callers, eat() and release(), leave
// kAsking beforehand, so that this dog isn't counted as barking here.
void KCustomerDog::calmFloor()
{
    std::shared_ptr<KStageServices> stage = getStage();
    if (stage && stage->getDogFoodBag())
        stage->getDogFoodBag()->highlight(stage->isBarkingDog());
    if (stage)
        stage->setCustomersEndDogBark((int)getLocationGrid().x);
}

// Barking and panting alternate, each queuing the other after a random 1000 to 5000 ms: draws of
// 2000 and 4000 give two seconds of barking, then four of panting. The chain ends once the state
// is no longer kAsking.
void KCustomerDog::bark()
{
    if (mDogState != kAsking)
        return;
    pauseSounds();
    if (mBodySprite)
        mBodySprite->Play("bark");
    mAlarmAnim->Play("forDog");
    mAlarmAnim->SetVisible(true);
    later(specials::randRange(1000, 5000), &KCustomerDog::jad, kTag);
    swapSound("audio/sfx/sfx_dog_barking");
    std::shared_ptr<KStageServices> stage = getStage();
    if (stage && stage->getDogFoodBag())
        stage->getDogFoodBag()->highlight(true);
}

// Only the alarm and the sound change in this pause. The bubble and the bag's highlight stay,
// because the dog is still waiting for its food.
void KCustomerDog::jad()
{
    if (mDogState != kAsking)
        return;
    pauseSounds();
    if (mBodySprite)
        mBodySprite->Play("jading");
    mAlarmAnim->Stop();
    mAlarmAnim->SetVisible(false);
    later(specials::randRange(1000, 5000), &KCustomerDog::bark, kTag);
    swapSound("audio/sfx/sfx_dog_panting");
}

void KCustomerDog::eat()
{
    mDogState = kEaten;
    if (mBodySprite)
        mBodySprite->Play("eat");
    mAlarmAnim->Stop();
    mAlarmAnim->SetVisible(false);
    later(kEatTime, &KCustomerDog::endEating, ZI50::str());
    specials::cancel(shared_from_this(), kTag);
    swapSound("audio/sfx/sfx_dog_eating");
    mFoodBubble->SetVisible(false);
    calmFloor();
}

void KCustomerDog::endEating()
{
    if (mBodySprite)
        mBodySprite->Play("jading");
    // The shift back is taken while the group still holds the dog.
    const ZI50::TVec2 shift = doorShift();
    if (std::shared_ptr<KCustomerGroup> group = getGroup())
        group->endEatingCustomerDog();
    if (mShifted && mBodySprite) {
        mBodySprite->setLocation(mBodySprite->getLocation() - shift);
        mShifted = false;
    }
    pauseSounds();
    stopSound();
}

// A dog that isn't asking has no request to withdraw, so only its sound ends. For an asking one
// kEaten merely means that it no longer asks; no meal is played and the group isn't told of one.
void KCustomerDog::release()
{
    if (mDogState != kAsking) {
        stopSound();
        return;
    }
    // Not barking any more before the stage asks who still barks.
    mDogState = kEaten;
    specials::cancel(shared_from_this(), kTag);
    stopSound();
    mAlarmAnim->SetVisible(false);
    mFoodBubble->SetVisible(false);
    calmFloor();
}

// Tells whether a group's bubble or a guest's figure covers the point, the dog's own group
// included; dogs themselves don't count. With guests false only the bubbles are tested. Groups
// that are coming or leaving are passed over.
bool KCustomerDog::guestsDrawnAt(const KStageServices& stage, int x, int y, bool guests)
{
    const ZI50::TPoint point(x, y);
    for (const std::shared_ptr<KCustomerGroup>& group : stage.getCustomerGroups()) {
        if (!group)
            continue;
        const int state = group->getGroupState().getState();
        if (state == KCustomerGroup::kStateComing || state == KCustomerGroup::kStateLeaving)
            continue;
        const std::shared_ptr<KGameSprite> bubble = group->getBubble();
        if (bubble && bubble->IsShownOnScreen() && bubble->GetScreenRect(-1).Contains(point))
            return true;
        for (const std::shared_ptr<KCustomer>& guest : group->getCustomers())
            if (guests && guest && guest != group->getDog() && guest->getSprite() && guest->getSprite()->IsShownOnScreen() &&
                grouplayout::guestFigure(guest->getLocationSprite()).Contains(point))
                return true;
    }
    return false;
}

bool KCustomerDog::isHit(int x, int y) const
{
    // Its picture where it is drawn (it stands aside from its board spot,
    // in its owners' doorway) and its bubble, as drawn.
    // A box of the dog's size over the feet of its picture as drawn.
    const ZI50::TRect drawn = mBodySprite ? mBodySprite->GetScreenRect(0) : ZI50::TRect();
    // The feet are the middle of the drawn picture's lower edge: left 100, right 160 and bottom
    // 300 give (130, 300). At scale 1 the dog is then hit from x 105 to 154 and y 250 to 299, the
    // far edges being left out.
    const ZI50::TVec2 at =
        drawn.IsEmpty() ? getLocationSprite() : ZI50::TVec2((float)(drawn.left + drawn.right) / 2, (float)drawn.bottom);
    const int h = kScaled(25), v = kScaled(50);
    const bool onDog = at.x - h <= x && x < at.x + h && at.y - v <= y && y < at.y;
    const bool onBubble = mFoodBubble && mFoodBubble->IsShownOnScreen() &&
                          mFoodBubble->GetScreenRect(-1).Contains(ZI50::TPoint(x, y));
    if (!onDog && !onBubble)
        return false;
    const std::shared_ptr<KStageServices> stage = getStage();
    return !(stage && guestsDrawnAt(*stage, x, y));
}

bool KCustomerDog::checkHit(int x, int y)
{
    if (!isHit(x, y) || mDogState != kAsking)
        return false;
    hit();
    return true;
}

// A tap the dog doesn't take, because it missed, is covered by a guest or finds no request open,
// is handled as one on an ordinary guest.
bool KCustomerDog::onMouseDown(int x, int y) { return checkHit(x, y) || KCustomer::onMouseDown(x, y); }

bool KCustomerDog::onMouseMove(int x, int y)
{
    // The same two conditions as in checkHit(), so the cursor changes just where a tap would send
    // the heroine; keep them alike.
    if (isHit(x, y) && mDogState == kAsking) {
        KGameCursor::ChangeCursor(1);
        return true;
    }
    return KCustomer::onMouseMove(x, y);
}

void KCustomerDog::hit()
{
    std::shared_ptr<KStageServices> stage = getStage();
    std::shared_ptr<KOlvi> olvi = stage ? stage->getOlvi() : nullptr;
    if (!olvi)
        return;
    std::weak_ptr<KOlvi> weakOlvi = olvi;
    std::weak_ptr<KCustomerDog> weakDog = selfAs<KCustomerDog>();
    const ZI50::TVec2 at = getLocationGrid();
    // The walk goes to the dog's grid place, while the middle of its picture is passed separately,
    // since sitClear() may have drawn it aside. Both pointers are weak because the walk takes
    // time: without the heroine nothing happens, and if only the dog is gone, onCustomerDog() is
    // given null.
    olvi->setWalkByClick((int)at.x, (int)at.y,
                         [weakOlvi, weakDog] {
                             if (std::shared_ptr<KOlvi> heroine = weakOlvi.lock())
                                 heroine->onCustomerDog(weakDog.lock());
                         },
                         specials::drawnMiddle(*this), false);
}
