// JPEG 2000 and PVR textures: fixtures made by the tests (OpenJPEG's encoder, hand-built PVR
// containers and PVRTC blocks, ".pvz" as a zlib stream inside a pack and as a loose ZIP),
// loaded by name without extension, read back and drawn; the PVRTC decoder checked on
// blocks whose colours follow from the format alone; broken headers refused.
#include "files_fixture.h"
#include "render_gl.h"
#include "tex_fixtures.h"
#include "tex_formats.h"

#include "cv/file.h"
#include "cv/imagecodec.h"
#include "cv/platform.h"
#include "cv/pvr.h"
#include "cv/surfacetexture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <memory>
#include <string>
#include <vector>

using namespace ZI50;
using namespace textest;

namespace {

std::string gRoot;

void WriteUser(const std::string& name, const std::string& bytes)
{
    filestest::WriteFile(gRoot + "/" + name, bytes);
}

// Decodes one level with the engine's converter; 0xAARRGGBB per pixel.
std::vector<uint32_t> Decode(uint32_t type, const std::string& level, uint32_t w, uint32_t h, bool alpha = true)
{
    std::vector<uint32_t> out(size_t(w) * h);
    EXPECT_TRUE(cvPvrLevelToBgra(type, reinterpret_cast<const uint8_t*>(level.data()), level.size(), w, h, alpha,
                                 reinterpret_cast<uint8_t*>(out.data())));
    return out;
}

std::string Repeat(const std::string& block, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += block;
    return s;
}

TEST(Pvrtc, ConstantAndModulatedBlocksDecodeToTheirColours)
{
    // A = B = red: every pixel red whatever the modulation (16 x 16, 4 x 4 blocks).
    std::vector<uint32_t> red = Decode(kPvrtc4, Repeat(PvrtcBlock(0x1B1B1B1Bu, OpaqueB(31, 0, 0), OpaqueA(31, 0, 0), false), 16), 16, 16);
    for (uint32_t p : red)
        ASSERT_EQ(p, 0xFFFF0000u);

    // A black, B white; each row of every block holds the modulation values 0, 1, 2, 3.
    const uint32_t rowValues = 0 | 1 << 2 | 2 << 4 | 3 << 6;
    const uint32_t mod = rowValues | rowValues << 8 | rowValues << 16 | rowValues << 24;
    struct Case {
        bool punchThrough;  // mode flag set
        uint32_t expected[4];
    } cases[] = {
        // Weights 0, 3/8, 5/8, 1.
        {false, {0xFF000000u, 0xFF606060u, 0xFF9F9F9Fu, 0xFFFFFFFFu}},
        // Weights 0, 1/2, 1/2 with no alpha, 1.
        {true, {0xFF000000u, 0xFF808080u, 0x00808080u, 0xFFFFFFFFu}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> px =
            Decode(kPvrtc4, Repeat(PvrtcBlock(mod, OpaqueB(31, 31, 31), OpaqueA(0, 0, 0), c.punchThrough), 4), 8, 8);
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(px[size_t(5) * 8 + x], c.expected[x % 4]) << "x " << x << " punch " << c.punchThrough;
    }

    // Translucent colour A (3-bit alpha 7 -> 0xEE; 4-bit red 15 -> 0xFF), modulation 0.
    const uint32_t translucentA = (7u << 11) | (15u << 7);
    std::vector<uint32_t> glass = Decode(kPvrtc4, Repeat(PvrtcBlock(0, OpaqueB(0, 0, 0), translucentA, false), 4), 8, 8);
    EXPECT_EQ(glass[9], 0xEEFF0000u);
    // The same file declared without alpha comes out opaque.
    EXPECT_EQ(Decode(kPvrtc4, Repeat(PvrtcBlock(0, OpaqueB(0, 0, 0), translucentA, false), 4), 8, 8, false)[9],
              0xFFFF0000u);
}

TEST(Pvrtc, BlocksAreTwiddledAndColoursBlendBetweenBlockCentres)
{
    // 8 x 8 at 4 bpp: 2 x 2 blocks stored in the order (0,0), (0,1), (1,0), (1,1).
    const uint32_t colours[4] = {OpaqueA(31, 0, 0), OpaqueA(0, 31, 0), OpaqueA(0, 0, 15), OpaqueA(31, 31, 15)};
    EXPECT_EQ(cvPvrtcBlockIndex(0, 1, 2, 2), 1u);
    EXPECT_EQ(cvPvrtcBlockIndex(1, 0, 2, 2), 2u);
    EXPECT_EQ(cvPvrtcBlockIndex(3, 1, 4, 2), 7u); // wider than high: x's extra bit on top
    std::string level;
    for (uint32_t c : colours)
        level += PvrtcBlock(0, 0x8000u, c, false); // modulation 0: colour A everywhere
    std::vector<uint32_t> px = Decode(kPvrtc4, level, 8, 8);
    // Block centres (pixel 2, 2 of each block) show the block's own colour.
    EXPECT_EQ(px[2 * 8 + 2], 0xFFFF0000u);  // block (0,0)
    EXPECT_EQ(px[6 * 8 + 2], 0xFF00FF00u);  // block (0,1)
    EXPECT_EQ(px[2 * 8 + 6], 0xFF0000FFu);  // block (1,0)
    EXPECT_EQ(px[6 * 8 + 6], 0xFFFFFFFFu);  // block (1,1)
    // Half way between the centres of (0,0) and (1,0).
    EXPECT_EQ(px[2 * 8 + 4], 0xFF800080u);

    // 2 bpp, 16 x 8: direct one-bit modulation alternating A (black) and B (white) by column;
    // interpolated mode with every stored value 3 gives B everywhere.
    std::vector<uint32_t> stripes =
        Decode(kPvrtc2, Repeat(PvrtcBlock(0xAAAAAAAAu, OpaqueB(31, 31, 31), OpaqueA(0, 0, 0), false), 4), 16, 8);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(stripes[size_t(3) * 16 + x], x % 2 ? 0xFFFFFFFFu : 0xFF000000u) << x;
    std::vector<uint32_t> all =
        Decode(kPvrtc2, Repeat(PvrtcBlock(0xFFFFFFFEu, OpaqueB(0, 31, 0), OpaqueA(31, 0, 0), true), 4), 16, 8);
    for (uint32_t p : all)
        ASSERT_EQ(p, 0xFF00FF00u);
}

TEST(Pvr, LevelSizesAndHeaderChecks)
{
    struct Size {
        uint32_t type, w, h;
        uint64_t bytes;
    } sizes[] = {{kPvrtc4, 512, 512, 131072}, {kPvrtc4, 8, 8, 32}, {kPvrtc4, 4, 4, 32}, {kPvrtc4, 1, 1, 32},
                 {kPvrtc2, 16, 16, 64}, {kPvrRgb565, 3, 5, 30}, {kPvrRgba8888, 2, 2, 16}, {0x14, 4, 4, 0}};
    for (const Size& s : sizes)
        EXPECT_EQ(cvPvrLevelSize(s.type, s.w, s.h), s.bytes) << s.type << " " << s.w << "x" << s.h;

    const std::string good = PvrBytes(kPvrRgba8888, 2, 2, 0xFF, std::string(16, '\x7F'));
    std::string badTag = good;
    badTag[44] = 'X';
    std::string longer = good;
    longer[20] = 17; // data length beyond the bytes present
    struct Case {
        std::string bytes;
        bool ok;
    } cases[] = {
        {good, true},
        {good.substr(0, 40), false},
        {badTag, false},
        {longer, false},
        {PvrBytes(0x15, 2, 2, 0, std::string(8, '\0')), false},
        {PvrBytes(kPvrRgba8888, 2, 2, 0, std::string()), false},
        {PvrBytes(kPvrRgba8888, 20000, 2, 0, std::string(16, '\0')), false},
        {PvrBytes(kPvrRgba8888, 4, 4, 0, std::string(16, '\0')), false}, // first level too short
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        TPvrHeader h;
        std::vector<uint8_t> bytes(cases[i].bytes.begin(), cases[i].bytes.end());
        EXPECT_EQ(h.Parse(bytes), cases[i].ok) << "case " << i;
    }
    // The size block gives the image size; one larger than the texture is ignored.
    TPvrHeader h;
    std::string sized = PvrBytes(kPvrtc4, 512, 512, 0, std::string(131072, '\0'), 500, 300);
    ASSERT_TRUE(h.Parse(std::vector<uint8_t>(sized.begin(), sized.end())));
    EXPECT_EQ(h.imageWidth, 500u);
    EXPECT_EQ(h.imageHeight, 300u);
    std::string wrong = PvrBytes(kPvrtc4, 8, 8, 0, std::string(32, '\0'), 9, 3);
    ASSERT_TRUE(h.Parse(std::vector<uint8_t>(wrong.begin(), wrong.end())));
    EXPECT_EQ(h.imageWidth, 8u);
}

class FormatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPlatform::SetConfig("assetloaderdelay", "0");
        TPlatform::SetConfig("loaderstartdelay", "0");
        static std::string root = filestest::MakeTempDir("formats");
        gRoot = root;
        TFile::SetUserDataDirs(str(root.c_str()), str(root.c_str()), str(root.c_str()));
        ::mkdir((root + "/fmt").c_str(), 0755);
        mGL = rendertest::Ready();
        mManager.reset(new TAssetManager);
        mManager->Idle();
    }
    void TearDown() override
    {
        TTexture::SetMaxTextureSize(-1);
        mManager.reset();
    }
    // The texture's image pixels (0xAARRGGBB) through a read-only lock.
    static std::vector<uint32_t> Pixels(TTexture& t)
    {
        std::vector<uint32_t> out;
        TColor32* px = nullptr;
        uint32_t pitch = 0;
        if (!t.Lock(&px, &pitch, TTexture::kLockReadOnly))
            return out;
        for (uint32_t y = 0; y < t.GetHeight(); ++y)
            for (uint32_t x = 0; x < t.GetWidth(); ++x)
                out.push_back(px[y * pitch + x].argb);
        t.Unlock();
        return out;
    }
    bool mGL = false;
    std::unique_ptr<TAssetManager> mManager;
};

