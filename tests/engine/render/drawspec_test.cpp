// Draw specs: composition with a parent, and the corners and texture points of a draw.
#include "render_gl.h"

#include "cv/drawcache.h"
#include "cv/drawspec.h"
#include "cv/texture.h"

#include <gtest/gtest.h>

using namespace ZI50;

namespace {

// A texture of a given size without storage: enough for corner computations.
class TSizedTexture : public TNullTexture {
public:
    // The size is all that a corner computation reads here, and the tests divide by it: texel 16
    // of a width of 64 is texture point 0.25.
    TSizedTexture(uint32_t w, uint32_t h) : mW(w), mH(h) {}
    uint32_t GetWidth() override { return mW; }
    uint32_t GetHeight() override { return mH; }

private:
    uint32_t mW, mH;
};

struct TBox {
    float left, top, right, bottom;
};

// Starts from corner 0 and widens by the other three, so the box comes out the same whichever way
// the corners run. Reads exactly four corners.
TBox Bounds(const TVec2* c)
{
    TBox b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (int i = 1; i < 4; ++i) {
        b.left = std::min(b.left, c[i].x);
        b.right = std::max(b.right, c[i].x);
        b.top = std::min(b.top, c[i].y);
        b.bottom = std::max(b.bottom, c[i].y);
    }
    return b;
}

} // namespace

TEST(DrawSpec, RelativeComposesMatrixMirrorsBlendAndAlpha)
{
    // A blend mode of -1 means none of its own: the first row takes the parent's 2, the second
    // keeps its own 0 because 0 is a real mode, and the third stays -1 since neither side sets
    // one.
    struct Case {
        uint32_t child, parent, flags;
        int32_t childBlend, parentBlend, blend;
    };
    const Case cases[] = {
        {0x01, 0x01, 0x00, -1, 2, 2},   // mirrors cancel; blend inherited
        {0x01, 0x0C, 0x01, 0, 2, 0},    // parent's other flags do not inherit
        {0x04, 0x02, 0x06, -1, -1, -1},
    };
    for (const Case& c : cases) {
        TDrawSpec child(TVec2(1, 2), 0.5f, 1.0f, c.child);
        child.mBlendMode = c.childBlend;
        TDrawSpec parent(TVec2(10, 20), 0.5f, 2.0f, c.parent);
        parent.mBlendMode = c.parentBlend;
        TDrawSpec r = child.GetRelative(parent);
        EXPECT_EQ(r.mFlags, c.flags);
        EXPECT_EQ(r.mBlendMode, c.blend);
        EXPECT_FLOAT_EQ(r.mAlpha, 0.25f);
        // The child's transform first, then the parent's: (1, 2) * 2 + (10, 20).
        TVec2 p = TVec2(0, 0) * r.mMatrix;
        // The order matters: the origin goes to (1, 2), doubles to (2, 4) and lands on (12, 24).
        // With the parent's transform first it would end at (11, 22).
        EXPECT_FLOAT_EQ(p.x, 12.0f);
        EXPECT_FLOAT_EQ(p.y, 24.0f);
    }
    TDrawSpec identity(TVec2(3, 4), 1.0f, 1.0f, 0);
    EXPECT_EQ(identity.mMatrix(0, 0), 1.0f);
    EXPECT_EQ(identity.mMatrix(1, 1), 1.0f);
}

// Without flag 0x08 the quad is centred on the position, so 64 x 32 covers -32..32 by -16..16;
// with it the position is the top-left corner.
TEST(DrawSpec, CornersFollowTheFlags)
{
    TSizedTexture tex(64, 32);
    struct Case {
        uint32_t flags;
        TBox box;
        TVec2 firstCorner;   // corner 0 carries the top-left texture point
    };
    const Case cases[] = {
        {0x00, {-32, -16, 32, 16}, TVec2(-32, -16)},
        {0x01, {-32, -16, 32, 16}, TVec2(32, -16)},    // mirrored about the position
        {0x08, {0, 0, 64, 32}, TVec2(0, 0)},
        {0x09, {-64, 0, 0, 32}, TVec2(0, 0)},          // with the centre at 0, 0 it moves left
        {0x19, {0, 0, 64, 32}, TVec2(64, 0)},          // in place: same quad, content mirrored
        {0x1A, {0, 0, 64, 32}, TVec2(0, 32)},
    };
    for (const Case& c : cases) {
        TDrawSpec spec(TVec2(0, 0), 1.0f, 1.0f, c.flags);
        TVec2 corners[4], points[2];
        tex.GetRenderVerts(spec, corners, points);
        // The box alone cannot show a mirrored quad: rows 0x00 and 0x01 have the same one, and so
        // have 0x08 and 0x19. Corner 0 tells them apart.
        TBox b = Bounds(corners);
        EXPECT_FLOAT_EQ(b.left, c.box.left) << std::hex << c.flags;
        EXPECT_FLOAT_EQ(b.top, c.box.top) << std::hex << c.flags;
        EXPECT_FLOAT_EQ(b.right, c.box.right) << std::hex << c.flags;
        EXPECT_FLOAT_EQ(b.bottom, c.box.bottom) << std::hex << c.flags;
        EXPECT_EQ(corners[0], c.firstCorner) << std::hex << c.flags;
        // Mirroring moves the corners and leaves the texture points alone, so these two hold for
        // every row.
        EXPECT_EQ(points[0], TVec2(0, 0));
        EXPECT_EQ(points[1], TVec2(1, 1));
    }
}

