// KRoom::setPosition2 and setPosition: the room sprite placed with its
// offset for the venue and wall, the pieces arranged from the layout table,
// the labels slanted along the wall. Positions of the pieces are plain
// pixels (they are not scaled); the room offsets are units.
// Rooms on an oblique wall whose venue has a row only for the other oblique
// wall mirror that row about the door picture's centre, so that the one
// oblique picture, drawn mirrored on walls of angle 1, fits both walls.
// Depends on room.h, room_layout.h, toskel/media (sprites), cv/texture.h.
#include "tarrowin/rooms/room_layout.h"
#include "cv/animatedtexture.h"
#include "cv/drawspec.h"
#include "tarrowin/rooms/room.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"
#include <algorithm>

namespace roomlayout {

namespace {

using V = ZI50::TVec2;
const bool Y = true, N = false;
const V O(0, 0);

// Venue, angle, type, floor; door; base free; base occupied; plate, plate
// holder; labels closed, open, second closed, second open.
const TRow kRows[] = {
    {1, 0, 0, kAnyFloor, Y, V(-6, -2), Y, V(6, 6), Y, O, V(-4, 0), V(0, 19), {V(84, 41), V(77, 23), O, O}},
    // Venue 1 has no double rooms on flat walls in the original table:
    // those of its single rooms, with the second labels of the other venues.
    {1, 0, 1, kAnyFloor, Y, V(-6, -2), Y, V(6, 6), Y, O, V(-4, 0), V(0, 19),
     {V(84, 41), V(77, 23), V(149, 41), V(160, 59)}},
    {1, 2, 0, kAnyFloor, Y, V(0, 1), Y, V(5, 10), Y, O, V(0, -6), V(0, 19), {V(78, 75), V(76, 55), O, O}},
    {1, 2, 1, kAnyFloor, Y, V(0, 1), Y, V(5, 11), Y, O, V(0, -6), V(0, 19),
     {V(77, 75), V(75, 56), V(129, 89), V(133, 102)}},
    {2, 0, 0, 1, Y, V(0, 4), Y, V(17, 6), Y, O, V(5, 8), V(5, 12), {V(83.5f, 41.5f), V(78, 23.16f), O, O}},
    {2, 0, 0, 3, Y, V(0, 0), Y, V(17, 6), Y, O, V(5, 8), V(5, 12), {V(83.5f, 41.5f), V(78, 23.16f), O, O}},
    {2, 0, 0, kAnyFloor, N, O, Y, V(17, 6), Y, O, V(5, 8), V(5, 12), {V(83.5f, 41.5f), V(78, 23.16f), O, O}},
    {2, 0, 1, 1, Y, V(0, 4), Y, V(16.4f, 5.2f), Y, O, V(5, 8), V(5, 12),
     {V(84, 41), V(77, 23), V(149, 41), V(160, 59)}},
    {2, 0, 1, 2, Y, V(0, 1), Y, V(16, 5), Y, V(0, -1), V(5, 8), V(5, 12),
     {V(84, 41), V(77, 23), V(149, 41), V(160, 59)}},
    // Other floors: the original table leaves the door bases where they
    // were made, off their doorway; the bases of floor 2 fit.
    {2, 0, 1, kAnyFloor, N, O, Y, V(16, 5), Y, O, V(5, 8), V(5, 12),
     {V(84, 41), V(77, 23), V(149, 41), V(160, 59)}},
    {2, 1, 0, kAnyFloor, Y, V(102, -25), Y, V(-27, 34), Y, V(1, 0), V(75, 20), V(5, -5),
     {V(17, 40), V(12, 23), O, O}},
    {2, 1, 1, kAnyFloor, Y, V(147, 0), Y, V(-8.5f, 5), Y, O, V(113, -10), V(18, 32),
     {V(-34, 53), V(-39, 39), V(18, 38), V(20, 55)}},
    {3, 0, 0, kAnyFloor, Y, O, Y, V(6, 5), Y, O, O, V(0, 10), {V(84, 41), V(79, 22), O, O}},
    {3, 0, 1, kAnyFloor, Y, O, Y, V(5, 4), Y, O, O, V(0, 9), {V(84, 42), V(76, 23), V(150, 42), V(161, 58)}},
    {3, 1, 0, kAnyFloor, Y, V(63, -2), Y, V(-5, 10), Y, O, V(0, -4), V(65, 12), {V(17, 39), V(20, 53), O, O}},
    {3, 1, 1, kAnyFloor, Y, V(116, -5), Y, V(-4, 11), Y, O, O, V(120, 5),
     {V(-35, 54), V(-38, 41), V(18, 40), V(19, 57)}},
    {4, 0, 0, kAnyFloor, Y, V(-33, -5), Y, V(20, 10), Y, O, O, V(-13, 13), {V(84, 41), V(79, 22), O, O}},
    {4, 0, 1, kAnyFloor, Y, V(-20, -6), Y, V(20, 10), Y, O, O, V(0, 11),
     {V(85, 42), V(77, 24), V(150, 42), V(161, 58)}},
    {4, 1, 0, kAnyFloor, Y, V(67, 1), Y, V(-18, 1), Y, O, O, V(52, 11), {V(17, 39), V(13, 22), O, O}},
    {4, 1, 1, kAnyFloor, Y, V(125, -6), Y, V(-11, 17.5f), Y, V(7, 2), O, V(109, 8),
     {V(-35, 54), V(-38, 41), V(19, 39), V(20, 56)}},
    {5, 0, 0, kAnyFloor, Y, O, Y, V(6, 5), Y, O, O, V(0, 13), {V(85, 41), V(78, 23), O, O}},
    {5, 0, 1, kAnyFloor, Y, O, Y, V(6.5f, 5), Y, O, O, V(2, 11), {V(84, 42), V(78, 23), V(150, 42), V(161, 59)}},
    {5, 1, 0, kAnyFloor, Y, V(68, -6), Y, V(-3, 10), Y, O, O, V(70, 2), {V(17, 39), V(14, 22), O, O}},
    {5, 1, 1, kAnyFloor, Y, V(63, 72), Y, V(55, -64), Y, V(84, -78), O, V(118, 15),
     {V(-35, 54), V(-38, 41), V(19, 39), V(20, 56)}},
};

} // namespace

const TRow* findRow(int venue, int angle, int type, int floor)
{
    const TRow* any = nullptr;
    for (const TRow& row : kRows) {
        if (row.venue != venue || row.angle != angle || row.type != type)
            continue;
        if (row.floor == floor)
            return &row;
        if (row.floor == kAnyFloor && !any)
            any = &row;
    }
    return any;
}

const TRow* findMirrorSource(int venue, int angle, int type, int floor)
{
    if (angle != 1 && angle != 2)
        return nullptr;
    return findRow(venue, 3 - angle, type, floor);
}

float labelShear(int label, int angle, int type, int venue)
{
    switch (label) {
    case 0:
    case 2:  // closed labels lie along the wall
        return angle == 1 ? -0.35f : angle == 2 ? 0.35f : 0.0f;
    case 1:  // the open (first) leaf
        if (angle == 0)
            return -0.35f;
        if (angle == 1)
            return (type == 0 && venue == 3) ? 0.0f : -0.6f;
        return 0.0f;
    case 3:  // the second leaf of a double door
        return angle == 0 ? 0.35f : angle == 2 ? 0.6f : 0.0f;
    default:
        return 0.0f;
    }
}

ZI50::TVec2 roomOffsetUnits(int venue, int angle, int type)
{
    ZI50::TVec2 d(0, 0);
    if (angle == 1) {
        switch (venue) {
        case 2: d.y -= 12; break;
        case 3: d.y -= 3; break;
        case 4: d.y -= 8; break;
        case 5: d.y -= 10; break;
        default: break;
        }
        if (type == 1) {
            if (venue == 2)
                d = ZI50::TVec2(0, -20);
            else if (venue == 3)
                d.y -= 10;
            else if (venue == 4)
                d = ZI50::TVec2(0, -19);
            else if (venue == 5)
                d.y -= 17;
        }
    } else if (angle == 0 && (venue == 3 || venue == 4)) {
        d = ZI50::TVec2(0, 3);
    }
    return d;
}

} // namespace roomlayout

