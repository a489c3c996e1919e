// Surface textures and the PNG/JPEG glue: fixtures written by the savers, found by name
// without extension, loaded on the loader thread or at once, drawn and read back; the
// JPEG ".mask.png" alpha mask; the PNG save that keeps the old file on failure; broken and
// oversized headers refused.
#include "files_fixture.h"
#include "render_gl.h"

#include "cv/assetkeep.h"
#include "cv/assetmanager.h"
#include "cv/file.h"
#include "cv/imagecodec.h"
#include "cv/platform.h"
#include "cv/renderer.h"
#include "cv/surfacetexture.h"
#include "../../../engine/src/core/render/contentbounds.h"
#include "../../../engine/src/core/render/rendererimpl.h"
#include "../../../engine/src/gles/glestexturedata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <zlib.h>
#include <sys/stat.h>
#include <memory>
#include <vector>

using namespace ZI50;

namespace {

// width x height BGRA bytes: left half red, right half blue, alpha a.
std::vector<unsigned char> HalfImage(int w, int h, unsigned char a)
{
    std::vector<unsigned char> px((size_t)w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &px[((size_t)y * w + x) * 4];
            bool left = x < w / 2;
            p[0] = left ? 0 : 255; // blue
            p[1] = 0;
            p[2] = left ? 255 : 0; // red
            p[3] = a;
        }
    return px;
}

class TextureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPlatform::SetConfig("assetloaderdelay", "0");
        TPlatform::SetConfig("loaderstartdelay", "0");
        mManager.reset(new TAssetManager);
        static std::string root = filestest::MakeTempDir("texture");
        TFile::SetUserDataDirs(str(root.c_str()), str(root.c_str()), str(root.c_str()));
        ::mkdir((root + "/tex").c_str(), 0755);
    }
    void TearDown() override
    {
        TPlatform::SetConfig("textureexactsize", "1");
        mManager.reset();
    }
    std::unique_ptr<TAssetManager> mManager;
};

TEST_F(TextureTest, PngRoundTripKeepsPixelsAndAlpha)
{
    std::vector<unsigned char> px = HalfImage(20, 10, 128);
    ASSERT_EQ(EzPngSaveImage("user:tex/half.png", 0, 20, 10, 80, px.data()), 1);
    unsigned char* out = nullptr;
    int w = 0, h = 0, alpha = 0;
    unsigned long bg = 7;
    ASSERT_EQ(EzPngLoadImage("user:tex/half.png", &out, &w, &h, &bg, &alpha), 1);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 10);
    EXPECT_EQ(alpha, 1);
    EXPECT_EQ(bg, 0u);
    EXPECT_EQ(0, memcmp(out, px.data(), px.size()));
    EzPngFreeImage(out);
}

