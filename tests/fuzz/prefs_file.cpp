// Fuzz target: the preferences database opened over a file of any bytes (a
// damaged save). Opening must salvage or start afresh, never crash, and
// leave the file saving again; the values written afterwards must read
// back, and the damaged bytes are kept aside. Runs in a private folder on
// tmpfs where there is one.
//
// What an input pays besides the opening and salvage is kept small: SQLite
// is set up once (one thread, no memory statistics, its blocks from the
// target's own heap in sqlite_heap.h instead of the sanitizer's allocator,
// which cost more than the SQL), and its default file layer is
// "unix-excl", which holds each file's lock for as long as the file is
// open and keeps the write-ahead log's index in the heap. The ordinary layer maps a
// shared-memory file at each opening and locks and unlocks at each
// statement: system calls (and page-table flushes on every core at each
// unmapping) that cost more than the SQL. The database code runs the same
// steps either way; one process at a time uses the folder.
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/prefsdb.h"
#include "fuzz_input.h"
#include "sqlite_heap.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace ZI50;

namespace {

const char* const kFiles[] = {"prefsdb.dat",     "prefsdb.dat-wal",     "prefsdb.dat-shm",
                              "prefsdb.dat.bad", "prefsdb.dat.bad-wal", "prefsdb.dat.bad-shm"};

void SetUpSqlite()
{
    if (!fuzzsqlite::Install())
        fprintf(stderr, "SQLite was started before the fuzz target set it up; it keeps the ordinary heap\n");
    sqlite3_config(SQLITE_CONFIG_SINGLETHREAD);
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 1200, 500);
    if (sqlite3_vfs* excl = sqlite3_vfs_find("unix-excl"))
        sqlite3_vfs_register(excl, 1);
}

const std::string& Folder()
{
    static const std::string& dir = [] () -> const std::string& {
        SetUpSqlite();
        TPlatform::SetConfig(str("encryptionkey"), str("QWERTYUIOPAS"));
        return fuzzinput::PrivateUserDir("prefs");
    }();
    return dir;
}

// Paths of the files an input may leave, made once.
const std::vector<std::string>& Leftovers()
{
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> p;
        for (const char* name : kFiles)
            p.push_back(Folder() + "/" + name);
        return p;
    }();
    return paths;
}

// Opens the database over the file in place and saves a value through it.
void OpenSaveAndReadBack()
{
    TPrefsDB db(true);
    db.GetNumUsers();
    db.GetStr(str("name"), str(), 0);
    db.GetCurrentUser();
    db.SetStr(str("after"), str("kept"), TPrefsDB::kGlobals, true);
    // Whatever the file held, the player's changes reach the disk again.
    if (!db.GetSaveFailure().empty())
        abort();
    if (db.GetStr(str("after"), str(), TPrefsDB::kGlobals) != "kept")
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& dir = Folder();
    // Each input starts from an empty folder: what the last one left goes.
    for (const std::string& path : Leftovers())
        unlink(path.c_str());
    const int fd = open(Leftovers()[0].c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        if (write(fd, data, size) != ssize_t(size))
            fprintf(stderr, "the input could not be written whole into %s\n", dir.c_str());
        close(fd);
    }
    OpenSaveAndReadBack();
    // Every statement finalized and the connection closed: SQLite holds no
    // block of its heap between two inputs.
    if (fuzzsqlite::LiveBlocks() != 0) {
        fprintf(stderr, "SQLite still holds %ld blocks after the database was closed\n", fuzzsqlite::LiveBlocks());
        abort();
    }
    return 0;
}
