// Patience: the drain rate and its factors, at most one half-heart per
// update, the hearts' frames, lost hearts and moods shown by the guests, and
// the times a group does not lose patience.
#include "guests_fixture.h"
#include "tarrowin/upgrades/upgradesmanager.h"

using namespace guesttest;

namespace {
// Both helpers read the group as a player sees it, through its heart pictures and its front guest,
// so the tests can check the display beside the number from getPatience().
class PatienceTest : public GuestTest
{
protected:
    // Gives one frame per heart, left to right as the group stores them: 1 is a full heart, 2 a
    // half and 0 an empty one. Patience counts half-hearts, so 7 reads as 1, 1, 1, 2, 0.
    std::vector<int> heartFrames(const std::shared_ptr<KCustomerGroup>& g)
    {
        std::vector<int> out;
        for (const auto& heart : g->getHearts())
            out.push_back(heart->GetCurrentFrame());
        return out;
    }
    // Looks at the front guest alone and copies the strip's name into a std::string, so it can be
    // compared with a literal. The group must have at least one guest, since front() on an empty
    // container is undefined.
    std::string strip(const std::shared_ptr<KCustomerGroup>& g)
    {
        return g->getCustomers().front()->getCurrentStrip().c_str();
    }
};

// Differs from the scoring stage only in its answer to isTutorialStage(), so a group that keeps
// its patience here does so because of that answer.
class TutorialStage : public chartest::ScoringStage
{
public:
    bool isTutorialStage() const override { return true; }
};
} // namespace

TEST_F(PatienceTest, TenSecondsAHeartLoseAHalfHeartEveryFiveSecondsInTheLobby)
{
    auto g = arrived(CUSTOMER_YOUNGLADIES, 1, 0, 10);
    ASSERT_EQ(g->getPatience(), 10);
    steps(310);  // 4960 ms
    EXPECT_EQ(g->getPatience(), 10);
    // A step is 16 ms, so 314 steps make 5024 ms, just past the 5000 ms that a half-heart lasts at
    // ten seconds a heart.
    steps(4);
    EXPECT_EQ(g->getPatience(), 9);
    EXPECT_EQ(heartFrames(g), (std::vector<int>{1, 1, 1, 1, 2})) << "four full hearts and a half";
    // The timer restarts at each loss instead of carrying the excess over, so every half-heart
    // takes 313 whole steps (5008 ms). The 5 extra steps are slack, few enough that the group is
    // still there to be looked at before it goes a second later.
    steps(313 * 9 + 5);
    EXPECT_EQ(g->getPatience(), 0);
    EXPECT_EQ(state(g), KCustomerGroup::kStateLeaving) << "out of patience after 50 s";
    EXPECT_EQ(strip(g), "LooseCustomer");
}

TEST_F(PatienceTest, DisturbancesCompoundTheDrain)
{
    struct Case
    {
        customersGroup_t type;
        bool noise, ghost, blackout;
        float factor;
    } cases[] = {
        {CUSTOMER_BUSINESSWOMAN, true, true, true, 1.4f * 1.8f * 1.2f},
        {CUSTOMER_TEENBOY, true, true, true, 1.8f * 1.2f},
        {CUSTOMER_NEWLYWEDS, true, false, false, 1.8f},
        {CUSTOMER_CLOWN, false, false, true, 1.2f},
        {CUSTOMER_CLOWN, false, false, false, 1.0f},
    };
    for (const Case& c : cases) {
        auto g = makeGroup(c.type, 1, 0, 10, 100000);
        g->reciveNoise(c.noise);
        g->setAffectedByGhost(c.ghost);
        // Here 0 is the blackout, so the other cases need a different value; 2 adds no factor, as
        // the last row's 1.0 shows.
        g->mDisaster = c.blackout ? 0 : 2;
        // Dividing by the group's own speed leaves just the product of the disturbance factors,
        // whatever the base rate of the kind.
        EXPECT_NEAR(g->currentDrain() / g->getPatienceSpeed(), c.factor, 1e-5) << "kind " << c.type;
    }
}