TEST_F(TextureTest, BrokenAndOversizedFilesAreRefused)
{
    // A PNG header claiming 16000 x 16000 in a file of a few bytes.
    unsigned char kHuge[] = {
        0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
        0, 0, 0x3E, 0x80, 0, 0, 0x3E, 0x80, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    uLong crc = crc32(0, kHuge + 12, 17);
    for (int i = 0; i < 4; ++i)
        kHuge[29 + i] = (unsigned char)(crc >> (24 - 8 * i));
    TFile::AddMemoryFile(str("mem/huge.png"), kHuge, sizeof(kHuge));
    TFile::AddMemoryFile(str("mem/junk.jpg"), "not a jpeg at all", 17);
    TFile::AddMemoryFile(str("mem/empty.jpg"), "", 0);
    unsigned char* out = nullptr;
    int w = 0, h = 0, alpha = 0;
    unsigned long bg = 0;
    EXPECT_EQ(EzPngLoadImage("mem/huge.png", &out, &w, &h, &bg, &alpha), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(EzJpegLoadImage("mem/junk.jpg", &out, &w, &h), 0);
    EXPECT_EQ(EzJpegLoadImage("mem/empty.jpg", &out, &w, &h), 0);
    EXPECT_FALSE(TSurfaceTexture::Get(str("mem/junk"), true));
    TFile::AddMemoryFile(str("mem/huge.png"), nullptr, 0);
    TFile::AddMemoryFile(str("mem/junk.jpg"), nullptr, 0);
    TFile::AddMemoryFile(str("mem/empty.jpg"), nullptr, 0);
}

TEST_F(TextureTest, FailedPngSaveKeepsThePreviousFile)
{
    std::vector<unsigned char> px = HalfImage(4, 4, 255);
    ASSERT_EQ(EzPngSaveImage("user:tex/keep.png", 0, 4, 4, 16, px.data()), 1);
    // A stride shorter than a row is refused before anything is written.
    EXPECT_EQ(EzPngSaveImage("user:tex/keep.png", 0, 4, 4, 8, px.data()), 0);
    unsigned char* out = nullptr;
    int w = 0, h = 0, alpha = 0;
    unsigned long bg = 0;
    ASSERT_EQ(EzPngLoadImage("user:tex/keep.png", &out, &w, &h, &bg, &alpha), 1);
    EXPECT_EQ(w, 4);
    EzPngFreeImage(out);
}

TEST_F(TextureTest, FindSearchesExtensionsInOrder)
{
    std::vector<unsigned char> px = HalfImage(4, 4, 255);
    ASSERT_EQ(EzPngSaveImage("user:tex/both.png", 0, 4, 4, 16, px.data()), 1);
    ASSERT_EQ(EzJpegSaveImage("user:tex/both.jpg", 0.9f, 4, 4, 16, px.data()), 1);
    EXPECT_STREQ(TSurfaceTexture::Find(str("user:tex/both?slow")).c_str(),
                 "user:tex/both.jpg?slow");
    EXPECT_STREQ(TSurfaceTexture::Find(str("user:tex/both.png")).c_str(), "user:tex/both.png");
    TFile::AddMemoryFile(str("mem/text.txt"), "hello", 5);
    EXPECT_TRUE(TSurfaceTexture::Find(str("mem/text.txt")).empty());
    EXPECT_TRUE(TSurfaceTexture::Find(str("user:tex/none")).empty());
    EXPECT_FALSE(TTexture::Get(str("user:tex/none")));
    TFile::AddMemoryFile(str("mem/text.txt"), nullptr, 0);
}

// A screen's keep: a picture let go of and taken again while a keep lives is the one
// already read, not read again; what was made before the keep, or in a keep nested in it,
// is not held by it; once the keep is gone what nobody else holds dies.
TEST_F(TextureTest, AKeepHoldsThePicturesMadeWhileItLives)
{
    if (!rendertest::Ready())
        GTEST_SKIP() << "no GL here";
    std::vector<unsigned char> px = HalfImage(8, 8, 255);
    for (const char* name : {"user:tex/k1.png", "user:tex/k2.png", "user:tex/k3.png"})
        ASSERT_EQ(EzPngSaveImage(name, 0, 8, 8, 32, px.data()), 1);
    // Taken and let go of; the loader's own reference goes at the main thread's step.
    auto takeAndLetGo = [this](const char* name) {
        std::shared_ptr<TTexture> texture = TTexture::Get(str(name));
        EXPECT_TRUE(texture) << name;
        for (int i = 0; i < 500 && texture && texture->mLoadState == TAsset::kNotLoaded; ++i) {
            mManager->Idle();
            TPlatform::Sleep(2);
        }
        EXPECT_EQ(texture->mLoadState.load(), TAsset::kLoaded) << name;
        std::weak_ptr<TTexture> weak = texture;
        texture.reset();
        mManager->Idle();
        return weak;
    };
    std::weak_ptr<TTexture> outside = takeAndLetGo("user:tex/k1");
    EXPECT_TRUE(outside.expired());
    std::weak_ptr<TTexture> kept, nestedOnly;
    {
        TAssetKeep keep;
        std::shared_ptr<TTexture> held = TTexture::Get(str("user:tex/k1"));
        kept = takeAndLetGo("user:tex/k2");
        ASSERT_FALSE(kept.expired());
        EXPECT_EQ(TTexture::Get(str("user:tex/k2")), kept.lock());
        {
            TAssetKeep nested;
            nestedOnly = takeAndLetGo("user:tex/k3");
            EXPECT_FALSE(nestedOnly.expired());
            EXPECT_EQ(nested.Count(), 1u);
        }
        EXPECT_TRUE(nestedOnly.expired());
        EXPECT_EQ(keep.Count(), 2u);  // k1 made again inside it, and k2
    }
    mManager->Idle();
    EXPECT_TRUE(kept.expired());
}

TEST_F(TextureTest, LoadsDrawsAndLocksImages)
{
    if (!rendertest::Ready())
        GTEST_SKIP() << "no GL here";
    mManager.reset();
    mManager.reset(new TAssetManager);
    mManager->Idle();
    // Power-of-two storage for every texture, as drivers without any-size textures give.
    TPlatform::SetConfig("textureexactsize", "0");

    std::vector<unsigned char> px = HalfImage(100, 60, 255);
    ASSERT_EQ(EzPngSaveImage("user:tex/pic.png", 0, 100, 60, 400, px.data()), 1);
    // JPEG with a mask whose red channel is 0 on the top half, 255 below.
    ASSERT_EQ(EzJpegSaveImage("user:tex/photo.jpg", 0.95f, 100, 60, 400, px.data()), 1);
    std::vector<unsigned char> mask((size_t)100 * 60 * 4, 255);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
            mask[((size_t)y * 100 + x) * 4 + 2] = 0;
    ASSERT_EQ(EzPngSaveImage("user:tex/photo.mask.png", 0, 100, 60, 400, mask.data()), 1);

    // Background load through TTexture::Get, handed over on the main thread.
    std::shared_ptr<TTexture> pic = TTexture::Get(str("user:tex/pic"));
    ASSERT_TRUE(pic);
    EXPECT_EQ(TTexture::Get(str("user:tex/pic")), pic);
    for (int i = 0; i < 500 && pic->mLoadState == TAsset::kNotLoaded; ++i) {
        mManager->Idle();
        TPlatform::Sleep(2);
    }
    ASSERT_EQ(pic->mLoadState.load(), TAsset::kLoaded);
    EXPECT_EQ(pic->GetWidth(), 100u);
    EXPECT_TRUE(pic->HasAlpha()); // saved PNGs always carry an alpha channel
    int32_t iw = 0, ih = 0;
    pic->GetInternalSize(&iw, &ih);
    EXPECT_EQ(iw, 128);
    EXPECT_EQ(ih, 64);
    float uv[4];
    bool rotated = true;
    ASSERT_TRUE(pic->GetUV(uv, &rotated));
    EXPECT_FLOAT_EQ(uv[2], 0.78125f);
    EXPECT_FLOAT_EQ(uv[3], 0.9375f);

    std::shared_ptr<TSurfaceTexture> photo = TSurfaceTexture::Get(str("user:tex/photo"), true);
    ASSERT_TRUE(photo);
    EXPECT_TRUE(photo->HasAlpha());
    std::shared_ptr<TSurfaceTexture> plain =
        TSurfaceTexture::Get(str("user:tex/photo?noalpha"), true);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->HasAlpha());

    rendertest::BeginFrame(0xFF00FF00);
    pic->DrawSprite(TDrawSpec(TVec2(100, 100), 1.0f, 1.0f, TDrawSpec::kUseCenter));
    photo->DrawSprite(TDrawSpec(TVec2(300, 100), 1.0f, 1.0f, TDrawSpec::kUseCenter));
    rendertest::EndFrame();
    EXPECT_LE(rendertest::ColourDistance(rendertest::ScreenPixel(110, 130), 0xFFFF0000), 4);
    EXPECT_LE(rendertest::ColourDistance(rendertest::ScreenPixel(190, 130), 0xFF0000FF), 4);
    // The masked JPEG: transparent top half shows the green background.
    EXPECT_LE(rendertest::ColourDistance(rendertest::ScreenPixel(310, 110), 0xFF00FF00), 8);
    EXPECT_LE(rendertest::ColourDistance(rendertest::ScreenPixel(310, 150), 0xFFFF0000), 24);

    // Lock, fill, unlock; save and load back.
    std::shared_ptr<TTexture> blank = TTexture::Create(8, 8, true, TTexture::kNormalTexture);
    ASSERT_TRUE(blank);
    TColor32* pixels = nullptr;
    uint32_t pitch = 0;
    ASSERT_TRUE(blank->Lock(&pixels, &pitch, TTexture::kLockWriteOnly));
    EXPECT_FALSE(blank->Lock(&pixels, &pitch, TTexture::kLockReadOnly));
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            pixels[y * pitch + x].argb = 0x80FFFF00u;
    blank->Unlock();
    ASSERT_TRUE(blank->Save(str("user:tex/saved.png"), 1.0f));
    EXPECT_FALSE(blank->Save(str("user:tex/saved.bmp"), 1.0f));
    std::shared_ptr<TSurfaceTexture> back = TSurfaceTexture::Get(str("user:tex/saved"), true);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->Lock(&pixels, &pitch, TTexture::kLockReadOnly));
    EXPECT_EQ(pixels[3 * pitch + 5].argb, 0x80FFFF00u);
    back->Unlock();
    EXPECT_TRUE(back->HasAlpha());

    std::shared_ptr<TTexture> target = TTexture::Create(8, 8, true, TTexture::kRenderTargetTexture);
    ASSERT_TRUE(target);
    EXPECT_FALSE(target->Lock(&pixels, &pitch, TTexture::kLockReadWrite));
    EXPECT_TRUE(target->Lock(&pixels, &pitch, TTexture::kLockReadOnly));
    target->Unlock();
}

