// Fuzz target: the screen flow's "transitions.csv" and the upgrade catalogue
// "upgrades.csv" read from any bytes. Loading must never read outside the
// rows, every transition must lead to a registered screen, and the catalogue
// keeps only venues 1 to 5.
#include "csv_fuzz.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include "toskel/gameflow/gameflow.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ZI50;
    std::shared_ptr<KDataParser::RowList> parsed = fuzzinput::ParseRows(data, size);
    if (!parsed)
        return 0;
    const KDataParser::RowList& rows = *parsed;

    KGameFlow flow;
    flow.loadScreensFromRows(rows);
    KGameState& machine = flow.getStateMachine();
    int screens = (int)flow.getScreenCount();
    for (int from = 0; from < screens; ++from) {
        for (const auto& row : rows) {
            if (row.empty())
                continue;
            int id = machine.getStymId(row[0]);
            int to = id < 0 ? -1 : machine.getTransition(from, id);
            if (to >= screens || to < -1)
                __builtin_trap();
            flow.getTransitionData(from, id);
        }
        if (flow.getScreenId(flow.getScreen((unsigned)from)->getName()) > from)
            __builtin_trap();
    }

    KUpgradesManager catalogue;
    catalogue.initFromRows(rows);
    for (int venue = 0; venue <= 6; ++venue) {
        for (const upgrade_info_t& info : catalogue.getUpgradesList(venue)) {
            if (info.mVenue != venue || venue < 1 || venue > 5)
                __builtin_trap();
            KUpgradesManager::isFloorOnZone(1, info.mZone);
        }
    }
    return 0;
}
