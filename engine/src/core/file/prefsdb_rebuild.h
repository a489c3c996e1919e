// Making the rows a salvage read from a damaged preferences database whole
// again before they go into the fresh file: install sections and profiles
// whose own rows were lost are rebuilt from their indexes, or from the rows
// that refer to them; a deleted player's row kept for its id (place -1) that
// values name is a player's again; rows left with nothing to belong to are
// removed (a new profile or section would otherwise take them over); and what
// could not be read back is counted, for the player to be told.
// Depends on: core/file/prefsdb_pages.h.
#pragma once

#include "core/file/prefsdb_pages.h"

#include <map>
#include <set>
#include <string>

namespace ZI50 {

typedef std::map<std::string, TPrefsRows> TPrefsTables;     // by table name
typedef std::map<std::string, TPrefsTableRead> TPrefsReads;  // by table name

// What a damaged file lost.
struct TPrefsLoss
{
    std::map<long long, int> values;  // by profile row id: its values that could not be read back
    std::set<long long> players;      // profiles removed with their values: no section was left for them
    bool other = false;               // install-wide values lost, or values whose owner cannot be told
    int rebuilt = 0;                  // profiles and sections whose own rows were rebuilt
    int dropped = 0;                  // rows removed for want of a profile or section

    bool Any() const { return !players.empty() || other || !values.empty(); }
};

// Rebuilds and counts as described above. lastKey: the install key the file
// names as its last one ("" when unknown), for a lost section that nothing
// else names.
TPrefsLoss cvPrefsRebuild(TPrefsTables* rows, const TPrefsReads& reads, const std::string& lastKey);

} // namespace ZI50
