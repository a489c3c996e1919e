// Sprite trees and the image window drawn on GL (headless llvmpipe): computed pixels of a
// nested tree (position, scale, rotation, mirror, alpha, blend mode, hidden child), hit
// tests of overlapping sprites, and the image window's size and picture.
#include "cv/effect.h"
#include "cv/image.h"
#include "cv/sprite.h"
#include "render_gl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ZI50;
namespace rt = ZI50::rendertest;

namespace {

const int kTolerance = 8;

// Colour only: blending also writes the display's alpha channel.
#define EXPECT_PIXEL(x, y, want)                                                               \
    EXPECT_LE(rt::ColourDistance(rt::ScreenPixel(x, y) | 0xFF000000u, want), kTolerance)      \
        << "at " << (x) << "," << (y) << " got " << std::hex << rt::ScreenPixel(x, y)

class SpriteGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!rt::Ready())
            GTEST_SKIP() << "no GL";
    }
};

std::shared_ptr<TSprite> Child(std::shared_ptr<TSprite> parent, int layer,
                               std::shared_ptr<TTexture> texture, const TDrawSpec& spec)
{
    auto s = TSprite::Create(layer, std::move(texture));
    s->mDrawSpec = spec;
    parent->AddChild(s);
    return s;
}

// The topmost direct child of root under point (children drawn later lie on top).
std::shared_ptr<TSprite> TopHit(const std::shared_ptr<TSprite>& root, const TPoint& point)
{
    const TDrawSpec spec = root->mDrawSpec;
    for (auto it = root->mChildren.rbegin(); it != root->mChildren.rend(); ++it)
        if ((*it)->HitTest(point, spec, 0, -1))
            return *it;
    return {};
}

} // namespace

TEST_F(SpriteGL, NestedTreeDrawsComputedPixels)
{
    auto root = TSprite::Create(0);
    root->mDrawSpec = TDrawSpec(TVec2(200, 200), 1.0f, 1.0f, 0);

    // Red 40 x 20 scaled twice: 160..240 x 180..220.
    Child(root, 0, rt::TTestTexture::Solid(40, 20, 0xFFFF0000u), TDrawSpec(TVec2(0, 0), 1, 2, 0));

    // 8 x 4, left half blue, right half green; scaled 5 (40 x 20), mirrored, a quarter turn,
    // centred at 300, 200: after the turn 290..310 x 180..220, the mirrored right half on top.
    std::vector<uint32_t> halves(8 * 4);
    for (int i = 0; i < 32; ++i)
        halves[i] = (i % 8) < 4 ? 0xFF0000FFu : 0xFF00FF00u;
    TDrawSpec turned(TVec2(100, 0), 1, 5, TDrawSpec::kFlipHorizontal);
    turned.mMatrix.Rotate(1.5707964f);
    Child(root, 1, rt::TTestTexture::FromPixels(8, 4, halves), turned);

    // A half-transparent group shifted left: its white square blends normally over the red,
    // its blue square adds its colour times alpha.
    auto group = Child(root, 2, {}, TDrawSpec(TVec2(-20, 0), 0.5f, 1, 0));
    Child(group, 0, rt::TTestTexture::Solid(10, 10, 0xFFFFFFFFu), TDrawSpec());
    TDrawSpec additive(TVec2(40, 0), 1, 1, 0);
    additive.mBlendMode = TEffect::kBlendAdditiveAlpha;
    Child(group, 1, rt::TTestTexture::Solid(10, 10, 0xFF0000FFu), additive);

    // A hidden white cover over everything draws nothing.
    Child(root, 3, rt::TTestTexture::Solid(400, 400, 0xFFFFFFFFu), TDrawSpec())->SetVisible(false);

    rt::BeginFrame(0xFF000000u);
    root->Draw(TDrawSpec(), -1);
    rt::EndFrame();

    EXPECT_PIXEL(165, 185, 0xFFFF0000u);   // red, scaled: corners reach 160, 180
    EXPECT_PIXEL(235, 215, 0xFFFF0000u);
    EXPECT_PIXEL(155, 200, 0xFF000000u);   // outside the scaled rectangle
    EXPECT_PIXEL(200, 225, 0xFF000000u);
    EXPECT_PIXEL(300, 190, 0xFF00FF00u);   // mirrored and turned: green above, blue below
    EXPECT_PIXEL(300, 210, 0xFF0000FFu);
    EXPECT_PIXEL(300, 217, 0xFF0000FFu);   // only the turned quad reaches this low
    EXPECT_PIXEL(315, 200, 0xFF000000u);   // only the unturned quad would reach this far
    EXPECT_PIXEL(180, 200, 0xFFFF8080u);   // white at half alpha over red
    EXPECT_PIXEL(220, 200, 0xFFFF0080u);   // red plus half blue
    EXPECT_PIXEL(260, 200, 0xFF000000u);   // the hidden cover left the background alone

    // Hiding the group removes both squares.
    for (auto& c : root->mChildren)
        if (c->GetLayer() == 2)
            c->SetVisible(false);
    rt::BeginFrame(0xFF000000u);
    root->Draw(TDrawSpec(), -1);
    rt::EndFrame();
    EXPECT_PIXEL(180, 200, 0xFFFF0000u);
    EXPECT_PIXEL(220, 200, 0xFFFF0000u);
}

