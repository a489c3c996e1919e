// KElevator: the shaft's sprites (holes and door frames per served floor),
// the cabin with its inside pictures and door, their placement by venue and
// wall angle, and the drawing. Pictures come from the venue's map folder
// ("hotel/map/venue<N>/elevator/..."); the riders are drawn as themselves
// (elevator_riders.cpp). A missing picture leaves its sprite without texture (it draws nothing)
// and writes a debug line.
#include "cv/dbg.h"
#include "cv/texture.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {
struct Offset { int x, y; };
// Per venue (index venue - 1), in design pixels: holes and door frames by
// wall angle (horizontal, rising, falling).
const Offset kHoleOffset[3][5] = {
    {{0, 0}, {0, 0}, {0, -28}, {0, 4}, {0, -26}},
    {{0, 0}, {0, 0}, {60, -35}, {0, 0}, {60, -40}},
    {{0, -4}, {0, 0}, {0, -35}, {0, 0}, {0, -20}},
};
const Offset kFrameOffset[3][5] = {
    {{0, -1}, {0, 0}, {0, -26}, {0, 1}, {0, -26}},
    {{0, 0}, {0, 0}, {60, -37}, {0, 0}, {60, -39}},
    {{0, -4}, {0, 0}, {0, -35}, {0, 0}, {0, -19}},
};

// Design units the manor's rising-wall shaft is drawn lower than its table
// offsets: its cabin's floor then meets the corridor's floor line at the
// shaft, where characters wait and get out.
const int kManorRisingDrop = 19;
// And its riders: their feet a little above the cabin's lower edge, as in
// the other shafts.
const int kManorRisingRiderDrop = 31;

// Design units the door frames stand out of the cabin's inside picture on
// each side.
const float kFrameMargin = 6.5f;

// The cabin's drawing offsets (Y, X, OY, OX) by venue and angle.
struct CabinOffsets { int y, x, oy, ox; };
CabinOffsets cabinOffsets(int venue, angles_t angle)
{
    switch (venue) {
    case 1: return angle == ANGLE_FALLING ? CabinOffsets{45, 0, -15, -15} : CabinOffsets{30, 0, 0, 0};
    case 2: return {30, 0, -10, 0};
    case 3: return angle == ANGLE_RISING ? CabinOffsets{45, -65, -10, -40} : CabinOffsets{33, 0, -18, 0};
    case 4: return {27, 0, 0, 0};
    case 5: return angle == ANGLE_RISING ? CabinOffsets{30, -60, 20, -35} : CabinOffsets{25, 0, 0, 0};
    default: return {30, 0, 0, 0};
    }
}

int venueIndex(int venue)
{
    return (venue >= 1 && venue <= 5) ? venue - 1 : 0;
}

int angleIndex(angles_t angle)
{
    return (angle == ANGLE_RISING || angle == ANGLE_FALLING) ? (int)angle : 0;
}

// A still picture on the layer; without its image the sprite stays empty.
std::shared_ptr<KGameSprite> picture(const ZI50::str& name, int layer)
{
    auto sprite = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), layer);
    std::shared_ptr<ZI50::TTexture> texture = ZI50::TTexture::Get(name);
    if (texture)
        sprite->SetTexture(texture);
    else
        ZI50::cvWriteDbg("Warning: elevator picture \"%s\" is missing", name.c_str());
    return sprite;
}

// The columns of a still picture that draw something (its clear margins
// left out), in its own pixels; false when its pixels cannot be read.
bool inkColumns(const std::shared_ptr<ZI50::TTexture>& texture, int* first, int* last)
{
    ZI50::TColor32* px = nullptr;
    uint32_t pitch = 0;
    const int w = texture ? (int)texture->GetWidth() : 0;
    const int h = texture ? (int)texture->GetHeight() : 0;
    if (w <= 0 || h <= 0 || !texture->Lock(&px, &pitch, ZI50::TTexture::kLockReadOnly))
        return false;
    int a = w, b = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px[(size_t)y * pitch + (size_t)x].Alpha() > 0)
                a = std::min(a, x), b = std::max(b, x);
    texture->Unlock();
    if (b < a)
        return false;
    *first = a;
    *last = b;
    return true;
}

