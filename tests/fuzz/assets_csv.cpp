// Fuzz target: an "assets.csv" asset list from any bytes, read through the
// game library under a hotel's label, whole and then one row per step as the
// main menu reads it. Every step must take or skip one row, the steps must
// end with the rows, and the library may list no more assets than the file
// has rows (a "folder" row aside, which lists a folder's images).
#include "csv_fuzz.h"
#include "cv/file.h"
#include "toskel/media/gamelibrary.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ZI50;
    std::shared_ptr<KDataParser::RowList> rows = fuzzinput::ParseRows(data, size);
    if (!rows)
        return 0;
    const str name("fuzz_assets.csv");
    TFile::AddMemoryFile(name, data, (unsigned)size);
    const std::vector<color_t> colours{6};

    KGameLibrary::deleteInstance();
    std::shared_ptr<KGameLibrary> library = KGameLibrary::getInstance();
    library->loadLibraryFromFile(name, str("venue1"), colours);
    bool folders = false;
    for (const KDataParser::Row& row : *rows)
        folders = folders || (row.size() > 1 && row[1] == "folder");
    if (!folders && library->getAssets()->size() > rows->size())
        __builtin_trap();

    library->loadLibraryFromFileLoading(name, str("venue1"), colours);
    size_t steps = 0;
    while (library->loadLibraryFromFileStep(name, str("venue1"), colours)) {
        if (++steps > rows->size())
            __builtin_trap();
    }
    if (library->getLastFile() != name)
        __builtin_trap();
    KGameLibrary::deleteInstance();
    return 0;
}
