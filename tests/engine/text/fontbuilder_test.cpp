// The font builder's output: built from DejaVu Sans, it covers printable ASCII and
// Latin-1, loads, and every visible glyph leaves ink when rasterised.
#include "cv/font.h"
#include "cv/minivecdraw.h"
#include "text_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace ZI50;

namespace {

// Runs the font builder as a separate program on a system font, loads the file it writes into a
// font object, and feeds each glyph's outline to the mini vector drawer. Drawing into small
// in-memory textures means no GL is needed, and any inked pixel counts as proof that the outline
// is usable.
TEST(FontBuilder, OutputCoversAsciiAndLatin1AndRenders)
{
    const std::string tool = std::string(VANTREL_BINARY_DIR) + "/tools/fontbuilder/fontbuilder";
    const char* ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::ifstream(tool).good() || !std::ifstream(ttf).good())
        GTEST_SKIP() << "font builder or DejaVu not available";
    const std::string out = testing::TempDir() + "fb_test.mvec";
    ASSERT_EQ(std::system((tool + " " + ttf + " " + out + " > /dev/null").c_str()), 0);
    std::ifstream in(out, std::ios::binary);
    // The parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TMvecFont font(image.data(), image.size());
    ASSERT_GT(font.GetGlyphCount(), 180);

    TCvMiniVecDraw::DestroyInstance();
    TCvMiniVecDraw* md = TCvMiniVecDraw::GetInstance();
    md->mBlendReplace = true;
    md->SetColor(1, TColor(0, 0, 0, 1), 1);
    // Ascent plus descent becomes 0.8 * 24 * 4 = 76.8 units, whatever units the font uses.
    const float scale = 0.8f * 24 * 4 / (font.GetAscent() + font.GetDescent());
    md->mXScale = md->mYScale = scale;
    for (uint32_t c = 0x20; c <= 0xFF; ++c) {
        if (c > 0x7E && c < 0xA0)
            continue;
        int g = font.GetGlyphIndex(c);
        ASSERT_GE(g, 0) << "U+" << std::hex << c;
        if (c == 0x20 || c == 0xA0)
            continue;  // blanks have no ink
        // A new texture per glyph, so ink left by an earlier one cannot satisfy the check.
        auto tex = std::make_shared<texttest::TMemTexture>(48, 48);
        md->Start(8, 32, tex);
        md->Draw(font.GetGlyphData(g), font.GetGlyphDataSize(g), 0, 0);
        md->Stop();
        EXPECT_GT(tex->Inked(), 0) << "U+" << std::hex << c;
    }
    TCvMiniVecDraw::DestroyInstance();
    std::remove(out.c_str());
}

} // namespace
