// Game sprites drawn on GL (headless llvmpipe): a sprite cut from a texture
// map shows only its frame, centred on the registration point at its screen
// location; dimming darkens it; mirroring keeps it in place.
#include "media_fixture.h"
#include "render_gl.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"

namespace rt = ZI50::rendertest;

namespace {

// A 64 x 32 atlas: the left half red, the right half blue, and in the right
// half a green column at x 60..63.
std::vector<uint32_t> atlasPixels()
{
    std::vector<uint32_t> px(64 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            px[(size_t)y * 64 + x] = x < 32 ? 0xFFFF0000u : x >= 60 ? 0xFF00FF00u : 0xFF0000FFu;
    return px;
}

class GameSpriteGL : public mediatest::AssetTest
{
protected:
    void SetUp() override
    {
        if (!rt::Ready())
            GTEST_SKIP() << "no GL";
        AssetTest::SetUp();
        mAtlas = rt::TTestTexture::FromPixels(64, 32, atlasPixels(), true, "maps/panel");
        mManager->AddAsset("maps/panel", mAtlas, false);
        mFiles.Add("maps/panel.xml", "<sequence><img/><framelist>"
                                     "<frame name=\"blue.png\" x=\"32\" y=\"0\" w=\"32\" h=\"32\" regx=\"0\" regy=\"16\"/>"
                                     "</framelist></sequence>");
    }
    uint32_t drawAndRead(ZI50::TSprite& sprite, int x, int y)
    {
        rt::BeginFrame(0xFFFFFFFFu);
        sprite.Draw(ZI50::TDrawSpec(), -1);
        rt::EndFrame();
        return rt::ScreenPixel(x, y);
    }
    std::shared_ptr<rt::TTestTexture> mAtlas;
};

} // namespace

TEST_F(GameSpriteGL, MapFrameDrawsAtItsRegistrationPoint)
{
    auto root = std::make_shared<KGameSprite>(ZI50::TVec2(100, 100), 0);
    auto sprite = KFactory::createSpriteFromMap("maps/panel.xml", "blue");
    ASSERT_TRUE(sprite);
    root->AddChild(sprite);
    sprite->setLocation(ZI50::TVec2(200, 150));
    // The registration point (0, 16) of the frame lies at (200, 150): the
    // frame covers x 200..231, y 134..165, its green column at x 228..231.
    struct Probe {
        int x, y;
        uint32_t argb;
    } probes[] = {
        {205, 150, 0xFF0000FFu}, {229, 140, 0xFF00FF00u}, {205, 135, 0xFF0000FFu},
        {198, 150, 0xFFFFFFFFu}, {233, 150, 0xFFFFFFFFu}, {205, 131, 0xFFFFFFFFu},
    };
    rt::BeginFrame(0xFFFFFFFFu);
    root->Draw(ZI50::TDrawSpec(), -1);
    rt::EndFrame();
    for (const Probe& p : probes)
        EXPECT_LE(rt::ColourDistance(rt::ScreenPixel(p.x, p.y), p.argb), 2) << p.x << "," << p.y;

    // Dimmed by half: a black copy at alpha 0.5 over the picture (the
    // framebuffer's own alpha channel is not compared).
    sprite->setOpaque(0.5f);
    rt::BeginFrame(0xFFFFFFFFu);
    root->Draw(ZI50::TDrawSpec(), -1);
    rt::EndFrame();
    EXPECT_LE(rt::ColourDistance(rt::ScreenPixel(205, 150) | 0xFF000000u, 0xFF000080u), 3);
    EXPECT_LE(rt::ColourDistance(rt::ScreenPixel(229, 140) | 0xFF000000u, 0xFF008000u), 3);
    EXPECT_LE(rt::ColourDistance(rt::ScreenPixel(198, 150), 0xFFFFFFFFu), 2);
}

TEST_F(GameSpriteGL, MirroredSpriteStaysInPlace)
{
    auto sprite = KFactory::createSprite("maps/panel");
    sprite->mDrawSpec.mFlags |= ZI50::TDrawSpec::kUseCenter;  // top left at the location
    sprite->setLocation(ZI50::TVec2(100, 100));
    EXPECT_LE(rt::ColourDistance(drawAndRead(*sprite, 102, 110), 0xFFFF0000u), 2);
    sprite->flipH(true);
    // Mirrored about its origin and moved right by its width: the same area,
    // the halves swapped.
    EXPECT_FLOAT_EQ(sprite->getLocation().x, 164);
    EXPECT_LE(rt::ColourDistance(drawAndRead(*sprite, 102, 110), 0xFF00FF00u), 2);
    EXPECT_LE(rt::ColourDistance(drawAndRead(*sprite, 161, 110), 0xFFFF0000u), 2);
    EXPECT_LE(rt::ColourDistance(drawAndRead(*sprite, 98, 110), 0xFFFFFFFFu), 2);
    EXPECT_LE(rt::ColourDistance(drawAndRead(*sprite, 165, 110), 0xFFFFFFFFu), 2);
}
