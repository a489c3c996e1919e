// TSettings: telling the player that progress cannot be saved or that progress
// or high scores were partly lost to a damaged file (each once per run, in the
// bundle's message box),
// removing the players a damaged file left without a name, and closing the
// preferences database at shut-down. Depends on cv/prefsdb.h, the window
// manager's script and the string table.
#include "settings.h"

#include "cv/cvhiscores.h"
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

str NoticeText(const char* id, const str& why, const str& fallback)
{
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    str text = table ? table->GetString(id, why) : str();
    if (text.empty() || text.find("#####") >= 0)
        text = fallback;
    return text;
}

} // namespace

void TSettings::CheckSaving()
{
    str why = mPrefs ? mPrefs->GetSaveFailure() : str();
    bool tellFailure = !why.empty() && !mToldSaveFailure;
    bool tellLost = mPrefs && (mPrefs->WasProgressLost() || mPlayersDropped) && !mToldProgressLost;
    bool tellScores = mHiscores && mHiscores->WasDataLost() && !mToldScoresLost;
    if (!tellFailure && !tellLost && !tellScores)
        return;
    // Before the first screen shows there is nothing to put a message box on
    // (and the screen flow starts with an empty command queue): the main
    // menu asks again when it opens.
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindowScript* script = manager ? manager->GetScript() : nullptr;
    if (!script || !manager->GetTopModalWindow())
        return;
    // One message box at a time: a lost-progress notice first, then lost
    // high scores, a failing save at the next checks.
    str text;
    if (tellLost) {
        mToldProgressLost = true;
        text = NoticeText("progresslost", str(),
                          str("Your saved progress was damaged; some of it could not be read back."));
    } else if (tellScores) {
        mToldScoresLost = true;
        text = NoticeText("scoreslost", str(),
                          str("Your saved high scores were damaged; some of them could not be read back."));
    } else {
        mToldSaveFailure = true;
        text = NoticeText("savefailed", why, str("Your progress cannot be saved (") + why + str(")."));
    }
    // The text goes in as a Lua value (never as Lua source); the message box
    // shows it as written.
    script->SetGlobalString("gMessageText", cvEscapeMarkup(text));
    script->DoLuaString(str::getFormatted(
        "table.insert(gCommandQueue, function() DoModal('%s') end)", kMessageScript));
}

void TSettings::DropNamelessPlayers()
{
    // A player is a name: the menu would welcome a nameless one as nobody,
    // the chooser show a blank row, and the story start without asking for
    // a name. Only a damaged save holds one (a new player is made with its
    // name in one commit); what else of it could be read is in the damaged
    // file kept beside the database.
    TPrefsBatch batch(mPrefs.get());
    for (int i = mPrefs->GetNumUsers() - 1; i >= 0; --i) {
        if (!mPrefs->GetStr(kName, str(), i).empty())
            continue;
        cvWriteDbg("Warning: player profile %d has no name (a damaged save); it is removed", i);
        mPrefs->DeleteUser(unsigned(i));
        mPlayersDropped = true;
    }
    const int current = mPrefs->GetCurrentUser();
    if (current < -1 || current >= mPrefs->GetNumUsers()) {
        cvWriteDbg("Warning: the current player (%d) is no profile (a damaged save); no player is current", current);
        mPrefs->SetCurrentUser(-1);
        mPlayersDropped = true;
    }
    if (mPlayersDropped)
        batch.Commit();
}

void TSettings::ClosePrefs()
{
    if (mPrefs)
        mPrefs->Close();
}
