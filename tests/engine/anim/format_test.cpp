// The three animation file formats load to the same frames; names resolve in lower case;
// malformed binary files are refused.
#include "anim_fixture.h"

#include "cv/animationinstance.h"

using namespace animtest;

namespace {

// Checks what the formats share. Only the alpha of frame 2 is a parameter, since a version 1
// ".anm" file cannot store it.
void ExpectFrames(TAnimatedTexture& t, float alpha2)
{
    ASSERT_EQ(t.GetNumFrames(), 3);
    EXPECT_EQ(t.GetFrameRect(1), TRect(10, 0, 20, 8));
    // An index below the first frame gives an empty rectangle.
    EXPECT_EQ(t.GetFrameRect(-1), TRect(0, 0, 0, 0));
    // Without an index this is the registration point of the whole sheet, (1, 2); with an index it
    // is the frame's own.
    EXPECT_EQ(t.GetRegistrationPoint(), TPoint(1, 2));
    // The XML text gives regx for f0 only, so there frame 2 has to arrive at 5 without stating it.
    EXPECT_EQ(t.GetRegistrationPoint(2).x, 5);
    int x = 0, y = 0;
    EXPECT_TRUE(t.GetAnchorPoint(1, str("hand"), &x, &y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 3);
    // Null outputs are allowed when the caller only asks whether the anchor exists.
    EXPECT_TRUE(t.GetAnchorPoint(1, str("hand"), nullptr, nullptr));
    EXPECT_FALSE(t.GetAnchorPoint(0, str("hand"), &x, &y));
    EXPECT_FLOAT_EQ(t.GetFrame(2)->mAlpha, alpha2);
}

} // namespace

TEST_F(AnimTest, XmlAniAndAnmLoadTheSameFrames)
{
    mFiles.Add("anims/door.xml", XmlFile(""));
    mFiles.Add("anims/gate.ani", AniFile({}));
    mFiles.Add("anims/old.anm", AnmFile(2, false));

    auto door = TAnimatedTexture::Get(str("Anims/Door"), true);
    ASSERT_TRUE(door);
    EXPECT_EQ(door->mLoadState.load(), TAsset::kLoaded);
    ExpectFrames(*door, 0.5f);
    EXPECT_TRUE(door->GetFrame(2)->HasTransform());
    // Element 4 is the fifth number of xform "1 0 0 1 5 5".
    EXPECT_FLOAT_EQ(door->GetFrame(2)->mTransform[4], 5.0f);
    EXPECT_EQ(door->GetName(), str("anims/door"));
    // The name with its extension leads to the same object as the mixed-case name without one.
    EXPECT_EQ(TAnimatedTexture::Get(str("anims/door.xml"), true), door);

    auto gate = TAnimatedTexture::Get(str("anims/gate"), true);
    ASSERT_TRUE(gate);
    ExpectFrames(*gate, 0.5f);
    // No timeline in the file: the default "main" shows every frame for 50 ms.
    auto main = gate->Get2dAnimation(str("main"));
    ASSERT_TRUE(main);
    EXPECT_EQ(main->GetKeyFrames().size(), 3u);
    EXPECT_EQ(main->GetDefaultFrameTime(), 50u);

    // ".anm" files are never found by name; they are read in the old-script mode when no
    // ".ani" or ".xml" file of the base name exists.
    EXPECT_FALSE(TAnimatedTexture::Get(str("anims/old"), true));
    TPlatform::SetConfig("animreadoldscript", "1");
    TAnimatedTexture::ResetOldScriptMode();
    auto old = std::make_shared<TAnimatedTexture>(str("anims/old"));
    EXPECT_TRUE(old->ParseAnimation(str(), str()));
    ExpectFrames(*old, 0.5f);
    EXPECT_TRUE(old->Get2dAnimation(str("main")));
    mFiles.Add("anims/v1.anm", AnmFile(1, true));
    auto v1 = std::make_shared<TAnimatedTexture>(str("anims/v1"));
    EXPECT_TRUE(v1->ParseAnimation(str(), str()));
    ExpectFrames(*v1, 1.0f);
    EXPECT_FALSE(v1->Get2dAnimation(str("main")));   // ends with "SCRP": no timeline
    EXPECT_EQ(v1->GetData()->mLuaScript, str("print('x')"));
    // The setting and the mode outlast this test, so both are put back for the tests that run
    // after it.
    TPlatform::SetConfig("animreadoldscript", "0");
    TAnimatedTexture::ResetOldScriptMode();
}

TEST_F(AnimTest, AniIsPreferredWhenBothExist)
{
    mFiles.Add("both.xml", XmlFile(""));
    // Only the ".ani" file has a "walk" timeline, so finding it proves which of the two files was
    // read.
    mFiles.Add("both.ani", AniFile({{"walk", 40, {{0, 0, "", "", -2}}}}));
    auto t = TAnimatedTexture::Get(str("both"), true);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->Get2dAnimation(str("walk")));
}

TEST_F(AnimTest, MalformedBinaryFilesAreRefused)
{
    // Each case below damages this valid file in one place. The truncated one loses three of the
    // four bytes of the last key's time, after all frames have been read, and must still end with
    // no frames. The huge string replaces the first length with 0x7FFF, 32767 bytes, far beyond
    // the end of the file.
    std::string good = AniFile({{"walk", 40, {{0, 0, "a", "", 100}}}});
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated", good.substr(0, good.size() - 3)},
        {"bad magic", "aniG" + good.substr(4)},
        {"huge string", good.substr(0, 4) + std::string("\xff\x7f", 2) + good.substr(6)},
        {"negative count", [&] {
             // The offset adds the magic (4), "seq" and "src" with their 2-byte lengths (5 each),
             // four 32-bit numbers (16), "sheet.png" (2 + 9) and the empty string's length (2),
             // which is 43. Two 0xFF bytes there read as a count of -1.
             std::string b = good;
             // the frame count follows the header strings and numbers
             size_t at = 4 + 5 + 5 + 16 + 11 + 2;
             b[at] = '\xff';
             b[at + 1] = '\xff';
             return b;
         }()},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string name = "bad" + std::to_string(n++) + ".ani";
        mFiles.Add(name, c.bytes);
        auto t = std::make_shared<TAnimatedTexture>(str(name.c_str()));
        EXPECT_FALSE(t->ParseFromANI(str(name.c_str()))) << c.what;
        EXPECT_EQ(t->GetData()->mFrames.size(), 0u) << c.what;
    }
    // The first 59 bytes run through the name "sheet.png", so a cut at 60 leaves one byte of the
    // next string's 4-byte length.
    mFiles.Add("cut.anm", AnmFile(2, true).substr(0, 60));
    auto t = std::make_shared<TAnimatedTexture>(str("cut"));
    EXPECT_FALSE(t->ParseFromANM(str("cut.anm")));
}
