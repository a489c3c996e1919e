// The preferences database: globals and profiles, the current-user cache,
// install sections, commits, broken files, and persistence across processes
// (including a process killed in the middle of a burst of commits).
#include "cv/encrypt.h"
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/prefsdb.h"
#include "files_fixture.h"
#include "fork_alone.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ZI50;
using namespace filestest;

namespace {

// The fixture configures this key for the databases, and the tests build their own TEncrypt from
// it. Both sides must use the same text, or the expected cipher texts would not match.
const char kKey[] = "QWERTYUIOPAS";

// Gives each test an empty user folder and a known key, so a database opened in the test starts
// without a file unless the test wrote one.
class Prefs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot = MakeTempDir("prefs");
        TFile::ShutDownFileSystem();
        TFile::SetUserDataDirs(str(mRoot.c_str()), str(), str());
        TPlatform::SetConfig(str("encryptionkey"), str(kKey));
        // The configuration outlives a test and TearDown does not reset it.
        // InstallKeysKeepSectionsApart leaves a key set here, which would otherwise pick the
        // section for the tests after it.
        TPlatform::SetConfig(str("installkey"), str());
    }
    void TearDown() override
    {
        TFile::ShutDownFileSystem();
        TFile::SetUserDataDirs(str(), str(), str());
        RemoveTree(mRoot);
    }
    // Where the database keeps its file when mRoot is the user folder. Tests use it to reach the
    // bytes without going through TPrefsDB.
    std::string Path() const { return mRoot + "/prefsdb.dat"; }
    // Copies the text, so the result stays valid after a temporary str is gone and EXPECT_EQ
    // compares contents rather than pointers.
    static std::string S(const str& s) { return s.get_utf8(); }

    std::string mRoot;
};

