// The preferences database keeps every committed value: two processes that
// keep it open and commit in turn, a file with a damaged page (and a second
// one, whose damaged copy must not replace the first), a folder where nothing
// can be written (changes kept, reported, written once it can), and a close
// that leaves one file without its write-ahead log.
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/prefsdb.h"
#include "files_fixture.h"
#include "fork_alone.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ZI50;
using namespace filestest;

namespace {

class PrefsSharing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot = MakeTempDir("prefs-share");
        UseFolder(mRoot);
        TPlatform::SetConfig(str("encryptionkey"), str("QWERTYUIOPAS"));
        TPlatform::SetConfig(str("installkey"), str());
    }
    void TearDown() override
    {
        TFile::ShutDownFileSystem();
        TFile::SetUserDataDirs(str(), str(), str());
        RemoveTree(mRoot);
    }
    static void UseFolder(const std::string& dir)
    {
        TFile::ShutDownFileSystem();
        TFile::SetUserDataDirs(str(dir.c_str()), str(), str());
    }
    std::string Path() const { return mRoot + "/prefsdb.dat"; }
    static std::string S(const str& s) { return s.get_utf8(); }
    static str K(const std::string& s) { return str(s.c_str()); }

    std::string mRoot;
};

// A one-byte signal between the two processes.
void Signal(int fd)
{
    char c = 1;
    ASSERT_EQ(write(fd, &c, 1), 1);
}

bool Wait(int fd)
{
    char c;
    return read(fd, &c, 1) == 1;
}

TEST_F(PrefsSharing, TwoProcessesCommittingInTurnKeepEveryValue)
{
    const int kRounds = 8;
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    pid_t pid = forktest::ForkAlone();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        TPrefsDB db(true);
        char c = 1;
        if (write(toParent[1], &c, 1) != 1)
            _exit(2);
        for (int i = 0; i < kRounds; ++i)
        {
            if (read(toChild[0], &c, 1) != 1)
                _exit(3);
            db.SetInt(K("child" + std::to_string(i)), i, TPrefsDB::kGlobals, true);
            db.SetStr(K("name"), K("child-player-" + std::to_string(i)), 1, true);
            if (!db.Commit() || write(toParent[1], &c, 1) != 1)
                _exit(4);
        }
        // What the other process committed meanwhile is seen without reopening.
        int seen = 0;
        for (int i = 0; i < kRounds; ++i)
            seen += db.GetInt(K("parent" + std::to_string(i)), -1, TPrefsDB::kGlobals) == i;
        _exit(seen == kRounds ? 0 : 5);
    }
    TPrefsDB db(true);
    ASSERT_TRUE(Wait(toParent[0]));  // both are open now
    for (int i = 0; i < kRounds; ++i)
    {
        db.SetInt(K("parent" + std::to_string(i)), i, TPrefsDB::kGlobals, true);
        db.SetStr(K("name"), K("parent-player-" + std::to_string(i)), 0, true);
        // A change left uncommitted while the other process commits.
        db.SetInt(K("late" + std::to_string(i)), i, TPrefsDB::kGlobals, false);
        Signal(toChild[1]);
        ASSERT_TRUE(Wait(toParent[0])) << "the other process could not commit in round " << i;
        EXPECT_TRUE(db.Commit());
        EXPECT_EQ(S(db.GetSaveFailure()), "");
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(db.GetInt(K("child3"), -1, TPrefsDB::kGlobals), 3);
    db.Close();

    TPrefsDB again(true);
    for (int i = 0; i < kRounds; ++i)
    {
        std::string n = std::to_string(i);
        EXPECT_EQ(again.GetInt(K("parent" + n), -1, TPrefsDB::kGlobals), i);
        EXPECT_EQ(again.GetInt(K("child" + n), -1, TPrefsDB::kGlobals), i);
        EXPECT_EQ(again.GetInt(K("late" + n), -1, TPrefsDB::kGlobals), i);
    }
    EXPECT_EQ(again.GetNumUsers(), 2);
    EXPECT_EQ(S(again.GetStr(K("name"), str(), 0)), "parent-player-7");
    EXPECT_EQ(S(again.GetStr(K("name"), str(), 1)), "child-player-7");
}

