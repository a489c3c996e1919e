// KOlvi: where she rests. With nothing left to do (her actions queue empty,
// standing on her floor) she steps aside, if she must, to the nearest place
// where neither she nor her cart hides anything a player taps or reads: a
// post or switch, a room's number plate, numbers, stars or sign, a bubble, a
// heart row, a clock or a group waiting in the lobby; nor leaves the screen,
// her corridor or stands over a lift's shaft. Bubbles come and go, so the
// place is looked at again now and then. Only the drawing moves, at her walking pace: her place on the board
// stays where her last action ended, so the next one starts and ends as it
// would have. A new action's walk eases out of the place (olvi_place.cpp).
// Depends on olvi.h, level/stageservices.h, level/actionsqueue.h, board,
// guests.
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/clearplace.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/level/stageservices.h"
#include "tarrowin/posts/buffettable.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// How often a resting place is looked at again (bubbles come and go).
const int kRestCheckMs = 250;
// Design units her head stands above her feet, and how far from where her
// last action left her she may step aside: along her whole floor (in a
// lobby crowded with posts the nearest clear place may lie far off; each
// step aside costs, so she goes no further than she must).
const int kHeadAbove = 84;
const int kRestReach = 800;
// Design units what her pictures draw above her feet (her hair's top).
const int kDrawnAbove = 89;

using clearplace::shifted;

} // namespace

bool KOlvi::isResting() const
{
    if (!mRouteWalking || getDirection() != kDirIdle || mShakingHead || mMopping || mOnElevator || isBodyInCabin())
        return false;
    const std::shared_ptr<KStageServices> stage = getStage();
    const std::shared_ptr<KActionsQueue> queue = stage ? stage->getActionsQueue() : nullptr;
    return queue && queue->getActionCount() == 0;
}

float KOlvi::handsHalfWidth() const
{
    // Holding things up, her arms reach out past her body.
    return !mHasCart && !mCarryingItems.empty() ? (float)kScaled(30) : halfBodyWidth();
}

ZI50::TRect KOlvi::restBoxAt(float x) const
{
    const ZI50::TVec2 now = drawnFeet();
    float y = floorLineAt(x);
    // Where the top floor rises so high that her head would leave the
    // screen, she is drawn lower by what it lacks.
    y = std::max(y, (float)kScaled(kHeadAbove));
    const float h = handsHalfWidth();
    ZI50::TRect box((int)(x - h), (int)(y - (float)kScaled(kDrawnAbove)), (int)(x + h), (int)y);
    if (mHasCart && mCartSprite)
        return box;
    // What she holds, moved with her.
    for (const auto& item : mCarryingItems) {
        if (!item->sprite || !item->sprite->IsShownOnScreen())
            continue;
        ZI50::TRect r = item->sprite->GetScreenRect(-1);
        if (item->sprite->GetParent())
            r = shifted(r, mDrawShift.x, mDrawShift.y);
        r = shifted(r, x - now.x, y - now.y);
        box = ZI50::TRect(std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                          std::max(box.bottom, r.bottom));
    }
    return box;
}

ZI50::TRect KOlvi::tableOverHer() const
{
    const std::shared_ptr<KStageServices> stage = getStage();
    const std::shared_ptr<KBuffetTable> table = stage ? stage->getBuffetTable() : nullptr;
    const std::shared_ptr<KGameEntity> parent = getEntityParent();
    if (!table || !table->getSprite() || !parent || table->getEntityParent() != parent)
        return ZI50::TRect();
    // Drawn over her when it comes after her among their parent's children.
    bool seenHer = false;
    for (const auto& child : parent->getChildren()) {
        seenHer = seenHer || child.get() == this;
        if (child == table)
            return seenHer ? table->getSprite()->GetScreenRect(-1) : ZI50::TRect();
    }
    return ZI50::TRect();
}

long KOlvi::restCoverAt(float x, cartDir_t* cartSide) const
{
    const std::shared_ptr<KStageServices> stage = getStage();
    if (!stage)
        return 0;
    // What matters most weighs most: a post hidden against a group waiting
    // in the lobby, those against the way she walks aside (she walks the
    // whole floor rather than cover a corner of either), and that against
    // a bubble or hearts, those against a number plate. In a lobby full of
    // both she stands among the groups, drawn over her and the cart, rather
    // than over a post.
    const long kHard = 1L << 20, kLobby = 1024, kMid = 4;
    long hard = 0, mid = 0, soft = 0;
    const std::vector<ZI50::TRect> lobby = stage->getWaitingGroupBoxes();
    const auto inLobby = [&lobby](const ZI50::TRect& box) {
        long covered = 0;
        for (const ZI50::TRect& r : lobby)
            covered += ZI50::OverlapArea(box, r);
        return covered;
    };
    // A few pixels round the boxes: their pictures' edges are not quite
    // where the boxes say.
    const int m = kScaled(3);
    const auto grown = [m](const ZI50::TRect& r) {
        return ZI50::TRect(r.left - m, r.top - m, r.right + m, r.bottom);
    };
    const ZI50::TRect her = grown(restBoxAt(x));
    stage->coveredAtRest(her, &hard, &mid, &soft);
    // Behind the buffet table (drawn over her) she would be hidden.
    long cover = kHard * (hard + ZI50::OverlapArea(her, tableOverHer())) + kLobby * inLobby(her) + kMid * mid + soft;
    if (!mHasCart || !mCartAnim || !mCartSprite)
        return cover;
    // The cart on whichever side of her hides less, on her floor.
    const ZI50::TVec2 feet(x, std::max(floorLineAt(x), (float)kScaled(kHeadAbove)));
    long best = LONG_MAX;
    for (const cartDir_t side : {mCartDir, mirroredCartDir(mCartDir)}) {
        const cartDir_t dir = fitCartToFloor(side, feet);
        const ZI50::TRect box = grown(cartBoxFor(dir, feet));
        // Drawn over the doors and posts, under the guests, their bubbles
        // and hearts, it crowds those; a post (or a shaft's opening) it
        // must not stand at, nor off her floor, nor at what she keeps clear
        // of (a sign, a clock, a dog's bubble).
        stage->coveredAtRest(box, &hard, &mid, &soft);
        const long c = kHard * (stage->coveredUnderPosts(box) + 4 * cartOffFloor(box, false) + hard) +
                       kLobby * inLobby(box) + (mid + soft) / 4;
        if (c < best) {
            best = c;
            if (cartSide)
                *cartSide = dir;
        }
    }
    return cover + best;
}

