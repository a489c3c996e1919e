// KRoom and KLaundry: construction, the room state table, the level-file
// settings and the size queries.
#include "tarrowin/rooms/room.h"
#include "tarrowin/board/map.h"
#include "tarrowin/stage/stage.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>

KRoom::KRoom(const ZI50::TVec2& position)
    : mType(ROOM_SINGLE), mColor(4), mColumn(0), mFloor(0), mAngle(ANGLE_HORIZONTAL), mNumber(0),
      mHasFruitBasket(false), mWaterSpilled(false), mLevel(0), mColumnStandOlvi(-1),
      mOnConstructionDoor(false), mPosition(position), mVacated(true)
{
    // The events that move a room: 0 a group is sent in, 1 and 3 it gets
    // dirty (directly set in play), 2 it is cleaned.
    mState.setTransition(kStateFree, 0, kStateOccupied);
    mState.setTransition(kStateOccupied, 1, kStateToClean);
    mState.setTransition(kStateToClean, 2, kStateFree);
    mState.setTransition(kStateOccupied, 3, kStateToCleanOccupied);
    mState.setTransition(kStateToCleanOccupied, 2, kStateCleanedOccupied);
    mState.setState(kStateFree);
}

KRoom::~KRoom() = default;

void KRoom::init(angles_t angle)
{
    mAngle = angle;
    showDoor();
}

void KRoom::showDoor()
{
    // The door picture of the venue, tinted with the room's colour, its top
    // at the room's door position. The animated doors, signs and stars come
    // with the rooms' own code.
    std::shared_ptr<KMap> map = std::dynamic_pointer_cast<KMap>(getEntityParent());
    const ZI50::str name = ZI50::str("doors/doors_") + (mType == ROOM_DOUBLE ? "double" : "single");
    std::shared_ptr<KGameSprite> door =
        KFactory::createSprite(map ? map->getPathAssetMap(name) : ZI50::str("hotel/map/venue1/") + name);
    if (!door->GetTexture())
        return;
    if (mColor >= 0 && mColor <= 3)
        door->mDrawSpec.mColor = KStage::getColor(mColor);
    door->mDrawSpec.mColor = ZI50::TColor(0.55f + 0.45f * door->mDrawSpec.mColor.r,
                                          0.55f + 0.45f * door->mDrawSpec.mColor.g,
                                          0.55f + 0.45f * door->mDrawSpec.mColor.b, 1);
    auto root = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 0);
    root->AddChild(door);
    door->setLocation(ZI50::TVec2(0, (float)kScaled(43)));
    setSprite(root);
    root->setLocation(mPosition);
}

void KRoom::initStatic(angles_t angle)
{
    mAngle = angle;
}

void KRoom::setColumnStandOlvi(int offset)
{
    mColumnStandOlvi = offset + mColumn;
}

void KRoom::setOnConstuctionDoor()
{
    mOnConstructionDoor = true;
}

ZI50::TVec2 KRoom::getSize() const
{
    const int width = mType == ROOM_DOUBLE ? 110 : 60;
    return ZI50::TVec2((float)kScaled((float)width), (float)kScaled(80));
}

ZI50::TVec2 KRoom::getSizeGrid() const
{
    return getSize() / KMap::TOPOLOGY_SIZE_COLUMN;
}

namespace {
// Stand columns stay on the screen: 1024 / 12.8 columns.
int clampStandColumn(int column)
{
    const int last = (int)((float)SCREEN_WIDTH / KMap::TOPOLOGY_SIZE_COLUMN);
    return std::min(column, last);
}
} // namespace

ZI50::TVec2 KRoom::getOlviStandLoc() const
{
    int column = mColumnStandOlvi;
    if (column < 0) {
        column = mAngle == ANGLE_HORIZONTAL ? mColumn - 5 : mColumn + (int)getSizeGrid().x;
        column = std::max(column, 0);
    }
    return ZI50::TVec2((float)mFloor, (float)clampStandColumn(column));
}

ZI50::TVec2 KRoom::getOlviStandLocOnClean() const
{
    const int column = mColumn + (int)getSizeGrid().x / 2;
    return ZI50::TVec2((float)mFloor, (float)clampStandColumn(std::max(column, 0)));
}

KLaundry::KLaundry(const ZI50::TVec2& position) : KRoom(position)
{
    mState.setTransition(kStateFree, 5, kStateLaundry);
    mState.setState(kStateLaundry);
}

KLaundry::~KLaundry() = default;
