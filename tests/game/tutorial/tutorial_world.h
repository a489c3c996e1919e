// Fixtures of the tutorial tests: a flow world (window manager, Lua state)
// whose files are written into a private folder and found by their bare
// names, a probe of the tutorial engine that records the Next button and the
// presses nobody took, and a small entity that counts the presses it gets.
#pragma once
#include "cv/file.h"
#include "files_fixture.h"
#include "flow_world.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/level/stats.h"
#include "tarrowin/tutorial/tutorial.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tutorialtest {

struct TutorialWorld {
    flowtest::FlowWorld flow;
    std::string root = filestest::MakeTempDir("tutorial");

    TutorialWorld()
    {
        KGameGlobal::DeleteInstance();
        KStats::DeleteInstance();
    }
    ~TutorialWorld()
    {
        KGameGlobal::DeleteInstance();
        KStats::DeleteInstance();
        filestest::RemoveTree(root);
    }
    void Add(const std::string& name, const std::string& text)
    {
        filestest::WriteFile(root + "/" + name, text);
        ZI50::TFile::ScanFolderForResources(ZI50::str(root.c_str()), ZI50::str("."));
    }
};

// Takes presses and moves when told to, and counts them.
class Tap : public KGameEntity
{
public:
    explicit Tap(bool take) : take(take) {}
    bool onMouseDown(int, int) override { ++downs; return take; }
    bool onMouseUp(int, int) override { ++ups; return take; }
    bool onMouseMove(int, int) override { ++moves; return take; }
    bool take;
    int downs = 0, ups = 0, moves = 0;
};

// The engine with named events "E1" to "E25" (ids 1 to 25), 0 idle.
class ProbeTutorial : public KTutorial
{
public:
    std::vector<std::string> calls;
    bool noHitResult = false;

    void showNextBt() override { calls.push_back("next.show"); }
    void hideNextBt() override { calls.push_back("next.hide"); }
    void setLocationNextBt(int x, int y) override
    {
        calls.push_back("next.at " + std::to_string(x) + "," + std::to_string(y));
    }
    int getCountEvents() override { return 26; }
    int getEventIdlePos() override { return 0; }
    int getEventPos(const ZI50::str& name) override
    {
        const std::string n = name.std_str();
        if (n.size() < 2 || n[0] != 'E')
            return 0;
        const int id = atoi(n.c_str() + 1);
        return id > 0 && id < 26 ? id : 0;
    }
    ZI50::str getNameTutorialFile() override { return "probe.csv"; }
    bool onMouseDownNoHit(int, int) override
    {
        calls.push_back("nohit.down");
        return noHitResult;
    }
    bool onMouseMoveNoHit(int, int) override
    {
        calls.push_back("nohit.move");
        return noHitResult;
    }
    void initEvents() override {}

    // The engine's own part of init, without a level behind it.
    static std::shared_ptr<ProbeTutorial> Make(const std::list<std::vector<ZI50::str>>& rows)
    {
        auto probe = std::make_shared<ProbeTutorial>();
        probe->mWeakThis = probe;
        probe->createEvents();
        probe->createMessageContainer();
        probe->loadEventRows(rows);
        return probe;
    }
};

// Rows from CSV lines, split as the data files are.
std::list<std::vector<ZI50::str>> Rows(const std::vector<std::string>& lines);

} // namespace tutorialtest