void drawWith(const std::shared_ptr<KGameSprite>& sprite, const ZI50::TDrawSpec& spec)
{
    if (sprite)
        sprite->Draw(spec, 0);
}
} // namespace

std::shared_ptr<KGameSprite> KElevator::createSpriteElevator(const ZI50::str& name)
{
    auto sprite = picture(name + (mAngle == ANGLE_HORIZONTAL ? "hor" : "obl"), 0);
    sprite->mDrawSpec.mCenter = ZI50::TVec2(0, 0);
    sprite->mDrawSpec.mFlags |= ZI50::TDrawSpec::kUseCenter;
    if (mAngle == ANGLE_RISING)
        sprite->flipH(true);
    return sprite;
}

void KElevator::init(angles_t angle)
{
    mMap = std::dynamic_pointer_cast<KMap>(getEntityParent());
    mAngle = angle;
    if (angle == ANGLE_RISING || angle == ANGLE_FALLING)
        mCabinOffset = kScaled(-45);
    setSprite(std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 0));
    setElevatorHoles();
    setElevator();
    if (mFloors.empty())
        ZI50::cvWriteDbg("Warning: elevator at column %d serves no floor", mColumn);
    mCurrentFloor = mFloors.empty() ? 0 : mFloors.front();
    mDestinationFloor = mCurrentFloor;
    stop();
    KFactory::addGenericEntity(shared_from_this());
}

ZI50::str KElevator::assetPath(const ZI50::str& name) const
{
    auto map = getMap();
    return map ? map->getPathAssetMap(name) : ZI50::str("hotel/map/venue1/") + name;
}

void KElevator::setElevatorHoles()
{
    const char* suffix = mAngle == ANGLE_HORIZONTAL ? "hor" : "obl";
    mHoles.clear();
    mDoorFrames.clear();
    for (size_t i = 0; i < mFloors.size(); ++i) {
        auto hole = picture(assetPath(ZI50::str("elevator/elevator_hole_") + suffix), 1);
        auto frame = picture(assetPath(ZI50::str("elevator/elevator_doorframe_") + suffix), 1);
        if (mAngle == ANGLE_RISING) {
            hole->flipH(true);
            frame->flipH(true);
        }
        getSprite()->AddChild(hole);
        mHoles.push_back(hole);
        mDoorFrames.push_back(frame);
    }
}

void KElevator::setElevator()
{
    const int venue = getVenue();
    mCabin = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
    mInside = createSpriteElevator(assetPath("elevator/elevator_inside_"));
    mCabin->AddChild(mInside);
    mObliquePatch.reset();
    if (mAngle == ANGLE_RISING) {
        mObliquePatch = picture(assetPath("elevator/elevator_inside_obl_patch"), 0);
        mObliquePatch->mDrawSpec.mCenter = ZI50::TVec2(0, 0);
        mObliquePatch->mDrawSpec.mFlags |= ZI50::TDrawSpec::kUseCenter;
        mObliquePatch->flipH(true);
        mCabin->AddChild(mObliquePatch);
    }
    if (venue == 5)
        mDoor = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
    else
        mDoor = createSpriteElevator(assetPath("elevator/elevator_door_"));
    mDoor->mDrawSpec.mAlpha = 0.5f;
    mCabin->AddChild(mDoor);
    mDoor->setLocation(ZI50::TVec2(0, (float)-mCabinOffset));

    ZI50::TVec2 inside(0, 0);
    if (venue == 5 && mAngle == ANGLE_RISING) {
        inside = ZI50::TVec2(0, (float)-kScaled(10));
        if (mObliquePatch)
            mObliquePatch->setLocation(ZI50::TVec2((float)kScaled(-30), (float)-kScaled(10)));
    } else if (venue == 3 && mAngle == ANGLE_RISING) {
        inside = ZI50::TVec2((float)kScaled(62), 0);
        if (mObliquePatch)
            mObliquePatch->setLocation(inside);
        mDoor->setLocation(inside);
    }
    mInside->setLocation(inside);
    mPosition = ZI50::TVec2(0, 0);
    mCabin->setLocation(mPosition);
}