TEST_F(SpriteGL, HitTestFindsTheTopSprite)
{
    auto root = TSprite::Create(0);
    auto tex = rt::TTestTexture::Solid(40, 40, 0xFFFFFFFFu);
    auto low = Child(root, 0, tex, TDrawSpec(TVec2(100, 100), 1, 1, 0));    // 80..120
    auto high = Child(root, 1, tex, TDrawSpec(TVec2(120, 100), 1, 1, 0));   // 100..140
    auto scaled = Child(root, 0, tex, TDrawSpec(TVec2(300, 100), 1, 0.5f, 0));   // 290..310

    EXPECT_EQ(TopHit(root, TPoint(110, 100)), high);
    EXPECT_EQ(TopHit(root, TPoint(85, 100)), low);
    EXPECT_EQ(TopHit(root, TPoint(135, 90)), high);
    EXPECT_EQ(TopHit(root, TPoint(295, 105)), scaled);
    EXPECT_EQ(TopHit(root, TPoint(285, 100)), nullptr);
    EXPECT_EQ(TopHit(root, TPoint(100, 200)), nullptr);

    high->SetVisible(false);
    EXPECT_EQ(TopHit(root, TPoint(110, 100)), low);
    EXPECT_EQ(TopHit(root, TPoint(135, 90)), nullptr);

    // The whole tree answers through the bounds of its children (hidden ones too); a tree
    // without texture drawn alone, or hidden, answers nothing.
    EXPECT_TRUE(root->HitTest(TPoint(305, 100), TDrawSpec(), 0, -1));
    EXPECT_TRUE(root->HitTest(TPoint(200, 100), TDrawSpec(), 0, -1));
    EXPECT_FALSE(root->HitTest(TPoint(200, 130), TDrawSpec(), 0, -1));
    EXPECT_FALSE(root->HitTest(TPoint(305, 100), TDrawSpec(), 0, 0));
    root->SetVisible(false);
    EXPECT_FALSE(root->HitTest(TPoint(305, 100), TDrawSpec(), 0, -1));
}

TEST_F(SpriteGL, ImageWindowSizesToItsTextureAndDrawsIt)
{
    TImage image(false);
    image.SetTexture(rt::TTestTexture::Solid(10, 6, 0xFF00FF00u), 2.5f);
    TRect r = image.GetWindowRect();
    EXPECT_EQ(r.Width(), 25);
    EXPECT_EQ(r.Height(), 15);
    image.SetTexture(image.GetTexture(), 1.25f);   // 12.5 x 7.5 round up
    r = image.GetWindowRect();
    EXPECT_EQ(r.Width(), 13);
    EXPECT_EQ(r.Height(), 8);
    image.SetRotate(true);
    r = image.GetWindowRect();
    EXPECT_EQ(r.Width(), 8);
    EXPECT_EQ(r.Height(), 13);

    image.SetRotate(false);
    image.SetTexture(image.GetTexture(), 2.0f);   // 20 x 12 at the origin
    rt::BeginFrame(0xFF000000u);
    image.Draw();
    rt::EndFrame();
    EXPECT_PIXEL(2, 2, 0xFF00FF00u);
    EXPECT_PIXEL(17, 10, 0xFF00FF00u);
    EXPECT_PIXEL(24, 5, 0xFF000000u);
    EXPECT_PIXEL(5, 15, 0xFF000000u);

    image.SetRotate(true);   // turned: 12 x 20
    EXPECT_EQ(image.GetWindowRect().Width(), 12);
    rt::BeginFrame(0xFF000000u);
    image.Draw();
    rt::EndFrame();
    EXPECT_PIXEL(5, 17, 0xFF00FF00u);
    EXPECT_PIXEL(17, 5, 0xFF000000u);
    EXPECT_PIXEL(5, 23, 0xFF000000u);

    image.SetAlpha(0.5f);
    rt::BeginFrame(0xFF000000u);
    image.Draw();
    rt::EndFrame();
    EXPECT_PIXEL(5, 10, 0xFF008000u);
}
