// Autoplayer: the pointer, the points it taps, the drags and the moment of
// each decision (see autoplayer.h); the heroine's plans are in
// autoplayer_heroine.cpp.
#include "autoplayer.h"
#include "cv/dbg.h"
#include "cv/drawspec.h"
#include "tarrowin/board/map.h"
#include "tarrowin/board/obstaclejar.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/characters/itemcarrying.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/request.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/closetshelf.h"
#include "tarrowin/posts/dogfoodbag.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/newspaperpost.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/posts/wakeupphone.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/actionsqueue.h"
#include "toskel/input/gameevent.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <typeinfo>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace autoplay {

namespace {

typedef KCustomerGroup G;
// This value travels in the same kind field as the mouse event types, so it must differ from each
// of them. Step() takes it out of the queue and ends the step there, without sending it.
const int kFrameBreak = 0;     // ends the pointer events of one step
// A drag spends one step on the press, one on each move and one on the release. With four moves
// that is 6 steps, or 96 ms of game time at 16 ms a step.
const int kDragMoves = 4;      // moves between the press and the release of a drag
// These two work together in coolingDown(): a key gets four tries in the 8000 ms counted from its
// first try.
const int kRetryWindowMs = 8000;
const int kRetriesInWindow = 4;
// The heroine is busy with this many groups waiting for her; a lobby group
// is then placed only once its patience fell to kLobbyPatience half-hearts.
const int kBusyGroups = 2;
const int kLobbyPatience = 2;

// A double takes a group of any size, while every other room type takes two guests at most, so a
// group of three fits a double only. Whether the room is free or clean is left for the caller to
// check.
bool fits(const KRoom& room, int guests)
{
    return room.getType() == ROOM_DOUBLE || guests <= 2;
}

// These runs draw nothing of the board but the heroine (autoplay_world.cpp),
// and an animation moves on only as it is drawn: a look sees each wake-up
// clock as the level's window draws it now, the calm clock of a call waiting
// to ring, or a frame of a ringing one's burst. Drawn off the screen.
void drawClocks(const KStage& stage)
{
    for (const auto& group : stage.getCustomerGroups()) {
        const std::shared_ptr<KGameAnimatedSprite> clock = group ? group->getWakeUpClock() : nullptr;
        if (clock && clock->IsShownOnScreen())
            clock->Draw(ZI50::TDrawSpec(ZI50::TVec2(-4000.0f, 0.0f), 1.0f, 1.0f, 0), -1);
    }
}

} // namespace

// The defaults of Limits are this player: a look every 96 ms, any number of taps, and requests
// known before their bubbles show.
Limits QuickPlayer()
{
    return Limits();
}

Limits PlayersLimits()
{
    Limits limits;
    limits.decideEveryMs = 1000;
    limits.tapsPerLook = 3;
    limits.bubblesOnly = true;
    return limits;
}

// The argument goes straight into mayTap()'s test, where 0 or less means no limit at all rather
// than no taps.
Limits SlowerPlayer(int tapsPerLook)
{
    Limits limits;
    limits.decideEveryMs = 3000;
    limits.tapsPerLook = tapsPerLook;
    limits.bubblesOnly = true;
    return limits;
}

// One tap a look and the bubbles-only rule carry over from SlowerPlayer(1), so a change there
// changes this player too. The interval alone is raised, from 3000 to 5000 ms.
Limits NewPlayer()
{
    Limits limits = SlowerPlayer(1);
    limits.decideEveryMs = 5000;
    return limits;
}

Limits LimitsFromEnv()
{
    // getenv gives null for an unset variable, and a std::string must not be built from null,
    // hence the test before the value is used.
    const std::string player = getenv("AUTOPLAY_PLAYER") ? getenv("AUTOPLAY_PLAYER") : "";
    if (player == "limits")
        return PlayersLimits();
    // The digit stands at index 6, right after the six letters of "slower": for "slower2", '2' -
    // '0' gives 2. The exact comparison keeps the index in range and the result at 1 or 2.
    if (player == "slower1" || player == "slower2")
        return SlowerPlayer(player[6] - '0');
    if (player == "new")
        return NewPlayer();
    // An unset variable and a name not matched above both end here, so a misspelt player runs as
    // the quick one without a message.
    return QuickPlayer();
}

