// The fourth hotel (the Tiki Lagoon) as the player sees it, against golden
// images: its first and last levels in play and a level whose corridor
// rises on the right, the lobby on the left with the
// guests coming in from the beach, the torches and the fire bowl burning;
// its shop with a pop-up; its VIP suite half decorated after a win. The
// fires run on fixed cycles, so every run shows the same frame. The endless
// shift's lives hang clear of the mop.
// VANTREL_UPDATE_GOLDEN=1 rewrites the images.
#include "hotelgolden.h"

namespace {

using LagoonGolden = hotelgolden::HotelGolden;

// The groups queue by the beach entrance; the luggage waits at its first
// place (its first piece's middle); a dish from the lobby's buffet or towels
// from the cabinet on the lobby's wall. The win of level 32 comes with the tiki
// head, the carpet, the hibiscus, the carved walls and the bed bought; in the
// shop the lobby floor's button opens its pop-up.
const hotelgolden::THotel kLagoon = {
    4, {95, 620}, {632, 640}, {930, 616}, {560, 489}, 32, {875, 40}, true, {500, 630}};

} // namespace

// A level twenty seconds in: guests at their doors and in the lobby, the
// fires burning.
TEST_F(LagoonGolden, FirstLevelInPlay)
{
    hotelgolden::ExpectLevelInPlay(kLagoon, 31);
}

// The busiest level: dogs, the skaters, the clown among the vases and both
// disaster switches.
TEST_F(LagoonGolden, LastLevelInPlay)
{
    hotelgolden::ExpectLevelInPlay(kLagoon, 40);
}

// A level whose corridor turns: from column 66 the wall, the floors and the
// lobby rise to the right, with a room of floor 1, the ice machine, the
// buffet's end and the right elevator on the turn.
TEST_F(LagoonGolden, RisingCorridorInPlay)
{
    hotelgolden::ExpectLevelInPlay(kLagoon, 35, 66);
}

// The resort's suite after the win, half decorated.
TEST_F(LagoonGolden, VipSuiteHalfDecorated)
{
    hotelgolden::ExpectAfterWin(kLagoon, "vip_lagoon", false, 200);
}

// The shop before level 33 on the resort's board, with the pop-up of the
// mosaic lobby over its preview.
TEST_F(LagoonGolden, ShopBeforeLevel33)
{
    hotelgolden::ExpectAfterWin(kLagoon, "shop_level33", true, 230);
}

// The endless shift of the resort: the lives hang in their tab over the
// lagoon view above the lounge, clear of the mop whose handle leans into the
// top right corner and of the lantern left of the view.
TEST_F(LagoonGolden, EndlessLivesHangClearOfTheMop)
{
    hotelgolden::ExpectEndlessLivesClear(4, 40, "endless_lagoon_top",
                                         {{"the lives' tab", 680, 0, 820, 34, true},
                                          {"the mop", 880, 0, 950, 140, false},
                                          {"the lantern", 530, 20, 570, 60, false}});
}
