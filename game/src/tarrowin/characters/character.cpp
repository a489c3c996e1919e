// KCharacter: construction, grid and screen positions, the ten direction
// states with their velocities and animations, and the walking step that
// derives the direction from the sprite's x on the current leg every step.
// Depends on character.h, board/map.h, level/stageservices.h, toskel media.
#include "tarrowin/characters/character.h"
#include "cv/dbg.h"
#include "tarrowin/board/map.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/screenscale.h"
#include <cmath>
#include <cstdlib>

const char* const KCharacter::MESSAGE_LABEL_WALKTOCOLUMN = "walktocolumn_label";

// One entry per hotel, read at venue minus 1 and added only on floor 0. Screen y grows downward,
// so in hotel 3 a character on the ground floor stands kScaled(50) lower than its column's point
// and foot offset alone would put it.
const ZI50::TVec2 KCharacter::OFFSETFIRSTFLOOR[5] = {
    ZI50::TVec2(0.0f, 0.0f),
    ZI50::TVec2(0.0f, (float)kScaled(20)),
    ZI50::TVec2(0.0f, (float)kScaled(50)),
    ZI50::TVec2(0.0f, (float)kScaled(20)),
    ZI50::TVec2(0.0f, (float)kScaled(30)),
};

KCharacter::KCharacter(const ZI50::TVec2& locationGrid, const std::shared_ptr<KStageServices>& stage)
    : mSpeed(0.0f), mElevatorPriority(false), mIgnoreBlocks(false), mNoBlockRetry(false), mIdleLocked(false),
      mRideTargetFloor(0), mLocationGrid(locationGrid), mStage(stage), mFlipped(false),
      mGoingToBlockLocation(false), mBlockedByGuard(false), mGuardUnblocked(false), mBlockedColumn(-1),
      mWaitingUnBlock(false)
{
    // Declared for the record; the character sets its state directly.
    for (int k = kDirUp; k <= kDirLeftUp; ++k)
        mDirectionState.setTransition(kDirIdle, k, k);
    mDirectionState.setTransition(kDirIdle, kDirElevator, kDirElevator);
    mDirectionState.setState(kDirIdle);

    // Made unit length so that a character covers the same distance per step on a slope as on the
    // level: (10, 3) becomes about (0.96, 0.29), before any rounding by kScaled.
    mObliqueUnit = ZI50::TVec2((float)kScaled(10), (float)kScaled(3));
    mObliqueUnit.Normalize();
    for (ZI50::TVec2& foot : mFootOffsets)
        foot = ZI50::TVec2(0.0f, (float)kScaled(100));
    for (ZI50::TVec2& offset : mSpriteOffsets)
        offset = ZI50::TVec2(0.0f, 0.0f);
}

KCharacter::~KCharacter()
{
    if (mBodySprite)
        mBodySprite->Stop();
}

// --- the level ---

std::shared_ptr<KMap> KCharacter::getMap() const
{
    // The stage is held weakly, so it can be gone while the character still exists. Callers get an
    // empty map then and must test for it.
    std::shared_ptr<KStageServices> stage = mStage.lock();
    return stage ? stage->getMap() : std::shared_ptr<KMap>();
}

namespace {
// The stage's hotel, 1 without a stage or for one out of range.
int venueOf(const KStageServices* stage)
{
    const int venue = stage ? stage->getVenue() : 1;
    // The range 1 to 5 is what keeps the index into OFFSETFIRSTFLOOR, venue minus 1, within its
    // five entries.
    return venue >= 1 && venue <= 5 ? venue : 1;
}
} // namespace

int KCharacter::getVenue() const
{
    return venueOf(mStage.lock().get());
}

// --- positions ---

ZI50::TVec2 KCharacter::getLocationSprite() const
{
    std::shared_ptr<KGameSprite> sprite = getSprite();
    return sprite ? sprite->getLocation() : ZI50::TVec2(0, 0);
}

void KCharacter::setLocationSprite(const ZI50::TVec2& p)
{
    if (std::shared_ptr<KGameSprite> sprite = getSprite())
        sprite->setLocation(p);
}

void KCharacter::moveSprite(const ZI50::TVec2& v)
{
    if (v.x == 0.0f && v.y == 0.0f)
        return;
    if (std::shared_ptr<KGameSprite> sprite = getSprite())
        sprite->setLocation(sprite->getLocation() + v);
}

