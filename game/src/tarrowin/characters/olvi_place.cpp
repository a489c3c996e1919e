// KOlvi: where she is drawn. Her place on the board (where she walks, waits
// and arrives) may lie in front of a lift's shaft, where no floor runs: she
// waits for a lift and steps out of it at its column, the shaft's edge, and
// a room's stand point may fall on the shaft between two doors. She is
// drawn beside the shaft instead, on her corridor's floor: on the side she
// comes from when she waits or arrives, on the side she walks to when she
// steps out (or the other side where the corridor leaves her no room). The
// drawing eases into that place over the end of the walk and out of it over
// its start, so it never jumps; walking along her corridor past a shaft she
// is drawn where she is. Where the top floor rises so high that her head
// would leave the screen, she is drawn lower by what it lacks. Only the
// drawing moves: where she walks, waits and arrives, and when, stay the
// board's. Her cart stands beside her where she is drawn.
// Depends on olvi.h, board/map.h, board/elevator.h, toskel media.
#include "cv/str.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <cmath>

namespace {

// The shortest stretch of a walk over which the drawing eases her into a
// place beside a shaft or out of it (she then walks at half to one and a
// half her speed there).
// Design units her head stands above her feet.
const float kHeadAboveFeet = 84.0f;

float easeStretch()
{
    return (float)kScaled(30);
}

float eased(float offset, float travelled, float length)
{
    if (offset == 0.0f)
        return 0.0f;
    const float stretch = std::min(length, std::max(2.0f * std::fabs(offset), easeStretch()));
    if (stretch <= 0.0f)
        return offset;
    return offset * std::max(0.0f, 1.0f - travelled / stretch);
}

} // namespace

float KOlvi::halfBodyWidth()
{
    // Her body's pictures draw 44 to 46 pixels wide.
    return (float)kScaled(18);
}

std::vector<std::pair<float, float>> KOlvi::shaftsAcross(int floor, bool doorlessOnly) const
{
    std::vector<std::pair<float, float>> out;
    const std::shared_ptr<KMap> map = getMap();
    if (!map)
        return out;
    for (const auto& lift : map->getElevators()) {
        const std::list<int>& floors = lift->getFloors();
        if (floors.empty() || (doorlessOnly && lift->servesFloor(floor)) ||
            floor < *std::min_element(floors.begin(), floors.end()) ||
            floor > *std::max_element(floors.begin(), floors.end()))
            continue;
        const ZI50::TRect band = lift->shaftBand();
        if (!band.IsEmpty())
            out.emplace_back((float)band.left, (float)band.right);
    }
    return out;
}

void KOlvi::corridorEnds(int floor, float* left, float* right) const
{
    *left = 0.0f;
    *right = (float)SCREEN_WIDTH;
    const std::shared_ptr<KMap> map = getMap();
    if (!map)
        return;
    float l = feetAt(floor, std::max(0, map->getFirstColumn(floor))).x;
    float r = feetAt(floor, map->getLastColumn(floor)).x;
    for (const auto& lift : map->getElevators()) {
        if (!lift->servesFloor(floor))
            continue;
        const ZI50::TRect band = lift->shaftBand();
        if (band.IsEmpty())
            continue;
        l = std::min(l, (float)band.left);
        r = std::max(r, (float)band.right);
    }
    *left = std::max(0.0f, l);
    *right = std::min((float)SCREEN_WIDTH, r);
}

