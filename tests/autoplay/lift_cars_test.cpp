// The lifts as a player sees them:
// - each lift's car, on every level of every hotel, as it shuttles between
//   the floors it serves: drawn whole on the screen at each floor and on the
//   way (a stop at the top floor by the screen's top edge and a shaft at the
//   board's right end included);
// - in the third hotel, whose right lift stops below the top floor, the
//   heroine's walk (and her cart's) along the top floor to the buffet, with
//   the hotel busy: no character is drawn over a lift's open shaft (the
//   pixels where the scene without the characters shows a shaft's hole stay
//   as they are without the characters).
#include "autoplay_world.h"
#include "busystage.h"
#include "playeraim.h"
#include "render_gl.h"
#include "scene_frame.h"
#include "screenrects.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/drimsa.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/posts/buffettable.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <functional>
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

// The sprites of the walking characters (the heroine and her cart, the
// guests, the troublemaker), and the boxes of the groups' bubbles, which a
// guest's sprite carries and which may stand over a shaft.
void characters(const KStage& stage, std::vector<std::shared_ptr<ZI50::TSprite>>* sprites,
                std::vector<ZI50::TRect>* bubbles)
{
    const std::shared_ptr<KOlvi> olvi = stage.getOlvi();
    sprites->push_back(olvi->getSprite());
    if (olvi->hasCart())
        sprites->push_back(olvi->getCartSprite());
    for (const auto& group : stage.getCustomerGroups())
        for (const auto& guest : group->getCustomers()) {
            sprites->push_back(guest->getSprite());
            if (const auto bubble = guest->getBubbleSprite())
                if (bubble->IsShownOnScreen())
                    bubbles->push_back(bubble->GetScreenRect(-1));
        }
    if (stage.mDrimsa)
        sprites->push_back(stage.mDrimsa->getSprite());
}

// The scene drawn with the sprites hidden (those shown again after).
std::vector<uint32_t> sceneWithout(const std::vector<std::shared_ptr<ZI50::TSprite>>& hidden)
{
    std::vector<ZI50::TSprite*> shown;
    for (const auto& sprite : hidden)
        if (sprite && sprite->IsVisible()) {
            sprite->SetVisible(false);
            shown.push_back(sprite.get());
        }
    const std::vector<uint32_t> pixels = sceneframe::Scene();
    for (ZI50::TSprite* sprite : shown)
        sprite->SetVisible(true);
    return pixels;
}

// How many pixels of a shaft's hole, as the scene without its characters
// shows it, the characters draw over (the bubbles' boxes left out).
int overOpenShafts(const KStage& stage)
{
    std::vector<std::shared_ptr<ZI50::TSprite>> walkers, holes;
    std::vector<ZI50::TRect> bubbles;
    characters(stage, &walkers, &bubbles);
    for (const auto& lift : stage.getMap()->getElevators())
        holes.push_back(lift->getSprite());
    const std::vector<uint32_t> all = sceneframe::Scene();
    const std::vector<uint32_t> alone = sceneWithout(walkers);
    std::vector<std::shared_ptr<ZI50::TSprite>> both = walkers;
    both.insert(both.end(), holes.begin(), holes.end());
    const std::vector<uint32_t> bare = sceneWithout(both);
    const auto differ = [](uint32_t a, uint32_t b) { return ZI50::rendertest::ColourDistance(a, b) > 24; };
    int n = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            const size_t i = (size_t)y * 1024 + x;
            if (!differ(alone[i], bare[i]) || !differ(all[i], alone[i]))
                continue;
            bool inBubble = false;
            for (const ZI50::TRect& r : bubbles)
                inBubble = inBubble || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
            n += !inBubble;
        }
    return n;
}

} // namespace liftcars

using namespace liftcars;

class AutoplayShaftTops : public ::testing::TestWithParam<autoplay::LevelCase>
{
};

// The Regent's right lift stops at the second floor; the top floor's
// corridor runs across its column, flat or rising towards it, and her only
// way to the buffet passes there.
TEST_P(AutoplayShaftTops, NoCharacterIsDrawnOverAnOpenShaftOnTheWayToTheBuffet)
{
    if (!ZI50::rendertest::Ready())
        GTEST_SKIP() << "no GL";
    const autoplay::LevelCase& c = GetParam();
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = c.level ? world.Story(c.level, 1) : world.Endless(c.venue, 0, 1);
    ASSERT_TRUE(stage);
    const std::function<void()> step = [&world] { world.PlayStep(); };
    const busystage::Busy busy = busystage::MakeBusy(stage, step);
    const std::shared_ptr<KOlvi> olvi = stage->getOlvi();
    ASSERT_TRUE(olvi->hasCart());
    const aim::Frame dish = aim::DishPicture(*stage->getBuffetTable(), 0);
    ASSERT_FALSE(dish.empty());
    busystage::PressAt(*stage, dish.midX(), dish.midY());
    ASSERT_EQ(stage->getActionsQueue()->getActionCount(), 1) << "the tap on the dish was taken";
    std::set<std::string> faults;
    int steps = 0;
    for (; steps < 40 * 62 && stage->getActionsQueue()->getActionCount() > 0; ++steps) {
        step();
        if (steps % 4 != 0)
            continue;
        const int over = overOpenShafts(*stage);
        if (over > 0)
            faults.insert(std::to_string(over) + " pixels of a shaft's hole covered, her feet drawn at " +
                          std::to_string((int)olvi->drawnFeet().x) + ", " + std::to_string((int)olvi->drawnFeet().y));
    }
    EXPECT_EQ(stage->getActionsQueue()->getActionCount(), 0) << "she reached the buffet";
    EXPECT_EQ((int)olvi->getLocationGrid().x, 3) << "the buffet is on the top floor";
    for (const std::string& f : faults)
        ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Regent, AutoplayShaftTops,
                         ::testing::Values(autoplay::LevelCase{"level25", 25, 3}, autoplay::LevelCase{"level21", 21, 3},
                                           autoplay::LevelCase{"endless3", 0, 3}),
                         [](const ::testing::TestParamInfo<autoplay::LevelCase>& info) { return info.param.name; });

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
