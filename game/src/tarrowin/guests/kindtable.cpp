// The table of guest kinds and item kinds (see kindtable.h). Values 4, 5 and
// 16 of customersGroup_t and 3 of item_t name no kind and have no row.
// Depends on kindtable.h.
#include "tarrowin/guests/kindtable.h"
#include <cstring>
#include <iterator>

namespace {

// The values are matched to the columns by position, so a new column must be added to each row at
// the same spot; two neighbouring flags put in the wrong order would still compile. Rows are found
// by their kind and never by their index: the fifth row is CUSTOMER_FITFAN, whose value is 6. The
// three words of a row may differ, as with the newlyweds, whose texture label is LOVEBIRD, so one
// can't be derived from another. Only the file word is searched by guestKindByWord().
const KGuestKindRow kKtGuestKinds[] = {
    // kind, file word, texture label, look word, tip cell, noise share, noisy, lesson level,
    //  luggage, pair, guard, dog, haunts, breaks vases, sleepwalks
    {CUSTOMER_YOUNGLADIES, "YOUNGLADIES", "YOUNGLADY", "younglady", 1, 40, false, 0,
     0, false, false, false, false, false, false},
    {CUSTOMER_BUSINESSWOMAN, "BUSINESSWOMAN", "BUSINESSWOMAN", "businesswoman", 2, 40, false, 0,
     0, false, false, false, false, false, false},
    {CUSTOMER_HUNGRYMAN, "HUNGRYMAN", "HUNGRYMAN", "hungryman", 3, 40, false, 0,
     0, false, false, false, false, false, false},
    {CUSTOMER_NEWLYWEDS, "NEWLYWEDS", "LOVEBIRD", "newlyweds", 4, 80, false, 0,
     0, true, false, false, false, false, false},
    {CUSTOMER_FITFAN, "FITFAN", "FITFAN", "fitfan", 5, 40, false, 0,
     0, false, false, false, false, false, false},
    {CUSTOMER_TEENBOY, "TEENBOY", "TEENBOY", "teenboy", 6, 0, true, 0,
     0, false, false, false, false, false, false},
    {CUSTOMER_CLOWN, "CLOWN", "CLOWN", "clown", 7, 40, false, 0,
     0, false, false, false, false, true, false},
    {CUSTOMER_CELLPHONEMAN, "CELLPHONEMAN", "CELLPHONE", "cellphone", 8, 0, true, 0,
     0, false, false, false, false, false, false},
    {CUSTOMER_SLEEPWALKER, "SLEEPWALKER", "SLEEPWALKER", "sleepwalker", 9, 40, false, 0,
     0, false, false, false, false, false, true},
    {CUSTOMER_TOURIST, "TOURIST", "TOURIST", "tourist", 10, 40, false, 0,
     0, false, false, false, false, false, false},
    {CUSTOMER_CELEBRITY, "CELEBRITY", "CELEBRITY", "celebrity", 11, 40, false, 0,
     0, false, true, false, false, false, false},
    {CUSTOMER_FASHIONLOVER, "FASHIONLOVER", "FASHIONLOVER", "fashionlover", 12, 40, false, 0,
     3, false, false, false, false, false, false},
    {CUSTOMER_GHOST, "GHOST", "GHOST", "ghost", 13, 40, false, 0,
     0, false, false, false, true, false, false},
    // The dog lovers tip nothing: "scores.csv" has no column for them.
    {CUSTOMER_DOGLOVER, "DOGLOVER", "DOGLOVER", "doglover", 0, 40, false, 32,
     0, false, false, true, false, false, false},
};

// The food icon's x offset is 3 screen pixels, given in design pixels.
const float kKtDishIconX = -3.0f / 1.28f;

// A null file word means that requestKindByWord() can't find the row, as with luggage or laundry.
// The file word need not resemble the kind: the mop's is "waterdrop" and the ghost's "disturb".
// The value factor is 1000 in just the three rows whose sub-kind is a duration in ms (wake-up,
// sleep and sleepwalk); recreation, whose stay is kept in seconds, has 0. The other sub-kind may
// be 0 and still count: the laundry row gives a second picture for it, while in other rows a null
// picture stands beside the 0.
const KRequestKindRow kKtRequestKinds[] = {
    // kind, file word, value factor, icon, icon x, y, bubble, post, asked, lesson level,
    //  shown, served at, carried picture, other sub-kind, its picture, cart picture, cart slope, outline slope,
    //  nap, handed as, handed score, binned, only requested, outlined at door, numbered, one carried,
    //  quiet pickup, to laundry
    {ITEM_FOOD, "food", 0, nullptr, kKtDishIconX, -4, true, "BuffetTable", "dishes", 0,
     kShowIcons, kServedAtBuffet, "hotel/dishes/disholvi1", FOOD_DOG, "hotel/characters/dog/dogfood", false, false, false,
     false, kHandedCarried, GIVE_DISH_ACTION, kBinnedFirst, true, false, false, false, false, false},
    {ITEM_LUGGAGE, nullptr, 0, nullptr, 0, 0, false, nullptr, "luggage", 0,
     kShowIcons, kServedNowhere, "hotel/misc/luggage_icon", 0, nullptr, true, true, false,
     false, kHandedCarried, -1, kBinnedAfter, false, false, true, false, false, false},
    {ITEM_LAUNDRY, nullptr, 0, nullptr, 0, 0, false, nullptr, "laundry", 0,
     kShowIcons, kServedNowhere, "hotel/misc/laundry_bag2_olvi", 0, "hotel/misc/laundry_bag", true, false, false,
     false, kHandedCleaning, -1, kBinnedNever, false, false, false, false, false, true},
    {ITEM_WAKEUP, "wakeup", 1000, nullptr, 0, 0, false, nullptr, "a wake-up call", 0,
     kShowIcons, kServedNowhere, nullptr, 0, nullptr, false, false, false,
     false, kHandedWakeUp, -1, kBinnedNever, false, false, false, false, false, false},
    {ITEM_FRUIT, nullptr, 0, nullptr, 0, 0, false, nullptr, "fruit", 0,
     kShowIcons, kServedNowhere, "hotel/items/fruitbasketolvi", 0, nullptr, false, false, false,
     false, kHandedCarried, -1, kBinnedFirst, false, false, false, false, false, false},
    {ITEM_RECREATION, "recreation", 0, nullptr, 0, 0, false, nullptr, "an outing", 0,
     kShowOuting, kServedNowhere, nullptr, 0, nullptr, false, false, false,
     false, kHandedCarried, -1, kBinnedNever, false, false, false, false, false, false},
    {ITEM_SLEEP, "sleep", 1000, nullptr, 0, 0, false, nullptr, "a nap", 0,
     kShowIcons, kServedNowhere, nullptr, 0, nullptr, false, false, false,
     true, kHandedCarried, -1, kBinnedNever, false, false, false, false, false, false},
    {ITEM_SLEEPWALK, "sleepwalk", 1000, nullptr, 0, 0, false, nullptr, "a sleepwalk", 0,
     kShowSleepwalk, kServedNowhere, nullptr, 0, nullptr, false, false, false,
     false, kHandedCarried, -1, kBinnedNever, false, false, false, false, false, false},
    {ITEM_BEVERAGE, nullptr, 0, nullptr, 0, 0, false, nullptr, "a drink", 0,
     kShowIcons, kServedNowhere, "hotel/items/beverageolvi", 0, nullptr, false, false, false,
     false, kHandedCarried, -1, kBinnedAfter, false, false, false, false, false, false},
    {ITEM_MOP, "waterdrop", 0, "hotel/request/mop", -3, -3, true, "Mop", "the mop", 0,
     kShowIcons, kServedAtMop, "hotel/items/mop", 0, nullptr, true, false, false,
     false, kHandedMopping, -1, kBinnedAfter, false, false, false, true, true, false},
    {ITEM_TOWEL, "towel", 0, "hotel/request/towel", -2, -5, true, "Closet", "towels", 2,
     kShowIcons, kServedAtTowels, "hotel/items/towels", 0, nullptr, true, true, true,
     false, kHandedCarried, GIVE_TOWELS, kBinnedFirst, true, true, false, false, false, false},
    {ITEM_PILLOW, "pillow", 0, "hotel/request/pillow", -2, -4, true, "Closet", "pillows", 0,
     kShowIcons, kServedAtPillows, "hotel/items/pillow", 0, nullptr, true, true, true,
     false, kHandedCarried, GIVE_TOWELS, kBinnedFirst, true, true, false, false, false, false},
    {ITEM_DISHOUT, "dishout", 0, nullptr, 0, 0, false, nullptr, "the dishes taken out", 0,
     kShowIcons, kServedNowhere, nullptr, 0, nullptr, false, false, false,
     false, kHandedCleaning, -1, kBinnedNever, false, false, false, false, false, false},
    {ITEM_NEWSPAPER, nullptr, 0, nullptr, 0, 0, false, nullptr, "a newspaper", 0,
     kShowIcons, kServedNowhere, "hotel/items/newspaper", 0, nullptr, true, false, false,
     false, kHandedCarried, -1, kBinnedFirst, false, false, false, false, false, false},
    {ITEM_PHOTO, "photo", 0, "hotel/request/photo", 6, -2, true, nullptr, "a photo", 0,
     kShowIcons, kServedNowhere, nullptr, 0, nullptr, false, false, false,
     false, kHandedPhoto, -1, kBinnedNever, false, false, false, false, false, false},
    {ITEM_RADIO, nullptr, 0, nullptr, 0, 0, false, nullptr, "music", 0,
     kShowIcons, kServedNowhere, nullptr, 0, nullptr, false, false, false,
     false, kHandedCarried, -1, kBinnedNever, false, false, false, false, false, false},
    {ITEM_GHOST, "disturb", 0, nullptr, 0, 0, false, nullptr, "a haunting", 0,
     kShowHaunting, kServedNowhere, nullptr, 0, nullptr, false, false, false,
     false, kHandedCarried, -1, kBinnedNever, false, false, false, false, false, false},
    {ITEM_SWITCH_BLACKOUT, nullptr, 0, nullptr, 0, 0, false, nullptr, "the lights", 0,
     kShowIcons, kServedNowhere, nullptr, 0, nullptr, false, false, false,
     false, kHandedCarried, -1, kBinnedNever, false, false, false, false, false, false},
    {ITEM_SWITCH_FIREALARM, nullptr, 0, nullptr, 0, 0, false, nullptr, "the fire alarm", 0,
     kShowIcons, kServedNowhere, nullptr, 0, nullptr, false, false, false,
     false, kHandedCarried, -1, kBinnedNever, false, false, false, false, false, false},
};

// Taking the array by reference lets the compiler deduce its length, so one search serves both
// tables and no row count has to be kept up to date. The pointer returned leads into a constant
// table that lasts as long as the program; callers must not free it.
template <class Row, size_t N, class Kind>
const Row* ktRowOf(const Row (&rows)[N], Kind kind)
{
    // The search compares kinds because the numbering has gaps: ITEM_SLEEP is 7 but stands in the
    // seventh row, index 6, as no row has kind 3. If a kind were listed twice, the first row would
    // win.
    for (const Row& row : rows)
        if (row.kind == kind)
            return &row;
    // Reached for values without a row, such as CUSTOMER_NONE or item value 3.
    return nullptr;
}

// The match is exact and minds upper and lower case: "CLOWN" finds the clown's row, while its look
// word "clown" finds nothing among the guest kinds.
template <class Row, size_t N>
const Row* ktRowByWord(const Row (&rows)[N], const char* word)
{
    // strcmp() must not be given a null pointer, so a missing word is turned away here, and rows
    // without a file word are passed over in the loop before the comparison.
    if (!word)
        return nullptr;
    for (const Row& row : rows)
        if (row.fileWord && std::strcmp(row.fileWord, word) == 0)
            return &row;
    return nullptr;
}

} // namespace

