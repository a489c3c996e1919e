// Fuzz target: string-table files (plain or "ZXML") and lookups with escapes,
// nested labels and parameters on whatever rows the input defines.
#include "cv/stringtable.h"

#include <cstdint>

using namespace ZI50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TStringTable table;
    table.MergeStringData(reinterpret_cast<const char*>(data), size);
    const str params[3] = {str("%a%"), str("%%"), str("x")};
    for (const char* label : {"a", "b", "c", ""})
    {
        table.GetString(str(label), 3, params);
        table.GetString(str(label));
    }
    return 0;
}
