// The preferences database's salvage of a damaged file: a damaged header, a
// lost schema page, a damaged last page, a file cut in half and a text file
// keep every row still readable and say that progress was lost; a process
// killed after any step of the salvage loses no row; batches commit once; a
// running copy keeps its own current player; a file-size limit makes a commit
// fail (reported, nothing saved before is lost) instead of ending the process.
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/prefsdb.h"
#include "files_fixture.h"
#include "fork_alone.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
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
    struct Case
    {
        const char* what;
        int atLeast;  // player values that must still read back
        int players;  // profiles kept
        bool globals; // install-wide values kept
        bool told = true;  // the player is told at opening (a renamed column is met at the first commit)
    } cases[] = {
        {"damaged header", kAllValues, kPlayers, true},
        {"damaged schema page", kAllValues, kPlayers, true},
        {"unknown file format", kAllValues, kPlayers, true},
        // A column name of our own table changed: statements on it no longer
        // prepare, which is damage, not a reason to refuse every commit.
        {"renamed column", kAllValues, kPlayers, true, false},
        // A keyword of our schema damaged into one that still parses: the
        // install's id is no longer the row id, and reads back empty.
        {"primary key lost", kAllValues, kPlayers, true},
        // A file (found by the fuzz target) where a damaged size makes SQLite
        // refuse every statement as out of memory.
        {"record size beyond memory", 0, 0, false},
        // A write version of a later format: SQLite reads the file but never
        // writes it, and no change would ever be saved again.
        {"write version of a later format", kAllValues, kPlayers, true},
        {"damaged last page", kAllValues - kAllValues / 3, kPlayers, true},  // at most a page of rows
        // The profile values sit past the half of a small file; the profiles
        // and the install-wide values before it.
        {"cut in half", 0, kPlayers, true},
        {"text file", 0, 0, false},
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
        {
            TPrefsDB db(true);
            EXPECT_EQ(db.WasProgressLost(), c.told) << what;
            EXPECT_GE(Readable(db), c.atLeast) << what;
            EXPECT_EQ(db.GetNumUsers(), c.players) << what;
            EXPECT_EQ(db.GetStr(K("fullscreen"), str(), TPrefsDB::kGlobals).std_str(), c.globals ? "1" : "") << what;
            db.SetStr(K("after"), K("saved"), TPrefsDB::kGlobals);
        }
        EXPECT_EQ(ReadFile(Path() + ".bad"), damaged) << what << ": the damaged file is kept as it was";
        EXPECT_FALSE(PathExists(Path() + ".salvage")) << what;
        // Bytes 18 and 19 of the header: the fresh file is in write-ahead-log
        // mode like every file of ours (the reopening does not switch it).
        EXPECT_EQ(ReadFile(Path()).substr(18, 2), std::string("\2\2")) << what;
        TPrefsDB db(true);
        EXPECT_FALSE(db.WasProgressLost()) << what << ": the fresh file is whole";
        EXPECT_EQ(db.GetStr(K("after"), str(), TPrefsDB::kGlobals).std_str(), "saved") << what;
        EXPECT_GE(Readable(db), c.atLeast) << what;
    }
}

const char* gKillAt = "";

void KillAtStep(const char* step)
{
    if (strcmp(step, gKillAt) == 0)
        kill(getpid(), SIGKILL);
}

// Runs body in a child process; returns its exit status (or -signal; -1000
// when no child could be made).
template <class F>
int RunChild(F body)
{
    pid_t pid = forktest::ForkAlone();
    if (pid < 0)
        return -1000;
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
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
        EXPECT_EQ(RunChild([] {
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
    EXPECT_EQ(RunChild([this] {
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
    EXPECT_EQ(RunChild([] {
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
    EXPECT_EQ(RunChild([] {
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
    EXPECT_EQ(RunChild([] {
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
    EXPECT_EQ(RunChild([] {
                  signal(SIGXFSZ, SIG_IGN);
                  TPrefsDB db(true);
                  rlimit limit = {0, 0};
                  if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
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

} // namespace
