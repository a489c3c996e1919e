// ZI50::str core: the shared data record, construction, access with the
// character position cache, comparison, concatenation and numbers.
// Edits live in str_edit.cpp, searches in str_search.cpp.
#include "cv/str.h"

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <strings.h>

namespace ZI50 {

namespace {

// A str is a handle to a reference-counted TStringData, or to nothing, which reads as empty text.
// Assignment shares the record, so its text may be changed only while a single handle holds it.
// Lengths and well-formedness are worked out on demand and kept in the record, with -1 for
// unknown. Character indexes become byte offsets through GetBfromU, which remembers the last
// position it found. Code that changes the bytes must therefore also update or reset the stored
// counts and that position.
constexpr auto kRelaxed = std::memory_order_relaxed;
// Counts are 32-bit: no text may reach 2 GiB.
constexpr unsigned long kMaxBytes = 0x7FFFFF00ul;
const char kEmptyText[1] = {0};

char* AllocText(unsigned capacity)
{
    char* p = (char*)malloc(capacity);
    if (!p)
        abort();  // out of memory: nothing sensible is left to do
    return p;
}

// Index and offset share one 64-bit word, so a single atomic store replaces both and a reader
// cannot pair the index of one update with the offset of another. Index 3 at offset 5 packs to
// 0x0000000300000005.
inline uint64_t PackCache(unsigned index, int offset)
{
    return ((uint64_t)index << 32) | (uint32_t)offset;
}

}  // namespace

// ---------------------------------------------------------------- TStringData

TStringData::TStringData(unsigned size)
    : mRefCount(1), mText(nullptr), mLengthU(-1), mLengthB(-1), mCapacity(0), mCache(0),
      mWellFormed(-1)
{
    // size includes the terminator. Both lengths stay unknown here because the caller is expected
    // to fill the buffer afterwards.
    mCapacity = (int32_t)(size < 4 ? 4 : size);
    mText = AllocText((unsigned)mCapacity);
    mText[0] = 0;
}

TStringData::TStringData(const char* t)
    : mRefCount(1), mText(nullptr), mLengthU(0), mLengthB(0), mCapacity(4), mCache(0),
      mWellFormed(-1)
{
    if (!t) {
        mText = AllocText(4);
        mText[0] = 0;
        mWellFormed.store(1, kRelaxed);
        return;
    }
    size_t n = strlen(t);
    // Text over the limit is dropped whole and leaves an empty record, not a shortened one.
    if (n > kMaxBytes)
        n = 0;
    mCapacity = (int32_t)(n + 1);
    mText = AllocText((unsigned)mCapacity);
    memcpy(mText, t, n);
    mText[n] = 0;
    mLengthB.store((int32_t)n, kRelaxed);
    // No bytes means no characters and one byte counts as one even when malformed, so only longer
    // text needs a scan.
    mLengthU.store(n <= 1 ? (int32_t)n : -1, kRelaxed);
}

TStringData::TStringData(const char* p, size_t n)
    : mRefCount(1), mText(nullptr), mLengthU(-1), mLengthB(0), mCapacity(0), mCache(0),
      mWellFormed(-1)
{
    if (n > kMaxBytes || !p)
        n = 0;
    mCapacity = (int32_t)(n + 1 < 4 ? 4 : n + 1);
    mText = AllocText((unsigned)mCapacity);
    if (n)
        memcpy(mText, p, n);
    mText[n] = 0;
    mLengthB.store((int32_t)n, kRelaxed);
}

TStringData::~TStringData()
{
    free(mText);
}

void TStringData::CalcLength_U()
{
    // One pass counts the characters and checks that every sequence is
    // complete, which makes backward walks of the position cache safe.
    int count = 0;
    bool wellFormed = true;
    const unsigned char* p = (const unsigned char*)mText;
    while (*p) {
        const unsigned n = cv_utf8::sizeof_utf8_char((const char*)p);
        if (*p >= 0x80 && *p < 0xC0)
            wellFormed = false;
        unsigned k = 1;
        for (; k < n; ++k) {
            if ((p[k] & 0xC0) != 0x80) {
                wellFormed = false;
                // Stopping at the terminator keeps p inside the buffer: the cut-off sequence E2 82
                // before the final zero counts as one malformed character and leaves p on that
                // zero.
                if (p[k] == 0)
                    break;
            }
        }
        p += k;
        ++count;
    }
    mLengthU.store(count, kRelaxed);
    mWellFormed.store(wellFormed ? 1 : 0, kRelaxed);
}

void TStringData::CalcLength_B()
{
    mLengthB.store((int32_t)strlen(mText), kRelaxed);
}

int TStringData::GetLength_U()
{
    int n = mLengthU.load(kRelaxed);
    if (n < 0) {
        CalcLength_U();
        n = mLengthU.load(kRelaxed);
    }
    return n;
}

int TStringData::GetLength_B()
{
    int n = mLengthB.load(kRelaxed);
    if (n < 0) {
        CalcLength_B();
        n = mLengthB.load(kRelaxed);
    }
    return n;
}

// Character count and well-formedness come from the same scan, so they are forgotten together. The
// byte length and the cached position are left as they are.
void TStringData::DirtyLength_U()
{
    mLengthU.store(-1, kRelaxed);
    mWellFormed.store(-1, kRelaxed);
}

bool TStringData::IsWellFormed()
{
    int8_t w = mWellFormed.load(kRelaxed);
    if (w < 0) {
        CalcLength_U();
        w = mWellFormed.load(kRelaxed);
    }
    return w == 1;
}

int TStringData::GetBfromU(unsigned u)
{
    if (u == 0)
        return 0;
    const uint64_t cache = mCache.load(kRelaxed);
    const unsigned c = (unsigned)(cache >> 32);
    const int o = (int)(uint32_t)cache;
    const char* p;
    // The walk starts from the nearest usable point. With the cache at character 100, index 120
    // goes 20 forward, 80 goes 20 back, and 30 starts over from the beginning. A fresh cache of 0
    // means character 0 at byte 0, which is valid for any text.
    if (u >= c) {
        p = mText + o;
        for (unsigned k = c; k < u && *p; ++k)
            p = cv_utf8::next(p);
    } else if (u > c / 2 && IsWellFormed()) {
        p = mText + o;
        for (unsigned k = u; k < c && p > mText; ++k) {
            --p;
            // Bytes of the form 10xxxxxx continue a character, so stepping back passes over them
            // to the lead byte. This matches forward steps only when sequences are complete, hence
            // the IsWellFormed test.
            while (p > mText && ((unsigned char)*p & 0xC0) == 0x80)
                --p;
        }
    } else {
        p = mText;
        for (unsigned k = 0; k < u && *p; ++k)
            p = cv_utf8::next(p);
    }
    const int offset = (int)(p - mText);
    mCache.store(PackCache(u, offset), kRelaxed);
    return offset;
}

// Call this after an edit at character u. A cached position at or before u still holds because the
// bytes in front of the edit did not move; a later one is reset to the start.
void TStringData::DirtyOffset(unsigned u)
{
    const uint64_t cache = mCache.load(kRelaxed);
    if (u < (unsigned)(cache >> 32))
        mCache.store(0, kRelaxed);
}

// ------------------------------------------------------------ construction

str::str(const char* t) : mData(t ? new TStringData(t) : nullptr) {}

str::str(const char* p, unsigned long n) : mData(new TStringData(p, (size_t)n)) {}

str::str(const std::string& s) : mData(new TStringData(s.data(), s.size())) {}

str::str(int codepoint) : mData(nullptr)
{
    char enc[4];
    // Code point 0 would be the terminator, so it yields a handle without a record, as does a code
    // point that to_utf8 encodes to no bytes.
    const int n = codepoint == 0 ? 0 : cv_utf8::to_utf8((unsigned)codepoint, enc);
    if (n > 0) {
        mData = new TStringData(enc, (size_t)n);
        mData->mLengthU.store(1, kRelaxed);
        mData->mWellFormed.store(1, kRelaxed);
    }
}

void str::RemoveRef()
{
    // fetch_sub returns the count before the decrement, so exactly one handle sees 1 and deletes.
    // The acquire-release order makes writes done through other handles visible before the memory
    // is freed.
    if (mData && mData->mRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete mData;
    mData = nullptr;
}

str& str::operator=(const str& other)
{
    // Equal pointers cover self-assignment and handles that already share a record. Otherwise the
    // new reference is taken before the old one is dropped.
    if (mData != other.mData) {
        other.AddRef();
        TStringData* d = other.mData;
        RemoveRef();
        mData = d;
    }
    return *this;
}

str& str::operator=(str&& other) noexcept
{
    // Without this test a self-move would release the record and then read back the null that
    // RemoveRef leaves.
    if (this != &other) {
        RemoveRef();
        mData = other.mData;
        other.mData = nullptr;
    }
    return *this;
}

str& str::operator=(const char* t)
{
    // t may point into this string's own text, so it is copied before the old record is released.
    str tmp(t);
    return *this = std::move(tmp);
}

str& str::assign(const char* p, unsigned long n)
{
    str tmp(p, n);
    return *this = std::move(tmp);
}

str str::dupchar(unsigned n, char c)
{
    // Built straight into heap data: large counts cannot overflow the stack.
    if (n == 0 || c == 0 || n > kMaxBytes)
        return str("");
    str s;
    s.mData = new TStringData(n + 1);
    memset(s.mData->mText, c, n);
    s.mData->mText[n] = 0;
    s.mData->set_length_b((int)n);
    return s;
}

// -------------------------------------------------------------------- access

const char* str::get_utf8() const
{
    return mData ? mData->mText : kEmptyText;
}

// Negative indexes count from the end and stop at the start: in a 5-character text -1 becomes 4
// and -9 becomes 0. Indexes past the end pass through unchanged, so callers have to check the
// upper bound.
unsigned str::absolutepos(int index) const
{
    if (index < 0) {
        index += (int)length_u();
        if (index < 0)
            index = 0;
    }
    return (unsigned)index;
}

const char* str::GetPfromU(int index) const
{
    if (!mData)
        return kEmptyText;
    return mData->mText + mData->GetBfromU(absolutepos(index));
}

int str::operator[](int index) const
{
    if (!mData)
        return 0;
    const unsigned u = absolutepos(index);
    // Past the end the result is 0, the same as for a string without a record.
    if (u >= length_u())
        return 0;
    return (int)cv_utf8::to_utf32(mData->mText + mData->GetBfromU(u));
}

bool str::is_ascii() const
{
    for (const unsigned char* p = (const unsigned char*)get_utf8(); *p; ++p)
        if (*p >= 0x80)
            return false;
    return true;
}

// ---------------------------------------------------------------- comparison

int str::compare(const str& other, StrFlag flags) const
{
    // Handles on the same record are equal without reading the text. A missing record and an empty
    // one also compare equal, so the two forms of empty string are interchangeable.
    if (mData == other.mData)
        return 0;
    if (!mData)
        return other.empty() ? 0 : -1;
    if (!other.mData)
        return empty() ? 0 : 1;
    const int r = flags.Has(kStrIgnoreCase) ? strcasecmp(mData->mText, other.mData->mText)
                                            : strcmp(mData->mText, other.mData->mText);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool operator==(const str& a, const str& b)
{
    return a.bytes() == b.bytes() && a.compare(b) == 0;
}

bool operator==(const str& a, const char* b)
{
    if (!b)
        return a.empty();
    // Comparing lengths first rejects most mismatches cheaply and keeps memcmp inside both
    // buffers.
    const size_t n = strlen(b);
    return (size_t)a.bytes() == n && memcmp(a.get_utf8(), b, n) == 0;
}

std::ostream& operator<<(std::ostream& os, const str& s)
{
    // write is unformatted output, so a field width set on the stream has no effect on the text.
    return os.write(s.get_utf8(), s.bytes());
}

// ------------------------------------------------------------- concatenation

str operator+(const str& a, const str& b)
{
    TStringData* da = a.data();
    TStringData* db = b.data();
    // When one side has no record, the result is a handle to the other side and no bytes are
    // copied.
    if (!da)
        return b;
    if (!db)
        return a;
    const int na = da->GetLength_B();
    const int nb = db->GetLength_B();
    str r;
    r.reserve((unsigned)(na + nb + 1));
    TStringData* d = r.data();
    memcpy(d->mText, da->mText, (size_t)na);
    memcpy(d->mText + na, db->mText, (size_t)nb);
    d->mText[na + nb] = 0;
    d->set_length_b(na + nb);
    // Counts add up only when a ends in a complete character (a cut-off
    // sequence at its end would swallow b's first bytes).
    const int ua = da->mLengthU.load(kRelaxed);
    // Only a count already known for a is used, so this does not trigger a scan of a. E2 82 and AC
    // count as one character each, yet joined they form a single one, so adding would give 2
    // instead of 1.
    if (ua >= 0 && da->mWellFormed.load(kRelaxed) == 1) {
        const bool wfb = db->IsWellFormed();
        d->mLengthU.store(ua + db->GetLength_U(), kRelaxed);
        d->mWellFormed.store(wfb ? 1 : 0, kRelaxed);
    } else {
        d->DirtyLength_U();
    }
    return r;
}

str operator+(const str& a, int codepoint)
{
    str r(a);
    r += codepoint;
    return r;
}

// ------------------------------------------------------------------ numbers

int str::to_int(int start) const
{
    if (!mData)
        return 0;
    const unsigned u = absolutepos(start);
    // Index 0 skips the bounds test, which saves counting characters in the usual call; on empty
    // text the parse itself then yields 0.
    if (u != 0 && u >= length_u())
        return 0;
    // atoi's result is undefined past the int range: strtol, held at its ends.
    long v = strtol(mData->mText + mData->GetBfromU(u), nullptr, 10);
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : (int)v);
}

unsigned str::to_uint(int start, eRadix radix) const
{
    if (!mData)
        return 0;
    const unsigned u = absolutepos(start);
    if (u != 0 && u >= length_u())
        return 0;
    // The enum value is passed on as the base, so the eRadix constants must be bases that strtoul
    // accepts.
    return (unsigned)strtoul(mData->mText + mData->GetBfromU(u), nullptr, (int)radix);
}

float str::to_float(int start) const
{
    if (!mData)
        return 0.0f;
    const unsigned u = absolutepos(start);
    if (u != 0 && u >= length_u())
        return 0.0f;
    // A double past the float range does not convert (undefined): held at its ends.
    double v = atof(mData->mText + mData->GetBfromU(u));
    // An infinite value is held at the limits too, while NaN fails both comparisons and passes
    // through the cast.
    if (v > FLT_MAX)
        return FLT_MAX;
    if (v < -FLT_MAX)
        return -FLT_MAX;
    return (float)v;
}

}  // namespace ZI50

size_t std::hash<ZI50::str>::operator()(const ZI50::str& s) const noexcept
{
    // FNV-1a over the bytes.
    size_t h = (size_t)1469598103934665603ull;
    // Strings that compare equal must hash alike: a missing record and an empty one both skip this
    // loop and return the starting value.
    for (const unsigned char* p = (const unsigned char*)s.get_utf8(); *p; ++p) {
        h ^= *p;
        h *= (size_t)1099511628211ull;
    }
    return h;
}
