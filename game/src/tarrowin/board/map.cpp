// KMap: construction, the board part of init, the room and elevator
// registries, the decor levels kept on the board, and its drawing.
#include "tarrowin/board/map.h"
#include "cv/dbg.h"
#include "cv/sprite.h"
#include "tarrowin/board/boardhost.h"
#include "tarrowin/board/elevator.h"
#include "toskel/media/gamesprite.h"
#include "toskel/factory.h"
#include "toskel/screenscale.h"
#include <set>

namespace {
// Each call makes a new entity, so the layers the constructor fills never share one.
std::shared_ptr<KGameEntity> emptyEntity()
{
    return std::make_shared<KGameEntity>();
}

// Layers such as mTopLayer and mFrontLayer get no value in the constructor and stay null until
// something builds them, so the draw code goes through this check.
void drawIf(const std::shared_ptr<KGameEntity>& entity)
{
    if (entity)
        entity->draw();
}
} // namespace

KMap::KMap(bool staticMode)
    : mFloorLevel(0), mWallLevel(0), mLobbyFloorLevel(0), mFlowersLevel(0), mVenue(1), mMaxPathDepth(10),
      mElevatorsAcceleration(0.002f * kGameScreenScale), mStaticMode(staticMode)
{
    // The array has no initialiser of its own; without this loop the first room numbers would be
    // built on indeterminate counts.
    for (int& count : mRoomCountPerFloor)
        count = 0;
    mVipRoomLayer = emptyEntity();
    mLobbyWall = emptyEntity();
    mRestArea = emptyEntity();
    mLounge = emptyEntity();
    mFlowers = emptyEntity();
    mArt = emptyEntity();
}

KMap::~KMap()
{
    // A board with turns registers when it is laid out, whatever its mode.
    if (KResourceBuildingListener* registry = KResourceBuildingListener::peekInstance())
        registry->deleteListener(this);
}

// The board must already be owned by a shared_ptr, because shared_from_this is used below, and
// must already have its parent, because getHost reads it. Neither holds inside the constructor,
// which is why this work is separate.
void KMap::init()
{
    // Without a host the venue stays at 1, the constructor's value.
    if (KBoardHost* host = getHost())
        mVenue = host->getBoardVenue();
    setWallLevel(0);
    // Kept as a weak pointer, so the board does not hold itself alive.
    mSelf = std::static_pointer_cast<KMap>(shared_from_this());
    if (mStaticMode)
        KResourceBuildingListener::getInstance()->addListener(this);
    createLayers();
    addLayersInOrder();
    loadChim();
    loadLights();
    loadVipRoom();
    loadItems();
    mFirstRoom.reset();
    mRooms.clear();
    mElevators.clear();
    // The runs and the points cached from them go together: a cached point left behind would still
    // answer for the old walls.
    mTopology.clear();
    mPositions.clear();
    // Numbering restarts with the empty room list, so the first room on floor 2 is 201 again.
    for (int& count : mRoomCountPerFloor)
        count = 0;
    mRootEntity = std::make_shared<KGameEntity>();
    addEntity(mRootEntity);
    mRootEntity->setSprite(KFactory::createSprite(ZI50::str()));
    setDecorLevelsZero();
}

// Null both without a parent and with a parent that is not a KBoardHost. The pointer does not own
// the host, so it should not be kept beyond the parent's life.
KBoardHost* KMap::getHost() const
{
    return dynamic_cast<KBoardHost*>(getEntityParent().get());
}

// Asks the host at each call, whereas the draw methods use mVenue, the copy taken in init.
int KMap::getStageVenue() const
{
    if (KBoardHost* host = getHost())
        return host->getBoardVenue();
    return mVenue;
}

// --- rooms ---

