// The heroine's cart as a player meets it, on each hotel's last level and
// its endless shift at the busiest moment (busystage.h: the hotel's biggest
// cart bought, a group at every door). Door after door, a tap at the middle
// of the door's picture sends her there, walking and riding as play does:
// - standing there, the cart's drawn box keeps clear of that room's door,
//   its numbers, its group's guests and bubble, and lies whole on the
//   screen;
// - on the way it never leaves the screen, and while she rides a lift it
//   stays in sight, beside the lift's opening, not in it;
// - it is drawn in one piece: nothing of its pictures (a neighbouring
//   frame of its sheet) shows apart from it.
#include "autoplay_world.h"
#include "busystage.h"
#include "readable.h"
#include "render_gl.h"
#include "screenrects.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/grouplayout.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/rooms/room.h"
#include "toskel/media/gamesprite.h"
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace cartstands {

using screenrects::describe;
using screenrects::overlap;

// Steps the walks to the counter and a door may take (rides included): 32 s
// of game time;
// and steps standing still that end it (1.5 s).
const int kWalkSteps = 2000;
const int kStandingSteps = 90;
// Steps she may wait at a door for a group still on its way (21 s).
const int kAwaitSteps = 1320;

bool onScreen(const ZI50::TRect& r)
{
    return r.left >= 0 && r.top >= 0 && r.right <= 1024 && r.bottom <= 768;
}

std::vector<ZI50::TRect> openings(const KStage& stage)
{
    std::vector<ZI50::TRect> out;
    for (const auto& lift : stage.getMap()->getElevators())
        out.push_back(lift->getShaftOpening());
    return out;
}

ZI50::TRect cartBox(const KOlvi& olvi)
{
    return olvi.getCartSprite()->GetScreenRect(-1);
}

// One step of the walk: the cart stays on the screen, and in sight beside
// the lift while she rides.
void checkOnTheWay(const KStage& stage, const KOlvi& olvi, const std::string& where, std::set<std::string>* seen)
{
    const ZI50::TRect box = cartBox(olvi);
    if (olvi.getCartSprite()->IsShownOnScreen() && !onScreen(box))
        seen->insert("on the way to " + where + " the cart " + describe(box) + " leaves the screen");
    if (!olvi.isOlviOnElevator())
        return;
    if (!olvi.getCartSprite()->IsShownOnScreen())
        seen->insert("while she rides to " + where + " the cart is not drawn");
    for (const ZI50::TRect& opening : openings(stage))
        if (overlap(box, opening))
            seen->insert("while she rides to " + where + " the cart " + describe(box) + " stands in a lift's opening " +
                         describe(opening));
}

// What of the room she serves the standing cart covers, one line each.
std::vector<std::string> coveredAtDoor(const KRoom& room, const KOlvi& olvi)
{
    std::vector<std::string> out;
    const std::string name = "room " + std::to_string(room.getNumber());
    const ZI50::TRect box = cartBox(olvi);
    const std::string cart = "served at " + name + ", the cart " + describe(box);
    if (overlap(box, room.getRoomAreaBox()))
        out.push_back(cart + " covers its door " + describe(room.getRoomAreaBox()));
    for (const ZI50::TRect& number : readable::NumberBoxes(room))
        if (overlap(box, number))
            out.push_back(cart + " covers its number " + describe(number));
    if (const auto group = room.getCurrentCustomer()) {
        const aim::Frame b = aim::BubblePicture(*group);
        if (!b.empty() && overlap(box, ZI50::TRect(b.x0, b.y0, b.x1, b.y1)))
            out.push_back(cart + " covers its bubble " + b.show());
        for (const auto& guest : group->getCustomers())
            if (guest->getSprite() && guest->getSprite()->IsShownOnScreen() &&
                overlap(box, grouplayout::guestFigure(guest->getLocationSprite())))
                out.push_back(cart + " covers its guest " + describe(grouplayout::guestFigure(guest->getLocationSprite())));
    }
    if (!onScreen(box))
        out.push_back(cart + " is cut by the screen's edge");
    return out;
}

// The pieces the cart draws, drawn by itself on a clear screen: its
// pixels grouped by touching neighbours (a piece of a few pixels counts).
int cartPieces(const KOlvi& olvi)
{
    ZI50::rendertest::BeginFrame(0xFF000000u);
    olvi.getCartSprite()->Draw(ZI50::TDrawSpec(), -1);
    ZI50::rendertest::EndFrame();
    const std::vector<uint32_t> pixels = ZI50::rendertest::ScreenRect(0, 0, 1024, 768);
    const int w = 1024, h = 768;
    std::vector<char> drawn(pixels.size(), 0);
    for (size_t i = 0; i < pixels.size(); ++i)
        drawn[i] = ZI50::rendertest::ColourDistance(pixels[i], 0xFF000000u) > 24;
    int pieces = 0;
    std::vector<int> todo;
    for (int i = 0; i < w * h; ++i) {
        if (!drawn[i])
            continue;
        int size = 0;
        todo.push_back(i);
        drawn[i] = 0;
        while (!todo.empty()) {
            const int p = todo.back();
            todo.pop_back();
            ++size;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = p % w + dx, y = p / w + dy;
                    if (x >= 0 && y >= 0 && x < w && y < h && drawn[y * w + x]) {
                        drawn[y * w + x] = 0;
                        todo.push_back(y * w + x);
                    }
                }
        }
        pieces += size >= 3;
    }
    return pieces;
}

} // namespace cartstands

