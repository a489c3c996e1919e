// The texts of the game's string table: the table the platform loaded, or
// one handed over by a host that plays levels without the platform (a test
// world, a tool that draws a level), so that what it shows reads as in the
// game.
// Main thread only. Depends on cv/str.h.
#pragma once
#include "cv/str.h"

namespace ZI50 {
class TStringTable;
}

namespace gametext {

// The table the texts come from: the one handed over, else the platform's;
// null with neither.
const ZI50::TStringTable* table();
// Hands a table over (the caller keeps it alive while it is set); null
// gives the platform's back.
void setTable(const ZI50::TStringTable* table);
// The text of a key with its parameter; without a table, the key and the
// parameter.
ZI50::str text(const char* key, const ZI50::str& p1 = ZI50::str());

} // namespace gametext
