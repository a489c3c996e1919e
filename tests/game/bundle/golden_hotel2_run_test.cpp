// The second hotel (Frostfall Lodge) as the player sees it, against golden
// images: its first and last levels in play, its VIP suite with half of its
// decorations bought after a win, and the shop before level 13 with the new
// elevator pointed out. The fire and the snow run on fixed cycles, so every
// run shows the same frame. VANTREL_UPDATE_GOLDEN=1 rewrites the images.
// The lodge's endless shift hangs the lives' tab clear of its closet.
#include "hotelgolden.h"

#include <filesystem>
#include <fstream>

#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"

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
    const std::string dir = filestest::MakeTempDir("lodge-endless");
    const std::string bundle = levelbundle::Copy(dir);
    std::string flow = levelbundle::Slurp(bundle + "/assets/transitions.csv");
    flow.replace(flow.find("start,mainmenu,mainmenu,"), 24, "start,mainmenu,gameendless,");
    std::ofstream(bundle + "/assets/transitions.csv", std::ios::binary) << flow;
    const std::string lua = bundle + "/assets/scripts/gameendless.lua";
    const std::string script = levelbundle::Slurp(lua);
    std::ofstream(lua, std::ios::binary) << "vSelected = 2 gSelected = 20\n" << script;
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = dir + "/home";
    spec.options = {"--frames=40", "--frame-ms=33"};
    const gamerun::TShot shot = gamerun::RunToShot(spec, dir + "/endless.png");
    ASSERT_EQ(1024, shot.frame.width) << shot.run.log;
    // The hearts' red: five lives on easy, in the tab left of the closet.
    struct Area { const char* what; int x0, y0, x1, y1; bool hearts; };
    const Area areas[] = {{"the lives' tab", 680, 0, 840, 40, true},
                          {"the towel post and pillow shelf", 860, 0, 1024, 140, false}};
    for (const Area& a : areas) {
        const int red = goldentest::CountColour(shot.frame, 226, 51, 47, a.x0, a.y0, a.x1, a.y1, 30);
        if (a.hearts)
            EXPECT_GT(red, 5 * 80) << a.what;
        else
            EXPECT_EQ(red, 0) << a.what;
    }
    std::string why;
    const std::string golden = std::string(VANTREL_SOURCE_DIR) + "/tests/game/bundle/golden/endless_lodge_top.png";
    EXPECT_TRUE(goldentest::MatchesGoldenFile(golden, goldentest::Crop(shot.frame, 560, 0, 464, 180),
                                              gamerun::kGoldenTolerance, gamerun::kGoldenMaxFraction,
                                              dir + "/endless_lodge_top.actual.png", &why))
        << why;
    if (!HasFailure())
        std::filesystem::remove_all(dir);
}
