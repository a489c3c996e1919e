// The player settings own the preferences database once they exist; before
// that (tools and tests without the shell) a database of our own is used.
#include "tarrowin/playerprefs.h"
#include "cv/prefsdb.h"

#if __has_include("settings.h")
#include "settings.h"
#define KPREFS_HAS_SETTINGS 1
#endif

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
#ifdef KPREFS_HAS_SETTINGS
    if (TSettings* settings = TSettings::GetInstance())
        return settings->GetPrefsDB();
#endif
    return ownDatabase();
}

int kCurrentPlayer()
{
#ifdef KPREFS_HAS_SETTINGS
    if (TSettings* settings = TSettings::GetInstance())
        return settings->GetCurrentUser();
#endif
    return ZI50::TPrefsDB::kCurrentUser;
}
