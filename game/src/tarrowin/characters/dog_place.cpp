// KDog: where the barking dog is drawn. Its bark spot is a board column;
// the hotel's spots lie before doors, beside the bin, among the lobby's
// waiting groups (which a player drags). Drawn, it sits a little aside,
// where it and its bubble hide no post, no lift's door and nothing the lobby shows (its waiting
// groups, the luggage at the counter),
// and the fewest doors; its board spot, and so the heroine's walk to it and
// its own walk out, stay.
// Depends on dog.h, bubbleclear.h, board/map.h, level/stageservices.h, toskel sprites.
#include "tarrowin/board/map.h"
#include "tarrowin/characters/bubbleclear.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/screenscale.h"
#include <cmath>

namespace {
// How far aside the dog may sit from its spot.
int dogAsideReach() { return kScaled(80); }

ZI50::TRect dogBoxMoved(const ZI50::TRect& r, ZI50::TVec2 d)
{
    return ZI50::TRect(r.left + (int)d.x, r.top + (int)d.y, r.right + (int)d.x, r.bottom + (int)d.y);
}
} // namespace

void KDog::sitClear()
{
    std::shared_ptr<KMap> map = getMap();
    std::shared_ptr<KStageServices> stage = getStage();
    if (!map || !stage || !mBodySprite || !mBubble)
        return;
    mSatBy = stage->lobbyReading();
    // It and its bubble as they stand at the spot itself.
    const ZI50::TRect body = dogBoxMoved(bubbleclear::dogDrawn(*mBodySprite), ZI50::TVec2(-mAside.x, -mAside.y));
    const ZI50::TRect bubble = dogBoxMoved(mBubble->GetScreenRect(-1), mBubbleHome - mBubble->getLocation());
    const ZI50::TVec2 left = getMapLocation(mLocationGrid - ZI50::TVec2(0.0f, 1.0f));
    const ZI50::TVec2 right = getMapLocation(mLocationGrid + ZI50::TVec2(0.0f, 1.0f));
    const float slope = right.x > left.x ? (right.y - left.y) / (right.x - left.x) : 0.0f;
    std::vector<ZI50::TRect> hard = bubbleclear::postsAndLifts(*stage, *map);
    hard.insert(hard.end(), mSatBy.begin(), mSatBy.end());
    // Beside the doors, it keeps its bubble by the others' bubbles least.
    std::vector<ZI50::TRect> soft = bubbleclear::doorBoxes(*map);
    for (const ZI50::TRect& shown : stage->getGuestBoxes(mBubble.get()))
        soft.push_back(shown);
    mAsideTarget = bubbleclear::sideStep(body, bubble, slope, dogAsideReach(), hard, soft);
}

void KDog::followAside(int dt)
{
    const ZI50::TVec2 gap = mAsideTarget - mAside;
    if (gap.x == 0.0f && gap.y == 0.0f)
        return;
    const float length = std::sqrt(gap.x * gap.x + gap.y * gap.y), pace = mSpeed * (float)dt;
    const ZI50::TVec2 step = length <= pace ? gap : ZI50::TVec2(gap.x * pace / length, gap.y * pace / length);
    moveSprite(step);
    mAside = mAside + step;
    mStoodAt = getLocationSprite();
    // Its bubble looks for its place again at each step on the way.
    placeBubble(true);
}

void KDog::walkTo(ZI50::TVec2 destination, bool ignoreBlocks, ZI50::TVec2 from, bool considerBlocks)
{
    // Its walk starts from its spot, where it was drawn aside (unless
    // something placed it anew meanwhile).
    const ZI50::TVec2 at = getLocationSprite();
    if ((mAside.x != 0.0f || mAside.y != 0.0f) && at.x == mStoodAt.x && at.y == mStoodAt.y)
        moveSprite(ZI50::TVec2(-mAside.x, -mAside.y));
    mAside = mAsideTarget = ZI50::TVec2(0.0f, 0.0f);
    mSatBy.clear();
    KCharacter::walkTo(destination, ignoreBlocks, from, considerBlocks);
}
