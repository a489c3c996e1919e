// KMap: blocked positions of the corridors (a vase's water, a guest group on
// guard) and the characters and groups waiting at them. The list holds the
// newest entry first; several entries may share a location: lookups read
// the newest, changes apply to all of them. "Between a and b" is strict:
// a block at either end does not count.
#include "tarrowin/board/boardhost.h"
#include "tarrowin/board/map.h"
#include <algorithm>

namespace {
bool strictlyBetween(int column, int a, int b)
{
    return std::min(a, b) < column && column < std::max(a, b);
}
} // namespace

bool KMap::setBlockedPosition(int floor, int column, obstacle_t type, const ZI50::TVec2& position,
                              const std::weak_ptr<KCustomerGroup>& owner)
{
    hotel_location_t entry(floor, column);
    entry.type = type;
    if (type == OBSTACLE_GUARD)
        entry.owner = owner;
    mBlocked.push_front(entry);
    // A block that would shut the heroine in is taken back at once.
    KBoardHost* host = getHost();
    if (host && host->isOlviBloqued(type, position)) {
        removeBlockedPosition(floor, column);
        return false;
    }
    return true;
}

void KMap::removeBlockedPosition(int floor, int column)
{
    mBlocked.remove_if([&](const hotel_location_t& b) { return b.floor == floor && b.column == column; });
}

bool KMap::isBlockedPosition(int floor, int column) const
{
    for (const hotel_location_t& b : mBlocked)
        if (b.floor == floor && b.column == column)
            return true;
    return false;
}

obstacle_t KMap::getObstacleType(int floor, int column) const
{
    for (const hotel_location_t& b : mBlocked)
        if (b.floor == floor && b.column == column)
            return b.type;
    return OBSTACLE_NONE;
}

bool KMap::isBlockedStrech(int floor, int a, int b) const
{
    for (const hotel_location_t& entry : mBlocked)
        if (entry.floor == floor && strictlyBetween(entry.column, a, b))
            return true;
    return false;
}

int KMap::getColumnBlockedStrech(int floor, int a, int b) const
{
    int nearest = -1;
    bool found = false;
    for (const hotel_location_t& entry : mBlocked) {
        if (entry.floor != floor || !strictlyBetween(entry.column, a, b))
            continue;
        // Nearest to a: the smallest column going right, the largest going left.
        if (!found || (a < b ? entry.column < nearest : entry.column > nearest))
            nearest = entry.column;
        found = true;
    }
    return nearest;
}

bool KMap::isColumnBlockedByGuard(int floor, int a, int b)
{
    for (const hotel_location_t& entry : mBlocked) {
        if (entry.floor == floor && entry.type == OBSTACLE_GUARD && strictlyBetween(entry.column, a, b)) {
            mBlockingGuard = entry.owner;
            return true;
        }
    }
    return false;
}

void KMap::addCharacterBlocked(int floor, int column)
{
    for (hotel_location_t& b : mBlocked)
        if (b.floor == floor && b.column == column)
            ++b.charactersBlocked;
}

int KMap::getCountCharacterBlocked(int floor, int column) const
{
    for (const hotel_location_t& b : mBlocked)
        if (b.floor == floor && b.column == column)
            return b.charactersBlocked;
    return 0;
}

void KMap::addCustomerGroupBlock(int floor, int column, const std::shared_ptr<KCustomerGroup>& group)
{
    for (hotel_location_t& b : mBlocked)
        if (b.floor == floor && b.column == column)
            b.groupsBlocked.push_back(group);
}

std::list<std::weak_ptr<KCustomerGroup>> KMap::getCustomersGroupBlocked(int floor, int column) const
{
    for (const hotel_location_t& b : mBlocked)
        if (b.floor == floor && b.column == column)
            return b.groupsBlocked;
    return {};
}
