// KDrimsa: where she is drawn. At her switch she is drawn aside, at the
// nearest place (clearplace.h) where her body hides no post or switch
// (their pictures, and the staff face beside her switch), no door (its
// leaves, frame, number plate, sack or tray), no room's numbers, stars or
// sign, no bubble, heart row or wake-up clock, and stands on her floor's
// corridor: on the screen, inside the building, off every lift's shaft and
// off the VIP suite's sign; where no place is clear of all of them, the one
// that hides least. Where a disaster starts and ends her walk she is drawn
// the same way, but at a start or an exit on the screen's edge, where she
// comes in and leaves: there she is drawn just past the edge. Only the
// drawing moves, easing into that place over the end of her walk there and
// out of it over the start of her walk away, never faster than she walks:
// where she walks, and when the switch goes on, stay as they were.
// Depends on drimsa.h, clearplace.h, level/stageservices.h, posts/switchpost.h,
// toskel media.
#include "cv/animatedtexture.h"
#include "tarrowin/characters/clearplace.h"
#include "tarrowin/characters/drimsa.h"
#include "tarrowin/level/stageservices.h"
#include "tarrowin/posts/switchpost.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// How far along her floor (design units) a place aside is looked for, in
// steps of a few pixels: about a double door and herself. Further, she would
// be drawn far from the switch she pulls, and her drawing would part from
// her walk over most of the floor.
const int kPlaceReach = 200;
// Pixels kept clear round her body, and design units her arm reaches out
// past it at the switch.
const int kBodyMargin = 2;
const int kArmReach = 8;
// How often the place she stands at is looked at again.
const int kPlaceCheckMs = 250;
// The shortest stretch of her walk over which the drawing eases (design
// units); longer for a place further aside, so that it never outruns her.
const int kEaseStretch = 30;
// The drawing follows its place at most this many times her walking pace
// (the place eases in at most half as fast as she walks).
const float kFollowPace = 2.0f;

// The columns and rows that any frame of the sheet draws in, in a frame's
// own pixels (her arm reaches out at the switch); empty when its pixels
// cannot be read.
ZI50::TRect inkOfFrames(ZI50::TAnimatedTexture& sheet)
{
    ZI50::TColor32* px = nullptr;
    uint32_t pitch = 0;
    const int frames = sheet.GetNumFrames();
    if (frames <= 0 || !sheet.Lock(&px, &pitch, ZI50::TTexture::kLockReadOnly))
        return ZI50::TRect();
    const int sw = (int)sheet.GetWidth(), sh = (int)sheet.GetHeight();
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    for (int f = 0; f < frames; ++f) {
        const ZI50::TRect r = sheet.GetFrameRect(f);
        for (int y = std::max(0, r.top); y < std::min(sh, r.bottom); ++y)
            for (int x = std::max(0, r.left); x < std::min(sw, r.right); ++x)
                if (px[(size_t)y * pitch + (size_t)x].Alpha() > 0) {
                    x0 = std::min(x0, x - r.left), x1 = std::max(x1, x - r.left + 1);
                    y0 = std::min(y0, y - r.top), y1 = std::max(y1, y - r.top + 1);
                }
    }
    sheet.Unlock();
    return x1 < 0 ? ZI50::TRect() : ZI50::TRect(x0, y0, x1, y1);
}

} // namespace

KDrimsa::Place KDrimsa::placeAt(const ZI50::TVec2& grid) const
{
    return wayEndAt((int)grid.x, getMapLocation(grid));
}

KDrimsa::Place KDrimsa::wayEndAt(int floor, const ZI50::TVec2& point) const
{
    const float edge = edgeShiftAt(point);
    if (edge == 0.0f)
        return placeAt(floor, point);
    Place p;
    p.set = true;
    p.floor = floor;
    p.point = point;
    p.shift = edge;
    return p;
}

KDrimsa::Place KDrimsa::placeAt(int floor, const ZI50::TVec2& point, int mirrored, int side) const
{
    Place p;
    p.set = true;
    p.floor = floor;
    p.point = point;
    p.shift = clearShiftAt(floor, point, mirrored, side);
    return p;
}

int KDrimsa::sideOfSwitch() const
{
    const std::shared_ptr<ZI50::TSprite> picture = mSwitch ? mSwitch->getSwitchAnim() : nullptr;
    if (!picture || !mBodySprite)
        return 0;
    const ZI50::TRect own = picture->GetScreenRect(0), body = mBodySprite->GetScreenRect(0);
    const float at = (float)(body.left + body.right) / 2.0f + mDrawShift;
    return at < (float)(own.left + own.right) / 2.0f ? -1 : 1;
}