TEST_F(PatienceTest, ALongUpdateLosesOneHalfHeartAndRestartsTheTimer)
{
    auto g = arrived(CUSTOMER_HUNGRYMAN, 1, 0, 10);
    // At 5 s a half-heart, 60 s would be worth twelve of them. Only one goes, and the timer starts
    // again at 1 with the rest of the time dropped, so one long frame cannot empty a group's
    // hearts.
    g->updatePatience(60000);
    EXPECT_EQ(g->getPatience(), 9);
    EXPECT_FLOAT_EQ(g->getPatienceTimer(), 1.0f);
}

TEST_F(PatienceTest, AGroupHeldUpByABlockedCorridorNeverDropsBelowOneHalfHeart)
{
    auto g = arrived(CUSTOMER_HUNGRYMAN, 1, 0, 10);
    g->setPatience(1);
    auto guest = g->getCustomers().front();
    // The qualified name calls the KCharacter version directly, past any override in the guest's
    // class.
    guest->KCharacter::waitingUnBlock(true);
    ASSERT_TRUE(g->isWaitingUnBlock());
    // Each update is longer than the 5 s of a half-heart, so each would take one if the group were
    // not held up. With patience at 1, the first would already send it away.
    for (int i = 0; i < 3; ++i)
        g->updatePatience(6000);
    EXPECT_EQ(g->getPatience(), 1);
    EXPECT_EQ(heartFrames(g), (std::vector<int>{2, 0, 0, 0, 0}));
    EXPECT_EQ(state(g), KCustomerGroup::kStateLobby);
}

TEST_F(PatienceTest, HeartsAndMoodsFollowThePatience)
{
    auto g = arrived(CUSTOMER_TOURIST, 2);
    g->mPatienceEnabled = false;  // only the values set here
    struct Case
    {
        int patience;
        std::vector<int> hearts;
        const char* idle;
    } cases[] = {
        {10, {1, 1, 1, 1, 1}, "StandHappy"}, {7, {1, 1, 1, 2, 0}, "StandHappy"}, {6, {1, 1, 1, 0, 0}, "StandIddle"},
        {3, {1, 2, 0, 0, 0}, "StandIddle"},  {2, {1, 0, 0, 0, 0}, "StandMad"},
    };
    for (const Case& c : cases) {
        g->setPatience(c.patience);
        EXPECT_EQ(heartFrames(g), c.hearts) << c.patience;
        steps(70);  // the refresh after a lost heart comes 960 ms later
        EXPECT_EQ(strip(g), c.idle) << c.patience;
    }
    g->setPatience(12);
    EXPECT_EQ(g->getPatience(), 10) << "at most five hearts";
}

TEST_F(PatienceTest, AWholeHeartIsLostEveryTwoHalfHeartsSinceTheLastRise)
{
    auto g = arrived(CUSTOMER_FITFAN, 1);
    // Each lost heart schedules the guests' mood refresh.
    auto lost = [&](int p) {
        // No step runs between the two counts, so a higher count can only come from the
        // setPatience call.
        const size_t before = root->getMessageCount();
        g->setPatience(p);
        return root->getMessageCount() > before;
    };
    std::vector<int> lostAt;
    for (int p = 9; p >= 0; --p)
        if (lost(p))
            lostAt.push_back(p);
    EXPECT_EQ(lostAt, (std::vector<int>{8, 6, 4, 2, 0}));
    // Going from 0 to 5 is a rise, so 4 is the first half-heart lost after it and 3 the second.
    // Without the restart, 4 would count as a lost heart, as it did in the loop above.
    g->setPatience(5);
    EXPECT_FALSE(lost(4)) << "a rise restarts the count of two";
    EXPECT_TRUE(lost(3));
    EXPECT_FALSE(lost(3)) << "the same patience again changes nothing";
}

