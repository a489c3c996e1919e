// Fuzz target: level and endless shift files read from any bytes through the
// level loader into a story stage and an endless stage that keep what the
// loader hands them and build no scene (no sprites, no board pictures), so
// that thousands of files a second are read. No cell may be read outside its
// row, every guest group made must be of a known kind and a sane size, every
// number must be within the level range, every shift must hold a goal above
// 0 and sane ranges, and the guest-texture steps must end.
#include "csv_fuzz.h"
#include "cv/platform.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/levelcells.h"
#include "tarrowin/stage/loadlevel.h"
#include "tarrowin/stage/stageendless.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace {

bool FuzzLevelNumber(float v)
{
    return v >= -kLevelNumberLimit && v <= kLevelNumberLimit;
}

bool FuzzLevelPosition(const ZI50::TVec2& p)
{
    return FuzzLevelNumber(p.x) && FuzzLevelNumber(p.y);
}

void FuzzLevelCheck(bool ok)
{
    if (!ok)
        __builtin_trap();
}

class FuzzRoom : public KRoom
{
public:
    FuzzRoom() : KRoom(ZI50::TVec2()) {}
    void setColumnStandOlvi(int offset) override { FuzzLevelCheck(FuzzLevelNumber((float)offset)); }
    void setOnConstuctionDoor() override {}
};

class FuzzElevator : public KElevator
{
public:
    void setOnConstuctionDoor() override {}
    void setOlviOffset(int offset) override { FuzzLevelCheck(FuzzLevelNumber((float)offset)); }
};

// One room and one elevator for the whole process, handed out for every
// row: a room builds its sprites and door animations when made, which cost
// more than reading the row, and the loader only passes them numbers that
// the overrides above check.
std::shared_ptr<KRoom> SharedRoom()
{
    static const std::shared_ptr<KRoom> room = std::make_shared<FuzzRoom>();
    return room;
}

std::shared_ptr<KElevator> SharedElevator()
{
    static const std::shared_ptr<KElevator> elevator = std::make_shared<FuzzElevator>();
    return elevator;
}

// The board's parts as plain records: floors and columns within range.
class FuzzMap : public KMap
{
public:
    void addTopologyRange(int from, int to, angles_t) override
    {
        FuzzLevelCheck(FuzzLevelNumber((float)from) && FuzzLevelNumber((float)to));
    }
    std::shared_ptr<KRoom> addRoom(room_type_t, color_t, int floor, int column, bool, const std::list<int>&) override
    {
        FuzzLevelCheck(floor >= 0 && floor < FLOOR_COUNT && FuzzLevelNumber((float)column));
        return SharedRoom();
    }
    std::shared_ptr<KElevator> addElevator(const std::list<int>& floors, int column, const ZI50::str&) override
    {
        FuzzLevelCheck(floors.size() <= 1000 && FuzzLevelNumber((float)column));
        return SharedElevator();
    }
    void addRecreationArea(const ZI50::str&, int floor, int column) override
    {
        FuzzLevelCheck(FuzzLevelNumber((float)floor) && FuzzLevelNumber((float)column));
    }
    void addRecreationArea(const ZI50::str&, int floor, bool) override { FuzzLevelCheck(FuzzLevelNumber((float)floor)); }
};

// One board for every stage of the process: a board makes its decor
// entities when made, and this one keeps nothing the loader hands it.
std::shared_ptr<KMap> SharedMap()
{
    static const std::shared_ptr<KMap> map = std::make_shared<FuzzMap>();
    return map;
}

