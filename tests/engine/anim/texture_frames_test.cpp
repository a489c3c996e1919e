// Animated textures on real textures: frames are proxy textures over the sheet image, a
// sheet with a mask image gets its alpha from the mask, and a texture atlas packs the
// frames (one area for frames with the same rectangle) and hands the animation its proxies.
#include "files_fixture.h"
#include "render_gl.h"
#include "tex_fixtures.h"

#include "cv/animatedtexture.h"
#include "cv/assetmanager.h"
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/proxytexture.h"
#include "cv/textureatlas.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <string>

using namespace ZI50;
using namespace textest;

namespace {

// Three frames of 10 x 8 in a 30 x 8 sheet; the third repeats the first rectangle when
// repeat is set.
std::string Animation(const char* mask, bool repeat)
{
    // A null mask leaves the attribute out. The frames state a registration point of (0, 0), so a
    // frame is placed by its top-left corner, which the pixel positions read back in DrawFrames
    // rely on.
    std::string img = "<img w=\"30\" h=\"8\" name=\"sheet.png\"";
    if (mask)
        img += std::string(" mask=\"") + mask + "\"";
    img += "/>";
    return "<sequence name=\"seq\">" + img +
           "<framelist>"
           "<frame x=\"0\" y=\"0\" w=\"10\" h=\"8\" regx=\"0\" regy=\"0\"/>"
           "<frame x=\"10\" y=\"0\" w=\"10\" h=\"8\" regx=\"0\" regy=\"0\"/>"
           "<frame x=\"" + std::string(repeat ? "0" : "20") + "\" y=\"0\" w=\"10\" h=\"8\" regx=\"0\" regy=\"0\"/>"
           "</framelist></sequence>";
}

// Writes real image and animation files to a temporary directory and draws the loaded animations
// with GL. The frames have plain, different colours, so one pixel from the middle of each tells
// which part of the sheet was drawn.
class AnimFramesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here leaves before the manager is made. TearDown still runs then, and resetting
        // the empty pointer does nothing.
        if (!rendertest::Ready())
            GTEST_SKIP() << "no GL here";
        TPlatform::SetConfig("assetloaderdelay", "0");
        TPlatform::SetConfig("loaderstartdelay", "0");
        // Being static, the directory is made once per process; later tests write the same files
        // into it again.
        static std::string root = filestest::MakeTempDir("animframes");
        TFile::SetUserDataDirs(str(root.c_str()), str(root.c_str()), str(root.c_str()));
        // The result is not checked, because from the second test on the directory already exists
        // and the call fails harmlessly.
        mkdir((root + "/anims").c_str(), 0755);
        mManager.reset(new TAssetManager);
        mManager->Idle();
        // Sheet: red, green, blue frames; mask: the first frame transparent.
        std::vector<unsigned char> sheet = Solid(30, 8, kRed), mask = Solid(30, 8, kWhite);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 30; ++x) {
                // Four bytes per pixel, row by row: pixel (10, 1) starts at (30 + 10) * 4 = 160.
                // The three colour bytes are set below with the lowest byte of the constant first,
                // and the fourth keeps the value from Solid.
                unsigned char* p = &sheet[(size_t(y) * 30 + x) * 4];
                uint32_t c = x < 10 ? kRed : x < 20 ? kGreen : kBlue;
                p[0] = c & 0xFF;
                p[1] = (c >> 8) & 0xFF;
                p[2] = (c >> 16) & 0xFF;
                // Clearing the third colour byte alone turns the white mask yellow over the first
                // frame, and the masked test expects that to be enough to hide it.
                if (x < 10)
                    mask[(size_t(y) * 30 + x) * 4 + 2] = 0;
            }
        ASSERT_TRUE(SavePng("user:anims/sheet.png", 30, 8, sheet));
        ASSERT_TRUE(SavePng("user:anims/sheetmask.png", 30, 8, mask));
        Write("user:anims/walk.xml", Animation(nullptr, false));
        Write("user:anims/masked.xml", Animation("sheetmask.png", false));
        Write("user:anims/dup.xml", Animation(nullptr, true));
    }
    void TearDown() override { mManager.reset(); }
    static void Write(const char* name, const std::string& text)
    {
        TFile f;
        ASSERT_TRUE(f.Open(str(name), kFileWrite));
        f.Write(text.data(), text.size());
    }
    // Draws each frame with its top-left corner at (40 * frame, 0) on grey and reads the
    // middle of each back.
    std::vector<uint32_t> DrawFrames(TAnimatedTexture& animation)
    {
        // The grey background is also the colour expected where a frame is fully transparent.
        rendertest::BeginFrame(0xFF808080u);
        for (int f = 0; f < 3; ++f) {
            animation.SetCurrentFrame(f);
            // Steps of 40 keep the frames, 10 wide, well apart, so a frame drawn with a wrong
            // width does not easily reach its neighbour.
            DrawAt(animation, 40.0f * f, 0.0f);
        }
        rendertest::EndFrame();
        std::vector<uint32_t> out;
        // The pixels are read after the frame has ended. The middle of frame 2, which covers x
        // from 80 to 90, is at (85, 4).
        for (int f = 0; f < 3; ++f)
            out.push_back(rendertest::ScreenPixel(40 * f + 5, 4));
        return out;
    }
    std::unique_ptr<TAssetManager> mManager;
};

