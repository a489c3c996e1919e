// The third hotel (the Grand Regent) as the player sees it, against golden
// images: its first and last levels in play, the lobby on the right with
// the guests coming in from the street side, and its VIP suite half
// decorated after a win. The luggage's numbers stand above the bottom bar.
// The fountain's water runs on
// fixed cycles, so every run shows the same frame.
// VANTREL_UPDATE_GOLDEN=1 rewrites the images.
#include "hotelgolden.h"

namespace {

using RegentGolden = hotelgolden::HotelGolden;

// The groups queue by the revolving door; a dish from the buffet of floor 3
// or towels from the closet of floor 2. The win of level 22 comes with the
// bedside lamps, the carpet, the walls and arch, the bed and the chandelier
// bought; in the shop the lobby wall's button over the atrium window opens
// its pop-up.
const hotelgolden::THotel kRegent = {
    3, {800, 630}, {199, 634}, {800, 75}, {240, 242}, 22, {875, 40}, true, {927, 365}};

} // namespace

// A level twenty seconds in: guests at their doors and in the lobby, the
// fountain playing.
TEST_F(RegentGolden, FirstLevelInPlay)
{
    hotelgolden::ExpectLevelInPlay(kRegent, 21);
}

// The luggage under the reception sign, clear of the queue, shows its room
// numbers whole above the bar.
TEST_F(RegentGolden, LuggageNumbersStandAboveTheBar)
{
    hotelgolden::ExpectLuggageNumbersAboveTheBar(kRegent, 21);
}

// The busiest level: dogs, the skater, vases and both disaster switches in
// the Regent's one switch column.
TEST_F(RegentGolden, LastLevelInPlay)
{
    hotelgolden::ExpectLevelInPlay(kRegent, 30);
}

// A level whose corridor turns: from column 40 to the right elevator the
// wall rises to the right and the lobby beyond stands higher, with a room
// of floors 1 and 2 and the news rack on the turn.
TEST_F(RegentGolden, RisingCorridorInPlay)
{
    hotelgolden::ExpectLevelInPlay(kRegent, 25, 40);
}

// The Regent's suite after the win, half decorated.
TEST_F(RegentGolden, VipSuiteHalfDecorated)
{
    hotelgolden::ExpectAfterWin(kRegent, "vip_regent", false, 200);
}

// The shop before level 23 on the Regent's board, with the pop-up of the
// gilded lobby wall over its preview.
TEST_F(RegentGolden, ShopBeforeLevel23)
{
    hotelgolden::ExpectAfterWin(kRegent, "shop_level23", true, 230);
}
