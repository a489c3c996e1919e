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
    {3, 1895, 39},
    {4, 2305, 36},
    {5, 2660, 33},
    {6, 3321, 30},
    {7, 3284, 27},
    {8, 3984, 24},
    {9, 4817, 21},
    {10, 4899, 18},
    {11, 3004, 45},
    {12, 3228, 42},
    {13, 3967, 39},
    {14, 3795, 36},
    {15, 4203, 33},
    {16, 4122, 30},
    {17, 4828, 27},
    {18, 4919, 24},
    {19, 5193, 21},
    {20, 5407, 18},
    {21, 2292, 45},
    {22, 2537, 42},
    {23, 2941, 39},
    {24, 2660, 36},
    {25, 4445, 33},
    {26, 4414, 30},
    {27, 4783, 27},
    {28, 4114, 24},
    {29, 4703, 21},
    {30, 5724, 18},
    {31, 2310, 45},
    {32, 3743, 42},
    {33, 3560, 39},
    {34, 3095, 36},
    {35, 4161, 32},
    {36, 4430, 30},
    {37, 4516, 27},
    {38, 4366, 24},
    {39, 4664, 21},
    {40, 5079, 18},
    {41, 2118, 45},
    {42, 2548, 42},
    {43, 3413, 39},
    {44, 3482, 36},
    {45, 3664, 33},
    {46, 4691, 30},
    {47, 4674, 27},
    {48, 4246, 24},
    {49, 4910, 21},
    {50, 4321, 18},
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