TEST_F(PatienceTest, NoDrainWhileDraggedInTheRoomOrOnTheTutorialStage)
{
    auto dragged = arrived(CUSTOMER_CLOWN, 1);
    const ZI50::TVec2 at = dragged->getCustomers().front()->getLocationSprite() + ZI50::TVec2(0, -5);
    // No mouseUp follows, so the drag lasts through the 700 steps (11.2 s) below.
    ASSERT_TRUE(stage->mouseDown((int)at.x, (int)at.y));
    ASSERT_TRUE(dragged->isDragging());
    auto inRoom = arrived(CUSTOMER_TOURIST, 1);
    inRoom->getGroupState().setState(KCustomerGroup::kStateInRoom);
    steps(700);
    EXPECT_EQ(dragged->getPatience(), 10) << "held by the player";
    EXPECT_EQ(inRoom->getPatience(), 10) << "resting in its room";

    root->removeEntity(stage);
    auto tutorial = std::make_shared<TutorialStage>();
    // A constructor cannot know the shared pointer that will own its object, so the weak reference
    // to itself is filled in by hand before the stage is added.
    tutorial->mWeakThis = tutorial;
    root->addEntity(tutorial);
    auto g = std::make_shared<KCustomerGroup>(CUSTOMER_TOURIST, 1, 0, 0, tutorial, 1);
    tutorial->addEntity(g);
    g->setPatience(10);
    g->getGroupState().setState(KCustomerGroup::kStateLobby);
    steps(700);
    EXPECT_EQ(g->getPatience(), 10) << "the tutorial never drains";
}

TEST_F(PatienceTest, ALostGroupLeavesTheLobbyOrFreesItsRoomASecondLater)
{
    auto inLobby = arrived(CUSTOMER_TOURIST, 1);
    std::shared_ptr<KRoom> r = room(ROOM_DOUBLE, 0, 1, 30);
    auto inRoom = arrived(CUSTOMER_CLOWN, 1);
    drag(inRoom, fingerOn(r));
    ASSERT_TRUE(runUntil([&] { return state(inRoom) == KCustomerGroup::kStateWaitingLuggage; }, 4000));
    // The group must hold a counter place now, or the -1 expected at the end would prove nothing.
    ASSERT_NE(inRoom->getLuggagePosition(), -1);
    // Placing the group may have scored a match, and the checks below expect the two losses alone.
    scoring->scored.clear();
    for (const auto& g : {inLobby, inRoom}) {
        g->setPatience(1);
        g->updatePatience(6000);
        EXPECT_EQ(state(g), KCustomerGroup::kStateLeaving);
    }
    steps(5);
    EXPECT_EQ(lobby->getGroups().size(), 1u) << "still there for a second";
    // With the 5 steps before, this makes 70 steps or 1120 ms, past the second after which the
    // groups go.
    steps(65);
    EXPECT_TRUE(lobby->getGroups().empty());
    EXPECT_TRUE(stage->getCustomerGroups().empty()) << "both left the level";
    EXPECT_EQ(inLobby->getEntityParent(), nullptr);
    EXPECT_EQ(r->getRoomState(), KRoom::kStateFree);
    EXPECT_TRUE(r->isVacated()) << "open for the next group";
    EXPECT_FALSE(r->getCurrentCustomer());
    EXPECT_EQ(inRoom->getLuggagePosition(), -1) << "the counter place is given back";
    EXPECT_EQ(stage->nextAvailableLuggagePosition(), 0);
    ASSERT_EQ(scoring->scored.size(), 2u);
    EXPECT_EQ(scoring->scored[0].action, CUSTOMERS_LOST);
    EXPECT_EQ(scoring->scored[1].action, CUSTOMERS_LOST);
}

