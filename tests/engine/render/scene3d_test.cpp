// Models drawn under the default backend choice ("render" "auto", which draws in main memory
// on software GL) look as GL draws them: lit, depth-tested, culled, toon-shaded and inked,
// with the 2D drawn before and after them in the same frame, in a render target as on the
// display, and the frames after the last 3D one drawn in main memory again over GL's picture.
#include "render_gl.h"
#include "golden.h"

#include "../../../engine/src/core/render/rendererimpl.h"
#include "cv/effect.h"
#include "cv/list.h"
#include "cv/material.h"
#include "cv/mesh.h"
#include "cv/model.h"
#include "cv/platform.h"
#include "cv/renderer.h"
#include "cv/skeleton.h"
#include "cv/specialeffect.h"
#include "cv/vertexset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <cstdlib>
#include <string>
#include <vector>

using namespace ZI50;
using namespace ZI50::rendertest;

namespace scene3dtest {

const int kW = 1024, kH = 768;
const int kTolerance = 2;   // as the goldens of the renderer

// A cube of side 2 about the origin, each face its own four vertices with its normal, the
// texture across each face, wound clockwise seen from outside; open: without the face
// towards -z (the viewer), so that only culling keeps its inside from showing.
std::shared_ptr<TMesh> Cube(const char* name, bool open = false)
{
    static const float faces[6][3][3] = {
        // normal, u axis, v axis (u x v points inwards: clockwise from outside)
        {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    TVert* verts = new TVert[24];
    std::vector<uint16_t> indices;
    for (int f = open ? 1 : 0; f < 6; ++f) {
        const float* n = faces[f][0];
        const float* u = faces[f][1];
        const float* v = faces[f][2];
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int c = 0; c < 4; ++c) {
            TVert& out = verts[f * 4 + c];
            const float a = corners[c][0], b = corners[c][1];
            out = TVert{n[0] + a * u[0] + b * v[0], n[1] + a * u[1] + b * v[1], n[2] + a * u[2] + b * v[2],
                        n[0], n[1], n[2], (a + 1) / 2, (b + 1) / 2};
        }
        for (int i : {0, 1, 2, 0, 2, 3})
            indices.push_back(uint16_t(f * 4 + i));
    }
    return std::make_shared<TMeshImpl>(str(name), verts, 24, indices, TRenderer::kTriangleList);
}

// A model of one mesh drawn with the effect.
std::shared_ptr<TModel> Model(std::shared_ptr<TMesh> mesh, std::shared_ptr<TEffect> effect)
{
    TCvLinkList<TModel::TModelMeshData> parts;
    TModel::TModelMeshData part(mesh);
    part.effect = effect;
    parts.PushBack(part);
    return std::make_shared<TSkinnedModel>(str("model"), std::shared_ptr<TSkeleton>(), parts, TMat4::IDENTITY);
}

TLight KeyLight()
{
    TLight light;
    light.mType = TLight::kDirectional;
    light.mDirection = TVec3(-0.5f, 0.6f, -0.7f);
    light.mDiffuse = TColor(0.9f, 0.85f, 0.8f, 1);
    light.mSpecular = TColor(0.6f, 0.6f, 0.6f, 1);
    return light;
}

std::shared_ptr<T3dEffect> Lit(const TColor& colour, int32_t shade = T3dEffect::kShadeSmooth)
{
    auto effect = T3dEffect::Create();
    TMaterial material;
    material.mDiffuse = colour;
    material.mAmbient = colour;
    material.mSpecular = TColor(0.5f, 0.5f, 0.5f, 1);
    material.mShininess = 24;
    effect->SetMaterial(material);
    effect->SetAmbientColor(TColor(0.25f, 0.25f, 0.3f, 1));
    effect->SetShadeMode(shade);
    effect->GetLight(0) = KeyLight();
    return effect;
}

TMat4 Place(float x, float y, float z, float turnY, float turnX)
{
    const float cy = std::cos(turnY), sy = std::sin(turnY), cx = std::cos(turnX), sx = std::sin(turnX);
    const TMat4 yaw(cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1);
    const TMat4 pitch(1, 0, 0, 0, 0, cx, sx, 0, 0, -sx, cx, 0, 0, 0, 0, 1);
    const TMat4 move(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return yaw * pitch * move;
}

// Perspective for row vectors, looking down +z, depth 0..1 from near to far.
TMat4 Perspective(float nearZ, float farZ)
{
    const float ys = 1.0f / std::tan(0.45f), xs = ys * kH / kW, q = farZ / (farZ - nearZ);
    return TMat4(xs, 0, 0, 0, 0, ys, 0, 0, 0, 0, q, 1, 0, 0, -nearZ * q, 0);
}

std::vector<uint32_t> Pattern(int w, int h, uint32_t a, uint32_t b)
{
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[size_t(y) * w + x] = ((x / 4 + y / 4) % 2) ? a : b;
    return px;
}

// A quad of the texture (or none) at x, y, w x h in one colour.
void Quad(std::shared_ptr<TTexture> tex, float x, float y, float w, float h, uint32_t argb)
{
    TTransformedLitVert v[4];
    const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i)
        v[i] = TTransformedLitVert{xs[i], ys[i], 0.1f, TColor32(argb), us[i], vs[i]};
    Renderer()->GetDefault2dEffect()->SetTexture(tex);
    Renderer()->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
}

// A ball of radius 1.2 about the origin whose vertices are shared by the triangles around
// them, each with its normal pointing outwards, so that its outline runs through the
// triangles it crosses (a cube's faces, each with its own vertices, have none), wound
// clockwise seen from outside.
std::shared_ptr<TMesh> Ball(const char* name)
{
    const int stacks = 16, slices = 24;
    const float pi = 3.14159265f;
    TVert* verts = new TVert[(stacks + 1) * (slices + 1)];
    for (int i = 0; i <= stacks; ++i)
        for (int j = 0; j <= slices; ++j) {
            const float lat = pi * i / stacks - pi / 2, lon = 2 * pi * j / slices;
            const float x = std::cos(lat) * std::cos(lon), y = std::sin(lat), z = std::cos(lat) * std::sin(lon);
            verts[i * (slices + 1) + j] =
                TVert{1.2f * x, 1.2f * y, 1.2f * z, x, y, z, float(j) / slices * 2, float(i) / stacks};
        }
    std::vector<uint16_t> indices;
    auto triangle = [&](int a, int b, int c) {
        // Clockwise from outside: the normal of the winding points inwards.
        const TVert &p = verts[a], &q = verts[b], &r = verts[c];
        const float ux = q.x - p.x, uy = q.y - p.y, uz = q.z - p.z, vx = r.x - p.x, vy = r.y - p.y, vz = r.z - p.z;
        const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const bool inwards = nx * (p.x + q.x + r.x) + ny * (p.y + q.y + r.y) + nz * (p.z + q.z + r.z) < 0;
        indices.push_back(uint16_t(a));
        indices.push_back(uint16_t(inwards ? b : c));
        indices.push_back(uint16_t(inwards ? c : b));
    };
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            const int a = i * (slices + 1) + j, b = a + 1, c = a + slices + 2, d = a + slices + 1;
            if (i > 0)
                triangle(a, b, c);
            if (i < stacks - 1)
                triangle(a, c, d);
        }
    return std::make_shared<TMeshImpl>(str(name), verts, (stacks + 1) * (slices + 1), indices,
                                       TRenderer::kTriangleList);
}

// A model of one mesh drawn twice: shaded, then its outline in ink of that colour and width.
std::shared_ptr<TModel> InkedModel(std::shared_ptr<TMesh> mesh, std::shared_ptr<TEffect> shading,
                                   const TColor& ink, float width)
{
    auto outline = TInkingEffect::Create();
    outline->SetOutlineColor(ink);
    outline->SetOutlineWidth(width);
    TCvLinkList<TModel::TModelMeshData> parts;
    TModel::TModelMeshData shaded(mesh);
    shaded.effect = shading;
    parts.PushBack(shaded);
    TModel::TModelMeshData inked(mesh);
    inked.effect = outline;
    parts.PushBack(inked);
    return std::make_shared<TSkinnedModel>(str("inked"), std::shared_ptr<TSkeleton>(), parts, TMat4::IDENTITY);
}

const TCvLinkList<std::shared_ptr<T3dAnimationInstance>> kStill;

struct Scene {
    std::shared_ptr<TTestTexture> checker, ramp, badge;
    std::shared_ptr<TModel> front, back, toon, flat, open;

