// Texture maps from XML and ".ani" files, frame lookups by name and number,
// damaged files, and the factory's sprites cut from a map.
#include "lua_testutil.h"
#include "media_fixture.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/texturemap.h"
#include <cstring>

using mediatest::AssetTest;

namespace {

// Little-endian writer of the ".ani" layout.
class Bytes
{
public:
    // Appends bytes with no length in front, as the four-character magic needs. Like the other
    // writers it returns the object, so a chain of calls reads in file order.
    Bytes& raw(const std::string& s) { mData += s; return *this; }
    Bytes& i32(int32_t v)
    {
        // The low byte goes first. The shift works on uint32_t, so a negative value is written as
        // its two's complement bits without shifting a signed number.
        for (int i = 0; i < 4; ++i)
            mData += char((uint32_t(v) >> (8 * i)) & 0xFF);
        return *this;
    }
    // The casts to uint16_t keep sign bits out of the high byte: -5 is 0xFFFB and is written as FB
    // FF.
    Bytes& i16(int16_t v) { mData += char(uint16_t(v) & 0xFF); mData += char(uint16_t(v) >> 8); return *this; }
    // memcpy takes the bit pattern, not a rounded number: 1.0f is 0x3F800000 and is written as 00
    // 00 80 3F.
    Bytes& f32(float f) { int32_t b; std::memcpy(&b, &f, 4); return i32(b); }
    // A 16-bit length, then the bytes with no terminator. "door.png" becomes 08 00 and eight
    // characters; an empty string is just two zero bytes. The length must fit in int16_t.
    Bytes& s16(const std::string& s) { i16((int16_t)s.size()); return raw(s); }
    std::string data() const { return mData; }

private:
    std::string mData;
};

// Frames "door.png" (10, 20, 30 x 40, reg 5, 6) and "window.png" with an
// anchor, then a timeline section the map never reads.
std::string aniMap(const std::string& mask = "")
{
    Bytes b;
    // With an empty mask this header takes 43 bytes. The damaged-file cases cut the result at
    // fixed offsets, so a change of length here moves those cuts.
    b.raw("aniF").s16("seq").s16("src").i32(1).i32(2).i32(64).i32(64).s16("atlas.png").s16(mask);
    // Must equal the number of frame records that follow, since the records carry no end mark.
    b.i16(2);
    b.i32(10).i32(20).i32(30).i32(40).s16("door.png").f32(1).i32(5).i32(6);
    // Six floats and then the anchor count, here 0. expectDoor wants a default matrix for this
    // frame in spite of the odd first float.
    b.f32(-10000000.0f).f32(0).f32(0).f32(0).f32(0).f32(0).i16(0);
    b.i32(40).i32(0).i32(8).i32(8).s16("window.png").f32(0.5f).i32(1).i32(2);
    // Anchor count 1, so one name and two integers follow before the next section starts.
    b.f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).i16(1).s16("hinge").i32(3).i32(4);
    b.i16(1).s16("main").i32(50).i16(0);
    return b.data();
}

// Holds "door.png" twice to show which one a name lookup picks, and leaves the registration point
// off "window.png" to show its default.
const char* kXmlMap =
    "<sequence name=\"buttons\">"
    "<img name=\"ignored.png\" w=\"64\" h=\"64\"/>"
    "<framelist>"
    "<frame name=\"door.png\" x=\"10\" y=\"20\" w=\"30\" h=\"40\" regx=\"5\" regy=\"6\" alpha=\"0.5\"/>"
    "<frame name=\"window.png\" x=\"40\" y=\"0\" w=\"8\" h=\"8\"><anchor name=\"a\" x=\"1\" y=\"1\"/></frame>"
    "<frame name=\"door.png\" x=\"0\" y=\"0\" w=\"1\" h=\"1\"/>"
    "</framelist>"
    "<timeline name=\"main\"><keyframe frame=\"1\"/></timeline>"
    "</sequence>";

