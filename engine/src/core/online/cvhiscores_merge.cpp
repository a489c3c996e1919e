// Reading the saved-score text into its parts, element by element so that a
// damaged spot loses only the rows it touches, and merging what another
// running copy saved into this one's data before it is written back: entries
// this copy has already seen (read or written) are its own to keep or drop;
// entries it has never seen were added elsewhere and are taken in.
// Depends on: cvhiscores_data.h, cv/xml.h, cv/dbg.h.
#include "core/online/cvhiscores_data.h"

#include "cv/dbg.h"
#include "cv/xml.h"

#include <algorithm>
#include <set>

namespace ZI50 {

namespace {

std::string HsRowId(const str& table, const TCvHiscoreRow& r)
{
    return std::string("row|") + cvHiscoreStorable(table).std_str() + "|" + cvHiscoreStorable(r.mName).std_str() +
           "|" + std::to_string(r.mScore) + "|" + cvHiscoreStorable(r.mGuid).std_str();
}

std::string HsMedalId(const str& user, const TCvMedal& m)
{
    return std::string("medal|") + cvHiscoreStorable(user).std_str() + "|" + cvHiscoreStorable(m.mName).std_str() +
           "|" + cvHiscoreStorable(m.mPer).std_str() + "|" + cvHiscoreStorable(m.mMode).std_str();
}

std::string HsUserId(const str& player)
{
    return "user|" + cvHiscoreStorable(player).std_str();
}

// True when no player has two rows (the story table keeps one per player).
bool HsOnePerPlayer(const std::vector<TCvHiscoreRow>& rows)
{
    std::set<std::string> names;
    for (const TCvHiscoreRow& r : rows)
        if (!names.insert(r.mName.std_str()).second)
            return false;
    return true;
}

std::vector<TCvHiscoreRow>::iterator HsFindName(std::vector<TCvHiscoreRow>& rows, const str& name)
{
    return std::find_if(rows.begin(), rows.end(), [&name](const TCvHiscoreRow& r) { return r.mName == name; });
}

// In a damaged file an element counts only when it is as this program
// writes it: the attributes of its kind and no other, each value storable
// as it stands, numbers of digits, a guid of 32 hexadecimal digits. A changed
// block that left an element's text still parseable (a name, a guid or a
// number turned into other bytes) then costs that element, rather than
// adding a row or a medal no one earned.
struct HsAttributes
{
    const char* kind;
    std::vector<std::string> required, optional, numbers;
};
const HsAttributes kHsAttributes[] = {
    {"user", {"player", "name", "pass"}, {}, {}},
    {"score", {"name"}, {}, {}},
    {"row", {"rank", "score", "submit"}, {"guid", "name", "gameData", "version"}, {"rank", "score", "submit"}},
    {"medals", {"user"}, {}, {}},
    {"medal", {"medalname", "type", "mode", "gameData", "submit"}, {}, {"submit"}},
};

bool HsNumber(const std::string& v)
{
    size_t start = !v.empty() && v[0] == '-' ? 1 : 0;
    return v.size() > start && v.size() - start <= 10 &&
           std::all_of(v.begin() + long(start), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool HsAsWritten(const TiXmlElement* e)
{
    const std::string kind = e->Value();
    const HsAttributes* spec = nullptr;
    for (const HsAttributes& a : kHsAttributes)
        if (kind == a.kind)
            spec = &a;
    if (!spec)
        return false;
    auto listed = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (const std::string& name : spec->required)
        if (!e->Attribute(name.c_str()))
            return false;
    for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next())
    {
        const std::string name = a->Name(), value = a->Value();
        if (!listed(spec->required, name) && !listed(spec->optional, name))
            return false;
        if (cvHiscoreStorable(str(value)).std_str() != value)
            return false;
        if (listed(spec->numbers, name) && !HsNumber(value))
            return false;
        if (name == "guid" && (value.size() != 32 || value.find_first_not_of("0123456789abcdef") != std::string::npos))
            return false;
        if (kind == "medal" && name == "type" && value != "game" && value != "type")
            return false;
    }
    return true;
}

void HsApplyElement(const TiXmlElement* e, TCvSavedScores* out, bool strict)
{
    const std::string kind = e->Value();
    if (strict && !HsAsWritten(e))
        return;
    if (kind == "user")
    {
        std::unique_ptr<TCvHiscoreUserInfo> account(new TCvHiscoreUserInfo);
        account->mPlayer = cvHiscoreXmlText(e, "player");
        account->mName = cvHiscoreXmlText(e, "name");
        account->mPass = cvHiscoreXmlText(e, "pass");
        str player = account->mPlayer;
        out->mAccounts[player] = std::move(account);
    }
    else if (kind == "score" && e->FirstChildElement("row"))
    {
        std::unique_ptr<TCvHiscoreTable> table(new TCvHiscoreTable);
        table->mName = cvHiscoreXmlText(e, "name");
        for (const TiXmlElement* r = e->FirstChildElement("row"); r; r = r->NextSiblingElement("row"))
        {
            if (strict && !HsAsWritten(r))
                continue;
            TCvHiscoreRow row;
            row.mRank = cvHiscoreXmlInt(r, "rank");
            row.mScore = cvHiscoreXmlInt(r, "score");
            row.mSubmitted = cvHiscoreXmlInt(r, "submit") > 0;
            row.mGuid = cvHiscoreXmlText(r, "guid");
            row.mName = cvHiscoreXmlText(r, "name");
            row.mData = cvHiscoreXmlText(r, "gameData");
            row.mVersion = cvHiscoreXmlText(r, "version");
            row.mAnonymous = true;
            if (table->Count() < TCvHiscores::kMaxRows)
                table->mRows.push_back(row);
        }
        str name = table->mName;
        if (!table->mRows.empty())
            out->mTables[name] = std::move(table);
    }
    else if (kind == "medals" && !cvHiscoreXmlText(e, "user").empty())
    {
        std::unique_ptr<TCvMedalsTable> list(new TCvMedalsTable);
        for (const TiXmlElement* m = e->FirstChildElement("medal"); m; m = m->NextSiblingElement("medal"))
        {
            if (strict && !HsAsWritten(m))
                continue;
            TCvMedal medal;
            medal.mName = cvHiscoreXmlText(m, "medalname");
            medal.mPer = cvHiscoreXmlText(m, "type");
            medal.mMode = cvHiscoreXmlText(m, "mode");
            medal.mData = cvHiscoreXmlText(m, "gameData");
            medal.mSubmitted = cvHiscoreXmlInt(m, "submit") > 0;
            list->mMedals.push_back(medal);
        }
        out->mMedals[cvHiscoreXmlText(e, "user")] = std::move(list);
    }
}

// A damaged element, rebuilt from its lines: the opening tag closed on its
// own, then every line up to its closing tag that still parses as one of its
// children ("row" in a table, "medal" in a medal list); lines after the
// closing tag (the rows of a table whose own opening line was lost) are no
// children of it. False when the opening tag itself is lost.
bool HsRebuild(const std::string& chunk, TiXmlDocument& doc)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < chunk.size();)
    {
        size_t end = chunk.find('\n', at);
        end = end == std::string::npos ? chunk.size() : end;
        lines.push_back(chunk.substr(at, end - at));
        at = end + 1;
    }
    if (lines.empty())
        return false;
    std::string head = lines[0];
    size_t space = head.find(' ');
    if (head.size() < 3 || head[0] != '<' || space == std::string::npos)
        return false;
    cvHiscoreXmlParse(doc, (head + "</" + head.substr(1, space - 1) + ">").c_str());
    TiXmlElement* root = doc.Error() ? nullptr : doc.FirstChildElement();
    if (!root)
        return false;
    const std::string kind = root->Value();
    const char* childKind = kind == "score" ? "row" : kind == "medals" ? "medal" : nullptr;
    const std::string closing = "</" + kind + ">";
    for (size_t i = 1; i < lines.size() && childKind; ++i)
    {
        if (lines[i] == closing)
            break;
        TiXmlDocument child;
        cvHiscoreXmlParse(child, lines[i].c_str());
        const TiXmlElement* e = child.Error() ? nullptr : child.FirstChildElement();
        if (e && std::string(e->Value()) == childKind)
            root->InsertEndChild(*e);
    }
    return true;
}

// Puts the row among rows (highest score first, after the rows of its
// score); in a table of one row per player the player's better row stays.
// False when nothing changed.
bool HsAddRow(std::vector<TCvHiscoreRow>& rows, const TCvHiscoreRow& row, bool onePerPlayer)
{
    auto same = onePerPlayer ? HsFindName(rows, row.mName) : rows.end();
    if (same != rows.end())
    {
        if (same->mScore >= row.mScore)
            return false;
        rows.erase(same);
    }
    size_t at = 0;
    while (at < rows.size() && rows[at].mScore >= row.mScore)
        ++at;
    rows.insert(rows.begin() + long(at), row);
    return true;
}

} // namespace

