// A level at its busiest moment (see busystage.h).
#include "busystage.h"
#include "tarrowin/board/map.h"
#include "tarrowin/board/obstaclejar.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/characters/misteriouslady.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/characters/skatekid.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/guests/request.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/closetshelf.h"
#include "tarrowin/posts/dogfoodbag.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/newspaperpost.h"
#include "tarrowin/posts/radio.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/posts/wakeupphone.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/stage.h"
#include "tarrowin/stage/stageendless.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include "toskel/media/gamesprite.h"
#include "toskel/input/gameevent.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/screenscale.h"
#include <algorithm>

namespace busystage {

namespace {

typedef KCustomerGroup G;
const int kLobbyPlaces = 4;
// Steps a group's guests take to stand at their door once moved there.
const int kArrivalSteps = 120;
// Moves of the finger between the press on a group and the drop.
const int kDragMoves = 4;
// Steps after the specials are sent out: a second and a half, past the
// placements' score pop-ups.
const int kSettleSteps = 90;
// The patience of the groups added to the level's own.
const int kSecondsPerHeart = 60;

int gPointerTime = 0;

void pointer(int x, int y, eInputEventType kind)
{
    KGameMouseEvent(x, y, kind, gPointerTime).InvokeEvent();
}

int inLobby(const KStage& stage)
{
    int n = 0;
    for (const auto& g : stage.getCustomerGroups())
        n += g->getGroupState().getState() == G::kStateLobby;
    return n;
}

int membersOf(const KCustomerGroup& g)
{
    return g.getCustomers().empty() ? g.getNumCustomers() : (int)g.getCustomers().size();
}

bool fits(const KRoom& room, const KCustomerGroup& group)
{
    return room.getType() == ROOM_DOUBLE || membersOf(group) <= 2;
}

// A group more than the level brings (an endless shift starts it as its
// own); not yet in the lobby.
std::shared_ptr<KCustomerGroup> newGroup(const std::shared_ptr<KStage>& stage, customersGroup_t kind, color_t colour,
                                         int members)
{
    if (const auto endless = std::dynamic_pointer_cast<KStageEndless>(stage))
        return endless->startCustomer(kind, colour, kSecondsPerHeart, members);
    return stage->loadCustomerGroup(kind, kSecondsPerHeart, colour, 0, stage, members);
}

// A group more than the level brings, like its first plain one (a kind of
// the level, or of the hotel's shift), of one or two guests when it must
// fit a single room: the busiest moment holds as many groups as the rooms
// and the lobby take.
std::shared_ptr<KCustomerGroup> extraGroup(const std::shared_ptr<KStage>& stage, bool small)
{
    customersGroup_t kind = CUSTOMER_YOUNGLADIES;
    color_t colour = 0;
    int members = 2;
    for (const auto& g : stage->getCustomerGroups()) {
        if (g->getType() == CUSTOMER_GHOST || g->getType() == CUSTOMER_CELEBRITY)
            continue;
        kind = g->getType(), colour = g->getColor(), members = g->getNumCustomers();
        break;
    }
    if (small)
        members = std::min(members, 2);
    return newGroup(stage, kind, colour, members);
}

// A group arrives in the lobby: one of the level's still to come (for a
// room: no ghost, and one that fits a single room when small), else one
// more. Null when the lobby is full.
std::shared_ptr<KCustomerGroup> arriveGroup(const std::shared_ptr<KStage>& stage, bool forRoom, bool small)
{
    if (inLobby(*stage) >= kLobbyPlaces)
        return nullptr;
    for (const auto& g : stage->getCustomerGroups())
        if (g->getGroupState().getState() == G::kStateComing && (!small || membersOf(*g) <= 2) &&
            (!forRoom || g->getType() != CUSTOMER_GHOST) && g->initCustomers())
            return g;
    const std::shared_ptr<KCustomerGroup> extra = extraGroup(stage, small);
    return extra && extra->initCustomers() ? extra : nullptr;
}

// The hotel's upgrades that put something on the screen, in the
// catalogue's order (the last cart and radio are the biggest).
void buyWhatShows(KStage& stage)
{
    for (const auto& row : KUpgradesManager::GetInstance()->getUpgradesList(stage.mVenue)) {
        const ZI50::str& id = row.mId;
        if (id.find("OLVI_CART") >= 0 || id.find("RADIO") >= 0 || id.find("UPGRADE_WAKEPHONE") >= 0)
            stage.applyUpgrade(id);
    }
}


void fillRooms(const std::shared_ptr<KStage>& stage, const std::function<void()>& step, Busy* busy)
{
    const std::shared_ptr<KMap> map = stage->getMap();
    if (!map)
        return;
    // The double rooms first: they take the groups of three.
    std::vector<std::shared_ptr<KRoom>> rooms;
    for (const auto& room : map->getRooms())
        if (room && room->getRoomState() == KRoom::kStateFree)
            rooms.push_back(room);
    std::stable_partition(rooms.begin(), rooms.end(),
                          [](const std::shared_ptr<KRoom>& r) { return r->getType() == ROOM_DOUBLE; });
    for (const auto& room : rooms) {
        std::shared_ptr<KCustomerGroup> chosen;
        for (const auto& g : stage->getCustomerGroups())
            if (!chosen && g->getGroupState().getState() == G::kStateLobby && fits(*room, *g) &&
                g->getType() != CUSTOMER_GHOST)
                chosen = g;
        if (!chosen)
            chosen = arriveGroup(stage, true, room->getType() != ROOM_DOUBLE);
        if (!chosen) {
            busy->problems.push_back("room " + std::to_string(room->getNumber()) +
                                     ": no group fits it and the lobby is full");
            continue;
        }
        if (PlaceGroup(chosen, room, step, &busy->problems))
            busy->atDoors.push_back(chosen);
    }
}

void bringSpecialsOut(const std::shared_ptr<KStage>& stage, const std::function<void()>& step)
{
    for (const auto& dog : stage->mDogs) {
        if (!dog)
            continue;
        if (!dog->isStarted())
            dog->init();
        const ZI50::TVec2 spot = dog->getBarkLocation();
        dog->setLocationGridSprite(spot);
        dog->walkTo(spot, false, ZI50::TVec2(-1, -1), false);
    }
    for (const auto& child : stage->getChildren())
        if (const auto kid = std::dynamic_pointer_cast<KSkateKid>(child))
            if (!kid->isStarted())
                kid->init();
    if (const auto lady = stage->getMisteriousLady()) {
        lady->playLeft();
        lady->playRight();
    }
    for (const auto* list : {&stage->mBlackOutSwitches, &stage->mFireAlarmSwitches})
        for (const auto& sw : *list)
            if (sw)
                sw->turnOn((int)sw->getLocation().x);
    for (const auto& vase : stage->getObstacleJarList())
        if (vase)
            vase->drop();
    // The score pop-ups of the placements go; the specials come in.
    for (int i = 0; i < kSettleSteps; ++i)
        step();
}

void addAnswer(Tappable* t, const std::shared_ptr<KGameEntity>& e)
{
    if (e)
        t->answers.push_back(e);
}

void addGroupAnswers(Tappable* t, const std::shared_ptr<KCustomerGroup>& g)
{
    if (!g)
        return;
    addAnswer(t, g);
    for (const auto& guest : g->getCustomers())
        addAnswer(t, guest);
    addAnswer(t, g->getRoom());
}

} // namespace

// Drags the group onto the room's door as a player does, then brings its
// guests to the door (their walk is not played). False with a problem
// line when the room did not take it.
bool PlaceGroup(const std::shared_ptr<KCustomerGroup>& group, const std::shared_ptr<KRoom>& room,
                const std::function<void()>& step, std::vector<std::string>* problems)
{
    const aim::Frame from = aim::LobbyGroupPicture(*group);
    const aim::Frame door = aim::DoorPicture(*room);
    const std::string what = "room " + std::to_string(room->getNumber());
    if (from.empty() || door.empty()) {
        problems->push_back(what + ": no group or door picture to drag between");
        return false;
    }
    // The finger ends a little below the door's middle: the group hangs
    // from the key over the finger.
    const int tx = door.midX(), ty = door.midY() + kScaled(10);
    pointer(from.midX(), from.midY(), kEventMouseMove);
    pointer(from.midX(), from.midY(), kEventMouseDown);
    step();
    for (int i = 1; i <= kDragMoves; ++i) {
        pointer(from.midX() + (tx - from.midX()) * i / kDragMoves, from.midY() + (ty - from.midY()) * i / kDragMoves,
                kEventMouseMove);
        step();
    }
    pointer(tx, ty, kEventMouseUp);
    step();
    if (group->getRoom() != room) {
        problems->push_back(what + ": a group dragged from " + from.show() + " onto its door " + door.show() +
                            " did not go there");
        return false;
    }
    for (const auto& guest : group->getCustomers()) {
        const ZI50::TVec2 target = guest->getDestination();
        guest->setLocationGridSprite(target);
        guest->walkTo(target, false, ZI50::TVec2(-1, -1), false);
    }
    for (int i = 0; i < kArrivalSteps && group->getGroupState().getState() == G::kStateWalkingToRoom; ++i)
        step();
    if (group->getGroupState().getState() != G::kStateWaitingLuggage)
        problems->push_back(what + ": its group is in state " + std::to_string(group->getGroupState().getState()) +
                            ", not at the door");
    return true;
}

Busy MakeBusy(const std::shared_ptr<KStage>& stage, const std::function<void()>& step)
{
    Busy busy;
    if (!stage) {
        busy.problems.push_back("no stage");
        return busy;
    }
    buyWhatShows(*stage);
    fillRooms(stage, step, &busy);
    while (arriveGroup(stage, false, false))
        continue;
    for (const auto& g : stage->getCustomerGroups())
        if (g->getGroupState().getState() == G::kStateLobby)
            busy.lobby.push_back(g);
    if ((int)busy.lobby.size() < kLobbyPlaces)
        busy.problems.push_back("only " + std::to_string(busy.lobby.size()) + " groups wait in the lobby");
    bringSpecialsOut(stage, step);
    return busy;
}

std::shared_ptr<KCustomerGroup> ArriveGroup(const std::shared_ptr<KStage>& stage, customersGroup_t kind, int members)
{
    if (inLobby(*stage) >= kLobbyPlaces)
        return nullptr;
    color_t colour = 0;
    for (const auto& g : stage->getCustomerGroups())
        if (g->getType() != CUSTOMER_GHOST) {
            colour = g->getColor();
            break;
        }
    const std::shared_ptr<KCustomerGroup> g = newGroup(stage, kind, colour, members);
    return g && g->initCustomers() ? g : nullptr;
}

NamedPosts PostsByName(const KStage& stage)
{
    NamedPosts posts = {{"the fruit baskets", stage.mFruitPost}, {"the newspaper rack", stage.mNewspaperPost},
                        {"the mop", stage.mMopPost},            {"the wake-up phone", stage.mWakeUpPhone},
                        {"the bin", stage.mTrash},              {"the dog-food bag", stage.mDogFoodBag},
                        {"the radio", stage.mRadio}};
    if (stage.mCloset) {
        posts.push_back({"the towel shelf", stage.mCloset->getTowelPost()});
        posts.push_back({"the pillow shelf", stage.mCloset->getPillowPost()});
    }
    return posts;
}

std::vector<Tappable> Tappables(const KStage& stage)
{
    std::vector<Tappable> out;
    const auto add = [&out](const std::string& name, const aim::Frame& picture,
                            Tappable::Kind kind = Tappable::kThing) -> Tappable* {
        if (picture.empty())
            return nullptr;
        out.push_back(Tappable{name, picture, kind, {}});
        return &out.back();
    };
    NamedPosts posts = PostsByName(stage);
    for (const auto& d : stage.mBeverageDispensers)
        posts.push_back({"an ice machine", d});
    for (const auto* list : {&stage.mBlackOutSwitches, &stage.mFireAlarmSwitches})
        for (const auto& sw : *list)
            if (sw && sw->isOn())
                posts.push_back({list == &stage.mBlackOutSwitches ? "a power switch" : "a fire-alarm switch", sw});
    for (const auto& post : posts) {
        if (!post.second || !post.second->getEntityParent() || !post.second->activeInput())
            continue;
        if (Tappable* t = add(post.first, aim::PostPicture(*post.second)))
            addAnswer(t, post.second);
    }
    if (const auto buffet = stage.getBuffetTable())
        for (int slot = 0; slot < KBuffetTable::kSlots; ++slot)
            if (Tappable* t = add("dish " + std::to_string(slot) + " of the buffet", aim::DishPicture(*buffet, slot)))
                addAnswer(t, buffet);
    for (const auto& g : stage.getCustomerGroups()) {
        const int state = g->getGroupState().getState();
        const std::string room = g->getRoom() ? std::to_string(g->getRoom()->getNumber()) : std::string("?");
        // Every piece shown at the counter: a pile's back pieces stick out
        // beside its front one.
        int piece = 0;
        for (const auto& icon : g->getLuggageSprites()) {
            if (!icon || !icon->IsVisible())
                continue;
            const std::string which = piece++ == 0 ? "the luggage" : "piece " + std::to_string(piece) + " of the luggage";
            if (Tappable* t = add(which + " of room " + room, aim::PictureOf(icon)))
                addAnswer(t, g);
        }
        if (state == G::kStateLobby) {
            if (Tappable* t = add("a group waiting in the lobby", aim::LobbyGroupPicture(*g)))
                addGroupAnswers(t, g);
        } else if (g->getRoom() && g->isClickOnCustomerEnabled() &&
                   (state == G::kStateWaitingLuggage || state == G::kStateWaitingRequest ||
                    state == G::kStateWaitingCheckOut)) {
            if (Tappable* t = add("the bubble of room " + room, aim::BubblePicture(*g), Tappable::kDoorOrBubble))
                addGroupAnswers(t, g);
        }
    }
    if (const auto map = stage.getMap()) {
        for (const auto& room : map->getRooms()) {
            if (!room)
                continue;
            const bool laundry = room->getRoomState() == KRoom::kStateLaundry;
            if (Tappable* t = add(laundry ? "the laundry" : "the door of room " + std::to_string(room->getNumber()),
                                  aim::DoorPicture(*room), laundry ? Tappable::kThing : Tappable::kDoorOrBubble)) {
                addAnswer(t, room);
                addGroupAnswers(t, room->getCurrentCustomer());
            }
        }
    }
    for (const auto& vase : stage.getObstacleJarList())
        if (vase && vase->isBroken())
            if (Tappable* t = add("a fallen vase", aim::VasePicture(*vase)))
                addAnswer(t, vase);
    for (const auto& dog : stage.mDogs)
        if (dog && dog->isBarking())
            if (Tappable* t = add("a barking dog", aim::BodyPicture(*dog)))
                addAnswer(t, dog);
    return out;
}

void Ask(const std::shared_ptr<KCustomerGroup>& group, const std::shared_ptr<request>& asked)
{
    while (group->getGroupState().getState() == G::kStateWaitingLuggage && !group->getLuggageSprites().empty()) {
        group->removeLuggage();
        group->takeLuggage();
    }
    group->setRequestList({asked});
    group->forceNextRequest();
}

std::shared_ptr<KGameEntity> PressAt(const KStage& stage, int x, int y)
{
    gPointerTime += 16;
    pointer(x, y, kEventMouseMove);
    pointer(x, y, kEventMouseDown);
    std::shared_ptr<KGameEntity> taker = KGameEntity::lastPressTaker().lock();
    // The stage hands a press on a staff face to that face's switch.
    if (taker.get() == &stage)
        for (const auto* list : {&stage.mBlackOutSwitches, &stage.mFireAlarmSwitches})
            for (const std::shared_ptr<KSwitchPost>& sw : *list)
                if (sw && sw->isRunning() && sw->isOverFace(x, y))
                    taker = sw;
    bool lifted = false;
    for (const auto& g : stage.getCustomerGroups())
        lifted = lifted || g->isDragging();
    // A lifted group is let go where no room is: it goes back to its place.
    if (lifted)
        pointer(-kScaled(400), -kScaled(400), kEventMouseUp);
    else
        pointer(x, y, kEventMouseUp);
    return taker;
}

} // namespace busystage