// Images read from files take storage of their own size where the driver allows it, and
// draw whole through the plain texture coordinates; blank textures keep power-of-two sides.
TEST_F(TextureTest, FileImagesTakeStorageOfTheirOwnSize)
{
    if (!rendertest::Ready())
        GTEST_SKIP() << "no GL here";
    mManager->Idle();
    rendertest::BeginFrame(0xFF00FF00);   // the GL context current for the driver's answer
    rendertest::EndFrame();
    if (!TGLESTextureData::ExactStorageAllowed())
        GTEST_SKIP() << "the driver takes only power-of-two textures";
    std::vector<unsigned char> px = HalfImage(100, 60, 255);
    ASSERT_EQ(EzPngSaveImage("user:tex/exact.png", 0, 100, 60, 400, px.data()), 1);
    std::shared_ptr<TSurfaceTexture> pic = TSurfaceTexture::Get(str("user:tex/exact"), true);
    ASSERT_TRUE(pic);
    int32_t iw = 0, ih = 0;
    pic->GetInternalSize(&iw, &ih);
    EXPECT_EQ(iw, 100);
    EXPECT_EQ(ih, 60);
    float uv[4];
    EXPECT_FALSE(pic->GetUV(uv, nullptr));

    rendertest::BeginFrame(0xFF00FF00);
    pic->DrawSprite(TDrawSpec(TVec2(200, 200), 1.0f, 1.0f, TDrawSpec::kUseCenter));
    rendertest::EndFrame();
    // The image covers 200..299 x 200..259: its first and last columns and rows are its
    // own, and nothing beyond it is drawn.
    const struct { int x, y; uint32_t colour; } cases[] = {
        {200, 200, 0xFFFF0000}, {200, 259, 0xFFFF0000}, {299, 200, 0xFF0000FF},
        {299, 259, 0xFF0000FF}, {300, 230, 0xFF00FF00}, {250, 260, 0xFF00FF00}};
    for (const auto& c : cases)
        EXPECT_LE(rendertest::ColourDistance(rendertest::ScreenPixel(c.x, c.y), c.colour), 4)
            << c.x << "," << c.y;

    std::shared_ptr<TTexture> blank = TTexture::Create(100, 60, true, TTexture::kNormalTexture);
    ASSERT_TRUE(blank);
    blank->GetInternalSize(&iw, &ih);
    EXPECT_EQ(iw, 128);
    EXPECT_EQ(ih, 64);
}

} // namespace

