// Fixture of the level-loader tests: the flow world (window manager, Lua
// state, a private "user:" folder), level files written into a folder whose
// files are found by their bare names ("levels/level7.csv"), and a stage,
// board, rooms and elevators that record every call the loader makes.
#pragma once
#include "flow_world.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/guests/request.h"
#include "tarrowin/stage/stage.h"
#include "tarrowin/stage/stageendless.h"
#include <memory>
#include <string>
#include <vector>

namespace stagetest {

typedef std::vector<std::string> CallLog;

std::string Pos(const ZI50::TVec2& v);

class RecordingRoom : public KRoom
{
public:
    explicit RecordingRoom(std::shared_ptr<CallLog> log) : KRoom(ZI50::TVec2()), mLog(log) {}
    void setColumnStandOlvi(int offset) override { mLog->push_back("room.stand " + std::to_string(offset)); }
    void setOnConstuctionDoor() override { mLog->push_back("room.construction"); }

private:
    std::shared_ptr<CallLog> mLog;
};

class RecordingElevator : public KElevator
{
public:
    explicit RecordingElevator(std::shared_ptr<CallLog> log) : mLog(log) {}
    void setOnConstuctionDoor() override { mLog->push_back("elevator.construction"); }
    void setOlviOffset(int offset) override { mLog->push_back("elevator.olvi " + std::to_string(offset)); }

private:
    std::shared_ptr<CallLog> mLog;
};

class RecordingMap : public KMap
{
public:
    explicit RecordingMap(std::shared_ptr<CallLog> log) : mLog(log) {}
    void addTopologyRange(int from, int to, angles_t angle) override;
    std::shared_ptr<KRoom> addRoom(room_type_t type, color_t colour, int floor, int column, bool laundry,
                                   const std::list<int>& spillTimes) override;
    std::shared_ptr<KElevator> addElevator(const std::list<int>& floors, int column,
                                           const ZI50::str& speed) override;
    void addRecreationArea(const ZI50::str& name, int floor, int column) override;
    void addRecreationArea(const ZI50::str& name, int floor, bool right) override;

private:
    std::shared_ptr<CallLog> mLog;
};

// Records the loader-facing operations of a stage class; the guest groups
// are made by the stage class itself (so their settings can be read).
template <class Base>
class Recording : public Base
{
public:
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();

    void loadMap(bool) override
    {
        this->mMap = std::make_shared<RecordingMap>(log);
        this->addEntity(this->mMap);
        this->mMap->init();
    }
    std::shared_ptr<KCustomerGroup> loadCustomerGroup(customersGroup_t type, int seconds, color_t colour, int delay,
                                                      std::shared_ptr<KStage> stage, int members) override
    {
        log->push_back("group " + std::to_string(type) + " " + std::to_string(seconds) + " " +
                       std::to_string(colour) + " " + std::to_string(delay) + " " + std::to_string(members));
        return Base::loadCustomerGroup(type, seconds, colour, delay, stage, members);
    }
    void loadDog(ZI50::TVec2 a, ZI50::TVec2 b, int s, ZI50::TVec2 c) override
    {
        log->push_back("dog " + Pos(a) + " " + Pos(b) + " " + std::to_string(s) + " " + Pos(c));
    }
    void loadSkateKid(ZI50::TVec2 a, ZI50::TVec2 b, int s) override
    {
        log->push_back("skater " + Pos(a) + " " + Pos(b) + " " + std::to_string(s));
    }
    void addDrimsaDisaster(drimsa_disasters kind, int s, int floor, ZI50::TVec2 a, ZI50::TVec2 b, bool t) override
    {
        log->push_back("drimsa " + std::to_string(kind) + " " + std::to_string(s) + " " + std::to_string(floor) +
                       " " + Pos(a) + " " + Pos(b) + (t ? " tutorial" : ""));
    }
    void setExpert(int expert) override
    {
        log->push_back("expert " + std::to_string(expert));
        Base::setExpert(expert);
    }
    void setMusicName(const ZI50::str& name) override
    {
        log->push_back("music " + name.std_str());
        Base::setMusicName(name);
    }
    void loadCloset() override { log->push_back("closet"); }
    void loadBufferTable(ZI50::TVec2 l, int a, int b, int c) override
    {
        log->push_back("buffet " + Pos(l) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
                       std::to_string(c));
    }
    void loadTrash(ZI50::TVec2 l) override { log->push_back("trash " + Pos(l)); }
    void loadDogFoodBag(ZI50::TVec2 l) override { log->push_back("dogbag " + Pos(l)); }
    void loadObstacleJar(ZI50::TVec2 l) override { log->push_back("jar " + Pos(l)); }
    void loadFruitPost(ZI50::TVec2 l) override { log->push_back("fruit " + Pos(l)); }
    void loadNewspaperPost(ZI50::TVec2 l) override { log->push_back("newspaper " + Pos(l)); }
    void loadBeverageDispenser(ZI50::TVec2 l) override { log->push_back("beverage " + Pos(l)); }
    void loadWakeUpPhone(ZI50::TVec2 l) override { log->push_back("phone " + Pos(l)); }
    void loadMop(ZI50::TVec2 l) override { log->push_back("mop " + Pos(l)); }
    void loadSwitchBlackOut(ZI50::TVec2 l) override { log->push_back("switch.blackout " + Pos(l)); }
    void loadSwitchFireAlarm(ZI50::TVec2 l) override { log->push_back("switch.firealarm " + Pos(l)); }
};

class RecordingEndless : public Recording<KStageEndless>
{
public:
    void addEndlessLevelData(int goal, const std::list<customersGroup_t>& kinds, int flag, ZI50::TVec2 spawn,
                             ZI50::TVec2 size) override;
};

// A flow world with level files found by bare name and a recording stage.
struct LevelWorld {
    flowtest::FlowWorld flow;
    std::string root;

    LevelWorld();
    ~LevelWorld();
    // Writes the file under the root and registers it by its relative name.
    void Add(const std::string& name, const std::string& text);
    // A recording story stage with its board, made like the level window does.
    std::shared_ptr<Recording<KStage>> Stage(int venue = 1, int level = 7);
};

// The requests of a group as text: "delay:kind=value,kind=value;...".
std::string Requests(const RequestList& requests);

} // namespace stagetest
