// Which triangle lists sample texel centres only (and so may be drawn with nearest
// filtering at no change of a pixel), and the pixels of such a sprite under both filters.
#include "render_gl.h"

#include "../../../engine/src/gles/texelexact.h"
#include "cv/drawcache.h"
#include "cv/effect.h"
#include "cv/renderer.h"

#include <gtest/gtest.h>

using namespace ZI50;

namespace {

// The 2D set-up of a 1024 x 768 target: y down in vertex space, flipped into GL's y up.
TMat4 Ortho()
{
    TMat4 p;
    p(0, 0) = 2.0f / 1024;
    p(1, 1) = -2.0f / 768;
    p(3, 0) = -1;
    p(3, 1) = 1;
    return p;
}

// Two triangles of a quad at x, y (w x h pixels) over texels u0, v0 .. u1, v1 of a
// 256 x 256 storage; turned: the texture's u runs down the quad.
std::vector<TTransformedLitVert> Quad(float x, float y, float w, float h, float u0, float v0,
                                      float u1, float v1, bool turned = false)
{
    auto at = [&](float px, float py, float u, float v) {
        TTransformedLitVert t{};
        t.x = px;
        t.y = py;
        t.u = u / 256;
        t.v = v / 256;
        return t;
    };
    if (turned)
        return {at(x, y, u0, v0), at(x + w, y, u0, v1), at(x + w, y + h, u1, v1),
                at(x, y, u0, v0), at(x + w, y + h, u1, v1), at(x, y + h, u1, v0)};
    return {at(x, y, u0, v0), at(x + w, y, u1, v0), at(x + w, y + h, u1, v1),
            at(x, y, u0, v0), at(x + w, y + h, u1, v1), at(x, y + h, u0, v1)};
}

} // namespace

TEST(TexelExact, OnlyOneTexelPerPixelAtWholeOffsetsQualifies)
{
    struct Case {
        const char* what;
        std::vector<TTransformedLitVert> verts;
        bool exact;
    };
    const Case cases[] = {
        {"sprite at a whole position", Quad(10, 20, 64, 32, 0, 0, 64, 32), true},
        {"frame of an atlas", Quad(100, 7, 30, 30, 128, 64, 158, 94), true},
        {"mirrored", Quad(10, 20, 64, 32, 64, 0, 0, 32), true},
        {"at a half pixel", Quad(10.5f, 20, 64, 32, 0, 0, 64, 32), false},
        {"scaled up twice", Quad(10, 20, 128, 64, 0, 0, 64, 32), false},
        // A picture stored turned in an atlas: u follows y and v follows x, one to one.
        {"turned a quarter", Quad(10, 20, 32, 64, 0, 0, 64, 32, true), true},
        {"turned and scaled", Quad(10, 20, 64, 128, 0, 0, 64, 32, true), false},
        {"turned at a half pixel", Quad(10, 20.5f, 32, 64, 0, 0, 64, 32, true), false},
    };
    const TRect viewport(0, 0, 1024, 768);
    for (const Case& c : cases) {
        EXPECT_EQ(GL::SamplesTexelCentres(TMat4::IDENTITY, Ortho(), viewport,
                                          TVertexSet::kTransformedLitVert, c.verts.data(),
                                          (uint32_t)c.verts.size(), nullptr, 0, 256, 256),
                  c.exact)
            << c.what;
    }
    // One quad off among exact ones spoils the whole list; indices pick the triangles.
    std::vector<TTransformedLitVert> two = Quad(0, 0, 16, 16, 0, 0, 16, 16);
    std::vector<TTransformedLitVert> off = Quad(40, 40, 16, 16, 0, 0, 8, 8);
    two.insert(two.end(), off.begin(), off.end());
    EXPECT_FALSE(GL::SamplesTexelCentres(TMat4::IDENTITY, Ortho(), viewport,
                                         TVertexSet::kTransformedLitVert, two.data(), 12, nullptr,
                                         0, 256, 256));
    const uint16_t firstOnly[] = {0, 1, 2, 3, 4, 5};
    EXPECT_TRUE(GL::SamplesTexelCentres(TMat4::IDENTITY, Ortho(), viewport,
                                        TVertexSet::kTransformedLitVert, two.data(), 12, firstOnly,
                                        6, 256, 256));
    // A view that scales, or a viewport of another size than the projection, does not.
    TMat4 scaled;
    scaled(0, 0) = scaled(1, 1) = 2;
    std::vector<TTransformedLitVert> q = Quad(10, 20, 64, 32, 0, 0, 64, 32);
    EXPECT_FALSE(GL::SamplesTexelCentres(scaled, Ortho(), viewport, TVertexSet::kTransformedLitVert,
                                         q.data(), 6, nullptr, 0, 256, 256));
    EXPECT_FALSE(GL::SamplesTexelCentres(TMat4::IDENTITY, Ortho(), TRect(0, 0, 800, 600),
                                         TVertexSet::kTransformedLitVert, q.data(), 6, nullptr, 0,
                                         256, 256));
}

// Under linear filtering a sprite of black and white columns drawn one to one shows its
// texels unchanged; half a pixel off, it shows the greys that linear filtering makes.
TEST(TexelExact, LinearSpritesOneToOneShowTheirTexelsAndOthersStayFiltered)
{
    using namespace rendertest;
    if (!Ready())
        GTEST_SKIP() << "no GL";
    std::vector<uint32_t> px(16 * 16);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = (i % 2) ? 0xFFFFFFFFu : 0xFF000000u;
    auto tex = TTestTexture::FromPixels(16, 16, px, false);
    ASSERT_TRUE(tex);
    for (float x : {40.0f, 40.5f}) {
        BeginFrame(0xFF000000u);
        Renderer()->GetDefault2dEffect()->SetFilteringMode(TBasicEffect::kFilterLinear);
        tex->DrawSprite(TDrawSpec(TVec2(x, 30), 1.0f, 1.0f, TDrawSpec::kUseCenter));
        EndFrame();
        std::vector<uint32_t> row = ScreenRect(42, 35, 50, 36);
        for (size_t i = 0; i < row.size(); ++i) {
            const uint32_t grey = row[i] & 0xFF;
            if (x == 40.0f)
                EXPECT_EQ(row[i] | 0xFF000000u, px[2 + i]) << "column " << i;
            else
                EXPECT_TRUE(grey > 0x40 && grey < 0xC0) << "column " << i << ": " << std::hex << row[i];
        }
    }
}
