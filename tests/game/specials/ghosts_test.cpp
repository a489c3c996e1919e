// Ghost guests fly up to their floor, float and fade; a ghost group haunts
// its nearest neighbour until the heroine settles it and is left dirty. And
// the celebrity's guard, who blocks the corridor until the group goes in.
#include "specials_fixture.h"

namespace specialtest {
namespace {

// Covers ghost guests, the celebrity's guard and groups held at a block. A ghost group picks a
// neighbour at once but affects it only after flying there; the heroine's arrival frees the
// neighbour, dirties the ghost and sends it home. Guard and puddle are obstacles in the map's
// cells, and walkers stop at them until the cells are cleared. Many tests call a group's
// transitions directly and use steps only where something must move.
class GhostsTest : public SpecialsTest
{
protected:
    std::shared_ptr<KGhost> firstGhost(const std::shared_ptr<KCustomerGroup>& g)
    {
        // Gives null when the first guest is not a ghost, so tests check the result before using
        // it. The group must have at least one guest, since front() needs one.
        return std::dynamic_pointer_cast<KGhost>(g->getCustomers().front());
    }
};

TEST_F(GhostsTest, AGhostFliesStraightUpToItsFloorThenFloatsAboveIt)
{
    auto group = arrived(CUSTOMER_GHOST, 1);
    auto ghost = firstGhost(group);
    ASSERT_TRUE(ghost) << "a ghost group's guests are ghosts";
    auto target = room(ROOM_SINGLE, 0, 2, 40);
    group->goToRoom(target);
    EXPECT_EQ(ghost->getFlyState(), KGhost::kFlying);
    const float x = ghost->getLocationSprite().x;
    float lastY = ghost->getLocationSprite().y;
    while (ghost->getFlyState() == KGhost::kFlying) {
        steps(1);
        // The step that ends the flight is left out of the checks below, which hold only while the
        // ghost is still rising.
        if (ghost->getFlyState() != KGhost::kFlying)
            break;
        EXPECT_EQ(ghost->getLocationSprite().x, x) << "straight up";
        // Rising means a smaller screen y; an equal value is allowed for a step without visible
        // movement.
        EXPECT_LE(ghost->getLocationSprite().y, lastY);
        lastY = ghost->getLocationSprite().y;
        ASSERT_LT(now(), 60000);
    }
    EXPECT_EQ(ghost->getLocationGrid().x, 2.0f) << "on its floor";
    // The expected height is the floor line at the ghost's own column less 50 scaled units. The
    // check then allows one scaled unit and one pixel either way, as the ghost floats rather than
    // standing still.
    const float line = ghost->getMapLocation(ZI50::TVec2(2, ghost->getLocationGrid().y)).y - kScaled(50);
    EXPECT_NEAR(ghost->getLocationSprite().y, line, kGameScreenScale * 1.0f + 1.0f) << "50 units above the line";
    ASSERT_TRUE(runUntil([&] { return group->getGroupState().getState() == KCustomerGroup::kStateWaitingLuggage; },
                         5000))
        << "it floats to its room like any guest";
}

TEST_F(GhostsTest, ADirtyGhostFadesButItsDirtStaysOpaque)
{
    auto group = arrived(CUSTOMER_GHOST, 1);
    auto ghost = firstGhost(group);
    ASSERT_TRUE(ghost);
    ghost->fade(0.2f);
    EXPECT_FLOAT_EQ(ghost->getSprite()->mDrawSpec.mAlpha, 0.2f) << "a clean ghost fades whole";
    group->dirtyGhost();
    EXPECT_EQ(ghost->getDressState(), KGhost::kDressDirty);
    ASSERT_TRUE(ghost->getDirtSprite());
    ghost->fade(0.2f);
    // Once there is dirt, fading moves from the whole sprite to the body's animation. The sprite
    // returns to full alpha, so the dirt is not dimmed with the body.
    EXPECT_FLOAT_EQ(ghost->getSprite()->mDrawSpec.mAlpha, 1.0f);
    EXPECT_FLOAT_EQ(ghost->getAnim()->mDrawSpec.mAlpha, 0.2f);
    steps(1);
    EXPECT_EQ(ghost->getDirtSprite()->GetTexture(), ZI50::TTexture::Get("hotel/characters/customer/ghost/dirty/stand"));
    group->pinkGhost();
    EXPECT_EQ(ghost->getDressState(), KGhost::kDressPink);
    // Pink shows in the green channel, lowered to 196 / 255, about 0.77.
    EXPECT_NEAR(ghost->getAnim()->mDrawSpec.mColor.g, 196.0f / 255.0f, 1e-4);
}

TEST_F(GhostsTest, AGhostHauntsItsNearestNeighbourUntilTheHeroineComes)
{
    auto ghosts = resting(CUSTOMER_GHOST, 1, 20, KCustomerGroup::kStateWaitingRequest);
    auto near = resting(CUSTOMER_YOUNGLADIES, 1, 40);
    auto far = resting(CUSTOMER_YOUNGLADIES, 1, 70);
    // From column 20 the neighbours are 20 and 50 columns away, so the group at column 40 is
    // chosen. Being selected comes at once, being affected only when the ghost arrives.
    ghosts->ghostDisturb();
    EXPECT_TRUE(near->mSelectedByGhost);
    EXPECT_FALSE(far->mSelectedByGhost);
    EXPECT_EQ(ghosts->getGhostDisturbingGuest(), near);
    ASSERT_TRUE(runUntil([&] { return near->isAffectedByGhost(); }, 3000)) << "it flies over";
    EXPECT_TRUE(near->getBubble()->IsVisible()) << "the haunted group comes out";

    // Stands for the heroine reaching the haunted group. The neighbour is freed within the call,
    // but the ghost still has to fly home, hence the wait below.
    olvi->onCustomerDestiny(near);
    EXPECT_FALSE(near->isAffectedByGhost());
    EXPECT_FALSE(near->mSelectedByGhost);
    EXPECT_EQ(firstGhost(ghosts)->getDressState(), KGhost::kDressDirty) << "the ghost leaves dirt";
    ASSERT_TRUE(runUntil([&] { return ghosts->getGroupState().getState() == KCustomerGroup::kStateInRoom; }, 3000))
        << "and goes home";
    EXPECT_FALSE(ghosts->getGhostDisturbingGuest());
}

TEST_F(GhostsTest, AGhostWithNobodyToHauntIsDoneAtOnce)
{
    auto ghosts = resting(CUSTOMER_GHOST, 1, 20, KCustomerGroup::kStateWaitingRequest);
    // The only neighbour is another ghost group, which is not haunted, so the request ends within
    // the call and the group is back to resting without a step.
    auto other = resting(CUSTOMER_GHOST, 1, 40);
    ghosts->ghostDisturb();
    EXPECT_EQ(ghosts->getGroupState().getState(), KCustomerGroup::kStateInRoom);
    EXPECT_FALSE(ghosts->getGhostDisturbingGuest());
}

TEST_F(GhostsTest, ACelebritysGuardBlocksTheCorridorUntilTheGroupGoesIn)
{
    auto celebrity = resting(CUSTOMER_CELEBRITY, 1, 30, KCustomerGroup::kStateWaitingLuggage);
    celebrity->blockCorridor(ZI50::TVec2(0, 0));
    // The guard fills cells on both sides of the room's column 30, here checked at 29 and 40, so a
    // walker going from column 5 to 60 cannot pass.
    EXPECT_EQ(map->getObstacleType(1, 29), OBSTACLE_GUARD);
    EXPECT_EQ(map->getObstacleType(1, 40), OBSTACLE_GUARD);
    auto walker = std::make_shared<chartest::Walker>(ZI50::TVec2(1, 5), stage, 0.3f * kGameScreenScale);
    stage->addEntity(walker);
    walker->init();
    walker->walkTo(ZI50::TVec2(1, 60), false, ZI50::TVec2(-1, -1), true);
    steps(600);
    EXPECT_EQ(walker->arrivals, 0) << "held up by the guard";
    EXPECT_LT(walker->getLocationSprite().x, map->calculatePosition(1, 29).x);

    // Going in must clear the same cells, and the walker then resumes its old path without a new
    // order.
    celebrity->enterRoom();
    EXPECT_EQ(map->getObstacleType(1, 29), OBSTACLE_NONE);
    EXPECT_EQ(map->getObstacleType(1, 40), OBSTACLE_NONE);
    EXPECT_TRUE(runUntil([&] { return walker->arrivals == 1; }, 3000)) << "freed";
}

TEST_F(GhostsTest, GroupsWaitingAtABlockShowWhyOnlyTheLastOne)
{
    auto first = resting(CUSTOMER_YOUNGLADIES, 1, 10, KCustomerGroup::kStateWalkingToRoom);
    auto second = resting(CUSTOMER_YOUNGLADIES, 1, 12, KCustomerGroup::kStateWalkingToRoom);
    map->setBlockedPosition(1, 30, OBSTACLE_JAR_WATER, ZI50::TVec2(0, 0), {});
    for (const auto& g : {first, second}) {
        // Both groups are told of the same block at column 30, and each guest is marked as waiting
        // before the group reports its arrival. The second group arrives last, so the bubble
        // belongs to it and the first stays without one.
        g->setArriveFirstToBlock(true, 1, 30);
        for (const auto& guest : g->getCustomers())
            guest->waitingUnBlock(true);
        g->arriveToBlock();
    }
    EXPECT_FALSE(first->getBubble()->IsVisible());
    EXPECT_TRUE(second->getBubble()->IsVisible());
    // The group stands at column 12, left of the block at column 30, which gives the unflipped
    // bubble.
    EXPECT_FALSE(second->getBubble()->isFlipped()) << "it comes from the left";
    second->unblock();
    EXPECT_FALSE(second->getBubble()->IsVisible());
}

} // namespace
} // namespace specialtest