// One step runs in a fixed order: decide if a look is due, send this step's pointer events, run
// the logic, close lesson boxes, then observe. What decide() queues can therefore start in the
// same step, and observe() sees the board after the logic has moved.
void Autoplayer::Step()
{
    // A look waits until the earlier taps and drags have all been sent, so a new plan never mixes
    // with the events of an old one. A look due in the middle of a drag comes late.
    if (mPending.empty() && mWorld.elapsed() >= mNextDecision) {
        // The next look is counted from now and not from the time this one was due, so late looks
        // don't pile up and follow each other at once.
        mNextDecision = mWorld.elapsed() + mLimits.decideEveryMs;
        mTapsThisLook = 0;
        decide();
    }
    // Events go out up to the next frame break, so a tap's move, press and release share one step.
    // Three queued taps need three steps, 48 ms.
    while (!mPending.empty()) {
        // The event is copied before pop_front(), which would leave a reference to the front
        // element dangling.
        const Pointer p = mPending.front();
        mPending.pop_front();
        if (p.kind == kFrameBreak)
            break;
        send(p);
    }
    mWorld.Step();
    mWorld.CloseLessonBoxes();
    observe();
}

// With a first arrival at 5000 ms, a last one at 95000 ms and a level of 120000 ms the spread is
// 0.75. A single arrival gives 0, as do no arrivals (firstArrivalMs still -1) and a level without
// length.
double PaceReport::ArrivalSpread(int levelMs) const
{
    if (levelMs <= 0 || firstArrivalMs < 0)
        return 0.0;
    return (double)(lastArrivalMs - firstArrivalMs) / levelMs;
}

std::string PaceRow(int level, const KStage& stage, const PaceReport& pace, int levelMs)
{
    char row[256];
    // The margin is a rounded percentage of the goal: a score of 1150 against a goal of 1000
    // prints as +15%, and 900 as -10%. A goal of 0 gives a margin of 0 instead of a division by
    // zero.
    const int margin = stage.mGoal > 0 ? (int)std::lround(100.0 * (stage.mScore - stage.mGoal) / stage.mGoal) : 0;
    std::snprintf(row, sizeof row, "| %d | %d | %d-%d | %d%% | %d | %d%% | %d | %d | %+d%% | %d | %d |", level,
                  pace.arrivals, pace.firstArrivalMs / 1000, pace.lastArrivalMs / 1000,
                  (int)std::lround(100 * pace.ArrivalSpread(levelMs)), pace.mostInLobby,
                  (int)std::lround(100 * pace.IdleShare()), stage.mScore, stage.mGoal, margin, stage.mStarBucks,
                  pace.lostForWantOfRoom);
    return row;
}

// The method works by comparing with what the last step left behind: the arrivals counted so far
// and the set of groups then in the lobby. It has to run after every step, or a group could leave
// the lobby unnoticed.
void Autoplayer::observe()
{
    const std::shared_ptr<KStage> stage = mWorld.stage();
    if (!stage)
        return;
    const int now = mWorld.elapsed();
    // Groups that arrive in the same step share one arrival time, and the count takes them all at
    // once.
    if (stage->mArrivedGroups > mPace.arrivals) {
        mPace.arrivals = stage->mArrivedGroups;
        if (mPace.firstArrivalMs < 0)
            mPace.firstArrivalMs = now;
        mPace.lastArrivalMs = now;
    }
    int inLobby = 0;
    // The new set is filled while mInLobby still holds the last step's groups. A group that was
    // there and is now leaving ran out of patience in the lobby; one that went to a room has
    // another state and isn't counted.
    std::set<const KCustomerGroup*> lobby;
    for (const auto& group : stage->getCustomerGroups()) {
        const int state = group->getGroupState().getState();
        inLobby += state == G::kStateLobby;
        if (state == G::kStateLobby)
            lobby.insert(group.get());
        else if (state == G::kStateLeaving && mInLobby.count(group.get()))
            noteLostInLobby(*stage, *group);
        // insert() reports true just the first time a group is added, so a haunting that lasts
        // many steps counts once.
        if (group->isAffectedByGhost() && mHaunted.insert(group.get()).second)
            ++mCounts.hauntings;
    }
    // The swap must follow the loop, which still needs the old set. The pointers serve as
    // identities and are not followed.
    mInLobby.swap(lobby);
    mPace.mostInLobby = std::max(mPace.mostInLobby, inLobby);
    ++mPace.steps;
    const std::shared_ptr<KOlvi> olvi = stage->mOlvi;
    const std::shared_ptr<KActionsQueue> queue = stage->getActionsQueue();
    // A walk or a task is always a queued action; the ride and the mopping
    // are counted as work too.
    if (olvi && queue && queue->getActionCount() == 0 && !olvi->isOlviOnElevator() && !olvi->isMopping())
        ++mPace.idleSteps;
}