std::shared_ptr<KRoom> KMap::addRoom(room_type_t type, color_t colour, int floor, int column, bool laundry,
                                     const std::list<int>& spillTimes)
{
    // Room numbers count per floor; a floor the board does not have would
    // number nothing sensible (and overrun the counts), so such a row is
    // left out.
    if (floor < 0 || floor >= FLOOR_COUNT) {
        ZI50::cvWriteDbg("Warning: room on floor %d (column %d) left out: the board has floors 0 to 3", floor,
                         column);
        return {};
    }
    ZI50::TVec2 p = calculatePosition(floor, column);
    // The nudges below are in design pixels and depend on the wall angle. On a falling run a
    // double room moves by 8 and any other by 9; on a rising run only a double room in venue 2
    // moves. The room's constructor takes the finished point, so this comes first.
    const angles_t angle = getAngleForColumn(column);
    if (angle == ANGLE_HORIZONTAL) {
        p.y += (float)kScaled(6);
    } else if (angle == ANGLE_FALLING) {
        p.y += (float)kScaled(type == ROOM_DOUBLE ? 8 : 9);
    } else if (angle == ANGLE_RISING && type == ROOM_DOUBLE && getStageVenue() == 2) {
        p.x -= (float)kScaled(15);
        p.y -= (float)kScaled(3);
    }

    std::shared_ptr<KRoom> room;
    if (laundry)
        room = std::make_shared<KLaundry>(p);
    else
        room = std::make_shared<KRoom>(p);
    if (!mFirstRoom)
        mFirstRoom = room;
    room->mType = type;
    room->mColor = colour;
    room->mColumn = column;
    room->mFloor = floor;
    // The count is raised before it is added: with two rooms already on floor 3 the next becomes
    // 303. The laundry takes a number like any other room.
    room->mNumber = floor * 100 + ++mRoomCountPerFloor[floor];
    room->setLoadedJacuzziTimes(spillTimes);
    addEntity(room);
    mRooms.push_back(room);
    // Runs last, when the room has its type, place and number and is a child of the board.
    room->init(angle);
    return room;
}

std::shared_ptr<KRoom> KMap::getRoom(int number) const
{
    for (const auto& room : mRooms)
        if (room->getNumber() == number)
            return room;
    return {};
}

// Returns a new list in order of registration; the rooms themselves are shared with the board.
std::list<std::shared_ptr<KRoom>> KMap::getListRooms(int floor) const
{
    std::list<std::shared_ptr<KRoom>> rooms;
    for (const auto& room : mRooms)
        if (room->getFloor() == floor)
            rooms.push_back(room);
    return rooms;
}

std::shared_ptr<KRoom> KMap::getFirstLaundry() const
{
    // addRoom turns its laundry flag into the object's class, so the class is what is tested here.
    for (const auto& room : mRooms)
        if (dynamic_cast<KLaundry*>(room.get()))
            return room;
    return {};
}

// Where touch areas overlap, the room registered first wins. hitsLounge relies on this test to
// leave a room its tap.
std::shared_ptr<KRoom> KMap::hitTestRooms(int x, int y) const
{
    for (const auto& room : mRooms)
        if (room->hitTestRoom(ZI50::TPoint(x, y)))
            return room;
    return {};
}

bool KMap::anyDirtyRoom() const
{
    for (const auto& room : mRooms)
        if (room->getRoomState() == KRoom::kStateToClean)
            return true;
    return false;
}

// True as soon as one free room lacks a basket. Rooms in other states do not count, and a board
// without rooms gives false.
bool KMap::areRoomsNotFruit() const
{
    for (const auto& room : mRooms)
        if (!room->hasFruitBasket() && room->getRoomState() == KRoom::kStateFree)
            return true;
    return false;
}

// --- elevators ---

std::shared_ptr<KElevator> KMap::addElevator(const std::list<int>& floors, int column, const ZI50::str& speed)
{
    auto elevator = std::make_shared<KElevator>();
    addEntity(elevator);
    elevator->setFloors(floors);
    elevator->setColumn(column);
    if (speed == "FAST")
        elevator->setVelocity(KElevator::SPEED_LEVEL_3);
    else if (speed == "SLOW")
        elevator->setVelocity(KElevator::SPEED_LEVEL_1);
    const angles_t angle = getAngleForColumn(column);
    elevator->init(angle);
    // The shaft is placed from its floor 0 point even when it serves only upper floors.
    ZI50::TVec2 p = calculatePosition(0, column);
    if (angle == ANGLE_FALLING)
        p.y -= (float)kScaled(2);
    else if (angle == ANGLE_RISING)
        p.y -= (float)kScaled(8);
    elevator->setPosition(p);
    mElevators.push_back(elevator);
    return elevator;
}