    Scene()
    {
        checker = TTestTexture::FromPixels(16, 16, Pattern(16, 16, 0xFFE0C040u, 0xFF4070C0u));
        std::vector<uint32_t> steps(16 * 16);
        for (int i = 0; i < 16 * 16; ++i)
            steps[i] = 0xFF000000u | (uint32_t((i % 16) / 4 * 85) * 0x010101u);
        ramp = TTestTexture::FromPixels(16, 16, steps);
        badge = TTestTexture::FromPixels(16, 16, Pattern(16, 16, 0xC0FFFFFFu, 0x6000A000u));
        front = Model(Cube("front"), Lit(TColor(0.9f, 0.3f, 0.2f, 1)));
        back = Model(Cube("back"), Lit(TColor(0.2f, 0.5f, 0.9f, 1)));
        auto toonEffect = TToonShadingEffect::Create();
        toonEffect->SetColorTexture(checker);
        toonEffect->SetLuminanceTexture(ramp);
        TMaterial material;
        material.mDiffuse = material.mAmbient = TColor(1, 1, 1, 1);
        toonEffect->SetMaterial(material);
        toonEffect->SetAmbientEnabled(true);
        toonEffect->SetAmbientColor(TColor(0.3f, 0.3f, 0.3f, 1));
        toonEffect->GetLight(0) = KeyLight();
        toon = Model(Cube("toon"), toonEffect);
        flat = Model(Cube("flat"), Lit(TColor(0.8f, 0.8f, 0.3f, 1), T3dEffect::kShadeFlat));
        open = Model(Cube("open", true), Lit(TColor(0.9f, 0.9f, 0.9f, 1)));
    }