namespace {

// A picture read from a file knows where its content lies (texels of alpha above zero), so
// that its sprites can leave the rest out; one without alpha or written since does not.
TEST_F(TextureTest, PicturesReadFromFilesKnowTheirContent)
{
    if (!rendertest::Ready())
        GTEST_SKIP() << "no GL here";
    mManager->Idle();
    std::vector<unsigned char> px = HalfImage(40, 30, 0);
    for (int y = 5; y < 12; ++y)
        for (int x = 22; x < 31; ++x)
            px[((size_t)y * 40 + x) * 4 + 3] = 200;
    ASSERT_EQ(EzPngSaveImage("user:tex/margins.png", 0, 40, 30, 160, px.data()), 1);
    std::shared_ptr<TSurfaceTexture> pic = TSurfaceTexture::Get(str("user:tex/margins"), true);
    ASSERT_TRUE(pic);
    std::shared_ptr<const TContentMap> content = pic->GetTextureData()->GetContent();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->Bounds(), TRect(22, 5, 31, 12));

    std::shared_ptr<TSurfaceTexture> opaque = TSurfaceTexture::Get(str("user:tex/margins?noalpha"), true);
    ASSERT_TRUE(opaque);
    EXPECT_FALSE(opaque->GetTextureData()->GetContent());

