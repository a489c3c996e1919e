// Each lift's car, on every level of every hotel, as it shuttles between the
// floors it serves: drawn whole on the screen at each floor and on the way
// (a stop at the top floor by the screen's top edge and a shaft at the
// board's right end included).
#include "autoplay_world.h"
#include "screenrects.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace liftcars {

// Steps a ride may take (16 s).
const int kCarRideSteps = 1000;

// Where the car is drawn now: its pictures are placed as it is drawn, with
// the car's own drawing spec.
ZI50::TRect drawnCar(KElevator& lift)
{
    lift.draw();
    return lift.getInside()->GetRect(lift.getCabin()->mDrawSpec, 0);
}

std::string liftAt(const KElevator& lift)
{
    return "the car of the lift at column " + std::to_string(lift.getColumn()) + " by floor " +
           std::to_string(lift.getCurrentFloor());
}

// Calls the car to floor and follows it there, noting where it is cut.
void rideTo(autoplay::LevelWorld& world, const std::shared_ptr<KStage>& stage, KElevator& lift, int floor,
            std::set<std::string>* faults)
{
    auto rider = std::make_shared<KGameAnimatedSprite>();
    lift.requestElevator(lift.getCurrentFloor(), floor, rider, false, [] {}, [] {}, stage, true, 0);
    int steps = 0;
    do {
        world.Step();
        const ZI50::TRect r = drawnCar(lift);
        if (r.left < 0 || r.top < 0 || r.right > SCREEN_WIDTH || r.bottom > SCREEN_HEIGHT)
            faults->insert(liftAt(lift) + " is cut at " + screenrects::describe(r));
    } while (++steps < kCarRideSteps && (lift.getCurrentFloor() != floor || lift.hasRequest()));
    EXPECT_LT(steps, kCarRideSteps) << "the car did not reach floor " << floor;
}

} // namespace liftcars

using namespace liftcars;

TEST(AutoplayLiftCars, EachCarIsDrawnWholeOnTheScreenAtEveryFloorOfEveryLevel)
{
    autoplay::LevelWorld world;
    for (int level = 1; level <= autoplay::kLastVenue * 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::shared_ptr<KStage> stage = world.Story(level, 1);
        ASSERT_TRUE(stage);
        world.Step();
        std::set<std::string> faults;
        for (const auto& lift : stage->getMap()->getElevators()) {
            ASSERT_TRUE(lift->getInside() && lift->getInside()->GetTexture()) << "column " << lift->getColumn();
            // Called to each floor in turn, up and then down.
            std::vector<int> stops(lift->getFloors().begin(), lift->getFloors().end());
            stops.insert(stops.end(), lift->getFloors().rbegin(), lift->getFloors().rend());
            for (const int floor : stops)
                rideTo(world, stage, *lift, floor, &faults);
        }
        std::string lines;
        for (const std::string& f : faults)
            lines += "\n  " + f;
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << lines;
    }
}