TEST_F(Prefs, ValuesPersistEncipheredAcrossReopen)
{
    {
        // The inner scope closes this database before the next one opens, so the values below must
        // come from the file.
        TPrefsDB db(true);
        db.SetStr(str("volume"), str("0.75"), TPrefsDB::kGlobals);
        db.SetStr(str("name"), str("Ann"), 0);
        db.SetStr(str("name"), str("Bo"), 1);
        db.SetCurrentUser(1);
        db.SetInt(str("level"), 12);  // current user, committed
    }
    TPrefsDB db(true);
    EXPECT_EQ(S(db.GetStr(str("volume"), str(), TPrefsDB::kGlobals)), "0.75");
    EXPECT_EQ(db.GetCurrentUser(), 1);
    EXPECT_EQ(S(db.GetStr(str("name"))), "Bo");
    EXPECT_EQ(S(db.GetStr(str("name"), str(), 0)), "Ann");
    EXPECT_EQ(db.GetInt(str("level"), -1), 12);
    EXPECT_EQ(db.GetNumUsers(), 2);

    // On disk the value is the raw cipher text of its bytes.
    sqlite3* raw = nullptr;
    // A second, read-only connection looks at the stored row while db is still open.
    ASSERT_EQ(sqlite3_open_v2(Path().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT value FROM globals WHERE key = 'volume'", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    // SQLite owns the blob and frees it with the statement, so it is copied before
    // sqlite3_finalize.
    std::string cipher(static_cast<const char*>(sqlite3_column_blob(s, 0)), size_t(sqlite3_column_bytes(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(raw);
    // The four bytes of "0.75" are padded to one block of eight. Base64 text would have been
    // longer, so this also shows the value is stored as binary.
    EXPECT_EQ(cipher.size(), 8u);
    EXPECT_EQ(cipher.find("0.75"), std::string::npos);
    TEncrypt e(str(kKey), false);
    // Zero-filled so that the decrypted text is terminated for EXPECT_STREQ whether or not a
    // terminator was stored with it.
    char plain[16] = {};
    EXPECT_EQ(e.DecryptBinary(cipher.data(), 8, plain, sizeof plain, false), 0u);
    EXPECT_STREQ(plain, "0.75");
}

TEST_F(Prefs, ProfilesAndTheCurrentUserCache)
{
    TPrefsDB db(true);
    db.SetStr(str("n"), str("zero"), 0);
    db.SetStr(str("digits"), str("abc"), 0);
    // The default is for absent keys only. Text that is present but is no number reads as 0, not
    // 5.
    EXPECT_EQ(db.GetInt(str("digits"), 5, 0), 0);
    EXPECT_EQ(db.GetInt(str("absent"), 5, 0), 5);

    db.SetStr(str("n"), str("three"), 3);  // creates profiles 1 to 3
    EXPECT_EQ(db.GetNumUsers(), 4);
    EXPECT_EQ(S(db.GetStr(str("n"), str("d"), 7)), "d");
    EXPECT_EQ(db.GetNumUsers(), 4);  // reading creates nothing

    // With no current user, the current user's values are the globals.
    EXPECT_EQ(db.GetCurrentUser(), -1);
    db.SetStr(str("g"), str("global"));
    EXPECT_EQ(S(db.GetStr(str("g"), str(), TPrefsDB::kGlobals)), "global");

    db.SetCurrentUser(0);
    EXPECT_EQ(S(db.GetStr(str("n"))), "zero");
    // Here -2 stands for the current user, so the answer has to follow SetCurrentUser.
    EXPECT_EQ(S(db.GetCachedStr(-2, str("n"))), "zero");
    db.SetCurrentUser(1);
    // Profile 1 exists only because profile 3 was written, so it has no "n". Getting "zero" here
    // would mean the cache still held profile 0.
    EXPECT_EQ(S(db.GetCachedStr(-2, str("n"))), "");
    EXPECT_EQ(S(db.GetStr(str("n"), str("none"))), "none");

    // Profile numbers are capped.
    db.SetStr(str("n"), str("far"), TPrefsDB::kMaxProfiles);
    // kMaxProfiles is itself the first number refused: the write is dropped and no profiles are
    // created up to it.
    EXPECT_EQ(db.GetNumUsers(), 4);
}

TEST_F(Prefs, DeletingAProfileKeepsTheCurrentPlayer)
{
    TPrefsDB db(true);
    for (int i = 0; i < 4; ++i)
        db.SetStr(str("name"), str(("p" + std::to_string(i)).c_str()), i);
    db.SetCurrentUser(2);
    // Higher profiles move down by one: p1, p2 and p3 become 0, 1 and 2. The current number has to
    // drop from 2 to 1 to stay on p2.
    db.DeleteUser(0);
    EXPECT_EQ(db.GetNumUsers(), 3);
    EXPECT_EQ(db.GetCurrentUser(), 1);
    EXPECT_EQ(S(db.GetStr(str("name"))), "p2");
    db.DeleteUser(3);  // out of range: ignored
    // Deleting the current profile selects no neighbour; the current user becomes -1. p3 moves
    // from 2 to 1.
    db.DeleteUser(1);  // the current player
    EXPECT_EQ(db.GetCurrentUser(), -1);
    EXPECT_EQ(S(db.GetStr(str("name"), str(), 1)), "p3");
    {
        // Opened while db is still alive, so the deletions must already be in the file and not
        // wait for the destructor.
        TPrefsDB again(true);
        EXPECT_EQ(again.GetNumUsers(), 2);
        EXPECT_EQ(again.GetCurrentUser(), -1);
    }
}

TEST_F(Prefs, WithoutCommitsNothingReachesTheFile)
{
    {
        TPrefsDB db(false);
        // The commit argument is true, yet a database constructed with false keeps the value in
        // memory only, where the same object can still read it.
        db.SetStr(str("a"), str("1"), TPrefsDB::kGlobals, true);
        EXPECT_EQ(S(db.GetStr(str("a"), str(), -1)), "1");
    }
    {
        TPrefsDB db(true);
        EXPECT_EQ(S(db.GetStr(str("a"), str("none"), -1)), "none");
        // The last argument holds back the commit, so this value depends on the destructor to
        // reach the file.
        db.SetStr(str("b"), str("2"), -1, false);
        db.SetCurrentUser(0);  // not committed by itself; the destructor commits
    }
    TPrefsDB db(true);
    EXPECT_EQ(S(db.GetStr(str("b"), str(), -1)), "2");
    EXPECT_EQ(db.GetCurrentUser(), 0);
}

TEST_F(Prefs, InstallKeysKeepSectionsApart)
{
    // Predicts the install key, which is the cipher text of the lower-cased key text.
    TEncrypt e(str(kKey), false);
    {
        TPrefsDB db(true);  // no "install.txt", no "installkey"
        EXPECT_EQ(S(db.GetInstallKey()), S(e.EncryptStr(str("unknown"))));
    }
    TPlatform::SetConfig(str("installkey"), str("Alpha"));
    {
        TPrefsDB a(true);
        // "Alpha" is lower-cased first, so the later run configured with "alpha" finds this same
        // section.
        EXPECT_EQ(S(a.GetInstallKey()), S(e.EncryptStr(str("alpha"))));
        a.SetStr(str("k"), str("from-alpha"), -1);
        a.SetStr(str("p"), str("alpha-profile"), 0);
    }
    TPlatform::SetConfig(str("installkey"), str("beta"));
    {
        TPrefsDB b(true);
        EXPECT_EQ(S(b.GetStr(str("k"), str("none"), -1)), "none");
        // Sections separate the profiles as well as the globals; the one written under alpha is
        // not counted here.
        EXPECT_EQ(b.GetNumUsers(), 0);
        b.SetStr(str("k"), str("from-beta"), -1);
    }
    TPlatform::SetConfig(str("installkey"), str("alpha"));
    TPrefsDB a(true);
    EXPECT_EQ(S(a.GetStr(str("k"), str(), -1)), "from-alpha");
    EXPECT_EQ(S(a.GetStr(str("p"), str(), 0)), "alpha-profile");
}

TEST_F(Prefs, InstallFileChoosesTheKey)
{
    TEncrypt e(str(kKey), false);
    std::string assets = mRoot + "/bundle";
    WriteFile(assets + "/install.txt", "");
    // Makes the folder's install.txt visible to the file layer. The later rewrites need no new
    // scan, because the name stays the same.
    TFile::ScanFolderForResources(str(assets.c_str()), str("."));
    {
        TPrefsDB db(true);  // empty file and no "lastkey": the plain text
        // Not enciphered, unlike the "unknown" used when there is no install file at all.
        EXPECT_EQ(S(db.GetInstallKey()), "unknown");
    }
    WriteFile(assets + "/install.txt", "MyKey");
    {
        TPrefsDB db(true);
        EXPECT_EQ(S(db.GetInstallKey()), S(e.EncryptStr(str("mykey"))));
    }
    // The run above used "mykey" and left it in the database, so an empty file now leads back to
    // it instead of to "unknown".
    WriteFile(assets + "/install.txt", "");
    TPrefsDB db(true);  // empty file: the key of the last run
    EXPECT_EQ(S(db.GetInstallKey()), S(e.EncryptStr(str("mykey"))));
}

TEST_F(Prefs, BrokenFileIsMovedAside)
{
    // These bytes are no SQLite header, so the file cannot be opened as a database. The old
    // contents must survive unchanged under ".bad" while a new file takes their place.
    WriteFile(Path(), std::string(4096, 'x'));
    {
        TPrefsDB db(true);
        db.SetStr(str("a"), str("fresh"), -1);
    }
    EXPECT_EQ(ReadFile(Path() + ".bad"), std::string(4096, 'x'));
    TPrefsDB db(true);
    EXPECT_EQ(S(db.GetStr(str("a"), str(), -1)), "fresh");
}

TEST_F(Prefs, AnotherProcessReadsWhatWasCommitted)
{
    // RunInChild hands back the lambda's result, so the child has closed its database before the
    // parent opens one.
    EXPECT_EQ(forktest::RunInChild([] {
                  TPrefsDB db(true);
                  db.SetStr(str("shared"), str("from-child"), -1);
                  db.SetStr(str("p"), str("child-profile"), 2);
                  return 0;
              }),
              0);
    {
        // Scoped so that the parent's database is closed before the next fork; an SQLite
        // connection must not be carried into a child process.
        TPrefsDB db(true);
        EXPECT_EQ(S(db.GetStr(str("shared"), str(), -1)), "from-child");
        EXPECT_EQ(S(db.GetStr(str("p"), str(), 2)), "child-profile");
        db.SetStr(str("reply"), str("from-parent"), -1);
    }
    EXPECT_EQ(forktest::RunInChild([] {
                  TPrefsDB db(true);
                  // Success is 7 rather than 0, so a child that ends early with an ordinary exit
                  // code is not taken for a pass.
                  return db.GetStr(str("reply"), str(), -1) == "from-parent" ? 7 : 1;
              }),
              7);
}

TEST_F(Prefs, KilledDuringCommitsKeepsEveryCommittedValue)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = forktest::ForkAlone();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        close(fds[0]);
        TPrefsDB db(true);
        for (int i = 0;; ++i)
        {
            // Cycles through 500 keys, so number 500 overwrites k0. Number i is sent only after
            // its commit has returned, which makes a number in the pipe proof of a finished
            // commit.
            db.SetInt(str(("k" + std::to_string(i % 500)).c_str()), i, -1, true);
            if (write(fds[1], &i, sizeof i) != sizeof i)
                _exit(1);
        }
    }
    // While the parent held this end open, the second read loop would never see the end of the
    // pipe and would hang.
    close(fds[1]);
    int last = -1, got;
    while (last < 300 && read(fds[0], &got, sizeof got) == sizeof got)
        last = got;
    kill(pid, SIGKILL);
    while (read(fds[0], &got, sizeof got) == sizeof got)
        last = got;  // commits reported before the kill landed
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(last, 300);

    TPrefsDB db(true);
    // Checks the newest 500 numbers, one per key: with last at 700, that is 201 to 700. The test
    // is "at least i" because the child may have committed one more number without reporting it:
    // 701 would replace 201 in k201.
    for (int i = std::max(0, last - 499); i <= last; ++i)
        EXPECT_GE(db.GetInt(str(("k" + std::to_string(i % 500)).c_str()), -1, -1), i) << i;
}

} // namespace
