// Vector fonts: the built-in font's coverage and metrics, the font cache's fallbacks, and
// malformed ".mvec" images (counts and offsets beyond the data are refused).
#include "cv/file.h"
#include "cv/font.h"
#include "text_fixtures.h"

#include <gtest/gtest.h>
#include <cstring>
#include <utility>

using namespace ZI50;

namespace {

class FontCacheTest : public ::testing::Test {
protected:
    void SetUp() override { TFontData::DestroyInstance(); }
    void TearDown() override
    {
        TFile::AddMemoryFile(str("fonts/default.mvec"), nullptr, 0);
        TFontData::DestroyInstance();
    }
};

TEST(BuiltInFont, CoversPrintableAsciiAndLatin1)
{
    std::vector<uint8_t> image;
    ASSERT_TRUE(cvGetBuiltInFont(&image));
    TMvecFont font(image.data(), image.size());
    for (uint32_t c = 0x20; c <= 0x7E; ++c)
        EXPECT_GE(font.GetGlyphIndex(c), 0) << "U+" << std::hex << c;
    for (uint32_t c = 0xA1; c <= 0xFF; ++c)
        EXPECT_GE(font.GetGlyphIndex(c), 0) << "U+" << std::hex << c;
    EXPECT_GE(font.GetGlyphIndex(0x20AC), 0);  // euro sign
    EXPECT_GT(font.GetAscent(), 0);
    EXPECT_GT(font.GetDescent(), 0);
    EXPECT_FLOAT_EQ(TMvecFont::GetLinePercent(), 0.8f);
    EXPECT_NEAR(font.GetLeading(true), 3 * font.GetLeading(false), 1e-4);
    EXPECT_EQ(font.GetGlyphIndex(0x10), -1);
    EXPECT_EQ(font.GetGlyphIndex(0x10FFFF), -1);
    // Every glyph's outline is readable to its end command.
    for (int i = 0; i < font.GetGlyphCount(); ++i) {
        const uint8_t* p = font.GetGlyphData(i);
        ASSERT_NE(p, nullptr);
        EXPECT_GT(font.GetGlyphDataSize(i), 0u);
    }
    EXPECT_FLOAT_EQ(font.GetGlyphScaleY(font.GetGlyphIndex('a')), 1.0f);
}

TEST(MvecFont, FitFactorSqueezesTallGlyphs)
{
    auto img = texttest::MakeBoxFont({{'W', 0, -40, 30, 0, 32}, {'g', 0, -10, 20, 10, 22},
                                      {0x222B, 0, -100, 10, 60, 12}});
    TMvecFont font(img.data(), img.size());
    EXPECT_FLOAT_EQ(font.GetAscent(), 40);
    EXPECT_FLOAT_EQ(font.GetDescent(), 10);
    EXPECT_FLOAT_EQ(font.GetGlyphScaleY(font.GetGlyphIndex('W')), 1.0f);
    EXPECT_LT(font.GetGlyphScaleY(font.GetGlyphIndex(0x222B)), 1.0f);
    EXPECT_FLOAT_EQ(font.GetGlyphScaleY(-1), 1.0f);
    EXPECT_EQ(font.GetGlyphData(3), nullptr);
    EXPECT_FLOAT_EQ(font.GetGlyphAdvance(99), 0.0f);
}

TEST(MvecFont, MalformedImagesAreRefused)
{
    auto good = texttest::MakeBoxFont({{'A', 0, -10, 10, 0, 12}, {'B', 0, -10, 10, 0, 12}});
    {   // wrong magic
        auto bad = good;
        bad[0] = 'X';
        TMvecFont f(bad.data(), bad.size());
        EXPECT_EQ(f.GetGlyphCount(), 0);
    }
    {   // glyph count larger than the table that fits
        auto bad = good;
        bad[4] = 0xFF;
        bad[5] = 0x7F;
        TMvecFont f(bad.data(), bad.size());
        EXPECT_EQ(f.GetGlyphCount(), 0);
    }
    {   // second outline offset beyond the file: that glyph is dropped
        auto bad = good;
        bad[12 + 18 + 14] = 0xFF;
        bad[12 + 18 + 17] = 0x7F;
        TMvecFont f(bad.data(), bad.size());
        EXPECT_EQ(f.GetGlyphCount(), 1);
        EXPECT_EQ(f.GetGlyphIndex('B'), -1);
    }
    {   // cut inside the outlines: offsets stay inside, sizes end at the data's end
        auto cut = good;
        cut.resize(cut.size() - 5);
        TMvecFont f(cut.data(), cut.size());
        ASSERT_EQ(f.GetGlyphCount(), 2);
        int b = f.GetGlyphIndex('B');
        const uint8_t* base = f.GetGlyphData(0) - 48;  // first outline follows two records
        EXPECT_EQ(f.GetGlyphData(b) + f.GetGlyphDataSize(b), base + cut.size());
    }
    TMvecFont none(nullptr, 0);
    EXPECT_EQ(none.GetGlyphCount(), 0);
}

TEST_F(FontCacheTest, DefaultNameIsLoadedOnce)
{
    TFontData* fd = TFontData::GetInstance();
    TMvecFont* a = fd->GetMvec(str("__DEFAULT"));
    EXPECT_EQ(a, fd->GetMvec(str("__DEFAULT")));
    EXPECT_GT(a->GetGlyphCount(), 400);
}

// The built-in font answers every code point it is made for; those DejaVu does
// not draw come from a second font with real outlines, the invisible
// direction marks take no room, and the code points Unicode leaves unassigned
// show the missing-glyph box.
TEST_F(FontCacheTest, BuiltInFontCoversEveryListedCodePoint)
{
    TMvecFont* f = TFontData::GetInstance()->GetMvec(str("__DEFAULT"));
    const std::pair<unsigned, unsigned> ranges[] = {{0x20, 0x7E},     {0xA1, 0xFF},     {0x2C6, 0x2C6},
                                                    {0x2DC, 0x2DC},   {0x200E, 0x2027}, {0x202A, 0x206F},
                                                    {0x20A0, 0x20CF}, {0x2100, 0x2183}};
    int listed = 0;
    for (const auto& r : ranges)
        for (unsigned cp = r.first; cp <= r.second; ++cp, ++listed)
            EXPECT_GE(f->GetGlyphIndex(cp), 0) << std::hex << cp;
    EXPECT_EQ(listed, 468);
    for (unsigned cp : {0x20B6u, 0x20B7u, 0x20BBu, 0x20BCu, 0x20BEu, 0x20BFu, 0x210Au, 0x214Au, 0x214Cu,
                        0x214Du, 0x214Fu}) {
        const int i = f->GetGlyphIndex(cp);
        EXPECT_GT(f->GetGlyphMaxX(i), f->GetGlyphMinX(i)) << std::hex << cp;
        EXPECT_GT(f->GetGlyphAdvance(i), 0.0f) << std::hex << cp;
    }
    for (unsigned cp : {0x2066u, 0x2069u})
        EXPECT_EQ(f->GetGlyphAdvance(f->GetGlyphIndex(cp)), 0.0f) << std::hex << cp;
    // Unassigned: the box, the same outline whatever the code point.
    const int box = f->GetGlyphIndex(0x20CF), other = f->GetGlyphIndex(0x2065);
    EXPECT_GT(f->GetGlyphMaxX(box), f->GetGlyphMinX(box));
    EXPECT_EQ(f->GetGlyphMaxX(box), f->GetGlyphMaxX(other));
    EXPECT_EQ(f->GetGlyphAdvance(box), f->GetGlyphAdvance(other));
    ASSERT_GE(f->GetGlyphDataSize(other), 24u);
    EXPECT_EQ(0, memcmp(f->GetGlyphData(box), f->GetGlyphData(other), 24));
}

TEST_F(FontCacheTest, MissingFontFallsBackToBuiltInWithoutDefaultFile)
{
    TFontData* fd = TFontData::GetInstance();
    testing::internal::CaptureStderr();
    TMvecFont* f = fd->GetMvec(str("fonts/nothere.mvec"));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Font fonts/nothere.mvec not found.  Using default.mvec."), std::string::npos);
    EXPECT_NE(log.find("Using Vantrel internal font."), std::string::npos);
    EXPECT_GE(f->GetGlyphIndex('A'), 0);
    EXPECT_NE(f, fd->GetMvec(str("__DEFAULT")));
    testing::internal::CaptureStderr();
    EXPECT_EQ(f, fd->GetMvec(str("fonts/nothere.mvec")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(FontCacheTest, MissingFontUsesDefaultFileWhenPresent)
{
    static std::vector<uint8_t> img = texttest::MakeBoxFont({{'W', 0, -40, 30, 0, 32}});
    TFile::AddMemoryFile(str("fonts/default.mvec"), img.data(), (unsigned)img.size());
    TMvecFont* f = TFontData::GetInstance()->GetMvec(str("fonts/other.mvec"));
    EXPECT_EQ(f->GetGlyphCount(), 1);
    EXPECT_GE(f->GetGlyphIndex('W'), 0);
}

} // namespace
