// Guests on an outing: at the busiest moment of a level of the first hotel (busystage.h) a group of each
// floor that has a spa or a gym is sent there by a recreation request, as
// the level's rows send them; on their way there and back no guest is drawn
// over a lift's shaft or over the area's signed doorway (the pixels there
// are the scene's without the guests), and they arrive, stay and come back
// at their door as before.
#include "autoplay_world.h"
#include "scene_frame.h"
#include "busystage.h"
#include "render_gl.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/request.h"
#include "tarrowin/rooms/room.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace outing {

// The pixels of the box, those of the bubbles left out, that differ.
int changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const ZI50::TRect& box,
            const std::vector<ZI50::TRect>& bubbles)
{
    int n = 0;
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, 768); ++y)
        for (int x = std::max(box.left, 0); x < std::min(box.right, 1024); ++x) {
            bool inBubble = false;
            for (const ZI50::TRect& r : bubbles)
                inBubble = inBubble || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
            n += !inBubble && ZI50::rendertest::ColourDistance(a[(size_t)y * 1024 + x], b[(size_t)y * 1024 + x]) > 24;
        }
    return n;
}

} // namespace outing

using namespace outing;

TEST(AutoplayOutingWalk, GuestsPassBehindTheShaftsAndIntoTheDoorwayOfTheSpaAndTheGym)
{
    if (!ZI50::rendertest::Ready())
        GTEST_SKIP() << "no GL";
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = world.Story(5, 1);
    ASSERT_TRUE(stage);
    const std::function<void()> step = [&world] { world.Step(); };
    const busystage::Busy busy = busystage::MakeBusy(stage, step);
    const std::shared_ptr<KMap> map = stage->getMap();
    std::vector<std::pair<std::string, ZI50::TRect>> behind;
    for (const auto& lift : map->getElevators())
        behind.push_back({"a lift's shaft", lift->getShaftOpening(false)});
    for (const auto& area : map->getRecreationAreas())
        if (area->doorway && area->doorway->IsShownOnScreen())
            behind.push_back({"a doorway", area->doorway->GetScreenRect(0)});
    // One group a floor, the farthest from the areas (its walk crosses most).
    int sent = 0;
    for (const recreationAreas_t kind : {RECREATION_SPA, RECREATION_GYM}) {
        const hotel_location_t at = map->getRecreationAreaLoc(kind);
        std::shared_ptr<KCustomerGroup> group;
        for (const auto& g : busy.atDoors)
            if (g->getRoom() && g->getRoom()->getFloor() == at.floor &&
                (!group || g->getRoom()->getColumn() > group->getRoom()->getColumn()))
                group = g;
        if (!group)
            continue;
        ++sent;
        auto asked = std::make_shared<request>();
        asked->items = {std::make_shared<requestItem>(ITEM_RECREATION, (int)kind),
                        std::make_shared<requestItem>(ITEM_RECREATION, 2)};
        busystage::Ask(group, asked);
        bool arrived = false, back = false;
        for (int ms = 0; ms < 60000 && !back; ms += 16) {
            step();
            const int state = group->getGroupState().getState();
            arrived = arrived || state == KCustomerGroup::kStateInArea;
            back = arrived && state != KCustomerGroup::kStateInArea && state != KCustomerGroup::kStateFromArea;
            if ((state != KCustomerGroup::kStateToArea && state != KCustomerGroup::kStateFromArea) || ms % 64 != 0)
                continue;
            const std::vector<uint32_t> with = sceneframe::Scene();
            // The group's bubble over their heads may stand over a shaft.
            std::vector<ZI50::TRect> bubbles;
            for (const auto& guest : group->getCustomers())
                if (const auto bubble = guest->getBubbleSprite())
                    if (bubble->IsShownOnScreen())
                        bubbles.push_back(bubble->GetScreenRect(-1));
            for (const auto& guest : group->getCustomers())
                guest->getSprite()->SetVisible(false);
            const std::vector<uint32_t> without = sceneframe::Scene();
            for (const auto& guest : group->getCustomers())
                guest->getSprite()->SetVisible(true);
            for (const auto& [what, box] : behind)
                EXPECT_EQ(changed(with, without, box, bubbles), 0)
                    << "a guest of room " << group->getRoom()->getNumber() << " is drawn over " << what << " at "
                    << ms << " ms of its outing";
        }
        EXPECT_TRUE(arrived && back) << "the group of room " << group->getRoom()->getNumber()
                                     << " did not go to the area and back";
    }
    EXPECT_EQ(sent, 2) << "no group on the spa's or the gym's floor";
}