bool cvHiscoreParseSaved(const std::string& text, TCvSavedScores* out, bool damaged)
{
    static const std::string kDeclaration = "<?xml version=\"1.0\"?>\n";
    // Each top-level element starts a line of its own.
    std::vector<size_t> starts;
    for (const char* tag : {"\n<user ", "\n<score ", "\n<medals "})
        for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1))
            starts.push_back(at + 1);
    std::sort(starts.begin(), starts.end());
    // Anything but the declaration before the first element is damage.
    bool whole = text.substr(0, starts.empty() ? text.size() : starts[0]) == kDeclaration;
    for (size_t i = 0; i < starts.size(); ++i)
    {
        size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
        std::string chunk = text.substr(starts[i], end - starts[i]);
        TiXmlDocument doc, rebuilt;
        cvHiscoreXmlParse(doc, chunk.c_str());
        const TiXmlElement* e = doc.Error() ? nullptr : doc.FirstChildElement();
        if (!e || e->NextSiblingElement())
        {
            whole = false;
            if (!HsRebuild(chunk, rebuilt))
                continue;
            e = rebuilt.FirstChildElement();
        }
        HsApplyElement(e, out, damaged || !whole);
    }
    return whole;
}

void cvHiscoreUnionSaved(TCvSavedScores& into, const TCvSavedScores& from)
{
    for (const auto& a : from.mAccounts)
        if (!into.mAccounts.count(a.first))
            into.mAccounts[a.first].reset(new TCvHiscoreUserInfo(*a.second));
    for (const auto& t : from.mTables)
    {
        std::unique_ptr<TCvHiscoreTable>& slot = into.mTables[t.first];
        if (!slot)
        {
            slot.reset(new TCvHiscoreTable(*t.second));
            continue;
        }
        std::vector<TCvHiscoreRow>& rows = slot->mRows;
        const bool onePerPlayer = HsOnePerPlayer(rows) && HsOnePerPlayer(t.second->mRows);
        bool changed = false;
        for (const TCvHiscoreRow& row : t.second->mRows)
        {
            const std::string id = HsRowId(t.first, row);
            bool held = std::any_of(rows.begin(), rows.end(),
                                    [&](const TCvHiscoreRow& mine) { return HsRowId(t.first, mine) == id; });
            if (!held && HsAddRow(rows, row, onePerPlayer))
                changed = true;
        }
        if (!changed)
            continue;
        if (rows.size() > size_t(TCvHiscores::kMaxRows))
            rows.resize(size_t(TCvHiscores::kMaxRows));
        cvRankRows(rows);
    }
    for (const auto& m : from.mMedals)
    {
        std::unique_ptr<TCvMedalsTable>& list = into.mMedals[m.first];
        if (!list)
            list.reset(new TCvMedalsTable);
        for (const TCvMedal& medal : m.second->mMedals)
        {
            const std::string id = HsMedalId(m.first, medal);
            bool held = std::any_of(list->mMedals.begin(), list->mMedals.end(),
                                    [&](const TCvMedal& mine) { return HsMedalId(m.first, mine) == id; });
            if (!held)
                list->mMedals.push_back(medal);
        }
    }
}

