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
    {2, 1465, 95},
    {3, 1895, 93},
    {4, 2305, 89},
    {5, 2660, 85},
    {6, 3321, 82},
    {7, 3284, 78},
    {8, 3984, 74},
    {9, 4817, 71},
    {10, 4899, 67},
    {11, 3004, 100},
    {12, 3228, 96},
    {13, 3967, 93},
    {14, 3795, 89},
    {15, 4203, 85},
    {16, 4122, 82},
    {17, 4828, 78},
    {18, 4919, 74},
    {19, 5193, 71},
    {20, 5407, 67},
    {21, 2292, 99},
    {22, 2537, 97},
    {23, 2941, 93},
    {24, 2660, 89},
    {25, 4445, 85},
    {26, 4414, 82},
    {27, 4783, 78},
    {28, 4114, 74},
    {29, 4703, 71},
    {30, 5724, 67},
    {31, 2310, 99},
    {32, 3743, 96},
    {33, 3560, 93},
    {34, 3095, 89},
    {35, 4161, 85},
    {36, 4430, 82},
    {37, 4516, 78},
    {38, 4366, 74},
    {39, 4664, 71},
    {40, 5079, 67},
    {41, 2118, 100},
    {42, 2548, 96},
    {43, 3413, 93},
    {44, 3482, 89},
    {45, 3664, 85},
    {46, 4691, 82},
    {47, 4674, 78},
    {48, 4246, 74},
    {49, 4910, 71},
    {50, 4321, 67},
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
