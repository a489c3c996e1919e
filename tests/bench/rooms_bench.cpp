// Benchmark: the rooms of a busy board, on the live game. The game runs headless as this
// benchmark's child and goes as a player does from the main menu through level 10's intro
// (Start tapped a second after it stands); once the level plays, with its pictures, GL
// context and screen scripts, the child times:
// - building a board of 30 rooms (every type on every wall, with their labels, doormats,
//   effects and signs) under a logic root of its own, as a level load does;
// - one 16 ms logic step of that board with every room idle but one playing its
//   colour-match effect (each room checks its effect every step, stopped or not);
// - one 16 ms step of the live level's own rooms.
// VANTREL_BENCH_RUNS sets the rounds (default 3), each a child of its own; medians.
// Goal: a 30-room board built well under 30 ms; an idle step under 0.05 ms.
#include "addons/fxsprite/fxfactory.h"
#include "bench_levelrun.h"
#include "tarrowin/board/map.h"
#include "tarrowin/rooms/room.h"
#include "testboard.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;
const int kLevel = 10, kBuilds = 10, kSteps = 2000;

double MsSince(TClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// Thirty rooms: on each of floors 1 to 3, singles and doubles along a flat, a rising, a
// flat and a falling run, on a stage of the live level's hotel (the first) under the root
// "bench".
std::shared_ptr<KGameLogic> BuildBoard(std::shared_ptr<KMap>* board)
{
    KGameLogic::deleteInstance("bench");
    KGameLogic::selectNamedInstance("bench");
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance();
    auto stage = testboard::AddStage(root);
    stage->loadPhantomLayer();
    stage->loadRoomSignContainer();
    stage->loadToppestLayer();
    auto map = testboard::AttachBoard(stage);
    int n = 0;
    for (int floor = 1; floor <= 3; ++floor)
        for (int column = 2; column < 78 && n < 30; column += 8, ++n)
            map->addRoom(n % 2 ? ROOM_DOUBLE : ROOM_SINGLE, n % 10, floor, column, false, {});
    KGameLogic::selectNamedInstance("game");
    *board = map;
    return root;
}

// In the child, once the level plays: "build-ms idle-step-us live-step-us rooms".
std::string AtPlay()
{
    std::vector<double> builds;
    std::shared_ptr<KMap> board;
    std::shared_ptr<KGameLogic> root = BuildBoard(&board);   // the pictures load once, as a level holds them
    for (int i = 0; i < kBuilds; ++i) {
        const auto start = TClock::now();
        root = BuildBoard(&board);
        builds.push_back(MsSince(start));
    }
    board->getRooms().front()->playAnimColorMatch(0);
    auto start = TClock::now();
    for (int i = 0; i < kSteps; ++i)
        root->update(16);
    const double idleUs = MsSince(start) * 1000.0 / kSteps;
    auto stage = benchlevel::GameStage();
    double liveUs = 0;
    size_t rooms = 0;
    if (stage && stage->mMap) {
        rooms = stage->mMap->getRooms().size();
        start = TClock::now();
        for (int i = 0; i < kSteps; ++i)
            for (const auto& room : stage->mMap->getRooms())
                room->update(16);
        liveUs = MsSince(start) * 1000.0 / kSteps;
    }
    return std::to_string(benchbundle::Median(builds)) + " " + std::to_string(idleUs) + " " +
           std::to_string(liveUs) + " " + std::to_string(rooms) + "\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && strcmp(argv[1], "--child") == 0)
        return benchlevel::RunToPlay(argc, argv, AtPlay);
    const int rounds = benchbundle::Rounds(3);
    const std::string tmp = benchlevel::PrepareIntroBundle("rooms_bench", kLevel);
    if (tmp.empty())
        return 1;
    std::vector<double> builds, idle, live;
    int rooms = 0;
    for (int i = 0; i < rounds; ++i) {
        double b = 0, s = 0, l = 0;
        if (sscanf(benchlevel::PlayRound(tmp, i).c_str(), "%lf %lf %lf %d", &b, &s, &l, &rooms) != 4) {
            fprintf(stderr, "round %d: level %d never played\n", i, kLevel);
            return 1;
        }
        builds.push_back(b);
        idle.push_back(s);
        live.push_back(l);
    }
    if (system(("rm -rf '" + tmp + "'").c_str()) != 0)
        fprintf(stderr, "cannot remove %s\n", tmp.c_str());
    const double b = benchbundle::Median(builds), s = benchbundle::Median(idle), l = benchbundle::Median(live);
    printf("rooms on the live game (level %d through its intro), median of %d rounds:\n", kLevel, rounds);
    printf("  a board of 30 rooms built:          %7.2f ms (goal: under 30 ms, %.2f of it)\n", b, b / 30.0);
    printf("  its 16 ms step, one room's effect:  %7.2f us (goal: under 50 us, %.2f of it)\n", s, s / 50.0);
    printf("  the level's own %d rooms' step:     %7.2f us\n", rooms, l);
    return 0;
}
