// The level rows fixture of the special guests' tests: a small level file
// per case is read by the stage's level loader, each group it makes is put
// in its room (the level's rooms in order) and sends its first request as
// the luggage hand-over does. The lessons' dialog scripts are recorded,
// not opened.
#pragma once
#include "specials_fixture.h"
#include "tarrowin/board/map.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/stage/gameglobal.h"

namespace specialtest {

typedef std::vector<std::shared_ptr<KCustomerGroup>> Groups;

const char* const kPosts = "BuffetTable\n,0,53,0,1,-1\n-\nCloset\n-\nMop\n,0,36\n-\n"
                           "RecreationAreas\n,spa,0,right\n-\nElevators\n,\"0,1,2,3\",5,NORMAL\n-\n";
// The laundry every playable level has, out of the way of the cases' rooms.
const char* const kLaundry = ",SINGLE,3,70,WHITE,yes\n";
const char* const kOneRoom = ",SINGLE,1,20,BLUE\n";

class LevelRequestsTest : public SpecialsTest
{
protected:
    void SetUp() override
    {
        SpecialsTest::SetUp();
        KGameGlobal::GetInstance()->resetLoadedLevelData();
        // The lessons' dialog scripts are recorded, not opened: 1 towel,
        // 2 dog food, 3 anything else.
        script()->DoLuaString("gCommandQueue = {} gLessonSeen = 0 "
                              "DoModal = function(name) "
                              "  if name == 'scripts/tutorialtowel.lua' then gLessonSeen = 1 "
                              "  elseif name == 'scripts/tutorialkibble.lua' then gLessonSeen = 2 "
                              "  else gLessonSeen = 3 end end "
                              "dish_v1_area = { x1 = 0, y1 = 0, x2 = 40, y2 = 40 }");
    }
    void TearDown() override
    {
        KGameGlobal::GetInstance()->resetLoadedLevelData();
        SpecialsTest::TearDown();
    }

    // Reads the level file (rooms, the posts and the sections given, then
    // the guest rows) and puts the first `placed` groups (all by default)
    // in the level's rooms in order; each sends its requests. The others
    // stay as the loader made them: on their way, or in the lobby once they
    // arrive.
    Groups load(int level, const std::string& rooms, const std::string& guests, size_t placed = ~size_t(0),
                const std::string& sections = std::string())
    {
        const std::string file = "Version,2\nRanges for visualization,,\nHORIZONTAL,0,79\nHORIZONTAL,80,80\n-,-,-\n"
                                 "Goal,100\n-\nRooms\n" + rooms + kLaundry + "-\n" + kPosts + sections + "Customers Group\n" +
                                 guests + "-\n";
        mFiles.Add("levels/level" + std::to_string(level) + ".csv", file);
        stage->mLevel = level;
        // A playable level file (wall runs, guests, the laundry and an
        // elevator, or it is refused); the guest rooms it brings are the
        // ones not on the board before it.
        const std::vector<std::shared_ptr<KRoom>> before(map->getRooms().begin(), map->getRooms().end());
        stage->loadLevelFile(false);
        steps(2);
        std::vector<std::shared_ptr<KRoom>> made;
        for (const auto& r : map->getRooms())
            if (std::find(before.begin(), before.end(), r) == before.end() && !std::dynamic_pointer_cast<KLaundry>(r))
                made.push_back(r);
        Groups groups(stage->mCustomerGroups.begin(), stage->mCustomerGroups.end());
        placed = std::min(placed, groups.size());
        EXPECT_EQ(made.size(), placed) << "one room per placed group";
        for (size_t i = 0; i < placed && i < made.size(); ++i) {
            moveIn(groups[i], made[i]);
            groups[i]->sendRequest();
        }
        return groups;
    }
    void moveIn(const std::shared_ptr<KCustomerGroup>& g, const std::shared_ptr<KRoom>& r)
    {
        lobby->removeCustomerGroup(g);
        g->setRoom(r);
        r->setCurrentCustomer(g);
        g->mLocationGrid = ZI50::TVec2((float)r->getFloor(), (float)r->getColumn());
        g->setLocationGridSprite(g->mLocationGrid, false);
        g->getGroupState().setState(KCustomerGroup::kStateInRoom);
        g->show(false);
    }
    // The next case starts from an empty hotel.
    void clear(const Groups& groups)
    {
        for (const auto& g : groups)
            g->onPatienceOut();
        steps(70);
        KGameGlobal::GetInstance()->resetLoadedLevelData();
    }

public:
    // Runs the lessons queued on the command queue; the lesson seen.
    int lessonSeen()
    {
        script()->DoLuaString("for _, f in ipairs(gCommandQueue) do f() end gCommandQueue = {}");
        return (int)script()->GetGlobalNumber("gLessonSeen");
    }
    item_t shownKind(const std::shared_ptr<KCustomerGroup>& g) const
    {
        auto r = g->getActualRequest();
        return r && !r->items.empty() ? r->items.front()->kind : (item_t)-1;
    }
    bool guestsVisible(const std::shared_ptr<KCustomerGroup>& g) const
    {
        return g->getCustomers().front()->getAnim()->IsVisible();
    }
    // The dishes asked for, over every slot of the buffet.
    int dishesAsked() const
    {
        int n = 0;
        for (int slot = 0; slot < KBuffetTable::kSlots; ++slot)
            n += stage->getBuffetTable()->getDishRequests(slot);
        return n;
    }
};

} // namespace specialtest
