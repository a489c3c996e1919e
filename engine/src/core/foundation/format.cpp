// Printf-style formatting of ZI50::str: the C-varargs path
// (getFormattedUnsafe) and the typed path's scanner and per-type renderers
// (cvStrFormat). Each spec is rebuilt from its flags, width and precision
// before it reaches the C formatter, with a length modifier matching the
// value actually passed, so no format text can make the C library read an
// argument that is not there.
#include "cv/str.h"
#include "cv/unit.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <climits>

namespace ZI50 {

// Turns a printf-style format and its arguments into text, one spec at a time. ProcessFormat walks
// the format with the position kept in TFormatInfo, appends the literal text to mOutput and leaves
// the next spec's letter, kind and argument index in the same object. The HandleType overload for
// the argument's C++ type then renders the value, with the kind deciding whether it is shown as
// text, character, integer or floating point. Numbers end in getFormattedUnsafe with a spec
// rebuilt by ParseSpec and BuildSpec, while text is cut and padded here without the C formatter.
str str::getFormattedUnsafe(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    str r = getFormattedUnsafeV(format, args);
    va_end(args);
    return r;
}

// Formats into a stack buffer first and touches the heap text directly only when that is too
// small. A null format or a formatter error gives an empty string.
str str::getFormattedUnsafeV(const char* format, va_list args)
{
    if (!format)
        return str();
    char buffer[1024];
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy, and every way out
    // from here must end that copy.
    va_copy(again, args);
    const int n = vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0) {
        va_end(again);
        return str();
    }
    // The count leaves out the terminator: 1023 characters still fit, 1024 need the second pass.
    if (n < (int)sizeof buffer) {
        va_end(again);
        return str(buffer);
    }
    // Too long for the buffer: format again straight into a string of the
    // exact size.
    str r;
    r.reserve((unsigned)n + 1);
    vsnprintf(r.mData->mText, (size_t)n + 1, format, again);
    va_end(again);
    // The text was written straight into the buffer, past the string's own methods, so its stored
    // lengths have to be marked stale before anyone reads them.
    r.mData->DirtyLength_U();
    r.mData->DirtyLength_B();
    return r;
}

