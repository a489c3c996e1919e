// TSettings: telling the player what a damaged file lost, that damaged
// saved scores lost some high scores (each until the player has closed its
// notice: it is kept in the database), or that progress cannot be saved
// (once, and again when saving fails after it had worked again), in the
// bundle's message box, one after another; removing
// the players a damaged file left without a name; and closing the
// preferences database at shut-down. Depends on cv/prefsdb.h, the window manager's script and the
// string table.
#include "settings.h"

#include "cv/cvhiscores.h"
#include "cv/dbg.h"
#include "cv/platform.h"
#include "cv/richtext.h"
#include "cv/script.h"
#include "cv/stringtable.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include <lua.hpp>

using namespace ZI50;

namespace {

// Shows the text in the message box once the screen is at rest: the
// commands queued before it are done, and those they queue (a screen the
// flow moves to: a box open while it is swapped in would take its window),
// the messages waiting are taken, and no window message waits to be handed
// out (busy: a dialog whose command saved and asked to close is closed
// first, since its closing would take a box opened above it); each look is a
// pass of the screen's wait, at most twenty. The closing dialog's answer is
// kept for it. seen (when not null) runs when the player has closed the box,
// or when due (when not null) finds the box no longer due by then. The text
// reaches Lua as a value, never as source.
const char kNoticeChunk[] =
    "local text, seen, due, busy = ... "
    "local waits = 0 "
    "local function notice() "
    "  if (#gCommandQueue > 0 or #gMessageQueue > 0 or busy()) and waits < 20 then "
    "    waits = waits + 1 table.insert(gCommandQueue, notice) return "
    "  end "
    "  if due and not due() then "
    "    if seen then seen() end return "
    "  end "
    "  local answer = gReturnValue gReturnValue = nil "
    "  gMessageText = text DoModal('scripts/message.lua') "
    "  gReturnValue = answer "
    "  if seen then seen() end "
    "end "
    "table.insert(gCommandQueue, notice)";

// The text of id from the string table (with p1 for its "%1%"), or fallback
// where the table has none.
str NoticeText(const char* id, const str& p1, const str& fallback)
{
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    str text = table ? table->GetString(id, p1) : str();
    if (text.empty() || text.find("#####") >= 0)
        text = fallback;
    return text;
}

// The function the message box runs when the player has closed it.
template <TSettings::ENotice notice>
int OnNoticeSeen(lua_State*)
{
    if (TSettings* settings = TSettings::GetInstance())
        settings->NoticeSeen(notice);
    return 0;
}

// Window messages wait to be handed out (a dialog's closing among them).
int WindowsBusy(lua_State* L)
{
    TWindowManager* manager = TWindowManager::GetInstance();
    lua_pushboolean(L, manager && manager->GetQueuedMessageCount() > 0);
    return 1;
}

// The failing save's box is due while saving still fails.
int SaveStillFails(lua_State* L)
{
    TSettings* settings = TSettings::GetInstance();
    lua_pushboolean(L, settings && !settings->SaveFailure().empty());
    return 1;
}

bool QueueNotice(TWindowScript* script, const str& text, lua_CFunction seen, lua_CFunction due = nullptr)
{
    lua_State* L = script->GetMainState();
    const int top = lua_gettop(L);
    bool ok = luaL_loadbuffer(L, kNoticeChunk, sizeof(kNoticeChunk) - 1, "=notice") == 0;
    if (ok) {
        const str shown = cvEscapeMarkup(text);  // shown as written
        lua_pushlstring(L, shown.c_str(), (size_t)shown.bytes());
        for (lua_CFunction f : {seen, due}) {
            if (f)
                lua_pushcfunction(L, f);
            else
                lua_pushnil(L);
        }
        lua_pushcfunction(L, WindowsBusy);
        ok = TScript::CallProtected(L, 4, 0) == 0;
    }
    lua_settop(L, top);
    return ok;
}

} // namespace

str TSettings::LossNoticeText()
{
    // The players who lost part of their values, by name.
    str names;
    for (int i = 0; i < GetNumUsers(); ++i) {
        if (mPrefs->GetLostValues(i) <= 0)
            continue;
        if (!names.empty())
            names += str(", ");
        names += GetUserName(i);
    }
    const int removed = mPrefs->GetLostPlayers();
    // With details to follow, the opening is short.
    str text = names.empty() && removed <= 0
                   ? NoticeText("progresslost", str(),
                                str("Your saved progress was damaged. Everything that could still be read was kept, "
                                    "but some of it is lost."))
                   : NoticeText("progresslost_short", str(),
                                str("Your saved progress was damaged, and some of it is lost."));
    if (!names.empty())
        text += str(" ") + NoticeText("progresslost_part", names, str("Progress partly lost: ") + names + str("."));
    if (removed == 1)
        text += str(" ") + NoticeText("progresslost_player", str(),
                                      str("A player whose name was lost could not be kept."));
    else if (removed > 1) {
        const str count = str::getFormatted("%d", removed);
        text += str(" ") + NoticeText("progresslost_players", count,
                                      count + str(" players whose names were lost could not be kept."));
    }
    return text;
}

