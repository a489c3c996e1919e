// What the heroine carries in her hands, as she walks to and rides each lift
// of each hotel's last level: every carried thing's drawn box lies whole on
// the screen at every step, whichever way she faces (at a lift by the
// screen's edge too).
#include "autoplay_world.h"
#include "screenrects.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/itemcarrying.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/level/actionsqueue.h"
#include "toskel/media/gamesprite.h"
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace carriedlifts {

// Steps a walk and a ride may take (32 s of game time).
const int kRideSteps = 2000;

struct Carried {
    const char* what;
    item_t kind;
    int sub;
};

void checkItems(const KOlvi& olvi, const std::string& where, std::set<std::string>* faults)
{
    for (const auto& item : olvi.getCarryingItems()) {
        const std::shared_ptr<KGameSprite> sprite = item->sprite;
        if (!sprite || !sprite->IsShownOnScreen())
            continue;
        const ZI50::TRect r = sprite->GetScreenRect(-1);
        if (r.left < 0 || r.top < 0 || r.right > 1024 || r.bottom > 768)
            faults->insert(where + ": the carried kind " + std::to_string(item->kind) + " at " +
                           screenrects::describe(r) + (olvi.isOlviOnElevator() ? " (riding)" : "") + " facing " +
                           std::to_string(olvi.getDirection()));
    }
}

} // namespace carriedlifts

using namespace carriedlifts;

TEST(AutoplayCarriedAtLifts, WhatSheHoldsStaysWholeOnTheScreenAsSheWalksToAndRidesEachLift)
{
    const Carried pairs[][2] = {
        {{"luggage", ITEM_LUGGAGE, 101}, {"a laundry bag", ITEM_LAUNDRY, 1}},
        {{"a beverage", ITEM_BEVERAGE, 0}, {"a mop", ITEM_MOP, 0}},
        {{"a dish", ITEM_FOOD, 0}, {"a fruit basket", ITEM_FRUIT, 0}},
    };
    autoplay::LevelWorld world;
    for (int venue = 1; venue <= autoplay::kLastVenue; ++venue) {
        SCOPED_TRACE("hotel " + std::to_string(venue));
        const std::shared_ptr<KStage> stage = world.Story(venue * 10, 1);
        ASSERT_TRUE(stage);
        const std::shared_ptr<KOlvi> olvi = stage->getOlvi();
        olvi->removeCart();
        std::set<std::string> faults;
        for (const auto& pair : pairs) {
            for (const Carried& c : pair)
                ASSERT_TRUE(olvi->setCarry(c.kind, c.sub, true)) << c.what;
            // Each lift, from its lowest floor to its highest and back.
            for (const auto& lift : stage->getMap()->getElevators()) {
                for (const int floor : {lift->getFloors().back(), lift->getFloors().front()}) {
                    // Beside the lift and a few columns on, on the floor's side.
                    const int inward = lift->getColumn() < 40 ? 1 : -1;
                    for (const int side : {inward, 6 * inward}) {
                        const std::string where = std::string(pair[0].what) + " and " + pair[1].what +
                                                  ", to floor " + std::to_string(floor) + " by the lift at column " +
                                                  std::to_string(lift->getColumn());
                        olvi->setWalkByClick(floor, lift->getColumn() + side, [] {}, ZI50::TVec2(-1000, -1000), false);
                        int steps = 0;
                        do {
                            world.Step();
                            checkItems(*olvi, where, &faults);
                        } while (++steps < kRideSteps && stage->getActionsQueue()->getActionCount() > 0);
                    }
                }
            }
            for (const Carried& c : pair)
                olvi->removeCarryingItem(c.kind, -1);
        }
        std::string lines;
        for (const std::string& f : faults)
            lines += "\n  " + f;
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << lines;
    }
}
