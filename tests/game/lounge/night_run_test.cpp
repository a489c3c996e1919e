// The night's requests in the real program, on the first hotel's board: a
// sleepwalker wanders his floor until a tap sends the heroine to wake him,
// then goes back to his room; two wake-up calls ring under one alarm that
// rings on while either rings and stops when the heroine has answered both.
#include "level_run.h"

namespace {

using loungerun::Before;
using loungerun::Count;
using loungerun::Touches;

class NightRun : public loungerun::LevelRun
{
};

// A group shown room 101 with its luggage brought in.
Touches SettledIn101()
{
    Touches touches;
    touches.toRoom(100, loungerun::kRoom101X)
        .tap(260, loungerun::kBag101X, loungerun::kBagY)
        .tap(420, loungerun::kDoor101X, loungerun::kDoorY);
    return touches;
}

} // namespace

TEST_F(NightRun, TheHeroineWakesTheSleepwalkerAndHeGoesBackToBed)
{
    // He starts from his door two seconds after settling in and walks right
    // along the first floor; the tap finds him by the doors of room 102.
    Touches touches = SettledIn101();
    touches.tap(700, 600, 390);
    const std::string level = loungerun::Level(",0,30,SLEEPWALKER,BLUE,1,1,,,2,sleepwalk,20\n");

    const loungerun::TRunResult waking = Play(level, touches, 745, "waking");
    EXPECT_EQ(Count(waking.run.log, "A guest of room 101 starts sleepwalking"), 1) << waking.run.log;
    EXPECT_EQ(Count(waking.run.log, "is awake"), 0) << "still waking up";
    std::string why;
    EXPECT_TRUE(goldentest::MatchesGolden("sleepwalker_woken", waking.frame, 12, 0.01, &why)) << why;

    const loungerun::TRunResult back = Play(level, touches, 1000, "back");
    const std::string& log = back.run.log;
    EXPECT_TRUE(Before(log, "starts sleepwalking", "The sleepwalker of room 101 is awake and walks back")) << log;
    EXPECT_TRUE(Before(log, "is awake", "The sleepwalker of room 101 is back in his room")) << log;
    EXPECT_EQ(Count(log, "starts sleepwalking"), 1) << "woken once, he sleeps in his room";
    // Nobody of his group left in the corridor of the first floor.
    EXPECT_LT(loungerun::Pixels(back.frame, 420, 320, 900, 440, 0, 0, 238), 30);
}

TEST_F(NightRun, TwoWakeUpCallsShareOneAlarmUntilBothAreAnswered)
{
    // Blue to 101, red to 102, both bags brought; each asks to be woken in
    // three seconds. The heroine answers at 101, then at 102.
    Touches touches;
    touches.toRoom(100, loungerun::kRoom101X)
        .toRoom(140, loungerun::kRoom102X, 1)
        .tap(260, loungerun::kBag101X, loungerun::kBagY)
        .tap(270, loungerun::kBag102X, loungerun::kBagY)
        .tap(290, loungerun::kDoor101X, loungerun::kDoorY)
        .tap(300, loungerun::kDoor102X, loungerun::kDoorY);
    const std::string level =
        loungerun::Level(",0,30,TOURIST,BLUE,1,1,,,2,wakeup,3\n,1,30,TOURIST,RED,1,1,,,2,wakeup,3\n");

    const loungerun::TRunResult ringing = Play(level, touches, 600, "ringing");
    EXPECT_EQ(Count(ringing.run.log, "rings\n"), 2) << ringing.run.log;
    EXPECT_EQ(Count(ringing.run.log, "The wake-up alarm starts ringing"), 1);
    // Both gauges red with yellow stripes: the calls ring unanswered.
    const auto ringingGauge = [&ringing](int x0, int x1) {
        return loungerun::Pixels(ringing.frame, x0, 312, x1, 326, 231, 76, 60) +
               loungerun::Pixels(ringing.frame, x0, 312, x1, 326, 255, 216, 58);
    };
    EXPECT_GT(ringingGauge(330, 400), 30);
    EXPECT_GT(ringingGauge(510, 580), 30);
    std::string why;
    EXPECT_TRUE(goldentest::MatchesGolden("wakeup_calls_ringing", ringing.frame, 12, 0.01, &why)) << why;

    touches.tap(800, loungerun::kDoor101X, loungerun::kDoorY).tap(830, loungerun::kDoor102X, loungerun::kDoorY);
    const std::string log = Play(level, touches, 1200, "answered").run.log;
    EXPECT_TRUE(Before(log, "The wake-up call of room 101 rings", "The wake-up alarm starts ringing")) << log;
    EXPECT_EQ(Count(log, "The wake-up alarm starts ringing"), 1) << "one alarm for both calls";
    EXPECT_TRUE(Before(log, "The wake-up call of room 101 is answered", "The wake-up call of room 102 is answered"))
        << log;
    EXPECT_TRUE(Before(log, "The wake-up call of room 102 is answered",
                       "The wake-up alarm stops: no call rings any more"))
        << "the alarm rings on after the first answer\n" << log;
    EXPECT_EQ(Count(log, "The wake-up alarm stops"), 1);
}