void TSettings::KeepScoresLossNotice()
{
    // Committed before the damaged scores are replaced by what could be read.
    if (mPrefs)
        mPrefs->SetInt(kScoresLost, 1, TPrefsDB::kGlobals, true);
}

void TSettings::NoticeSeen(ENotice notice)
{
    if (notice == kLossNotice && mPrefs)
        mPrefs->ClearLossNotice();
    else if (notice == kScoresNotice && mPrefs)
        mPrefs->SetStr(kScoresLost, str(), TPrefsDB::kGlobals, true);
    mNoticeShowing = false;
    CheckSaving();
}

void TSettings::CheckSaving()
{
    // The box on screen asks again when it is closed.
    if (mNoticeShowing)
        return;
    str why = SaveFailure();
    bool tellFailure = !why.empty() && !mToldSaveFailure;
    bool tellLost = mPrefs && !mToldProgressLost && mPrefs->WasProgressLost();
    bool tellScores = mPrefs && !mToldScoresLost && mPrefs->GetInt(kScoresLost, 0, TPrefsDB::kGlobals) != 0;
    if (!tellFailure && !tellLost && !tellScores)
        return;
    // Before the first screen shows there is nothing to put a message box on
    // (and the screen flow starts with an empty command queue): the main
    // menu asks again when it opens.
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindowScript* script = manager ? manager->GetScript() : nullptr;
    if (!script || !manager->GetTopModalWindow())
        return;
    // One message box at a time, each once the one before was closed: what
    // was lost first, then lost high scores, then a failing save. The first
    // two stay in the database until their box is closed, so that a stop
    // before tells them at the next start.
    if (tellLost) {
        mToldProgressLost = true;
        const str text = LossNoticeText();
        cvWriteDbg("The player is told: %s", text.c_str());
        mNoticeShowing = QueueNotice(script, text, OnNoticeSeen<kLossNotice>);
    } else if (tellScores) {
        mToldScoresLost = true;
        const str text = NoticeText("scoreslost", str(),
                                    str("Your saved high scores were damaged; some of them could not be read back."));
        cvWriteDbg("The player is told: %s", text.c_str());
        mNoticeShowing = QueueNotice(script, text, OnNoticeSeen<kScoresNotice>);
    } else {
        mToldSaveFailure = true;
        const str text = NoticeText("savefailed", why, str("Your progress cannot be saved (") + why + str(")."));
        cvWriteDbg("The player is told: %s", text.c_str());
        mNoticeShowing = QueueNotice(script, text, OnNoticeSeen<kFailureNotice>, SaveStillFails);
    }
}

void TSettings::DropNamelessPlayers()
{
    // A player is a name: the menu would welcome a nameless one as nobody,
    // the chooser show a blank row, and the story start without asking for
    // a name. Only a damaged save holds one (a new player is made with its
    // name in one commit); what else of it could be read is in the damaged
    // file kept beside the database. The players removed are counted in the
    // same commit, for the player to be told.
    TPrefsBatch batch(mPrefs.get());
    int dropped = 0;
    for (int i = mPrefs->GetNumUsers() - 1; i >= 0; --i) {
        if (!mPrefs->GetStr(kName, str(), i).empty())
            continue;
        cvWriteDbg("Warning: player profile %d has no name (a damaged save); it is removed", i);
        mPrefs->DeleteUser(unsigned(i));
        ++dropped;
    }
    mPrefs->AddLostPlayers(dropped);
    bool changed = dropped > 0;
    const int current = mPrefs->GetCurrentUser();
    if (current < -1 || current >= mPrefs->GetNumUsers()) {
        cvWriteDbg("Warning: the current player (%d) is no profile (a damaged save); no player is current", current);
        mPrefs->SetCurrentUser(-1);
        changed = true;
    }
    if (changed)
        batch.Commit();
}

void TSettings::ClosePrefs()
{
    // No box can be shown any more.
    if (mHiscores)
        mHiscores->SetSaveListener(nullptr);
    if (mPrefs)
        mPrefs->SetSaveListener(nullptr);
    // The last try: the progress, then the scores that follow it; the
    // database commits as it closes.
    const bool saved = !mPrefs || mPrefs->Commit();
    if (mPrefs)
        mPrefs->Close();
    if (!mHiscores || !mHiscores->HasUnsaved())
        return;
    if (!saved)
        cvWriteDbg("ERROR: HiScores: the kept scores are not saved before closing: the progress they follow "
                   "could not be");
    else if (!mHiscores->SaveKept())
        cvWriteDbg("ERROR: HiScores: the kept scores could not be saved before closing (%s)",
                   mHiscores->GetSaveFailure().c_str());
}
