// Fuzz target: level and endless shift files read from any bytes into a
// story stage with a real board and into an endless stage. No cell may be
// read outside its row, every guest group made must be of a known kind and
// a sane size, every shift must hold sane ranges, and the guest-texture
// steps must end.
#include "csv_fuzz.h"
#include "cv/platform.h"
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/stage/loadlevel.h"
#include "tarrowin/stage/stageendless.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ZI50;
    // The stage's statistics read the player's preferences.
    fuzzinput::UsePrivatePlayerData("level");
    std::shared_ptr<KDataParser::RowList> rows = fuzzinput::ParseRows(data, size);
    if (!rows)
        return 0;

    auto stage = std::make_shared<KStage>();
    stage->loadMap(true);
    KLoadLevel loader;
    loader.loadRows(rows, stage, true);
    for (const auto& group : stage->getCustomerGroups()) {
        int kind = group->getType();
        if (kind < 0 || kind > 15 || group->getNumCustomers() < 1 || group->getNumCustomers() > 5)
            __builtin_trap();
        if (group->mMaxHearts < 1 || group->mMaxHearts > 5 || group->mPrefFloor < -1 || group->mPrefFloor > 3)
            __builtin_trap();
    }
    loader.startLoadingCustomerTextures();
    int steps = 0;
    while (loader.LoadCustomerTextures()) {
        if (++steps > 17)
            __builtin_trap();
    }

    auto endless = std::make_shared<KStageEndless>();
    endless->loadMap(true);
    KLoadLevel shifts;
    shifts.loadRows(rows, endless, true);
    shifts.loadEndlessShiftFile(endless);
    for (const auto& shift : endless->getShifts()) {
        if (shift->spawnTime.x < 0 || shift->spawnTime.x > shift->spawnTime.y || shift->groupSize.x < 1 ||
            shift->groupSize.x > shift->groupSize.y || shift->customerTypes.size() > 100000)
            __builtin_trap();
    }
    for (const auto& data : shifts.getCustomersData()) {
        if (data && data->requests.size() > size)
            __builtin_trap();
    }
    return 0;
}