void KElevator::setPosition(const ZI50::TVec2& lobbyPosition)
{
    mShaftBand = ZI50::TRect();
    const int v = venueIndex(getVenue());
    const int a = angleIndex(mAngle);
    const int k = mAngle == ANGLE_HORIZONTAL ? kScaled(1) : kScaled(11);
    size_t i = 0;
    for (int floor : mFloors) {
        if (i >= mHoles.size() || i >= mDoorFrames.size())
            break;
        const ZI50::TVec2 base = lobbyPosition + ZI50::TVec2(0, (float)(k - floor * kScaled(120)));
        const Offset& h = kHoleOffset[a][v];
        const Offset& f = kFrameOffset[a][v];
        mHoles[i]->setLocation(base + ZI50::TVec2((float)kScaled((float)h.x), (float)kScaled((float)h.y) + slopeDrop()));
        mDoorFrames[i]->setLocation(base +
                                    ZI50::TVec2((float)kScaled((float)f.x), (float)kScaled((float)f.y) + slopeDrop()));
        ++i;
    }
}

ZI50::TRect KElevator::getShaftOpening(bool lobby) const
{
    ZI50::TRect opening;
    if (!mInside || !mInside->GetTexture())
        return opening;
    // The shaft's opening, not where the last drawing moved the cabin to.
    ZI50::TRect cabin = mInside->GetScreenRect(0);
    cabin.left -= (int)mDrawShift.x;
    cabin.right -= (int)mDrawShift.x;
    bool any = false;
    size_t i = 0;
    for (int floor : mFloors) {
        if (i >= mHoles.size())
            break;
        const std::shared_ptr<KGameSprite>& hole = mHoles[i++];
        if (!hole || !hole->GetTexture() || (floor == 0 && !lobby))
            continue;
        const ZI50::TRect r = hole->GetScreenRect(0);
        opening = any ? ZI50::TRect(cabin.left, std::min(opening.top, r.top), cabin.right,
                                    std::max(opening.bottom, r.bottom))
                      : ZI50::TRect(cabin.left, r.top, cabin.right, r.bottom);
        any = true;
    }
    // It ends under the floor above the highest stop.
    const int ceiling = shaftCeiling();
    if (any && ceiling != INT_MIN)
        opening.top = std::min(std::max(opening.top, ceiling), opening.bottom);
    return opening;
}

float KElevator::slopeDrop(bool riders) const
{
    if (getVenue() != 5 || mAngle != ANGLE_RISING)
        return 0.0f;
    return (float)kScaled(riders ? kManorRisingRiderDrop : kManorRisingDrop);
}

ZI50::TRect KElevator::insideWhereDrawn() const
{
    if (!mInside || !mInside->GetTexture())
        return ZI50::TRect();
    const CabinOffsets o = cabinOffsets(getVenue(), mAngle);
    const ZI50::TVec2 at = mPosition - ZI50::TVec2((float)kScaled((float)o.x),
                                                   (float)kScaled((float)o.y) + (float)mCabinOffset - slopeDrop());
    // The picture where it stands now, moved to where the drawing puts it.
    const ZI50::TRect now = mInside->GetScreenRect(0);
    const ZI50::TVec2 d = at - mInside->getLocation();
    return ZI50::TRect(now.left + (int)d.x, now.top + (int)d.y, now.right + (int)d.x, now.bottom + (int)d.y);
}

ZI50::TRect KElevator::cabinInsideBox() const
{
    const ZI50::TRect r = insideWhereDrawn();
    const ZI50::TVec2 shift = moveOntoScreen(r);
    return ZI50::TRect(r.left + (int)shift.x, r.top + (int)shift.y, r.right + (int)shift.x, r.bottom + (int)shift.y);
}