// A single room that is free, vacated, without jacuzzi water to clean and large enough ends the
// search, and the loss is then put down to the player's pace. These are the conditions planDrag()
// sets for a room, so the two should change together. A group of three with only singles free
// raises both counters.
void Autoplayer::noteLostInLobby(const KStage& stage, const KCustomerGroup& group)
{
    ++mPace.lostInLobby;
    const int guests = (int)group.getCustomers().size();
    const std::shared_ptr<KMap> map = stage.getMap();
    if (map)
        for (const auto& room : map->getRooms())
            if (room && room->getRoomState() == KRoom::kStateFree && room->isVacated() &&
                !room->needCleanWaterJacuzzi() && fits(*room, guests))
                return;
    ++mPace.lostForWantOfRoom;
    if (traceOn())
        ZI50::cvWriteDbg("autoplay: %d ms: a group of %d lost in the lobby, no free room fits it", mWorld.elapsed(),
                         guests);
}

// The limit counts from the current game time, so a test can call this several times to play on in
// stretches. A return of kRunning means the time ran out before the level ended.
Outcome Autoplayer::Play(int maxMs)
{
    const int end = mWorld.elapsed() + maxMs;
    while (mWorld.outcome() == Outcome::kRunning && mWorld.elapsed() < end)
        Step();
    return mWorld.outcome();
}

void Autoplayer::send(const Pointer& p)
{
    KGameMouseEvent event(p.x, p.y, (eInputEventType)p.kind, mWorld.elapsed());
    event.InvokeEvent();
    if (traceOn() && p.kind == kEventMouseDown) {
        // The taker is held weakly, so lock() may give null. The casts below pass null on, and the
        // trace then says "nothing".
        const std::shared_ptr<KGameEntity> taker = KGameEntity::lastPressTaker().lock();
        std::shared_ptr<KCustomerGroup> group = std::dynamic_pointer_cast<KCustomerGroup>(taker);
        // A press on one guest is traced to the guest's parent group, so that the room number can
        // be shown for it as well.
        if (!group && std::dynamic_pointer_cast<KCustomer>(taker))
            group = std::dynamic_pointer_cast<KCustomerGroup>(taker->getEntityParent());
        const auto room = group ? group->getRoom() : std::dynamic_pointer_cast<KRoom>(taker);
        ZI50::cvWriteDbg("autoplay: %d ms: the press at %d, %d reached %s%s", mWorld.elapsed(), p.x, p.y,
                         taker ? typeid(*taker).name() : "nothing",
                         room ? (" of room " + std::to_string(room->getNumber())).c_str() : "");
    }
}

// Asking counts as a try, so call this only when about to act. Tries at 1000, 2000, 3000 and 4000
// ms pass, further ones up to 9000 ms are refused, and one at 9001 ms opens a new window.
bool Autoplayer::coolingDown(const std::string& key)
{
    const int now = mWorld.elapsed();
    // A key not seen before is created with zero tries, which the next test takes as the start of
    // a window.
    auto& entry = mTries[key];
    if (entry.second == 0 || now - entry.first > kRetryWindowMs)
        entry = std::make_pair(now, 0);
    if (entry.second >= kRetriesInWindow)
        return true;
    ++entry.second;
    return false;
}

// This only queues the tap; Step() sends it. The look's budget is checked before anything is
// counted, so a refused tap leaves the counters and the queue as they were.
bool Autoplayer::tapAt(int x, int y, const char* what)
{
    if (!mayTap())
        return false;
    ++mTapsThisLook;
    if (traceOn())
        ZI50::cvWriteDbg("autoplay: %d ms: tap %s at %d, %d", mWorld.elapsed(), what, x, y);
    mPending.push_back({kEventMouseMove, x, y});
    mPending.push_back({kEventMouseDown, x, y});
    mPending.push_back({kEventMouseUp, x, y});
    mPending.push_back({kFrameBreak, 0, 0});
    ++mCounts.taps;
    return true;
}

