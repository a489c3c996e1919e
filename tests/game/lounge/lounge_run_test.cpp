// The lounge in the real program: the first hotel's second level with a
// lounge on the top floor, by the two sofas. A tap on empty lobby floor is
// refused; a tap on the sofas sends the heroine up by elevator to the lounge.
// A group left waiting for its luggage until its patience runs out reads the
// newspaper the heroine laid there and comes back to wait again, or, with no
// newspaper, leaves the hotel; a group asking for the gym walks there, stays
// and comes back.
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "level_run.h"
#include "levelbundle.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

// The heroine's red dress in the lounge's corner of the top floor.
int heroinePixels(const goldentest::TImageRGBA& image)
{
    return goldentest::CountColour(image, 207, 35, 41, 200, 0, 460, 135, 40);
}

goldentest::TImageRGBA shot(const std::string& bundle, const std::string& dir, int frames, const std::string& touches)
{
    gamerun::TShot shot = gamerun::ShotAtFrame(bundle, dir, frames, touches, {"--frame-ms=33"});
    EXPECT_EQ(("\n" + shot.run.log).find("\nERROR: "), std::string::npos) << shot.run.log;
    return shot.frame;
}

} // namespace

TEST(LoungeRun, ATapOnTheSofasSendsTheHeroineToTheLounge)
{
    const std::string dir = filestest::MakeTempDir("loungerun");
    const std::string bundle = levelbundle::Make(dir, 1, 2);
    std::ofstream(bundle + "/assets/levels/level2.csv", std::ios::app) << "RecreationAreas\n,lounge,3,24\n-\n";
    const std::string csv = dir + "/touches.csv";
    // Empty lobby floor, then the right sofa.
    std::ofstream(csv) << "5,began,650,650\n6,ended,650,650\n10,began,400,80\n11,ended,400,80\n";

    goldentest::TImageRGBA start = shot(bundle, dir, 8, csv);
    ASSERT_EQ(start.width, 1024);
    EXPECT_EQ(heroinePixels(start), 0) << "she starts in the lobby";
    goldentest::TImageRGBA there = shot(bundle, dir, 500, csv);
    EXPECT_GT(heroinePixels(there), 200) << "by the sofas on the top floor";
    fs::remove_all(dir);
}

namespace {

using loungerun::Before;
using loungerun::Count;
using loungerun::Touches;

class LoungeVisitRun : public loungerun::LevelRun
{
};

// One tourist in blue, five seconds a heart, shown room 101 and then left
// waiting for its luggage.
const std::string kTiredGuest = ",0,5,TOURIST,BLUE,1,1,,,30,photo,0\n";

} // namespace

// A group out of patience: rescued when the heroine has laid a newspaper on
// the lounge, lost without one. Each case is a run of its own.
struct TiredCase
{
    const char* name;
    bool newspaper;  // the heroine fetches one from the rack for the lounge
    int frames;
    const char* expected[4];
    const char* absent;
};

const TiredCase kTiredCases[] = {
    {"rescued",
     true,
     1500,
     {"The heroine lays a newspaper on the lounge", "Guest group of room 101 is out of patience and goes to the lounge",
      "Guest group of room 101 reads the newspaper in the lounge (patience 2)",
      "Guest group of room 101 is back from the lounge and waits again (state 3)"},
     "leaves the hotel"},
    {"lost", false, 1100, {"Guest group of room 101 is out of patience and leaves the hotel", "", "", ""},
     "goes to the lounge"},
};

class TiredGroupRun : public loungerun::LevelRun, public ::testing::WithParamInterface<TiredCase>
{
};

