// KGhost: the flight, the bob, the dresses and the fade; and the ghost
// group's haunting of its nearest neighbour.
// Depends on customerghost.h, kindtable.h, customergroup.h, board/map.h, rooms/room.h,
// level/stageservices.h, toskel (factory, sprites).
#include "tarrowin/guests/customerghost.h"
#include "cv/animatedtexture.h"
#include "cv/dbg.h"
#include "cv/texture.h"
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/screenscale.h"
#include <cmath>
#include <cstdlib>

namespace {
// dirtSheet() returns an index into kDirtWords, so the order of the words and the numbers returned
// there must change together. The chosen word is appended to the folder to name the texture.
const char* const kDirtFolder = "hotel/characters/customer/ghost/dirty/";
const char* const kDirtWords[4] = {"up", "down", "stand", "walk"};
} // namespace

KGhost::KGhost(const ZI50::TVec2& locationGrid, const std::shared_ptr<KStageServices>& stage)
    : KCustomer(locationGrid, stage), mBobUp(false)
{
    // Both machines get the same chain: event 0 leads from 0 to 1 and event 1 from 1 to 2. The
    // flight follows it through doTransition, while changeTextureSheet sets the dress directly
    // with setState.
    for (KGameState* s : {&mFlyState, &mDressState}) {
        s->setTransition(0, 0, 1);
        s->setTransition(1, 1, 2);
        s->setState(0);
    }
    mIgnoreBlocks = true;
}

KGhost::~KGhost() = default;

// The dirt overlay exists only once the ghost has been dirty, hence the null check.
void KGhost::show(bool visible)
{
    KCustomer::show(visible);
    if (mDirtSprite)
        mDirtSprite->SetVisible(visible);
}

void KGhost::playFlyUpAnim()
{
    if (mBodySprite)
        mBodySprite->Play("FlyUp");
}

// The first call starts the flight: it only stores the destination, drops the route and sets the
// ghost rising. setWalkDirColum calls again at the floating height, and that call reaches the
// ordinary walk below. The caller's block flags and start point are not used; the walk gets fixed
// values instead.
void KGhost::walkTo(ZI50::TVec2 destination, bool, ZI50::TVec2, bool)
{
    if (mFlyState.getState() != kNotFlown) {
        KCharacter::walkTo(destination, true, ZI50::TVec2(-1, -1), true);
        return;
    }
    mFlyState.doTransition(0);
    mDestination = destination;
    mRoute.clear();
    playFlyUpAnim();
    setWalkUp();
}

// While flying, this is the height check of the ascent. The destination's x is its floor, and the
// line is taken at the ghost's present column. Screen y grows downwards: with the floor at y 600
// and 50 scaled units worth 50 px, the line is 550, so a ghost at 580 keeps rising and one at 548
// has arrived.
void KGhost::setWalkDirColum()
{
    if (mFlyState.getState() != kFlying) {
        KCharacter::setWalkDirColum();
        return;
    }
    const ZI50::TVec2 at = getLocationSprite();
    const float line =
        getMapLocation(ZI50::TVec2(mDestination.x, mLocationGrid.y)).y - (float)kScaled(50);
    if (at.y >= line) {
        setWalkUp();
        playFlyUpAnim();
        return;
    }
    // The last step may overshoot, so the sprite is put exactly on the line. The grid still names
    // the floor the flight began on and must take the new one before a route is walked. The
    // transition comes first so that a setWalkDirColum call during the walk takes the base version
    // and not this branch again.
    setLocationSprite(ZI50::TVec2(at.x, line));
    mLocationGrid.x = mDestination.x;
    mFlyState.doTransition(1);
    walkTo(mDestination, true, ZI50::TVec2(-1, -1), true);
}

// Left and right share the walk sheet, both downward diagonals share the down sheet, and every
// direction not listed falls to the up sheet.
int KGhost::dirtSheet() const
{
    switch (getDirection()) {
    case kDirIdle: return 2;
    case kDirLeft:
    case kDirRight: return 3;
    case kDirRightDown:
    case kDirLeftDown: return 1;
    default: return 0;
    }
}

void KGhost::onUpdate(int dt)
{
    if (getDirection() != kDirIdle && mFlyState.getState() == kOnFloor) {
        const float floorY = getMapLocation(mLocationGrid).y;
        if (std::fabs(floorY - getLocationSprite().y) > kBobReach)
            mBobUp = !mBobUp;
        // The vertical part is a sixth of the walking speed, negative for up: an mSpeed of 120
        // gives -20 or 20. Only y is written, so the movement along the floor goes on.
        mVelocity.y = mBobUp ? mSpeed / -6.0f : mSpeed / 6.0f;
    }
    // Refreshed on each update, since both the direction and the body's anchor can change. Once
    // the dress is no longer dirty, the overlay leaves the root but mDirtSprite is kept for the
    // next time.
    if (mDressState.getState() == kDressDirty && mBodySprite) {
        if (mDirtSprite)
            setDirtySprite(dirtSheet());
    } else if (mBodySprite && mDirtSprite && getSprite()) {
        getSprite()->RemoveChild(mDirtSprite);
    }
    KCustomer::onUpdate(dt);
}

