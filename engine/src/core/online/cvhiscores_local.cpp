// TCvHiscores: the local tables (at most 500 rows per game mode, highest
// score first, equal scores in the order kept, competition ranks), the medal
// lists per player and the player's own best row and medals.
// Depends on: cvhiscores_data.h, cv/dbg.h (GUIDs).
#include "core/online/cvhiscores_data.h"

#include "cv/dbg.h"

namespace ZI50 {

// Gives equal scores the same rank and skips the ranks they use up: scores 90, 80, 80, 70 become
// ranks 1, 2, 2, 4. Only neighbours are compared, so the rows must already be in score order.
void cvRankRows(std::vector<TCvHiscoreRow>& rows)
{
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].mRank = i > 0 && rows[i].mScore == rows[i - 1].mScore ? rows[i - 1].mRank : (int)i + 1;
}

void TCvHiscores::KeepScore(int score, bool onePerPlayer, const str& data)
{
    TCvHiscoresData* d = mData;
    TCvHiscoreRow row;
    // Holds as it stands for the first row of a new table, which is saved without passing through
    // cvRankRows.
    row.mRank = 1;
    row.mScore = score;
    row.mName = d->mPlayer;
    row.mData = data;
    row.mVersion = d->mVersion;
    row.mAnonymous = true;
    row.mGuid = cvGenerateGUIDStr();

    // The lookup adds an empty slot for a game mode not seen before, so it must be filled before
    // the save walks the tables.
    std::unique_ptr<TCvHiscoreTable>& slot = d->mLocalTables[d->mGameMode];
    if (!slot)
    {
        slot.reset(new TCvHiscoreTable);
        slot->mName = d->mGameMode;
        slot->mRows.push_back(row);
        d->SavePreferences();
        return;
    }
    std::vector<TCvHiscoreRow>& rows = slot->mRows;
    if (onePerPlayer)
    {
        for (size_t i = 0; i < rows.size(); ++i)
        {
            if (rows[i].mName != d->mPlayer)
                continue;
            // An equal score leaves the earlier row in place. The save still runs, which merges in
            // another copy's rows and retries anything unsaved.
            if (rows[i].mScore >= score)
            {
                d->SavePreferences();
                return;
            }
            // The better score takes the place of the player's row, and its guid.
            row.mGuid = rows[i].mGuid;
            // Erasing row i moves each later row up by one, so an index at or past i would name
            // the wrong row.
            if (d->mSubmitTable == slot.get() && d->mSubmitRow >= (int)i)
                d->mSubmitRow = -1;
            rows.erase(rows.begin() + (long)i);
            break;
        }
    }
    // The new row goes before the first row with a lower score; a full table
    // loses its last row, or takes nothing when every row is at least as high.
    size_t at = 0;
    // Passing equal scores puts the newcomer behind them: 80 added to 90, 80, 70 lands at index 2.
    while (at < rows.size() && rows[at].mScore >= score)
        ++at;
    if (at < (size_t)kMaxRows)
    {
        rows.insert(rows.begin() + (long)at, row);
        if (rows.size() > (size_t)kMaxRows)
            rows.resize((size_t)kMaxRows);
        // The insertion may have shifted or cut off the row being submitted; -1 means no row to
        // MergeTable.
        if (d->mSubmitTable == slot.get())
            d->mSubmitRow = -1;
    }
    // Must come before the save, which writes the ranks out with the rows.
    cvRankRows(rows);
    d->SavePreferences();
}

void TCvHiscores::KeepMedal(const str& name, EMedalType type, const str& data)
{
    TCvHiscoresData* d = mData;
    std::unique_ptr<TCvMedalsTable>& list = d->mMedals[d->mPlayer];
    if (!list)
        list.reset(new TCvMedalsTable);
    str per = MedalTypeToStr(type);
    // A per-game medal is held once whatever the mode, while any other type can be earned again in
    // each game mode. A repeat changes nothing and is not saved.
    for (const TCvMedal& held : list->mMedals)
        if (held.mName == name && held.mPer == per && (type == kPerGame || held.mMode == d->mGameMode))
            return;
    TCvMedal medal;
    medal.mName = name;
    medal.mPer = per;
    medal.mMode = d->mGameMode;
    medal.mData = data;
    list->mMedals.push_back(medal);
    d->SavePreferences();
}

// Removes the player's rows and medals but leaves the accounts alone. The save at the end merges
// the file first; entries recorded in mSeen are not taken back from it, so what was cleared stays
// cleared.
void TCvHiscores::ClearPlayerData(const str& player)
{
    TCvHiscoresData* d = mData;
    for (auto& entry : d->mLocalTables)
    {
        std::vector<TCvHiscoreRow>& rows = entry.second->mRows;
        size_t before = rows.size();
        std::vector<TCvHiscoreRow> kept;
        for (const TCvHiscoreRow& row : rows)
            if (row.mName != player)
                kept.push_back(row);
        // A table that lost no rows keeps its submission index, which is still right.
        if (kept.size() == before)
            continue;
        rows.swap(kept);
        cvRankRows(rows);
        if (d->mSubmitTable == entry.second.get())
            d->mSubmitRow = -1;
    }
    auto medals = d->mMedals.find(player);
    if (medals != d->mMedals.end())
    {
        // A submission still under way no longer marks the removed list.
        if (d->mSubmitMedals == medals->second.get())
            d->mSubmitMedals = nullptr;
        d->mMedals.erase(medals);
    }
    d->SavePreferences();
}

// Rows are kept highest first, so the first match is the player's best. Null outputs are skipped,
// and on false none is written.
bool TCvHiscores::GetUserScore(bool unsubmittedOnly, int* score, int* rank, str* data) const
{
    const TCvHiscoreTable* table = mData->CurrentTable();
    if (!table)
        return false;
    for (const TCvHiscoreRow& row : table->mRows)
    {
        if (row.mName != mData->mPlayer || (unsubmittedOnly && row.mSubmitted))
            continue;
        if (score)
            *score = row.mScore;
        if (rank)
            *rank = row.mRank;
        if (data)
            *data = row.mData;
        return true;
    }
    return false;
}

bool TCvHiscores::GetEarnedMedalInfo(int index, str* name, EMedalType* type, str* mode, str* data) const
{
    const TCvMedalsTable* list = mData->PlayerMedals();
    if (!list || index < 0 || index >= (int)list->mMedals.size())
        return false;
    const TCvMedal& medal = list->mMedals[(size_t)index];
    if (name)
        *name = medal.mName;
    // Any stored text other than "game" reads as per game mode.
    if (type)
        *type = medal.mPer == "game" ? kPerGame : kPerGameMode;
    if (mode)
        *mode = medal.mMode;
    if (data)
        *data = medal.mData;
    return true;
}

int TCvHiscores::GetNumMedalsEarned() const
{
    const TCvMedalsTable* list = mData->PlayerMedals();
    return list ? (int)list->mMedals.size() : 0;
}

int TCvHiscores::GetNumMedalsToSubmit() const
{
    const TCvMedalsTable* list = mData->PlayerMedals();
    int count = 0;
    if (list)
        for (const TCvMedal& medal : list->mMedals)
            count += medal.mSubmitted ? 0 : 1;
    return count;
}

// Reports what LoadPreferences found: true when a file or its copy was damaged and neither gave
// back every entry.
bool TCvHiscores::WasDataLost() const
{
    return mData->mDataLost;
}

} // namespace ZI50