// Null for a kind without a row, CUSTOMER_NONE among them, so the result must be checked before
// use. The helpers below that return a plain value do this check themselves.
const KGuestKindRow* guestKindRow(customersGroup_t kind)
{
    return ktRowOf(kKtGuestKinds, kind);
}

// Null for a value without a row, as in guestKindRow().
const KRequestKindRow* requestKindRow(item_t kind)
{
    return ktRowOf(kKtRequestKinds, kind);
}

KRequestShow requestShown(item_t kind)
{
    const KRequestKindRow* row = requestKindRow(kind);
    // An unknown kind is shown with icons, as the table's own rows are except for recreation,
    // sleepwalk and the ghost's haunting.
    return row ? row->shown : kShowIcons;
}

KServedAt requestServedAt(item_t kind)
{
    const KRequestKindRow* row = requestKindRow(kind);
    // The fallback is the value of the rows that have no serving spot, so an unknown kind is never
    // tied to the buffet, the mop, the towels or the pillows.
    return row ? row->servedAt : kServedNowhere;
}

// The caller names the column through a pointer to member, so one function answers for each
// yes-or-no column of the table. Only bool members fit the parameter, which keeps number columns
// such as the noise share out. The pointer must not be null, as it is followed without a check.
bool guestKindHas(customersGroup_t kind, bool KGuestKindRow::*flag)
{
    const KGuestKindRow* row = guestKindRow(kind);
    // The operator ->* binds tighter than &&, so the flag is read only after the row is known to
    // exist; a kind without a row has no flags set.
    return row && row->*flag;
}

