// The preferences database's salvage of a damaged file: a damaged header, a
// lost schema page, a damaged last page, a file cut in half and a text file
// keep every row still readable and say when progress was lost (until the
// player has seen it); each page of a three-player file damaged in turn
// loses only the values it held, and a player made afterwards gets an id
// never given before, even when the player the page lost had the highest, or
// the page lost kept the id of a player deleted; ids a damaged file names at
// the top of the range are passed over; a process killed after any step of
// the salvage loses no row; batches commit once; a running copy keeps its own
// current player; a file-size limit makes a commit fail (reported, nothing
// saved before is lost) instead of ending the process, and what it could not
// write is kept and saved once it can be.
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/prefsdb.h"
#include "files_fixture.h"
#include "filesize_limit.h"
#include "fork_alone.h"
#include "prefs_pages.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <gtest/gtest.h>
#include <set>
#include <sqlite3.h>
#include <unistd.h>

using namespace ZI50;
using namespace filestest;

namespace {

// Three players with fifty levels of three values each: several pages of rows.
const int kPlayers = 3, kLevels = 50;
const char* const kLevelKeys[] = {"key_level_score-", "level_result-", "star_bucks-"};

class PrefsSalvage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot = MakeTempDir("prefs-salvage");
        TFile::ShutDownFileSystem();
        TFile::SetUserDataDirs(str(mRoot.c_str()), str(), str());
        TPlatform::SetConfig(str("encryptionkey"), str("QWERTYUIOPAS"));
        TPlatform::SetConfig(str("installkey"), str());
    }
    void TearDown() override
    {
        TPrefsDB::SetStepHook(nullptr);
        TFile::ShutDownFileSystem();
        TFile::SetUserDataDirs(str(), str(), str());
        RemoveTree(mRoot);
    }
    std::string Path() const { return mRoot + "/prefsdb.dat"; }
    static str K(const std::string& s) { return str(s.c_str()); }
    static std::string Key(int level, int k = 0) { return kLevelKeys[k] + std::to_string(level); }
    static int Value(int player, int level, int k) { return 10000 * k + 100 * player + level; }

    // Three players with fifty levels each, closed into one file.
    void MakePlayers() { MakePlayersOpen(); }
    // The same, left open: the changes stay in the write-ahead log until the
    // database is closed.
    std::unique_ptr<TPrefsDB> MakePlayersOpen()
    {
        std::unique_ptr<TPrefsDB> open(new TPrefsDB(true));
        TPrefsDB& db = *open;
        for (int p = 0; p < kPlayers; ++p)
        {
            TPrefsBatch batch(&db);
            db.SetStr(K("name"), K("player" + std::to_string(p)), p);
            for (int l = 1; l <= kLevels; ++l)
                for (int k = 0; k < 3; ++k)
                    db.SetInt(K(Key(l, k)), Value(p, l, k), p);
        }
        db.SetCurrentUser(1);
        db.SetStr(K("fullscreen"), K("1"), TPrefsDB::kGlobals);
        return open;
    }
    // How many of the saved values read back right; a wrong value fails.
    int Readable(TPrefsDB& db)
    {
        int right = 0;
        for (int p = 0; p < db.GetNumUsers(); ++p)
        {
            std::string name = db.GetStr(K("name"), str(), p).std_str();
            if (name.empty())
                continue;
            int who = name.back() - '0';
            ++right;
            for (int l = 1; l <= kLevels; ++l)
                for (int k = 0; k < 3; ++k)
                {
                    int v = db.GetInt(K(Key(l, k)), -1, p);
                    EXPECT_TRUE(v == -1 || v == Value(who, l, k)) << name << " " << Key(l, k) << ": " << v;
                    right += v == Value(who, l, k);
                }
        }
        return right;
    }
    long PageSize() const { return 4096; }
    void Overwrite(long offset, const std::string& bytes)
    {
        std::fstream f(Path(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(offset);
        f.write(bytes.data(), long(bytes.size()));
    }

    std::string mRoot;
};

const int kAllValues = kPlayers * (3 * kLevels + 1);

TEST_F(PrefsSalvage, DamagedFilesKeepEveryReadableRow)
{
    // Whether the player is told: only when values could not be read back.
    enum ETold { kNotLost, kLost, kWhenValuesLost };
    struct Case
    {
        const char* what;
        int atLeast;  // player values that must still read back
        int players;  // profiles kept
        bool globals; // install-wide values kept
        ETold told;
    } cases[] = {
        {"damaged header", kAllValues, kPlayers, true, kNotLost},
        {"damaged schema page", kAllValues, kPlayers, true, kNotLost},
        {"unknown file format", kAllValues, kPlayers, true, kNotLost},
        // A column name of our own table changed: statements on it no longer
        // prepare, which is damage, not a reason to refuse every commit.
        {"renamed column", kAllValues, kPlayers, true, kNotLost},
        // A keyword of our schema damaged into one that still parses: the
        // install's id is no longer the row id, and reads back empty.
        {"primary key lost", kAllValues, kPlayers, true, kNotLost},
        // A file (found by the fuzz target) where a damaged size makes SQLite
        // refuse every statement as out of memory.
        {"record size beyond memory", 0, 0, false, kLost},
        // A write version of a later format: SQLite reads the file but never
        // writes it, and no change would ever be saved again.
        {"write version of a later format", kAllValues, kPlayers, true, kNotLost},
        // The same over a file without our tables (found by the fuzz target):
        // making them fails as a read-only file at opening.
        {"write version of a later format without tables", 0, 0, false, kLost},
        // At most a page of rows (an index's page loses none).
        {"damaged last page", kAllValues - kAllValues / 3, kPlayers, true, kWhenValuesLost},
        // The profile values sit past the half of a small file; the profiles
        // and the install-wide values before it.
        {"cut in half", 0, kPlayers, true, kLost},
        {"text file", 0, 0, false, kLost},
    };
    for (const Case& c : cases)
    {
        RemoveTree(mRoot);  // the database makes its folder again
        MakePlayers();
        long size = long(ReadFile(Path()).size());
        std::string what = c.what;
        if (what == "damaged header")
            Overwrite(0, std::string(100, '\x33'));
        else if (what == "primary key lost")
        {
            const std::string file = ReadFile(Path());
            const size_t at = file.find("install(id INTEGER PRIMARY");
            ASSERT_NE(at, std::string::npos);
            Overwrite(long(at + strlen("install(id INTEGER P")), "\xd2");
        }
        else if (what == "record size beyond memory")
            WriteFile(Path(), ReadFile(std::string(VANTREL_SOURCE_DIR) + "/tests/fuzz/corpus/prefs_file/record_size_beyond_memory"));
        else if (what == "write version of a later format without tables")
            WriteFile(Path(), ReadFile(std::string(VANTREL_SOURCE_DIR) +
                                       "/tests/fuzz/corpus/prefs_file/write_version_of_a_later_format_without_tables"));
        else if (what == "write version of a later format")
            Overwrite(18, "\x3e");
        else if (what == "unknown file format")
            Overwrite(44, std::string("\0\0\0\x07", 4));  // the schema format number
        else if (what == "renamed column")
        {
            const std::string file = ReadFile(Path());
            const size_t at = file.find("metaglobals(key");
            ASSERT_NE(at, std::string::npos);
            Overwrite(long(at), "metaglobals(kez");
        }
        else if (what == "damaged schema page")
            Overwrite(0, std::string(size_t(PageSize()), '\x5a'));
        else if (what == "damaged last page")
            Overwrite(size - PageSize(), std::string(size_t(PageSize()), '\x5a'));
        else if (what == "cut in half")
            ASSERT_EQ(truncate(Path().c_str(), size / 2), 0);
        else
            WriteFile(Path(), "name,score\nAnn,10\n");
        const std::string damaged = ReadFile(Path());
        bool told = c.told == kLost;
        {
            TPrefsDB db(true);
            const int readable = Readable(db);
            told = told || (c.told == kWhenValuesLost && readable < kAllValues);
            EXPECT_EQ(db.WasProgressLost(), told) << what;
            EXPECT_GE(readable, c.atLeast) << what;
            EXPECT_EQ(db.GetNumUsers(), c.players) << what;
            EXPECT_EQ(db.GetStr(K("fullscreen"), str(), TPrefsDB::kGlobals).std_str(), c.globals ? "1" : "") << what;
            db.SetStr(K("after"), K("saved"), TPrefsDB::kGlobals);
        }
        EXPECT_EQ(ReadFile(Path() + ".bad"), damaged) << what << ": the damaged file is kept as it was";
        EXPECT_FALSE(PathExists(Path() + ".salvage")) << what;
        // Bytes 18 and 19 of the header: the fresh file is in write-ahead-log
        // mode like every file of ours (the reopening does not switch it).
        EXPECT_EQ(ReadFile(Path()).substr(18, 2), std::string("\2\2")) << what;
        {
            // What was lost is told until the player has seen it.
            TPrefsDB db(true);
            EXPECT_EQ(db.WasProgressLost(), told) << what;
            EXPECT_EQ(db.GetStr(K("after"), str(), TPrefsDB::kGlobals).std_str(), "saved") << what;
            EXPECT_GE(Readable(db), c.atLeast) << what;
            db.ClearLossNotice();
        }
        TPrefsDB db(true);
        EXPECT_FALSE(db.WasProgressLost()) << what << ": seen";
    }
}

// Each page of a file of three players overwritten in turn with random bytes:
// every value not on that page reads back with its player, whichever page it
// is (the schema, the profiles' own rows, an index, a tree's inner page);
// the values the page held are counted against their player; a player whose
// name was on it is left nameless but keeps the rest; and a new player reads
// nothing of anyone's, then or after a restart.
TEST_F(PrefsSalvage, EachDamagedPageLosesOnlyTheValuesItHeld)
{
    MakePlayers();
    const std::string whole = ReadFile(Path());
    const prefstest::TPageMap map = prefstest::MapPages(Path());
    ASSERT_GT(map.pages, 10);
    // Page 0 stands for the first page again, its random bytes saying that
    // each page keeps 20 bytes for itself (a header's byte 20): a damaged
    // header says nothing of the other pages.
    for (int page = 0; page <= map.pages; ++page)
    {
        RemoveTree(mRoot);
        WriteFile(Path(), whole);
        prefstest::DamagePage(Path(), map, page > 0 ? page : 1, unsigned(page));
        if (page == 0)
            Overwrite(20, "\x14");
        const auto owner = map.owner.find(page > 0 ? page : 1);
        const std::string what = "page " + std::to_string(page) + " (" +
                                 (owner == map.owner.end() ? std::string("free") : owner->second) + ")";
        // The values the page held, by profile id (the players were made in
        // order: ids 1 to 3).
        std::set<std::pair<long long, std::string>> lost;
        const auto held = map.values.find(page);
        if (held != map.values.end())
            for (const prefstest::TValueRow& row : held->second)
                lost.insert({row.user, row.key});
        const bool globalsLost = owner != map.owner.end() && owner->second == "globals";
        {
            TPrefsDB db(true);
            ASSERT_EQ(db.GetNumUsers(), kPlayers) << what;
            for (int p = 0; p < kPlayers; ++p)
            {
                const long long id = p + 1;
                const std::string name = db.GetStr(K("name"), str(), p).std_str();
                EXPECT_EQ(name, lost.count({id, "name"}) ? "" : "player" + std::to_string(p)) << what;
                int lostValues = int(lost.count({id, "name"}));
                for (int l = 1; l <= kLevels; ++l)
                    for (int k = 0; k < 3; ++k)
                    {
                        const bool gone = lost.count({id, Key(l, k)}) > 0;
                        lostValues += gone;
                        EXPECT_EQ(db.GetInt(K(Key(l, k)), -1, p), gone ? -1 : Value(p, l, k))
                            << what << ": player " << p << " " << Key(l, k);
                    }
                EXPECT_EQ(db.GetLostValues(p), lostValues) << what << ": player " << p;
            }
            EXPECT_EQ(db.OtherValuesLost(), globalsLost) << what;
            EXPECT_EQ(db.GetLostPlayers(), 0) << what;
            EXPECT_EQ(db.WasProgressLost(), globalsLost || !lost.empty()) << what;
            EXPECT_EQ(db.GetCurrentUser(), globalsLost ? -1 : 1) << what;
            // A player whose name was lost is removed, as the game does at
            // start, before a new one is made.
            for (int p = kPlayers - 1; p >= 0; --p)
                if (db.GetStr(K("name"), str(), p).empty())
                    db.DeleteUser(unsigned(p));
            db.SetStr(K("name"), K("newcomer"), db.GetNumUsers());
        }
        EXPECT_EQ(prefstest::OrphanValues(Path()), 0) << what;
        // Ids 1 to 3 were given to the players: the new one's was never
        // given, not even when the lost player had the highest.
        const std::vector<long long> ids = prefstest::ProfileIds(Path());
        ASSERT_FALSE(ids.empty()) << what;
        EXPECT_GT(ids.back(), kPlayers) << what;
        int nameless = 0;
        for (long long id = 1; id <= kPlayers; ++id)
            nameless += int(lost.count({id, "name"}));
        TPrefsDB db(true);
        const int newcomer = db.GetNumUsers() - 1;
        ASSERT_EQ(newcomer, kPlayers - nameless) << what;
        EXPECT_EQ(db.GetStr(K("name"), str(), newcomer).std_str(), "newcomer") << what;
        EXPECT_EQ(db.GetLostValues(newcomer), 0) << what;
        for (int l = 1; l <= kLevels; ++l)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(db.GetInt(K(Key(l, k)), -1, newcomer), -1) << what << ": the new player " << Key(l, k);
    }
}

// Two pages damaged at once, each the last trace of what the other names:
// the profiles' rows and their index come back from the ids their values
// name, the install's row and its index from the key the file names as the
// last run's; a page of values with the index that names them loses values
// whose owner cannot be told, and the player whose name was on it is left
// nameless.
TEST_F(PrefsSalvage, TwoDamagedPagesKeepEveryPlayerWhoseValuesCanBePlaced)
{
    MakePlayers();
    const std::string whole = ReadFile(Path());
    const prefstest::TPageMap map = prefstest::MapPages(Path());
    int nameLeaf = 0;  // the leaf of values holding the second player's name
    for (const auto& leaf : map.values)
        for (const prefstest::TValueRow& row : leaf.second)
            if (row.user == 2 && row.key == "name")
                nameLeaf = leaf.first;
    ASSERT_GT(nameLeaf, 0);
    // What reads back when that leaf is lost: the named players' values less
    // theirs on the leaf (the nameless player's values are not counted).
    int readableWithoutLeaf = kAllValues - (3 * kLevels + 1);
    for (const prefstest::TValueRow& row : map.values.at(nameLeaf))
        readableWithoutLeaf -= row.user != 2;
    struct Case
    {
        const char* what;
        int first, second;
        bool told;
    } cases[] = {
        {"the profiles and their index", map.root.at("users"), map.root.at("users_by_pos"), false},
        {"the install and its index", map.root.at("install"), map.root.at("sqlite_autoindex_install_1"), false},
        {"values and their index", nameLeaf, map.root.at("sqlite_autoindex_uservalues_1"), true},
    };
    for (const Case& c : cases)
    {
        RemoveTree(mRoot);
        WriteFile(Path(), whole);
        prefstest::DamagePage(Path(), map, c.first, 1);
        prefstest::DamagePage(Path(), map, c.second, 2);
        {
            TPrefsDB db(true);
            ASSERT_EQ(db.GetNumUsers(), kPlayers) << c.what;
            EXPECT_EQ(db.WasProgressLost(), c.told) << c.what;
            EXPECT_EQ(db.OtherValuesLost(), c.told) << c.what;
            EXPECT_EQ(db.GetCurrentUser(), 1) << c.what;
            for (int p = 0; p < kPlayers; ++p)
                EXPECT_EQ(db.GetStr(K("name"), str(), p).std_str(),
                          c.told && p == 1 ? "" : "player" + std::to_string(p)) << c.what;
            EXPECT_EQ(Readable(db), c.told ? readableWithoutLeaf : kAllValues)
                << c.what;
            db.SetStr(K("name"), K("newcomer"), kPlayers);
        }
        EXPECT_EQ(prefstest::OrphanValues(Path()), 0) << c.what;
        TPrefsDB db(true);
        for (int l = 1; l <= kLevels; ++l)
            EXPECT_EQ(db.GetInt(K(Key(l)), -1, kPlayers), -1) << c.what << ": the new player " << Key(l);
    }
}

// A file an earlier salvage left with the players' values but no profile
// rows: with one install section, the players come back with their names and
// values; with two (whose they are cannot be told) they stay out, and a new
// player and a new section get ids above every id those values and the
// install-wide values name, and read none of them.
TEST_F(PrefsSalvage, ValuesLeftWithoutTheirProfileComeBackOrStayOutButAreNeverTakenOver)
{
    for (int sections = 1; sections <= 2; ++sections)
    {
        const std::string what = std::to_string(sections) + " section(s)";
        RemoveTree(mRoot);
        MakePlayers();
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(Path().c_str(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, sections == 1 ? "DELETE FROM users"
                                                  : "DELETE FROM users; INSERT INTO install(key) VALUES('another');"
                                                    " UPDATE globals SET install = 3 WHERE key <> 'curuser';",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
        const int back = sections == 1 ? kPlayers : 0;
        for (int run = 0; run < 2; ++run)
        {
            TPrefsDB db(true);
            if (run == 0)
            {
                ASSERT_EQ(db.GetNumUsers(), back) << what;
                EXPECT_EQ(Readable(db), back ? kAllValues : 0) << what;
                db.SetStr(K("name"), K("newcomer"), back);
            }
            ASSERT_EQ(db.GetNumUsers(), back + 1) << what << ", run " << run;
            EXPECT_FALSE(db.WasProgressLost()) << what;
            for (int l = 1; l <= kLevels; ++l)
                EXPECT_EQ(db.GetInt(K(Key(l)), -1, back), -1) << what << ", run " << run << ": " << Key(l);
        }
        EXPECT_EQ(prefstest::OrphanValues(Path()), sections == 1 ? 0 : kAllValues) << what;
        if (sections == 1)
            continue;
        // Another install's section (a new key) gets none of the install-wide
        // values left under the id that would have come next.
        TPlatform::SetConfig(str("installkey"), str("second"));
        for (int run = 0; run < 2; ++run)
        {
            TPrefsDB other(true);  // the section is made by the first run
            EXPECT_EQ(other.GetStr(K("fullscreen"), str(), TPrefsDB::kGlobals).std_str(), "") << "run " << run;
        }
        TPlatform::SetConfig(str("installkey"), str());
    }
}

// A player deleted while its id was the highest given (the fourth, id 4),
// then each page of the file lost in turn (zeros, as a page the disk lost
// reads; random bytes do the same to the test above): a player made
// afterwards never gets that id, not even when the page lost is the one that
// keeps the highest id.
TEST_F(PrefsSalvage, ADeletedPlayersIdIsNeverGivenAgainWhicheverPageIsDamaged)
{
    {
        std::unique_ptr<TPrefsDB> db = MakePlayersOpen();
        db->SetStr(K("name"), K("player3"), kPlayers);
        db->DeleteUser(kPlayers);
    }
    const std::string whole = ReadFile(Path());
    const prefstest::TPageMap map = prefstest::MapPages(Path());
    ASSERT_GT(map.pages, 10);
    for (int page = 1; page <= map.pages; ++page)
    {
        RemoveTree(mRoot);
        WriteFile(Path(), whole);
        Overwrite((page - 1) * PageSize(), std::string(size_t(PageSize()), '\0'));
        const auto owner = map.owner.find(page);
        const std::string what = "page " + std::to_string(page) + " (" +
                                 (owner == map.owner.end() ? std::string("free") : owner->second) + ")";
        {
            TPrefsDB db(true);
            for (int p = db.GetNumUsers() - 1; p >= 0; --p)
                if (db.GetStr(K("name"), str(), p).empty())
                    db.DeleteUser(unsigned(p));
            db.SetStr(K("name"), K("newcomer"), db.GetNumUsers());
            EXPECT_TRUE(db.GetSaveFailure().empty()) << what << ": " << db.GetSaveFailure().std_str();
        }
        const std::vector<long long> ids = prefstest::ProfileIds(Path());
        ASSERT_FALSE(ids.empty()) << what;
        EXPECT_GT(ids.back(), kPlayers + 1) << what << ": the new player's id";
    }
}

// Ids a damaged file names at 2^62 and above (a profile's, a value's, the
// highest kept) are no ids it gave: new players get ids below them, each its
// own, and every commit saves (the next id after the top of the range was
// one id given again and again, each commit after the first refused).
TEST_F(PrefsSalvage, IdsADamagedFileNamesAtTheTopOfTheRangeArePassedOver)
{
    const long long top = 9223372036854775807LL, ceiling = 1LL << 62;
    struct Case
    {
        const char* what;
        std::string sql;
    } cases[] = {
        {"a profile at 2^62 + 5", "UPDATE uservalues SET user = 4611686018427387909 WHERE user = 1;"
                                  "UPDATE users SET id = 4611686018427387909 WHERE id = 1;"},
        {"a profile at 2^62, the highest kept", "UPDATE uservalues SET user = 4611686018427387904 WHERE user = 1;"
                                                "UPDATE users SET id = 4611686018427387904 WHERE id = 1;"
                                                "UPDATE metaglobals SET value = CAST('4611686018427387904' AS BLOB)"
                                                " WHERE key = 'lastuserid';"},
        {"a profile at the last id", "UPDATE uservalues SET user = " + std::to_string(top) + " WHERE user = 2;"
                                     "UPDATE users SET id = " + std::to_string(top) + " WHERE id = 2;"},
        {"the highest kept at the last id", "UPDATE metaglobals SET value = CAST('" + std::to_string(top) +
                                                "' AS BLOB) WHERE key = 'lastuserid';"},
    };
    MakePlayers();
    const std::string whole = ReadFile(Path());
    for (const Case& c : cases)
    {
        RemoveTree(mRoot);
        WriteFile(Path(), whole);
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(Path().c_str(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, c.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << c.what;
        sqlite3_close(raw);
        {
            TPrefsDB db(true);
            ASSERT_EQ(db.GetNumUsers(), kPlayers) << c.what;
            for (int n = 0; n < 3; ++n)
            {
                db.SetStr(K("name"), K("newcomer" + std::to_string(n)), kPlayers + n);
                EXPECT_TRUE(db.Commit()) << c.what << ": newcomer " << n;
                EXPECT_EQ(db.GetSaveFailure().std_str(), "") << c.what << ": newcomer " << n;
            }
        }
        const std::vector<long long> ids = prefstest::ProfileIds(Path());
        ASSERT_EQ(ids.size(), size_t(kPlayers + 3)) << c.what;
        EXPECT_EQ(std::set<long long>(ids.begin(), ids.end()).size(), ids.size()) << c.what << ": an id given twice";
        for (int n = 0; n < 3; ++n)
        {
            EXPECT_GT(ids[size_t(kPlayers + n)], kPlayers) << c.what;
            EXPECT_LT(ids[size_t(kPlayers + n)], ceiling) << c.what;
        }
        TPrefsDB db(true);
        EXPECT_EQ(Readable(db), kAllValues + 3) << c.what << ": every value, and the three names";
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(db.GetStr(K("name"), str(), kPlayers + n).std_str(), "newcomer" + std::to_string(n)) << c.what;
    }
}

const char* gKillAt = "";

void KillAtStep(const char* step)
{
    if (strcmp(step, gKillAt) == 0)
        kill(getpid(), SIGKILL);
}

TEST_F(PrefsSalvage, AKillAfterAnySalvageStepLosesNoRow)
{
    MakePlayers();
    Overwrite(0, std::string(100, '\x33'));  // every row readable page by page
    const std::string damaged = ReadFile(Path());
    for (const char* step : {"salvage-read", "salvage-written", "salvage-moved", "salvage-done"})
    {
        for (const char* stale : {".bad", ".salvage"})
            std::remove((Path() + stale).c_str());
        WriteFile(Path(), damaged);
        gKillAt = step;
        EXPECT_EQ(forktest::RunInChild([] {
                      TPrefsDB::SetStepHook(KillAtStep);
                      TPrefsDB db(true);
                      return 0;
                  }),
                  -SIGKILL)
            << step;
        TPrefsDB db(true);
        EXPECT_EQ(Readable(db), kAllValues) << "killed after " << step;
        EXPECT_EQ(db.GetCurrentUser(), 1) << step;
        EXPECT_EQ(ReadFile(Path() + ".bad"), damaged) << step;
        EXPECT_FALSE(PathExists(Path() + ".salvage")) << step;
    }
}

TEST_F(PrefsSalvage, RowsOnlyInTheLogSurviveADamagedHeader)
{
    // A process killed after its commits leaves them in the write-ahead log;
    // the file's header is then damaged.
    EXPECT_EQ(forktest::RunInChild([this] {
                  std::unique_ptr<TPrefsDB> db = MakePlayersOpen();
                  kill(getpid(), SIGKILL);
                  return 0;
              }),
              -SIGKILL);
    ASSERT_TRUE(PathExists(Path() + "-wal"));
    Overwrite(0, std::string(100, '\x33'));
    TPrefsDB db(true);
    // The log holds the first page as last committed: SQLite reads the file
    // through it, and nothing is lost.
    EXPECT_FALSE(db.WasProgressLost());
    EXPECT_EQ(Readable(db), kAllValues);
    EXPECT_EQ(db.GetCurrentUser(), 1);
    EXPECT_EQ(db.GetStr(K("fullscreen"), str(), TPrefsDB::kGlobals).std_str(), "1");
}

TEST_F(PrefsSalvage, ABatchIsOneCommit)
{
    gKillAt = "commit";
    // Killed at the batch's commit: everything is saved; killed before its
    // end: nothing is.
    EXPECT_EQ(forktest::RunInChild([] {
                  TPrefsDB db(true);
                  TPrefsDB::SetStepHook(KillAtStep);
                  TPrefsBatch batch(&db);
                  for (int l = 1; l <= 5; ++l)
                      db.SetInt(K(Key(l)), l, TPrefsDB::kGlobals, true);
                  return 0;
              }),
              -SIGKILL);
    {
        TPrefsDB db(true);
        for (int l = 1; l <= 5; ++l)
            EXPECT_EQ(db.GetInt(K(Key(l)), -1, TPrefsDB::kGlobals), l);
    }
    EXPECT_EQ(forktest::RunInChild([] {
                  TPrefsDB db(true);
                  TPrefsBatch batch(&db);
                  db.SetInt(K("half"), 1, TPrefsDB::kGlobals, true);
                  kill(getpid(), SIGKILL);
                  return 0;
              }),
              -SIGKILL);
    TPrefsDB db(true);
    EXPECT_EQ(db.GetInt(K("half"), -1, TPrefsDB::kGlobals), -1);
}

TEST_F(PrefsSalvage, ARunningCopyKeepsItsOwnCurrentPlayer)
{
    MakePlayers();
    TPrefsDB mine(true);
    mine.SetCurrentUser(0);
    mine.Commit();
    EXPECT_EQ(forktest::RunInChild([] {
                  TPrefsDB other(true);
                  other.SetStr(K("name"), K("newcomer"), kPlayers);
                  other.SetCurrentUser(kPlayers);
                  return other.Commit() ? 0 : 1;
              }),
              0);
    EXPECT_EQ(mine.GetNumUsers(), kPlayers + 1);
    EXPECT_EQ(mine.GetCurrentUser(), 0);
    mine.SetStr(K("fullscreen"), K("0"), TPrefsDB::kGlobals);  // reads the globals again
    EXPECT_EQ(mine.GetCurrentUser(), 0);
    mine.SetInt(K("soundlevel"), 42);
    EXPECT_EQ(mine.GetStr(K("name")).std_str(), "player0");
    EXPECT_EQ(mine.GetInt(K("soundlevel"), -1, 0), 42);
    EXPECT_EQ(mine.GetInt(K("soundlevel"), -1, kPlayers), -1);
}

TEST_F(PrefsSalvage, AFileSizeLimitFailsTheCommitNotTheProcess)
{
    MakePlayers();
    EXPECT_EQ(forktest::RunInChild([] {
                  TPrefsDB db(true);
                  forktest::TFileSizeLimit limit;
                  if (!limit.Set(0))
                      return 2;
                  for (int i = 0; i < 200; ++i)
                      db.SetStr(K("big" + std::to_string(i)), K(std::string(500, 'x')), TPrefsDB::kGlobals);
                  // The failure is reported, and the values stay in memory.
                  if (db.GetSaveFailure().empty() || db.GetStr(K("big7"), str(), TPrefsDB::kGlobals).empty())
                      return 3;
                  return 0;
              }),
              0);
    TPrefsDB db(true);
    EXPECT_EQ(Readable(db), kAllValues);
}

// A disk that fills while the database is open (the file-size limit standing
// for it): a new player's commit fails, its listener hears of it, and the
// player stays with every change in memory; once writes go through again the
// next commit saves them all and the listener hears that too.
TEST_F(PrefsSalvage, ChangesACommitCouldNotWriteAreKeptAndSavedOnceItCan)
{
    MakePlayers();
    EXPECT_EQ(forktest::RunInChild([] {
                  TPrefsDB db(true);
                  int heard = 0;
                  db.SetSaveListener([&heard] { ++heard; });
                  forktest::TFileSizeLimit limit;
                  if (!limit.Set(0))
                      return 2;
                  {
                      TPrefsBatch batch(&db);
                      db.SetStr(K("name"), K("newcomer"), kPlayers);
                      db.SetInt(K("soundlevel"), 600, kPlayers);
                      db.SetCurrentUser(kPlayers);
                      if (batch.Commit())
                          return 3;
                  }
                  if (heard != 1 || !db.HasUnsaved() || db.GetSaveFailure().empty())
                      return 4;
                  // Kept: the player is there, current, with its values.
                  if (db.GetNumUsers() != kPlayers + 1 || db.GetCurrentUser() != kPlayers ||
                      db.GetStr(K("name")) != K("newcomer") || db.GetInt(K("soundlevel"), -1) != 600)
                      return 5;
                  db.SetInt(K("later"), 1);  // a later change fails too, and is kept
                  if (heard != 2)
                      return 6;
                  if (!limit.Lift())
                      return 7;
                  if (!db.Commit() || heard != 3 || db.HasUnsaved() || !db.GetSaveFailure().empty())
                      return 8;
                  db.SetInt(K("later"), 2);
                  return heard == 3 ? 0 : 9;  // a commit that saves after another that saved says nothing
              }),
              0);
    TPrefsDB db(true);
    EXPECT_EQ(Readable(db), kAllValues + 1) << "every value, and the new name";
    ASSERT_EQ(db.GetNumUsers(), kPlayers + 1);
    EXPECT_EQ(db.GetCurrentUser(), kPlayers);
    EXPECT_EQ(db.GetStr(K("name")).std_str(), "newcomer");
    EXPECT_EQ(db.GetInt(K("soundlevel"), -1), 600);
    EXPECT_EQ(db.GetInt(K("later"), -1), 2);
}

} // namespace
