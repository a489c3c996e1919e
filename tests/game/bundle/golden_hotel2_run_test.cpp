// The second hotel (Frostfall Lodge) as the player sees it, against golden
// images: its first and last levels in play, its VIP suite with half of its
// decorations bought after a win, and the shop before level 13 with the new
// elevator pointed out. The fire and the snow run on fixed cycles, so every
// run shows the same frame. VANTREL_UPDATE_GOLDEN=1 rewrites the images.
// The lodge's endless shift hangs the lives' tab clear of its closet.
#include "hotelgolden.h"

namespace {

using LodgeGolden = hotelgolden::HotelGolden;

// The groups queue on the lodge's left; the luggage by the desk, a dish from
// the buffet or towels from the closet. The win of level 12 comes with the
// rug, the blankets, the lamp, the sofas and the walls bought; from the suite
// "continue" (where the first hotel's lesson has its "skip") leads to the shop.
const hotelgolden::THotel kLodge = {
    2, {95, 620}, {606, 632}, {930, 616}, {900, 80}, 12, {904, 42}, false, {0, 0}};

} // namespace

// A level twenty seconds in: guests at their doors and in the lobby, the
// fire burning, the snow falling past the windows.
TEST_F(LodgeGolden, FirstLevelInPlay)
{
    hotelgolden::ExpectLevelInPlay(kLodge, 11);
}

// The same twenty seconds with the level's goal one higher do not pass as
// that picture: the caption's one digit lies within the pixels' tolerance,
// the HUD's texts are compared exactly.
TEST_F(LodgeGolden, FirstLevelWithItsGoalOneHigherFailsItsGolden)
{
    hotelgolden::ExpectGoalOneHigherFailsItsGolden(kLodge, 11);
}

// The busiest level: three elevators, dogs, the skater, vases and both
// disaster switches on the board.
TEST_F(LodgeGolden, LastLevelInPlay)
{
    hotelgolden::ExpectLevelInPlay(kLodge, 20);
}

// A level whose corridor turns: from column 66 the wall, the floor and the
// lobby rise to the right, with a room of floors 1 and 2, the closet, the
// buffet and the right elevator on the turn.
TEST_F(LodgeGolden, RisingCorridorInPlay)
{
    hotelgolden::ExpectLevelInPlay(kLodge, 16, 66);
}

// The lodge's suite after the win, half decorated.
TEST_F(LodgeGolden, VipSuiteHalfDecorated)
{
    hotelgolden::ExpectAfterWin(kLodge, "vip_lodge", false, 200);
}

// The shop before level 13 points out the lodge's third elevator, which
// that level adds, with its notice.
TEST_F(LodgeGolden, ShopPointsOutTheNewElevator)
{
    hotelgolden::ExpectAfterWin(kLodge, "shop_level13", true, 230);
}

// The endless shift of the lodge: the lives hang in their tab at the top of
// the screen, over the top floor's window, and not over the pillow shelf
// and towel post of the closet in the top right corner, which stay whole
// to the eye and to the finger.
TEST_F(LodgeGolden, EndlessLivesHangClearOfTheCloset)
{
    hotelgolden::ExpectEndlessLivesClear(2, 20, "endless_lodge_top",
                                         {{"the lives' tab", 680, 0, 840, 40, true},
                                          {"the towel post and pillow shelf", 860, 0, 1024, 140, false}});
}
