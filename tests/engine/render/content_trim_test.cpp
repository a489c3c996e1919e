// Sprites of pictures with transparent margins: the draw cache leaves the margins out with a
// scissor, and the display gets the very pixels the whole quad gives (one to one, mirrored,
// enlarged, half alpha, additive, frames of a strip), over a background of varied colours. A picture whose
// pixels were written after loading is drawn whole.
#include "gl_counter.h"
#include "render_gl.h"

#include "../../../engine/src/core/render/contentbounds.h"
#include "cv/drawspec.h"
#include "cv/effect.h"
#include "cv/renderer.h"
#include "cv/texturedata.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZI50;
using namespace ZI50::rendertest;

namespace {

// 64 x 48: transparent but for a block at 36..52 x 10..30 whose alpha and colour vary.
std::vector<uint32_t> MarginPicture()
{
    std::vector<uint32_t> px(64 * 48, 0x00FF00FFu);   // colour under alpha 0 must not show
    for (uint32_t y = 10; y < 30; ++y)
        for (uint32_t x = 36; x < 52; ++x)
            px[y * 64 + x] = (uint32_t(40 + (x - 36) * 13) << 24) | (x * 4u << 16) | (y * 8u << 8) | 0x30u;
    return px;
}

// Stripes of several colours over the whole display, so that blending shows everywhere.
std::shared_ptr<TTestTexture> Background()
{
    std::vector<uint32_t> px(64 * 64);
    for (uint32_t i = 0; i < px.size(); ++i)
        px[i] = 0xFF000000u | ((i * 2654435761u) & 0xFFFFFFu);
    return TTestTexture::FromPixels(64, 64, px, false);
}

class ContentTrim : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ReadyGL())   // counts GL calls
            GTEST_SKIP() << "no GL";
        mPicture = TTestTexture::FromPixels(64, 48, MarginPicture(), true, "margins");
        mBackground = Background();
    }
    void Know(bool known)
    {
        TTextureData* data = mPicture->GetTextureData();
        if (known) {
            std::vector<uint32_t> px = MarginPicture();
            data->SetContent(std::make_shared<TContentMap>(reinterpret_cast<const uint8_t*>(px.data()), 64, 48));
        } else {
            data->ForgetContent();
        }
    }
    // The frame's pixels over 0..400 x 0..300 for the sprites listed.
    std::vector<uint32_t> Frame(const std::vector<TDrawSpec>& sprites, int blendMode,
                                TTexture* drawn = nullptr)
    {
        BeginFrame(0xFF102030u);
        for (int y = 0; y < 300; y += 64)
            for (int x = 0; x < 400; x += 64)
                mBackground->DrawSprite(TDrawSpec(TVec2(float(x), float(y)), 1.0f, 1.0f, TDrawSpec::kUseCenter));
        std::shared_ptr<TEffect> effect = Renderer()->GetEffect();
        if (effect)
            effect->SetBlendMode(blendMode);
        glcount::Reset();
        for (const TDrawSpec& spec : sprites)
            (drawn ? drawn : mPicture.get())->DrawSprite(spec);
        if (effect)
            effect->SetBlendMode(TEffect::kBlendNormal);
        EndFrame();
        return ScreenRect(0, 0, 400, 300);
    }
    std::shared_ptr<TTestTexture> mPicture, mBackground;
};

} // namespace

TEST_F(ContentTrim, TrimmedSpritesGiveThePixelsOfWholeOnes)
{
    TDrawSpec mirrored(TVec2(120, 20), 1.0f, 1.0f, TDrawSpec::kUseCenter | TDrawSpec::kFlipHorizontal);
    // The picture's halves as the frames of a strip: the right one holds the block.
    std::shared_ptr<TTexture> right = TTestSubTexture::Create(mPicture, TRect(32, 0, 64, 48));
    std::shared_ptr<TTexture> left = TTestSubTexture::Create(mPicture, TRect(0, 0, 32, 48));
    const struct {
        const char* what;
        std::vector<TDrawSpec> sprites;
        int blend;
        TTexture* drawn;
    } cases[] = {
        {"one to one, half alpha", {TDrawSpec(TVec2(10, 10), 1.0f, 1.0f, TDrawSpec::kUseCenter),
                                    TDrawSpec(TVec2(30, 100), 0.5f, 1.0f, TDrawSpec::kUseCenter)}, 0, nullptr},
        {"mirrored", {mirrored}, 0, nullptr},
        {"enlarged", {TDrawSpec(TVec2(200, 120), 1.0f, 2.5f, TDrawSpec::kUseCenter)}, 0, nullptr},
        {"additive", {TDrawSpec(TVec2(17, 33), 1.0f, 1.0f, TDrawSpec::kUseCenter)}, TEffect::kBlendAdditiveAlpha, nullptr},
        {"the frame with the block", {TDrawSpec(TVec2(50, 60), 1.0f, 1.5f, TDrawSpec::kUseCenter)}, 0, right.get()},
        {"the empty frame", {TDrawSpec(TVec2(50, 60), 1.0f, 1.0f, TDrawSpec::kUseCenter)}, 0, left.get()},
    };
    for (const auto& c : cases) {
        Know(false);
        const std::vector<uint32_t> whole = Frame(c.sprites, c.blend, c.drawn);
        Know(true);
        const std::vector<uint32_t> trimmed = Frame(c.sprites, c.blend, c.drawn);
        size_t differ = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            differ += whole[i] != trimmed[i];
        EXPECT_EQ(differ, 0u) << c.what;
    }
}

TEST_F(ContentTrim, TrimmedSpritesAreCutToTheirContent)
{
    // Two sprites far apart: whole, they share the draw of their texture; trimmed, each
    // has a scissor and a draw of its own (the background's draws come in both).
    const std::vector<TDrawSpec> two = {TDrawSpec(TVec2(0, 0), 1.0f, 1.0f, TDrawSpec::kUseCenter),
                                        TDrawSpec(TVec2(200, 200), 1.0f, 1.0f, TDrawSpec::kUseCenter)};
    Know(false);
    Frame(two, TEffect::kBlendNormal);
    const int whole = glcount::gDraws;
    Know(true);
    Frame(two, TEffect::kBlendNormal);
    EXPECT_EQ(glcount::gDraws, whole + 1);
    // Blending that changes pixels under alpha 0 (the source's colour alone) draws whole.
    Frame(two, TEffect::kBlendSourceOnly);
    EXPECT_EQ(glcount::gDraws, whole);
}

TEST_F(ContentTrim, PixelsWrittenAfterLoadingAreDrawn)
{
    Know(true);
    TColor32* pixels = nullptr;
    uint32_t pitch = 0;
    ASSERT_TRUE(mPicture->Lock(&pixels, &pitch, TTexture::kLockReadWrite));
    pixels[2 * pitch + 2] = TColor32(0xFF00FF00u);   // an opaque texel in the margin
    mPicture->Unlock();
    EXPECT_EQ(mPicture->GetTextureData()->GetContent(), nullptr);
    Frame({TDrawSpec(TVec2(100, 100), 1.0f, 1.0f, TDrawSpec::kUseCenter)}, TEffect::kBlendNormal);
    EXPECT_EQ(ScreenPixel(102, 102), 0xFF00FF00u);
}
