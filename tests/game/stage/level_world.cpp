/*
 * Turns the calls the level loader makes into lines of text, and sets up the folder and singletons
 * a loader test runs in. The stage, its board and the rooms and elevators push into one shared
 * log, so the lines stand in call order and tests compare them word for word. A test adds its
 * level files, asks for a stage, which has its board but no level read yet, and then loads.
 */
#include "level_world.h"
#include "cv/file.h"
#include "files_fixture.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/level/stats.h"

namespace stagetest {

std::string Pos(const ZI50::TVec2& v)
{
    return std::to_string((int)v.x) + "," + std::to_string((int)v.y);
}

void RecordingMap::addTopologyRange(int from, int to, angles_t angle)
{
    mLog->push_back("topology " + std::to_string(from) + " " + std::to_string(to) + " " + std::to_string(angle));
    // The real board still gets the range, while rooms, elevators and areas are only logged.
    KMap::addTopologyRange(from, to, angle);
}

std::shared_ptr<KRoom> RecordingMap::addRoom(room_type_t type, color_t colour, int floor, int column, bool laundry,
                                             const std::list<int>& spillTimes)
{
    // Flags show only when set: "room 2 4 3 20 laundry" against "room 0 0 1 20". Spill times are
    // noted as present, without their values.
    mLog->push_back("room " + std::to_string(type) + " " + std::to_string(colour) + " " + std::to_string(floor) +
                    " " + std::to_string(column) + (laundry ? " laundry" : "") +
                    (spillTimes.empty() ? "" : " spills"));
    return std::make_shared<RecordingRoom>(mLog);
}

std::shared_ptr<KElevator> RecordingMap::addElevator(const std::list<int>& floors, int column,
                                                     const ZI50::str& speed)
{
    std::string list;
    for (int f : floors)
        list += (list.empty() ? "" : ",") + std::to_string(f);
    mLog->push_back("elevator " + list + " " + std::to_string(column) + " " + speed.std_str());
    return std::make_shared<RecordingElevator>(mLog);
}

void RecordingMap::addRecreationArea(const ZI50::str& name, int floor, int column)
{
    mLog->push_back("area " + name.std_str() + " " + std::to_string(floor) + " " + std::to_string(column));
}

void RecordingMap::addRecreationArea(const ZI50::str& name, int floor, bool right)
{
    mLog->push_back("area " + name.std_str() + " " + std::to_string(floor) + (right ? " right" : " left"));
}

void RecordingEndless::addEndlessLevelData(int goal, const std::list<customersGroup_t>& kinds, int flag,
                                           ZI50::TVec2 spawn, ZI50::TVec2 size)
{
    std::string list;
    for (customersGroup_t k : kinds)
        list += (list.empty() ? "" : ",") + std::to_string(k);
    // Kinds arrive already repeated by their count: "TOURIST,2,CLOWN,1" in a file is logged as
    // 11,11,8.
    log->push_back("shift " + std::to_string(goal) + " " + list + " " + std::to_string(flag) + " " + Pos(spawn) +
                   " " + Pos(size));
    KStageEndless::addEndlessLevelData(goal, kinds, flag, spawn, size);
}

LevelWorld::LevelWorld() : root(filestest::MakeTempDir("levels"))
{
    KGameGlobal::DeleteInstance();
    KStats::DeleteInstance();
}

LevelWorld::~LevelWorld()
{
    // The destructor body runs before the members are destroyed, so the singletons go while the
    // flow world still stands.
    KGameGlobal::DeleteInstance();
    KStats::DeleteInstance();
    filestest::RemoveTree(root);
}

void LevelWorld::Add(const std::string& name, const std::string& text)
{
    filestest::WriteFile(root + "/" + name, text);
    // Scanning again after each write makes the new file findable by its relative name.
    ZI50::TFile::ScanFolderForResources(ZI50::str(root.c_str()), ZI50::str("."));
}

std::shared_ptr<Recording<KStage>> LevelWorld::Stage(int venue, int level)
{
    // The level set here has to match the number in the file name, as loadLevelFile is given none.
    flow.Lua("vSelected = " + std::to_string(venue) + " gSelected = " + std::to_string(level));
    auto stage = std::make_shared<Recording<KStage>>();
    stage->loadMap(true);
    return stage;
}

std::string Requests(const RequestList& requests)
{
    std::string out;
    for (const auto& r : requests) {
        if (!out.empty())
            out += ";";
        out += std::to_string(r->delay) + ":";
        bool first = true;
        for (const auto& item : r->items) {
            out += (first ? "" : ",") + std::to_string(item->kind) + "=" + std::to_string(item->value);
            first = false;
        }
    }
    return out;
}

} // namespace stagetest
