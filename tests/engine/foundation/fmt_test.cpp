// Typed formatting (str::getFormatted / format) and the C-varargs path
// (getFormattedUnsafe): every conversion letter against every argument type,
// argument selection, literal percent signs and long results.
#include "cv/str.h"
#include "cv/unit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace ZI50;

namespace {

// Used here through pointers alone. No Widget object is made, and addresses such as 0x1a2b are
// cast from numbers, so the formatter may print them but must not read through them.
struct Widget
{
    int x;
};

// 65 is the code of 'A', which lets the enum row in the type table share its expected results with
// the plain numbers.
enum EColour
{
    kRed = 3,
    kLetterA = 65
};
// A scoped enumeration does not convert to int by itself, so the formatter has to convert it
// explicitly. Its base is unsigned char, yet %d has to give the number 7 and not the character
// with code 7.
enum class EShape : unsigned char
{
    kSquare = 7
};

}  // namespace

TEST(Format, OrderAndMissingArguments)
{
    EXPECT_EQ(str("3-4"), str::getFormatted("%d-%d", 3, 4));
    EXPECT_EQ(str("3 4 3"), str::getFormatted("%d %d %d", 3, 4));  // a missing argument renders the first
    // %d takes the 7. %x and %s then find no argument left and both fall back to the first one.
    EXPECT_EQ(str("7 7 7"), str::getFormatted("%d %x %s", 7));
    EXPECT_EQ(str("1"), str::getFormatted("%d", 1, 2, 3));  // extra arguments are never rendered
    EXPECT_EQ(str(""), str::getFormatted("", 1));
}

TEST(Format, NumberedArguments)
{
    EXPECT_EQ(str("b before a"), str::getFormatted("%2% before %1%", "a", "b"));
    EXPECT_EQ(str("7 7"), str::getFormatted("%1% %d", 7));  // numbered ones do not count
    // This shows that a numbered argument leaves the running position alone: the first %s takes
    // "x", %2% shows 2, and the last %s still takes the second argument, not "y".
    EXPECT_EQ(str("x 2 2"), str::getFormatted("%s %2% %s", "x", 2, "y"));
    EXPECT_EQ(str("a a"), str::getFormatted("%0% %9%", "a", "b"));  // 0 and beyond n: the first
    EXPECT_EQ(str("12 12 12"), str::getFormatted("%3% %3% %3%", 1, 2, 12));
    // A numbered argument has no conversion letter, so a float gets the same six decimals as under
    // %s.
    EXPECT_EQ(str("1.500000"), str::getFormatted("%1%", 1.5f));
}

TEST(Format, PercentSigns)
{
    EXPECT_EQ(str("100% of x"), str::getFormatted("100%% of %s", "x"));
    // A percent sign with nothing after it has no letter to convert and stands for itself.
    EXPECT_EQ(str("5%"), str::getFormatted("%d%", 5));
    EXPECT_EQ(str("100%"), str::getFormatted("100%"));
    EXPECT_EQ(str("100%"), str::getFormatted("100%", 1));
    EXPECT_EQ(str("%d"), str::getFormatted("%d"));  // no arguments: untouched
    // Without arguments %d stays as text, but a doubled percent sign still becomes a single one.
    EXPECT_EQ(str("50% %d"), str::getFormatted("50%% %d"));
    // Pairs are taken from the left: the first two signs give one literal percent, and the third
    // begins %d.
    EXPECT_EQ(str("%5"), str::getFormatted("%%%d", 5));
    EXPECT_EQ(str("a%%b"), str::getFormatted("a%%%%b"));
}