// A stage that keeps what the loader gives it: the guest groups as data (not
// in the scene) and every position checked, nothing built. An endless stage
// makes no group from a level's guest rows, as in the game (its shifts make
// them as they go): only the numbers are checked.
template <class Base>
class FuzzStage : public Base
{
public:
    void loadMap(bool) override { this->mMap = SharedMap(); }
    std::shared_ptr<KCustomerGroup> loadCustomerGroup(customersGroup_t type, int seconds, color_t colour, int delay,
                                                      std::shared_ptr<KStage> stage, int members) override
    {
        FuzzLevelCheck(FuzzLevelNumber((float)seconds) && delay >= -1000 * kLevelNumberLimit &&
                       delay <= 1000 * kLevelNumberLimit);
        if constexpr (std::is_base_of_v<KStageEndless, Base>)
            return Base::loadCustomerGroup(type, seconds, colour, delay, stage, members);
        auto group = std::make_shared<KCustomerGroup>(type, seconds, colour, delay, stage, members);
        this->mCustomerGroups.push_back(group);
        return group;
    }
    void loadDog(ZI50::TVec2 a, ZI50::TVec2 b, int s, ZI50::TVec2 c) override
    {
        FuzzLevelCheck(FuzzLevelPosition(a) && FuzzLevelPosition(b) && FuzzLevelPosition(c) && FuzzLevelNumber((float)s));
    }
    void loadSkateKid(ZI50::TVec2 a, ZI50::TVec2 b, int s) override
    {
        FuzzLevelCheck(FuzzLevelPosition(a) && FuzzLevelPosition(b) && FuzzLevelNumber((float)s));
    }
    void addDrimsaDisaster(drimsa_disasters, int s, int, ZI50::TVec2 a, ZI50::TVec2 b, bool) override
    {
        FuzzLevelCheck(FuzzLevelPosition(a) && FuzzLevelPosition(b) && FuzzLevelNumber((float)s));
    }
    void setMusicName(const ZI50::str&) override {}
    void loadCloset() override {}
    void loadBufferTable(ZI50::TVec2 l, int, int, int) override { FuzzLevelCheck(FuzzLevelPosition(l)); }
    void loadTrash(ZI50::TVec2 l) override { FuzzLevelCheck(FuzzLevelPosition(l)); }
    void loadDogFoodBag(ZI50::TVec2 l) override { FuzzLevelCheck(FuzzLevelPosition(l)); }
    void loadObstacleJar(ZI50::TVec2 l) override { FuzzLevelCheck(FuzzLevelPosition(l)); }
    void loadFruitPost(ZI50::TVec2 l) override { FuzzLevelCheck(FuzzLevelPosition(l)); }
    void loadNewspaperPost(ZI50::TVec2 l) override { FuzzLevelCheck(FuzzLevelPosition(l)); }
    void loadBeverageDispenser(ZI50::TVec2 l) override { FuzzLevelCheck(FuzzLevelPosition(l)); }
    void loadWakeUpPhone(ZI50::TVec2 l) override { FuzzLevelCheck(FuzzLevelPosition(l)); }
    void loadMop(ZI50::TVec2 l) override { FuzzLevelCheck(FuzzLevelPosition(l)); }
    void loadSwitchBlackOut(ZI50::TVec2 l) override { FuzzLevelCheck(FuzzLevelPosition(l)); }
    void loadSwitchFireAlarm(ZI50::TVec2 l) override { FuzzLevelCheck(FuzzLevelPosition(l)); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ZI50;
    // The stage's statistics read the player's preferences.
    fuzzinput::UsePrivatePlayerData("level");
    std::shared_ptr<KDataParser::RowList> rows = fuzzinput::ParseRows(data, size);
    if (!rows)
        return 0;

    auto stage = std::make_shared<FuzzStage<KStage>>();
    stage->loadMap(true);
    KLoadLevel loader;
    loader.loadRows(rows, stage, true);
    FuzzLevelCheck(FuzzLevelNumber((float)stage->mGoal) && FuzzLevelNumber((float)stage->mExpert));
    for (const auto& group : stage->getCustomerGroups()) {
        int kind = group->getType();
        if (kind < 0 || kind > 15 || group->getNumCustomers() < 1 || group->getNumCustomers() > 5)
            __builtin_trap();
        if (group->mMaxHearts < 1 || group->mMaxHearts > 5 || group->mPrefFloor < -1 || group->mPrefFloor > 3)
            __builtin_trap();
    }
    loader.whyNotPlayable(*stage);
    loader.startLoadingCustomerTextures();
    int steps = 0;
    while (loader.LoadCustomerTextures()) {
        if (++steps > 17)
            __builtin_trap();
    }

    auto endless = std::make_shared<FuzzStage<KStageEndless>>();
    endless->loadMap(true);
    KLoadLevel shifts;
    shifts.loadRows(rows, endless, true);
    shifts.loadEndlessShiftFile(endless);
    for (const auto& shift : endless->getShifts()) {
        if (shift->goal <= 0 || shift->spawnTime.x < 0 || shift->spawnTime.x > shift->spawnTime.y || shift->groupSize.x < 1 ||
            shift->groupSize.x > shift->groupSize.y || shift->customerTypes.size() > 100000)
            __builtin_trap();
    }
    for (const auto& data : shifts.getCustomersData()) {
        if (data && data->requests.size() > size)
            __builtin_trap();
    }
    return 0;
}