namespace cvStrFormat {

namespace {

// Letters that end a spec. Length modifiers such as 'l', 'h' and 'L' are not among them, so
// FindFormat's scan runs over them to the real letter.
const char kLetters[] = "cdieEfgGosuxXpn";

// In width and precision -1 means "not given", which must stay distinct from 0: "%.0f" and "%f"
// print differently.
struct Spec
{
    bool minus = false, plus = false, space = false, hash = false, zero = false;
    int width = -1;
    int precision = -1;
};

// Appends a decimal digit to a number that may still be unset: for "25" v goes -1, 0, 2, 25.
// Clamping after each digit stops a long run of digits from growing further.
void AddDigit(int& v, char c)
{
    if (v < 0)
        v = 0;
    if (v <= kMaxFieldWidth)
        v = v * 10 + (c - '0');
    if (v > kMaxFieldWidth)
        v = kMaxFieldWidth;
}

// Flags, width and precision of a spec ('%' .. letter). Anything else
// ('*', length modifiers, stray text) is left out.
Spec ParseSpec(const std::string& s)
{
    Spec spec;
    bool inPrecision = false;
    // Starts after the '%' and stops before the letter. "%-08.3lf" gives minus, zero, width 8 and
    // precision 3, and the 'l' is dropped.
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        const char c = s[i];
        if (c == '.') {
            // A dot with no digits after it means precision 0, as in C.
            inPrecision = true;
            if (spec.precision < 0)
                spec.precision = 0;
        } else if (c == '*') {
            // A '*' takes no argument of its own: ProcessFormat hands out one argument per spec,
            // so "%*d" is rendered as "%d".
            if (inPrecision && spec.precision == 0)
                spec.precision = -1;  // ".*": no precision rather than 0
        } else if (c >= '0' && c <= '9') {
            // A '0' is the flag only until a width digit has been seen: "%010d" gives the zero
            // flag and width 10.
            if (inPrecision)
                AddDigit(spec.precision, c);
            else if (c == '0' && spec.width < 0)
                spec.zero = true;
            else
                AddDigit(spec.width, c);
        } else if (!inPrecision && spec.width < 0) {
            if (c == '-')
                spec.minus = true;
            else if (c == '+')
                spec.plus = true;
            else if (c == ' ')
                spec.space = true;
            else if (c == '#')
                spec.hash = true;
        }
    }
    return spec;
}

// Writes the parts in the order C demands: flags, width, precision, length, letter. The caller
// must pass a length that matches the type of the value it then hands over.
std::string BuildSpec(const Spec& spec, const char* length, char letter)
{
    std::string s = "%";
    if (spec.minus)
        s += '-';
    if (spec.plus)
        s += '+';
    if (spec.space)
        s += ' ';
    if (spec.hash)
        s += '#';
    if (spec.zero)
        s += '0';
    if (spec.width >= 0)
        s += std::to_string(spec.width);
    if (spec.precision >= 0) {
        s += '.';
        s += std::to_string(spec.precision);
    }
    s += length;
    s += letter;
    return s;
}

// Text kind: width and precision count bytes as in C, but the precision
// never cuts a character in two.
str RenderText(TFormatInfo& info, const char* text, size_t n)
{
    const Spec spec = ParseSpec(info.mSpec);
    size_t take = n;
    if (spec.precision >= 0 && (size_t)spec.precision < n) {
        // text[take] is the first byte left out. If it is a UTF-8 continuation byte the cut would
        // split a character, so it moves back: "aé" is 3 bytes, and precision 2 keeps only "a".
        take = (size_t)spec.precision;
        while (take > 0 && ((unsigned char)text[take] & 0xC0) == 0x80)
            --take;
    }
    std::string out;
    const size_t width = spec.width > 0 ? (size_t)spec.width : 0;
    // Padding is counted from the bytes kept, not the full text: "%5.2s" of "abc" gives three
    // spaces and "ab".
    const size_t pad = width > take ? width - take : 0;
    if (!spec.minus)
        out.append(pad, ' ');
    out.append(text, take);
    if (spec.minus)
        out.append(pad, ' ');
    return str(out);
}

str RenderText(TFormatInfo& info, const str& text)
{
    return RenderText(info, text.get_utf8(), (size_t)text.bytes());
}

// Zero, negative values and anything above 0x10FFFF give an empty string. The spec is not passed
// in, so width has no effect on "%c".
str RenderCodePoint(long long cp)
{
    if (cp <= 0 || cp >= 0x110000)
        return str();
    return str((int)cp);
}

// Integer kind. 32-bit values are handed to C as int (as C itself would see
// them), 64-bit ones with "ll" so nothing is cut off.
str RenderInt(TFormatInfo& info, long long v, bool is64)
{
    const char letter = info.mLetter;
    if (letter == 'n')
        return str();  // nothing is ever written through the argument
    const Spec spec = ParseSpec(info.mSpec);
    if (letter == 'p')
        return str::getFormattedUnsafe(BuildSpec(spec, "", 'p').c_str(), (void*)(uintptr_t)v);
    const bool isSigned = letter == 'd' || letter == 'i';
    if (is64) {
        const std::string f = BuildSpec(spec, "ll", letter);
        return isSigned ? str::getFormattedUnsafe(f.c_str(), v)
                        : str::getFormattedUnsafe(f.c_str(), (unsigned long long)v);
    }
    const std::string f = BuildSpec(spec, "", letter);
    // Going through int first keeps the low 32 bits: -1 with "%x" prints ffffffff, and an unsigned
    // 4294967295 with "%u" comes back unchanged.
    return isSigned ? str::getFormattedUnsafe(f.c_str(), (int)v)
                    : str::getFormattedUnsafe(f.c_str(), (unsigned)(int)v);
}

str RenderFloat(TFormatInfo& info, long double v)
{
    const Spec spec = ParseSpec(info.mSpec);
    // The 'L' dropped by ParseSpec is put back only when a long double is really passed; otherwise
    // the value is narrowed to the double that C will read.
    if (info.mKind == kKindLongDouble)
        return str::getFormattedUnsafe(BuildSpec(spec, "L", info.mLetter).c_str(), v);
    return str::getFormattedUnsafe(BuildSpec(spec, "", info.mLetter).c_str(), (double)v);
}

// Integers of every width and signedness.
str RenderIntegral(TFormatInfo& info, long long v, bool is64, bool isUnsigned)
{
    // Unsigned 64-bit values arrive as the same bits in a signed v, so those above the signed
    // maximum look negative. isUnsigned is what tells them from true negatives.
    switch (info.mKind) {
    case kKindChar:
        return RenderCodePoint(isUnsigned && v < 0 ? -1 : v);
    case kKindInt:
        return RenderInt(info, v, is64);
    case kKindDouble:
    case kKindLongDouble:
        return RenderFloat(info, isUnsigned ? (long double)(unsigned long long)v : (long double)v);
    default: {
        // For "%s" the digits become ordinary text, so precision cuts them: 12345 with "%.3s"
        // gives "123". The longest 64-bit number needs 20 characters, which fits.
        char digits[32];
        if (isUnsigned)
            snprintf(digits, sizeof digits, "%llu", (unsigned long long)v);
        else
            snprintf(digits, sizeof digits, "%lld", v);
        return RenderText(info, digits, strlen(digits));
    }
    }
}

// Converting an out-of-range floating value to int is undefined in C++, so NaN becomes 0 and the
// rest is clamped. In range the fraction is dropped: -2.9 gives -2.
int TruncateToInt(long double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= (long double)INT_MAX)
        return INT_MAX;
    if (v <= (long double)INT_MIN)
        return INT_MIN;
    return (int)v;
}

