// Where the game's picture lies in a window of each size and mode, and the
// mapping of window pixels back to game points: bars reach nothing, and the
// edges of the picture map to the edges of the game.
#include <gtest/gtest.h>
#include "cv/displayplacement.h"

using namespace ZI50;

namespace {

THandheldPlatform::TDisplayMode Mode(int scaling, bool letterbox, uint32_t w = 1024, uint32_t h = 768)
{
    TPlatform::TDisplayMode base;
    base.mWidth = w;
    base.mHeight = h;
    base.mLetterbox = letterbox;
    return THandheldPlatform::TDisplayMode(base, scaling, 1);
}

TEST(DisplayPlacement, PictureRectangleForEachModeAndWindow)
{
    struct Case {
        int scaling;
        bool letterbox;
        int windowW, windowH;
        int left, top, width, height;
    } cases[] = {
        // Letterbox keeps 4:3: bars left and right in a wide window...
        {1, true, 1600, 900, 200, 0, 1200, 900},
        {1, true, 1920, 1080, 240, 0, 1440, 1080},
        // ... above and below in a tall one, none in a 4:3 one.
        {1, true, 1024, 1000, 0, 116, 1024, 768},
        {1, true, 800, 600, 0, 0, 800, 600},
        {0, true, 1600, 900, 200, 0, 1200, 900},   // letterbox wins over scaling 0
        {2, false, 1600, 900, 200, 0, 1200, 900},  // scaling 2 is letterbox too
        {2, false, 2048, 1536, 0, 0, 2048, 1536},
        // Stretch fills the window whatever its shape.
        {1, false, 1600, 900, 0, 0, 1600, 900},
        {1, false, 640, 480, 0, 0, 640, 480},
        // Scaling 0: 1:1 at the centre, cut on both sides when the window is smaller.
        {0, false, 1600, 900, 288, 66, 1024, 768},
        {0, false, 1024, 768, 0, 0, 1024, 768},
        {0, false, 801, 601, -112, -84, 1024, 768},
        // An odd window: the bar on the right takes the odd pixel.
        {1, true, 1601, 900, 200, 0, 1200, 900},
    };
    for (const Case& c : cases) {
        TDisplayPlacement p = cvPlaceDisplay(Mode(c.scaling, c.letterbox), c.windowW, c.windowH);
        std::string label = "scaling " + std::to_string(c.scaling) + (c.letterbox ? " letterbox " : " ")
                            + std::to_string(c.windowW) + "x" + std::to_string(c.windowH);
        EXPECT_EQ(p.mLeft, c.left) << label;
        EXPECT_EQ(p.mTop, c.top) << label;
        EXPECT_EQ(p.mWidth, c.width) << label;
        EXPECT_EQ(p.mHeight, c.height) << label;
        EXPECT_EQ(p.mGameWidth, 1024) << label;
        EXPECT_EQ(p.mGameHeight, 768) << label;
    }
}

TEST(DisplayPlacement, ScalingTwoKeepsFactorsThatDifferByAHairAsTheyAre)
{
    // 1536 / 1024 = 1.5 against 30001 / 20000 = 1.50005: both stay as they
    // are and the picture fills the window; 2.0 against 1.5 takes 1.5 on both.
    TDisplayPlacement hair = cvPlaceDisplay(Mode(2, false, 1024, 20000), 1536, 30001);
    EXPECT_EQ(hair.mWidth, 1536);
    EXPECT_EQ(hair.mHeight, 30001);
    TDisplayPlacement fit = cvPlaceDisplay(Mode(2, false), 2048, 1152);
    EXPECT_EQ(fit.mWidth, 1536);
    EXPECT_EQ(fit.mHeight, 1152);
    EXPECT_EQ(fit.mLeft, 256);
}

TEST(DisplayPlacement, WindowPixelsMapToGamePointsAndBarsReachNothing)
{
    struct Case {
        int scaling;
        bool letterbox;
        int windowW, windowH;
        float x, y;
        bool onPicture;
        int gameX, gameY;
    } cases[] = {
        // Letterbox at 1600 x 900 (picture 1200 x 900 at x 200).
        {1, true, 1600, 900, 200, 0, true, 0, 0},          // first pixel of the picture
        {1, true, 1600, 900, 1399, 899, true, 1023, 767},  // last pixel
        {1, true, 1600, 900, 800, 450, true, 512, 384},    // centre
        {1, true, 1600, 900, 199, 450, false, -1, 384},    // left bar, next to the picture
        {1, true, 1600, 900, 1400, 450, false, 1024, 384}, // right bar
        {1, true, 1600, 900, 5, 5, false, -166, 4},        // far into the bar
        // Letterbox in a tall window: bars above and below.
        {1, true, 1024, 1000, 10, 115, false, 10, -1},
        {1, true, 1024, 1000, 10, 116, true, 10, 0},
        {1, true, 1024, 1000, 10, 884, false, 10, 768},
        // Stretch: every pixel is on the picture.
        {1, false, 2048, 768, 0, 0, true, 0, 0},
        {1, false, 2048, 768, 2047, 767, true, 1023, 767},
        {1, false, 2048, 768, 1001, 300, true, 500, 300},
        // 1:1 at the centre of a larger window: the frame around is a bar.
        {0, false, 1600, 900, 288, 66, true, 0, 0},
        {0, false, 1600, 900, 1311, 833, true, 1023, 767},
        {0, false, 1600, 900, 287, 66, false, -1, 0},
        {0, false, 1600, 900, 600, 834, false, 312, 768},
        // Same size: the identity.
        {0, false, 1024, 768, 100, 200, true, 100, 200},
    };
    for (const Case& c : cases) {
        TDisplayPlacement p = cvPlaceDisplay(Mode(c.scaling, c.letterbox), c.windowW, c.windowH);
        TPoint g = p.ToGame(c.x, c.y);
        std::string label = "scaling " + std::to_string(c.scaling) + (c.letterbox ? " letterbox " : " ")
                            + std::to_string(c.windowW) + "x" + std::to_string(c.windowH) + " at "
                            + std::to_string(c.x) + "," + std::to_string(c.y);
        EXPECT_EQ(p.Contains(c.x, c.y), c.onPicture) << label;
        EXPECT_EQ(g.x, c.gameX) << label;
        EXPECT_EQ(g.y, c.gameY) << label;
    }
}

TEST(DisplayPlacement, EveryPictureColumnOfAScaledWindowLandsInTheGame)
{
    // No window pixel of the picture maps outside the game, none on the bars inside it.
    for (int windowW : {1200, 1600, 1601, 3000, 333}) {
        TDisplayPlacement p = cvPlaceDisplay(Mode(1, true), windowW, 900);
        int last = -1000000;
        for (int x = 0; x < windowW; ++x) {
            TPoint g = p.ToGame(static_cast<float>(x), 450.0f);
            bool inside = p.Contains(static_cast<float>(x), 450.0f);
            EXPECT_EQ(inside, g.x >= 0 && g.x < 1024) << windowW << " at " << x;
            EXPECT_GE(g.x, last) << windowW << " at " << x;  // never backwards
            last = g.x;
        }
    }
}

TEST(DisplayPlacement, EmptyWindowOrModeGivesNoPicture)
{
    struct Case {
        uint32_t modeW, modeH;
        int windowW, windowH;
    } cases[] = {{1024, 768, 0, 900}, {1024, 768, 900, -5}, {0, 768, 1600, 900}, {1024, 0, 1600, 900},
                 {0xFFFFFFFFu, 768, 1600, 900}};
    for (const Case& c : cases) {
        TDisplayPlacement p = cvPlaceDisplay(Mode(1, true, c.modeW, c.modeH), c.windowW, c.windowH);
        EXPECT_EQ(p.mWidth, 0);
        EXPECT_EQ(p.mHeight, 0);
        EXPECT_FALSE(p.Contains(0.0f, 0.0f));
    }
}

} // namespace
