// TSettings: telling the player that progress cannot be saved (once per run,
// in the bundle's message box), and closing the preferences database at
// shut-down. Depends on cv/prefsdb.h, the window manager's script and the
// string table.
#include "settings.h"

#include "cv/dbg.h"
#include "cv/platform.h"
#include "cv/richtext.h"
#include "cv/script.h"
#include "cv/stringtable.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"

using namespace ZI50;

namespace {

const char* const kMessageScript = "scripts/message.lua";

str NoticeText(const str& why)
{
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    str text = table ? table->GetString("savefailed", why) : str();
    if (text.empty() || text.find("#####") >= 0)
        text = str("Your progress cannot be saved (") + why + str(").");
    return text;
}

} // namespace

void TSettings::CheckSaving()
{
    str why = mPrefs ? mPrefs->GetSaveFailure() : str();
    if (why.empty() || mToldSaveFailure)
        return;
    // Before the first screen shows there is nothing to put a message box on
    // (and the screen flow starts with an empty command queue): the main
    // menu asks again when it opens.
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindowScript* script = manager ? manager->GetScript() : nullptr;
    if (!script || !manager->GetTopModalWindow())
        return;
    mToldSaveFailure = true;
    // The text goes in as a Lua value (never as Lua source); the message box
    // shows it as written.
    script->SetGlobalString("gMessageText", cvEscapeMarkup(NoticeText(why)));
    script->DoLuaString(str::getFormatted(
        "table.insert(gCommandQueue, function() DoModal('%s') end)", kMessageScript));
}

void TSettings::ClosePrefs()
{
    if (mPrefs)
        mPrefs->Close();
}
