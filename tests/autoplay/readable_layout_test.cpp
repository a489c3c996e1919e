// Every bundled story level and every hotel's endless shift at its busiest
// moment (busystage.h: the cart, radio and phone bought, every room's group
// at its door with its luggage at the counter, a full lobby, the specials
// out), and then half of the groups at their doors served their luggage so
// that their first requests show instead. Nothing a player must read is
// then covered or cut (readable.h): no bubble, heart row or clock lies over
// another room's door, number or stars, another group's bubble or hearts,
// or a post; no guest over another room's number; the standing cart hides
// nothing of what the board draws; no post or vase stands before a door or
// on a post; no door, star, bubble, heart row, clock, cart or heroine
// leaves the screen; no request picture sticks out of its bubble. A fault
// must still be there a second later (a bubble that just appeared may still
// move aside). The luggage is handed over the way the heroine hands it.
#include "autoplay_world.h"
#include "busystage.h"
#include "readable.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/misteriouslady.h"
#include "tarrowin/guests/customergroup.h"
#include "toskel/screenscale.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// The busiest moment, then every other group at its door served its
// luggage: it asks for its first request.
void makeBusyMoment(autoplay::LevelWorld& world, const std::shared_ptr<KStage>& stage)
{
    const busystage::Busy busy = busystage::MakeBusy(stage, [&world] { world.Step(); });
    for (const std::string& problem : busy.problems)
        ADD_FAILURE() << "the busiest moment: " << problem;
    bool serve = false;
    for (const auto& g : busy.atDoors) {
        serve = !serve;
        if (!serve)
            continue;
        while (g->getGroupState().getState() == KCustomerGroup::kStateWaitingLuggage &&
               !g->getLuggageSprites().empty()) {
            g->removeLuggage();
            g->takeLuggage();
        }
        g->forceNextRequest();
    }
    for (int ms = 0; ms < 1000; ms += 16)
        world.Step();
}

int groupsIn(const KStage& stage, int state)
{
    int n = 0;
    for (const auto& g : stage.getCustomerGroups())
        n += g->getGroupState().getState() == state;
    return n;
}

std::set<std::string> faultsThatLast(autoplay::LevelWorld& world, KStage& stage)
{
    const std::set<std::string> first = readable::Faults(stage);
    for (int ms = 0; ms < 1000; ms += 16)
        world.Step();
    const std::set<std::string> second = readable::Faults(stage);
    std::set<std::string> both;
    std::set_intersection(first.begin(), first.end(), second.begin(), second.end(),
                          std::inserter(both, both.begin()));
    return both;
}

std::string faultLines(const std::set<std::string>& faults)
{
    std::string out;
    for (const std::string& f : faults)
        out += "\n  " + f;
    return out;
}

} // namespace

TEST(ReadableLayout, NothingAPlayerReadsIsCoveredOrCutAtABusyMomentOfEveryLevel)
{
    autoplay::LevelWorld world;
    for (int level : autoplay::BundleLevels()) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::shared_ptr<KStage> stage = world.Story(level, 1);
        ASSERT_TRUE(stage && stage->getMap());
        makeBusyMoment(world, stage);
        EXPECT_GT(groupsIn(*stage, KCustomerGroup::kStateWaitingLuggage) +
                      groupsIn(*stage, KCustomerGroup::kStateWaitingRequest),
                  0)
            << "no group stands at its door";
        const std::set<std::string> faults = faultsThatLast(world, *stage);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << faultLines(faults);
    }
}

TEST(ReadableLayout, NothingAPlayerReadsIsCoveredOrCutInAnEndlessShift)
{
    autoplay::LevelWorld world;
    for (int venue = 1; venue <= autoplay::kLastVenue; ++venue) {
        SCOPED_TRACE("endless shift of hotel " + std::to_string(venue));
        const std::shared_ptr<KStage> stage = world.Endless(venue, 0, 1);
        ASSERT_TRUE(stage && stage->getMap());
        makeBusyMoment(world, stage);
        const std::set<std::string> faults = faultsThatLast(world, *stage);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << faultLines(faults);
    }
}

// The lady who heralds a dog or a skater peeks in at either edge of the top
// floor: a guest's size (no taller than the floor's height), whole on the
// screen at her furthest in, and standing within the top floor's band.
TEST(ReadableLayout, ThePeekingLadyStandsWholeOnTheTopFloorAtAGuestsSize)
{
    autoplay::LevelWorld world;
    for (int venue = 1; venue <= autoplay::kLastVenue; ++venue) {
        SCOPED_TRACE("hotel " + std::to_string(venue));
        const std::shared_ptr<KStage> stage = world.Story(venue == 1 ? 8 : venue * 10, 1);
        ASSERT_TRUE(stage && stage->getMisteriousLady());
        const auto lady = stage->getMisteriousLady();
        lady->playLeft();
        lady->playRight();
        for (int ms = 0; ms < 1000; ms += 16)
            world.Step();
        const float floorHeight = (float)kScaled(120);
        const float topFloorFeet = stage->getMap()->calculatePosition(3, 20).y + (float)kScaled(100);
        for (const auto& figure : {lady->getPeekLeft(), lady->getPeekRight()}) {
            ASSERT_TRUE(figure && figure->IsVisible());
            const ZI50::TRect r = figure->GetScreenRect(0);
            EXPECT_GE(r.left, 0);
            EXPECT_LE(r.right, SCREEN_WIDTH);
            EXPECT_GE(r.top, 0);
            EXPECT_LE(r.bottom - r.top, floorHeight) << "taller than a floor";
            EXPECT_LE(std::abs((float)r.bottom - topFloorFeet), (float)kScaled(12))
                << "her feet at " << r.bottom << ", the top floor's at " << topFloorFeet;
        }
    }
}
