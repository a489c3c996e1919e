// A group back from the gym or the spa finds its room dirty from the outing
// and waits outside for the clean-up, and a group done with its meal asks
// for its dirty dishes to be taken away: the real program, on a board of our
// own, shows each request's bubble with its icon inside, never a bare bubble.
#include "files_fixture.h"
#include "gamerun.h"
#include "golden.h"
#include "levelbundle.h"
#include "lobbytaps.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The first hotel's board with the gym and the spa left of the left
// elevator, as in levels 4 to 10, and one group of ours.
std::string Level(const std::string& group)
{
    return std::string(levelbundle::kSecondBoard) +
           "RecreationAreas\n,gym,1,4\n,spa,2,4\n-\n"
           "Goal,100\n-\nExpert,2200\n-\nMusic\n,tw_venue1_1\n-\n"
           "Customers Group\n" +
           group + "-\n";
}

void Tap(std::ostringstream& out, int frame, int x, int y)
{
    out << frame << ",began," << x << "," << y << "\n" << frame + 1 << ",ended," << x << "," << y << "\n";
}

// The group first in the lobby queue dragged onto room 101, its luggage
// brought.
std::string Touches()
{
    std::ostringstream out;
    const lobbytaps::TPoint front = lobbytaps::Queue(1);
    out << "100,began," << front.x << "," << front.y << "\n";
    for (int i = 1; i <= 15; ++i)
        out << 100 + i << ",moved," << front.x + (365 - front.x) * i / 15 << ","
            << front.y + (400 - front.y) * i / 15 << "\n";
    out << "117,ended,365,400\n";
    const lobbytaps::TPoint bag = lobbytaps::Luggage(1);
    Tap(out, 260, bag.x, bag.y);
    Tap(out, 420, 330, 340);
    return out.str();
}

// Pixels of the bubble's inside (left of the guest at room 101) that are
// not the bubble's white: the icon it shows.
int IconPixels(const goldentest::TImageRGBA& frame)
{
    const int inside = (340 - 302) * (396 - 362);
    return inside - goldentest::CountColour(frame, 255, 255, 255, 302, 362, 340, 396, 24);
}

} // namespace

TEST(OutingBubbleRun, TheCleanUpRequestsShowWhatTheyWaitFor)
{
    struct Case
    {
        const char* name;
        const char* request;  // the level row's request: word and value
        const char* logMark;  // a line the run writes on the way, or ""
    } cases[] = {
        {"gym", "recreation,\"gym,4\"", "is back from its recreation area"},
        {"spa", "recreation,\"spa,4\"", "is back from its recreation area"},
        {"dishes", "dishout,", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = filestest::MakeTempDir((std::string("outing-") + c.name).c_str());
        const std::string bundle = levelbundle::Make(dir, 1, 2);
        std::ofstream(bundle + "/assets/levels/level2.csv", std::ios::binary)
            << Level(std::string(",0,30,TOURIST,BLUE,1,1,,,2,") + c.request + "\n");

        // Back at the door, waiting for the clean-up.
        std::ofstream(dir + "/waiting.csv") << Touches();
        gamerun::TShot waiting = gamerun::ShotAtFrame(bundle, dir, 1100, dir + "/waiting.csv", {"--frame-ms=33"});
        ASSERT_EQ(1024, waiting.frame.width) << waiting.run.log;
        ASSERT_NE(waiting.run.log.find(c.logMark), std::string::npos) << waiting.run.log;
        EXPECT_EQ(waiting.run.log.find("has no icon"), std::string::npos) << waiting.run.log;
        EXPECT_GT(IconPixels(waiting.frame), 200) << "the bubble by room 101 shows no icon";

        if (!::testing::Test::HasFailure())
            fs::remove_all(dir);
    }
}
