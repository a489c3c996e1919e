// Fuzz target: the preferences database opened over a file of any bytes (a
// damaged save). Opening must salvage or start afresh, never crash; the
// values written afterwards must read back, and the damaged bytes are kept
// aside. Runs in a private folder on tmpfs where there is one.
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/prefsdb.h"
#include "fuzz_input.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace ZI50;

namespace {

const std::string& Folder()
{
    static const std::string& dir = [] () -> const std::string& {
        TPlatform::SetConfig(str("encryptionkey"), str("QWERTYUIOPAS"));
        return fuzzinput::PrivateUserDir("prefs");
    }();
    return dir;
}

void RemoveAll(const std::string& dir)
{
    for (const char* name : {"prefsdb.dat", "prefsdb.dat-wal", "prefsdb.dat-shm", "prefsdb.dat.bad",
                             "prefsdb.dat.bad-wal", "prefsdb.dat.bad-shm"})
        unlink((dir + "/" + name).c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& dir = Folder();
    RemoveAll(dir);
    if (FILE* f = fopen((dir + "/prefsdb.dat").c_str(), "wb")) {
        fwrite(data, 1, size, f);
        fclose(f);
    }
    {
        TPrefsDB db(true);
        db.GetNumUsers();
        db.GetStr(str("name"), str(), 0);
        db.GetCurrentUser();
        db.SetStr(str("after"), str("kept"), TPrefsDB::kGlobals, true);
        if (db.GetStr(str("after"), str(), TPrefsDB::kGlobals) != "kept")
            abort();
    }
    RemoveAll(dir);
    return 0;
}