TEST(Format, WidthPrecisionAndFlags)
{
    EXPECT_EQ(str("   ab|"), str::getFormatted("%5s|", "ab"));
    EXPECT_EQ(str("ab   |"), str::getFormatted("%-5s|", str("ab")));
    EXPECT_EQ(str("7   |"), str::getFormatted("%-4d|", 7));
    EXPECT_EQ(str("0042"), str::getFormatted("%04d", 42));
    EXPECT_EQ(str("+5"), str::getFormatted("%+d", 5));
    EXPECT_EQ(str("ff"), str::getFormatted("%x", 255));
    EXPECT_EQ(str("FF"), str::getFormatted("%X", 255));
    EXPECT_EQ(str("0xff"), str::getFormatted("%#x", 255));
    // 15 is 1 * 8 + 7, hence 17 in octal.
    EXPECT_EQ(str("17"), str::getFormatted("%o", 15));
    EXPECT_EQ(str("abc"), str::getFormatted("%.3s", "abcdef"));
    EXPECT_EQ(str("2.50"), str::getFormatted("%.2f", 2.5));
    EXPECT_EQ(str("x"), str::getFormatted("%ws", "x"));  // a 'w' before s is ignored
    EXPECT_EQ(str("5"), str::getFormatted("%ld", 5L));
    // The argument is an int although ll announces a wider type. The value comes from the real
    // argument type, so the length letters cannot make it read too much.
    EXPECT_EQ(str("5"), str::getFormatted("%lld", 5));
    // '*' would make C read an argument that is not there: it is ignored.
    EXPECT_EQ(str("5"), str::getFormatted("%*d", 5));
    // With the star dropped no precision is left, so the text comes out whole.
    EXPECT_EQ(str("ab"), str::getFormatted("%.*s", "ab"));
    // Precision counts bytes but never cuts a character in two.
    EXPECT_EQ(str("h"), str::getFormatted("%.2s", "h\xC3\xA9llo"));
    // The h takes one byte and the accented e two. A limit of 2 would split the e, so the text
    // stops after h; a limit of 3 fits both exactly.
    EXPECT_EQ(str("h\xC3\xA9"), str::getFormatted("%.3s", "h\xC3\xA9llo"));
    // Widths are capped.
    EXPECT_EQ(cvStrFormat::kMaxFieldWidth, str::getFormatted("%99999999d", 1).bytes());
}

// One row per argument type: how each of the conversion letters renders it.
struct TypeRow
{
    const char* name;
    // Results of %s, %c, %d and %.1f for the same argument type, in that order.
    str s, c, d, f;
};