TEST_F(FormatsTest, Jpeg2000SamplesScaleToEightBits)
{
    struct Case {
        const char* what;
        std::vector<std::vector<int>> planes;
        int prec;
        bool alphaLast, sgnd;
        uint32_t expected;
        int alphaFlag;
    } cases[] = {
        {"rgb 8 bit", {{200}, {100}, {50}}, 8, false, false, 0xFFC86432u, 0},
        {"grey 4 bit", {{15}}, 4, false, false, 0xFFF0F0F0u, 0},
        {"rgb 12 bit", {{4095}, {2048}, {0}}, 12, false, false, 0xFFFF8000u, 0},
        {"rgba 8 bit", {{255}, {0}, {0}, {128}}, 8, true, false, 0x80FF0000u, 1},
        {"grey and alpha", {{100}, {0}}, 8, true, false, 0x00646464u, 1},
        {"signed 8 bit", {{127}, {0}, {-128}}, 8, false, true, 0xFFFF8000u, 0},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<int>> planes;
        for (const std::vector<int>& p : c.planes)
            planes.push_back(std::vector<int>(4 * 4, p[0]));
        std::string bytes = Jp2Bytes(4, 4, planes, c.prec, c.alphaLast, c.sgnd);
        ASSERT_FALSE(bytes.empty());
        std::string name = "fmt/jp" + std::to_string(i++) + ".jp2";
        WriteUser(name, bytes);
        unsigned char* px = nullptr;
        int w = 0, h = 0, alpha = -1;
        ASSERT_EQ(EzJp2LoadImage(("user:" + name).c_str(), &px, &w, &h, &alpha), 1);
        EXPECT_EQ(w, 4);
        EXPECT_EQ(h, 4);
        EXPECT_EQ(alpha, c.alphaFlag);
        uint32_t got = uint32_t(px[3]) << 24 | uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0];
        EXPECT_EQ(got, c.expected);
        EzJp2FreeImage(px);
        // Cut short: refused.
        WriteUser(name, bytes.substr(0, bytes.size() / 2));
        EXPECT_EQ(EzJp2LoadImage(("user:" + name).c_str(), &px, &w, &h, &alpha), 0);
    }
}

