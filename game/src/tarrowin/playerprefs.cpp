// The player settings own the preferences database once they exist; before
// that (tools and tests without the shell) a database of our own is used.
#include "tarrowin/playerprefs.h"
#include "cv/prefsdb.h"

#include "settings.h"

namespace {
ZI50::TPrefsDB* ownDatabase()
{
    // Kept to the end of the process (every write commits at once), so that
    // no destructor runs after the file layer has gone.
    static ZI50::TPrefsDB* sDb = new ZI50::TPrefsDB(true);
    return sDb;
}
} // namespace

ZI50::TPrefsDB* kPlayerPrefs()
{
    if (TSettings* settings = TSettings::GetInstance())
        return settings->GetPrefs();
    return ownDatabase();
}

int kCurrentPlayer()
{
    if (TSettings* settings = TSettings::GetInstance())
        return settings->GetCurrentUser();
    return ZI50::TPrefsDB::kCurrentUser;
}
