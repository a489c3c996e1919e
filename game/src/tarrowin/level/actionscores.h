// actionScores_t: the scored actions of a level, by their keys in
// "scores.csv" (16, 17, 18, 20 and 21 have none), and the tip moods.
// Depends on nothing.
#pragma once

enum actionScores_t : int
{
    GIVE_LUGGAGE_ACTION = 0,
    GIVE_DISH_ACTION = 1,
    GIVE_TOWELS = 2,
    CLEAN_WATER = 3,
    WAKEUP_ACTION = 4,
    MATCH_COLOR_ACTION = 5,
    CHECKOUT_ACTION = 6,
    LAUNDRY_ACTION = 7,
    TRASH_DISHES = 8,
    CUSTOMERS_LOST = 9,
    MATCHING_FLOOR = 10,
    MATCHING_STAR = 11,
    STARTS_ON_ROOM = 12,
    LUGGAGE_ACTION = 13,
    CUSTOMER_FRUIT_BASKET_ACTION = 14,
    SCORE_CLEAN_ROOM = 15,
    FOOD_DOG_ACTION = 16,
    FIX_JAR_ACTION = 17,
    TAKE_PHOTO_ACTION = 18,
    FAST_SERVICE = 19,
    FIREALARM_FIXED_ACTION = 20,
    BLACKOUT_FIXED_ACTION = 21,
    ACTION_SCORES_COUNT = 22,
};

enum actionScores_onCustomer_t : int
{
    TIP_HAPPY = 0,
    TIP_NORMAL = 1,
    TIP_ANGRY = 2,
};
