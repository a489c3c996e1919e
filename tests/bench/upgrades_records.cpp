// Benchmark: the purchase records in the preferences database (each write
// commits at once). (1) One visit's purchases as the shop makes them - a
// cart, three room stars, an elevator - and the rollback of a lost level.
// (2) The withdrawal of the purchases made for a level not yet won, which
// the shop runs over the whole hotel's catalogue each time it opens.
// Goal: a purchase well under 5 ms; opening the shop's records pass under 20 ms.
#include "cv/file.h"
#include "cv/platform.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <list>
#include <string>
#include <vector>

namespace {
struct Records {
    Records()
    {
        char tmpl[] = "/tmp/vantrel-bench-upgrades-XXXXXX";
        const char* dir = mkdtemp(tmpl);
        ZI50::TFile::SetUserDataDirs(ZI50::str(dir ? dir : "/tmp"), ZI50::str(), ZI50::str());
        ZI50::TPlatform::SetConfig("encryptionkey", "BENCHBENCHBE");
        std::list<std::vector<ZI50::str>> rows;
        rows.push_back({"id", "venue", "price"});
        const char* bases[] = {"OLVI_CART1", "OLVI_CART2", "OLVI_CART3", "OLVI_FAST_WALK", "UPGRADE_FLOOR1",
                               "UPDRADE_WALL1", "UPGRADE_LOBBY", "UPGRADE_MOP1", "UPGRADE_ROOM_STARTS",
                               "UPGRADE_ELEVATOR", "UPGRADE_BEVERAGES", "UPGRADE_ART"};
        for (int v = 1; v <= 5; ++v)
            for (const char* base : bases)
                rows.push_back({ZI50::str(base) + "_V" + ZI50::str::getFormattedUnsafe("%d", v),
                                ZI50::str::getFormattedUnsafe("%d", v), "100", "1", "1", "0", "0", "n", "d",
                                "", "ALL", ""});
        KUpgradesManager::GetInstance()->initFromRows(rows);
    }
};
Records& records()
{
    static Records r;
    return r;
}
} // namespace

static void BM_PurchasesAndRollback(benchmark::State& state)
{
    records();
    std::shared_ptr<KUpgradesManager> m = KUpgradesManager::GetInstance();
    for (auto _ : state) {
        m->resetTmpUpgradesList();
        m->setUpgradePurchased("OLVI_CART1_V1", 2, -1);
        for (int i = 0; i < 3; ++i)
            m->setUpgradeRoomStartPurchased(101 + i, 2);
        m->setUpgradePurchasedLocLvl("UPGRADE_ELEVATOR_V1", 2, 0);
        m->applyRollback();
    }
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_PurchasesAndRollback)->Unit(benchmark::kMillisecond);

static void BM_WithdrawUnwonPurchases(benchmark::State& state)
{
    records();
    std::shared_ptr<KUpgradesManager> m = KUpgradesManager::GetInstance();
    for (auto _ : state) {
        state.PauseTiming();
        m->setUpgradePurchased("OLVI_CART1_V1", 2, -1);
        m->setUpgradeRoomStartPurchased(101, 2);
        state.ResumeTiming();
        m->removeLevelPurchasedUpgrades(2);
        m->resetTmpUpgradesList();
    }
}
BENCHMARK(BM_WithdrawUnwonPurchases)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