float KOlvi::restingX(int floor, float x, int side) const
{
    const float h = halfBodyWidth();
    const std::vector<std::pair<float, float>> shafts = shaftsAcross(floor);
    float wall0 = 0, wall1 = 0;
    corridorEnds(floor, &wall0, &wall1);
    const auto clear = [&](float at) {
        if (at - h < wall0 - 0.5f || at + h > wall1 + 0.5f)
            return false;
        for (const auto& s : shafts)
            if (at + h > s.first && at - h < s.second)
                return false;
        return true;
    };
    for (const auto& s : shafts) {
        if (!(x + h > s.first && x - h < s.second))
            continue;
        const float left = s.first - h, right = s.second + h;
        int pick = side != 0 ? side : (x - left <= right - x ? -1 : 1);
        if (pick < 0 && !clear(left))
            pick = 1;
        else if (pick > 0 && !clear(right))
            pick = -1;
        if (pick < 0 && clear(left))
            return left;
        if (pick > 0 && clear(right))
            return right;
        return x;
    }
    // Inside the corridor's ends, where it is wide enough, her arms and what
    // she holds out too.
    float left = 0.0f, right = 0.0f;
    handsReach(&left, &right);
    if (wall1 - wall0 >= left + right)
        x = std::min(std::max(x, wall0 + left), wall1 - right);
    else if (wall1 - wall0 >= 2.0f * h)
        x = std::min(std::max(x, wall0 + h), wall1 - h);
    return x;
}

void KOlvi::handsReach(float* left, float* right) const
{
    *left = std::max(halfBodyWidth(), handsHalfWidth());
    *right = *left;
    // What she holds in her hands, at its place in them (updateItemsLoc).
    if (!mHasCart || !mCartSprite) {
        *left = std::max(*left, mHandsReach.x);
        *right = std::max(*right, mHandsReach.y);
    }
}

void KOlvi::beginLeg(float x)
{
    mLegStartX = x;
    mLegStartShift = mDrawShift.x;
    // Stepped aside to rest, she walks on from where she is drawn.
    mRestOffset = mRestTarget = 0.0f;
    mRestCover = -1;
    mSteppingAside = false;
}

void KOlvi::updateDrawShift()
{
    // Riding, the lift draws her; she steps out where arriveElevator puts her.
    if (isBodyInCabin() || !getMap())
        return;
    // A preview scene puts her where she is shown.
    if (!mRouteWalking) {
        mDrawShift = ZI50::TVec2(0, 0);
        return;
    }
    const int floor = (int)mLocationGrid.x;
    const float x = getLocationSprite().x;
    const int dir = getDirection();
    float shift = 0.0f;
    if (dir != kDirIdle && dir != kDirElevator) {
        // Eased out of where the stretch began and into where it ends: she
        // rests there on the side she comes from.
        const float end = getMapLocation(mLegDestination).x;
        const float start = mLegStartX + mLegStartShift;
        const int side = start < end ? -1 : start > end ? 1 : (mDrawShift.x < 0 ? -1 : 1);
        const float endShift = restingX(floor, end, side) - end;
        const float length = std::fabs(end - mLegStartX);
        shift = eased(mLegStartShift, std::fabs(x - mLegStartX), length) +
                eased(endShift, std::fabs(end - x), length);
        // Eased out of a place she stepped aside to, she never passes the
        // place beside a shaft where the stretch ends.
        if (endShift != 0.0f) {
            const float stop = end + endShift;
            if ((side < 0 && x + shift > stop) || (side > 0 && x + shift < stop))
                shift = stop - x;
        }
        // Where the drawing holds her still (she stepped out of a lift beside
        // its shaft where her walk ends), she stands rather than walks on the
        // spot.
        const bool held = std::fabs(x + shift - mLastDrawnX) < 0.5f;
        if (held != mHeldStill) {
            mHeldStill = held;
            if (held)
                playStrip(mHasCart ? ZI50::str("Stand") : getAnimName("Stand"));
            else
                resetAnims();
        }
    } else {
        // At rest: on the side she is drawn on; aside where she rests.
        const float own = mDrawShift.x - mRestOffset;
        const int side = own < 0 ? -1 : own > 0 ? 1 : 0;
        shift = restingX(floor, x, side) - x + mRestOffset;
        mHeldStill = false;
    }
    mLastDrawnX = x + shift;
    float drop = shift != 0.0f ? floorLineAt(x + shift) - floorLineAt(x) : 0.0f;
    // Where the top floor rises so high that her head would leave the
    // screen, she is drawn lower by what it lacks (as the lift cars there).
    const float head = getLocationSprite().y + drop - (float)kScaled(kHeadAboveFeet);
    if (head < 0.0f)
        drop -= head;
    mDrawShift = ZI50::TVec2(shift, drop);
}
