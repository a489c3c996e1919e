// The fifth hotel (Ravenhill Manor) as the player sees it, against golden
// images: two levels in play (one whose west wing rises, and the busiest,
// on level corridors), a ghost haunting its neighbours, the lobby on the right with the guests coming in by the
// great door, its shop with a pop-up and its VIP suite half decorated after
// a win. The bats, candles and batter run on fixed cycles, so every run
// shows the same frame. The reception's sign stays readable over the queue,
// the luggage's numbers above the bottom bar, and the endless shift's lives
// hang clear of the closet.
// VANTREL_UPDATE_GOLDEN=1 rewrites the images.
#include "hotelgolden.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "files_fixture.h"
#include "gamerun.h"
#include "levelbundle.h"
#include "levelplayer.h"

namespace {

using ManorGolden = hotelgolden::HotelGolden;

// The groups queue by the great door, the front one before the desk (a lone
// guest stands there too: the touch is on the front guest, not beside it);
// its luggage waits left of the heroine, by the fruit basket; a dish from the
// buffet's hatch or towels from the linen closet of floor 3. The win of level 42 comes with the
// censer table, the floor, the walls, the bed and the chandeliers bought; in
// the shop the lobby floor's button by the reception opens its pop-up.
const hotelgolden::THotel kManor = {
    5, {795, 630}, {120, 634}, {460, 518}, {745, 90}, 42, {875, 40}, true, {920, 540}};

// The reception's sign hangs on the wall over the desk, above the hearts of
// the group at the desk and of the queue: no heart's red on it, its letters
// (bone, or candle-lit after the desk's upgrade) on the dark plate.
void ExpectReceptionSignReadable(const goldentest::TImageRGBA& frame)
{
    if (frame.width != 1024)
        return;
    const int x0 = 768, y0 = 474, x1 = 850, y1 = 492;
    EXPECT_EQ(goldentest::CountColour(frame, 226, 51, 47, x0, y0, x1, y1, 40), 0) << "hearts over the sign";
    const int letters = goldentest::CountColour(frame, 0xe8, 0xe0, 0xcc, x0, y0, x1, y1, 40) +
                        goldentest::CountColour(frame, 0xff, 0xd2, 0x7a, x0, y0, x1, y1, 40);
    EXPECT_GT(letters, 60) << "the sign's letters";
}

} // namespace

// A level twenty seconds in: guests at their doors and in the lobby, bats
// about the great hall. The west wing's corridors rise to the right, the old
// lift on the slope, the servants' lift on the level part.
TEST_F(ManorGolden, RisingWingInPlay)
{
    ExpectReceptionSignReadable(hotelgolden::ExpectLevelInPlay(kManor, 44));
}

// The luggage before the buffet shows its room numbers whole above the bar.
TEST_F(ManorGolden, LuggageNumbersStandAboveTheBar)
{
    hotelgolden::ExpectLuggageNumbersAboveTheBar(kManor, 44);
}

// The story's last level: four ghosts, dogs, the skater, vases, both
// disaster switches and the servants' lift; its queue stands before the desk.
TEST_F(ManorGolden, LastLevelInPlay)
{
    ExpectReceptionSignReadable(hotelgolden::ExpectLevelInPlay(kManor, 50));
}

// The manor's suite after the win, half decorated, the censer's mist rising.
TEST_F(ManorGolden, VipSuiteHalfDecorated)
{
    hotelgolden::ExpectAfterWin(kManor, "vip_ravenhill", false, 200);
}

// The shop before level 43 on the manor's board, with the pop-up of the
// great runner over its preview.
TEST_F(ManorGolden, ShopBeforeLevel43)
{
    hotelgolden::ExpectAfterWin(kManor, "shop_level43", true, 230);
}

// The endless shift of the manor: the lives hang in their tab among the
// ceiling's cobwebs, clear of the candle sconce on their left and of the
// closet's pillow shelf on their right, which stays whole to the eye and to
// the finger.
TEST_F(ManorGolden, EndlessLivesHangClearOfTheCloset)
{
    hotelgolden::ExpectEndlessLivesClear(5, 50, "endless_manor_top",
                                         {{"the lives' tab", 720, 0, 850, 34, true},
                                          {"the candle sconce", 680, 14, 720, 60, false},
                                          {"the pillow shelf", 852, 0, 918, 130, false}});
}