bool KOlvi::restClear(int floor, float x) const
{
    const float h = halfBodyWidth();
    float wall0 = 0.0f, wall1 = 0.0f;
    corridorEnds(floor, &wall0, &wall1);
    if (x - handsHalfWidth() < std::max(wall0, 0.0f) - 0.5f || x + handsHalfWidth() > wall1 + 0.5f)
        return false;
    for (const auto& s : shaftsAcross(floor))
        if (x + h > s.first && x - h < s.second)
            return false;
    return true;
}

void KOlvi::chooseRestSpot(float base)
{
    const int floor = (int)mLocationGrid.x;
    cartDir_t side = mCartDir;
    // Each pixel further aside weighs as much as this many square pixels
    // covered of a bubble or hearts (restCoverAt): she walks the whole
    // floor for a post or a waiting group, a little for a bubble or a
    // number plate.
    const long kPerPixel = 24;
    const auto cost = [&](float d, long cover) { return cover + (long)(std::fabs(d) * (float)kPerPixel); };
    // Every place along her floor is weighed against one board.
    const KCoverHold held(getStage().get());
    long here = restClear(floor, base + mRestTarget) ? restCoverAt(base + mRestTarget, &side) : LONG_MAX;
    if (here == 0 || (here != LONG_MAX && here == mRestCover)) {
        // Nothing covered, or nothing changed where she rests since she
        // chose it (a look along her whole floor is not for every check):
        // she stays.
        mRestCover = here;
        mRestSide = side;
        return;
    }
    float target = mRestTarget;
    long best = here == LONG_MAX ? LONG_MAX : cost(mRestTarget, here);
    const float step = (float)kScaled(4);
    const float reach = (float)kScaled(kRestReach);
    // She never stands in front of a shaft (restClear), nor steps across
    // one whose lift has no door on her floor; past a lift's door she
    // walks along her corridor as her walks do (a nook between two lifts
    // may leave her no room).
    const std::vector<std::pair<float, float>> shafts = shaftsAcross(floor, true);
    const float h = halfBodyWidth();
    bool blocked[2] = {false, false};
    for (float d = 0.0f; d <= reach; d += step) {
        if (best != LONG_MAX && (long)(d * (float)kPerPixel) >= best)
            break;
        for (const float way : {-1.0f, 1.0f}) {
            const float x = base + way * d;
            bool& stop = blocked[way < 0.0f ? 0 : 1];
            for (const auto& sh : shafts)
                stop = stop || (d > 0.0f && x + h > sh.first && x - h < sh.second);
            if (stop || !restClear(floor, x))
                continue;
            cartDir_t s = mCartDir;
            const long c = restCoverAt(x, &s);
            if (cost(way * d, c) < best) {
                best = cost(way * d, c), target = way * d, side = s, here = c;
            }
        }
    }
    mRestTarget = target;
    mRestSide = side;
    mRestCover = here;
}

void KOlvi::stepAside(int dt)
{
    const bool resting = isResting();
    const float base = getLocationSprite().x + mDrawShift.x - mRestOffset;
    if (!resting) {
        mRestTarget = 0.0f;
        mRestCheckMs = 0;
        mRestCover = -1;
    } else if ((mRestCheckMs -= dt) <= 0) {
        mRestCheckMs = kRestCheckMs;
        chooseRestSpot(base);
        // Where she stands already, the cart takes the side that hides less.
        if (mRestTarget == mRestOffset && !mSteppingAside && mHasCart && mCartAnim && mCartDir != mRestSide)
            setPostionCart(mRestSide);
    }
    const float gap = mRestTarget - mRestOffset;
    if (gap == 0.0f) {
        if (mSteppingAside)
            endStepAside();
        return;
    }
    const float step = std::max(mSpeed * (float)dt, 0.5f);
    mRestOffset += std::max(-step, std::min(step, gap));
    if (getDirection() != kDirIdle)
        return;
    const bool left = gap < 0.0f;
    if (!mSteppingAside || left != mStepLeft) {
        mSteppingAside = true;
        mStepLeft = left;
        playStrip(mHasCart ? ZI50::str("WalkRightCart") : getAnimName("WalkRight"));
        KCharacter::flipAnim(left);
        // She pushes the cart ahead of her.
        if (mHasCart && mCartAnim)
            setPostionCart(fitCartToFloor(left ? CART_LEFT : CART_RIGHT, drawnFeet()));
    }
}

void KOlvi::endStepAside()
{
    mSteppingAside = false;
    if (getDirection() != kDirIdle)
        return;
    playAnimIdle();
    if (mHasCart && mCartAnim && isResting())
        setPostionCart(fitCartToFloor(mRestSide, drawnFeet()));
}
