// The difficulty curve a player with a player's limits meets (see
// limits_test.cpp): per story level its measured score, which pays for the
// shop of the hotel's later levels, and its margin over the goal. The quick
// player's runs start from the same shop: what a weaker player's own scores
// bought. scripts/set_goals.py writes the rows when it sets the goals.
#pragma once

namespace autoplay {

// Expert is the skilled player's target: the player's limits reach it in
// every level. It lies this far above the goal (percent): 40 % in the first
// hotel (rounded to 50), 35 % in the others.
inline int expertMargin(int level)
{
    return level <= 10 ? 40 : 35;
}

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
    {2, 1480, 44},
    {3, 1860, 43},
    {4, 2295, 43},
    {5, 2670, 43},
    {6, 3321, 45},
    {7, 3284, 43},
    {8, 4009, 42},
    {9, 4938, 48},
    {10, 4960, 59},
    {11, 3130, 148},
    {12, 3715, 127},
    {13, 3880, 53},
    {14, 3780, 65},
    {15, 4516, 54},
    {16, 5070, 42},
    {17, 5030, 42},
    {18, 4716, 37},
    {19, 5897, 59},
    {20, 5806, 47},
    {21, 2827, 78},
    {22, 2795, 94},
    {23, 2733, 110},
    {24, 3730, 170},
    {25, 4483, 93},
    {26, 4384, 109},
    {27, 4858, 156},
    {28, 4506, 58},
    {29, 4857, 74},
    {30, 5411, 95},
    {31, 2984, 112},
    {32, 2888, 78},
    {33, 3637, 118},
    {34, 4360, 189},
    {35, 3917, 89},
    {36, 4395, 75},
    {37, 5233, 112},
    {38, 5005, 103},
    {39, 4430, 84},
    {40, 5697, 161},
    {41, 2460, 165},
    {42, 2769, 171},
    {43, 2321, 104},
    {44, 4195, 169},
    {45, 4074, 131},
    {46, 4232, 90},
    {47, 4810, 138},
    {48, 4178, 64},
    {49, 4936, 115},
    {50, 5674, 145},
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