    std::shared_ptr<TTexture> target = TTexture::Create(8, 8, true, TTexture::kRenderTargetTexture);
    ASSERT_TRUE(target);
    EXPECT_FALSE(target->GetTextureData() && target->GetTextureData()->GetContent());
}

} // namespace

namespace {

// A texel of its own for every position: a mistake in rows, stride or offset shows.
uint32_t TexelAt(int x, int y, int salt)
{
    return 0xFF000000u | (uint32_t)((x * 7 + salt) & 0xFF) << 16 | (uint32_t)(y & 0xFF) << 8 |
           (uint32_t)((x >> 8) << 4 | (y >> 8) | (salt & 0x0F) << 6);
}

// Pictures read from files hold their file's texels, whatever their size: storage of
// their own size made with the texels at once, power-of-two storage filled after, small
// and large (storage the driver takes from fresh memory), and memory-only ("slow") ones.
TEST_F(TextureTest, PicturesHoldTheirTexelsAtAnySize)
{
    if (!rendertest::Ready())
        GTEST_SKIP() << "no GL here";
    mManager->Idle();
    struct Case {
        int w, h;
        const char* exact;   // "textureexactsize"
        const char* options; // loading options
    } cases[] = {
        {1, 1, "1", ""},      {3, 5, "1", ""},      {100, 60, "1", ""},  {257, 129, "1", ""},
        {64, 32, "1", ""},    {700, 390, "1", ""},  {3, 5, "0", ""},     {257, 129, "0", ""},
        {700, 390, "0", ""},  {33, 17, "1", "?slow"}, {129, 3, "1", "?noalpha"},
    };
    int salt = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " exact " << c.exact << c.options);
        TPlatform::SetConfig("textureexactsize", c.exact);
        std::vector<uint32_t> px((size_t)c.w * c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                px[(size_t)y * c.w + x] = TexelAt(x, y, salt);
        const std::string file = "user:tex/sized" + std::to_string(salt) + ".png";
        ASSERT_EQ(EzPngSaveImage(file.c_str(), 0, c.w, c.h, c.w * 4, (const unsigned char*)px.data()), 1);
        const str name = str(("user:tex/sized" + std::to_string(salt)).c_str()) + str(c.options);
        std::shared_ptr<TSurfaceTexture> pic = TSurfaceTexture::Get(name, true);
        ASSERT_TRUE(pic);
        ASSERT_EQ(pic->GetWidth(), (uint32_t)c.w);
        ASSERT_EQ(pic->GetHeight(), (uint32_t)c.h);
        TColor32* texels = nullptr;
        uint32_t pitch = 0;
        ASSERT_TRUE(pic->Lock(&texels, &pitch, TTexture::kLockReadOnly));
        int wrong = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                uint32_t texel;
                memcpy(&texel, &texels[(size_t)y * pitch + x], 4);
                if (texel != px[(size_t)y * c.w + x] && wrong++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        pic->Unlock();
        EXPECT_EQ(wrong, 0) << "first at " << firstX << "," << firstY;
        ++salt;
    }
}

} // namespace

