// Frames on a display that keeps its picture: only what changed is redrawn, the picture is
// the one a whole redraw gives, and whatever may make the kept picture stale draws the frame
// whole. Fills hidden by a full-display picture are never sent. Counted at the GL entry
// points (gl_counter.cpp); pixels read back from the headless display.
#include "gl_counter.h"
#include "render_gl.h"
#include "stub_display.h"

#include "cv/display.h"
#include "cv/effect.h"
#include "cv/drawcache.h"
#include "cv/renderer.h"
#include "cv/vertexset.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace ZI50;
using namespace ZI50::rendertest;

namespace {

const int kW = 1024, kH = 768;
const uint32_t kFrameBlack = 0xFF000000u, kFrameRed = 0xFFFF0000u, kFrameGreen = 0xFF00FF00u,
               kFrameBlue = 0xFF0000FFu, kFrameYellow = 0xFFFFFF00u;

// A display whose picture stays from one frame to the next (as the offscreen picture does).
class TKeptDisplay : public stubdisplay::TStubDisplay
{
public:
    uint32_t mPicture = 0;

    uint32_t GetKeptPicture() const override { return mPicture; }
    // Frames the renderer ended into the picture, and those that changed it.
    uint32_t Ended() const { return mFramesEnded; }
    uint32_t Changed() const { return mFramesChanged; }
};

// Writes a 4 x 4 square at engine x, y straight into the display, behind the renderer's
// back (its GL state is put back as it was): a kept picture keeps it, a whole redraw that
// covers it does not.
void Poke(int x, int y, uint32_t argb)
{
    GLint box[4];
    GLfloat clear[4];
    const GLboolean on = glIsEnabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_SCISSOR_BOX, box);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, kH - y - 4, 4, 4);
    glClearColor(((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f,
                 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(box[0], box[1], box[2], box[3]);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    if (!on)
        glDisable(GL_SCISSOR_TEST);
}

class KeptFrames : public ::testing::Test {
public:
    void SetUp() override
    {
        if (!ReadyGL())   // counts GL calls
            GTEST_SKIP() << "no GL";
        static uint32_t sPictures = 100;
        mDisplay.mPicture = ++sPictures;   // a picture of its own: nothing kept from other tests
        TDisplay::SetInstance(&mDisplay);
        TPlatform::SetConfig("renderqueuedfills", "1");
        mRed = TTestTexture::Solid(16, 16, kFrameRed);
        mGreen = TTestTexture::Solid(16, 16, kFrameGreen);
    }
    void TearDown() override
    {
        if (Renderer()->In2d())
            EndFrame();
        TDisplay::SetInstance(nullptr);
        TPlatform::SetConfig("renderqueuedfills", "0");
    }

    // The scene: black, a red square with its top-left corner at (redX, 100) and a green one at (300, 300);
    // extra runs inside the frame before it ends.
    void Scene(float redX, const std::function<void()>& extra = nullptr)
    {
        BeginFrame(kFrameBlack);
        Sprite(*mRed, redX, 100);
        Sprite(*mGreen, 300, 300);
        if (extra)
            extra();
        EndFrame();
    }
    static void Sprite(TTexture& texture, float x, float y)
    {
        texture.DrawSprite(TDrawSpec(TVec2(x, y), 1.0f, 1.0f, TDrawSpec::kUseCenter));
    }
    // Draws and sends the frames for the count; counts start at the last one.
    void StillFrames(int count, float redX = 100)
    {
        for (int i = 0; i < count; ++i) {
            glcount::Reset();
            Scene(redX);
        }
    }

    // Pixels in which the picture on screen differs from the same frame drawn whole on a
    // new picture; the draw counts start with that whole frame.
    size_t DifferingFromAWholeRedraw(const std::function<void()>& frame)
    {
        const std::vector<uint32_t> partial = ScreenRect(0, 0, kW, kH);
        ++mDisplay.mPicture;   // a new picture: drawn whole
        glcount::Reset();
        frame();
        const std::vector<uint32_t> whole = ScreenRect(0, 0, kW, kH);
        EXPECT_EQ(partial.size(), whole.size());
        size_t differing = 0;
        for (size_t i = 0; i < whole.size() && i < partial.size(); ++i)
            differing += partial[i] != whole[i];
        return differing;
    }
    // Opaque 16 x 16 pictures of their own, each its own colour.
    static std::vector<std::shared_ptr<TTestTexture>> Decor(uint32_t count)
    {
        std::vector<std::shared_ptr<TTestTexture>> decor;
        for (uint32_t i = 0; i < count; ++i)
            decor.push_back(TTestTexture::Solid(16, 16, 0xFF000040u | (8 + 4 * i) << 16 | (250 - 4 * i) << 8));
        return decor;
    }

    TKeptDisplay mDisplay;
    std::shared_ptr<TTestTexture> mRed, mGreen;
};

} // namespace

TEST_F(KeptFrames, AStillFrameSendsNothingAndThePictureStays)
{
    StillFrames(2);
    Poke(600, 600, kFrameBlue);
    glcount::Reset();
    Scene(100);
    EXPECT_EQ(glcount::gDraws, 0);
    EXPECT_EQ(glcount::Calls("glClear"), 0);
    EXPECT_EQ(ScreenPixel(601, 601), kFrameBlue);
    EXPECT_EQ(ScreenPixel(100, 100), kFrameRed);
    EXPECT_EQ(ScreenPixel(300, 300), kFrameGreen);
}

// A frame that draws nothing (a screen still loading) leaves the kept picture as it is:
// nothing is sent, the display hears of a frame that changed nothing, and the next still
// frame is still compared with the kept one. The display hears of each change.
TEST_F(KeptFrames, AnEmptyFrameKeepsThePictureAndTheDisplayHearsWhatChanged)
{
    StillFrames(2);
    const uint32_t ended = mDisplay.Ended(), changed = mDisplay.Changed();
    glcount::Reset();
    Renderer()->BeginDraw();
    Renderer()->Begin2d();
    EndFrame();
    EXPECT_EQ(glcount::gDraws, 0);
    EXPECT_EQ(glcount::Calls("glClear"), 0);
    glcount::Reset();
    Scene(100);
    EXPECT_EQ(glcount::gDraws, 0);
    EXPECT_EQ(ScreenPixel(100, 100), kFrameRed);
    EXPECT_EQ(mDisplay.Ended(), ended + 2);
    EXPECT_EQ(mDisplay.Changed(), changed);
    Scene(140);
    EXPECT_EQ(mDisplay.Changed(), changed + 1);
}

// The square moves by 40 pixels: its old place shows the background again, its new place
// the square, the rest of the picture is not touched, and the result equals a whole redraw.
TEST_F(KeptFrames, AMovedSpriteRedrawsOnlyWhereItWasAndIs)
{
    StillFrames(2);
    Poke(600, 600, kFrameBlue);
    glcount::Reset();
    Scene(140);
    EXPECT_GT(glcount::gDraws, 0);
    EXPECT_EQ(ScreenPixel(601, 601), kFrameBlue);   // far from the change: kept
    EXPECT_EQ(ScreenPixel(105, 105), kFrameBlack);   // the old place
    EXPECT_EQ(ScreenPixel(145, 105), kFrameRed);
    EXPECT_EQ(ScreenPixel(300, 300), kFrameGreen);
    EXPECT_EQ(DifferingFromAWholeRedraw([&] { Scene(140); }), 16u);   // the poked square alone
}

// A level's frame: a fill over the whole display, then many pictures of their own (a screen
// run each, more than a queue of 32 held) and a translucent veil over the place the one
// moving sprite goes to. Only around the sprite's old and new places is anything drawn
// again, the picture elsewhere stays as it was, and the result is a whole redraw's, pixel
// for pixel; the still frame after it sends nothing.
TEST_F(KeptFrames, ALevelLikeFrameRedrawsOnlyAroundItsMovingSprite)
{
    const std::vector<std::shared_ptr<TTestTexture>> decor = Decor(60);
    auto veil = TTestTexture::Solid(32, 32, 0x80FFFFFFu);
    auto level = [&](float redX) {
        Scene(redX, [&] {
            for (size_t i = 0; i < decor.size(); ++i)
                Sprite(*decor[i], 200.0f + 40.0f * float(i % 10), 350.0f + 40.0f * float(i / 10));
            Sprite(*veil, 130, 95);
        });
    };
    level(100);
    level(100);
    Poke(900, 700, kFrameBlue);
    glcount::Reset();
    level(140);
    EXPECT_GT(glcount::gDraws, 0);
    EXPECT_LE(glcount::gDraws, 4);   // the square (once for each place) and the veil
    EXPECT_EQ(ScreenPixel(901, 701), kFrameBlue);
    EXPECT_EQ(ScreenPixel(105, 105), kFrameBlack);
    glcount::Reset();
    level(140);
    EXPECT_EQ(glcount::gDraws, 0);

    EXPECT_EQ(DifferingFromAWholeRedraw([&] { level(140); }), 16u);   // the poked square alone
    EXPECT_GT(glcount::gDraws, 60);
    EXPECT_NE(ScreenPixel(145, 105), kFrameRed);   // the veil lies over the square
}

// A translucent band across the display lies over both places of a square that moves from
// one end to the other: the band is drawn again under each place, and its vertices reach
// the driver once (the second draw takes them from the buffer the first one filled). The
// picture is a whole redraw's.
TEST_F(KeptFrames, ARunUnderTwoChangedPlacesSendsItsVerticesOnce)
{
    auto band = TTestTexture::Solid(800, 16, 0x80FFFFFFu);
    auto frame = [&](float redX) { Scene(redX, [&] { Sprite(*band, 50, 100); }); };
    frame(100);
    frame(100);
    glcount::Reset();
    frame(700);
    EXPECT_EQ(glcount::gDraws, 3);   // the square in its new place, the band under each place
    EXPECT_EQ(glcount::Calls("glBufferData"), 1);
    EXPECT_EQ(ScreenPixel(105, 105) & 0xFFFFFFu, ScreenPixel(400, 105) & 0xFFFFFFu);   // band over black
    EXPECT_EQ(DifferingFromAWholeRedraw([&] { frame(700); }), 0u);
}

// Between two frames a picture of its own is shown among the others, goes, or gives its
// place to another picture (an animation's next frame in a texture of its own): the runs of
// the two frames no longer pair one to one, yet only around that picture is anything drawn
// again, and the result is a whole redraw's.
TEST_F(KeptFrames, APictureShownGoneOrSwappedRedrawsOnlyWhereItLies)
{
    const std::vector<std::shared_ptr<TTestTexture>> decor = Decor(40);
    auto bubble = TTestTexture::Solid(24, 24, 0xC0FFFF00u);
    // The board: decor in a row; `change` says what differs at the twentieth place.
    auto board = [&](char change) {
        Scene(100, [&] {
            for (size_t i = 0; i < decor.size(); ++i) {
                TTestTexture& picture = change == 's' && i == 20 ? *decor[0] : *decor[i];
                if (!(change == 'g' && i == 20))
                    Sprite(picture, 20.0f * float(i), 500);
                if (change == 'b' && i == 20)
                    Sprite(*bubble, 20.0f * float(i) + 4, 496);
            }
        });
    };
    struct Case {
        const char* what;
        char from, to;
    } cases[] = {
        {"a bubble shown", '-', 'b'},
        {"a bubble gone", 'b', '-'},
        {"a picture gone", '-', 'g'},
        {"a picture shown", 'g', '-'},
        {"another picture in its place", '-', 's'},
    };
    for (const Case& c : cases) {
        board(c.from);
        board(c.from);
        Poke(900, 700, kFrameBlue);
        glcount::Reset();
        board(c.to);
        EXPECT_GT(glcount::gDraws + glcount::Calls("glClear"), 0) << c.what;   // a gone one: cleared
        EXPECT_LE(glcount::gDraws, 6) << c.what;
        EXPECT_EQ(ScreenPixel(901, 701), kFrameBlue) << c.what;
        EXPECT_EQ(DifferingFromAWholeRedraw([&] { board(c.to); }), 16u) << c.what;   // the poked square alone
    }
}

// A texture whose pixels changed (a score's digits, a new glyph on a text page) is drawn
// again where it lies, and nothing else is: its runs carry the stamp of its pixels.
TEST_F(KeptFrames, ATextureWhosePixelsChangedIsDrawnAgainOnlyWhereItLies)
{
    StillFrames(2);
    Poke(600, 600, kFrameBlue);
    TColor32* px = nullptr;
    uint32_t pitch = 0;
    ASSERT_TRUE(mGreen->Lock(&px, &pitch, TTexture::kLockReadWrite));
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            px[x + y * pitch] = TColor32(kFrameYellow);
    mGreen->Unlock();
    glcount::Reset();
    Scene(100);
    EXPECT_GT(glcount::gDraws, 0);
    EXPECT_EQ(ScreenPixel(601, 601), kFrameBlue);     // far from the change: kept
    EXPECT_EQ(ScreenPixel(300, 300), kFrameYellow);   // the texture's new pixels
    EXPECT_EQ(ScreenPixel(100, 100), kFrameRed);
    glcount::Reset();
    Scene(100);
    EXPECT_EQ(glcount::gDraws, 0);   // and the still frame after it sends nothing
    EXPECT_EQ(DifferingFromAWholeRedraw([&] { Scene(100); }), 16u);   // the poked square alone
}


// Whatever may make the kept picture stale, or the frame not a pure function of its runs,
// draws the still frame whole again.
TEST_F(KeptFrames, DoubtfulFramesAreDrawnWhole)
{
    struct Case {
        const char* what;
        std::function<void(KeptFrames&)> before;   // between the kept frame and the next
        std::function<void()> extra;               // inside the next frame
        bool pokeErased;                           // the whole redraw covers the poke
    } cases[] = {
        {"the picture is not kept", [](KeptFrames& t) { t.mDisplay.mPicture = 0; }, nullptr, true},
        {"the picture was made anew", [](KeptFrames& t) { ++t.mDisplay.mPicture; }, nullptr, true},
        {"a render target was drawn into (no one texture answers for what changed)",
         [](KeptFrames&) {
             std::shared_ptr<TTestTexture> target = TTestTexture::Blank(16, 16, true);
             if (Renderer()->BeginRenderTarget(target))
                 Renderer()->EndRenderTarget();
         },
         nullptr, true},
        {"a draw outside the screen runs", nullptr,
         [] {
             // Lit (untransformed) vertices: drawn through the viewport, around the runs.
             TLitVert quad[4] = {
                 {500, 500, 0.1f, TColor32(0xFFFFFFFFu), 0, 0}, {510, 500, 0.1f, TColor32(0xFFFFFFFFu), 1, 0},
                 {510, 510, 0.1f, TColor32(0xFFFFFFFFu), 1, 1}, {500, 510, 0.1f, TColor32(0xFFFFFFFFu), 0, 1}};
             const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
             Renderer()->GetDefault2dEffect()->SetTexture(nullptr);
             Renderer()->DrawIndexedVertices(TRenderer::kTriangleList, TVertexSet(quad, 4), idx, 6);
         },
         true},
    };
    for (const Case& c : cases) {
        const uint32_t picture = mDisplay.mPicture;
        StillFrames(2);
        Poke(600, 600, kFrameBlue);
        if (c.before)
            c.before(*this);
        glcount::Reset();
        Scene(100, c.extra);
        EXPECT_GT(glcount::gDraws, 0) << c.what;
        if (c.pokeErased) {
            EXPECT_EQ(ScreenPixel(601, 601), kFrameBlack) << c.what;
        }
        EXPECT_EQ(ScreenPixel(100, 100), kFrameRed) << c.what;
        mDisplay.mPicture = picture + 1;
        StillFrames(1);   // leaves the next case a fresh start
    }
}

// Nothing hides the whole display (no fill, a translucent square over the poke): a kept
// picture would blend the square again over its own last result, so the frame is whole.
TEST_F(KeptFrames, AFrameNotCoveredByAnOpaquePictureIsDrawnWhole)
{
    auto veil = TTestTexture::Solid(16, 16, 0x80FFFFFFu);
    for (int i = 0; i < 3; ++i) {
        glcount::Reset();
        Renderer()->BeginDraw();
        Renderer()->Begin2d();
        Sprite(*veil, 50, 50);
        EndFrame();
        EXPECT_EQ(glcount::gDraws, 1) << "frame " << i;
    }
}

// A full-display opaque picture over a fill: the fill is never sent, the picture shows.
TEST_F(KeptFrames, AFillHiddenByAFullDisplayPictureIsNotSent)
{
    auto picture = TTestTexture::FromPixels(kW, kH, std::vector<uint32_t>(size_t(kW) * kH, kFrameBlue),
                                            false);
    for (int i = 0; i < 2; ++i) {   // the first frame of a process also clears its depth
        ++mDisplay.mPicture;         // a new picture each time: drawn whole
        glcount::Reset();
        BeginFrame(kFrameRed);
        picture->DrawSprite(TDrawSpec(TVec2(0, 0), 1.0f, 1.0f, TDrawSpec::kUseCenter));
        Sprite(*mGreen, 300, 300);
        EndFrame();
    }
    EXPECT_EQ(glcount::Calls("glClear"), 0);
    EXPECT_EQ(glcount::gDraws, 2);
    EXPECT_EQ(ScreenPixel(10, 10), kFrameBlue);
    EXPECT_EQ(ScreenPixel(300, 300), kFrameGreen);
    // Without the picture the fill is sent, as a clear.
    glcount::Reset();
    BeginFrame(kFrameRed);
    EndFrame();
    EXPECT_EQ(glcount::Calls("glClear"), 1);
    EXPECT_EQ(ScreenPixel(10, 10), kFrameRed);
}
