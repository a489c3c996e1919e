// The kinds of guest group and of requested item, each described once: its
// word in the level files, its pictures, its tip column in "scores.csv", the
// post that serves it and the story level of its lesson. The code that
// differs by kind reads these rows instead of listing the kinds again;
// docs/levels.md says how to add a kind.
// Depends on guests/guestkinds.h, level/actionscores.h.
#pragma once
#include "tarrowin/guests/guestkinds.h"
#include "tarrowin/level/actionscores.h"

// One kind of guest group.
struct KGuestKindRow {
    customersGroup_t kind;
    const char* fileWord;      // in a level file's group rows ("YOUNGLADIES")
    const char* textureLabel;  // the label of the guests' textures ("YOUNGLADY")
    const char* lookWord;      // the guests' animations and touch-area table ("younglady")
    int tipCell;               // its cell in the TIP_ rows of "scores.csv"; 0: it tips nothing
    int noiseShare;            // the share (%) of a neighbour's noise that costs it patience
    bool noisy;                // it wakes its neighbours (the alarm shows over it)
    int lessonLevel;           // the story level whose first group opens its lesson; 0: none
    // What the kind's guests do that others do not (their own pictures and
    // animals are made in KCustomerGroup::loadSprites).
    int luggage;               // pieces of luggage it brings; 0: as its level row says
    bool pair;                 // two guests who walk close together (a step apart from the right)
    bool guard;                // a guard blocks the corridor while it waits, and stands aside to let it in
    bool dog;                  // its dog comes along: it barks, eats and angers nobody of its own group
    bool haunts;               // it haunts a group of its floor and is never haunted itself
    bool breaksVases;          // its guests knock over the vases they pass
    bool sleepwalks;           // its guests wake when the heroine meets them on a sleepwalk
};

// How a request of the kind is shown: icons in a bubble, or a walk of the
// guests (the group's own code for each walk).
enum KRequestShow {
    kShowIcons,      // icons in the bubble (or none: a wake-up, a sleep)
    kShowOuting,     // the walk to a recreation area
    kShowSleepwalk,  // the sleepwalker's walk
    kShowHaunting,   // the ghost's flight to a group of its floor
};

// The post the heroine fetches the item from, where a celebrity's guard
// stands and whose absence a request warns of.
enum KServedAt {
    kServedNowhere,
    kServedAtBuffet,
    kServedAtMop,
    kServedAtTowels,   // the closet's towel shelf
    kServedAtPillows,  // the closet's pillow shelf
};

// How the heroine hands over what a request of the kind asks for, at the
// group's door (KOlvi::giveRequest).
enum KHandedAs {
    kHandedCarried,   // what she carries of it (nothing when she has none)
    kHandedCleaning,  // she takes the room's laundry bag
    kHandedWakeUp,    // the phone rings, or she knocks
    kHandedMopping,   // she mops the water with the mop she carries
    kHandedPhoto,     // she takes the photo; the guests go in after a pause
};

// What the bin takes of the kind when the heroine empties her hands there.
enum KBinned {
    kBinnedNever,
    kBinnedFirst,  // thrown away first, counted as dishes
    kBinnedAfter,  // then, uncounted (luggage goes back to the lobby)
};

// One kind of item: asked for by guests, carried or delivered by the heroine.
struct KRequestKindRow {
    item_t kind;
    const char* fileWord;     // in a level file's request cells; nullptr: never asked there
    int valueFactor;          // the file's parameter times this is the item's value; 0: value 0
    const char* icon;         // the request bubble's icon; nullptr: none (food: by dish)
    float iconX, iconY;       // where the icon sits in the bubble (design pixels)
    bool bubble;              // its request brings the guests out of the room with a bubble
    const char* post;         // the level file section of the post that serves it; nullptr: none
    const char* asked;        // how a refusal names what the guests ask for
    int lessonLevel;          // the story level whose first request of it opens its lesson; 0: none
    KRequestShow shown;       // icons in the bubble, or the guests' walk
    KServedAt servedAt;       // the post the heroine fetches it from
    // What the heroine carries: the picture's base name (nullptr: she never
    // carries it), and another picture for one sub-kind (dog food, the
    // laundry of a free room); the name gains "_cart" in the cart when
    // cartPicture, "_obl" on a slope in the cart when cartSlope, and its
    // outline "_obl" on a slope when outlineSlope.
    const char* carried;
    int otherSub;
    const char* carriedOther;  // nullptr: one picture for every sub-kind
    bool cartPicture, cartSlope, outlineSlope;
    bool nap;                  // the group sleeps in its room until the request ends
    KHandedAs handedAs;        // how she hands it over
    int handedScore;           // the action (actionScores_t) scored per item handed over; -1: none
    KBinned binned;            // what the bin does with it
    bool onlyRequested;        // only requests ask for it (of food, the four dishes): unwanted, it belongs in the bin
    bool outlinedAtDoor;       // carried, it shows its outline while a guest who wants it waits at the door
    bool numbered;             // carried, it shows its room's number
    bool oneCarried;           // she carries one at most, taken while its post is lit
    bool quietPickup;          // taken up without the cart's rolling sound
    bool toLaundry;            // it goes to the laundry, which lights up while she carries it
};

// One past the highest value of customersGroup_t and of item_t: a kind added
// to the enum raises these, and the table's test then asks for its row.
constexpr int kGuestKindValues = CUSTOMER_NONE + 1;
constexpr int kItemKindValues = ITEM_SWITCH_FIREALARM + 1;

// The rows, in the kinds' order; nullptr for a value that names no kind.
const KGuestKindRow* guestKindRow(customersGroup_t kind);
const KRequestKindRow* requestKindRow(item_t kind);

// How a request whose first item is of the kind is shown; kShowIcons for a
// value without a row.
KRequestShow requestShown(item_t kind);

// The post the heroine fetches an item of the kind from; kServedNowhere for a
// value without a row.
KServedAt requestServedAt(item_t kind);

// Whether the kind's row has the flag (guestKindHas(type, &KGuestKindRow::guard));
// false for a value without a row.
bool guestKindHas(customersGroup_t kind, bool KGuestKindRow::*flag);
bool requestKindHas(item_t kind, bool KRequestKindRow::*flag);

// The row whose level-file word is word, matched byte for byte; nullptr: none.
const KGuestKindRow* guestKindByWord(const char* word);
const KRequestKindRow* requestKindByWord(const char* word);

// Every row, for the code that walks all kinds.
struct KGuestKindRows {
    const KGuestKindRow* first;
    const KGuestKindRow* last;
    const KGuestKindRow* begin() const { return first; }
    const KGuestKindRow* end() const { return last; }
};
struct KRequestKindRows {
    const KRequestKindRow* first;
    const KRequestKindRow* last;
    const KRequestKindRow* begin() const { return first; }
    const KRequestKindRow* end() const { return last; }
};
KGuestKindRows guestKindRows();
KRequestKindRows requestKindRows();

// One past the highest guest kind of the table: the width of per-kind arrays.
int guestKindSlots();