// The drawn size is that of the source rectangle, 32 x 8, not of the texture: corner 2 is (100 +
// 32, 50 + 8). The texture points are its edges over the texture's size, 16/64 and 8/32 up to
// 48/64 and 16/32.
TEST(DrawSpec, SourceRectangleAndRotatedSource)
{
    TSizedTexture tex(64, 32);
    TDrawSpec spec(TVec2(100, 50), 1.0f, 1.0f, TDrawSpec::kUseSourceRect | TDrawSpec::kUseCenter);
    spec.mSourceRect = TRect(16, 8, 48, 16);
    TVec2 corners[4], points[2];
    tex.GetRenderVerts(spec, corners, points);
    EXPECT_EQ(corners[0], TVec2(100, 50));
    EXPECT_EQ(corners[2], TVec2(132, 58));
    EXPECT_EQ(points[0], TVec2(0.25f, 0.25f));
    EXPECT_EQ(points[1], TVec2(0.75f, 0.5f));
    // Stored turned: width and height swap and the fan starts one corner later.
    spec.mFlags |= TDrawSpec::kRotatedSource;
    // The texture points may be left out by passing null.
    tex.GetRenderVerts(spec, corners, nullptr);
    // The quad is now 8 wide and 32 high. Corner 0 sits at the top right, 2 at the bottom left and
    // 3 at the top left, which turns the picture upright.
    EXPECT_EQ(corners[0], TVec2(108, 50));
    EXPECT_EQ(corners[3], TVec2(100, 50));
    EXPECT_EQ(corners[2], TVec2(100, 82));
}

TEST(DrawSpec, VertsFromRectTakeColourAndAlphaButNotTheColoursAlpha)
{
    TVec2 corners[4] = {TVec2(0, 0), TVec2(4, 0), TVec2(4, 4), TVec2(0, 4)};
    // Two opposite points serve four vertices: vertex 1 takes u from the second and v from the
    // first, giving (0.75, 0.5), and vertex 3 the reverse.
    TVec2 points[2] = {TVec2(0.25f, 0.5f), TVec2(0.75f, 1.0f)};
    TTransformedLitVert v[4];
    CreateVertsFromRect(v, corners, points, 0.5f, TColor(1.0f, 0.5f, 0.0f, 0.0f));
    // The alpha is 0.5 * 255 = 127.5 cut down to 0x7F, and green likewise. The colour's own alpha
    // is 0 here, so using it would give a top byte of 0.
    EXPECT_EQ(v[0].color.argb, 0x7FFF7F00u);
    EXPECT_FLOAT_EQ(v[0].z, 0.1f);
    EXPECT_EQ(v[1].u, 0.75f);
    EXPECT_EQ(v[1].v, 0.5f);
    EXPECT_EQ(v[3].u, 0.25f);
    EXPECT_EQ(v[3].v, 1.0f);
    CreateVertsFromRect(v, corners, points, 3.0f, TColor(1, 1, 1, 1));
    EXPECT_EQ(v[0].color.Alpha(), 255u);   // clamped
    // This overload writes the transformed corners back into the array it is given: (4, 4) doubled
    // becomes (8, 8). The offset of 10 goes into the vertices only, hence 18 in the vertex but 8
    // in the corner.
    TVec2 moved[4] = {TVec2(0, 0), TVec2(4, 0), TVec2(4, 4), TVec2(0, 4)};
    TMat3 twice;
    twice.Scale(2.0f);
    CreateVertsFromRect(TVec2(10, 10), v, moved, points, twice, 1.0f, TColor(1, 1, 1, 1));
    EXPECT_EQ(moved[2], TVec2(8, 8));
    EXPECT_FLOAT_EQ(v[2].x, 18.0f);
}

// Callers can recognise the invalid texture by comparing pointers, as each call gives the same
// object. Its size is 0 x 0, so code that divides by a texture's width has to allow for it.
TEST(Texture, InvalidTextureIsOneObjectOfItsOwnKind)
{
    std::shared_ptr<TTexture> a = GetInvalidTexture();
    EXPECT_EQ(a, GetInvalidTexture());
    EXPECT_TRUE(a->IsKindOf(TNullTexture::ClassId()));
    EXPECT_TRUE(a->IsKindOf(TTexture::ClassId()));
    EXPECT_TRUE(a->IsKindOf(TAsset::ClassId()));
    EXPECT_FALSE(a->IsKindOf(rendertest::TTestTexture::ClassId()));
    EXPECT_TRUE(a->IsNoRotate());
    EXPECT_EQ(a->GetWidth(), 0u);
    EXPECT_EQ(a->GetCast<TTexture>(), a);
}