// Works as guestKindHas() does, on the request table: item value 3, which has no row, gives false
// for whichever flag is asked.
bool requestKindHas(item_t kind, bool KRequestKindRow::*flag)
{
    const KRequestKindRow* row = requestKindRow(kind);
    return row && row->*flag;
}

// Null when the word is null or matches no row, so text read from a file can be passed on directly
// and the result tested.
const KGuestKindRow* guestKindByWord(const char* word)
{
    return ktRowByWord(kKtGuestKinds, word);
}

// Also null for the name of a kind whose row has no file word: "luggage" finds nothing, although
// the row's asked column holds that very word.
const KRequestKindRow* requestKindByWord(const char* word)
{
    return ktRowByWord(kKtRequestKinds, word);
}

// A begin and end pointer into the table itself, with no copy made. The end is one past the last
// row and must not be read; it follows the array's size when rows are added.
KGuestKindRows guestKindRows()
{
    return {std::begin(kKtGuestKinds), std::end(kKtGuestKinds)};
}

// The rows come in table order, which has no entry for item value 3, so a position in this range
// is not an item_t value.
KRequestKindRows requestKindRows()
{
    return {std::begin(kKtRequestKinds), std::end(kKtRequestKinds)};
}

// The size an array needs to be indexed by guest kind, which is not the number of rows: the
// highest kind is CUSTOMER_DOGLOVER, 15, so this gives 16 for 14 rows, and slots 4 and 5 belong to
// no kind. CUSTOMER_NONE is 17 and lies outside such an array, so it must be ruled out before
// indexing.
int guestKindSlots()
{
    int slots = 0;
    // Taking the largest value over all rows keeps the result right whatever order the rows stand
    // in, and a new row with a higher kind raises it by itself.
    for (const KGuestKindRow& row : kKtGuestKinds)
        slots = row.kind + 1 > slots ? row.kind + 1 : slots;
    return slots;
}
