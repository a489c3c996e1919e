// KStageTutorial: what every event takes input from, when it ends and what
// it does on becoming current. The bound functions hold groups 1 to 4 by
// shared pointer, so they outlive their leaving the level's list.
// Depends on stagetutorial.h, guests/customergroup.h, characters/olvi.h,
// board/map.h, rooms/room.h, posts/*, toskel/logic/gamelogic.h.
#include "tarrowin/tutorial/stagetutorial.h"
#include "cv/gamestate.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/rooms/room.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"

namespace {

// Gives the lesson's events their behaviour. bindEvents connects event ids with the entities that
// take input, with end conditions that read group states, rooms and what mOlvi carries, and with
// entry actions that force spawns, requests and check-outs. The actions share the stage's spawn
// switch and the groups' request holds: the lesson keeps both restrictive, donePart3 loosens them
// for the last stretch, and donePart4 restores plain play before releasing the level's end.
typedef std::shared_ptr<KCustomerGroup> Group;
typedef std::list<std::weak_ptr<KGameEntity>> Entities;

const int kHeartsBlinkMs = 200;

int tutorialGroupState(const Group& group)
{
    // The -1 for a null group must differ from every group state, because forceNextRequest and
    // requestCheckOut dereference the group once a state matches.
    return group ? group->getGroupState().getState() : -1;
}

// The sprite shows and hides every interval until the owner's "Blink"
// messages are removed.
void blinkSprite(const std::shared_ptr<KGameEntity>& owner, std::shared_ptr<ZI50::TSprite> sprite, int interval)
{
    // The message holds the sprite by shared pointer, so the sprite lives at least until the
    // message is removed. Owner and "Blink" together are the key that blinkHeartsCustomer removes
    // it by.
    if (!owner || !sprite)
        return;
    KGameLogic::getInstance()->notify([sprite] { sprite->SetVisible(!sprite->IsVisible()); }, interval, owner, -1,
                                      "Blink");
}

// A group in its room shows its next request now; one not yet in its room
// is left alone.
void forceNextRequest(const Group& group)
{
    const int state = tutorialGroupState(group);
    if (state == KCustomerGroup::kStateInRoom || state == KCustomerGroup::kStateWaitingRequest)
        group->forceNextRequest();
}

// A group resting in its room (or waiting at its door) asks to check out
// now; one not yet in its room is left alone.
void requestCheckOut(const Group& group)
{
    const int state = tutorialGroupState(group);
    if (state == KCustomerGroup::kStateInRoom || state == KCustomerGroup::kStateWaitingRequest)
        group->requestCheckOut();
}

} // namespace

// --- end conditions ---

bool KStageTutorial::checkHasOnQueueCustomer(Group group, int)
{
    if (tutorialGroupState(group) != KCustomerGroup::kStateLobby)
        return false;
    // This condition has a side effect: once the group stands in the lobby, regular arrivals are
    // switched off. The event id passed in is not used.
    mSpawnEnabled = false;
    return true;
}

bool KStageTutorial::checkGoingToRoomCustomer(Group group)
{
    return tutorialGroupState(group) == KCustomerGroup::kStateWalkingToRoom;
}

bool KStageTutorial::checkGoingToRoomCustomers(Group a, Group b)
{
    // Passes when neither group is still coming or in the lobby, whatever it did next. With one
    // already in its room and the other walking the result is true, where asking both to be
    // walking at the same moment would miss it.
    for (const Group& g : {a, b}) {
        const int s = tutorialGroupState(g);
        if (s == KCustomerGroup::kStateComing || s == KCustomerGroup::kStateLobby)
            return false;
    }
    return true;
}

bool KStageTutorial::checkCustomerOnRoom(Group group)
{
    // Only kStateInRoom counts; a group in kStateWaitingRequest fails. The same test ends both the
    // luggage and the order deliveries.
    return tutorialGroupState(group) == KCustomerGroup::kStateInRoom;
}