// False has two causes: no visible point, which raises noPoint, or a look with no taps left, which
// doesn't.
bool Autoplayer::tapAim(const aim::Frame& picture, const std::string& what, const KGameEntity* own)
{
    int x = 0, y = 0;
    if (picture.empty() || !aim::InSight(picture, aim::Figures(*mWorld.stage(), own), &x, &y)) {
        if (traceOn())
            ZI50::cvWriteDbg("autoplay: %d ms: %s is not in sight", mWorld.elapsed(), what.c_str());
        ++mCounts.noPoint;
        return false;
    }
    if (traceOn() && (x != picture.midX() || y != picture.midY()))
        for (const aim::Frame& f : aim::Figures(*mWorld.stage(), own))
            if (picture.midX() >= f.x0 && picture.midX() < f.x1 && picture.midY() >= f.y0 && picture.midY() < f.y1)
                ZI50::cvWriteDbg("autoplay: the middle of %s %s lies under %s", what.c_str(), picture.show().c_str(), f.show().c_str());
    return tapAt(x, y, what.c_str());
}

bool Autoplayer::tapMiddle(const aim::Frame& picture, const std::string& what)
{
    if (picture.empty()) {
        ++mCounts.noPoint;
        return false;
    }
    return tapAt(picture.midX(), picture.midY(), what.c_str());
}

// The group whose figures are ignored is the one given, or else the room's current guests. If the
// door's middle is covered, the guests of that group who overlap the door are tried in turn, and
// the door's visible part is the last resort.
bool Autoplayer::tapRoom(const std::shared_ptr<KRoom>& room, const KCustomerGroup* group)
{
    if (!room)
        return false;
    const std::shared_ptr<KCustomerGroup> current = room->getCurrentCustomer();
    const KCustomerGroup* own = group ? group : current.get();
    const aim::Frame door = aim::DoorPicture(*room);
    const std::string what = "room " + std::to_string(room->getNumber());
    // Where another figure (a ghost, a passing guest) stands over the door's
    // middle, a player serving the group at the door taps its guests.
    int x = 0, y = 0;
    const std::vector<aim::Frame> figures = aim::Figures(*mWorld.stage(), own);
    // InSight() can succeed with a point other than the middle, so the point is compared as well:
    // a partly covered door counts as hidden too.
    const bool hidden = !aim::InSight(door, figures, &x, &y) || x != door.midX() || y != door.midY();
    if (own && !door.empty() && hidden)
        for (const auto& guest : own->getCustomers())
            if (guest && aim::BodyPicture(*guest).overlaps(door) && tapAim(aim::BodyPicture(*guest), what, own))
                return true;
    return tapAim(door, what, own);
}

bool Autoplayer::tapGroup(const std::shared_ptr<KCustomerGroup>& group)
{
    const std::shared_ptr<KRoom> room = group->getRoom();
    const aim::Frame bubble = aim::BubblePicture(*group);
    if (bubble.empty() || !room)
        return tapRoom(room);
    return tapAim(bubble, "the bubble of room " + std::to_string(room->getNumber()), group.get());
}

// Food is aimed at a single dish and returns from inside the switch; the other kinds choose a post
// that is tapped at the end. Only food looks at sub. A kind without a post on this level returns
// false and leaves noPoint alone.
bool Autoplayer::tapPostFor(int kind, int sub)
{
    const std::shared_ptr<KStage> stage = mWorld.stage();
    std::shared_ptr<KItemPost> post;
    switch (kind) {
    case ITEM_FOOD:
        if (const auto buffet = stage->getBuffetTable()) {
            // The dish asked for (a request of any dish takes the first).
            const std::vector<int> dishes = buffet->getDishes();
            // The slot has to lie within both the dish list and the table's slots. A negative sub
            // matches the first slot, and a dish that isn't on the table falls out of the loop and
            // counts as noPoint.
            for (int slot = 0; slot < (int)dishes.size() && slot < KBuffetTable::kSlots; ++slot)
                if (sub < 0 || buffet->getFoodType(slot) == sub)
                    return tapAim(aim::DishPicture(*buffet, slot), "dish " + std::to_string(slot));
            ++mCounts.noPoint;
        }
        return false;
    case ITEM_TOWEL:
        if (stage->mCloset)
            post = stage->mCloset->getTowelPost();
        break;
    case ITEM_PILLOW:
        if (stage->mCloset)
            post = stage->mCloset->getPillowPost();
        break;
    case ITEM_FRUIT: post = stage->mFruitPost; break;
    case ITEM_NEWSPAPER: post = stage->mNewspaperPost; break;
    case ITEM_BEVERAGE:
        if (!stage->mBeverageDispensers.empty())
            post = stage->mBeverageDispensers.front();
        break;
    case ITEM_MOP: post = stage->mMopPost; break;
    default: break;
    }
    if (!post)
        return false;
    return tapAim(aim::PostPicture(*post), typeid(*post).name());
}

