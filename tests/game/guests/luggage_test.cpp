// Luggage at the lobby counter: where each of the 15 places lies by venue,
// waiting for a free place, pieces picked up one by one, a tap on the pieces
// of a pile and beside it, a group that keeps its own place when its luggage
// comes back, and the hand-over.
#include "guests_fixture.h"
#include "tarrowin/guests/grouplayout.h"
#include "tarrowin/level/actionsqueue.h"

using namespace guesttest;

namespace {
class LuggageTest : public GuestTest
{
protected:
    // A group given the room without the walk, its luggage shown at the counter.
    std::shared_ptr<KCustomerGroup> placed(customersGroup_t type, int column)
    {
        std::shared_ptr<KRoom> r = room(ROOM_DOUBLE, 0, 1, column);
        auto g = arrived(type, 1);
        g->setRoom(r);
        g->showLuggageIcon(true);
        return g;
    }
    int visibleIcons(const std::shared_ptr<KCustomerGroup>& g)
    {
        int n = 0;
        for (const auto& icon : g->getLuggageSprites())
            n += icon->IsVisible() ? 1 : 0;
        return n;
    }
};
} // namespace

TEST_F(LuggageTest, PlacesLieInTheRowsOfTheirHotel)
{
    struct Case
    {
        int venue, place;
        float dx, dy;
    } cases[] = {
        // The first hotel's long rows of seven, the fourth's rows of three,
        // the others' rows of four.
        {1, 0, 0, 0},     {1, 6, 300, 0},   {1, 7, 0, -40},      {1, 14, 0, -80}, {3, 5, 55, -45},
        {3, 14, 110, -135}, {4, 4, 49, -45}, {4, 9, 0, -135}, {5, 4, 0, -45},
    };
    for (const Case& c : cases) {
        const ZI50::TVec2 p = KCustomerGroup::luggagePlacePosition(c.venue, c.place);
        const ZI50::TVec2 base = grouplayout::luggageIconPosition(c.venue);
        EXPECT_FLOAT_EQ(p.x - base.x, c.dx) << "venue " << c.venue << " place " << c.place;
        EXPECT_FLOAT_EQ(p.y - base.y, c.dy) << "venue " << c.venue << " place " << c.place;
    }
}

TEST_F(LuggageTest, WithEveryPlaceTakenTheLuggageShowsOnceOneIsFree)
{
    for (int i = 0; i < KStage::sMaxCountLuggage; ++i)
        ASSERT_EQ(stage->nextAvailableLuggagePosition(), i);
    auto g = placed(CUSTOMER_TOURIST, 30);
    EXPECT_EQ(g->getLuggagePosition(), -1);
    EXPECT_EQ(visibleIcons(g), 0) << "nowhere to put it yet";
    stage->freeLuggagePosition(6);
    steps(64);
    EXPECT_EQ(g->getLuggagePosition(), 6) << "shown within 1000 ms on the freed place";
    EXPECT_EQ(visibleIcons(g), 1);
    const ZI50::TVec2 at = g->getLuggageSprites().front()->getLocation();
    EXPECT_FLOAT_EQ(at.x, KCustomerGroup::luggagePlacePosition(1, 6).x);
}

TEST_F(LuggageTest, AFashionLoversThreePiecesKeepThePlaceUntilTheLastIsPickedUp)
{
    auto g = placed(CUSTOMER_FASHIONLOVER, 30);
    ASSERT_EQ(g->getLuggagePosition(), 0);
    EXPECT_EQ(visibleIcons(g), 3);
    // Staggered up and to the right.
    auto it = g->getLuggageSprites().begin();
    const ZI50::TVec2 first = (*it)->getLocation(), second = (*++it)->getLocation();
    EXPECT_FLOAT_EQ(second.x - first.x, (float)kScaled(6));
    EXPECT_FLOAT_EQ(second.y - first.y, (float)-kScaled(3));
    for (int left = 2; left >= 0; --left) {
        g->removeLuggage();
        EXPECT_EQ(visibleIcons(g), left);
        EXPECT_EQ(g->getLuggagePosition(), left > 0 ? 0 : -1) << left << " pieces left";
    }
    EXPECT_EQ(stage->nextAvailableLuggagePosition(), 0) << "the place was given back";
}

TEST_F(LuggageTest, ATapOnAnyPieceOfAPileAndNowhereBesideItSendsTheHeroineForIt)
{
    // A piece is 44 x 38 pixels; the scripts' "luggage" is its rectangle.
    const auto piece = AddTexture("hotel/misc/luggage_onqueue", 44, 38);
    auto pile = placed(CUSTOMER_FASHIONLOVER, 30);
    auto next = placed(CUSTOMER_TOURIST, 54);
    ASSERT_EQ(pile->getLuggagePosition(), 0);
    ASSERT_EQ(next->getLuggagePosition(), 1);
    std::vector<ZI50::TVec2> middles;
    for (const auto& icon : pile->getLuggageSprites()) {
        const auto t = icon->GetTexture();
        ASSERT_TRUE(t);
        middles.push_back(icon->getLocation() + ZI50::TVec2(t->GetWidth() / 2.0f, t->GetHeight() / 2.0f));
    }
    const ZI50::TVec2 front = pile->getLuggageSprites().front()->getLocation();
    struct Case
    {
        const char* where;
        ZI50::TVec2 at;
        std::shared_ptr<KCustomerGroup> taker;  // empty: neither group
    } cases[] = {
        {"the front piece", middles[0], pile},
        {"the second piece", middles[1], pile},
        {"the third piece", middles[2], pile},
        {"left of the pile", front + ZI50::TVec2(-6, 10), nullptr},
        {"over the front piece, beside the back ones", front + ZI50::TVec2(2, -10), nullptr},
        {"the next place's piece", KCustomerGroup::luggagePlacePosition(1, 1) + ZI50::TVec2(22, 19), next},
    };
    for (const Case& c : cases) {
        const int queued = stage->getActionsQueue()->getActionCount();
        EXPECT_EQ(pile->onMouseDown((int)c.at.x, (int)c.at.y), c.taker == pile) << c.where;
        EXPECT_EQ(next->onMouseDown((int)c.at.x, (int)c.at.y), c.taker == next) << c.where;
        EXPECT_EQ(stage->getActionsQueue()->getActionCount(), queued + (c.taker ? 1 : 0)) << c.where;
    }
}