TEST_F(FormatsTest, PvrMaskMergeAndAlphaRules)
{
    // 4-4-4-4 file, all channels full; mask 8-8-8-8 with red 255 then 254.
    std::string file = PvrBytes(kPvrRgba4444, 2, 1, 0xF, std::string("\xFF\xFF\xFF\xFF", 4));
    std::string mask = PvrBytes(kPvrRgba8888, 2, 1, 0, std::string("\xFF\0\0\0\xFE\0\0\0", 8));
    TPvrHeader h;
    std::vector<uint8_t> data(file.begin(), file.end()), maskData(mask.begin(), mask.end());
    ASSERT_TRUE(h.Parse(data));
    ASSERT_TRUE(cvPvrMergeMask(h, &data, maskData));
    EXPECT_EQ(data[52] & 0xF, 0xF);
    EXPECT_EQ(data[54] & 0xF, 0x0);
    EXPECT_EQ(data[53], 0xFF); // the colour bits stay
    // A mask of another size is refused.
    std::string small = PvrBytes(kPvrRgba8888, 1, 1, 0, std::string(4, '\xFF'));
    EXPECT_FALSE(cvPvrMergeMask(h, &data, std::vector<uint8_t>(small.begin(), small.end())));
    // 5-6-5 never has alpha; PVRTC only with a non-zero alpha mask.
    TPvrHeader a;
    std::string rgb = PvrBytes(kPvrRgb565, 1, 1, 0xFFFF, std::string(2, '\0'));
    ASSERT_TRUE(a.Parse(std::vector<uint8_t>(rgb.begin(), rgb.end())));
    EXPECT_FALSE(a.HasAlpha());
    std::string tc = PvrBytes(kPvrtc4, 8, 8, 0, std::string(32, '\0'));
    ASSERT_TRUE(a.Parse(std::vector<uint8_t>(tc.begin(), tc.end())));
    EXPECT_FALSE(a.HasAlpha());
}