// Makes the overlay on first use, then swaps its texture and moves it onto the body. Without a
// body sprite it stops before the placement, which uses mBodySprite unchecked.
void KGhost::setDirtySprite(int sheet)
{
    std::shared_ptr<KGameSprite> root = getSprite();
    if (!root)
        return;
    if (!mDirtSprite) {
        mDirtSprite = KFactory::createSprite(ZI50::str(kDirtFolder) + "stand");
        root->AddChild(mDirtSprite, false);
    }
    if (!mBodySprite)
        return;
    root->RemoveChild(mDirtSprite);
    // A sheet outside 0 to 3 falls back to 2, the standing one.
    mDirtSprite->SetTexture(ZI50::TTexture::Get(ZI50::str(kDirtFolder) + kDirtWords[sheet < 0 || sheet > 3 ? 2 : sheet]));
    root->AddChild(mDirtSprite, false);
    setLocationDirtySprite();
}

// Needs both the body and the dirt sprite. The offset is the body texture's "dirty" anchor: a body
// at (100, 200) with the anchor (12, -30) puts the dirt at (112, 170). Without an animated texture
// the offset stays (0, 0).
void KGhost::setLocationDirtySprite()
{
    int ax = 0, ay = 0;
    if (std::shared_ptr<ZI50::TAnimatedTexture> tex = mBodySprite->GetAnimatedTexture())
        tex->GetAnchorPoint("dirty", &ax, &ay);
    mDirtSprite->setLocation(mBodySprite->getLocation() + ZI50::TVec2((float)ax, (float)ay));
}

void KGhost::changeTextureSheet(ghost_dress_state_t dress)
{
    mDressState.setState(dress);
    if (dress == kDressDirty) {
        // Starts with the standing sheet; the next onUpdate picks the one for the current
        // direction.
        setDirtySprite(2);
    } else if (dress == kDressPink && mBodySprite) {
        // This clears only the body's children, so the base animation has to be put back. The dirt
        // overlay hangs on the root and is taken off by the next onUpdate, which finds the dress
        // no longer dirty.
        mBodySprite->RemoveChildren();
        if (mBaseAnim)
            mBodySprite->AddChild(mBaseAnim, false);
        mBodySprite->mDrawSpec.mColor = ZI50::TColor(1.0f, 196.0f / 255.0f, 1.0f, 1.0f);
    }
}

void KGhost::fade(float alpha)
{
    if (!mBodySprite)
        return;
    // The overlay is a child of the root, so with one present the body and base animation are
    // faded separately. The root goes back to 1 because a fade made before the first dirt may have
    // left it lower. mDirtSprite is not reset after a cleaning, so this branch stays in use from
    // then on.
    if (mDirtSprite) {
        mBodySprite->mDrawSpec.mAlpha = alpha;
        if (mBaseAnim)
            mBaseAnim->mDrawSpec.mAlpha = alpha;
        if (getSprite())
            getSprite()->mDrawSpec.mAlpha = 1.0f;
    } else if (getSprite()) {
        getSprite()->mDrawSpec.mAlpha = alpha;
    }
}

// --- the ghost group ---

void KCustomerGroup::ghostDisturb()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KMap> map = stage ? stage->getMap() : nullptr;
    std::shared_ptr<KCustomerGroup> victim;
    std::shared_ptr<KRoom> victimRoom;
    if (map && mRoom) {
        // The search keeps the smallest column distance, and the strict comparison lets the first
        // room listed win a tie: from column 3, guests in columns 1 and 5 are both 2 away. Empty
        // rooms, other haunting groups and groups already picked by a ghost are passed over.
        int best = 1000;
        for (const std::shared_ptr<KRoom>& room : map->getListRooms(mRoom->getFloor())) {
            std::shared_ptr<KCustomerGroup> g = room->getCurrentCustomer();
            if (!g || g.get() == this || guestKindHas(g->getType(), &KGuestKindRow::haunts) || g->mSelectedByGhost)
                continue;
            const int d = std::abs(room->getColumn() - mRoom->getColumn());
            if (d < best) {
                best = d;
                victim = g;
                victimRoom = room;
            }
        }
    }
    if (!victim) {
        ZI50::cvWriteDbg("The ghost of room %d finds no guests to haunt on its floor", mRoom ? mRoom->getNumber() : 0);
        doneActualRequest();
        mState.setState(kStateInRoom);
        return;
    }
    ZI50::cvWriteDbg("The ghost of room %d flies to haunt the guests of room %d", mRoom->getNumber(),
                     victimRoom->getNumber());
    // Marked before the flight begins, so another ghost searching meanwhile chooses someone else.
    victim->mSelectedByGhost = true;
    mGhostDisturbingGuest = victim;
    show(true);
    // onGhostArrived takes kStateWalkingToRoom to mean the ghost is back home, so the state from
    // before walkToRoom has to be restored for the arrival at the victim to be recognised.
    const int state = mState.getState();
    walkToRoom(ZI50::TVec2((float)victimRoom->getFloor(), (float)victimRoom->getColumn()), 100, -1);
    // The walk leaves the group in its request wait.
    mState.setState(state);
    mGhostWalk = true;
}

