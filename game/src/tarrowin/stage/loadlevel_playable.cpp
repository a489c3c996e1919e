// KLoadLevel: whether what a file made can be played. A level needs its
// wall runs, guest groups (at most kMaxGuestRows), a goal above 0, a guest room, the laundry (every
// cleaned room's bag goes there; a heroine who cannot drop it never ends the
// level), an elevator path from the lobby to every floor that has a room,
// and the post each of its guests' requests is served from. An endless shift
// needs the same board and posts. The answer comes from what the file's own
// rows made (its rooms, elevators and posts), and names the missing section,
// for the log line that refuses the file.
// Depends on loadlevel.h, guests/customergroup.h, guests/kindtable.h (the
// post that serves each kind of request).
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/stage/loadlevel.h"
#include <set>

namespace {

void llpAddKinds(const RequestList& requests, std::set<int>* kinds)
{
    for (const auto& r : requests)
        if (r)
            for (const auto& item : r->items)
                if (item)
                    kinds->insert((int)item->kind);
}

// The floors reached from the lobby (where the heroine starts and the guests
// come in), riding every elevator that stops on a floor reached.
std::set<int> llpReachedFloors(const std::vector<std::list<int>>& elevators)
{
    std::set<int> reached = {0};
    for (bool grew = true; grew;) {
        grew = false;
        for (const std::list<int>& floors : elevators) {
            bool stops = false;
            for (int f : floors)
                stops = stops || reached.count(f) > 0;
            for (int f : floors)
                grew = (stops && reached.insert(f).second) || grew;
        }
    }
    return reached;
}

} // namespace

ZI50::str KLoadLevel::whyRoomsNotPlayable() const
{
    if (mMade.roomFloors.empty())
        return "it has no guest room (\"Rooms\")";
    if (mMade.laundryFloors.empty())
        return "it has no laundry room (a \"Rooms\" row with \"yes\" in its sixth cell)";
    const std::set<int> reached = llpReachedFloors(mMade.elevators);
    std::set<int> floors(mMade.roomFloors.begin(), mMade.roomFloors.end());
    floors.insert(mMade.laundryFloors.begin(), mMade.laundryFloors.end());
    for (int floor : floors) {
        if (reached.count(floor))
            continue;
        if (mMade.elevators.empty())
            return ZI50::str::getFormatted("it has no elevator (\"Elevators\") up to its rooms on floor %d", floor);
        return ZI50::str::getFormatted("no elevator (\"Elevators\") leads from the lobby to its rooms on floor %d",
                                       floor);
    }
    return ZI50::str();
}

ZI50::str KLoadLevel::whyRequestsNotServed(const KStage& stage) const
{
    std::set<int> kinds;
    for (const auto& group : stage.getCustomerGroups())
        if (group)
            llpAddKinds(group->getRequests(), &kinds);
    for (const auto& data : mCustomersData)
        if (data)
            llpAddKinds(data->requests, &kinds);
    for (const KRequestKindRow& s : requestKindRows())
        if (s.post && kinds.count((int)s.kind) && !mMade.posts.count(s.post))
            return ZI50::str::getFormatted("its guests ask for %s, but it has no \"%s\"", s.asked, s.post);
    return ZI50::str();
}

ZI50::str KLoadLevel::whyTooManyGuests() const
{
    if (mGuestRowsPastLimit == 0)
        return ZI50::str();
    return ZI50::str::getFormatted("it has %d guest rows; a level holds at most %d", mGuestRows + mGuestRowsPastLimit,
                                   kMaxGuestRows);
}

ZI50::str KLoadLevel::whyBoardNotPlayable() const
{
    if (!mLevelRows || mLevelRows->empty())
        return "it is missing or empty";
    if (mGuestRowsPastLimit > 0)
        return whyTooManyGuests();
    if (mWallRuns == 0)
        return "it has no wall runs (\"Ranges for visualization\")";
    return whyRoomsNotPlayable();
}

ZI50::str KLoadLevel::whyNotPlayable(const KStage& stage) const
{
    if (!mLevelRows || mLevelRows->empty())
        return "it is missing or empty";
    if (mGuestRowsPastLimit > 0)
        return whyTooManyGuests();
    if (mWallRuns == 0)
        return "it has no wall runs (\"Ranges for visualization\")";
    if (stage.getCustomerGroups().empty())
        return "it has no usable guest group (\"Customers Group\")";
    if (stage.mGoal <= 0) {
        if (mGoalPlace.empty())
            return "it has no \"Goal\" row";
        return ZI50::str::getFormatted("its goal (%s) is %d, not above 0", mGoalPlace, stage.mGoal);
    }
    ZI50::str why = whyRoomsNotPlayable();
    return why.empty() ? whyRequestsNotServed(stage) : why;
}