// Shared by the XML and ".ani" tests, so both forms must give the same spec. The rectangle holds
// edges, not a size: right is 10 + 30 = 40 and bottom is 20 + 40 = 60.
void expectDoor(const ZI50::TDrawSpec& spec)
{
    EXPECT_EQ(spec.mSourceRect.left, 10);
    EXPECT_EQ(spec.mSourceRect.top, 20);
    EXPECT_EQ(spec.mSourceRect.right, 40);
    EXPECT_EQ(spec.mSourceRect.bottom, 60);
    EXPECT_FLOAT_EQ(spec.mCenter.x, 5.0f);
    EXPECT_FLOAT_EQ(spec.mCenter.y, 6.0f);
    EXPECT_EQ(spec.mFlags, 12u);
    EXPECT_EQ(spec.mMatrix, ZI50::TMat3());
    // The XML frame says alpha 0.5, yet the spec is expected to stay at 1.
    EXPECT_FLOAT_EQ(spec.mAlpha, 1.0f);
}

// What a lookup gives for an unknown name or number. The flags of 0 tell it from a found frame,
// where expectDoor wants 12.
void expectDefault(const ZI50::TDrawSpec& spec)
{
    EXPECT_EQ(spec.mFlags, 0u);
    EXPECT_EQ(spec.mSourceRect.right, 0);
    EXPECT_FLOAT_EQ(spec.mCenter.x, 0.0f);
}

} // namespace

class TextureMapTest : public AssetTest
{
protected:
    void SetUp() override
    {
        AssetTest::SetUp();
        // Registered without an extension because the map derives its image name from its own
        // path: "maps/atlas.xml" looks for "maps/atlas".
        mAtlas = AddTexture("maps/atlas", 64, 64);
    }
    std::shared_ptr<mediatest::FakeTexture> mAtlas;
};

TEST_F(TextureMapTest, XmlMapListsFramesByNameWithoutExtensionAndByNumber)
{
    mFiles.Add("maps/atlas.xml", kXmlMap);
    KTextureMap map("maps/atlas.xml");
    // The second "door.png" still counts and keeps its number, although its name leads to the
    // first.
    EXPECT_EQ(map.getFrameCount(), 3u);
    // Neither "ignored.png" in the XML nor the "buttons" sequence name plays a part here.
    EXPECT_EQ(map.getImageName(), "maps/atlas");
    EXPECT_EQ(map.GetTexture(), mAtlas);
    EXPECT_TRUE(map.ExistsDrawSpec("door"));
    EXPECT_FALSE(map.ExistsDrawSpec("door.png"));
    EXPECT_FALSE(map.ExistsDrawSpec("Door"));
    expectDoor(map.GetDrawSpec("door"));  // the first of two frames of that name
    expectDoor(map.GetDrawSpec(1));
    // 40 + 8 = 48, the right edge of "window.png".
    EXPECT_EQ(map.GetDrawSpec(2).mSourceRect.right, 48);
    EXPECT_FLOAT_EQ(map.GetDrawSpec(2).mCenter.x, 0.0f);  // no registration point given
    // Numbers start at 1, so with three frames 0 and 4 are the nearest ones outside.
    for (int outside : {0, -1, 4})
        expectDefault(map.GetDrawSpec(outside));
    expectDefault(map.GetDrawSpec("missing"));
}

TEST_F(TextureMapTest, AniMapIsReadWhenOnlyTheAniFormExists)
{
    // The map below is asked for as ".xml", a file this test does not add.
    mFiles.Add("maps/atlas.ani", aniMap());
    KTextureMap map("maps/atlas.xml");
    ASSERT_EQ(map.getFrameCount(), 2u);
    EXPECT_EQ(map.getImageName(), "maps/atlas");
    EXPECT_EQ(map.GetTexture(), mAtlas);
    EXPECT_TRUE(map.getMaskName().empty());
    expectDoor(map.GetDrawSpec("door"));
    EXPECT_EQ(map.GetDrawSpec("window").mSourceRect.left, 40);
    EXPECT_FLOAT_EQ(map.GetDrawSpec("window").mCenter.y, 2.0f);
}