// The last group of the day came in: the closed sign slides in and stands on
// its foot on the lobby floor before the great door, and not in the air of
// the great hall above.
TEST_F(ManorGolden, ClosedSignStandsOnTheLobbyFloor)
{
    const std::string dir = filestest::MakeTempDir("manor-closed");
    const std::string bundle = levelbundle::Make(dir, 5, 50);
    const std::string path = bundle + "/assets/levels/level50.csv";
    std::string level = levelbundle::Slurp(path);
    level = level.substr(0, level.find("Customers Group")) + "Customers Group\n,0,60,FITFAN,RED,3,2,,,9,food,1\n-\n";
    std::ofstream(path, std::ios::binary) << level;
    gamerun::TRunSpec spec;
    spec.bundle = bundle;
    spec.home = dir + "/home";
    spec.options = {"--frames=150", "--frame-ms=33"};
    const gamerun::TShot shot = gamerun::RunToShot(spec, dir + "/closed.png");
    ASSERT_EQ(1024, shot.frame.width) << shot.run.log;
    // The sign's plate, and its foot's dark wood just above the floor line.
    const auto count = [&](int r, int g, int b, int x0, int y0, int x1, int y1) {
        return goldentest::CountColour(shot.frame, r, g, b, x0, y0, x1, y1, 10);
    };
    EXPECT_GT(count(243, 227, 192, 880, 500, 1024, 560), 600) << "the plate before the great door";
    EXPECT_GT(count(138, 90, 43, 880, 565, 1024, 585), 20) << "the foot on the floor";
    // (A few candle-lit pixels of the hall share the plate's colour.)
    EXPECT_LT(count(243, 227, 192, 640, 300, 1024, 470), 100) << "a plate in the air of the great hall";
    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

// The manor's first night: a guest placed in room 101, then the ghost in
// room 102 beside it. Once it has its room the ghost flies to its
// neighbours' door and haunts them: they stand outside with the ghost in
// their bubble, the ghost floating by them.
TEST_F(ManorGolden, AGhostHauntsTheGuestsNearestItsRoom)
{
    const std::string dir = filestest::MakeTempDir("manor-haunt");
    const std::string bundle = levelbundle::Make(dir, 5, 41);
    const std::string path = bundle + "/assets/levels/level41.csv";
    std::string level = levelbundle::Slurp(path);
    level = level.substr(0, level.find("Customers Group")) +
            "Customers Group\n,0,60,YOUNGLADIES,RED,1,3,,,60,food,1\n"
            ",1,60,GHOST,GREEN,1,3,,,2,disturb,,30,pillow,\n-\n";
    std::ofstream(path, std::ios::binary) << level;
    const auto rooms = levelplayer::GuestRooms(path);
    ASSERT_GE(rooms.size(), 2u);
    ASSERT_EQ(rooms[0].floor, rooms[1].floor) << "neighbours on one floor";
    // Each group dragged from the front of the queue to its room, its
    // luggage fetched and handed over at the door.
    std::ostringstream touches;
    for (int i = 0; i < 2; ++i) {
        const long f = 40 + 100 * i;
        const levelplayer::TRoomSpot& room = rooms[i];
        levelplayer::Drag(touches, f, kManor.queue[0], kManor.queue[1], levelplayer::DoorX(room),
                          levelplayer::DoorY(room));
        levelplayer::Tap(touches, f + 21, kManor.luggage[0], kManor.luggage[1]);
        levelplayer::Tap(touches, f + 38, levelplayer::DoorX(room), levelplayer::DoorY(room) - 30);
    }
    std::ofstream(dir + "/touches.csv") << touches.str();
    hotelgolden::ExpectShot(dir, bundle, "haunt_level41",
                            {"--frames=330", "--frame-ms=66", "--touches=" + dir + "/touches.csv"});
    if (!HasFailure())
        std::filesystem::remove_all(dir);
}
