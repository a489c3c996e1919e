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
    {11, 2605, 45},
    {12, 2535, 42},
    {13, 2357, 39},
    {14, 2462, 36},
    {15, 2270, 33},
    {16, 2750, 30},
    {17, 2806, 27},
    {18, 3254, 24},
    {19, 3388, 21},
    {20, 4003, 18},
    {21, 1738, 45},
    {22, 2040, 42},
    {23, 2730, 39},
    {24, 2880, 36},
    {25, 3380, 33},
    {26, 2951, 30},
    {27, 3445, 27},
    {28, 3043, 24},
    {29, 3186, 21},
    {30, 3559, 18},
    {31, 2299, 45},
    {32, 2853, 42},
    {33, 2605, 39},
    {34, 3235, 36},
    {35, 4200, 33},
    {36, 3511, 30},
    {37, 3245, 27},
    {38, 3502, 24},
    {39, 4101, 21},
    {40, 3667, 18},
    {41, 1700, 45},
    {42, 2058, 42},
    {43, 2652, 39},
    {44, 2420, 36},
    {45, 3592, 33},
    {46, 2425, 30},
    {47, 3677, 27},
    {48, 4423, 24},
    {49, 4782, 21},
    {50, 3265, 18},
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
