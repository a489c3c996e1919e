// The screen layout of guest groups by venue (1 to 5): where a group starts
// its walk from the lobby, where its luggage waits at the counter and where
// the heroine picks it up, and the spacings of guests, hearts and bubbles.
// Values in design pixels are already multiplied by the display scale and
// rounded; the luggage place step is in plain pixels.
// Depends on cv/math.h, cv/sprite.h, toskel/screenscale.h.
#pragma once
#include "cv/math.h"
#include "cv/sprite.h"
#include "toskel/screenscale.h"

namespace grouplayout {

// Column spacing of guests walking to a room.
inline int betweenCustomersOnRoom() { return kScaled(2); }
// Bubble and hearts offsets from the leftmost guest's feet. The hearts stand
// over the heads; the bubble beside the guests, below the hearts' line, so
// that the hearts of the room to the left never cover it.
inline ZI50::TVec2 bubbleOffset() { return ZI50::TVec2((float)kScaled(-60), (float)kScaled(-64)); }
inline ZI50::TVec2 heartsOffset() { return ZI50::TVec2((float)kScaled(-10), (float)kScaled(-90)); }
// The bubble on the guests' right: its corner this far right of the
// rightmost guest's feet (a guest is drawn 16 units either side of them).
inline float bubbleRightGap() { return (float)kScaled(18); }
// The box a guest is drawn in: 16 units either side of its feet, 80 up.
inline ZI50::TRect guestFigure(const ZI50::TVec2& feet)
{
    return ZI50::TRect((int)feet.x - kScaled(16), (int)feet.y - kScaled(80), (int)feet.x + kScaled(16), (int)feet.y);
}
// At its door a group's hearts stand over its own door, between the stars
// and the number plate, no wider than the door; never smaller than this.
inline float minDoorHeartsScale() { return 0.6f; }
// The lobby queue: four places in a row along the lobby floor, place 0 by
// the entrance (left, or right in venues 3 and 5) and later arrivals further
// in. Places stand a group of three guests' width apart (a guest is drawn up
// to 16 units either side of its feet, its hearts over its heads), so
// neighbours never cover each other and nothing reaches the floor above.
inline bool lobbyOnRight(int venue) { return venue == 3 || venue == 5; }
inline float lobbyPlaceStep() { return (float)kScaled(95); }
// The first hotel's queue stands further towards its entrance: right of its
// last place, between the queue and the buffet, stands the pillow shelf.
inline float lobbyEntranceShift(int venue) { return venue == 1 ? (float)kScaled(-23) : 0.0f; }
// The queue's base is its last place (place 3); its step leads from one
// place towards the entrance.
inline ZI50::TVec2 lobbyQueueBase(int venue)
{
    const float x = lobbyOnRight(venue) ? (float)kScaled(525) - 3 * lobbyPlaceStep()
                                        : (float)kScaled(-20) + lobbyEntranceShift(venue) + 3 * lobbyPlaceStep();
    return ZI50::TVec2(x, (float)kScaled(520));
}
inline ZI50::TVec2 lobbyQueueStep(int venue)
{
    return ZI50::TVec2(lobbyOnRight(venue) ? lobbyPlaceStep() : -lobbyPlaceStep(), 0.0f);
}
// A waiting group stands this far inwards of its place's point, and its
// guests from this far right of the group's point on (the first of them,
// its front guest, there; each next one a guest's width further right).
inline ZI50::TVec2 lobbyGroupShift() { return ZI50::TVec2((float)kScaled(15), 0.0f); }
inline float firstGuestOffset() { return (float)(4 * kScaled(20)); }
// The feet of the front guest of the group waiting at a lobby place.
inline ZI50::TVec2 lobbyFrontGuestFeet(int venue, int place)
{
    const ZI50::TVec2 step = lobbyQueueStep(venue);
    const ZI50::TVec2 base = lobbyQueueBase(venue);
    const float k = (float)(3 - place);
    return ZI50::TVec2(base.x + k * step.x + lobbyGroupShift().x + firstGuestOffset(), base.y + k * step.y);
}
// A waiting group's preference bubble stands over its hearts.
inline ZI50::TVec2 lobbyBubbleOffset() { return ZI50::TVec2((float)kScaled(-10), (float)kScaled(-160)); }

// Bubbles, icons and labels of a group are placed by their top left corner.
inline void anchorCorner(ZI50::TSprite& sprite)
{
    sprite.mDrawSpec.mCenter = ZI50::TVec2(0, 0);
    sprite.mDrawSpec.mFlags = ZI50::TDrawSpec::kUseCenter;
}
inline void anchorCorner(const std::shared_ptr<ZI50::TSprite>& sprite) { anchorCorner(*sprite); }

inline int venueIndex(int venue) { return venue >= 1 && venue <= 5 ? venue - 1 : 0; }

// Board position (floor, column) where a group leaving the lobby starts.
inline ZI50::TVec2 locStartingGrid(int venue)
{
    static const int columns[5] = {5, 5, 75, 30, 75};
    return ZI50::TVec2(0.0f, (float)columns[venueIndex(venue)]);
}

// Screen point where the guests of a group leaving the lobby appear.
inline ZI50::TVec2 startWalkCustomer(int venue)
{
    static const int p[5][2] = {{130, 450}, {145, 440}, {500, 510}, {145, 460}, {500, 510}};
    const int* q = p[venueIndex(venue)];
    return ZI50::TVec2((float)kScaled(q[0]), (float)kScaled(q[1]));
}

// Screen point of lobby luggage place 0. The pieces wait where the four
// places of the lobby queue never stand (a piece behind a guest's legs would
// be a tap on the guest), nor any post or the buffet (a piece over the
// buffet's counter would be a tap on a dish): in the first hotel on the
// front floor right of the queue, on a dark mat, in two long rows before
// the buffet and the desk, up to the bin by the right lift; in the second right of the queue, before the
// fireplace; in the fourth between the heroine's start and the buffet, in
// rows of three; in the third left of the queue (between the mop and the
// queue's last place); and in the fifth left of the heroine's start, from
// the fruit basket on, so that the queue's last place (its guests from
// about 300 on) stands clear of them. The first rows of the second and the
// fifth hotel stand at 480 (in the fourth at 485, clear of the shoes of the
// heroine waiting behind them at the start): a piece's room number is drawn
// on the piece, and lower it would slip under the bottom bar.
inline ZI50::TVec2 luggageIconPosition(int venue)
{
    switch (venueIndex(venue)) {
    case 0: return ZI50::TVec2((float)kScaled(434.5f), (float)kScaled(497.5f));
    case 1: return ZI50::TVec2((float)kScaled(456), (float)kScaled(480));
    case 3: return ZI50::TVec2((float)kScaled(476.5f), (float)kScaled(485));
    case 2: return ZI50::TVec2((float)kScaled(140), (float)kScaled(480));
    default: return ZI50::TVec2((float)kScaled(80), (float)kScaled(480));
    }
}

// Step between luggage places, plain pixels: rows of luggagePlacesPerRow,
// a row above the other. A place is a piece's width and its stack of
// pieces wide, a piece tall; the third hotel's four places fit between its
// mop and its queue. The first hotel's thirteen places and the fourth's ten
// fit their lobbies with a narrower step: their room numbers stand inside
// the pieces.
inline ZI50::TVec2 luggageIconOffset(int venue)
{
    switch (venueIndex(venue)) {
    case 0: return ZI50::TVec2(50.0f, -40.0f);
    case 2: return ZI50::TVec2(55.0f, -45.0f);
    case 3: return ZI50::TVec2(49.0f, -45.0f);
    default: return ZI50::TVec2(60.0f, -45.0f);
    }
}

// Luggage places in a row: as many as a hotel's rooms take in its rows.
inline int luggagePlacesPerRow(int venue)
{
    switch (venueIndex(venue)) {
    case 0: return 7;
    case 3: return 3;
    default: return 4;
    }
}

// Where a piece's room number stands, from the piece's top left corner: on
// the case's lower right, where the third hotel's rug and the darker floors
// carry it; in the first and the fourth hotel, whose pieces stand closer,
// inside the case, clear of the next piece.
inline ZI50::TVec2 luggageLabelOffset(int venue)
{
    const int v = venueIndex(venue);
    return v == 0 || v == 3 ? ZI50::TVec2((float)kScaled(4), (float)kScaled(16))
                            : ZI50::TVec2((float)(kScaled(13) + kScaled(5)), (float)(kScaled(15) + kScaled(5)));
}

// Column of floor 0 where the heroine picks luggage up.
inline int luggagePickupColumn(int venue)
{
    static const int columns[5] = {38, 42, 35, 43, 37};
    return columns[venueIndex(venue)];
}

} // namespace grouplayout
