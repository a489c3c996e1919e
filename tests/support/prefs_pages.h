// The pages of a preferences database file as SQLite lays them out (read
// through its dbstat table): the table or index each page belongs to, and the
// rows of the players' values each leaf page holds; and a page overwritten
// with random bytes; the values left without a profile; the profiles' ids.
// The file must be one file (closed: no log beside it).
#pragma once
#include <map>
#include <string>
#include <vector>

namespace prefstest {

struct TValueRow
{
    long long rowid;
    long long user;  // the profile's row id
    std::string key;
};

struct TPageMap
{
    int pages = 0;
    int pageSize = 0;
    std::map<int, std::string> owner;                // page number -> table or index name
    std::map<std::string, int> root;                 // table or index name -> its root page
    std::map<int, std::vector<TValueRow>> values;    // leaf page of "uservalues" -> its rows
};

// Empty (no pages) when the file cannot be read.
TPageMap MapPages(const std::string& path);
// Overwrites page n (from 1) with bytes from a generator seeded with seed.
void DamagePage(const std::string& path, const TPageMap& map, int n, unsigned seed);
// Rows of the players' values whose profile is gone; -1 when unreadable.
int OrphanValues(const std::string& path);
// The profiles' row ids in the order of the players (empty when unreadable);
// a deleted player's row kept for its id is none.
std::vector<long long> ProfileIds(const std::string& path);

} // namespace prefstest