TEST_F(FormatsTest, EveryFormatLoadsByNameDrawsAndReadsBack)
{
    if (!mGL)
        GTEST_SKIP() << "no GL here";
    // Fixtures: 16 x 16 textures whose every pixel has one colour (red unless stated).
    const std::string red4 = Repeat(PvrtcBlock(0, OpaqueB(31, 0, 0), OpaqueA(31, 0, 0), false), 16);
    const std::string red2 = Repeat(PvrtcBlock(0, OpaqueB(31, 0, 0), OpaqueA(31, 0, 0), false), 8);
    std::string rgba8888, rgb565;
    for (int i = 0; i < 256; ++i) {
        rgba8888 += std::string("\x00\x00\xFF\xFF", 4); // blue
        rgb565 += std::string("\xE0\x07", 2);           // green 0x07E0
    }
    WriteUser("fmt/plain.pvr", PvrBytes(kPvrRgba8888, 16, 16, 0xFF000000u, rgba8888));
    WriteUser("fmt/green.pvr", PvrBytes(kPvrRgb565, 16, 16, 0, rgb565));
    WriteUser("fmt/tc4.pvr", PvrBytes(kPvrtc4, 16, 16, 0, red4 + Repeat(red4.substr(0, 8), 4) /* 8 x 8 level */));
    WriteUser("fmt/tc2.pvr", PvrBytes(kPvrtc2, 16, 16, 0xFF, red2));
    WriteUser("fmt/sized.pvr", PvrBytes(kPvrtc4, 16, 16, 0, red4, 10, 6));
    ASSERT_TRUE(WriteZip(gRoot + "/fmt/zipped.pvz",
                         {{"zipped.pvr", PvrBytes(kPvrRgba8888, 16, 16, 0xFF, rgba8888)}, {"other", "x"}}));
    // The same name as a PNG too: ".pvr" is tried first.
    ASSERT_TRUE(SavePng("user:fmt/plain.png", 16, 16, Solid(16, 16, kGreen)));
    // A ".pvz" inside a pack is a bare zlib stream.
    std::string packDir = gRoot + "/packs";
    filestest::WriteFile(packDir + "/tex.cvp",
                         filestest::BuildPack({{"pk/tile.pvz", ZlibBytes(PvrBytes(kPvrtc4, 16, 16, 0, red4))}}));
    TFile::ScanFolderForResources(str(packDir.c_str()), str("packs:"));
    std::vector<std::vector<int>> planes(3, std::vector<int>(16 * 16, 0));
    std::fill(planes[0].begin(), planes[0].end(), 255);
    WriteUser("fmt/photo2k.jp2", Jp2Bytes(16, 16, planes, 8));
    WriteUser("fmt/opaque.png", PngRgbBytes(16, 16, kYellow));

    struct Case {
        const char* name;
        uint32_t colour;
        uint32_t w, h;
        bool alpha;
    } cases[] = {
        {"user:fmt/plain.png", kGreen, 16, 16, true},
        {"user:fmt/opaque", kYellow, 16, 16, false},
        {"user:fmt/photo2k", kRed, 16, 16, false},
        {"user:fmt/plain", kBlue, 16, 16, true},
        {"user:fmt/green", kGreen, 16, 16, false},
        {"user:fmt/tc4", kRed, 16, 16, false},
        {"user:fmt/tc2", kRed, 16, 16, true},
        {"user:fmt/sized", kRed, 10, 6, false},
        {"user:fmt/zipped", kBlue, 16, 16, true},
        {"pk/tile", kRed, 16, 16, false},
        // Loaded again: a new texture, likely at the dead one's address, must still upload.
        {"user:fmt/photo2k", kRed, 16, 16, false},
    };
    int slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<TSurfaceTexture> t = TSurfaceTexture::Get(str(c.name), true);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->GetWidth(), c.w);
        EXPECT_EQ(t->GetHeight(), c.h);
        EXPECT_EQ(t->HasAlpha(), c.alpha);
        std::vector<uint32_t> px = Pixels(*t);
        ASSERT_EQ(px.size(), size_t(c.w) * c.h);
        EXPECT_EQ(px[px.size() / 2], c.colour);
        const float x = 40.0f * slot++, y = 500.0f;
        rendertest::BeginFrame(kBlack);
        DrawAt(*t, x, y);
        rendertest::EndFrame();
        EXPECT_LE(rendertest::ColourDistance(rendertest::ScreenPixel((int)x + (int)c.w / 2, (int)y + (int)c.h / 2),
                                             c.colour), 2);
        EXPECT_LE(rendertest::ColourDistance(rendertest::ScreenPixel((int)x + (int)c.w + 2, (int)y + 2), kBlack), 2);
    }
    std::shared_ptr<TSurfaceTexture> sized = TSurfaceTexture::Get(str("user:fmt/sized"), true);
    float uv[4];
    bool rotated = true;
    ASSERT_TRUE(sized->GetUV(uv, &rotated));
    EXPECT_FLOAT_EQ(uv[2], 10.0f / 16.0f);
    EXPECT_FLOAT_EQ(uv[3], 6.0f / 16.0f);

    // Memory-only: the first level as pixels of the image size.
    std::shared_ptr<TSurfaceTexture> slow = TSurfaceTexture::Get(str("user:fmt/sized?slow"), true);
    ASSERT_TRUE(slow);
    EXPECT_TRUE(slow->IsSlow());
    std::vector<uint32_t> px = Pixels(*slow);
    ASSERT_EQ(px.size(), 60u);
    EXPECT_EQ(px[59], kRed);

    // Broken files fail the load.
    WriteUser("fmt/broken.pvr", PvrBytes(kPvrRgba8888, 16, 16, 0, rgba8888).substr(0, 300));
    WriteUser("fmt/badzip.pvz", "PK\x03\x04 not really a zip");
    EXPECT_FALSE(TSurfaceTexture::Get(str("user:fmt/broken"), true));
    EXPECT_FALSE(TSurfaceTexture::Get(str("user:fmt/badzip"), true));
    // Larger than the GL's maximum without "autoslow": refused.
    TTexture::SetMaxTextureSize(8);
    EXPECT_FALSE(TSurfaceTexture::Get(str("user:fmt/tc2?x"), true));
}

} // namespace