namespace {

using roomlayout::TRow;

void place(const std::shared_ptr<ZI50::TSprite>& sprite, const ZI50::TVec2& p)
{
    if (sprite)
        sprite->mDrawSpec.mMatrix.SetTranslation(p.x, p.y);
}

// The x of the point of a door picture that lands on its position: the
// explicit centre when set, else the registration point of frame 0.
float anchorX(const std::shared_ptr<KGameAnimatedSprite>& door)
{
    if (door->mDrawSpec.mFlags & ZI50::TDrawSpec::kUseCenter)
        return door->mDrawSpec.mCenter.x;
    std::shared_ptr<ZI50::TAnimatedTexture> texture = door->GetAnimatedTexture();
    return texture ? (float)texture->GetRegistrationPoint(0).x : 0.0f;
}

float widthOf(const std::shared_ptr<KGameAnimatedSprite>& door)
{
    return door && door->GetTexture() ? (float)door->GetTexture()->GetWidth() : 0.0f;
}

// The row of the other oblique wall mirrored about the door picture's
// centre: the picture keeps its place on the screen, every child offset
// changes sign, and each label moves so that its digits (left-aligned in the
// label's box) cover the mirror of where they stood.
TRow mirrorRow(const TRow& source, int angle, int type, int venue, float doorAnchor, float doorWidth)
{
    TRow row = source;
    row.angle = angle;
    // To a mirrored wall (angle 1) the picture's anchor moves from its left
    // part to its right part; back to angle 2 the other way.
    const float k = angle == 1 ? doorWidth - 2 * doorAnchor : 2 * doorAnchor - doorWidth;
    row.door.x = source.door.x + k;
    const float axis2 = source.door.x + row.door.x;
    row.baseFree.x = -source.baseFree.x;
    row.baseOccupied.x = -source.baseOccupied.x;
    row.plateHolder.x = axis2 - source.plateHolder.x;
    row.plate.x = -source.plate.x;
    // The mirror swaps the two leaves of a double door: the first label
    // pair takes the mirrored place of the second and the other way round.
    const float span = roomlayout::kLabelTextLeft + roomlayout::kLabelTextRight;
    for (int i = 0; i < 4; ++i) {
        const int from = type == 1 ? (i + 2) % 4 : i;
        const float s = roomlayout::labelShear(from, source.angle, type, venue);
        // The table holds where the labels end: mirror those places.
        const ZI50::TVec2 c = source.labels[from];
        row.labels[i] = ZI50::TVec2(-c.x - span, c.y + s * span);
    }
    return row;
}

} // namespace

