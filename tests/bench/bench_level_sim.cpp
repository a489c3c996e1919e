// Benchmark: a whole level simulated without drawing. Twelve groups of two
// come every 4 s into rooms of a four-floor board, get their luggage, make
// two requests each (towels, two dishes, a photo) that a scripted hand serves
// 1.5 s after they show, pay 1.5 s after asking, and their rooms are cleaned;
// the level ends when the last one left. Reported: the speed as a multiple
// of real time (goal: at least 500) and the cost of one 16 ms logic step
// (goal: under 0.2 ms), with the score as a check that the level was played.
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/stage.h"
#include "toskel/logic/gamelogic.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

namespace {

const int kStepMs = 16;
const int kGroups = 12;
const int kArrivalEveryMs = 4000;
const int kServeAfterMs = 1500;

// The level's end and the points without the pop-ups and the screen flow.
class SimStage : public KStage
{
public:
    void setScore(ZI50::TVec2, int points, int tip, const ZI50::str&, ZI50::TColor) override
    {
        mScore += points + tip;
    }
    void dialogNextLevel() override { done = true; }
    void dialogRetryLevel() override { done = true; }
    bool done = false;
};

struct Level {
    std::shared_ptr<KGameLogic> root;
    std::shared_ptr<SimStage> stage;
    std::shared_ptr<KMap> map;
    std::vector<std::shared_ptr<KCustomerGroup>> groups;
    std::vector<std::shared_ptr<KRoom>> rooms;
    std::map<KCustomerGroup*, int> waitingSince;
};

std::shared_ptr<request> ask(std::initializer_list<requestItem> items, int delay)
{
    auto r = std::make_shared<request>();
    for (const requestItem& i : items)
        r->items.push_back(std::make_shared<requestItem>(i.kind, i.value));
    r->delay = delay;
    return r;
}

Level build()
{
    Level l;
    KGameLogic::deleteAllInstances();
    KGameLogic::selectNamedInstance("levelsim");
    l.root = KGameLogic::getInstance();
    l.stage = std::make_shared<SimStage>();
    l.stage->mWeakThis = l.stage;
    l.stage->mVenue = 1;
    l.stage->mGoal = 100;
    l.stage->loadScoresFromRows({{"LUGGAGE_ACTION", "20"}, {"CHECKOUT_ACTION", "50"}, {"GIVE_TOWELS", "30"},
                                 {"GIVE_DISH_ACTION", "30"}, {"FAST_SERVICE", "10"}});
    l.root->addEntity(l.stage);
    l.map = std::make_shared<KMap>(false);
    l.stage->mMap = l.map;
    l.stage->addEntity(l.map);
    l.map->init();
    l.map->addTopologyRange(0, 79, ANGLE_HORIZONTAL);
    l.map->addElevator(std::list<int>{0, 1, 2, 3}, 10, "");
    for (int i = 0; i < kGroups; ++i) {
        l.rooms.push_back(l.map->addRoom(ROOM_DOUBLE, 0, 1 + i % 3, 20 + 12 * (i / 3), false, {}));
        auto g = std::make_shared<KCustomerGroup>((customersGroup_t)(i % 3), 30, i % 5, 1000000, l.stage, 2);
        l.stage->addEntity(g);
        g->init();
        g->loadSprites();
        g->mCheckOutDelay = 1000;
        g->addRequest(ask({{ITEM_TOWEL, 0}}, 3000));
        g->addRequest(i % 2 ? ask({{ITEM_FOOD, 0}, {ITEM_FOOD, 1}}, 4000) : ask({{ITEM_PHOTO, 0}}, 4000));
        l.stage->mCustomerGroups.push_back(g);
        l.groups.push_back(g);
    }
    return l;
}

// What the player does in this step: groups come in on time, waiting groups
// are served after a short while, paid rooms are cleaned.
void play(Level& l, int now)
{
    const int arriving = now / kArrivalEveryMs;
    if (now % kArrivalEveryMs < kStepMs && arriving < kGroups) {
        const auto& g = l.groups[(size_t)arriving];
        g->setRoom(l.rooms[(size_t)arriving]);
        l.rooms[(size_t)arriving]->setCurrentCustomer(g);
        g->getGroupState().setState(KCustomerGroup::kStateWaitingLuggage);
        g->setPatience(10);
        g->takeLuggage();
    }
    for (const auto& g : l.groups) {
        const int s = g->getGroupState().getState();
        if (s != KCustomerGroup::kStateWaitingRequest && s != KCustomerGroup::kStateWaitingCheckOut) {
            l.waitingSince.erase(g.get());
            continue;
        }
        auto since = l.waitingSince.emplace(g.get(), now).first;
        if (now - since->second < kServeAfterMs)
            continue;
        if (s == KCustomerGroup::kStateWaitingCheckOut) {
            g->animateCheckOut();
        } else if (std::shared_ptr<request> r = g->getActualRequest()) {
            const auto items = r->items;
            for (const auto& item : items)
                g->takeRequest(item);
        }
        l.waitingSince.erase(g.get());
    }
    for (const auto& room : l.rooms)
        if (room->getRoomState() == KRoom::kStateToClean)
            room->getRoomStateMachine().setState(KRoom::kStateFree);
}

} // namespace

static void BM_LevelSimulation(benchmark::State& state)
{
    double simulatedMs = 0, wallMs = 0, steps = 0, score = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Level l = build();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        int now = 0;
        // At most ten minutes of play.
        while (!l.stage->done && now < 600000) {
            play(l, now);
            l.root->update(kStepMs);
            now += kStepMs;
        }
        wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        simulatedMs += now;
        steps += now / kStepMs;
        score = l.stage->mScore;
        if (!l.stage->done)
            state.SkipWithError("the level did not end");
        state.PauseTiming();
        KGameLogic::deleteAllInstances();
        state.ResumeTiming();
    }
    state.counters["x_realtime"] = wallMs > 0 ? simulatedMs / wallMs : 0;
    state.counters["step_us"] = steps > 0 ? wallMs * 1000.0 / steps : 0;
    state.counters["level_s"] = simulatedMs / 1000.0 / (double)state.iterations();
    state.counters["score"] = score;
}
BENCHMARK(BM_LevelSimulation)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
