// The event file's cells: screen units, alignment words and the arrow's
// frame from its kind text (a word counts only after the first character).
#include "tarrowin/tutorial/tutorial.h"
#include <gtest/gtest.h>

TEST(TutorialCells, UnitNumbersAreDesignPixelsScaled)
{
    struct Case { const char* cell; float value; } cases[] = {
        {"Unit(25)", 32.0f}, {"25", 32.0f}, {"Unit(-5)", -6.4f}, {"Unit(10)", 12.8f}, {"", 0.0f},
        {"Unit(abc)", 0.0f}, {"Unit(7", 8.96f}, {"12)", 15.36f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(tutorialcells::unitNumber(c.cell), c.value) << c.cell;
    // Font sizes and arrow points are the truncated values.
    EXPECT_EQ((int)tutorialcells::unitNumber("Unit(20)"), 25);
    EXPECT_EQ((int)tutorialcells::unitNumber("Unit(100)"), 128);
    EXPECT_EQ((int)tutorialcells::unitNumber("Unit(50)"), 64);
}

TEST(TutorialCells, AlignmentWordsAddTheirFlags)
{
    struct Case { const char* cell; int flags; } cases[] = {
        // A cell of several words is quoted in the file; the reader hands it
        // over without the quotes.
        {"Hright", 2}, {"Hleft,Vbottom", 8}, {"Hcenter,Vcenter", 5}, {"Vcenter", 4},
        {"middle", 0}, {"Hright,Vbottom,Hcenter", 11}, {"hright", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tutorialcells::alignFlags(c.cell), c.flags) << c.cell;
}

TEST(TutorialCells, ArrowFramesFollowDirectionAndColourWords)
{
    struct Case { const char* kind; int frame; } cases[] = {
        {"up then green", 10},        // "up" at the very start does not count: right, green
        {"arrow up green", 8},        {"arrow left", 3},  {"arrow down blue", 5},
        {"", 2},                      {"xright", 2},      {"a blue", 6},
        {"left", 2},                  // the word must come after the first character
    };
    for (const Case& c : cases) {
        bool swap = false;
        EXPECT_EQ(tutorialcells::arrowFrame(c.kind, &swap, -1), c.frame) << c.kind;
        EXPECT_FALSE(swap) << c.kind;
    }
}

TEST(TutorialCells, ARememberedFirstColourSwapsBlueAndPlainForLaterArrows)
{
    bool swap = false;
    EXPECT_EQ(tutorialcells::arrowFrame("a down blue", &swap, 8), 9);
    EXPECT_TRUE(swap);
    EXPECT_EQ(tutorialcells::arrowFrame("a up", &swap, -1), 4);
    EXPECT_EQ(tutorialcells::arrowFrame("a up blue", &swap, -1), 0);
    EXPECT_EQ(tutorialcells::arrowFrame("a up green", &swap, -1), 8);
    // The same colour as remembered: no swap.
    bool same = false;
    EXPECT_EQ(tutorialcells::arrowFrame("a down blue", &same, 4), 5);
    EXPECT_FALSE(same);
}
