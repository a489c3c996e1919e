// KStage: the service posts' highlights that the stage decides: the
// closet's towel and pillow posts follow the open requests of the groups in
// rooms, the mop post follows what needs the mop, the fruit post the free
// rooms without a basket.
// Depends on stage.h, board/map.h, board/obstaclejar.h, rooms/room.h,
// guests/customergroup.h, posts/*.
#include "tarrowin/board/map.h"
#include "tarrowin/board/obstaclejar.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/closetshelf.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/stage.h"

void KStage::updateHighlightPostItems()
{
    bool towels = false, pillows = false;
    for (const std::shared_ptr<KCustomerGroup>& group : getActiveCustomers()) {
        std::shared_ptr<request> shown = group->getActualRequest();
        if (!shown)
            continue;
        for (const std::shared_ptr<requestItem>& item : shown->items) {
            towels = towels || (item && item->kind == ITEM_TOWEL);
            pillows = pillows || (item && item->kind == ITEM_PILLOW);
        }
    }
    if (mCloset) {
        if (mCloset->getTowelPost())
            mCloset->getTowelPost()->highlight(towels);
        if (mCloset->getPillowPost())
            mCloset->getPillowPost()->highlight(pillows);
    }
    if (mMopPost)
        mMopPost->highlight(needsMop());
}

void KStage::checkHighLightFruitPost()
{
    if (mFruitPost && mMap)
        mFruitPost->highlight(mMap->areRoomsNotFruit());
}

bool KStage::needsMop() const
{
    for (const std::shared_ptr<KObstacleJar>& jar : mObstacleJars)
        if (jar && jar->isBroken())
            return true;
    if (mMap)
        for (const std::shared_ptr<KRoom>& room : mMap->getRooms())
            if (room && room->needCleanWaterJacuzzi())
                return true;
    return false;
}
