// Autoplayer: the heroine's plans (see autoplayer.h): disasters, the
// groups' luggage, requests, wake-up calls and check-outs, barking dogs,
// cleaning, the laundry, the bin and fruit baskets. Each plan queues one or two taps.
#include "autoplayer.h"
#include "cv/dbg.h"
#include "tarrowin/board/map.h"
#include "tarrowin/board/obstaclejar.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/characters/itemcarrying.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customerdog.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/request.h"
#include "tarrowin/posts/dogfoodbag.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/posts/wakeupphone.h"
#include "tarrowin/rooms/room.h"
#include "toskel/media/gamesprite.h"
#include <algorithm>
#include <map>
#include <vector>

namespace autoplay {

namespace {

typedef KCustomerGroup G;
// The dish number of dog food.
const int kDogFood = 5;
// A group this close to leaving (in half-hearts) is served before fetching.
const int kUrgentPatience = 2;

// Kinds the heroine fetches from a post before she hands them over.
bool fetched(int kind)
{
    return kind == ITEM_FOOD || kind == ITEM_TOWEL || kind == ITEM_PILLOW || kind == ITEM_FRUIT ||
           kind == ITEM_NEWSPAPER || kind == ITEM_BEVERAGE || kind == ITEM_MOP;
}

int carried(const KOlvi& olvi, int kind, int sub)
{
    int n = 0;
    for (const auto& item : olvi.getCarryingItems())
        if (item && item->kind == kind && (sub < 0 || item->subKind == sub))
            ++n;
    return n;
}

} // namespace


bool Autoplayer::planHeroine()
{
    const std::shared_ptr<KStage> stage = mWorld.stage();
    const std::shared_ptr<KOlvi> olvi = stage->mOlvi;
    if (planDisasters())
        return true;
    // Bags go to the laundry once her hands are full or nobody waits.
    if (carried(*olvi, ITEM_LAUNDRY, -1) > 0 && !olvi->hasFreeLocCarrying()) {
        for (const auto& room : stage->getMap()->getRooms())
            if (room && room->getRoomState() == KRoom::kStateLaundry && !coolingDown("laundry"))
                return tapRoom(room);
    }
    std::vector<std::shared_ptr<KCustomerGroup>> groups;
    for (const auto& g : stage->getActiveCustomers())
        groups.push_back(g);
    // The least patient first. Her two hands save trips: while one is free
    // she fetches what the groups wait for (bags at the counter, requested
    // items at their posts), then serves them; a group about to leave is
    // served first.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto& a, const auto& b) { return a->getPatience() < b->getPatience(); });
    // A check-out first: one trip scores, ends the group's stay and frees
    // its room.
    for (const auto& g : groups)
        if (g->getGroupState().getState() == G::kStateWaitingCheckOut && planForGroup(g, Trip::kServe))
            return true;
    for (const auto& g : groups)
        if (g->getPatience() <= kUrgentPatience && planForGroup(g, Trip::kServe))
            return true;
    // What nobody asks for any more would keep a hand busy: into the bin.
    if (planLeftovers())
        return true;
    // Guests waiting in the lobby need clean rooms.
    bool lobbyWaits = false;
    for (const auto& g : stage->getCustomerGroups())
        lobbyWaits = lobbyWaits || g->getGroupState().getState() == G::kStateLobby;
    if (lobbyWaits && planCleaning())
        return true;
    if (planBags(groups))
        return true;
    for (const auto& g : groups)
        if (planForGroup(g, Trip::kFetch))
            return true;
    for (const auto& g : groups)
        if (planForGroup(g, Trip::kServe))
            return true;
    if (planCleaning())
        return true;
    if (carried(*olvi, ITEM_LAUNDRY, -1) > 0) {
        for (const auto& room : stage->getMap()->getRooms())
            if (room && room->getRoomState() == KRoom::kStateLaundry && !coolingDown("laundry"))
                return tapRoom(room);
    }
    return planLeftovers() || planFruitBaskets();
}

bool Autoplayer::planBags(const std::vector<std::shared_ptr<KCustomerGroup>>& groups)
{
    // Bags before requested items when several wait at the counter: a
    // group at its door does nothing else until its bag comes, and two bags
    // make one trip.
    const std::shared_ptr<KOlvi> olvi = mWorld.stage()->mOlvi;
    const auto awaitsBag = [](const KCustomerGroup& g) {
        const int state = g.getGroupState().getState();
        return state == G::kStateWaitingLuggage || state == G::kStateWalkingToRoom;
    };
    int bags = 0;
    for (const auto& g : groups)
        bags += awaitsBag(*g) && carried(*olvi, ITEM_LUGGAGE, g->getRoom() ? g->getRoom()->getNumber() : -1) == 0;
    if (bags < 2)
        return false;
    for (const auto& g : groups)
        if (awaitsBag(*g) && planForGroup(g, Trip::kFetch))
            return true;
    return false;
}

bool Autoplayer::planFruitBaskets()
{
    // With nothing else to do, a basket for a free room: a guest who finds
    // one scores and gains patience.
    const std::shared_ptr<KStage> stage = mWorld.stage();
    const std::shared_ptr<KOlvi> olvi = stage->mOlvi;
    const std::shared_ptr<KFruitPost> post = stage->mFruitPost;
    if (!post || !post->getMainSprite())
        return false;
    const std::shared_ptr<KRoom> bare = bareRoom();
    if (!bare)
        return false;
    if (carried(*olvi, ITEM_FRUIT, -1) > 0)
        return !coolingDown("basket " + std::to_string(bare->getNumber())) && tapRoom(bare);
    if (!olvi->hasFreeLocCarrying() || coolingDown("fruit"))
        return false;
    return tapAim(aim::PostPicture(*post), "fruit post");
}

std::shared_ptr<KRoom> Autoplayer::bareRoom() const
{
    for (const auto& room : mWorld.stage()->getMap()->getRooms())
        if (room && room->getRoomState() == KRoom::kStateFree && !room->hasFruitBasket() && room->isVacated())
            return room;
    return nullptr;
}

bool Autoplayer::planForGroup(const std::shared_ptr<KCustomerGroup>& group, Trip trip)
{
    const std::shared_ptr<KStage> stage = mWorld.stage();
    const std::shared_ptr<KOlvi> olvi = stage->mOlvi;
    const std::shared_ptr<KRoom> room = group->getRoom();
    const int state = group->getGroupState().getState();
    const std::string key = std::to_string((long)group.get()) + " " + std::to_string(state);
    if (!room)
        return false;
    const int number = room->getNumber();
    if (traceOn() && trip == Trip::kServe) {
        std::string items;
        if (const std::shared_ptr<request> asked = group->getActualRequest())
            for (const auto& item : asked->items)
                if (item)
                    items += " " + std::to_string((int)item->kind) + "/" + std::to_string(item->value);
        ZI50::cvWriteDbg("autoplay: group of room %d in state %d asks%s", number, state, items.c_str());
    }
    const bool serve = trip == Trip::kServe;
    // A player knows a request or a check-out by its bubble, a wake-up call
    // by its clock ringing over the door (no bubble shows it).
    const bool asks = state == G::kStateWaitingRequest || state == G::kStateWaitingCheckOut;
    const bool ringing = !aim::RingingClockPicture(*group).empty();
    if (asks && mLimits.bubblesOnly && aim::BubblePicture(*group).empty() && !ringing)
        return false;
    // A player answers a check-out at the pay bubble it sees over the group.
    if (state == G::kStateWaitingCheckOut)
        return serve && !coolingDown(key) && (mLimits.bubblesOnly ? tapGroup(group) : tapRoom(room, group.get()));
    const bool bagCarried = carried(*olvi, ITEM_LUGGAGE, number) > 0;
    if (state == G::kStateWaitingLuggage && bagCarried)
        return serve && !coolingDown(key) && tapRoom(room, group.get());
    if (state == G::kStateWaitingLuggage || state == G::kStateWalkingToRoom) {
        const std::shared_ptr<KGameEntity> luggage = group->getLuggageEntity();
        bool luggageShown = false;
        for (const auto& icon : group->getLuggageSprites())
            luggageShown = luggageShown || (icon && icon->IsVisible());
        if (serve || !luggageShown || !luggage || bagCarried || !olvi->hasFreeLocCarrying() ||
            coolingDown(key + " bag"))
            return false;
        return tapMiddle(aim::LuggagePicture(*group), "luggage of room " + std::to_string(number));
    }
    if (state != G::kStateWaitingRequest)
        return false;
    const std::shared_ptr<request> shown = group->getActualRequest();
    if (!shown)
        return false;
    // A wake-up call is answered at the phone, where there is one, else at
    // the door; a player answers it once the clock rings.
    const std::shared_ptr<requestItem> first = shown->items.empty() ? nullptr : shown->items.front();
    if (first && first->kind == ITEM_WAKEUP && mLimits.bubblesOnly) {
        if (!serve || !ringing || coolingDown(key + " call"))
            return false;
        if (stage->mWakeUpPhone)
            return tapAim(aim::PostPicture(*stage->mWakeUpPhone), "phone");
        return tapRoom(room, group.get());
    }
    if (first && first->kind == ITEM_WAKEUP && stage->mWakeUpPhone) {
        if (!serve || coolingDown(key + " phone"))
            return false;
        return tapAim(aim::PostPicture(*stage->mWakeUpPhone), "phone");
    }
    // The first item she still lacks, counting repeats of a kind, and
    // whether she holds any of what is asked.
    std::map<std::pair<int, int>, int> wanted;
    std::shared_ptr<requestItem> lacking;
    bool holdsSome = false;
    for (const auto& item : shown->items) {
        if (!item || !fetched(item->kind))
            continue;
        const int sub = item->kind == ITEM_FOOD ? item->value : -1;
        const int need = ++wanted[std::make_pair((int)item->kind, sub)];
        if (carried(*olvi, item->kind, sub) >= need)
            holdsSome = true;
        else if (!lacking)
            lacking = item;
    }
    // With no hand free to fetch the rest, she hands over what she holds of
    // it (the group takes part of a request): that frees a hand.
    if (lacking && !(serve && holdsSome && !olvi->hasFreeLocCarrying())) {
        const int sub = lacking->kind == ITEM_FOOD ? lacking->value : -1;
        if (serve || !olvi->hasFreeLocCarrying() || coolingDown(key + " fetch " + std::to_string(lacking->kind)))
            return false;
        return tapPostFor(lacking->kind, sub);
    }
    // Cleaning the room (a laundry request) takes a free hand for the bag.
    if (!serve || (first && first->kind == ITEM_LAUNDRY && !olvi->hasFreeLocCarrying()))
        return false;
    if (coolingDown(key + " give"))
        return false;
    return tapRoom(room, group.get());
}

bool Autoplayer::planCleaning()
{
    const std::shared_ptr<KStage> stage = mWorld.stage();
    if (!stage->mOlvi->hasFreeLocCarrying())
        return false;
    for (const auto& room : stage->getMap()->getRooms()) {
        if (!room || room->getRoomState() != KRoom::kStateToClean)
            continue;
        if (!coolingDown("clean " + std::to_string(room->getNumber())))
            return tapRoom(room);
    }
    return false;
}

bool Autoplayer::planDisasters()
{
    const std::shared_ptr<KStage> stage = mWorld.stage();
    for (const auto* list : {&stage->mBlackOutSwitches, &stage->mFireAlarmSwitches}) {
        for (const auto& sw : *list) {
            if (!sw || !sw->isOn() || coolingDown("switch " + std::to_string((long)sw.get())))
                continue;
            if (tapAim(aim::PostPicture(*sw), "switch"))
                return true;
        }
    }
    const std::shared_ptr<KOlvi> olvi = stage->mOlvi;
    // A barking dog, the hotel's or a dog lover's, is fed from the dog-food bag.
    const auto feed = [&](const KCharacter& dog, const aim::Frame& bubble) {
        if (carried(*olvi, ITEM_FOOD, kDogFood) == 0) {
            if (!stage->mDogFoodBag || !olvi->hasFreeLocCarrying())
                return false;
            return tapAim(aim::PostPicture(*stage->mDogFoodBag), "dog-food bag");
        }
        // Lying among the waiting guests, a dog may show only its bubble.
        return tapAim(aim::BodyPicture(dog), "dog", &dog) ||
               tapAim(bubble, "the dog's bubble", &dog);
    };
    for (const auto& dog : stage->mDogs) {
        if (!dog || !dog->isBarking() || coolingDown("dog " + std::to_string((long)dog.get())))
            continue;
        if (feed(*dog, aim::PictureOf(dog->getBubble())))
            return true;
    }
    for (const auto& group : stage->getCustomerGroups()) {
        const std::shared_ptr<KCustomerDog> dog = group ? group->getDog() : nullptr;
        if (!dog || !dog->isBarking() || coolingDown("dog " + std::to_string((long)dog.get())))
            continue;
        if (feed(*dog, aim::PictureOf(dog->getFoodBubble())))
            return true;
    }
    // A spill is mopped with the mop from its post; a tap that finds no
    // free point leaves the next disaster its turn.
    const bool mop = carried(*olvi, ITEM_MOP, -1) > 0;
    const auto fetchMop = [&] { return olvi->hasFreeLocCarrying() && tapPostFor(ITEM_MOP, -1); };
    for (const auto& vase : stage->getObstacleJarList()) {
        if (!vase || !vase->isBroken() || coolingDown("vase " + std::to_string((long)vase.get())))
            continue;
        if (!mop)
            return fetchMop();
        if (tapAim(aim::VasePicture(*vase), "vase"))
            return true;
    }
    for (const auto& room : stage->getMap()->getRooms()) {
        if (!room || !room->needCleanWaterJacuzzi() || coolingDown("water " + std::to_string(room->getNumber())))
            continue;
        if (!mop)
            return fetchMop();
        if (tapRoom(room))
            return true;
    }
    return false;
}

bool Autoplayer::planLeftovers()
{
    const std::shared_ptr<KStage> stage = mWorld.stage();
    const std::shared_ptr<KOlvi> olvi = stage->mOlvi;
    if (olvi->countCarryingItems() == 0 || !stage->mTrash)
        return false;
    // What she holds that nobody can take now keeps a hand busy: an item no
    // shown request asks for, a fruit basket no bare room is left for. The
    // bin takes all she holds but the bags for the laundry, so it waits
    // while she holds something a group or a room can take: she hands that
    // over first.
    bool unwanted = false;
    for (const auto& item : olvi->getCarryingItems()) {
        if (!item || item->kind == ITEM_LAUNDRY || item->kind == ITEM_DISHOUT)
            continue;
        if (item->kind == ITEM_LUGGAGE || (item->kind == ITEM_FRUIT && bareRoom()))
            return false;
        bool asked = false;
        for (const auto& g : stage->getActiveCustomers()) {
            const std::shared_ptr<request> shown = g->getActualRequest();
            if (!shown || g->getGroupState().getState() != G::kStateWaitingRequest)
                continue;
            for (const auto& want : shown->items)
                asked = asked || (want && want->kind == item->kind &&
                                  (item->kind != ITEM_FOOD || want->value < 0 || want->value == item->subKind));
        }
        if (asked)
            return false;
        unwanted = true;
    }
    if (!unwanted || coolingDown("trash"))
        return false;
    return tapAim(aim::PostPicture(*stage->mTrash), "bin");
}

} // namespace autoplay