bool KStageTutorial::checkAreOnRoomCustomers(Group a, Group b)
{
    return checkCustomerOnRoom(a) && checkCustomerOnRoom(b);
}

bool KStageTutorial::checkAreDoneCustomers(Group a, Group b)
{
    // Looks only at groups still on the level's list, so one already removed counts as done: with
    // a gone and b leaving, the result is true.
    for (const Group& g : mCustomerGroups)
        if ((g == a || g == b) && tutorialGroupState(g) != KCustomerGroup::kStateLeaving)
            return false;
    return true;
}

bool KStageTutorial::checkCarryingLuggage()
{
    return mOlvi && mOlvi->isCarryingItem(ITEM_LUGGAGE, -1);
}

bool KStageTutorial::checkCarryingTwoLuggages(int roomA, int roomB)
{
    // Both pieces must be in hand at the same check; delivering one before fetching the other does
    // not pass.
    return mOlvi && mOlvi->isCarryingItem(ITEM_LUGGAGE, roomA) && mOlvi->isCarryingItem(ITEM_LUGGAGE, roomB);
}

bool KStageTutorial::checkCarryingFood()
{
    return mOlvi && mOlvi->isCarryingItem(ITEM_FOOD, 0);
}

bool KStageTutorial::checkAreDoneLaundry()
{
    // Laundry in hand is tested as well as the rooms, since a room may no longer need cleaning
    // while its laundry is still being carried.
    if (mOlvi && mOlvi->isCarryingItem(ITEM_LAUNDRY, -1))
        return false;
    if (mMap)
        for (const auto& room : mMap->getRooms())
            if (room && room->getRoomState() == KRoom::kStateToClean)
                return false;
    return true;
}

// --- entry actions ---

void KStageTutorial::part1StartTutorial()
{
    showNextBt();
}

void KStageTutorial::part2Tutorial(Group group)
{
    showNextBt();
    // Ends the blinking that WELCOME2 started.
    blinkHeartsCustomer(group, false);
}

void KStageTutorial::blinkHeartsCustomer(Group group, bool on)
{
    if (!group)
        return;
    if (on) {
        blinkSprite(group, group->getHeartsSprite(), kHeartsBlinkMs);
        return;
    }
    // The blinking may stop while the hearts are hidden, so they are shown again explicitly.
    KGameLogic::getInstance()->removeMessages(group, "Blink");
    if (group->getHeartsSprite())
        group->getHeartsSprite()->SetVisible(true);
}

void KStageTutorial::forceTwoCustomersSpawn()
{
    // Groups 1 and 2 were brought in one at a time, by initEvents and DRAGGING_CUSTOMER2_KEY;
    // these two calls are for groups 3 and 4.
    forceSpawnFirstCustomer();
    forceSpawnFirstCustomer();
}

void KStageTutorial::forceFinalCustomersSpawn()
{
    for (int i = 0; i < 3; ++i)
        forceSpawnFirstCustomer();
}

void KStageTutorial::forceCheckOutCustomers(Group a, Group b)
{
    requestCheckOut(a);
    requestCheckOut(b);
}

void KStageTutorial::endPartDragTwoCustomers(Group a, Group b)
{
    // Neither group may be null here. Clicks move from the guests to their luggage until
    // endPartTakeTwoLuggages makes the guests clickable again.
    for (const Group& g : {a, b}) {
        g->enableClickOnLuggage(true);
        g->enableClickOnCustomer(false);
    }
}

void KStageTutorial::endPartTakeTwoLuggages(Group a, Group b)
{
    a->enableClickOnCustomer(true);
    b->enableClickOnCustomer(true);
}

void KStageTutorial::donePart3()
{
    mSpawnEnabled = true;
    forceFinalCustomersSpawn();
    // The holds go before the requests are forced. A group not yet in its room is skipped by
    // forceNextRequest but is no longer held either.
    for (const Group& g : {mThirdGroup, mFourthGroup})
        if (g)
            g->mHoldRequests = false;
    forceNextRequest(mThirdGroup);
    forceNextRequest(mFourthGroup);
}

