// The difficulty curve a player with a player's limits meets (see
// limits_test.cpp): per story level its measured score, which pays for the
// shop of the hotel's later levels, and its margin over the goal. The quick
// player's runs start from the same shop: what a weaker player's own scores
// bought. Beside it the two curves the goals are set from
// (scripts/set_goals.py reads them here): each goal is the lower of the
// player's limits' score over one plus its even curve's margin and the
// slower player's score over one plus its own curve's margin.
#pragma once

namespace autoplay {

// The even curve of the player's limits: every hotel opens at +100 % and
// closes at +67 %, the margin shrinking evenly level by level (the lesson,
// level 1, +45 %). No level is harder for it than this; a level is easier
// where the slower player needs it.
inline constexpr int kEvenFirst = 100;
inline constexpr int kEvenLast = 67;
inline constexpr int kLessonMargin = 45;
// The slower player's curve (a look every three seconds, one or two taps a
// look): +40 % at a hotel's first level to +15 % at its last, over the
// weaker of its two runs (one tap a look, two).
inline constexpr int kSlowerFirst = 30;
inline constexpr int kSlowerLast = 10;

// A curve's margin at a level: first at the hotel's first level, last at
// its tenth, evenly between (rounded to whole percent).
inline int curveMargin(int level, int first, int last)
{
    const int k = (level - 1) % 10;
    return first - ((first - last) * k * 2 + 9) / 18;
}

// The even curve's margin at a level.
inline int evenMargin(int level)
{
    return level == 1 ? kLessonMargin : curveMargin(level, kEvenFirst, kEvenLast);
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
    {2, 1465, 95},
    {3, 1895, 93},
    {4, 2305, 89},
    {5, 2660, 85},
    {6, 3321, 82},
    {7, 3284, 78},
    {8, 3984, 74},
    {9, 4817, 71},
    {10, 4899, 67},
    {11, 3004, 290},
    {12, 3098, 96},
    {13, 3940, 114},
    {14, 3525, 111},
    {15, 4280, 85},
    {16, 4647, 82},
    {17, 4692, 78},
    {18, 4919, 74},
    {19, 5193, 71},
    {20, 5407, 67},
    {21, 2292, 149},
    {22, 2537, 144},
    {23, 2941, 151},
    {24, 2660, 196},
    {25, 4445, 85},
    {26, 4414, 110},
    {27, 4783, 103},
    {28, 4114, 74},
    {29, 4936, 110},
    {30, 5724, 69},
    {31, 2282, 148},
    {32, 3623, 188},
    {33, 3435, 147},
    {34, 3135, 207},
    {35, 4161, 104},
    {36, 4420, 201},
    {37, 4516, 94},
    {38, 4366, 127},
    {39, 4664, 145},
    {40, 5079, 106},
    {41, 2118, 146},
    {42, 2548, 136},
    {43, 3413, 173},
    {44, 3412, 149},
    {45, 3864, 106},
    {46, 4691, 253},
    {47, 5024, 150},
    {48, 4246, 116},
    {49, 4910, 92},
    {50, 4321, 92},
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
