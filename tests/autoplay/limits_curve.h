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
    {1, 1075, 45},
    {2, 1475, 42},
    {3, 1215, 40},
    {4, 2000, 36},
    {5, 2355, 33},
    {6, 2965, 30},
    {7, 3263, 27},
    {8, 3131, 24},
    {9, 3480, 21},
    {10, 395, -91},
    {11, 2567, 42},
    {12, 2785, 39},
    {13, 2352, 36},
    {14, 1365, 33},
    {15, 2145, 30},
    {16, 2960, 27},
    {17, 1095, 24},
    {18, 3563, 21},
    {19, 3333, 18},
    {20, 3930, 15},
    {21, 1833, 39},
    {22, 2055, 36},
    {23, 2093, 33},
    {24, 2992, 30},
    {25, 2910, 27},
    {26, 3120, 24},
    {27, 3305, 21},
    {28, 3017, 18},
    {29, 3196, 15},
    {30, 3664, 12},
    {31, 2134, 36},
    {32, 2620, 33},
    {33, 2770, 30},
    {34, 2915, 27},
    {35, 4087, 24},
    {36, 3739, 21},
    {37, 2895, 18},
    {38, 3760, 15},
    {39, 4338, 12},
    {40, 3646, 9},
    {41, 1480, 33},
    {42, 1768, 30},
    {43, 2162, 27},
    {44, 2380, 24},
    {45, 3485, 21},
    {46, 2432, 18},
    {47, 3451, 15},
    {48, 3825, 12},
    {49, 4084, 9},
    {50, 3966, 6},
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
