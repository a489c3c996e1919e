// The kinds shared by the whole game: the kind of a guest group, the kind of
// a thing that is requested, carried or delivered, and the dish sub-kinds.
// The colour index is color_t (toskel/media/colorindex.h); the ten-colour
// palette of rooms and groups is ECarColorStrings / ECarColorCodes.
// Depends on cv/math.h (TColor).
#pragma once
#include "cv/math.h"
#include <cstdint>

// Kind of a guest group; 4, 5 and 16 are unused, 17 is "no guest kind".
enum customersGroup_t : int32_t
{
    CUSTOMER_YOUNGLADIES = 0,
    CUSTOMER_BUSINESSWOMAN = 1,
    CUSTOMER_HUNGRYMAN = 2,
    CUSTOMER_NEWLYWEDS = 3,
    CUSTOMER_FITFAN = 6,
    CUSTOMER_TEENBOY = 7,
    CUSTOMER_CLOWN = 8,
    CUSTOMER_CELLPHONEMAN = 9,
    CUSTOMER_SLEEPWALKER = 10,
    CUSTOMER_TOURIST = 11,
    CUSTOMER_CELEBRITY = 12,
    CUSTOMER_FASHIONLOVER = 13,
    CUSTOMER_GHOST = 14,
    CUSTOMER_DOGLOVER = 15,
    CUSTOMER_NONE = 17,
};

// What a guest asks for, or what the heroine carries or delivers.
enum item_t : int32_t
{
    ITEM_FOOD = 0,        // sub-kind: food_t
    ITEM_LUGGAGE = 1,
    ITEM_LAUNDRY = 2,
    ITEM_WAKEUP = 4,      // sub-kind: duration in ms
    ITEM_FRUIT = 5,
    ITEM_RECREATION = 6,  // two items: the area kind, then the stay in seconds
    ITEM_SLEEP = 7,       // sub-kind: duration in ms
    ITEM_SLEEPWALK = 8,   // sub-kind: duration in ms
    ITEM_BEVERAGE = 9,
    ITEM_MOP = 10,
    ITEM_TOWEL = 11,
    ITEM_PILLOW = 12,
    ITEM_DISHOUT = 13,
    ITEM_NEWSPAPER = 14,
    ITEM_PHOTO = 15,
    ITEM_RADIO = 16,
    ITEM_GHOST = 17,
    ITEM_SWITCH_BLACKOUT = 18,
    ITEM_SWITCH_FIREALARM = 19,
};

// Dish of a food item: 0 to 3 are dishes 1 to 4, 5 is dog food.
enum food_t : int32_t
{
    FOOD_DISH1 = 0,
    FOOD_DISH2 = 1,
    FOOD_DISH3 = 2,
    FOOD_DISH4 = 3,
    FOOD_DOG = 5,
};

// The ten colours a room or a guest group can have, by color_t: their names
// and their draw colours (alpha 1).
constexpr int kCarColorCount = 10;
inline const char* const ECarColorStrings[kCarColorCount] = {
    "blue", "red", "water_green", "yellow", "sky_blue", "green", "black", "pink", "orange", "purple",
};
inline const ZI50::TColor ECarColorCodes[kCarColorCount] = {
    ZI50::TColor(49 / 255.0f, 78 / 255.0f, 132 / 255.0f, 1.0f),
    ZI50::TColor(209 / 255.0f, 25 / 255.0f, 23 / 255.0f, 1.0f),
    ZI50::TColor(128 / 255.0f, 217 / 255.0f, 174 / 255.0f, 1.0f),
    ZI50::TColor(255 / 255.0f, 231 / 255.0f, 131 / 255.0f, 1.0f),
    ZI50::TColor(136 / 255.0f, 243 / 255.0f, 255 / 255.0f, 1.0f),
    ZI50::TColor(142 / 255.0f, 180 / 255.0f, 95 / 255.0f, 1.0f),
    ZI50::TColor(3 / 255.0f, 5 / 255.0f, 4 / 255.0f, 1.0f),
    ZI50::TColor(255 / 255.0f, 153 / 255.0f, 204 / 255.0f, 1.0f),
    ZI50::TColor(247 / 255.0f, 158 / 255.0f, 69 / 255.0f, 1.0f),
    ZI50::TColor(166 / 255.0f, 126 / 255.0f, 209 / 255.0f, 1.0f),
};