    // The models, the front cube cutting into the back one (drawn after it, so only the
    // depth test hides it there), and a box open towards the viewer whose inside culling
    // hides.
    void DrawModels() const
    {
        TRenderer* r = Renderer();
        r->SetProjectionMatrix(Perspective(1, 40));
        r->SetViewMatrix(TMat4::IDENTITY);
        r->Begin3d();
        front->Draw(front->GetMeshDataList(), kStill, Place(-1.0f, 0.3f, 11, 0.6f, 0.4f));
        back->Draw(back->GetMeshDataList(), kStill, Place(0.4f, 0.9f, 12, -0.3f, 0.7f));
        toon->Draw(toon->GetMeshDataList(), kStill, Place(3.4f, -1.4f, 13, 0.9f, -0.3f));
        flat->Draw(flat->GetMeshDataList(), kStill, Place(-4.2f, -1.8f, 14, 0.2f, 0.9f));
        open->Draw(open->GetMeshDataList(), kStill, Place(3.0f, 1.7f, 12, 0.7f, -0.5f));
        r->End3d();
    }

    // One frame: a 2D backdrop, the models, a 2D badge half over the front cube.
    void DrawFrame() const
    {
        DrawFrameOf([this] { DrawModels(); });
    }

    template <class F>
    void DrawFrameOf(F models) const
    {
        TRenderer* r = Renderer();
        r->BeginDraw();
        r->ClearZBuffer(1.0f);
        r->Begin2d();
        r->FillRect(TURect(0, 0, kW - 1, kH - 1), TColor(TColor32(0xFF30303Cu)));
        r->FillRect(TURect(0, kH / 2, kW - 1, kH - 1), TColor(TColor32(0xFF404830u)));
        Quad(checker, 300, 200, 64, 64, 0xFFFFFFFFu);
        r->End2d();
        models();
        r->Begin2d();
        Quad(badge, 380, 300, 96, 96, 0xFFFFFFFFu);
        r->End2d();
        r->EndDraw(false);
    }
};

// Cartoon models: toon-shaded balls outlined in black (the default 3 pixels) and in a
// 2-pixel red, a lit ball in a thick 6-pixel outline whose edge the front one's crosses,
// and a ball far enough to be small.
struct InkedScene {
    std::shared_ptr<TModel> toon, red, lit, far;

    explicit InkedScene(const Scene& scene)
    {
        auto toonEffect = [&scene]() {
            auto effect = TToonShadingEffect::Create();
            effect->SetColorTexture(scene.checker);
            effect->SetLuminanceTexture(scene.ramp);
            TMaterial material;
            material.mDiffuse = material.mAmbient = TColor(1, 1, 1, 1);
            effect->SetMaterial(material);
            effect->SetAmbientEnabled(true);
            effect->SetAmbientColor(TColor(0.3f, 0.3f, 0.3f, 1));
            effect->GetLight(0) = KeyLight();
            return effect;
        };
        auto outline = TInkingEffect::Create();
        toon = InkedModel(Ball("toon"), toonEffect(), outline->GetOutlineColor(), outline->GetOutlineWidth());
        red = InkedModel(Ball("red"), toonEffect(), TColor(0.8f, 0.1f, 0.1f, 1), 2.0f);
        lit = InkedModel(Ball("lit"), Lit(TColor(0.3f, 0.7f, 0.4f, 1)), TColor(0.1f, 0.1f, 0.3f, 1), 6.0f);
        far = InkedModel(Ball("far"), Lit(TColor(0.9f, 0.8f, 0.2f, 1)), TColor(0, 0, 0, 1), 3.0f);
    }

