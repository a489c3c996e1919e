// The heroine in sight where she works, on each hotel's last level and the
// Regent's fifth night: sent by a tap's walk to the ice machine, the towel
// and pillow shelves, the luggage counter and the middle of the reception
// desk, she stands there drawn in front of them (at least four fifths of
// what she draws shows in the scene; a guest or the luggage may stand over
// a little of her). On the manor's sloping floors (level 44) the cart's
// wheels stay on the floor's line beside her, on either side, and getting
// into the lift on the slope she stands on its cabin's floor at the height
// she waited at on the corridor's.
#include "autoplay_world.h"
#include "render_gl.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/grouplayout.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/pillowpost.h"
#include "tarrowin/posts/towelpost.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace infront {

const int kWalkLimit = 3000;
// Pixels the cart's pictures may end above the floor's line under their
// middle, and below it (a sloping cart's lower wheel).
const float kFloat = 4.0f;
const float kSink = 20.0f;

std::vector<uint32_t> shot(const std::function<void()>& draw)
{
    ZI50::rendertest::BeginFrame(0xFF000000u);
    draw();
    ZI50::rendertest::EndFrame();
    return ZI50::rendertest::ScreenRect(0, 0, 1024, 768);
}

long differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    long n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += ZI50::rendertest::ColourDistance(a[i], b[i]) > 24;
    return n;
}

// Walks her there through the actions queue and lets her stand a moment.
void walkTo(autoplay::LevelWorld& world, KStage& stage, KOlvi& olvi, ZI50::TVec2 spot)
{
    olvi.setWalkByClick((int)spot.x, (int)spot.y, [] {}, ZI50::TVec2(-100, -100), false);
    for (int i = 0; i < kWalkLimit && (stage.getActionsQueue()->getActionCount() > 0 ||
                                       olvi.getDirection() != KCharacter::kDirIdle);
         ++i)
        world.Step();
    // A moment there (until she steps aside to rest, if she must: where she
    // rests is the cart test's).
    for (int i = 0; i < 20 && olvi.restTarget() == 0.0f; ++i)
        world.Step();
}

// The share of what she draws alone that the scene shows of her. The door
// numbers and stars and the request bubbles, which are drawn over her for
// the player to read, are left out of both scenes.
double shownShare(KStage& stage, KOlvi& olvi)
{
    const auto scene = [] { KGameLogic::getInstance()->draw(); };
    std::vector<std::shared_ptr<KGameSprite>> over;
    for (const auto& layer : {stage.getDoorLabelLayer(), stage.mBubbleLayer}) {
        if (!layer)
            continue;
        // The labels hang in entities of their own, the bubbles in the sprite.
        std::vector<std::shared_ptr<KGameEntity>> held = {layer};
        for (const auto& child : layer->getChildren())
            held.push_back(child);
        for (const auto& e : held)
            if (e && e->getSprite() && e->getSprite()->IsVisible())
                over.push_back(e->getSprite());
    }
    for (const auto& layer : over)
        layer->SetVisible(false);
    const std::vector<uint32_t> with = shot(scene);
    olvi.getSprite()->SetVisible(false);
    const std::vector<uint32_t> without = shot(scene);
    olvi.getSprite()->SetVisible(true);
    for (const auto& layer : over)
        layer->SetVisible(true);
    const std::vector<uint32_t> alone = shot([&] { olvi.getSprite()->Draw(ZI50::TDrawSpec(), -1); });
    const std::vector<uint32_t> blank = shot([] {});
    const long all = differing(alone, blank);
    return all > 0 ? (double)differing(with, without) / (double)all : 0.0;
}

} // namespace infront

using namespace infront;

class HeroineInFront : public ::testing::TestWithParam<int>
{
};

TEST_P(HeroineInFront, OfTheIceMachineShelvesCounterAndDesk)
{
    if (!ZI50::rendertest::Ready())
        GTEST_SKIP() << "no GL";
    const int level = GetParam();
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = world.Story(level, 1);
    ASSERT_TRUE(stage);
    const std::shared_ptr<KOlvi> olvi = stage->getOlvi();
    olvi->setCart(4);
    std::vector<std::pair<std::string, ZI50::TVec2>> spots;
    const int venue = autoplay::VenueOf(level);
    spots.push_back({"the luggage counter", ZI50::TVec2(0, (float)grouplayout::luggagePickupColumn(venue))});
    if (stage->mLobbyCounter && stage->mLobbyCounter->getSprite()) {
        const ZI50::TRect desk = stage->mLobbyCounter->getSprite()->GetScreenRect(-1);
        const float x0 = olvi->feetAt(0, 0).x;
        const float middle = (float)(desk.left + desk.right) / 2.0f;
        spots.push_back({"the reception desk", ZI50::TVec2(0, std::round((middle - x0) / KMap::TOPOLOGY_SIZE_COLUMN))});
    }
    if (!stage->mBeverageDispensers.empty())
        spots.push_back({"the ice machine", stage->mBeverageDispensers.front()->locGoOlvi()});
    if (stage->mCloset && stage->mCloset->getTowelPost())
        spots.push_back({"the towel shelf", stage->mCloset->getTowelPost()->locGoOlvi()});
    if (stage->mCloset && stage->mCloset->getPillowPost())
        spots.push_back({"the pillow shelf", stage->mCloset->getPillowPost()->locGoOlvi()});
    for (const auto& spot : spots) {
        walkTo(world, *stage, *olvi, spot.second);
        EXPECT_GE(shownShare(*stage, *olvi), 0.8) << "at " << spot.first << " (floor " << (int)spot.second.x << ", column "
                                          << (int)spot.second.y << ") she is drawn behind it";
    }
}