TEST_P(TiredGroupRun, AGroupOutOfPatienceReadsInTheLoungeOrLeaves)
{
    const TiredCase& c = GetParam();
    Touches touches;
    if (c.newspaper)
        touches.tap(20, loungerun::kRackX, loungerun::kRackY).tap(40, loungerun::kSofaX, loungerun::kSofaY);
    touches.toRoom(100, loungerun::kRoom101X);
    const std::string log = Play(loungerun::Level(kTiredGuest), touches, c.frames, c.name).run.log;
    std::string last;
    for (const char* line : c.expected) {
        if (!*line)
            break;
        EXPECT_TRUE(last.empty() ? Count(log, line) == 1 : Before(log, last, line)) << c.name << ": " << line << "\n"
                                                                                    << log;
        last = line;
    }
    EXPECT_EQ(Count(log, c.absent), 0) << c.name << "\n" << log;
}

INSTANTIATE_TEST_SUITE_P(LoungeVisitRun, TiredGroupRun, ::testing::ValuesIn(kTiredCases),
                         [](const ::testing::TestParamInfo<TiredCase>& info) { return std::string(info.param.name); });

TEST_F(LoungeVisitRun, TheRescuedGroupReadsOnTheSofa)
{
    Touches touches;
    touches.tap(20, loungerun::kRackX, loungerun::kRackY)
        .tap(40, loungerun::kSofaX, loungerun::kSofaY)
        .toRoom(100, loungerun::kRoom101X);
    const loungerun::TRunResult result = Play(loungerun::Level(kTiredGuest), touches, 1100, "reading");
    ASSERT_EQ(Count(result.run.log, "reads the newspaper in the lounge"), 1) << result.run.log;
    EXPECT_EQ(Count(result.run.log, "back from the lounge"), 0);
    // The tourist's blue on the right sofa.
    EXPECT_GT(loungerun::Pixels(result.frame, 360, 10, 440, 110, 0, 0, 238), 250);
    std::string why;
    EXPECT_TRUE(goldentest::MatchesGolden("lounge_reading", result.frame, 12, 0.01, &why)) << why;
}

TEST_F(LoungeVisitRun, AGroupAskingForTheGymGoesThereAndComesBack)
{
    // Shown room 101, its luggage brought, then the gym for four seconds.
    Touches touches;
    touches.toRoom(100, loungerun::kRoom101X)
        .tap(260, loungerun::kBag101X, loungerun::kBagY)
        .tap(420, loungerun::kDoor101X, loungerun::kDoorY);
    const std::string group = ",0,30,TOURIST,BLUE,1,1,,,2,recreation,\"gym,4\"\n";
    const std::string level = loungerun::Level(group, ",gym,1,right\n");
    const loungerun::TRunResult walking = Play(level, touches, 600, "gymwalk");
    EXPECT_EQ(Count(walking.run.log, "Guest group of room 101 walks to recreation area 3"), 1) << walking.run.log;
    // The dumbbell in the bubble beside the walking guest.
    EXPECT_GT(loungerun::Pixels(walking.frame, 760, 360, 830, 420, 59, 63, 69), 40);

    // A gym on the right past the corridor's end, or on the left at the
    // floor's first column.
    for (const char* side : {"right", "left"}) {
        const std::string log =
            Play(loungerun::Level(group, std::string(",gym,1,") + side + "\n"), touches, 1000, side).run.log;
        EXPECT_TRUE(Before(log, "walks to recreation area 3", "Guest group of room 101 stays 4 s at recreation area 3"))
            << side << "\n" << log;
        EXPECT_TRUE(Before(log, "stays 4 s", "Guest group of room 101 is back from its recreation area"))
            << side << "\n" << log;
    }
}

TEST_F(LoungeVisitRun, OnlyATapOnNothingClicksNegatively)
{
    // The empty floor of the second floor's corridor, room 101's door, the
    // lounge's sofa.
    Touches touches;
    touches.tap(40, 500, 290).tap(50, loungerun::kDoor101X, loungerun::kDoorY).tap(60, loungerun::kSofaX,
                                                                                     loungerun::kSofaY);
    const std::string log = Play(loungerun::Level(kTiredGuest), touches, 70, "taps").run.log;
    EXPECT_EQ(Count(log, "Tap at (500, 290) on nothing: negative click"), 1) << log;
    EXPECT_EQ(Count(log, "negative click"), 1) << "the door and the sofa take their taps\n" << log;
}
