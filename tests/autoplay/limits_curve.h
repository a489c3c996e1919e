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
    {5, 2660, 43},
    {6, 3321, 43},
    {7, 3274, 51},
    {8, 3984, 42},
    {9, 4707, 46},
    {10, 5387, 85},
    {11, 2859, 142},
    {12, 3128, 88},
    {13, 3910, 106},
    {14, 3750, 79},
    {15, 4260, 99},
    {16, 4934, 60},
    {17, 4949, 57},
    {18, 5238, 46},
    {19, 5227, 50},
    {20, 5543, 64},
    {21, 2272, 67},
    {22, 2475, 101},
    {23, 2721, 84},
    {24, 3120, 108},
    {25, 4675, 126},
    {26, 4301, 130},
    {27, 4594, 121},
    {28, 4710, 91},
    {29, 4884, 87},
    {30, 5264, 81},
    {31, 1895, 61},
    {32, 2838, 88},
    {33, 2975, 119},
    {34, 3260, 116},
    {35, 3472, 69},
    {36, 4425, 103},
    {37, 4699, 139},
    {38, 4644, 161},
    {39, 4748, 91},
    {40, 5458, 144},
    {41, 2075, 114},
    {42, 2625, 141},
    {43, 2873, 176},
    {44, 3244, 155},
    {45, 3208, 93},
    {46, 3932, 137},
    {47, 4003, 167},
    {48, 4769, 171},
    {49, 4720, 96},
    {50, 5051, 122},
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
