// The pages of a preferences database file (see prefs_pages.h).
#include "prefs_pages.h"

#include <fstream>
#include <random>
#include <sqlite3.h>

namespace prefstest {

namespace {

// Maps a SQLite preferences file page by page, overwrites a chosen page, and reads out what the
// tables still hold. MapPages supplies the page size that DamagePage needs for its offset, so it
// has to run before the damage. Every query function opens its own read-only connection and closes
// it before returning, and failure shows as an empty result or -1 rather than an error.
std::string Column(sqlite3_stmt* s, int c)
{
    const unsigned char* text = sqlite3_column_text(s, c);
    return text ? reinterpret_cast<const char*>(text) : "";
}

} // namespace

TPageMap MapPages(const std::string& path)
{
    TPageMap map;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, so it is closed here too;
        // closing null does nothing.
        sqlite3_close(db);
        return map;
    }
    sqlite3_stmt* s = nullptr;
    std::vector<TValueRow> rows;
    // The order by rowid matters: the leaf loop below deals these rows out one after another.
    if (sqlite3_prepare_v2(db, "SELECT rowid, user, key FROM uservalues ORDER BY rowid", -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            rows.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), Column(s, 2)});
    sqlite3_finalize(s);
    // A table's rows sit in its leaves in the order of their ids, and its
    // leaves follow one another in the order of their paths.
    size_t next = 0;
    if (sqlite3_prepare_v2(db, "SELECT name, pageno, pagetype, ncell, path FROM dbstat ORDER BY name, path", -1, &s,
                           nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW) {
            const std::string name = Column(s, 0);
            const int page = sqlite3_column_int(s, 1);
            map.owner[page] = name;
            // A tree's root has the path "/". In a small table the root is itself a leaf and lands
            // in both root and values.
            if (Column(s, 4) == "/")
                map.root[name] = page;
            // Each leaf takes as many rows as it has cells: leaves of 3 and 2 cells take rows 0-2
            // and 3-4. Overflow and interior pages take none.
            if (name == "uservalues" && Column(s, 2) == "leaf")
                for (int c = 0; c < sqlite3_column_int(s, 3) && next < rows.size(); ++c)
                    map.values[page].push_back(rows[next++]);
        }
    sqlite3_finalize(s);
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        map.pageSize = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        map.pages = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return map;
}

void DamagePage(const std::string& path, const TPageMap& map, int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size_t(map.pageSize), '\0');
    for (char& b : bytes)
        b = char(random() & 0xFF);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // Page 3 of 4096-byte pages starts at byte 8192. Opening with in and out together keeps the
    // other pages, where out alone would truncate the file.
    f.seekp(std::streamoff(n - 1) * map.pageSize);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

int OrphanValues(const std::string& path)
{
    sqlite3* db = nullptr;
    // Stays -1 unless open, prepare and step all succeed, so 0 means the count was really made.
    int orphans = -1;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM uservalues WHERE user NOT IN (SELECT id FROM users)", -1, &s,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        orphans = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return orphans;
}

std::vector<long long> ProfileIds(const std::string& path)
{
    sqlite3* db = nullptr;
    std::vector<long long> ids;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT id FROM users WHERE pos >= 0 ORDER BY install, pos", -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return ids;
}

} // namespace prefstest
