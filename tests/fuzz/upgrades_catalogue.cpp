// Fuzz target: the upgrade catalogue ("upgrades.csv") read into the
// manager, then every row's id read as a shop kind. Any bytes must give
// some catalogue without reading outside buffers; every kept row has a
// venue 1..5 and a price not below zero, and the lookups agree with the
// lists.
#include "csv_fuzz.h"
#include "tarrowin/upgrades/gameupgrades.h"
#include "tarrowin/upgrades/upgradesmanager.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ZI50;
    std::shared_ptr<KDataParser::RowList> rows = fuzzinput::ParseRows(data, size);
    if (!rows)
        return 0;
    KUpgradesManager manager;
    manager.initFromRows(*rows);
    for (int venue = 1; venue <= 5; ++venue) {
        for (const upgrade_info_t& row : manager.getUpgradesList(venue)) {
            if (row.mVenue != venue || row.mPrice < 0 || (int)row.mZone < 0 || (int)row.mZone > 8)
                __builtin_trap();
            // The last row of an id wins the lookup.
            if (manager.getUpgrade(row.mId, venue).mId != row.mId)
                __builtin_trap();
            std::shared_ptr<sUpgrade> kind = KGameUpgrades::transformUpgradeCode(row.mId);
            if (kind && ((int)kind->mType < 0 || (int)kind->mType > kUpgradeOrgan))
                __builtin_trap();
            for (int floor = -1; floor <= 4; ++floor)
                KUpgradesManager::isFloorOnZone(floor, row.mZone);
        }
    }
    if (!manager.getUpgradesList(0).empty() || !manager.getUpgradesList(6).empty())
        __builtin_trap();
    return 0;
}