str RenderFloating(TFormatInfo& info, long double v, bool isLong)
{
    switch (info.mKind) {
    case kKindChar:
        // The range test keeps the cast to unsigned defined and is false for NaN, which gives an
        // empty string.
        return (v >= 0 && v < 4294967296.0L) ? RenderCodePoint((long long)(unsigned)v) : str();
    case kKindInt:
        return RenderInt(info, TruncateToInt(v), false);
    case kKindDouble:
    case kKindLongDouble:
        return RenderFloat(info, v);
    default: {
        // "%s" goes through the default six decimals first, so 1.5 reads "1.500000" and "%.3s"
        // cuts it to "1.5".
        const str text = isLong ? str::getFormattedUnsafe("%Lf", v)
                                : str::getFormattedUnsafe("%f", (double)v);
        return RenderText(info, text);
    }
    }
}

// Treats every kind other than kKindInt as floating point, so callers must sort out the character
// and text kinds beforehand.
str RenderAddress(TFormatInfo& info, const void* p)
{
    const long long address = (long long)(uintptr_t)p;
    if (info.mKind == kKindInt)
        return RenderInt(info, address, true);
    return RenderFloat(info, (long double)(uintptr_t)p);
}

// Halves each "%%" pair and keeps a lone '%': "100%%" becomes "100%".
void AppendUnescaped(std::string& out, const char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        out += p[i];
        if (p[i] == '%' && i + 1 < n && p[i + 1] == '%')
            ++i;
    }
}

}  // namespace

// Finds the next complete spec at or after start. False means none is left, and the caller then
// treats the remaining text as literal.
bool FindFormat(TFormatInfo* info, const str& format, int start)
{
    const char* t = format.get_utf8();
    const int n = format.bytes();
    int i = start;
    for (;;) {
        if (i >= n)
            return false;
        const char* pc = (const char*)memchr(t + i, '%', (size_t)(n - i));
        if (!pc)
            return false;
        i = (int)(pc - t);
        if (i + 1 < n && t[i + 1] == '%') {
            i += 2;  // "%%" is a literal percent sign
            continue;
        }
        break;
    }
    info->mPercent = i;
    // A single digit between percent signs, as in "%2%", names its argument directly and is
    // rendered like "%s".
    if (i + 2 < n && t[i + 1] >= '0' && t[i + 1] <= '9' && t[i + 2] == '%') {
        info->mArgIndex = t[i + 1] - '0';
        info->mConversionEnd = i + 2;
        info->mSpec = "%s";
        info->mLetter = 's';
        info->mKind = kKindText;
        return true;
    }
    int j = i + 1;
    // strchr also matches the terminating zero, so a zero byte is excluded by hand or it would
    // pass for a conversion letter.
    while (j < n && (t[j] == 0 || !strchr(kLetters, t[j])))
        ++j;
    if (j >= n)
        return false;
    // -1 asks ProcessFormat to assign the next argument in order.
    info->mArgIndex = -1;
    info->mConversionEnd = j;
    info->mSpec.assign(t + i, (size_t)(j - i + 1));
    info->mLetter = t[j];
    switch (t[j]) {
    case 's':
        info->mKind = kKindText;
        break;
    case 'c':
        info->mKind = kKindChar;
        break;
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G':
        info->mKind = t[j - 1] == 'L' ? kKindLongDouble : kKindDouble;
        break;
    default:
        info->mKind = kKindInt;
        break;
    }
    return true;
}

// One step of the walk. For "a%db" the first call appends "a" and moves mPosition to 3, the second
// appends "b" and returns false. Further calls then add nothing.
bool ProcessFormat(TFormatInfo* info, const str& format)
{
    const char* t = format.get_utf8();
    const int n = format.bytes();
    if (FindFormat(info, format, info->mPosition)) {
        if (info->mPercent > info->mPosition)
            AppendUnescaped(info->mOutput, t + info->mPosition, (size_t)(info->mPercent - info->mPosition));
        // Only unnumbered specs advance the counter, so a "%2%" does not shift the arguments of
        // the specs after it.
        if (info->mArgIndex == -1)
            info->mArgIndex = info->mNextArg++;
        info->mPosition = info->mConversionEnd + 1;
        return true;
    }
    if (info->mPosition < n)
        AppendUnescaped(info->mOutput, t + info->mPosition, (size_t)(n - info->mPosition));
    info->mPosition = n;
    return false;
}