// The order of the checks matters: the lesson's Next comes before the isRunning() test, since the
// stage stands still behind the box and the test would return first. Then come the lobby drag and,
// if she is free, the heroine's plan.
void Autoplayer::decide()
{
    const std::shared_ptr<KStage> stage = mWorld.stage();
    if (!stage || stage->isLoading() || mWorld.outcome() != Outcome::kRunning)
        return;
    // A lesson box that holds the board (the stage stands still behind it)
    // asks for its Next button: a player reads it and presses Next.
    if (mWorld.LessonNextShown() && mayTap()) {
        // Next is pressed through its command and not through tapAt(), so the look's budget and
        // the tap count are kept up by hand here.
        ++mTapsThisLook;
        ++mCounts.taps;
        if (traceOn())
            ZI50::cvWriteDbg("autoplay: %d ms: Next under the lesson's box", mWorld.elapsed());
        mWorld.PressLessonNext();
        return;
    }
    if (!stage->isRunning())
        return;
    drawClocks(*stage);
    const std::shared_ptr<KActionsQueue> queue = stage->getActionsQueue();
    const int queued = queue ? queue->getActionCount() : 0;
    if (traceOn() && mWorld.elapsed() >= mNextSummary) {
        mNextSummary = mWorld.elapsed() + 5000;
        std::string board;
        // Each group shows as room:state/patience, with room 0 for a group that has none: 12:3/6
        // is room 12, state 3, patience 6.
        for (const auto& g : stage->getCustomerGroups())
            board += " " + std::to_string(g->getRoom() ? g->getRoom()->getNumber() : 0) + ":" +
                     std::to_string(g->getGroupState().getState()) + "/" + std::to_string(g->getPatience());
        board += " |";
        for (const auto& room : stage->getMap()->getRooms())
            if (room && room->getRoomState() == KRoom::kStateToClean)
                board += " dirty " + std::to_string(room->getNumber());
        for (const auto& room : stage->getMap()->getRooms())
            if (room && room->needCleanWaterJacuzzi())
                board += " water " + std::to_string(room->getNumber());
        for (const auto& vase : stage->getObstacleJarList())
            if (vase && vase->isBroken())
                board += " vase " + std::to_string((int)vase->getLocation().x) + ":" +
                         std::to_string((int)vase->getLocation().y);
        for (const auto& dog : stage->mDogs)
            if (dog && dog->isBarking())
                board += " barking";
        // The loop runs over the addresses of the two lists, and comparing the address tells which
        // word to write.
        for (const auto* list : {&stage->mBlackOutSwitches, &stage->mFireAlarmSwitches})
            for (const auto& sw : *list)
                if (sw && sw->isOn())
                    board += list == &stage->mBlackOutSwitches ? " blackout" : " fire alarm";
        for (const auto& item : stage->mOlvi->getCarryingItems())
            board += " holds " + std::to_string((int)item->kind);
        board += " | " + std::to_string(queued) + " queued";
        board += stage->mOlvi->isMopping() ? ", mopping" : "";
        board += stage->mOlvi->isShakingHead() ? ", shaking her head" : "";
        if (const auto body = stage->mOlvi->getAnim())
            board += std::string(", strip ") + body->getCurrentStrip().c_str() +
                     (body->IsPlaying(-1) ? " playing" : " still") + (body->GetParent() ? "" : " (lent)");
        ZI50::cvWriteDbg("autoplay: %d ms: board%s", mWorld.elapsed(), board.c_str());
    }
    // A plan is judged once, at the first look after its taps went out. It started with an empty
    // queue, so a queue still empty now counts as a missed tap.
    if (mPlanRunning) {
        mPlanRunning = false;
        if (queued <= mQueuedBefore)
            ++mCounts.missedTaps;
    }
    // The quick player looks again soon; a look of the player's limits
    // may both drop a group on a room and give her the next task.
    if (planDrag() && mLimits.tapsPerLook <= 0)
        return;
    const std::shared_ptr<KOlvi> olvi = stage->mOlvi;
    if (!olvi || queued > 0 || olvi->isShakingHead() || olvi->isMopping())
        return;
    mQueuedBefore = queued;
    if (planHeroine()) {
        mPlanRunning = true;
        ++mCounts.plans;
    } else if (traceOn()) {
        ZI50::cvWriteDbg("autoplay: %d ms: nothing to plan", mWorld.elapsed());
    }
}

