// The UTF-8 toolkit cv_utf8 and the strbuilder byte accumulator.
// Depends on cv/str.h only.
#include "cv/str.h"

#include <cstdlib>
#include <cstring>

namespace ZI50 {
namespace cv_utf8 {

// Converts between UTF-8 and code points one character at a time, and builds byte strings from
// code points. The lead byte alone gives a sequence's length, which both decoding and stepping
// rely on. A decoded 0 stands for the end of the text as well as for malformed input, and
// strbuilder drops it, so appending a str filters out what does not decode. Text passed in must
// end in a NUL.
unsigned sizeof_utf8_char(const char* p)
{
    const unsigned char c = (unsigned char)*p;
    if (c == 0)
        return 0;
    if (c >= 0xF0)
        return 4;
    if (c >= 0xE0)
        return 3;
    if (c >= 0xC0)
        return 2;
    return 1;
}

unsigned to_utf32(const char* p)
{
    // Each entry is what the marker bits add up to for that length: for two bytes, 0xC0 * 64 +
    // 0x80 = 0x3080. So C3 A9 gives 0xC3 * 64 + 0xA9 = 0x3169, and less 0x3080 that is 0xE9.
    static const unsigned kOffsets[5] = {0, 0, 0x3080, 0xE2080, 0x3C82080};
    const unsigned n = sizeof_utf8_char(p);
    if (n == 0)
        return 0;
    const unsigned char first = (unsigned char)p[0];
    if (n == 1)
        return first < 0x80 ? first : 0;
    unsigned value = first;
    for (unsigned k = 1; k < n; ++k) {
        // Only the top bit is tested; the NUL fails it, so a truncated
        // sequence never reads past the end of the text.
        const unsigned char b = (unsigned char)p[k];
        if ((b & 0x80) == 0)
            return 0;
        value = value * 64 + b;
    }
    return value - kOffsets[n];
}

int to_utf8(unsigned cp, char* out)
{
    // A refused code point returns 0 and leaves out untouched; otherwise out needs room for up to
    // four bytes and gets no NUL.
    if (cp == 0xFFFE || cp == 0xFEFF || cp == 0xFFFF || cp >= 0x110000)
        return 0;
    if (cp < 0x80) {
        out[0] = (char)cp;
        return 1;
    }
    if (cp < 0x800) {
        out[0] = (char)(0xC0 | (cp >> 6));
        out[1] = (char)(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp <= 0xFFFF) {
        out[0] = (char)(0xE0 | (cp >> 12));
        out[1] = (char)(0x80 | ((cp >> 6) & 0x3F));
        out[2] = (char)(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = (char)(0xF0 | (cp >> 18));
    out[1] = (char)(0x80 | ((cp >> 12) & 0x3F));
    out[2] = (char)(0x80 | ((cp >> 6) & 0x3F));
    out[3] = (char)(0x80 | (cp & 0x3F));
    return 4;
}

const char* next(const char* p)
{
    // At the NUL n is 0 and p comes back unchanged, while a cut-off sequence stops on the NUL.
    const unsigned n = sizeof_utf8_char(p);
    for (unsigned k = 1; k < n; ++k)
        if (p[k] == 0)
            return p + k;
    return p + n;
}

int utf8delta(const char* p, unsigned n)
{
    const char* q = p;
    while (n-- > 0 && *q)
        q = next(q);
    return (int)(q - p);
}

unsigned to_lower(unsigned cp)
{
    if (cp >= 128)
        return 0;
    return (cp >= 'A' && cp <= 'Z') ? cp + ('a' - 'A') : cp;
}

bool is_digit(unsigned cp)
{
    return cp >= '0' && cp <= '9';
}

bool is_space(unsigned cp)
{
    return (cp >= 9 && cp <= 13) || cp == 32 || cp == 0xFEFF;
}

}  // namespace cv_utf8
}  // namespace ZI50

strbuilder::strbuilder() : mBytes((char*)malloc(16)), mSize(0), mCapacity(16) {}

strbuilder::~strbuilder()
{
    free(mBytes);
}

void strbuilder::Grow(size_t need)
{
    if (mSize + need <= mCapacity)
        return;
    // Doubling needs a capacity above zero, hence the 16 at the start: 15 bytes held plus 3 gives
    // 32.
    size_t cap = mCapacity * 2;
    while (cap < mSize + need)
        cap *= 2;
    char* bytes = (char*)realloc(mBytes, cap);
    if (!bytes)
        abort();
    mBytes = bytes;
    mCapacity = cap;
}

strbuilder& strbuilder::operator+=(int codepoint)
{
    char enc[4];
    // Zero is skipped because to_utf8 would encode it as a NUL byte; a negative value becomes a
    // huge unsigned one, which to_utf8 refuses.
    const int n = codepoint == 0 ? 0 : ZI50::cv_utf8::to_utf8((unsigned)codepoint, enc);
    if (n > 0) {
        Grow((size_t)n);
        memcpy(mBytes + mSize, enc, (size_t)n);
        mSize += (size_t)n;
    }
    return *this;
}

strbuilder& strbuilder::operator+=(const ZI50::str& s)
{
    for (const char* p = s.get_utf8(); *p; p = ZI50::cv_utf8::next(p))
        *this += (int)ZI50::cv_utf8::to_utf32(p);
    return *this;
}

ZI50::str strbuilder::getStr() const
{
    if (mSize == 0)
        return ZI50::str();
    // The buffer has no closing NUL, so the length must go along.
    return ZI50::str(mBytes, (unsigned long)mSize);
}
