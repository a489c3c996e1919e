// TStringTable: the localisable texts, label -> text, read from spreadsheet-style
// XML files (plain or "ZXML"-packed) and looked up with up to five parameters.
// Depends on: cv/str.h.
#pragma once

#include "cv/str.h"

#include <map>

namespace ZI50 {

class TStringTable
{
public:
    TStringTable();
    ~TStringTable();

    // Empties the table, then merges the file.
    bool LoadStringTable(const str& name);
    // Adds the rows of a file (later rows replace texts of the same label).
    // False only when the file cannot be opened (or is a broken "ZXML" file).
    bool MergeStringTable(const str& name);
    // Adds the rows of a table text held in memory (plain or "ZXML").
    bool MergeStringData(const char* data, size_t size);

    // The text of a label with its escapes resolved: "%%" is "%", "%n%" the
    // n-th parameter (1 to count), "%label%" another label's text. A missing
    // label or a failed substitution gives "#####" and a debug line.
    str GetString(const str& label, unsigned count, const str* params) const;
    str GetString(const str& label, const str& p1 = str(), const str& p2 = str(),
                  const str& p3 = str(), const str& p4 = str(), const str& p5 = str()) const;

    // The stored text of a label (unresolved), or false when it is missing.
    bool Lookup(const str& label, str* text) const;
    size_t GetCount() const { return mTable.size(); }
    // String test mode ("stringtest") is read at the first successful lookup
    // and kept; this makes the next lookup read it again.
    static void RereadStringTestMode();
    void Clear() { mTable.clear(); }

private:
    std::map<str, str> mTable;
};

} // namespace ZI50
