// KMap: the wall topology and board positions. A board location (floor,
// column) becomes a screen point by walking the wall runs column by column
// from the first run's first column; positions go on for 10 columns past
// the last run and leftwards for negative columns. Pure functions of the
// topology, cheap enough to call for every moving character every step
// (at most about a hundred steps of the walk).
#include "cv/dbg.h"
#include "tarrowin/board/map.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <cstdint>

const float KMap::TOPOLOGY_SIZE_COLUMN = 10.0f * kGameScreenScale;
const float KMap::TOPOLOGY_ANGLE = 3.0f * kGameScreenScale;

namespace {
// Positions run on this many columns past the last wall run.
const int kColumnsPastLastRun = 10;
// A walk leftwards stops this far before the first run: no screen point
// lies further left, and a wild column from a level file costs no time.
const int kLongestLeftWalk = 1000;

void stepOf(angles_t angle, float* dx, float* dy)
{
    switch (angle) {
    case ANGLE_HORIZONTAL: *dx = KMap::TOPOLOGY_SIZE_COLUMN; *dy = 0.0f; break;
    case ANGLE_RISING: *dx = KMap::TOPOLOGY_SIZE_COLUMN; *dy = -KMap::TOPOLOGY_ANGLE; break;
    case ANGLE_FALLING: *dx = KMap::TOPOLOGY_SIZE_COLUMN; *dy = KMap::TOPOLOGY_ANGLE; break;
    default: *dx = 0.0f; *dy = 0.0f; break;
    }
}
} // namespace

void KMap::addTopologyRange(int from, int to, angles_t angle)
{
    mTopology.push_back(map_ranges_t(from, to, angle));
    mPositions.clear();
}

angles_t KMap::getAngleForColumn(int column) const
{
    for (const map_ranges_t& range : mTopology)
        if (range.from <= column && column <= range.to)
            return range.angle;
    return ANGLE_HORIZONTAL;
}

std::list<map_ranges_t> KMap::getSubTopology(int a, int b) const
{
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    std::list<map_ranges_t> clipped;
    for (const map_ranges_t& range : mTopology) {
        const int from = std::max(low, range.from);
        const int to = std::min(high, range.to);
        if (to >= from)
            clipped.push_back(map_ranges_t(from, to, range.angle));
    }
    return clipped;
}

int KMap::getLocXGrid(int, int x) const
{
    return (int)((float)x / TOPOLOGY_SIZE_COLUMN);
}

ZI50::TVec2 KMap::calculatePosition(int floor, int column) const
{
    if (mTopology.empty())
        return ZI50::TVec2(0, 0);
    const map_ranges_t& first = mTopology.front();
    const map_ranges_t& last = mTopology.back();
    column = std::min(column, last.to + kColumnsPastLastRun);
    column = std::max(column, std::min(first.from, 0) - kLongestLeftWalk);
    // Characters ask for the same few points many times a step (the cart's
    // search for its place asks for dozens): each is walked to once.
    const uint64_t key = (uint64_t)(uint32_t)floor << 32 | (uint32_t)column;
    const auto known = mPositions.find(key);
    if (known != mPositions.end())
        return known->second;
    const ZI50::TVec2 p = walkToPosition(floor, column);
    mPositions.emplace(key, p);
    return p;
}

ZI50::TVec2 KMap::walkToPosition(int floor, int column) const
{
    const map_ranges_t& first = mTopology.front();
    float y = (float)((3 - floor) * kScaled(120));
    if (first.angle == ANGLE_RISING)
        y += (float)(first.to - first.from) * TOPOLOGY_ANGLE;
    float x = 0.0f;

    bool isFirst = true;
    size_t left = mTopology.size();
    for (const map_ranges_t& range : mTopology) {
        --left;
        float dx, dy;
        stepOf(range.angle, &dx, &dy);
        const int limit = left == 0 ? range.to + kColumnsPastLastRun : range.to;
        // Leftwards only for a column before the first run's start: counting
        // down towards a column above the start would never reach it.
        const int direction = (isFirst && column < 0 && column < range.from) ? -1 : 1;
        isFirst = false;
        for (int c = range.from; c <= limit; c += direction) {
            if (c == column)
                return ZI50::TVec2(x, y);
            if (direction < 0 && c < column)
                break;
            x += dx * (float)direction;
            y += dy;
        }
    }
    return ZI50::TVec2(0, 0);
}

int KMap::getFirstColumn(int floor) const
{
    switch (getStageVenue()) {
    case 1: return floor == 1 ? 21 : 0;
    case 2:
    case 4: return (floor == 1 || floor == 2) ? 28 : 0;
    default: return 0;
    }
}

int KMap::getLastColumn(int floor) const
{
    const int venue = getStageVenue();
    if (venue == 3 && (floor == 1 || floor == 2))
        return 50;
    if (venue == 5 && floor == 1)
        return 39;
    if (venue == 5 && floor == 2)
        return 51;
    return (int)((float)SCREEN_WIDTH / TOPOLOGY_SIZE_COLUMN);
}

ZI50::str KMap::getPathAssetMap(const ZI50::str& name) const
{
    ZI50::str path = ZI50::str::getFormattedUnsafe("hotel/map/venue%d/", getStageVenue());
    if (mWallLevel == 1 && name.find("doors/") == 0)
        path += "upgrade_";
    path += name;
    return path;
}
