// Particles drawn on GL (headless llvmpipe): an effect that emits, moves,
// fades and draws gives the same picture in two runs with a seeded random
// generator, and matches its golden image (VANTREL_UPDATE_GOLDEN=1 rewrites
// it); with an animated texture every particle shows its own frame, placed by
// the frame's registration point.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cv/animatedtexture.h"
#include "cv/particlesystem.h"
#include "golden.h"
#include "render_gl.h"

using namespace ZI50;
namespace rt = ZI50::rendertest;

namespace {

class ParticleDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!rt::Ready()) GTEST_SKIP() << "no GL";
    }
};

// A 16 x 16 white disc whose alpha falls off towards its rim.
std::shared_ptr<TTexture> SoftDot()
{
    std::vector<uint32_t> px(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            float d = std::sqrt((x - 7.5f) * (x - 7.5f) + (y - 7.5f) * (y - 7.5f)) / 8.0f;
            uint32_t a = d >= 1 ? 0 : uint32_t(255 * (1 - d));
            px[size_t(y) * 16 + x] = (a << 24) | 0xFFFFFFu;
        }
    return rt::TTestTexture::FromPixels(16, 16, px);
}

// A fountain: 200 particles a second, thrown up, pulled down, growing,
// turning from yellow to red and fading out over 1.2 s.
const char* kFountain =
    "RequireVelocity(); pAge = Allocate(1); SetNumParticles(400); SetBlendMode(kBlendAdditiveAlpha);"
    "pPosition:Init(f2dRadius(6)); pVelocity:Init(fRange(Vec2(-60, -170), Vec2(60, -70)));"
    "pColor:Init(fHsl(Color(fRange(0.0, 0.15), 1, 0.55, 1))); pScale:Init(fRange(0.6, 1.4));"
    "pPosition:Anim(pPosition + fTimeScale(pVelocity)); SetUpGravity(130);"
    "pAge:Anim(pAge + fAge()); pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 600, 0.8, 600, 0)));"
    "pScale:Anim(pScale + fTimeScale(Value(0.5)));"
    "Anim(fExpire(fGreater(pAge, 1200)));"
    "local rate = NewParticleGenerator();"
    "function Update(dt) CreateParticles(rate(200, dt * 1000)) end";

const int kW = 400, kH = 300;

std::vector<uint32_t> RenderFountain(unsigned* count)
{
    TLuaParticleSystem sys;
    cvParticleRandom().Seed(20261212);
    EXPECT_TRUE(sys.Load(kFountain));
    sys.GetRenderer()->SetTexture(SoftDot());
    for (int i = 0; i < 90; ++i) sys.Update(16);
    *count = sys.GetParticleCount();
    rt::BeginFrame(0xFF101018u);
    sys.Draw(TVec3(200, 250, 0));
    rt::EndFrame();
    return rt::ScreenRect(0, 0, kW, kH);
}

goldentest::TImageRGBA ToImage(const std::vector<uint32_t>& px)
{
    return goldentest::FromArgb(px, kW, kH);
}

}  // namespace

TEST_F(ParticleDrawTest, SeededFountainGivesTheSameGoldenImageTwice)
{
    unsigned count1 = 0, count2 = 0;
    std::vector<uint32_t> first = RenderFountain(&count1);
    std::vector<uint32_t> second = RenderFountain(&count2);
    EXPECT_EQ(count1, count2);
    EXPECT_GT(count1, 200u);  // 1.2 s of 200 a second, all but the expired ones
    ASSERT_EQ(first.size(), second.size());
    int differ = 0, lit = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        differ += first[i] != second[i];
        lit += rt::ColourDistance(first[i], 0xFF101018u) > 40;
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(lit, 2000) << "the particles show";
    std::string why;
    EXPECT_TRUE(goldentest::MatchesGolden("particle_fountain", ToImage(first), 8, 0.002, &why)) << why;
}

TEST_F(ParticleDrawTest, AnimatedTextureFramesPerParticle)
{
    // Frame 0: 8 x 8 red, registration (0, 0); frame 1: 16 x 16 green,
    // registration (4, 4).
    auto anim = std::make_shared<TAnimatedTexture>(str("fxframes"));
    anim->mLoadState = TAsset::kLoaded;
    TAnimatedTextureData* d = anim->GetData();
    d->mFrames.resize(2);
    d->mFrames[0].mW = d->mFrames[0].mH = 8;
    d->mFrames[1].mX = 8;
    d->mFrames[1].mW = d->mFrames[1].mH = 16;
    d->mFrames[1].mRegX = d->mFrames[1].mRegY = 4;
    d->mFrameTextures = {rt::TTestTexture::Solid(8, 8, 0xFFFF0000u), rt::TTestTexture::Solid(16, 16, 0xFF00FF00u)};
    d->mCurrentFrame = 0;

    TLuaParticleSystem sys;
    // Four particles 40 px apart with frames 0, 0, 1, 0 in live-list order
    // (the newest first, so they are created in reverse).
    ASSERT_TRUE(sys.Load("SetNumParticles(4);"
                         "pPosition:Init({fOpenCycle(0, 120, 4), 0}); pFrame:Init(fSelect(fOpenCycle(0, 4, 4), 0, 1, 0, 0))"));
    sys.GetRenderer()->SetTexture(anim);
    sys.CreateParticles(4);
    std::vector<float> frames, xs;
    const TParticleCollection& pool = sys.GetPool();
    for (int32_t i = 0; i < pool.GetCount(); ++i) {
        xs.push_back(pool.Get(i, 0));
        frames.push_back(pool.Get(i, 9));
    }
    ASSERT_EQ(frames, (std::vector<float>{0, 0, 1, 0}));
    ASSERT_EQ(xs, (std::vector<float>{90, 60, 30, 0}));

    rt::BeginFrame(0xFF000000u);
    sys.Draw(TVec3(100, 100, 0));
    rt::EndFrame();
    // Frame 0 quads are 8 x 8 centred on (100 + x, 100); the frame 1 quad is
    // 16 x 16, shifted by frame 0's minus frame 1's registration point (-4, -4)
    // and by half the size difference (4, 4): centred on (130, 100) too.
    EXPECT_EQ(rt::ScreenPixel(100, 100), 0xFFFF0000u);
    EXPECT_EQ(rt::ScreenPixel(160, 100), 0xFFFF0000u);
    EXPECT_EQ(rt::ScreenPixel(190, 100), 0xFFFF0000u);
    EXPECT_EQ(rt::ScreenPixel(130, 100), 0xFF00FF00u);
    EXPECT_EQ(rt::ScreenPixel(124, 94), 0xFF00FF00u);   // inside the 16 x 16 quad
    EXPECT_EQ(rt::ScreenPixel(106, 100), 0xFF000000u);  // outside the 8 x 8 one
    EXPECT_EQ(rt::ScreenPixel(140, 100), 0xFF000000u);
}