    void DrawModels() const
    {
        TRenderer* r = Renderer();
        r->SetProjectionMatrix(Perspective(1, 40));
        r->SetViewMatrix(TMat4::IDENTITY);
        r->Begin3d();
        toon->Draw(toon->GetMeshDataList(), kStill, Place(-1.2f, 0.2f, 10, 0.6f, 0.4f));
        red->Draw(red->GetMeshDataList(), kStill, Place(3.2f, -1.3f, 12, 0.9f, -0.3f));
        lit->Draw(lit->GetMeshDataList(), kStill, Place(0.6f, 1.0f, 12, -0.3f, 0.7f));
        far->Draw(far->GetMeshDataList(), kStill, Place(-8.5f, -3.5f, 30, 0.4f, 0.5f));
        r->End3d();
    }
};

class Scene3d : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* env = getenv("VANTREL_RENDER_CPU");
        mEnv = env ? env : "";
        unsetenv("VANTREL_RENDER_CPU");
        mSetting = TPlatform::GetConfig("render", "").c_str();
        TPlatform::SetConfig(str("render"), str("auto"));
        if (!UseBackend(nullptr))
            GTEST_SKIP() << "no GL";
        mScene.reset(new Scene);
    }
    void TearDown() override
    {
        mScene.reset();
        TRenderer::ShutDown();
        TRendererImpl::RequireBackend(nullptr);
        TPlatform::SetConfig(str("render"), str(mSetting.c_str()));
        if (!mEnv.empty())
            setenv("VANTREL_RENDER_CPU", mEnv.c_str(), 1);
    }
    // The renderer made anew: the default choice (null) or "gl".
    bool UseBackend(const char* name)
    {
        TRenderer::ShutDown();
        TRendererImpl::RequireBackend(name);
        return Ready();
    }
    static bool InMemory()
    {
        const uint32_t* frame = nullptr;
        int32_t w = 0, h = 0;
        return TRendererImpl::GetInstance()->GetMemoryFrame(&frame, &w, &h);
    }
    // The largest channel difference, and where.
    static std::string Compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, int* worst)
    {
        *worst = 0;
        size_t at = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            const int d = ColourDistance(a[i], b[i]);
            if (d > *worst) {
                *worst = d;
                at = i;
            }
        }
        char text[128];
        snprintf(text, sizeof text, "at %d,%d: %08x against %08x", int(at % width), int(at / width),
                 a.empty() ? 0 : a[at], b.empty() ? 0 : b[at]);
        return text;
    }
    std::unique_ptr<Scene> mScene;
    std::string mEnv, mSetting;
};

TEST_F(Scene3d, ALitOverlappingSceneUnderTheDefaultChoiceLooksAsGLDrawsIt)
{
    const bool cpu = TRenderer::GetInstance()->GetOption(str("backend")) == str("cpu");
    TRenderer::GetInstance()->SetOption(str("drawlisting"), str("1"));
    mScene->DrawFrame();
    if (cpu) {
        EXPECT_FALSE(InMemory()) << "the host shows GL's picture of a frame that drew 3D";
    }
    const std::vector<uint32_t> chosen = ScreenRect(0, 0, kW, kH);
    const std::string chosenListing = TRenderer::GetInstance()->GetOption(str("drawlisting")).c_str();
    ASSERT_TRUE(UseBackend("gl"));
    TRenderer::GetInstance()->SetOption(str("drawlisting"), str("1"));
    mScene->DrawFrame();
    const std::vector<uint32_t> gl = ScreenRect(0, 0, kW, kH);
    int worst = 0;
    const std::string where = Compare(chosen, gl, kW, &worst);
    EXPECT_LE(worst, kTolerance) << (cpu ? "main memory" : "GL") << " then GL " << where;
    // The frame's listing holds every draw of it, whichever backend drew it.
    EXPECT_EQ(chosenListing, std::string(TRenderer::GetInstance()->GetOption(str("drawlisting")).c_str()));
    // The picture itself: the cubes lit and hiding each other, the backdrop and the badge.
    const goldentest::TImageRGBA frame = goldentest::Crop(goldentest::FromArgb(gl, kW, kH), 192, 144, 640, 480);
    std::string why;
    EXPECT_TRUE(goldentest::MatchesGolden("lit_scene", frame, 8, 0.002, &why)) << why;
}

