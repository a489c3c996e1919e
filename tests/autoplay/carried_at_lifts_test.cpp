// What the heroine carries in her hands, as she walks to and rides each lift
// of each hotel's last level: every carried thing's drawn box lies whole on
// the screen at every step, whichever way she faces (at a lift by the
// screen's edge too); riding, she and what she holds are drawn within the
// cabin's inside picture (looked at once a ride, a second into it).
#include "autoplay_world.h"
#include "busystage.h"
#include "render_gl.h"
#include "screenrects.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/itemcarrying.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/rooms/room.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace carriedlifts {

// Steps a walk and a ride may take (32 s of game time).
const int kRideSteps = 2000;
// The step of a ride at which the cabin is looked at (about a second in).
const int kLookAtRide = 60;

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
        // Drawn where she is drawn (riding, the lift places them).
        const ZI50::TVec2 d = olvi.isBodyInCabin() ? ZI50::TVec2(0, 0) : olvi.drawShift();
        ZI50::TRect r = sprite->GetScreenRect(-1);
        r = ZI50::TRect(r.left + (int)d.x, r.top + (int)d.y, r.right + (int)d.x, r.bottom + (int)d.y);
        if (!olvi.isBodyInCabin() && (r.left < 0 || r.top < 0 || r.right > 1024 || r.bottom > 768))
            faults->insert(where + ": the carried kind " + std::to_string(item->kind) + " at " +
                           screenrects::describe(r) + (olvi.isOlviOnElevator() ? " (riding)" : "") + " facing " +
                           std::to_string(olvi.getDirection()));
    }
}

// Riding: what the lift draws of her (her body and what she holds; the lift
// drawn with them and without) lies within its cabin's inside picture.
void checkRide(const KStage& stage, const KOlvi& olvi, const std::string& where, std::set<std::string>* faults)
{
    std::shared_ptr<KElevator> ridden;
    for (const auto& lift : stage.getMap()->getElevators())
        for (const auto& rider : lift->getRiders())
            if (rider == olvi.getAnim())
                ridden = lift;
    if (!ridden)
        return;
    std::vector<std::shared_ptr<ZI50::TSprite>> hers = {olvi.getAnim()};
    for (const auto& item : olvi.getCarryingItems())
        hers.push_back(item->sprite);
    // Read round the cabin only, far wider than anything she holds.
    const ZI50::TRect inside = ridden->cabinInsideBox();
    const int margin = 150;
    const ZI50::TRect around(std::max(0, inside.left - margin), std::max(0, inside.top - margin),
                             std::min(1024, inside.right + margin), std::min(768, inside.bottom + margin));
    const auto shot = [&](float alpha) {
        for (const auto& s : hers)
            s->mDrawSpec.mAlpha = alpha;
        ZI50::rendertest::BeginFrame(0xFF000000u);
        ridden->draw();
        ZI50::rendertest::EndFrame();
        return ZI50::rendertest::ScreenRect(around.left, around.top, around.right, around.bottom);
    };
    const std::vector<uint32_t> without = shot(0.0f);
    const std::vector<uint32_t> with = shot(1.0f);
    const int w = around.Width();
    int x0 = 1024, y0 = 768, x1 = 0, y1 = 0;
    for (size_t i = 0; i < with.size(); ++i)
        if (ZI50::rendertest::ColourDistance(with[i], without[i]) > 24) {
            const int x = around.left + (int)(i % (size_t)w), y = around.top + (int)(i / (size_t)w);
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
        }
    if (x1 > x0 && (x0 < inside.left - 2 || x1 > inside.right + 2 || y0 < inside.top - 2 || y1 > inside.bottom + 2))
        faults->insert(where + ": riding, she and what she holds are drawn at " +
                       screenrects::describe(ZI50::TRect(x0, y0, x1, y1)) + ", out of the cabin at " +
                       screenrects::describe(inside));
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
    const bool drawn = ZI50::rendertest::Ready();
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
                        int steps = 0, riding = 0;
                        do {
                            world.Step();
                            checkItems(*olvi, where, &faults);
                            riding = olvi->isBodyInCabin() ? riding + 1 : 0;
                            if (riding == kLookAtRide && drawn)
                                checkRide(*stage, *olvi, where, &faults);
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

// The lodge's laundry stands at the top floor's left end (level 11): sent
// there by a tap on it, a dish and the laundry bag in her hands (no cart),
// and on to a door at the floor's other end, at every step what she holds
// is drawn in her hands (where her hand holds it, not moved in from the
// screen's edge apart from her arm) and whole on the screen.
TEST(AutoplayCarriedAtLifts, HerHandsStayOnTheScreenAtTheLaundryByTheEdge)
{
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = world.Story(11, 1);
    ASSERT_TRUE(stage);
    const std::shared_ptr<KOlvi> olvi = stage->getOlvi();
    olvi->removeCart();
    std::set<std::string> faults;
    const auto inHands = [&](const std::string& where) {
        checkItems(*olvi, where, &faults);
        if (olvi->isBodyInCabin())
            return;
        const ZI50::TVec2 body = olvi->getAnim()->getLocation();
        for (const auto& item : olvi->getCarryingItems()) {
            if (!item->sprite || !item->sprite->IsShownOnScreen())
                continue;
            const ZI50::TVec2 hand = body + olvi->getPosLocCarrying(item->slot, item->kind, item->subKind);
            const ZI50::TVec2 at = item->sprite->getLocation();
            if (std::fabs(at.x - hand.x) > 0.5f || std::fabs(at.y - hand.y) > 0.5f)
                faults.insert(where + ": the carried kind " + std::to_string(item->kind) + " is drawn " +
                              std::to_string((int)(at.x - hand.x)) + " pixels from her hand, facing " +
                              std::to_string(olvi->getDirection()));
        }
    };
    ASSERT_TRUE(olvi->setCarry(ITEM_FOOD, 0, true));
    ASSERT_TRUE(olvi->setCarry(ITEM_LAUNDRY, 1, true));
    const std::shared_ptr<KRoom> laundry = stage->getMap()->getFirstLaundry();
    ASSERT_TRUE(laundry);
    std::shared_ptr<KRoom> far;
    for (const auto& room : stage->getMap()->getListRooms(laundry->getFloor()))
        if (!far || room->getColumn() > far->getColumn())
            far = room;
    for (const auto& room : {laundry, far, laundry}) {
        const std::string where = "to room " + std::to_string(room->getNumber());
        const aim::Frame door = aim::DoorPicture(*room);
        ASSERT_TRUE(busystage::PressAt(*stage, door.midX(), door.midY())) << where;
        // There, and a while standing (she rests where she may).
        int steps = 0, after = 0;
        do {
            world.Step();
            inHands(where);
            after = stage->getActionsQueue()->getActionCount() == 0 ? after + 1 : 0;
        } while (++steps < kRideSteps && after < 90);
        // The bag stays in her hands for the next visit.
        if (!olvi->isCarryingItem(ITEM_LAUNDRY, -1))
            olvi->setCarry(ITEM_LAUNDRY, 1, true);
    }
    std::string lines;
    for (const std::string& f : faults)
        lines += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << lines;
}