void KCustomerGroup::disturbGuests()
{
    std::shared_ptr<KCustomerGroup> victim = mGhostDisturbingGuest;
    // Guests on their way out are no one's to haunt.
    if (!victim || victim->mAffectedByGhost || victim->getGroupState().getState() == kStateLeaving)
        return;
    // Set before the icon is made, so a second arrival returns above instead of adding another.
    // Only a group resting inside has to be brought out first.
    victim->mAffectedByGhost = true;
    if (victim->getGroupState().getState() == kStateInRoom)
        victim->outRoom();
    victim->makeRequestGhost();
}

void KCustomerGroup::makeRequestGhost()
{
    if (mGhostBubble && mBubbleContent)
        mBubbleContent->RemoveChild(mGhostBubble);
    // Placed after the icons drawn in the bubble.
    const int n = iconsInBubble();
    // The bubble is shaped and placed before the icon reads its location below. With n = 1 it
    // takes the two-icon shape and the ghost icon sits 22 scaled units down; with n = 2, 44.
    setBubblesShape(n + 1);
    setLocationBubble();
    mGhostBubble = KFactory::createSprite("hotel/request/ghostrequest");
    mGhostBubble->mDrawSpec.mCenter = ZI50::TVec2((float)kScaled(2), (float)kScaled(3));
    mGhostBubble->mDrawSpec.mFlags |= ZI50::TDrawSpec::kUseCenter;
    if (mBubbleContent)
        mBubbleContent->AddChild(mGhostBubble, false);
    if (mBubble)
        mGhostBubble->setLocation(mBubble->getLocation() + ZI50::TVec2(0, (float)kScaled(22.0f * n)));
    mNumBubbles += 1;
}

void KCustomerGroup::removeRequestGhost()
{
    // Resetting mGhostBubble below makes a repeated call end here, so the icon is taken off
    // mNumBubbles once.
    if (!mGhostBubble)
        return;
    mNumBubbles = std::max(0, mNumBubbles - 1);
    mGhostBubble->SetVisible(false);
    if (mBubbleContent)
        mBubbleContent->RemoveChild(mGhostBubble);
    mGhostBubble.reset();
    fitBubbleAfterIcon(iconsInBubble());
}

void KCustomerGroup::pinkGhost()
{
    if (!guestKindHas(mType, &KGuestKindRow::haunts))
        return;
    for (const std::shared_ptr<KCustomer>& guest : mCustomers)
        if (auto ghost = std::dynamic_pointer_cast<KGhost>(guest))
            ghost->changeTextureSheet(KGhost::kDressPink);
}

void KCustomerGroup::dirtyGhost()
{
    if (!guestKindHas(mType, &KGuestKindRow::haunts))
        return;
    for (const std::shared_ptr<KCustomer>& guest : mCustomers)
        if (auto ghost = std::dynamic_pointer_cast<KGhost>(guest))
            ghost->changeTextureSheet(KGhost::kDressDirty);
}

bool KCustomerGroup::onGhostArrived()
{
    // False leaves the arrival to the caller's ordinary handling, as for a ghost group walking to
    // its room for the first time.
    if (!guestKindHas(mType, &KGuestKindRow::haunts) || !mGhostWalk)
        return false;
    const int state = mState.getState();
    if (state == kStateWalkingToRoom) {
        // Sent home by the heroine: the ghost is back in its room.
        show(false);
        mGhostWalk = false;
        mGhostDisturbingGuest.reset();
        doneActualRequest();
        mState.setState(kStateInRoom);
        return true;
    }
    // At the victim, mGhostWalk and mGhostDisturbingGuest are kept: the branch above needs the
    // flag to recognise the later return home.
    if ((state == kStateInRoom || state == kStateWaitingRequest) && mGhostDisturbingGuest) {
        disturbGuests();
        return true;
    }
    return false;
}