INSTANTIATE_TEST_SUITE_P(Hotels, HeroineInFront, ::testing::Values(10, 20, 25, 30, 40, 50),
                         [](const ::testing::TestParamInfo<int>& info) { return "level" + std::to_string(info.param); });

TEST(ManorSlopes, TheCartStandsOnTheFloorOfTheRisingWing)
{
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = world.Story(44, 1);
    ASSERT_TRUE(stage);
    const std::shared_ptr<KOlvi> olvi = stage->getOlvi();
    olvi->setCart(4);
    // The cart on either side of her, standing along the rising run (columns
    // 0 to 11) of the upper floors: its wheels (the bottom of its pictures)
    // on her floor's line under its lower end.
    for (int floor = 1; floor <= 3; ++floor)
        for (int column = 3; column <= 11; column += 2) {
            walkTo(world, *stage, *olvi, ZI50::TVec2((float)floor, (float)column));
            ASSERT_EQ(ZI50::TVec2((float)floor, (float)column), olvi->getLocationGrid());
            for (const KOlvi::cartDir_t side : {KOlvi::CART_LEFT, KOlvi::CART_RIGHT}) {
                olvi->setPostionCart(olvi->fitCartToFloor(side, olvi->getLocationSprite()));
                world.Step();
                const ZI50::TRect box = olvi->getCartSprite()->GetScreenRect(-1);
                // Her floor's line under the cart's middle, between the two
                // columns there.
                const float x0 = olvi->feetAt(floor, 0).x;
                const float at = ((float)(box.left + box.right) / 2.0f - x0) / KMap::TOPOLOGY_SIZE_COLUMN;
                const int c = (int)std::floor(at);
                const float t = at - (float)c;
                const float line = olvi->feetAt(floor, c).y * (1 - t) + olvi->feetAt(floor, c + 1).y * t;
                // Flat, its wheels stand on the line; sloping, the lower
                // wheel goes a little under it.
                const float below = (float)box.bottom - line;
                EXPECT_TRUE(below >= -kFloat && below <= kSink)
                    << "floor " << floor << " column " << column << " placement " << (int)olvi->getCartDir()
                    << ": the cart's pictures end at y " << box.bottom << ", the floor under its middle is at y "
                    << line;
            }
        }
    // By the lift on the slope, up from the first floor and down from the
    // top: getting in, she stands on the cabin's floor at about the height
    // she waited at on the corridor's (as in the lifts of the flat walls).
    if (!ZI50::rendertest::Ready())
        return;
    const std::pair<ZI50::TVec2, ZI50::TVec2> rides[] = {{ZI50::TVec2(1, 5), ZI50::TVec2(3, 5)},
                                                         {ZI50::TVec2(3, 5), ZI50::TVec2(2, 5)}};
    for (const auto& ride : rides) {
        const ZI50::TVec2 from = ride.first;
        walkTo(world, *stage, *olvi, from);
        olvi->setWalkByClick((int)ride.second.x, (int)ride.second.y, [] {}, ZI50::TVec2(-100, -100), false);
        bool checked = false;
        for (int i = 0; i < kWalkLimit && !checked && stage->getActionsQueue()->getActionCount() > 0; ++i) {
            world.Step();
            if (!olvi->isBodyInCabin())
                continue;
            for (const auto& lift : stage->getMap()->getElevators())
                if (lift->getColumn() == 3 && lift->getMotionState() == KElevator::kMotionStopped) {
                    shot([&] { lift->draw(); });
                    EXPECT_LE(std::fabs(olvi->rideShift().y), 12.0f)
                        << "from floor " << (int)from.x << " the lift draws her " << olvi->rideShift().y
                        << " pixels from where she waited";
                    checked = true;
                }
        }
        EXPECT_TRUE(checked) << "she never stood in the lift on the slope from floor " << (int)from.x;
        for (int i = 0; i < kWalkLimit && stage->getActionsQueue()->getActionCount() > 0; ++i)
            world.Step();
    }
}