// Grid points carry the floor in x and the column in y, the reverse of what the screen axes
// suggest. Fractions are cut off, so column 3.9 reads as column 3. Without a stage or a map the
// result is (0, 0), which can't be told from a real position.
ZI50::TVec2 KCharacter::getMapLocation(const ZI50::TVec2& g) const
{
    // One reference to the stage for the whole reading: the cart's search for
    // its place reads dozens of points a step.
    const std::shared_ptr<KStageServices> stage = mStage.lock();
    const KMap* map = stage ? stage->getMap().get() : nullptr;
    if (!map)
        return ZI50::TVec2(0, 0);
    const int floor = (int)g.x;
    const int column = (int)g.y;
    ZI50::TVec2 p = map->calculatePosition(floor, column);
    const int angle = (int)map->getAngleForColumn(column);
    // The angle serves as an index into the foot offsets; a value outside 0 to 2 falls back to the
    // first one.
    p += mFootOffsets[angle >= 0 && angle <= 2 ? angle : 0];
    if (floor == 0)
        p += OFFSETFIRSTFLOOR[venueOf(stage.get()) - 1];
    return p;
}

void KCharacter::setLocationGridSprite(const ZI50::TVec2& g)
{
    setLocationGrid(g);
    setLocationSprite(getMapLocation(g));
}

void KCharacter::show(bool visible)
{
    if (std::shared_ptr<KGameSprite> sprite = getSprite())
        sprite->SetVisible(visible);
}

// --- directions ---

ZI50::TVec2 KCharacter::velocityOf(int state) const
{
    const float ox = mObliqueUnit.x * mSpeed;
    const float oy = mObliqueUnit.y * mSpeed;
    switch (state) {
    case kDirUp: return ZI50::TVec2(0.0f, -mSpeed);
    case kDirLeft: return ZI50::TVec2(-mSpeed, 0.0f);
    case kDirRight: return ZI50::TVec2(mSpeed, 0.0f);
    case kDirRightUp: return ZI50::TVec2(ox, -oy);
    case kDirRightDown: return ZI50::TVec2(ox, oy);
    case kDirLeftDown: return ZI50::TVec2(-ox, oy);
    case kDirLeftUp: return ZI50::TVec2(-ox, -oy);
    default: return ZI50::TVec2(0.0f, 0.0f);
    }
}

// Walking calls this on every step, so an unchanged state returns at once; otherwise the animation
// would be started anew each step. The velocity is taken from mSpeed at the moment of the turn.
void KCharacter::turnTo(int state)
{
    const int current = mDirectionState.getState();
    if (current == state)
        return;
    const ZI50::TVec2 old = mSpriteOffsets[current >= 0 && current < kDirCount ? current : 0];
    mDirectionState.setState(state);
    // Takes the old state's offset off and puts the new one on in a single move, so that offsets
    // never add up over many turns: from 5 to 8 the sprite shifts by 3.
    moveSprite(mSpriteOffsets[state] - old);
    mVelocity = velocityOf(state);
    switch (state) {
    case kDirUp: playAnimWalkUp(); break;
    // Left and right share one walk animation, mirrored for left. The slopes share the up and down
    // ones in the same way, while walking straight up keeps whatever mirroring was set before.
    case kDirLeft: playAnimWalkRight(true); flipAnim(true); break;
    case kDirRight: playAnimWalkRight(false); flipAnim(false); break;
    case kDirRightUp: flipAnim(true); playAnimWalkUp(); break;
    case kDirRightDown: flipAnim(false); playAnimWalkDown(); break;
    case kDirLeftDown: flipAnim(true); playAnimWalkDown(); break;
    case kDirLeftUp: flipAnim(false); playAnimWalkUp(); break;
    default: break;
    }
}

void KCharacter::setWalkRight() { turnTo(kDirRight); }
void KCharacter::setWalkLeft() { turnTo(kDirLeft); }
void KCharacter::setWalkUp() { turnTo(kDirUp); }
void KCharacter::setWalkRightUp() { turnTo(kDirRightUp); }
void KCharacter::setWalkRightDown() { turnTo(kDirRightDown); }
void KCharacter::setWalkLeftDown() { turnTo(kDirLeftDown); }
void KCharacter::setWalkLeftUp() { turnTo(kDirLeftUp); }

void KCharacter::setWalkIdle()
{
    // While locked nothing changes: state, velocity and animation all stay as they are.
    if (mIdleLocked)
        return;
    const int current = mDirectionState.getState();
    if (current != kDirIdle) {
        moveSprite(mSpriteOffsets[kDirIdle] - mSpriteOffsets[current >= 0 && current < kDirCount ? current : 0]);
        mDirectionState.setState(kDirIdle);
    }
    mVelocity = ZI50::TVec2(0, 0);
    playAnimIdle();
}