using namespace cartstands;

class AutoplayCartStands : public ::testing::TestWithParam<autoplay::LevelCase>
{
};

TEST_P(AutoplayCartStands, ClearOfTheDoorItServesOnTheScreenAndInSightWhileSheRides)
{
    const autoplay::LevelCase& c = GetParam();
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = c.level ? world.Story(c.level, 1) : world.Endless(c.venue, 0, 1);
    ASSERT_TRUE(stage);
    const std::function<void()> step = [&world] { world.Step(); };
    const busystage::Busy busy = busystage::MakeBusy(stage, step);
    ASSERT_FALSE(busy.atDoors.empty());
    const std::shared_ptr<KOlvi> olvi = stage->getOlvi();
    ASSERT_TRUE(olvi->hasCart());
    std::set<std::string> faults;
    bool lookedAtPieces = false;
    for (const auto& group : busy.atDoors) {
        const std::shared_ptr<KRoom> room = group->getRoom();
        const std::string name = "room " + std::to_string(room->getNumber());
        // Its luggage from the counter first, as a player serves a group at
        // its door, then the door.
        const aim::Frame luggage = aim::LuggagePicture(*group);
        if (!luggage.empty())
            busystage::PressAt(*stage, luggage.midX(), luggage.midY());
        const aim::Frame door = aim::DoorPicture(*room);
        ASSERT_TRUE(busystage::PressAt(*stage, door.midX(), door.midY())) << "a tap on " << name << " was not taken";
        // Until she stands at the door: both actions done, or standing still
        // a while there (she may wait for a group still on its way).
        int steps = 0, still = 0;
        const auto standing = [&] {
            const int actions = stage->getActionsQueue()->getActionCount();
            return still > 0 && (actions == 0 || (actions == 1 && still >= kStandingSteps));
        };
        do {
            step();
            checkOnTheWay(*stage, *olvi, name, &faults);
            still = olvi->getDirection() == KCharacter::kDirIdle ? still + 1 : 0;
        } while (++steps < kWalkSteps && !standing());
        ASSERT_LT(steps, kWalkSteps) << "she never stood still at " << name;
        for (const std::string& f : coveredAtDoor(*room, *olvi))
            faults.insert(f);
        if (!lookedAtPieces && ZI50::rendertest::Ready()) {
            lookedAtPieces = true;
            EXPECT_EQ(cartPieces(*olvi), 1) << "served at " << name << ", the cart " << describe(cartBox(*olvi))
                                            << " is drawn in more than one piece";
        }
        // Her action there ends (a wait for a group gives up in its time)
        // before the next door is tapped.
        for (int wait = 0; wait < kAwaitSteps && stage->getActionsQueue()->getActionCount() > 0; ++wait)
            step();
    }
    std::string lines;
    for (const std::string& f : faults)
        lines += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << lines;
}

namespace cartstands {

std::vector<autoplay::LevelCase> lastLevelsAndShifts()
{
    std::vector<autoplay::LevelCase> out;
    for (int venue = 1; venue <= autoplay::kLastVenue; ++venue) {
        out.push_back({"level" + std::to_string(venue * 10), venue * 10, venue});
        out.push_back({"endless" + std::to_string(venue), 0, venue});
    }
    return out;
}

} // namespace cartstands

INSTANTIATE_TEST_SUITE_P(Hotels, AutoplayCartStands, ::testing::ValuesIn(lastLevelsAndShifts()),
                         [](const ::testing::TestParamInfo<autoplay::LevelCase>& info) { return info.param.name; });
