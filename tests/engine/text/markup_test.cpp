// Markup: tag reading and recognition, attributes matched as names, colour values, stack
// limits, size clamping and the escape for outside text.
#include "cv/richtext.h"

#include <gtest/gtest.h>

using namespace ZI50;

namespace {

// Feeds tag strings to the markup parser as code points and checks what it recognises and stores.
// Static helpers cut out a tag, name it and look up its attributes, while a text state object
// keeps the font stack and outline settings that successive tags change. Colour parsing and
// escaping are free functions tested on their own.
TTextState::ETag TagOf(const char* text)
{
    std::string c, t;
    auto cps = cvToCodePoints(str(text));
    if (TTextState::GetTag(cps, 0, &c, &t) < 0)
        return TTextState::kTagNone;
    return TTextState::IsTag(c);
}

TEST(Markup, TagsAreRecognisedInTableOrder)
{
    // Case is ignored and longer words can match by their beginning, as "bold" does for b and
    // "img" for i. "br" must still win over b, and an unclosed tag is none at all.
    struct { const char* text; TTextState::ETag tag; } cases[] = {
        {"<br>", TTextState::kTagBr},     {"<BR pad='3'>", TTextState::kTagBr},
        {"</p>", TTextState::kTagEndP},   {"<a id='x'>", TTextState::kTagA},
        {"</a>", TTextState::kTagEndA},   {"<b>", TTextState::kTagB},
        {"<bold>", TTextState::kTagB},    {"<img>", TTextState::kTagI},
        {"</u>", TTextState::kTagEndU},   {"<cursor>", TTextState::kTagCursor},
        {"<center>", TTextState::kTagCenter}, {"</right>", TTextState::kTagEndRight},
        {"<font size='20'>", TTextState::kTagFont}, {"</outline>", TTextState::kTagEndOutline},
        {"<tab pos='40'>", TTextState::kTagTab}, {"<zap>", TTextState::kTagNone},
        {"<b", TTextState::kTagNone},
    };
    for (auto& c : cases)
        EXPECT_EQ(TagOf(c.text), c.tag) << c.text;
}

TEST(Markup, AttributeNamesAreMatchedWhole)
{
    std::string c, t, v;
    // Either kind of quote works, and blanks may surround the equals sign.
    auto cps = cvToCodePoints(str("<font face='MyColor.mvec' size = \"20\">"));
    ASSERT_GT(TTextState::GetTag(cps, 0, &c, &t), 0);
    EXPECT_FALSE(TTextState::GetAttribute(t, "color", &v));  // "color" only inside a value
    ASSERT_TRUE(TTextState::GetAttribute(t, "face", &v));
    EXPECT_EQ(v, "MyColor.mvec");  // values keep their case
    ASSERT_TRUE(TTextState::GetAttribute(t, "size", &v));
    EXPECT_EQ(v, "20");
    cps = cvToCodePoints(str("<font size=20>"));
    TTextState::GetTag(cps, 0, &c, &t);
    EXPECT_FALSE(TTextState::GetAttribute(t, "size", &v));  // unquoted values are not values
}

TEST(Markup, ColourValues)
{
    // Eight digits carry alpha last without a hash and first with one. When alpha is refused, the
    // last six digits are the colour and it is opaque, as it is with six digits.
    struct { const char* v; bool alpha; uint32_t argb; } cases[] = {
        {"ff000080", true, 0x80FF0000u}, {"#ff000080", true, 0xFF000080u},
        {"ff0000", true, 0xFFFF0000u},   {"#00ff00", true, 0xFF00FF00u},
        {"ff000080", false, 0xFF000080u},
    };
    for (auto& c : cases)
        EXPECT_EQ(TColor32(cvParseMarkupColor(c.v, c.alpha)).argb, c.argb) << c.v;
}

TEST(Markup, StacksHoldThirtyTwoEntriesAndSizesAreClamped)
{
    TTextState st;
    st.mFonts[0].size = 16;
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "<font size='" + std::to_string(20 + i) + "'>";
    auto cps = cvToCodePoints(str(text));
    TTextState::TTagResult r;
    // ParseTag returns the index to continue from, and a negative result ends the loop.
    for (int i = 0; i >= 0 && i < (int)cps.size();)
        i = st.ParseTag(cps, i, &r);
    // Slot 0 holds the base font, so 31 of the 40 tags fit. The last one kept has i = 30 and size
    // 50, and the other nine are dropped.
    EXPECT_EQ(st.mFontTop, 31);
    EXPECT_EQ(st.Top().size, 20 + 30);
    // More closing tags than stored entries: the surplus ones must leave the base font in place.
    for (int i = 0; i < 40; ++i) {
        auto close = cvToCodePoints(str("</font>"));
        st.ParseTag(close, 0, &r);
    }
    EXPECT_EQ(st.mFontTop, 0);
    auto huge = cvToCodePoints(str("<font size='500000'>"));
    st.ParseTag(huge, 0, &r);
    EXPECT_EQ(st.Top().size, kMaxFontSize);
    auto outline = cvToCodePoints(str("<outline size='9999' color='ff0000' track='wide'>"));
    st.ParseTag(outline, 0, &r);
    EXPECT_EQ(st.mOutlineSize, kMaxOutlineSize);
    EXPECT_EQ(st.mTrack, 1);
}

TEST(Markup, EscapedTextPrintsAsWritten)
{
    // Without the C++ escapes, a<b>c\d becomes a\<b>c\\d: the opening bracket and the backslash
    // each gain a backslash, the closing bracket does not.
    EXPECT_EQ(cvEscapeMarkup(str("a<b>c\\d")), str("a\\<b>c\\\\d"));
    EXPECT_EQ(cvEscapeMarkup(str("plain")), str("plain"));
}

TEST(Markup, OverlongTagEndsAfter128Characters)
{
    std::string text = "<" + std::string(200, 'x') + ">";
    auto cps = cvToCodePoints(str(text));
    std::string c, t;
    // The tag is 202 characters long, yet reading stops at index 128 and does not report failure.
    EXPECT_EQ(TTextState::GetTag(cps, 0, &c, &t), 128);
}

} // namespace
