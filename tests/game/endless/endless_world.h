// Fixture of the endless-mode tests: the flow world (window manager, Lua
// state, a private "user:" folder), the settings with one player, a small
// endless shift file of venue 1 and a score table found by their bare names, and an endless
// stage built the way the endless window builds it, in the root "endless".
#pragma once
#include "flow_world.h"
#include "tarrowin/stage/stageendless.h"
#include <memory>
#include <string>
#include <vector>

namespace endlesstest {

// Five shifts (goal; kinds; seconds between spawns; group size):
// 3000 TOURIST x3 CLOWN x2, 4-8 s, 1-4; 5000 HUNGRYMAN, 2-6 s, 2-3;
// 8000 YOUNGLADIES, 3-5 s, 1-2; 12000 FITFAN, 10-12 s, 3; 20000 CLOWN, 1-2 s, 1.
// Kinds: YOUNGLADIES 0, HUNGRYMAN 2, FITFAN 6, CLOWN 8, TOURIST 11.
extern const char* const kShiftFile;

// An endless stage whose spawns are logged with the root's time.
class LoggingEndless : public KStageEndless
{
public:
    struct Spawn {
        int time;
        int kind;
        int colour;
        int members;
    };
    std::vector<Spawn> spawns;
    void spawnCustomer() override;
};

struct EndlessWorld {
    flowtest::FlowWorld flow;
    std::string root;

    // venue: "vSelected"; a new player is current; shiftFile: the text of
    // the venue's shift file (none when null); sound: the flow world's.
    explicit EndlessWorld(int venue = 1, const char* shiftFile = kShiftFile,
                          flowtest::FlowWorld::Sound sound = flowtest::FlowWorld::kWithSound);
    ~EndlessWorld();
    // Writes the file under the root and registers it by its relative name.
    void Add(const std::string& name, const std::string& text);
    // A loaded stage of the chosen difficulty (0 easy, 1 medium, 2 hard),
    // the game's generator seeded with seed.
    std::shared_ptr<LoggingEndless> Stage(int difficulty, uint32_t seed = 7);
    // Runs the root "endless" for ms of game time in 16 ms steps.
    void Run(int ms);
};

} // namespace endlesstest