TEST_F(AnimFramesTest, FramesAreProxiesIntoTheSheetAndMasksGiveAlpha)
{
    // Both animations use the same sheet. With the mask, frame 0 must let the grey background
    // through while the other two keep their colours.
    struct Case {
        const char* name;
        uint32_t expected[3];
    } cases[] = {
        {"user:anims/walk", {kRed, kGreen, kBlue}},
        {"user:anims/masked", {0xFF808080u, kGreen, kBlue}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<TAnimatedTexture> animation = TAnimatedTexture::Get(str(c.name), true);
        ASSERT_TRUE(animation);
        ASSERT_EQ(animation->mLoadState.load(), TAsset::kLoaded);
        animation->SetCurrentFrame(1);
        std::shared_ptr<TProxyTexture> frame = cvAssetCast<TProxyTexture>(animation->GetCurrentFrameTexture());
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->GetRect(), TRect(10, 0, 20, 8));
        // A frame can also be looked up as a texture of its own, by the animation's name and the
        // index in brackets, and this gives the same proxy object.
        EXPECT_EQ(TTexture::InternalGet(str(c.name) + "[1]"), frame);
        // Expected with and without a mask.
        EXPECT_TRUE(animation->HasAlpha());
        std::vector<uint32_t> seen = DrawFrames(*animation);
        for (int f = 0; f < 3; ++f)
            EXPECT_LE(rendertest::ColourDistance(seen[(size_t)f], c.expected[f]), 3) << "frame " << f;
    }
}

TEST_F(AnimFramesTest, AnAtlasPacksTheFramesAndTheAnimationDrawsFromIt)
{
    std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create(str("frames"));
    // Adding the animation by its name brings in its frames. The atlas is built before the test
    // asks for the animation, which then has to use the proxies made by the atlas.
    atlas->Add(str("user:anims/dup"));
    atlas->BuildAtlas(true);
    // Checked straight after the build, with no wait in between.
    ASSERT_EQ(atlas->mLoadState.load(), TAsset::kLoaded);
    ASSERT_EQ(atlas->GetBackingTextures().size(), 1u);
    std::shared_ptr<TTexture> backing = atlas->GetBackingTextures()[0];

    // Frames 0 and 2 show the same rectangle of the sheet: one packed area, two proxies.
    auto f0 = cvAssetCast<TProxyTexture>(TTexture::InternalGet(str("user:anims/dup[0]")));
    auto f2 = cvAssetCast<TProxyTexture>(TTexture::InternalGet(str("user:anims/dup[2]")));
    ASSERT_TRUE(f0 && f2);
    // The proxies stay separate objects even though they share a rectangle, so each frame keeps
    // its own name.
    EXPECT_NE(f0, f2);
    EXPECT_EQ(f0->GetRect(), f2->GetRect());
    EXPECT_EQ(f0->GetBackingTexture(), backing);

    std::shared_ptr<TAnimatedTexture> animation = TAnimatedTexture::Get(str("user:anims/dup"), true);
    ASSERT_TRUE(animation);
    animation->SetCurrentFrame(2);
    // The animation must hand out the very proxy found by name above, not another one over the
    // original sheet.
    EXPECT_EQ(animation->GetCurrentFrameTexture(), f2);
    std::vector<uint32_t> seen = DrawFrames(*animation);
    // Frame 2 repeats the first rectangle, so it is red here; blue would mean that the third part
    // of the sheet was drawn.
    const uint32_t expected[3] = {kRed, kGreen, kRed};
    for (int f = 0; f < 3; ++f)
        EXPECT_LE(rendertest::ColourDistance(seen[(size_t)f], expected[f]), 3) << "frame " << f;
}

} // namespace
