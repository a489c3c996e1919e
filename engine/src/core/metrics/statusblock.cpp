// The values of metric records and TStatusBlock.
// Depends on: cv/statusblock.h, cv/gamedata.h.
#include "cv/statusblock.h"
#include "cv/gamedata.h"

#include <cstdio>

namespace ZI50 {

str TStatusValue::GetValue(TGameData& data)
{
    auto it = data.mStates.find(mName);
    return it == data.mStates.end() ? str() : it->second;
}

str TElapsedTimeValue::GetValue(TGameData& data)
{
    auto it = data.mTimers.find(mName);
    long long ms = it == data.mTimers.end() ? 0 : it->second;
    if (ms < 0)
        ms += data.Now();
    char buffer[32];
    snprintf(buffer, sizeof buffer, "%lld", ms / 1000);  // truncates toward zero
    return str(buffer);
}

void TStatusBlock::CollectGameStateValues(TGameData& data, std::vector<str>& out) const
{
    for (const TGameStateValuePtr& value : mValues)
        out.push_back(value ? value->GetValue(data) : str());
}

} // namespace ZI50