void KStageTutorial::donePart4()
{
    // Written only while the state still reads "-1", so a later run leaves the stored value alone.
    if (ZI50::TGameState* bus = ZI50::TGameState::GetInstance())
        if (bus->GetState("TutorialEnd") == "-1")
            bus->SetState("TutorialEnd", 1);
    doneTutorial();
    // Clears what initEvents set on the scripted groups, for those still on the list.
    for (const Group& g : mCustomerGroups) {
        g->mHoldRequests = false;
        g->mForcedRoomNum = -1;
    }
    queueScreenCall("HideButtonSkip();");
    mSpawnEnabled = true;
    setAllCustomerPauseRequest(false);
    // Comes last because it checks the level's end at once, and by then arrivals and requests are
    // back to normal.
    releaseLevelEnd();
}

void KStageTutorial::setAllCustomerPauseRequest(bool hold)
{
    for (const Group& g : mCustomerGroups)
        g->mHoldRequests = hold;
}

// --- binding ---

void KStageTutorial::bindEvents(const std::vector<Group>& groups)
{
    // Needs at least four entries, as the indexing is unchecked; initEvents returns early when
    // there are fewer.
    const Group g1 = groups[0], g2 = groups[1], g3 = groups[2], g4 = groups[3];
    // Input entities are held weakly, so these lists do not keep the table, the trash or a room
    // alive.
    const std::weak_ptr<KGameEntity> table = getBuffetTable();
    const std::weak_ptr<KGameEntity> trash = mTrash;
    Entities rooms;
    // Without a map, CLEAN_ROOMS takes input from the trash alone.
    if (mMap)
        for (const auto& room : {mMap->getRoom(102), mMap->getRoom(202), mMap->getFirstLaundry()})
            rooms.push_back(std::weak_ptr<KGameEntity>(room));
    rooms.push_back(trash);

    setEventInputEntitys(DRAGGING_CUSTOMER_KEY, {g1});
    setEventInputEntitys(TAKE_CUSTOMER_LUGGAGE, {g1});
    setEventInputEntitys(TAKE_CUSTOMER_LUGGAGE2, {g1});
    setEventInputEntitys(DRAGGING_CUSTOMER2_KEY, {g2});
    setEventInputEntitys(TAKE_CUSTOMER2_LUGGAGE, {g2});
    setEventInputEntitys(TAKE_CUSTOMER2_LUGGAGE2, {g2});
    setEventInputEntitys(GIVE_CUSTOMER_ORDER, {g1, table});
    setEventInputEntitys(GIVE_CUSTOMER_ORDER2, {g1, table});
    setEventInputEntitys(GIVE_CUSTOMER2_ORDER, {g2, table});
    setEventInputEntitys(GIVE_CUSTOMER2_ORDER2, {g2, table});
    setEventInputEntitys(DROP_TRASH, {trash});
    // From DROP_TRASH through the three events of groups 3 and 4, the trash stays among the input
    // entities.
    setEventInputEntitys(CHECK_OUT_CUSTOMERS, {g2, g1, trash});
    setEventInputEntitys(CLEAN_ROOMS, rooms);
    for (int id : {DRAGGING_CUSTOMER23_KEY, TAKE_CUSTOMER_LUGGAGE23, TAKE_CUSTOMER2_LUGGAGE23})
        setEventInputEntitys(id, {g3, g4, trash});

    // The functions bound from here on capture a raw this, so they must not outlive the stage.
    // Some events, such as WELCOME and DROP_TRASH, get no end condition here.
    setEventEndCondition(START_FLOW_TUTORIAL1, [this, g1] { return checkHasOnQueueCustomer(g1, 4); });
    setEventEndCondition(DRAGGING_CUSTOMER_KEY, [this, g1] { return checkGoingToRoomCustomer(g1); });
    setEventEndCondition(TAKE_CUSTOMER_LUGGAGE, [this] { return checkCarryingLuggage(); });
    setEventEndCondition(TAKE_CUSTOMER_LUGGAGE2, [this, g1] { return checkCustomerOnRoom(g1); });
    setEventEndCondition(DRAGGING_CUSTOMER2_KEY, [this, g2] { return checkGoingToRoomCustomer(g2); });
    setEventEndCondition(TAKE_CUSTOMER2_LUGGAGE, [this] { return checkCarryingLuggage(); });
    setEventEndCondition(TAKE_CUSTOMER2_LUGGAGE2, [this, g2] { return checkCustomerOnRoom(g2); });
    // Orders run in two events: the first ends with food in hand, the second when the group is
    // back to kStateInRoom. The luggage events are paired the same way.
    setEventEndCondition(GIVE_CUSTOMER_ORDER, [this] { return checkCarryingFood(); });
    setEventEndCondition(GIVE_CUSTOMER_ORDER2, [this, g1] { return checkCustomerOnRoom(g1); });
    setEventEndCondition(GIVE_CUSTOMER2_ORDER, [this] { return checkCarryingFood(); });
    setEventEndCondition(GIVE_CUSTOMER2_ORDER2, [this, g2] { return checkCustomerOnRoom(g2); });
    setEventEndCondition(CHECK_OUT_CUSTOMERS, [this, g1, g2] { return checkAreDoneCustomers(g1, g2); });
    setEventEndCondition(CLEAN_ROOMS, [this] { return checkAreDoneLaundry(); });
    setEventEndCondition(DRAGGING_CUSTOMER23_KEY, [this, g3, g4] { return checkGoingToRoomCustomers(g3, g4); });
    setEventEndCondition(TAKE_CUSTOMER_LUGGAGE23, [this] { return checkCarryingTwoLuggages(102, 202); });
    setEventEndCondition(TAKE_CUSTOMER2_LUGGAGE23, [this, g3, g4] { return checkAreOnRoomCustomers(g3, g4); });

    KGameState& events = getEventState();
    events.setStateFunction(START_FLOW_TUTORIAL1, [this] { part1StartTutorial(); });
    events.setStateFunction(WELCOME2, [this, g1] { blinkHeartsCustomer(g1, true); });
    events.setStateFunction(DRAGGING_CUSTOMER_KEY, [this, g1] { part2Tutorial(g1); });
    // Group 2 is called in only as its own key lesson begins.
    events.setStateFunction(DRAGGING_CUSTOMER2_KEY, [this] { forceSpawnFirstCustomer(); });
    events.setStateFunction(GIVE_CUSTOMER_ORDER, [g1] { forceNextRequest(g1); });
    events.setStateFunction(GIVE_CUSTOMER2_ORDER, [g2] { forceNextRequest(g2); });
    events.setStateFunction(CHECK_OUT_CUSTOMERS, [this, g1, g2] { forceCheckOutCustomers(g1, g2); });
    events.setStateFunction(DRAGGING_CUSTOMER23_KEY, [this] { forceTwoCustomersSpawn(); });
    // The endPart actions close the step before: entering this event means both keys have been
    // dragged, so the luggage becomes clickable now.
    events.setStateFunction(TAKE_CUSTOMER_LUGGAGE23, [this, g3, g4] { endPartDragTwoCustomers(g3, g4); });
    events.setStateFunction(TAKE_CUSTOMER2_LUGGAGE23, [this, g3, g4] { endPartTakeTwoLuggages(g3, g4); });
    events.setStateFunction(TRY_YOU, [this] { donePart3(); });
    events.setStateFunction(END_LEVEL, [this] { donePart4(); });
    // An event file whose final step leads straight back to idle still lets
    // the level end.
    events.setStateFunction(IDLE, [this] {
        // Idle alone is not enough: the end is released only once FINAL_LAUNDRY is done. If
        // END_LEVEL has already released it, this changes nothing.
        std::shared_ptr<sEventData> final = getEvent(FINAL_LAUNDRY);
        if (final && final->done)
            releaseLevelEnd();
    });
}
