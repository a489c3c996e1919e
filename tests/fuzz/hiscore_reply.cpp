// Fuzz target: the high-score service's replies. The first byte picks the
// parser (error check, table list, score list); the rest is the reply text.
// Every parse must end, and a score list must name an account row within
// 0..rows, or -1 only when the reply failed.
#include "cv/cvhiscores.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace ZI50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    str message;
    switch (data[0] % 3)
    {
    case 0:
        TCvHiscoreReply::CheckForErrors(text.c_str(), &message);
        break;
    case 1:
    {
        std::vector<TCvHiscoreCategory> tables;
        if (!TCvHiscoreReply::ParseCategories(text.c_str(), &tables, &message) && !tables.empty())
            abort();  // a failed reply leaves no table
        break;
    }
    default:
    {
        TCvHiscoreTable rows;
        int account = -2;
        bool ok = TCvHiscoreReply::ParseScores(text.c_str(), &rows, &account, &message);
        if (ok ? (account < 0 || account > rows.Count()) : account != -1)
            abort();
        break;
    }
    }
    return 0;
}