TEST_F(LuggageTest, LuggageComingBackStaysOnItsGroupsOwnPlace)
{
    auto first = placed(CUSTOMER_TOURIST, 22);
    auto second = placed(CUSTOMER_FASHIONLOVER, 54);
    ASSERT_EQ(first->getLuggagePosition(), 0);
    ASSERT_EQ(second->getLuggagePosition(), 1);
    // One of the second group's pieces is picked up, thrown away and comes
    // back to the counter while the other two still lie there.
    second->removeLuggage();
    stage->resetCutomerLuggage(second->getRoomNum());
    EXPECT_EQ(second->getLuggagePosition(), 1) << "it keeps its own place: no overlap with the first group";
    EXPECT_EQ(visibleIcons(second), 3);
    EXPECT_FLOAT_EQ(second->getLuggageSprites().front()->getLocation().x,
                    KCustomerGroup::luggagePlacePosition(1, 1).x);
    // Its place is given back once, and the first group's stays taken.
    for (int i = 0; i < 3; ++i)
        second->removeLuggage();
    EXPECT_EQ(second->getLuggagePosition(), -1);
    EXPECT_EQ(first->getLuggagePosition(), 0);
    EXPECT_EQ(stage->nextAvailableLuggagePosition(), 1) << "no place is lost";
    EXPECT_EQ(stage->nextAvailableLuggagePosition(), 2);
}

TEST_F(LuggageTest, OnlyTheLastHandedOverPieceSendsTheGroupIn)
{
    auto g = placed(CUSTOMER_FASHIONLOVER, 30);
    g->requestLuggage();
    ASSERT_EQ(state(g), KCustomerGroup::kStateWaitingLuggage);
    g->setPatience(7);
    g->takeLuggage();
    g->takeLuggage();
    EXPECT_EQ(state(g), KCustomerGroup::kStateWaitingLuggage);
    EXPECT_EQ(g->getPatience(), 7);
    EXPECT_TRUE(scoring->scored.empty());
    g->takeLuggage();
    EXPECT_EQ(state(g), KCustomerGroup::kStateInRoom);
    EXPECT_EQ(g->getPatience(), 10) << "above 6: full";
    ASSERT_EQ(scoring->scored.size(), 1u);
    EXPECT_EQ(scoring->scored[0].action, LUGGAGE_ACTION);
    EXPECT_FALSE(g->getBubble()->IsVisible());
}

// A tap on a suitcase marks it; when its group is lost before the heroine
// comes, the suitcase leaves with the group and so does the mark: a waiting
// tap is dropped and shown refused, the running one shows refused (its mark
// off) while she is still on her way.
TEST_F(LuggageTest, ATapsMarkLeavesWithTheLuggageOfALostGroup)
{
    AddTexture("hotel/misc/luggage_onqueue", 44, 38);
    const std::shared_ptr<KActionsQueue> queue = stage->getActionsQueue();
    for (const bool waiting : {true, false}) {
        SCOPED_TRACE(waiting ? "a tap waiting its turn" : "the tap she is walking for");
        auto g = placed(CUSTOMER_TOURIST, waiting ? 30 : 54);
        if (waiting)
            queue->enqueueAction([] {}, ZI50::TVec2(-1000, -1000));  // she is busy elsewhere
        const auto piece = g->getLuggageSprites().front();
        const ZI50::TVec2 middle = piece->getLocation() + ZI50::TVec2(22, 19);
        const size_t marks = queue->getCheckSprites().size();
        ASSERT_TRUE(stage->mouseDown((int)middle.x, (int)middle.y));
        ASSERT_EQ(queue->getCheckSprites().size(), marks + 1) << "the tap is marked";
        const auto mark = queue->getCheckSprites().back();

        g->setPatience(0);
        ASSERT_TRUE(runUntil([&] { return g->getLuggagePosition() == -1; }, 200)) << "the group leaves";
        steps(1);
        EXPECT_FALSE(piece->IsVisible());
        const bool markShown = mark->IsVisible() && mark->GetParent();
        EXPECT_FALSE(markShown) << "the mark went with the suitcase";
        if (waiting) {
            EXPECT_EQ(queue->getActionCount(), 1) << "the waiting tap is dropped";
            queue->nextAction();
        }
        runUntil([&] { return queue->getActionCount() == 0; }, 2000);
    }
}
