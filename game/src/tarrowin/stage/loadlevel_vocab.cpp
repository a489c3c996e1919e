// KLoadLevel: the words of the level files (guest kinds, colours, room
// types, wall angles, disasters, recreation areas, texture labels) and the
// side positions and number pairs. Words match byte for byte.
// Depends on loadlevel.h, guests/kindtable.h (the guest kinds' words).
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/stage/loadlevel.h"

namespace {
// The index of the word in the list, or the fallback.
int wordIndex(const ZI50::str& word, std::initializer_list<const char*> words, int fallback)
{
    int i = 0;
    for (const char* w : words) {
        if (word == w)
            return i;
        ++i;
    }
    return fallback;
}
} // namespace

customersGroup_t KLoadLevel::findCustomerType(const ZI50::str& word)
{
    const KGuestKindRow* row = guestKindByWord(word.c_str());
    return row && word == row->fileWord ? row->kind : CUSTOMER_NONE;
}

ZI50::str KLoadLevel::getCustomerStrByType(customersGroup_t type)
{
    const KGuestKindRow* row = guestKindRow(type);
    return row ? ZI50::str(row->textureLabel) : ZI50::str();
}

color_t KLoadLevel::getColorType(const ZI50::str& word)
{
    return wordIndex(word, {"BLUE", "RED", "GREEN", "YELLOW"}, 4);
}

room_type_t KLoadLevel::getRoomType(const ZI50::str& word)
{
    return (room_type_t)wordIndex(word, {"SINGLE", "DOUBLE"}, 2);
}

angles_t KLoadLevel::getAngleType(const ZI50::str& word)
{
    return (angles_t)wordIndex(word, {"HORIZONTAL", "OBLIQUE_LEFT", "OBLIQUE_RIGHT"}, 3);
}

drimsa_disasters KLoadLevel::getDisaster(const ZI50::str& word)
{
    return (drimsa_disasters)wordIndex(word, {"BLACKOUT", "FIREALARM"}, DRIMSA_NONE);
}

recreationAreas_t KLoadLevel::getRecreationType(const ZI50::str& word)
{
    int index = wordIndex(word, {"spa", "pool", "gym", "lounge"}, -1);
    return (recreationAreas_t)(index + 1);
}

ZI50::TVec2 KLoadLevel::convertToLocGrid(const ZI50::str& floor, const ZI50::str& column)
{
    if (floor.empty())
        return ZI50::TVec2(-1, -1);
    int col = column == "left" ? -5 : (column == "right" ? 90 : kCellInt(column));
    return ZI50::TVec2((float)kCellInt(floor), (float)col);
}

ZI50::TVec2 KLoadLevel::getVectorString(const ZI50::str& cell, bool* ok)
{
    ZI50::TVec2 pair;
    bool read = kNumberPair(cell, &pair);
    if (ok)
        *ok = read;
    return pair;
}