ZI50::TRect KElevator::shaftBand() const
{
    // It stays where the lift was placed (asked at every step: kept).
    if (!mShaftBand.IsEmpty())
        return mShaftBand;
    // The cabin runs in the shaft: its inside picture where the shaft is (the
    // drawing may move the cabin onto the screen; the shaft stays).
    const ZI50::TRect inside = insideWhereDrawn();
    if (inside.IsEmpty())
        return inside;
    const ZI50::TRect opening = getShaftOpening();
    const int top = opening.IsEmpty() ? inside.top : opening.top;
    const int bottom = opening.IsEmpty() ? inside.bottom : opening.bottom;
    // The door frames round it, as far as their picture draws (read from
    // its pixels once), else by the frames' usual margin.
    const std::shared_ptr<KGameSprite> frame = mDoorFrames.empty() ? nullptr : mDoorFrames.front();
    const std::shared_ptr<ZI50::TTexture> texture = frame ? frame->GetTexture() : nullptr;
    if (texture && mFrameInk.x == -1) {
        int first = 0, last = 0;
        mFrameInk = inkColumns(texture, &first, &last) ? ZI50::TPoint(first, last) : ZI50::TPoint(-2, -2);
    }
    const int margin = kScaled(kFrameMargin);
    ZI50::TRect band(inside.left - margin, top, inside.right + margin, bottom);
    if (texture && mFrameInk.x >= 0) {
        const ZI50::TRect drawn = frame->GetScreenRect(0);
        const int w = (int)texture->GetWidth();
        const bool mirrored = (frame->mDrawSpec.mFlags & ZI50::TDrawSpec::kFlipHorizontal) != 0;
        const int first = mirrored ? w - 1 - mFrameInk.y : mFrameInk.x;
        const int last = mirrored ? w - 1 - mFrameInk.x : mFrameInk.y;
        const float scale = w > 0 ? (float)drawn.Width() / (float)w : 1.0f;
        band.left = std::min(inside.left, drawn.left + (int)std::floor((float)first * scale));
        band.right = std::max(inside.right, drawn.left + (int)std::ceil((float)(last + 1) * scale));
    }
    if (texture)
        mShaftBand = band;
    return band;
}

void KElevator::setOpaque(float alpha)
{
    if (getSprite())
        getSprite()->setOpaque(alpha);
    if (mCabin)
        mCabin->setOpaque(alpha);
    for (const auto& frame : mDoorFrames)
        frame->setOpaque(alpha);
}

void KElevator::draw()
{
    // The holes; the door frames last. Above the ceiling the floor over the
    // lift's highest stop runs: neither shows there.
    drawUnderCeiling([this] { KGameEntity::draw(); });
    if (!mCabin)
        return;
    const int venue = getVenue();
    const CabinOffsets o = cabinOffsets(venue, mAngle);
    const float X = (float)kScaled((float)o.x);
    const float Y = (float)kScaled((float)o.y) - slopeDrop();
    const float offset = (float)mCabinOffset;

    const ZI50::TDrawSpec& cabinSpec = mCabin->mDrawSpec;
    ZI50::TVec2 inside = mPosition - ZI50::TVec2(X, Y + offset);
    mInside->setLocation(inside);
    // The cabin is taller than the room the screen leaves above the top
    // floor, and a shaft at the board's right end reaches past the edge:
    // there the cabin, its door and riders move in by what they lack.
    const ZI50::TVec2 shift = mInside->GetTexture() ? moveOntoScreen(mInside->GetRect(cabinSpec, 0))
                                                    : ZI50::TVec2(0, 0);
    mDrawShift = shift;
    inside += shift;
    mInside->setLocation(inside);
    mDoor->setLocation(inside);
    if (mObliquePatch) {
        if (venue == 5 && mAngle == ANGLE_RISING)
            mObliquePatch->setLocation(mPosition + shift - ZI50::TVec2(X + (float)kScaled(15), Y + offset));
        else
            mObliquePatch->setLocation(inside);
    }
    drawWith(mInside, cabinSpec);

    drawRiders(cabinSpec, shift);
    drawWith(mObliquePatch, cabinSpec);
    drawWith(mDoor, cabinSpec);
    drawUnderCeiling([this] {
        for (const auto& frame : mDoorFrames)
            drawWith(frame, ZI50::TDrawSpec());
    });
}