// The rows are rendered first. The loop then checks the three columns that agree for all types,
// and the %s column is checked by row number because a float differs there.
TEST(Format, EveryConversionForEveryArgumentType)
{
    // Keep the row order, since the %s checks below use fixed indexes. The float row passes 65.7
    // to %c and %d, which must cut it to 65 and not round to 66. The str row shows that %c takes
    // the first character and %d the leading digits.
    const TypeRow rows[] = {
        {"int", str::getFormatted("%s", 65), str::getFormatted("%c", 65), str::getFormatted("%d", 65),
         str::getFormatted("%.1f", 65)},
        {"long", str::getFormatted("%s", 65L), str::getFormatted("%c", 65L), str::getFormatted("%d", 65L),
         str::getFormatted("%.1f", 65L)},
        {"unsigned", str::getFormatted("%s", 65u), str::getFormatted("%c", 65u), str::getFormatted("%d", 65u),
         str::getFormatted("%.1f", 65u)},
        {"unsigned long", str::getFormatted("%s", 65ul), str::getFormatted("%c", 65ul),
         str::getFormatted("%d", 65ul), str::getFormatted("%.1f", 65ul)},
        {"unsigned char", str::getFormatted("%s", (unsigned char)65), str::getFormatted("%c", (unsigned char)65),
         str::getFormatted("%d", (unsigned char)65), str::getFormatted("%.1f", (unsigned char)65)},
        {"char", str::getFormatted("%s", 'A'), str::getFormatted("%c", 'A'), str::getFormatted("%d", 'A'),
         str::getFormatted("%.1f", 'A')},
        {"float", str::getFormatted("%s", 65.0f), str::getFormatted("%c", 65.7f), str::getFormatted("%d", 65.7f),
         str::getFormatted("%.1f", 65.0f)},
        {"str", str::getFormatted("%s", str("65")), str::getFormatted("%c", str("ABC")),
         str::getFormatted("%d", str("65abc")), str::getFormatted("%.1f", str("65"))},
        {"TUnit", str::getFormatted("%s", TUnit(50.8f)), str::getFormatted("%c", TUnit(50.8f)),
         str::getFormatted("%d", TUnit(50.8f)), str::getFormatted("%.1f", TUnit(50.8f))},
        {"enum", str::getFormatted("%s", kLetterA), str::getFormatted("%c", kLetterA),
         str::getFormatted("%d", kLetterA), str::getFormatted("%.1f", kLetterA)},
    };
    for (const TypeRow& r : rows) {
        // The checks in the loop share their source lines, so a failure needs the row name to tell
        // which type it came from.
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.d, str("65"));
        EXPECT_EQ(r.c, str("A"));
        EXPECT_EQ(r.f, str("65.0"));
    }
    EXPECT_EQ(str("65"), rows[0].s);
    EXPECT_EQ(str("65"), rows[1].s);
    EXPECT_EQ(str("65"), rows[2].s);
    EXPECT_EQ(str("65"), rows[3].s);
    EXPECT_EQ(str("65"), rows[4].s);
    EXPECT_EQ(str("65"), rows[5].s);       // a char is a number
    EXPECT_EQ(str("65.000000"), rows[6].s);
    EXPECT_EQ(str("65"), rows[7].s);
    EXPECT_EQ(str("65"), rows[8].s);       // 50.8 units are 65 pixels
    EXPECT_EQ(str("65"), rows[9].s);

    // The remaining letters on an int: i o u x X e E g G n p.
    EXPECT_EQ(str("-3"), str::getFormatted("%i", -3));
    // -3 is taken as a 32-bit unsigned value: 4294967296 - 3. The hexadecimal form below has eight
    // digits for the same reason.
    EXPECT_EQ(str("4294967293"), str::getFormatted("%u", -3));
    EXPECT_EQ(str("fffffffd"), str::getFormatted("%x", -3));
    EXPECT_EQ(str("1.500000e+00"), str::getFormatted("%e", 1.5f));
    EXPECT_EQ(str("1.500000E+00"), str::getFormatted("%E", 1.5));
    EXPECT_EQ(str("0.25"), str::getFormatted("%g", 0.25));
    EXPECT_EQ(str("1E+10"), str::getFormatted("%G", 1e10));
    EXPECT_EQ(str("1.500000"), str::getFormatted("%Lf", 1.5));
    EXPECT_EQ(str("[]"), str::getFormatted("[%n]", 5));  // nothing is written, nothing shown
    char expectP[64];
    // The C library decides how %p looks, so the expected text is made with snprintf instead of
    // being written out.
    snprintf(expectP, sizeof expectP, "%p", (void*)(uintptr_t)0x1a2b);
    EXPECT_EQ(str(expectP), str::getFormatted("%p", (void*)(uintptr_t)0x1a2b));

    // Characters: the code point, no width; bytes 0x80-0xFF of a char are negative.
    EXPECT_EQ(str("\xE2\x82\xAC"), str::getFormatted("%c", 0x20AC));
    EXPECT_EQ(3, str::getFormatted("%c", 0x20AC).bytes());
    EXPECT_EQ(str("A"), str::getFormatted("%5c", 65));
    // As a signed char 0xE9 is -23, which is no code point, so nothing is shown. The unsigned char
    // below is 233 and becomes a two-byte character.
    EXPECT_EQ(str(""), str::getFormatted("%c", (char)0xE9));
    EXPECT_EQ(str("\xC3\xA9"), str::getFormatted("%c", (unsigned char)0xE9));
    EXPECT_EQ(str("\xC3\xA9"), str::getFormatted("%c", "\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(str(""), str::getFormatted("%c", str()));
    EXPECT_EQ(str("-1"), str::getFormatted("%s", (char)0xFF));

    // Scoped enumerations and wide integers.
    EXPECT_EQ(str("7"), str::getFormatted("%d", EShape::kSquare));
    // The value does not fit in 32 bits. Plain %d must follow the argument's own width and not cut
    // it to an int.
    EXPECT_EQ(str("123456789012"), str::getFormatted("%d", 123456789012LL));
    EXPECT_EQ(str("18446744073709551615"), str::getFormatted("%s", ~0ull));
    EXPECT_EQ(str("ffffffffffff"), str::getFormatted("%x", 0xffffffffffffL));
    EXPECT_EQ(str("1"), str::getFormatted("%d", true));
    EXPECT_EQ(str("std"), str::getFormatted("%s", std::string("std")));
    EXPECT_EQ(str("2.500000"), str::getFormatted("%s", 2.5));
    EXPECT_EQ(str("12"), str::getFormatted("%d", str("12abc")));
    EXPECT_EQ(str("2.50"), str::getFormatted("%.2f", str("2.5")));
}

TEST(Format, Pointers)
{
    const Widget* none = nullptr;
    EXPECT_EQ(str("[null]"), str::getFormatted("%s", none));
    EXPECT_EQ(str("[null]"), str::getFormatted("%s", nullptr));
    EXPECT_EQ(str("[1a2b]"), str::getFormatted("%s", (Widget*)(uintptr_t)0x1a2b));
    EXPECT_EQ(str("[1a2b]"), str::getFormatted("%s", (void*)(uintptr_t)0x1a2b));
    EXPECT_EQ(str("[1a2b]"), cvStrFormat::ConvertParamToStr((Widget*)(uintptr_t)0x1a2b));
    // The result is not taken from the address: its low byte 0x2b would give '+'.
    EXPECT_EQ(str("#"), str::getFormatted("%c", (Widget*)(uintptr_t)0x1a2b));
    // 0x1a2b is 4096 + 2560 + 32 + 11 = 6699.
    EXPECT_EQ(str("6699"), str::getFormatted("%d", (Widget*)(uintptr_t)0x1a2b));
    // The bracketed address is six characters long, so a width of 8 puts two spaces before it.
    EXPECT_EQ(str("  [1a2b]"), str::getFormatted("%8s", (Widget*)(uintptr_t)0x1a2b));

    // C strings: text for %s, the address for the integer kinds.
    const char* text = "hi";
    char buffer[] = "yo";
    EXPECT_EQ(str("hi yo"), str::getFormatted("%s %s", text, buffer));
    // A null C string gives empty text, unlike the other null pointers, which give [null].
    EXPECT_EQ(str(""), str::getFormatted("%s", (const char*)nullptr));
    EXPECT_EQ(str(""), str::getFormatted("%c", (const char*)nullptr));
    // The address changes between builds and runs, so the C path supplies the expected text.
    EXPECT_EQ(str::getFormattedUnsafe("%lx", (unsigned long)(uintptr_t)text),
              str::getFormatted("%x", text));
    EXPECT_EQ(str("2.50"), str::getFormatted("%.2Lf", "2.5"));  // 'L': the text read as a number
}

TEST(Format, FormatMemberAndUnsafe)
{
    str s("old");
    // The target is also an argument, so its old text has to be read before the result replaces
    // it.
    s.format("%s-%d", s, 2);
    EXPECT_EQ(str("old-2"), s);

    EXPECT_EQ(str("a 1 2.5"), str::getFormattedUnsafe("%s %d %.1f", "a", 1, 2.5));
    // 2000 characters and the two brackets make 2002 bytes. Both formatting paths must return them
    // without cutting the text.
    const std::string longText(2000, 'q');
    const str big = str::getFormattedUnsafe("<%s>", longText.c_str());
    EXPECT_EQ(2002, big.bytes());
    EXPECT_EQ(2002u, big.length_u());
    EXPECT_EQ('q', big[1000]);
    EXPECT_EQ('>', big[-1]);
    const str typedBig = str::getFormatted("<%s>", longText.c_str());
    EXPECT_EQ(big, typedBig);
}

TEST(Format, Unit)
{
    // One unit is 1.28 pixels: 5 gives 6.4 and rounds to 6, while 10 gives 12.8 and prints as 13
    // below.
    EXPECT_EQ(6, TUnit(5).ToInt());
    EXPECT_EQ(-1, TUnit(-1).ToInt());
    EXPECT_EQ(1, (int)TUnit(0.4f));     // 0.512 rounds up
    EXPECT_EQ(-1, (int)TUnit(-0.4f));   // half away from zero
    // 0.3 * 1.28 is 0.384, below one half, so it rounds to 0.
    EXPECT_EQ(0, (int)TUnit(0.3f));
    EXPECT_EQ(str("13"), str::getFormatted("%d", TUnit(10)));
}