str UnescapePercents(const str& format)
{
    if (!strchr(format.get_utf8(), '%'))
        return format;
    std::string out;
    AppendUnescaped(out, format.get_utf8(), (size_t)format.bytes());
    return str(out);
}

str ConvertPointerToStr(const void* p)
{
    if (!p)
        return str("[null]");
    return str::getFormattedUnsafe("[%lx]", (unsigned long)(uintptr_t)p);
}

long double ConvertParamToLongDouble(const char* text)
{
    return text ? (long double)str(text).to_float() : 0.0L;
}

// ------------------------------------------------------------ per type

str HandleType(TFormatInfo& info, int v) { return RenderIntegral(info, v, false, false); }
// The size of long differs between platforms, so it is measured here to choose between the 32-bit
// and 64-bit paths.
str HandleType(TFormatInfo& info, long v) { return RenderIntegral(info, v, sizeof(long) > 4, false); }
str HandleType(TFormatInfo& info, long long v) { return RenderIntegral(info, v, true, false); }
str HandleType(TFormatInfo& info, short v) { return RenderIntegral(info, v, false, false); }
str HandleType(TFormatInfo& info, signed char v) { return RenderIntegral(info, v, false, false); }
str HandleType(TFormatInfo& info, bool v) { return RenderIntegral(info, v ? 1 : 0, false, false); }
// A plain char is a signed 8-bit number: bytes 0x80-0xFF are negative.
str HandleType(TFormatInfo& info, char v) { return RenderIntegral(info, (signed char)v, false, false); }

// Widening keeps the value positive: 3000000000 prints as such with "%s" or "%u", but as
// -1294967296 with "%d".
str HandleType(TFormatInfo& info, unsigned int v) { return RenderIntegral(info, (long long)v, false, true); }
str HandleType(TFormatInfo& info, unsigned short v) { return RenderIntegral(info, v, false, true); }
str HandleType(TFormatInfo& info, unsigned char v) { return RenderIntegral(info, v, false, true); }
str HandleType(TFormatInfo& info, unsigned long v)
{
    return RenderIntegral(info, (long long)v, sizeof(long) > 4, true);
}
str HandleType(TFormatInfo& info, unsigned long long v)
{
    return RenderIntegral(info, (long long)v, true, true);
}

str HandleType(TFormatInfo& info, float v) { return RenderFloating(info, v, false); }
str HandleType(TFormatInfo& info, double v) { return RenderFloating(info, v, false); }
str HandleType(TFormatInfo& info, long double v) { return RenderFloating(info, v, true); }

// The engine string is converted to a number for numeric specs: "12" with "%05d" gives "00012". C
// strings behave differently, see HandleCString.
str HandleType(TFormatInfo& info, const str& v)
{
    switch (info.mKind) {
    case kKindChar:
        return RenderCodePoint(v[0]);
    case kKindInt:
        return RenderInt(info, v.to_int(), false);
    case kKindDouble:
    case kKindLongDouble:
        return RenderFloat(info, (long double)v.to_float());
    default:
        return RenderText(info, v);
    }
}

str HandleType(TFormatInfo& info, const std::string& v)
{
    return HandleType(info, str(v));
}

// Numeric specs print the pointer's address, not the number in the text. The exception is a long
// double spec with longAsText set, which only the const char* overload asks for.
static str HandleCString(TFormatInfo& info, const char* v, bool longAsText)
{
    switch (info.mKind) {
    case kKindChar:
        return v ? RenderCodePoint(cv_utf8::to_utf32(v)) : str();
    case kKindInt:
        return RenderAddress(info, v);
    case kKindLongDouble:
        if (longAsText)
            return RenderFloat(info, ConvertParamToLongDouble(v));
        return RenderAddress(info, v);
    case kKindDouble:
        return RenderAddress(info, v);
    default:
        // A null pointer still goes through RenderText, so the width is kept: "%4s" gives four
        // spaces.
        return v ? RenderText(info, v, strlen(v)) : RenderText(info, "", 0);
    }
}

str HandleType(TFormatInfo& info, const char* v) { return HandleCString(info, v, true); }
str HandleType(TFormatInfo& info, char* v) { return HandleCString(info, v, false); }

str HandleType(TFormatInfo& info, const void* v)
{
    switch (info.mKind) {
    case kKindChar:
        return str("#");
    case kKindInt:
    case kKindDouble:
    case kKindLongDouble:
        return RenderAddress(info, v);
    default:
        return RenderText(info, ConvertPointerToStr(v));
    }
}

str HandleType(TFormatInfo& info, const ::TUnit& v) { return RenderIntegral(info, v.ToInt(), false, false); }

}  // namespace cvStrFormat
}  // namespace ZI50