TEST_F(TextureMapTest, MaskNameFollowsTheWholeFileName)
{
    mFiles.Add("maps/masked.ani", aniMap("_alpha.png"));
    KTextureMap map("maps/masked.ani");
    // The mask string is joined to the full path with ".ani" kept, unlike the image name, which
    // drops the extension.
    EXPECT_EQ(map.getMaskName(), "maps/masked.ani_alpha.png");
    EXPECT_EQ(map.getFrameCount(), 2u);
}

TEST_F(TextureMapTest, DamagedFilesLeaveTheMapEmpty)
{
    luatest::DbgLines lines;
    const std::string whole = aniMap();
    // Each case breaks one step of the read. "aniF" read low byte first is 0x46696e61, so "aniG"
    // gives 0x47696e61. The frame list starts at byte 45, and a cut at 80 falls inside the first
    // frame's last registration number. The last case gives a string length of -5.
    struct Case {
        const char* name;
        std::string bytes;
        const char* line;
    } cases[] = {
        {"maps/magic.ani", "aniG" + whole.substr(4), "header (expected 0x46696e61, found 0x47696e61)"},
        {"maps/short.ani", "an", "ERROR: Invalid .ani file maps/short.ani -- header"},
        {"maps/cut.ani", whole.substr(0, 80), "ends inside its frame list"},
        {"maps/negative.ani", Bytes().raw("aniF").i16(-5).data(), "ends inside its frame list"},
    };
    for (const Case& c : cases) {
        mFiles.Add(c.name, c.bytes);
        // Cleared for each file, so the counts below cover this map alone.
        lines.Clear();
        KTextureMap map(c.name);
        EXPECT_EQ(map.getFrameCount(), 0u) << c.name;
        EXPECT_FALSE(map.GetTexture()) << c.name;
        EXPECT_FALSE(map.ExistsDrawSpec("door")) << c.name;
        EXPECT_EQ(lines.Count(c.line), 1) << c.name;
        // One line about the file (the loader thread may log its own start meanwhile).
        EXPECT_EQ(lines.Count(c.name), 1) << c.name;
    }

    // XML that does not parse, or lacks the "sequence" root, and missing files.
    mFiles.Add("maps/broken.xml", "<sequence><framelist>");
    // Well-formed and with a frame inside, so only the wrong root can be the cause of its zero
    // frames.
    mFiles.Add("maps/other.xml", "<animation><framelist><frame name=\"door.png\"/></framelist></animation>");
    for (const char* name : {"maps/broken.xml", "maps/other.xml", "maps/nothing.xml"}) {
        KTextureMap map(name);
        EXPECT_EQ(map.getFrameCount(), 0u) << name;
        expectDefault(map.GetDrawSpec(1));
    }
}

TEST_F(TextureMapTest, FactoryCutsSpritesFromAMap)
{
    mFiles.Add("maps/atlas.xml", kXmlMap);
    auto door = KFactory::createSpriteFromMap("maps/atlas.xml", "door");
    ASSERT_TRUE(door);
    EXPECT_EQ(door->GetTexture(), mAtlas);
    expectDoor(door->mDrawSpec);
    EXPECT_EQ(door->GetLayer(), 1);
    EXPECT_TRUE(door->IsVisible());
    EXPECT_FLOAT_EQ(door->getLocation().x, 0.0f);

    // A name the map does not list gives a null sprite, not one with a default spec; the same
    // holds for a map that was never added.
    EXPECT_FALSE(KFactory::createSpriteFromMap("maps/atlas.xml", "door.png"));
    EXPECT_FALSE(KFactory::createSpriteFromMap("maps/none.xml", "door"));

    auto second = KFactory::createSpriteFromMap("maps/atlas.xml", 2);
    EXPECT_EQ(second->mDrawSpec.mSourceRect.left, 40);
    // Number 0 gives the whole atlas.
    auto whole = KFactory::createSpriteFromMap("maps/atlas.xml", 0);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->GetTexture(), mAtlas);
    EXPECT_EQ(whole->mDrawSpec.mFlags, 0u);
}
