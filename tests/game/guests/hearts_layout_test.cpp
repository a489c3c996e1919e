// Where a group's hearts stand: in the lobby queue, whose places are closer
// together than a guest is tall, beside the heads of the group in one column
// clear of every waiting guest, a row per place; once the group leaves for
// its room, back over its leftmost guest. Groups of one to three guests and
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

TEST_F(HeartsLayoutTest, WaitingGroupsShowTheirHeartsInAColumnBesideTheQueue)
{
    const struct {
        customersGroup_t kind;
        int members;
    } kGroups[] = {{CUSTOMER_YOUNGLADIES, 1}, {CUSTOMER_TOURIST, 3}, {CUSTOMER_CELEBRITY, 2}, {CUSTOMER_HUNGRYMAN, 2}};
    std::vector<std::shared_ptr<KCustomerGroup>> groups;
    for (const auto& g : kGroups)
        groups.push_back(arrived(g.kind, g.members));
    ASSERT_EQ(lobby->getGroups().size(), 4u);

    // A guest is drawn up to 30 units either side of its feet.
    float widest = -1e9f;
    for (const auto& g : groups)
        widest = std::max(widest, rightmostGuest(g) + kScaled(30));
    const float column = groups[0]->getHeartsSprite()->getLocation().x;
    for (size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE("place " + std::to_string(i));
        const ZI50::TVec2 hearts = groups[i]->getHeartsSprite()->getLocation();
        EXPECT_GE(hearts.x, widest - kScaled(30)) << "clear of the guests of every waiting group";
        EXPECT_GE(hearts.x, rightmostGuest(groups[i]) + kScaled(10)) << "beside its own guests";
        if (kGroups[i].kind != CUSTOMER_CELEBRITY) {
            EXPECT_EQ(hearts.x, column) << "one column";
        }
        // Beside the heads: above the feet by less than a guest's height.
        const float feet = groups[i]->getCustomers().front()->getLocationSprite().y;
        EXPECT_LT(hearts.y, feet);
        EXPECT_GT(hearts.y, feet - kScaled(90));
        if (i > 0) {
            const float above = groups[i - 1]->getHeartsSprite()->getLocation().y - hearts.y;
            EXPECT_EQ(above, (float)kScaled(50)) << "a row per place, the places' own step apart";
        }
    }
}

TEST_F(HeartsLayoutTest, APlacedGroupsHeartsGoBackOverItsLeftmostGuest)
{
    std::shared_ptr<KRoom> r = room(ROOM_DOUBLE, 0, 1, 30);
    auto g = arrived(CUSTOMER_YOUNGLADIES, 2);
    const ZI50::TVec2 inLobby = g->getHeartsSprite()->getLocation();
    drag(g, fingerOn(r));
    ASSERT_TRUE(runUntil([&] { return state(g) == KCustomerGroup::kStateWaitingLuggage; }, 4000));
    ASSERT_TRUE(g->getHeartsSprite()->IsVisible());
    const ZI50::TVec2 want = g->getLeftCustomerLocationOnPixel() + grouplayout::heartsOffset();
    EXPECT_EQ(g->getHeartsSprite()->getLocation().x, want.x);
    EXPECT_EQ(g->getHeartsSprite()->getLocation().y, want.y);
    EXPECT_NE(g->getHeartsSprite()->getLocation().x, inLobby.x);
}