TEST_F(Scene3d, AnInkedSceneUnderTheDefaultChoiceLooksAsGLDrawsIt)
{
    const InkedScene inked(*mScene);
    mScene->DrawFrameOf([&] { inked.DrawModels(); });
    const std::vector<uint32_t> chosen = ScreenRect(0, 0, kW, kH);
    ASSERT_TRUE(UseBackend("gl"));
    mScene->DrawFrameOf([&] { inked.DrawModels(); });
    const std::vector<uint32_t> gl = ScreenRect(0, 0, kW, kH);
    int worst = 0;
    const std::string where = Compare(chosen, gl, kW, &worst);
    EXPECT_LE(worst, kTolerance) << "the default choice then GL " << where;
    // The picture itself: each ball inside its outline, the badge over the front one.
    const goldentest::TImageRGBA frame = goldentest::Crop(goldentest::FromArgb(gl, kW, kH), 192, 144, 640, 480);
    std::string why;
    EXPECT_TRUE(goldentest::MatchesGolden("inked_scene", frame, 8, 0.002, &why)) << why;
}

// After the frames that draw 3D, 2D frames go back to main memory, over GL's last picture:
// what they leave untouched stays as GL drew it, and a gradient after a flat-shaded model
// is flat as GL draws it.
TEST_F(Scene3d, FramesAfterTheLastThreeDOneDrawOverGLsPictureInMemory)
{
    auto run = [&]() {
        mScene->DrawFrame();
        TRenderer* r = Renderer();
        for (int i = 0; i < 40; ++i) {
            r->BeginDraw();
            r->Begin2d();
            Quad(nullptr, 40 + i * 4.0f, 600, 20, 20, 0xFFFFFFFFu - uint32_t(i) * 0x030201u);
            TTransformedLitVert g[4] = {{700, 560, 0.1f, TColor32(0xFFFF0000u), 0, 0},
                                        {900, 560, 0.1f, TColor32(0xFF00FF00u), 0, 0},
                                        {900, 700, 0.1f, TColor32(0xFF0000FFu), 0, 0},
                                        {700, 700, 0.1f, TColor32(0xFFFFFFFFu), 0, 0}};
            r->GetDefault2dEffect()->SetTexture(nullptr);
            r->DrawVertices(TRenderer::kTriangleStrip, TVertexSet(g, 4));
            r->End2d();
            r->EndDraw(false);
        }
        return ScreenRect(0, 0, kW, kH);
    };
    const bool cpu = TRenderer::GetInstance()->GetOption(str("backend")) == str("cpu");
    const std::vector<uint32_t> chosen = run();
    if (cpu) {
        EXPECT_TRUE(InMemory()) << "2D frames are drawn in main memory again";
    }
    ASSERT_TRUE(UseBackend("gl"));
    const std::vector<uint32_t> gl = run();
    int worst = 0;
    const std::string where = Compare(chosen, gl, kW, &worst);
    EXPECT_LE(worst, kTolerance) << where;
}

// A render target drawn between frames with 2D, models (lit and inked) and 2D again, then
// shown as a sprite: GL draws the models into it, over what was drawn in memory before them.
TEST_F(Scene3d, ModelsDrawnIntoARenderTargetLookAsGLDrawsThem)
{
    const InkedScene inked(*mScene);
    auto run = [&]() {
        auto target = TTestTexture::Blank(kW, kH, true);
        TRenderer* r = Renderer();
        EXPECT_TRUE(r->BeginRenderTarget(target));
        r->Begin2d();
        r->FillRect(TURect(0, 0, kW - 1, kH - 1), TColor(TColor32(0xFF203040u)));
        Quad(mScene->checker, 300, 200, 64, 64, 0xFFFFFFFFu);
        r->End2d();
        mScene->DrawModels();
        inked.DrawModels();
        r->Begin2d();
        Quad(mScene->badge, 380, 300, 96, 96, 0xFFFFFFFFu);
        r->End2d();
        r->EndRenderTarget();
        BeginFrame(0xFF000000u);
        Quad(target, 0, 0, kW, kH, 0xFFFFFFFFu);
        EndFrame();
        return ScreenRect(0, 0, kW, kH);
    };
    const std::vector<uint32_t> chosen = run();
    ASSERT_TRUE(UseBackend("gl"));
    const std::vector<uint32_t> gl = run();
    int worst = 0;
    const std::string where = Compare(chosen, gl, kW, &worst);
    EXPECT_LE(worst, kTolerance) << where;
    std::set<uint32_t> colours(gl.begin(), gl.end());
    EXPECT_GT(colours.size(), 100u) << "the models were drawn";
}

} // namespace scene3dtest
