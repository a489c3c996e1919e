// The game's string-table texts (see gametext.h).
// Depends on gametext.h, cv/platform.h, cv/stringtable.h.
#include "toskel/gametext.h"
#include "cv/platform.h"
#include "cv/stringtable.h"

namespace gametext {

namespace {
// Serves texts by key from a table it does not own, asking the platform afresh whenever none was
// handed over.
const ZI50::TStringTable* sHanded = nullptr;
} // namespace

const ZI50::TStringTable* table()
{
    if (sHanded)
        return sHanded;
    ZI50::TPlatform* platform = ZI50::TPlatform::GetInstance();
    return platform ? platform->GetStringTable() : nullptr;
}

void setTable(const ZI50::TStringTable* handed)
{
    sHanded = handed;
}

ZI50::str text(const char* key, const ZI50::str& p1)
{
    if (const ZI50::TStringTable* strings = table())
        return strings->GetString(ZI50::str(key), p1);
    // Without a table, key "SCORE" with "12" gives "SCORE 12"; an empty parameter adds no trailing
    // space.
    return p1.empty() ? ZI50::str(key) : ZI50::str(key) + " " + p1;
}

} // namespace gametext