// Overwrites the root page of the named b-tree (a table or an index) with
// garbage; the file must have no write-ahead log left.
void DamagePage(const std::string& path, const char* btree)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master"
                                     " WHERE name = ?1", -1, &s, nullptr), SQLITE_OK);
    sqlite3_bind_text(s, 1, btree, -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    long page = sqlite3_column_int(s, 0), size = sqlite3_column_int(s, 1);
    sqlite3_finalize(s);
    sqlite3_close(db);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp((page - 1) * size);
    std::string junk(size_t(size), '\x5a');
    f.write(junk.data(), long(junk.size()));
}

TEST_F(PrefsSharing, ADamagedPageKeepsEveryReadableValue)
{
    {
        TPrefsDB db(true);
        for (int i = 0; i < 40; ++i)
            db.SetInt(K("g" + std::to_string(i)), i, TPrefsDB::kGlobals);
        db.SetStr(K("name"), K("Ann"), 0);
        db.SetStr(K("name"), K("Bo"), 1);
        db.SetCurrentUser(1);
    }
    ASSERT_FALSE(PathExists(Path() + "-wal")) << "closing folds the log into the file";
    // The index the lookups of the install-wide values go through.
    DamagePage(Path(), "sqlite_autoindex_globals_1");
    const std::string damaged = ReadFile(Path());

    for (int round = 0; round < 2; ++round)
    {
        {
            TPrefsDB db(true);  // finds the damage at opening
            for (int i = 0; i < 40; ++i)
                EXPECT_EQ(db.GetInt(K("g" + std::to_string(i)), -1, TPrefsDB::kGlobals), i) << i;
            EXPECT_EQ(db.GetCurrentUser(), 1);
            EXPECT_EQ(S(db.GetStr(K("name"))), "Bo");
            EXPECT_EQ(S(db.GetStr(K("name"), str(), 0)), "Ann");
            db.SetStr(K("after"), K("written"), TPrefsDB::kGlobals);
            EXPECT_EQ(S(db.GetSaveFailure()), "");
        }
        TPrefsDB db(true);
        EXPECT_EQ(S(db.GetStr(K("after"), str(), TPrefsDB::kGlobals)), "written");
        db.Close();
        if (round == 0)
            DamagePage(Path(), "sqlite_autoindex_uservalues_1");  // a second damaged file
    }
    // The first damaged copy is kept as it was; the second has a name of its own.
    EXPECT_EQ(ReadFile(Path() + ".bad"), damaged);
    EXPECT_TRUE(PathExists(Path() + ".bad.2"));
    EXPECT_FALSE(PathExists(Path() + ".bad.3"));
}

TEST_F(PrefsSharing, UnwritableFolderKeepsChangesAndSavesThemLater)
{
    // The data folder's place is taken by a file: nothing can be created.
    const std::string folder = mRoot + "/data";
    WriteFile(folder, "not a folder");
    UseFolder(folder);
    TPrefsDB db(true);
    db.SetStr(K("name"), K("Zoë"), 0);
    db.SetCurrentUser(0);
    EXPECT_FALSE(db.Commit());
    EXPECT_NE(S(db.GetSaveFailure()), "");
    EXPECT_EQ(S(db.GetStr(K("name"))), "Zoë") << "the values stay in memory";
    EXPECT_EQ(db.GetNumUsers(), 1);

    // Once the folder can be made, the next commit writes what was kept.
    unlink(folder.c_str());
    db.SetInt(K("level"), 3);
    EXPECT_TRUE(db.Commit());
    EXPECT_EQ(S(db.GetSaveFailure()), "");
    db.Close();
    TPrefsDB again(true);
    EXPECT_EQ(again.GetCurrentUser(), 0);
    EXPECT_EQ(S(again.GetStr(K("name"))), "Zoë");
    EXPECT_EQ(again.GetInt(K("level"), -1), 3);
}

} // namespace
