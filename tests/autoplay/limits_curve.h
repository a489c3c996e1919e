// The difficulty curve a player with a player's limits meets (see
// limits_test.cpp): per story level its measured score, which pays for the
// shop of the hotel's later levels, and its margin over the goal. The quick
// player's runs start from the same shop: what a weaker player's own scores
// bought.
#pragma once

namespace autoplay {

struct CurveRow {
    int level;
    int score;   // the score of the player's limits, measured
    int margin;  // its margin over the goal, in percent
};

// The score is what the hotel's campaign run (limits_test.cpp) scored (it pays for the
// next levels' shops); the margin is what the level's own run measures, the
// goals having been set from it.
inline const CurveRow kCurve[] = {
    {1, 1405, 45},
    {2, 1465, 42},
    {3, 1250, 39},
    {4, 2115, 36},
    {5, 2282, 33},
    {6, 3043, 30},
    {7, 2947, 27},
    {8, 3201, 24},
    {9, 3495, 21},
    {10, 3544, 18},
    {11, 2567, 42},
    {12, 2785, 39},
    {13, 2352, 36},
    {14, 2635, 33},
    {15, 2135, 30},
    {16, 2820, 27},
    {17, 2696, 24},
    {18, 3513, 21},
    {19, 3368, 18},
    {20, 3975, 15},
    {21, 1833, 39},
    {22, 2055, 36},
    {23, 1898, 33},
    {24, 3150, 30},
    {25, 3330, 27},
    {26, 2715, 24},
    {27, 3415, 21},
    {28, 3017, 18},
    {29, 3191, 15},
    {30, 3649, 12},
    {31, 2274, 36},
    {32, 2710, 33},
    {33, 2590, 30},
    {34, 3460, 27},
    {35, 4170, 24},
    {36, 3521, 21},
    {37, 3185, 18},
    {38, 3696, 15},
    {39, 4024, 12},
    {40, 3681, 9},
    {41, 1597, 33},
    {42, 2003, 30},
    {43, 2231, 27},
    {44, 2175, 24},
    {45, 3005, 21},
    {46, 2840, 18},
    {47, 3517, 15},
    {48, 4398, 12},
    {49, 4836, 9},
    {50, 3245, 6},
};

// The row of a level; null when it has none.
inline const CurveRow* rowOf(int level)
{
    for (const CurveRow& row : kCurve)
        if (row.level == level)
            return &row;
    return nullptr;
}

} // namespace autoplay
