// Rebuilding the sections and profiles of a salvaged preferences database
// (see prefsdb_rebuild.h). The columns are those the salvage carries:
// install (key), globals (install, key, value), users (install, pos) and
// uservalues (user, key, value); a section's and a profile's id is its row id.
// Depends on: core/file/prefsdb_rebuild.h.
#include "core/file/prefsdb_rebuild.h"

#include <set>

namespace ZI50 {

namespace {

// A rebuilt profile with no known place goes after the known ones, in the
// order of the ids (the order the profiles were made in): the places are
// closed up by place, then id, when the rows are written.
const long long kUnknownPos = 1LL << 40;

TPrefsCell IntCell(long long v)
{
    TPrefsCell c;
    c.type = 1;  // SQLITE_INTEGER
    c.i = v;
    return c;
}

TPrefsCell TextCell(const std::string& s)
{
    TPrefsCell c;
    c.type = 3;  // SQLITE_TEXT
    c.bytes = s;
    return c;
}

const TPrefsTableRead& ReadOf(const TPrefsReads& reads, const char* table)
{
    static const TPrefsTableRead kNothing;
    auto it = reads.find(table);
    return it == reads.end() ? kNothing : it->second;
}

// Sections lost with their page: from their index (the key of each), or,
// when that is lost too, one section that the rest names by its id gets the
// key the file names as its last.
void RebuildSections(TPrefsTables* rows, const TPrefsReads& reads, const std::string& lastKey, TPrefsLoss* loss)
{
    TPrefsRows& sections = (*rows)["install"];
    const TPrefsTableRead& read = ReadOf(reads, "install");
    if (read.whole)
        return;
    if (read.indexWhole)
    {
        for (const auto& entry : read.indexed)
            if (sections.insert(std::make_pair(entry.first, TPrefsRow{TextCell(entry.second[0].bytes)})).second)
                ++loss->rebuilt;
        return;
    }
    std::set<long long> named;
    for (const auto& row : (*rows)["globals"])
        named.insert(row.second[0].i);
    for (const auto& row : (*rows)["users"])
        named.insert(row.second[0].i);
    for (const auto& entry : ReadOf(reads, "users").indexed)
        named.insert(entry.second[0].i);
    std::set<long long> missing;
    for (long long id : named)
        if (!sections.count(id))
            missing.insert(id);
    bool keyTaken = false;
    for (const auto& row : sections)
        keyTaken = keyTaken || row.second[0].bytes == lastKey;
    if (missing.size() == 1 && !lastKey.empty() && !keyTaken)
    {
        sections[*missing.begin()] = TPrefsRow{TextCell(lastKey)};
        ++loss->rebuilt;
    }
}

// Profiles lost with their page: from their index (section and place), or,
// when that is lost too, from the ids their values name, in a file of one
// section.
void RebuildProfiles(TPrefsTables* rows, const TPrefsReads& reads, TPrefsLoss* loss)
{
    TPrefsRows& users = (*rows)["users"];
    const TPrefsTableRead& read = ReadOf(reads, "users");
    if (read.whole)
        return;
    if (read.indexWhole)
    {
        for (const auto& entry : read.indexed)
            if (users.insert(std::make_pair(entry.first, TPrefsRow{IntCell(entry.second[0].i), IntCell(entry.second[1].i)}))
                    .second)
                ++loss->rebuilt;
        return;
    }
    const TPrefsRows& sections = (*rows)["install"];
    if (sections.size() != 1)
        return;  // whose they are cannot be told: removed below
    const long long section = sections.begin()->first;
    for (const auto& row : (*rows)["uservalues"])
    {
        const long long id = row.second[0].i;
        if (users.insert(std::make_pair(id, TPrefsRow{IntCell(section), IntCell(kUnknownPos)})).second)
            ++loss->rebuilt;
    }
}

// A profile row out of the profiles is a deleted player's, kept for its id
// and holding no value: one that values name (its place damaged) is a player.
void ReviveNamedRows(TPrefsTables* rows)
{
    TPrefsRows& users = (*rows)["users"];
    std::set<long long> named;
    for (const auto& row : (*rows)["uservalues"])
        named.insert(row.second[0].i);
    for (auto& row : users)
        if (row.second[1].i < 0 && named.count(row.first))
            row.second[1] = IntCell(kUnknownPos);
}

// Removes rows whose section or profile is gone, so that none is ever taken
// over by a new one. Profiles that may have been players (their table was
// damaged) and had values are counted as players removed.
void DropOrphans(TPrefsTables* rows, const TPrefsReads& reads, TPrefsLoss* loss)
{
    const TPrefsRows& sections = (*rows)["install"];
    TPrefsRows& users = (*rows)["users"];
    std::set<long long> removed;
    for (auto it = users.begin(); it != users.end();)
    {
        if (sections.count(it->second[0].i))
            ++it;
        else
        {
            removed.insert(it->first);
            it = users.erase(it);
            ++loss->dropped;
        }
    }
    const bool usersDamaged = !ReadOf(reads, "users").whole && !ReadOf(reads, "users").indexWhole;
    TPrefsRows& values = (*rows)["uservalues"];
    for (auto it = values.begin(); it != values.end();)
    {
        const long long id = it->second[0].i;
        if (users.count(id))
        {
            ++it;
            continue;
        }
        // Values of a profile deleted long ago (on a freed page) are not a player's.
        if (removed.count(id) || usersDamaged)
            loss->players.insert(id);
        it = values.erase(it);
        ++loss->dropped;
    }
    TPrefsRows& globals = (*rows)["globals"];
    for (auto it = globals.begin(); it != globals.end();)
    {
        if (sections.count(it->second[0].i))
            ++it;
        else
        {
            loss->other = true;
            it = globals.erase(it);
            ++loss->dropped;
        }
    }
}

// Counts the values a damaged page took: those the index names that were not
// read, by profile; where the index is lost too, that something was lost.
void CountLost(TPrefsTables* rows, const TPrefsReads& reads, TPrefsLoss* loss)
{
    const TPrefsRows& users = (*rows)["users"];
    const TPrefsTableRead& values = ReadOf(reads, "uservalues");
    if (!values.whole && !values.indexWhole)
        loss->other = true;
    else if (!values.whole)
    {
        const TPrefsRows& read = (*rows)["uservalues"];
        for (const auto& entry : values.indexed)
        {
            if (read.count(entry.first))
                continue;
            const long long id = entry.second[0].i;
            if (users.count(id))
                ++loss->values[id];
            else if (!ReadOf(reads, "users").whole)
                loss->players.insert(id);  // every trace of it is an index entry
        }
    }
    const TPrefsTableRead& globals = ReadOf(reads, "globals");
    if (!globals.whole)
    {
        bool lost = !globals.indexWhole;
        for (const auto& entry : globals.indexed)
            lost = lost || !(*rows)["globals"].count(entry.first);
        loss->other = loss->other || lost;
    }
}

} // namespace

// A section's id is 1 or more in every file of ours (the database finds a
// section by it); one below is damage, and its rows go with it.
void DropBadSections(TPrefsTables* rows, TPrefsLoss* loss)
{
    TPrefsRows& sections = (*rows)["install"];
    while (!sections.empty() && sections.begin()->first <= 0)
    {
        sections.erase(sections.begin());
        ++loss->dropped;
    }
}

TPrefsLoss cvPrefsRebuild(TPrefsTables* rows, const TPrefsReads& reads, const std::string& lastKey)
{
    TPrefsLoss loss;
    RebuildSections(rows, reads, lastKey, &loss);
    DropBadSections(rows, &loss);
    RebuildProfiles(rows, reads, &loss);
    ReviveNamedRows(rows);
    DropOrphans(rows, reads, &loss);
    CountLost(rows, reads, &loss);
    return loss;
}

} // namespace ZI50
