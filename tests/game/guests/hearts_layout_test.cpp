// Where a group's hearts stand: over the heads of its guests, in the lobby
// row (clear of the next group's) as at its room. Groups of one to three guests and
// a celebrity (the widest spacing) wait together.
#include "guests_fixture.h"
#include "tarrowin/guests/grouplayout.h"
#include <algorithm>

using namespace guesttest;

namespace {

class HeartsLayoutTest : public GuestTest
{
protected:
    static float rightmostGuest(const std::shared_ptr<KCustomerGroup>& g)
    {
        float x = -1e9f;
        for (const auto& guest : g->getCustomers())
            x = std::max(x, guest->getLocationSprite().x);
        return x;
    }
};

} // namespace

TEST_F(HeartsLayoutTest, WaitingGroupsShowTheirHeartsOverTheirOwnHeads)
{
    const struct {
        customersGroup_t kind;
        int members;
    } kGroups[] = {{CUSTOMER_YOUNGLADIES, 1}, {CUSTOMER_TOURIST, 3}, {CUSTOMER_CELEBRITY, 2}, {CUSTOMER_HUNGRYMAN, 2}};
    std::vector<std::shared_ptr<KCustomerGroup>> groups;
    for (const auto& g : kGroups)
        groups.push_back(arrived(g.kind, g.members));
    ASSERT_EQ(lobby->getGroups().size(), 4u);

    // Five hearts of 19 pixels; a guest is drawn up to 16 units either side of its feet.
    const float heartsWidth = 5 * 19;
    for (size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE("place " + std::to_string(i));
        const ZI50::TVec2 hearts = groups[i]->getHeartsSprite()->getLocation();
        const ZI50::TVec2 left = groups[i]->getLeftCustomerLocationOnPixel();
        EXPECT_EQ(hearts.x, left.x + grouplayout::heartsOffset().x) << "over its own guests";
        EXPECT_EQ(hearts.y, left.y + grouplayout::heartsOffset().y) << "over the heads";
        if (i > 0) {
            // Later arrivals stand further from the entrance, their guests
            // right of the hearts of the group before them.
            const ZI50::TVec2 before = groups[i - 1]->getHeartsSprite()->getLocation();
            EXPECT_GE(hearts.x, before.x + heartsWidth);
            EXPECT_GE(left.x - kScaled(16), before.x + heartsWidth);
        }
    }
}

TEST_F(HeartsLayoutTest, APlacedGroupsHeartsStandOnTheTopOfItsOwnDoor)
{
    // At its door the row over the guests' heads would lie on the door's
    // stars and run into the neighbours' rows: it stands on the top of its
    // own door.
    std::shared_ptr<KRoom> r = room(ROOM_DOUBLE, 0, 1, 30);
    auto g = arrived(CUSTOMER_YOUNGLADIES, 2);
    const ZI50::TVec2 inLobby = g->getHeartsSprite()->getLocation();
    drag(g, fingerOn(r));
    ASSERT_TRUE(runUntil([&] { return state(g) == KCustomerGroup::kStateWaitingLuggage; }, 4000));
    ASSERT_TRUE(g->getHeartsSprite()->IsVisible());
    if (!r->getPlate() || !r->getPlate()->GetTexture())
        GTEST_SKIP() << "no pictures loaded: the door's layout is checked by the level runs (GuestsLevelRun, "
                        "AutoplayBusyLayout)";
    // The row's corner stands on the door's top, inside the door.
    const ZI50::TVec2 corner = g->getHeartsSprite()->getLocation();
    const ZI50::TRect door = r->getRoomAreaBox();
    EXPECT_GE(corner.x, (float)door.left - 1.0f);
    EXPECT_LT(corner.x, (float)door.right);
    EXPECT_GE(corner.y, (float)door.top - (float)kScaled(12));
    EXPECT_LT(corner.y, (float)(door.top + door.bottom) / 2.0f) << "on the door's upper half";
    EXPECT_NE(g->getHeartsSprite()->getLocation().x, inLobby.x);
}
