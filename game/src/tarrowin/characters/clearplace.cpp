// Where a figure drawn aside of its place stands clear (see clearplace.h).
// Depends on clearplace.h, board/map.h, board/elevator.h, rooms/room.h.
#include "tarrowin/characters/clearplace.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/rooms/room.h"
#include "toskel/media/gamesprite.h"
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace clearplace {

namespace {

bool rowsMeet(const ZI50::TRect& r, float top, float bottom)
{
    return (float)r.top < bottom && top < (float)r.bottom;
}

} // namespace

std::shared_ptr<KGameAnimatedSprite> frontPicture(const KRoom& room)
{
    return room.getRoomState() == KRoom::kStateLaundry ? room.getLaundryMachine() : room.getDoor();
}

float corridorClearance(const KMap& map, int floor, float left, float right, float top, float bottom, int dir)
{
    std::vector<std::pair<float, float>> spans;
    for (const std::shared_ptr<KElevator>& lift : map.getElevators()) {
        const ZI50::TRect o = lift ? lift->getShaftOpening(false) : ZI50::TRect();
        if (!o.IsEmpty() && rowsMeet(o, top, bottom))
            spans.push_back({(float)o.left, (float)o.right});
    }
    if (map.mVipRoomLayer && map.mVipRoomLayer->getSprite())
        for (const auto& piece : map.mVipRoomLayer->getSprite()->mChildren)
            if (piece && piece->IsShownOnScreen() && piece->GetTexture()) {
                const ZI50::TRect r = piece->GetScreenRect(0);
                if (!r.IsEmpty() && rowsMeet(r, top, bottom))
                    spans.push_back({(float)r.left, (float)r.right});
            }
    // Outside the building: left of the floor's first column, right of its
    // last (or of a room standing further out).
    float first = map.calculatePosition(floor, map.getFirstColumn(floor)).x;
    float last = map.calculatePosition(floor, map.getLastColumn(floor)).x + KMap::TOPOLOGY_SIZE_COLUMN;
    for (const std::shared_ptr<KRoom>& room : map.getListRooms(floor))
        if (const std::shared_ptr<KGameAnimatedSprite> picture = room ? frontPicture(*room) : nullptr) {
            const ZI50::TRect r = picture->GetScreenRect(0);
            first = std::min(first, (float)r.left);
            last = std::max(last, (float)r.right);
        }
    spans.push_back({-100000.0f, first});
    spans.push_back({last, 100000.0f});
    float shift = 0.0f;
    // Past each span in the way, inwards, until none is left under it.
    for (size_t pass = 0; pass <= spans.size(); ++pass) {
        bool moved = false;
        for (const auto& span : spans)
            if (span.first < right + shift && left + shift < span.second) {
                shift = dir > 0 ? span.second - left : span.first - right;
                moved = true;
            }
        if (!moved)
            break;
    }
    return shift;
}

bool nearest(float reach, float step, const std::function<bool(float)>& fits, float* by)
{
    for (float d = 0.0f; d <= reach; d += step)
        for (const float at : {d, -d})
            if (fits(at)) {
                *by = at;
                return true;
            }
    return false;
}

} // namespace clearplace