void TCvHiscoresData::RememberSeen()
{
    for (const auto& a : mAccounts)
        mSeen.insert(HsUserId(a.first));
    for (const auto& t : mLocalTables)
        for (const TCvHiscoreRow& r : t.second->mRows)
            mSeen.insert(HsRowId(t.first, r));
    for (const auto& m : mMedals)
        for (const TCvMedal& medal : m.second->mMedals)
            mSeen.insert(HsMedalId(m.first, medal));
}

void TCvHiscoresData::TakeSaved(TCvSavedScores& saved)
{
    mAccounts.swap(saved.mAccounts);
    mLocalTables.swap(saved.mTables);
    mMedals.swap(saved.mMedals);
    RememberSeen();
}

void TCvHiscoresData::MergeTable(const str& name, const TCvHiscoreTable& disk)
{
    std::unique_ptr<TCvHiscoreTable>& slot = mLocalTables[name];
    if (!slot)
    {
        slot.reset(new TCvHiscoreTable);
        slot->mName = name;
    }
    std::vector<TCvHiscoreRow>& rows = slot->mRows;
    bool submitting = mSubmitTable == slot.get() && mSubmitRow >= 0 && mSubmitRow < int(rows.size());
    str submitGuid = submitting ? rows[size_t(mSubmitRow)].mGuid : str();
    bool changed = false;
    const bool onePerPlayer = HsOnePerPlayer(rows) && HsOnePerPlayer(disk.mRows);
    for (const TCvHiscoreRow& row : disk.mRows)
    {
        bool known = mSeen.count(HsRowId(name, row)) > 0;
        for (TCvHiscoreRow& mine : rows)
            if (HsRowId(name, mine) == HsRowId(name, row))
            {
                mine.mSubmitted = mine.mSubmitted || row.mSubmitted;  // sent by the other copy
                known = true;
            }
        // A table with one row per player keeps the better of the two.
        if (!known && HsAddRow(rows, row, onePerPlayer))
            changed = true;
    }
    if (!changed)
        return;
    if (rows.size() > size_t(TCvHiscores::kMaxRows))
        rows.resize(size_t(TCvHiscores::kMaxRows));
    cvRankRows(rows);
    if (mSubmitTable == slot.get())
    {
        mSubmitRow = -1;
        for (size_t i = 0; i < rows.size() && !submitGuid.empty(); ++i)
            if (rows[i].mGuid == submitGuid)
                mSubmitRow = int(i);
    }
}

void TCvHiscoresData::MergeSaved(const TCvSavedScores& disk)
{
    for (const auto& a : disk.mAccounts)
        if (!mAccounts.count(a.first) && !mSeen.count(HsUserId(a.first)))
            mAccounts[a.first].reset(new TCvHiscoreUserInfo(*a.second));
    for (const auto& t : disk.mTables)
        MergeTable(t.first, *t.second);
    for (const auto& m : disk.mMedals)
    {
        std::unique_ptr<TCvMedalsTable>& list = mMedals[m.first];
        bool created = !list;
        if (created)
            list.reset(new TCvMedalsTable);
        for (const TCvMedal& medal : m.second->mMedals)
        {
            bool known = mSeen.count(HsMedalId(m.first, medal)) > 0;
            for (TCvMedal& mine : list->mMedals)
                if (HsMedalId(m.first, mine) == HsMedalId(m.first, medal))
                {
                    mine.mSubmitted = mine.mSubmitted || medal.mSubmitted;
                    known = true;
                }
            if (!known)
                list->mMedals.push_back(medal);
        }
        if (created && list->mMedals.empty())
            mMedals.erase(m.first);
    }
}

} // namespace ZI50