// At most one group is dragged in a look: the first in the stage's order that may be moved, has a
// fitting room and isn't cooling down. Groups that fail a check are passed over so that those
// behind them get their turn.
bool Autoplayer::planDrag()
{
    const std::shared_ptr<KStage> stage = mWorld.stage();
    const std::shared_ptr<KMap> map = stage->getMap();
    if (!map)
        return false;
    // Groups that wait for her (a bag, a request, a check-out). Each group
    // placed brings more work; while she has plenty, a group stays in the
    // lobby until it grows impatient.
    int waiting = 0;
    for (const auto& group : stage->getCustomerGroups()) {
        const int state = group->getGroupState().getState();
        waiting += state == G::kStateWalkingToRoom || state == G::kStateWaitingLuggage ||
                   state == G::kStateWaitingRequest || state == G::kStateWaitingCheckOut;
    }
    for (const auto& group : stage->getCustomerGroups()) {
        if (group->getGroupState().getState() != G::kStateLobby || !group->isClickOnCustomerEnabled() ||
            group->getCustomers().empty())
            continue;
        // With two groups already waiting for her, a lobby group with patience 3 stays where it is
        // and one with patience 2 is placed.
        if (waiting >= kBusyGroups && group->getPatience() > kLobbyPatience)
            continue;
        const int guests = (int)group->getCustomers().size();
        std::shared_ptr<KRoom> best;
        int bestScore = -1;
        for (const auto& room : map->getRooms()) {
            if (!room || room->getRoomState() != KRoom::kStateFree || !room->isVacated() ||
                room->needCleanWaterJacuzzi() || !fits(*room, guests))
                continue;
            // A room no bigger than needed (a double is kept for a group of
            // three while a single takes this one), then the points of the
            // group's colour and wished floor, then the lower floors.
            const bool floorWished = group->mPrefFloor > 0 && room->getFloor() == group->mPrefFloor;
            // Size outweighs colour and floor together: for a pair, a plain single on floor 2
            // scores 500 + 3 = 503, while a double there with the right colour and wished floor
            // scores 200 + 250 + 3 = 453. For a group of three each double gets the 500, so colour
            // and floor decide. On a tie the earlier room stays.
            const int score = (room->getColor() == group->getColor() ? 200 : 0) + (floorWished ? 250 : 0) +
                              (room->getType() == ROOM_DOUBLE && guests <= 2 ? 0 : 500) + (5 - room->getFloor());
            if (score > bestScore) {
                bestScore = score;
                best = room;
            }
        }
        // No fitting room for this group: a smaller group behind it may
        // still find one.
        if (!best)
            continue;
        // The group's address gives each group its own tries, and the prefix keeps them apart from
        // other keys in the same map. The try is counted even if a picture turns out empty below.
        const std::string key = "drag " + std::to_string((long)group.get());
        if (coolingDown(key))
            continue;
        // The group is taken by its picture and dropped on the room's door,
        // the finger a little below the door's middle: the group hangs from
        // the key over the finger.
        const aim::Frame from = aim::LobbyGroupPicture(*group);
        const aim::Frame door = aim::DoorPicture(*best);
        if (from.empty() || door.empty()) {
            ++mCounts.noPoint;
            continue;
        }
        if (!mayTap())
            return false;
        ++mTapsThisLook;
        const int gx = from.midX(), gy = from.midY();
        const int rx = door.midX(), ry = door.midY() + kScaled(10);
        if (traceOn())
            ZI50::cvWriteDbg("autoplay: %d ms: drag a group of %d to room %d", mWorld.elapsed(), guests,
                             best->getNumber());
        // The press gets a step of its own, so the logic runs once with the group held before the
        // pointer moves.
        mPending.push_back({kEventMouseMove, gx, gy});
        mPending.push_back({kEventMouseDown, gx, gy});
        mPending.push_back({kFrameBreak, 0, 0});
        for (int i = 1; i <= kDragMoves; ++i) {
            // Multiplying before dividing makes the last move land exactly on the target: from x
            // 100 to 300 the moves go to 150, 200, 250 and 300, and the release comes at that same
            // point.
            mPending.push_back({kEventMouseMove, gx + (rx - gx) * i / kDragMoves, gy + (ry - gy) * i / kDragMoves});
            mPending.push_back({kFrameBreak, 0, 0});
        }
        mPending.push_back({kEventMouseUp, rx, ry});
        mPending.push_back({kFrameBreak, 0, 0});
        ++mCounts.drags;
        return true;
    }
    return false;
}

} // namespace autoplay