std::shared_ptr<KElevator> KMap::getElevatorByLocation(int floorA, int floorB, int column) const
{
    for (const auto& elevator : mElevators)
        if (elevator->getColumn() == column && elevator->servesFloor(floorA) && elevator->servesFloor(floorB))
            return elevator;
    return {};
}

// Compares pointers, so only the very same elevator object matches.
int KMap::getElevatorPos(const std::shared_ptr<KElevator>& elevator) const
{
    int pos = 0;
    for (const auto& e : mElevators) {
        if (e == elevator)
            return pos;
        ++pos;
    }
    return -1;
}

void KMap::stopElevators()
{
    for (const auto& elevator : mElevators)
        elevator->stop();
}

void KMap::setElevatorsAcceleration(float acceleration)
{
    // The value is stored for getElevatorsAcceleration and handed to the elevators registered so
    // far.
    mElevatorsAcceleration = acceleration;
    for (const auto& elevator : mElevators)
        elevator->setAcceleration(acceleration);
}

// --- decor levels ---

void KMap::setWallLevel(int level)
{
    // Records the level and path only; this call does not rebuild the wall picture.
    mWallLevel = level;
    mWallPath = getPathAssetMap("wall.xml");
}

void KMap::setFloorLevel(int level)
{
    mFloorLevel = level;
    mFloorPath = getPathAssetMap("floor.xml");
}

// --- input and drawing ---

void KMap::draw()
{
    // Until a background exists, even a board that draws baked falls back to the layers.
    if (drawsBaked() && mStaticBackground)
        drawStatic();
    else
        drawLayered();
}

void KMap::drawLayered()
{
    // A board drawn layer by layer (the shop's and the intro's preview of a
    // straight corridor) shows what play shows: its decor under the shafts
    // and the doors, which go over it in drawStatic's order. In the layers'
    // own order the wall lamps and pictures would hang over them.
    std::set<const KGameEntity*> live = {mLounge.get(), mTopLayer.get(), mFrontLayer.get()};
    // This set must match what drawLiveLayers draws: an entity missing here would be drawn twice,
    // and one listed here but not drawn there would vanish. In venues other than 1 the rest area
    // is an ordinary still child.
    if (mVenue == 1)
        live.insert(mRestArea.get());
    for (const auto& elevator : mElevators)
        live.insert(elevator.get());
    for (const auto& room : mRooms)
        live.insert(room.get());
    if (getSprite())
        getSprite()->Draw(ZI50::TDrawSpec(ZI50::TVec2(0, 0), 1.0f, 1.0f, 0), -1);
    for (const auto& child : getChildren())
        if (child && !live.count(child.get()))
            child->draw();
    // No overlay is passed, since the still layers were just drawn directly.
    drawLiveLayers(nullptr);
}

void KMap::drawStatic()
{
    // The background holds every still layer; only what moves or must stay
    // above the live scene is drawn around it.
    if (mVenue == 2) {
        // Drawn before the background, so they show only where it leaves them uncovered.
        drawIf(mWindowsLayer);
        drawIf(mFireplaceLayer);
    }
    drawIf(mStaticBackground);
    drawLiveLayers(mStaticOverlay);
}

void KMap::drawLiveLayers(const std::shared_ptr<KGameEntity>& overlay)
{
    if (mVenue == 1)
        drawIf(mRestArea);
    drawIf(mLounge);
    for (const auto& elevator : mElevators)
        elevator->draw();
    // The top layer is drawn once per pass: under the room doors in venue 4, over them elsewhere.
    if (mVenue == 4)
        drawIf(mTopLayer);
    if (overlay)
        drawIf(overlay);
    // A plain sprite rather than a child entity, so it needs its own draw call, placed after the
    // shafts and before the rooms.
    if (mUnderRooms)
        mUnderRooms->Draw(ZI50::TDrawSpec(ZI50::TVec2(0, 0), 1.0f, 1.0f, 0), -1);
    for (const auto& room : mRooms)
        room->draw();
    if (mVenue != 4)
        drawIf(mTopLayer);
    drawIf(mFrontLayer);
}