TEST_F(PatienceTest, BoughtPatienceBonusesMakeGuestsWaitLonger)
{
    // A patience percentage p on a floor scales the drain there by 1 + p / 100
    // (the catalogue sells patience as negative percentages): in the lobby
    // (floor 0), and in the room by its floor's. Below -100 % the drain stops
    // rather than turning patience upwards.
    std::shared_ptr<KUpgradesManager> manager = KUpgradesManager::GetInstance();
    const std::vector<ZI50::str> header = {"id", "venue", "price", "patience", "tip", "c5",
                                           "c6", "name",  "desc",  "sup",      "zone", "rank"};
    struct Case
    {
        int lobbyBonus;
        // How many times longer a half-heart lasts, 1 / (1 + p / 100): for -20 that is 1 / 0.8 =
        // 1.25.
        float stretch;
    } cases[] = {{0, 1.0f}, {-20, 1.25f}, {-50, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lobbyBonus);
        manager->initFromRows({header, {"CALM_LOBBY_V1", "1", "10", std::to_string(c.lobbyBonus).c_str(), "0", "0", "0",
                                        "n", "d", "", "LOBY", ""}});
        manager->setUpgradePurchased("CALM_LOBBY_V1", 1, -1);
        auto g = arrived(CUSTOMER_HUNGRYMAN, 1, 0, 10);
        EXPECT_NEAR(g->getPatienceSpeed() * c.stretch, g->getPatienceSpeedBase(), 1e-9f);
        // Stops just short of the loss, and the 4 steps after it cross over. For 1.25 the
        // half-heart lasts 6250 ms: 390 - 3 = 387 steps are 6192 ms, and 391 are 6256 ms.
        steps((int)(5000 * c.stretch / 16) - 3);
        EXPECT_EQ(g->getPatience(), 10) << "a half heart lasts " << 5000 * c.stretch << " ms";
        steps(4);
        EXPECT_EQ(g->getPatience(), 9);
        manager->savePurchaseSetting("CALM_LOBBY_V1", "", "");
        lobby->removeCustomerGroup(g);
    }

    // Bad data: below -100 % the drain stops; patience never rises on its own.
    manager->initFromRows(
        {header, {"ODD_LOBBY_V1", "1", "10", "-150", "0", "0", "0", "n", "d", "", "LOBY", ""}});
    manager->setUpgradePurchased("ODD_LOBBY_V1", 1, -1);
    {
        auto g = arrived(CUSTOMER_HUNGRYMAN, 1, 0, 10);
        // 1 - 150 / 100 would be -0.5, so the speed is held at 0. The 1000 steps below are 16 s,
        // enough for three half-hearts at the normal rate.
        EXPECT_EQ(g->getPatienceSpeed(), 0.0f);
        steps(1000);
        EXPECT_EQ(g->getPatience(), 10);
        manager->savePurchaseSetting("ODD_LOBBY_V1", "", "");
        lobby->removeCustomerGroup(g);
    }

    // In a room of floor 1 the floor's own bonus holds (-50 %: twice as long).
    manager->initFromRows({header, {"CALM_FLOOR_V1", "1", "10", "-50", "0", "0", "0", "n", "d", "", "FLOOR1", ""}});
    manager->setUpgradePurchased("CALM_FLOOR_V1", 1, -1);
    std::shared_ptr<KRoom> r = room(ROOM_DOUBLE, 0, 1, 30);
    auto g = arrived(CUSTOMER_YOUNGLADIES, 2, 0);
    EXPECT_FLOAT_EQ(g->getPatienceSpeed(), g->getPatienceSpeedBase()) << "no bonus in the lobby";
    drag(g, fingerOn(r));
    ASSERT_TRUE(runUntil([&] { return state(g) == KCustomerGroup::kStateWaitingLuggage; }, 4000));
    // The floor's bonus already holds while the group waits at the door for its luggage, before it
    // is inside the room.
    EXPECT_FLOAT_EQ(g->getPatienceSpeed() * 2.0f, g->getPatienceSpeedBase());
    manager->savePurchaseSetting("CALM_FLOOR_V1", "", "");
    // The manager is shared by the whole program, so it is dropped here to keep these rows and
    // purchases out of other tests.
    KUpgradesManager::DeleteInstance();
}