ZI50::TRect KDrimsa::bodyBoxAt(const ZI50::TVec2& point, int mirrored) const
{
    // Riding, her body is the cabin's: no place to read from it.
    if (!mBodySprite || !mBodySprite->GetTexture() || mBodySprite->GetParent() != mBodyContainer.get())
        return ZI50::TRect();
    const ZI50::TVec2 d = point - getLocationSprite();
    const ZI50::TRect frame = clearplace::shifted(mBodySprite->GetScreenRect(0), d.x, d.y);
    const auto sheet = std::dynamic_pointer_cast<ZI50::TAnimatedTexture>(mBodySprite->GetTexture());
    if (mBodyInk.IsEmpty() && sheet)
        mBodyInk = inkOfFrames(*sheet);
    const ZI50::TRect first = sheet ? sheet->GetFrameRect(0) : ZI50::TRect();
    const int w = first.right - first.left, h = first.bottom - first.top;
    if (mBodyInk.IsEmpty() || w <= 0 || h <= 0 || frame.IsEmpty())
        return frame;
    const float sx = (float)frame.Width() / (float)w, sy = (float)frame.Height() / (float)h;
    int left = mBodyInk.left, right = mBodyInk.right;
    if (mirrored != 0) {
        const int l = w - right, r = w - left;
        left = mirrored > 0 ? l : std::min(left, l);
        right = mirrored > 0 ? r : std::max(right, r);
    }
    const int m = kBodyMargin, arm = kScaled(kArmReach);
    return ZI50::TRect(frame.left + (int)std::floor((float)left * sx) - m - (mirrored != 0 ? arm : 0),
                       frame.top + (int)std::floor((float)mBodyInk.top * sy) - m,
                       frame.left + (int)std::ceil((float)right * sx) + m + (mirrored != 1 ? arm : 0),
                       frame.top + (int)std::ceil((float)mBodyInk.bottom * sy) + m);
}

float KDrimsa::clearShiftAt(int floor, const ZI50::TVec2& point, int mirrored, int side) const
{
    const std::shared_ptr<KStageServices> stage = getStage();
    const std::shared_ptr<KMap> map = getMap();
    const ZI50::TRect box = bodyBoxAt(point, mirrored);
    // Off the screen she is leaving the hotel (or not in it yet).
    if (!stage || !map || box.IsEmpty() || box.right <= 0 || box.left >= SCREEN_WIDTH)
        return 0.0f;
    clearplace::Rules rules;
    rules.floor = floor;
    rules.reach = (float)kScaled(kPlaceReach);
    // Her own switch and the staff face beside it she never stands on, not
    // even where nothing is clear: the player taps them to undo her work.
    if (mSwitch && mSwitch->getSwitchAnim())
        rules.never.push_back(mSwitch->getSwitchAnim()->GetScreenRect(0));
    if (mSwitch && mSwitch->getStaffFace())
        rules.never.push_back(mSwitch->getStaffFace()->GetScreenRect(0));
    // Standing beside her switch she stays on its side: stepping across it
    // she would pass over it.
    if (side != 0 && !rules.never.empty()) {
        const float ownMiddle = (float)(rules.never.front().left + rules.never.front().right) / 2.0f;
        rules.allowed = [ownMiddle, side](const ZI50::TRect& b) {
            return ((float)(b.left + b.right) / 2.0f - ownMiddle) * (float)side > 0.0f;
        };
    }
    return clearplace::placeAside(*stage, *map, box, rules);
}

float KDrimsa::edgeShiftAt(const ZI50::TVec2& point) const
{
    const ZI50::TRect box = bodyBoxAt(point, -1);
    if (box.IsEmpty() || (box.left >= 0 && box.right <= SCREEN_WIDTH) || box.right <= 0 || box.left >= SCREEN_WIDTH)
        return 0.0f;
    // Past the nearer edge, whole.
    return (float)(box.left + box.right) / 2.0f >= (float)SCREEN_WIDTH / 2.0f ? (float)(SCREEN_WIDTH - box.left)
                                                                              : (float)-box.right;
}

float KDrimsa::wantedShift() const
{
    const int floor = (int)mLocationGrid.x;
    const float x = getLocationSprite().x;
    float nearest = 0.0f, want = 0.0f;
    bool any = false;
    for (const Place* p : {&mStartPlace, &mSwitchPlace, &mExitPlace}) {
        if (!p->set || p->floor != floor)
            continue;
        const float d = std::fabs(x - p->point.x);
        if (any && d >= nearest)
            continue;
        any = true;
        nearest = d;
        const float stretch = std::max(2.0f * std::fabs(p->shift), (float)kScaled(kEaseStretch));
        want = p->shift * std::max(0.0f, 1.0f - d / stretch);
    }
    return want;
}

void KDrimsa::followPlace(int dt)
{
    if (getDirection() == kDirIdle && (mPlaceCheckMs -= dt) <= 0) {
        mPlaceCheckMs = kPlaceCheckMs;
        // Standing at one of her places: what it hides may have changed.
        const float x = getLocationSprite().x;
        for (Place* p : {&mSwitchPlace, &mExitPlace})
            if (p->set && p->floor == (int)mLocationGrid.x && std::fabs(x - p->point.x) < 1.0f)
                *p = p == &mSwitchPlace ? placeAt(p->floor, p->point, isFlipped() ? 1 : 0, sideOfSwitch())
                                        : wayEndAt(p->floor, p->point);
    }
    const float gap = wantedShift() - mDrawShift;
    const float step = std::max(kFollowPace * mSpeed * (float)dt, 0.5f);
    mDrawShift += std::max(-step, std::min(step, gap));
}

void KDrimsa::onUpdate(int dt)
{
    KCharacter::onUpdate(dt);
    followPlace(dt);
}

void KDrimsa::draw()
{
    std::shared_ptr<KGameSprite> root = getSprite();
    if (!root || mDrawShift == 0.0f) {
        KGameEntity::draw();
        return;
    }
    const ZI50::TVec2 at = root->mDrawSpec.mMatrix.GetTranslation();
    root->mDrawSpec.mMatrix.SetTranslation(at.x + mDrawShift, at.y);
    KGameEntity::draw();
    root->mDrawSpec.mMatrix.SetTranslation(at.x, at.y);
}