bool KRoom::mirroredLayout(int* sourceAngle, float* axis2) const
{
    const int venue = getVenue();
    const int type = mType == ROOM_DOUBLE ? 1 : 0;
    if (!mDoorFree || roomlayout::findRow(venue, mAngle, type, mFloor))
        return false;
    const TRow* source = roomlayout::findMirrorSource(venue, mAngle, type, mFloor);
    if (!source)
        return false;
    const TRow row = mirrorRow(*source, mAngle, type, venue, anchorX(mDoorFree), widthOf(mDoorFree));
    *sourceAngle = source->angle;
    *axis2 = source->door.x + row.door.x;
    return true;
}

void KRoom::setPosition2(ZI50::TVec2 position, ZI50::TVec2 doorOffset)
{
    const int venue = getVenue();
    const ZI50::TVec2 d = roomlayout::roomOffsetUnits(venue, mAngle, mType == ROOM_DOUBLE ? 1 : 0);
    position += ZI50::TVec2((float)kScaled(d.x), (float)kScaled(d.y));
    if (getSprite())
        getSprite()->setLocation(position);

    const int type = mType == ROOM_DOUBLE ? 1 : 0;
    std::shared_ptr<KGameTextSprite> labels[4] = {mNumberClosed, mNumberOpen, mNumberClosed2, mNumberOpen2};
    for (int i = 0; i < 4; ++i) {
        const float s = roomlayout::labelShear(i, mAngle, type, venue);
        if (labels[i] && s != 0.0f)
            labels[i]->mDrawSpec.mMatrix *= ZI50::TMat3(1, s, 0, 0, 1, 0, 0, 0, 1);
    }

    const TRow* row = roomlayout::findRow(venue, mAngle, type, mFloor);
    TRow mirrored;
    mMirror = mirror_t();
    if (!row && mDoorFree) {
        if (const TRow* source = roomlayout::findMirrorSource(venue, mAngle, type, mFloor)) {
            mirrored = mirrorRow(*source, mAngle, type, venue, anchorX(mDoorFree), widthOf(mDoorFree));
            row = &mirrored;
            mMirror.sourceAngle = source->angle;
            mMirror.sourceBase = source->door + doorOffset + source->baseFree;
            mMirror.axis2 = source->door.x + mirrored.door.x + 2 * doorOffset.x;
        }
    }
    if (row) {
        if (row->hasDoor) {
            place(mDoorFree, row->door + doorOffset);
            place(mDoorOccupied, row->door + doorOffset);
        }
        if (row->hasBaseFree)
            place(mDoorBaseFree, row->baseFree);
        if (row->hasBaseOccupied)
            place(mDoorBaseOccupied, row->baseOccupied);
        place(mPlate, row->plate);
        place(mPlateHolder, row->plateHolder);
        for (int i = 0; i < 4; ++i)
            place(labels[i], row->labels[i] + ZI50::TVec2(3, 3));
    }
    // The final nudge of every label.
    for (const auto& label : labels)
        if (label)
            label->setLocation(label->getLocation() - ZI50::TVec2(3, 3));
    // A door stays whole on the screen: the lift of a room on the fifth
    // hotel's rising top-floor wall would cut its frame's top off.
    float top = 0.0f;
    for (const auto& door : {mDoorFree, mDoorOccupied})
        if (door && door->GetTexture())
            top = std::min(top, (float)door->GetScreenRect(0).top);
    if (top < 0.0f && getSprite())
        getSprite()->setLocation(getSprite()->getLocation() + ZI50::TVec2(0.0f, -top));
}

void KRoom::setPosition(ZI50::TVec2 position)
{
    const ZI50::TVec2 d = roomlayout::roomOffsetUnits(getVenue(), mAngle, mType == ROOM_DOUBLE ? 1 : 0);
    position += ZI50::TVec2((float)kScaled(d.x), (float)kScaled(d.y));
    if (getSprite())
        getSprite()->setLocation(position);
}