namespace {

// While the renderer draws in main memory, a picture read from a file is held there once,
// in place of GL's storage (GL's copy beside the renderer's doubled every picture): it
// draws, and a read-only lock reads it, from there. A write moves it to GL, and the
// renderer then draws the written pixels; so does a copy into another texture. On GL the
// store holds nothing in main memory.
TEST_F(TextureTest, PicturesAreHeldOnceWhileDrawnInMainMemory)
{
    TRenderer::ShutDown();
    TRendererImpl::RequireBackend("cpu");
    const bool ready = rendertest::Ready();
    const uint32_t* frame = nullptr;
    int32_t fw = 0, fh = 0;
    if (!ready || !TRendererImpl::GetInstance()->GetMemoryFrame(&frame, &fw, &fh)) {
        TRenderer::ShutDown();
        TRendererImpl::RequireBackend(nullptr);
        GTEST_SKIP() << "no GL here";
    }
    mManager->Idle();
    if (!TGLESTextureData::ExactStorageAllowed()) {
        TRenderer::ShutDown();
        TRendererImpl::RequireBackend(nullptr);
        GTEST_SKIP() << "the driver takes only power-of-two textures";
    }
    std::vector<unsigned char> px = HalfImage(100, 60, 255);
    ASSERT_EQ(EzPngSaveImage("user:tex/held.png", 0, 100, 60, 400, px.data()), 1);
    std::shared_ptr<TSurfaceTexture> pic = TSurfaceTexture::Get(str("user:tex/held"), true);
    ASSERT_TRUE(pic);
    auto* data = static_cast<TGLESTextureData*>(pic->GetTextureData());
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->GetHostPixels()) << "held in main memory";

    auto drawn = [&](uint32_t left, uint32_t right) {
        rendertest::BeginFrame(0xFF00FF00);
        pic->DrawSprite(TDrawSpec(TVec2(200, 200), 1.0f, 1.0f, TDrawSpec::kUseCenter));
        rendertest::EndFrame();
        EXPECT_LE(rendertest::ColourDistance(rendertest::ScreenPixel(210, 230), left), 4);
        EXPECT_LE(rendertest::ColourDistance(rendertest::ScreenPixel(290, 230), right), 4);
        EXPECT_LE(rendertest::ColourDistance(rendertest::ScreenPixel(300, 230), 0xFF00FF00), 4);
    };
    drawn(0xFFFF0000, 0xFF0000FF);

    TColor32* texels = nullptr;
    uint32_t pitch = 0;
    ASSERT_TRUE(pic->Lock(&texels, &pitch, TTexture::kLockReadOnly));
    EXPECT_EQ(texels[30 * pitch + 10].argb, 0xFFFF0000u);
    EXPECT_EQ(texels[30 * pitch + 90].argb, 0xFF0000FFu);
    pic->Unlock();
    EXPECT_TRUE(data->GetHostPixels()) << "a read leaves it held";

    // Copied into another texture (GL draws the copy), the picture keeps its pixels.
    std::shared_ptr<TTexture> copy = TTexture::Create(100, 60, true, TTexture::kNormalTexture);
    ASSERT_TRUE(copy);
    pic->CopyPixels(0, 0, nullptr, copy);
    ASSERT_TRUE(copy->Lock(&texels, &pitch, TTexture::kLockReadOnly));
    EXPECT_EQ(texels[30 * pitch + 10].argb, 0xFFFF0000u);
    EXPECT_EQ(texels[30 * pitch + 90].argb, 0xFF0000FFu);
    copy->Unlock();

    // Written: GL holds it, and the next frame shows the new pixels.
    ASSERT_TRUE(pic->Lock(&texels, &pitch, TTexture::kLockReadWrite));
    for (uint32_t y = 0; y < 60; ++y)
        for (uint32_t x = 0; x < 50; ++x)
            texels[y * pitch + x].argb = 0xFFFFFF00u;
    pic->Unlock();
    EXPECT_FALSE(data->GetHostPixels());
    drawn(0xFFFFFF00, 0xFF0000FF);

    // On GL nothing is held in main memory.
    TRenderer::ShutDown();
    TRendererImpl::RequireBackend("gl");
    ASSERT_TRUE(rendertest::Ready());
    ASSERT_EQ(EzPngSaveImage("user:tex/heldgl.png", 0, 100, 60, 400, px.data()), 1);
    std::shared_ptr<TSurfaceTexture> onGL = TSurfaceTexture::Get(str("user:tex/heldgl"), true);
    ASSERT_TRUE(onGL);
    EXPECT_FALSE(static_cast<TGLESTextureData*>(onGL->GetTextureData())->GetHostPixels());
    TRenderer::ShutDown();
    TRendererImpl::RequireBackend(nullptr);
}

} // namespace