void KCharacter::flipAnim(bool flipped)
{
    if (mBodySprite) {
        // mFlipped must agree with the sprite's flag. The XOR below clears the flag only because
        // mFlipped says it is set; on a clear flag it would set it.
        if (flipped && !mFlipped)
            mBodySprite->mDrawSpec.mFlags |= ZI50::TDrawSpec::kFlipHorizontal;
        else if (!flipped && mFlipped)
            mBodySprite->mDrawSpec.mFlags ^= ZI50::TDrawSpec::kFlipHorizontal;
    }
    mFlipped = flipped;
}

// --- walking ---

const map_ranges_t* KCharacter::legRangeAt(float x) const
{
    if (mLegRanges.empty())
        return nullptr;
    const float floor = mLocationGrid.x;
    for (const map_ranges_t& range : mLegRanges) {
        // Ranges are widened one column to the left to close the gap between neighbours. With
        // ranges 0 to 3 and 4 to 7, the second starts at column 3, so an x between columns 3 and 4
        // still finds a range.
        const int first = range.from <= 0 ? range.from : range.from - 1;
        const float from = getMapLocation(ZI50::TVec2(floor, (float)first)).x;
        const float to = getMapLocation(ZI50::TVec2(floor, (float)range.to)).x;
        if (from <= x && x <= to)
            return &range;
    }
    // An x outside all ranges takes the first one, so a leg with ranges always has an angle. The
    // pointer leads into mLegRanges and holds only until that list changes.
    return &mLegRanges.front();
}

void KCharacter::setWalkDirColum()
{
    const float x = getLocationSprite().x;
    const map_ranges_t* range = legRangeAt(x);
    if (!range)
        return;
    // Both positions are cut to whole pixels before the comparison: from x 100.9 to 104.2 counts
    // as 4.
    const int dx = (int)getMapLocation(mLegDestination).x - (int)x;
    if (std::abs(dx) <= kArrivalWindow) {
        onDestinyWalkColum();
        return;
    }
    // The slope is named as seen going right, so on a rising stretch a character heading left
    // walks down.
    switch (range->angle) {
    case ANGLE_RISING:
        if (dx > 0)
            setWalkRightUp();
        else
            setWalkLeftDown();
        break;
    case ANGLE_FALLING:
        if (dx > 0)
            setWalkRightDown();
        else
            setWalkLeftUp();
        break;
    case ANGLE_HORIZONTAL:
        if (dx > 0)
            setWalkRight();
        else
            setWalkLeft();
        break;
    default:
        break;
    }
}

void KCharacter::walkColum(int dt)
{
    setWalkDirColum();
    // Read only now, because the call above may have turned the character or ended its leg.
    const int state = mDirectionState.getState();
    if (state == kDirIdle || state == kDirElevator)
        return;
    const ZI50::TVec2 step = mVelocity * (float)dt;
    // A step longer than the distance left (a character sped up past the
    // arrival window) would carry it over its target and on for ever: the
    // leg ends here instead, snapping onto its column.
    const float left = getMapLocation(mLegDestination).x - getLocationSprite().x;
    // With 12 pixels left, a step of 15 ends the leg and a step of 10 is walked. The sign test
    // keeps a step that leads away from the target from counting as an arrival.
    if (step.x != 0.0f && (step.x > 0.0f) == (left > 0.0f) && std::fabs(step.x) >= std::fabs(left)) {
        onDestinyWalkColum();
        return;
    }
    moveSprite(step);
}

void KCharacter::onUpdate(int dt)
{
    const int state = mDirectionState.getState();
    if (state != kDirIdle && state != kDirElevator)
        walkColum(dt);
}

void KCharacter::stopWalk()
{
    // Goes first because it takes the walking offset off the sprite, whose x then gives the column
    // below.
    setWalkIdle();
    std::shared_ptr<KMap> map = getMap();
    const int floor = (int)mLocationGrid.x;
    const int column = map ? map->getLocXGrid(floor, (int)getLocationSprite().x) : (int)mLocationGrid.y;
    mLocationGrid = ZI50::TVec2((float)floor, (float)column);
    // With the destination set to the current place and no ranges left, setWalkDirColum finds
    // nothing to walk.
    mDestination = mLocationGrid;
    mLegRanges.clear();
}

void KCharacter::init()
{
    setWalkIdle();
    // Needed as well because setWalkIdle leaves the velocity alone while idle is locked.
    mVelocity = ZI50::TVec2(0, 0);
    // Sets an absolute position, so it must follow setWalkIdle, which may shift the sprite by an
    // offset.
    setLocationGridSprite(mLocationGrid);
}
