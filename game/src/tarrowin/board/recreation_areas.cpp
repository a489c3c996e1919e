// KMap: the recreation areas' records (spa, pool, gym, lounge) as the level
// loader places them, and the lookups of their locations. The lounge's
// newspaper, seats and taps belong to the recreation areas' own code.
#include "tarrowin/board/map.h"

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
}

void KMap::addRecreationArea(const ZI50::str& name, int floor, int column)
{
    addRecreationArea(convertToRecreationArea(name), floor, column);
}

void KMap::addRecreationArea(const ZI50::str& name, int floor, bool right)
{
    int column = -1;
    if (right)
        column = mTopology.empty() ? 1 : mTopology.back().to + 1;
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
