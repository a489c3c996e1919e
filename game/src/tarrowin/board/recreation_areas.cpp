// KMap: the recreation areas' records (spa, pool, gym, lounge) as the level
// loader places them, the lookups of their locations and the signed doorways
// of the spa, pool and gym on the wall. The lounge's newspaper, seats and
// taps belong to the recreation areas' own code.
#include "tarrowin/board/map.h"
#include "cv/dbg.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>

namespace {
// The doorway pictures (screen pixels, the same in every hotel).
const char* recreationDoorwayPicture(recreationAreas_t type)
{
    switch (type) {
    case RECREATION_SPA: return "hotel/map/generic/recreation_spa";
    case RECREATION_POOL: return "hotel/map/generic/recreation_pool";
    case RECREATION_GYM: return "hotel/map/generic/recreation_gym";
    default: return nullptr;
    }
}
// A doorway stands on the floor line where a room's door does, centred on
// the area's column (where the guests walk to): its middle (where a sprite
// is placed) from the area's board point, in design pixels; the picture is
// 96 x 116 screen pixels.
const float kRecreationDoorwayMiddle[2] = {0.0f, 42.0f};
} // namespace

recreationAreas_t KMap::convertToRecreationArea(const ZI50::str& name)
{
    if (name == "spa")
        return RECREATION_SPA;
    if (name == "pool")
        return RECREATION_POOL;
    if (name == "gym")
        return RECREATION_GYM;
    if (name == "lounge")
        return RECREATION_LOUNGE;
    return RECREATION_NONE;
}

void KMap::addRecreationArea(recreationAreas_t type, int floor, int column)
{
    auto area = std::make_shared<hotel_recreation_area_t>();
    area->type = type;
    area->location = hotel_location_t(floor, column);
    mRecreationAreas.push_back(area);
    attachRecreationDoorways();
}

void KMap::attachRecreationDoorways()
{
    const std::shared_ptr<KGameSprite> wall = mWallSprite;
    for (const auto& area : mRecreationAreas) {
        const char* picture = recreationDoorwayPicture(area->type);
        if (!picture || area->location.floor < 0 || area->location.column < 0)
            continue;
        if (!area->doorway) {
            area->doorway = KFactory::createSprite(picture);
            if (!area->doorway || !area->doorway->GetTexture()) {
                ZI50::cvWriteDbg("Warning: no picture \"%s\": the area on floor %d is not drawn", picture,
                                 area->location.floor);
                area->doorway.reset();
                continue;
            }
        }
        if (!wall)
            continue;
        const ZI50::TVec2 middle((float)kScaled(kRecreationDoorwayMiddle[0]),
                                 (float)kScaled(kRecreationDoorwayMiddle[1]));
        area->doorway->setLocation(calculatePosition(area->location.floor, area->location.column) + middle -
                                   wall->getLocation());
        wall->RemoveChild(area->doorway);
        wall->AddChild(area->doorway);
    }
}

void KMap::addRecreationArea(const ZI50::str& name, int floor, int column)
{
    addRecreationArea(convertToRecreationArea(name), floor, column);
}

void KMap::addRecreationArea(const ZI50::str& name, int floor, bool right)
{
    // "left" is the floor's first walkable column: one left of it (as in the
    // lobby-on-the-right hotel) is off the board and no guest could get there.
    // "right" is past the corridor's end, but never past the floor's last
    // walkable column: floors that stop short (beside a lobby on the right)
    // end there, and beyond it a guest would walk off into the lobby's air.
    int column = getFirstColumn(floor);
    if (right)
        column = std::min(mTopology.empty() ? 1 : mTopology.back().to + 1, getLastColumn(floor));
    addRecreationArea(convertToRecreationArea(name), floor, column);
}

std::shared_ptr<hotel_recreation_area_t> KMap::getRecreationArea(recreationAreas_t type) const
{
    // An area of an unknown kind is kept but never found.
    if (type == RECREATION_NONE)
        return {};
    for (const auto& area : mRecreationAreas)
        if (area->type == type)
            return area;
    return {};
}

hotel_location_t KMap::getRecreationAreaLoc(recreationAreas_t type) const
{
    if (auto area = getRecreationArea(type))
        return area->location;
    return hotel_location_t(-1, -1);
}
