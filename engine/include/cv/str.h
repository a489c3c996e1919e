// ZI50::str, the engine's one text type: UTF-8, indexed by characters (code
// points), shared between copies with an atomic reference count and copied on
// write. Also the small UTF-8 toolkit cv_utf8 and the byte accumulator
// strbuilder. Printf-style formatting (getFormatted, format) is declared in
// cv/strformat.h, included at the end of this header.
//
// Conventions of every index and count below: they are in characters; a
// negative index counts from the end (-1 is the last character) and is taken
// as 0 when still negative after adding the length; reading at or past the
// end gives 0; searches answer -1 when nothing is found, and the start value
// kStrNaturalStart (-100000000) means the first character, or the last one
// when searching backwards.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace ZI50 {

// Start value of a search meaning "where that search naturally starts".
constexpr int kStrNaturalStart = -100000000;

enum EStrFlags
{
    kStrIgnoreCase = 1,   // ASCII letters compare without case (128 and above exactly)
    kStrAll = 2,          // replace every match, not only the first
    kStrBackwards = 4,    // search from the start index towards the beginning
    kStrAfterMatch = 8,   // find answers the index just past the match
    kStrAtStartOnly = 16  // only the start index is tried
};

// The OR of up to five EStrFlags values (ints so that "kStrAll | kStrBackwards"
// and a plain 0 are accepted as well).
struct StrFlag
{
    int mFlags;
    StrFlag(int f1 = 0, int f2 = 0, int f3 = 0, int f4 = 0, int f5 = 0)
        : mFlags(f1 | f2 | f3 | f4 | f5) {}
    bool Has(int bit) const { return (mFlags & bit) != 0; }
};

// A number base for str::to_uint; the value is the base itself.
enum eRadix
{
    kRadixBinary = 2,
    kRadixOctal = 8,
    kRadixDecimal = 10,
    kRadixHex = 16
};

// The shared record behind a str. Counts are exact or -1 (not counted yet).
// The position cache (last character index translated to a byte offset) and
// the lazily computed counts are atomics, so handles sharing one record on
// several threads may read it concurrently; all modification happens on
// private records only.
struct TStringData
{
    std::atomic<int32_t> mRefCount;
    char* mText;                     // UTF-8 bytes + NUL, heap
    std::atomic<int32_t> mLengthU;   // characters, or -1
    std::atomic<int32_t> mLengthB;   // bytes before the NUL, or -1
    int32_t mCapacity;               // buffer size, NUL included
    std::atomic<uint64_t> mCache;    // cached character index << 32 | byte offset
    // 1 when every character is a complete sequence and no stray continuation
    // byte exists (walking backwards is then safe), 0 when not, -1 unknown.
    std::atomic<int8_t> mWellFormed;

    explicit TStringData(unsigned size);   // empty text, capacity max(size, 4)
    explicit TStringData(const char* t);   // copy of t (null: empty text)
    TStringData(const char* p, size_t n);  // copy of n bytes
    ~TStringData();
    TStringData(const TStringData&) = delete;
    TStringData& operator=(const TStringData&) = delete;

    int GetLength_U();
    int GetLength_B();
    void CalcLength_U();
    void CalcLength_B();
    void DirtyLength_U();
    void DirtyLength_B() { mLengthB.store(-1, std::memory_order_relaxed); }
    void set_length_b(int n) { mLengthB.store(n, std::memory_order_relaxed); }
    int GetBfromU(unsigned u);     // character index -> byte offset
    void DirtyOffset(unsigned u);  // an edit at character u: drop the cache if u lies before it
    bool IsWellFormed();
};

class str
{
public:
    str() : mData(nullptr) {}
    str(const char* t);
    str(const char* p, unsigned long n);
    str(const std::string& s);
    // One character: the UTF-8 encoding of the code point; 0 and code points
    // that cannot be encoded give the empty string.
    explicit str(int codepoint);
    str(const str& other) : mData(other.mData) { AddRef(); }
    str(str&& other) noexcept : mData(other.mData) { other.mData = nullptr; }
    ~str() { RemoveRef(); }

    str& operator=(const str& other);
    str& operator=(str&& other) noexcept;
    str& operator=(const char* t);
    str& assign(const char* p, unsigned long n);

    // n copies of the byte c (built on the heap, so any count is safe).
    static str dupchar(unsigned n, char c);

    // Access.
    const char* get_utf8() const;
    const char* c_str() const { return get_utf8(); }
    std::string std_str() const { return std::string(get_utf8(), (size_t)bytes()); }
    bool empty() const { return !mData || mData->mText[0] == 0; }
    unsigned length_u() const { return mData ? (unsigned)mData->GetLength_U() : 0; }
    int bytes() const { return mData ? mData->GetLength_B() : 0; }
    int operator[](int index) const;
    bool is_ascii() const;

    // Searches; each answers a character index or -1.
    int find(int codepoint, StrFlag flags = 0, int start = kStrNaturalStart) const;
    int find(const str& what, StrFlag flags = 0, int start = kStrNaturalStart) const;
    int find(const char* what, StrFlag flags = 0, int start = kStrNaturalStart) const
    {
        return find(str(what), flags, start);
    }
    int find_first_of(const str& set, int start = 0) const;
    int find_first_not_of(const str& set, int start = 0) const;

    // Modification (each works on a private copy of the data).
    str& operator+=(const str& other);
    str& operator+=(const char* t) { return *this += str(t); }
    str& operator+=(int codepoint);
    str& append(const char* p, unsigned long n);
    str& insert(int index, str s);
    str& erase(int index, int count);
    str& replace(const str& what, str with, StrFlag flags = 0, int start = kStrNaturalStart);
    str& downcase();
    void reserve(unsigned n);
    void unique();

    // New strings.
    str substr(int start, int len = -1) const;

    // Numbers read from the character at start (C atoi, strtoul, atof).
    int to_int(int start = 0) const;
    unsigned to_uint(int start = 0, eRadix radix = kRadixDecimal) const;
    float to_float(int start = 0) const;

    // Plain byte order (unsigned), or ASCII case-insensitive with kStrIgnoreCase;
    // only the sign of the result carries meaning.
    int compare(const str& other, StrFlag flags = 0) const;

    // Printf-style formatting; see cv/strformat.h.
    static str getFormattedUnsafe(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;
    static str getFormattedUnsafeV(const char* format, va_list args);
    template <typename... A>
    static str getFormatted(const str& format, A... args);
    template <typename... A>
    str& format(const str& fmt, A... args);

    // Internal helpers, public for the formatter and tests.
    unsigned absolutepos(int index) const;
    int absolutestart(int start, StrFlag flags) const;
    const char* GetPfromU(int index) const;
    TStringData* data() const { return mData; }

private:
    void AddRef() const
    {
        if (mData)
            mData->mRefCount.fetch_add(1, std::memory_order_relaxed);
    }
    void RemoveRef();
    void _reserve(unsigned n);
    void MakePrivate(unsigned extra);
    void Splice(int byteOffset, int removeBytes, const char* p, int n);

    TStringData* mData;
};

str operator+(const str& a, const str& b);
str operator+(const str& a, int codepoint);
inline str operator+(const str& a, const char* b) { return a + str(b); }
inline str operator+(const char* a, const str& b) { return str(a) + b; }

bool operator==(const str& a, const str& b);
bool operator==(const str& a, const char* b);
inline bool operator==(const char* a, const str& b) { return b == a; }
inline bool operator!=(const str& a, const str& b) { return !(a == b); }
inline bool operator!=(const str& a, const char* b) { return !(a == b); }
inline bool operator!=(const char* a, const str& b) { return !(b == a); }
inline bool operator<(const str& a, const str& b) { return a.compare(b) < 0; }
inline bool operator>(const str& a, const str& b) { return b.compare(a) < 0; }
inline bool operator<=(const str& a, const str& b) { return a.compare(b) <= 0; }
inline bool operator>=(const str& a, const str& b) { return a.compare(b) >= 0; }

std::ostream& operator<<(std::ostream& os, const str& s);

// UTF-8 helpers. Malformed input never makes them read past a NUL.
namespace cv_utf8 {
// Bytes of the character at p judged by its first byte: 0 for NUL, 4 for
// 0xF0-0xFF, 3 for 0xE0-0xEF, 2 for 0xC0-0xDF, 1 otherwise (stray 0x80-0xBF too).
unsigned sizeof_utf8_char(const char* p);
// Code point at p; 0 when the sequence is malformed (a following byte
// without its top bit set, the NUL included).
unsigned to_utf32(const char* p);
// Writes the encoding of cp into out (up to 4 bytes, no NUL) and answers its
// length; 0 for 0xFFFE, 0xFEFF, 0xFFFF and anything from 0x110000 on.
int to_utf8(unsigned cp, char* out);
// Bytes that the next n characters at p occupy (stops at the NUL).
int utf8delta(const char* p, unsigned n);
// ASCII lower case for cp below 128; 0 for any cp of 128 or more.
unsigned to_lower(unsigned cp);
bool is_digit(unsigned cp);
// C-locale white space (9 to 13, 32) and U+FEFF.
bool is_space(unsigned cp);
// Pointer to the next character (never past the NUL of a truncated sequence).
const char* next(const char* p);
}  // namespace cv_utf8

}  // namespace ZI50

// Growable byte vector for assembling texts character by character.
class strbuilder
{
public:
    strbuilder();
    ~strbuilder();
    strbuilder(const strbuilder&) = delete;
    strbuilder& operator=(const strbuilder&) = delete;
    // Appends the code point's UTF-8 bytes (nothing for 0 or an unencodable one).
    strbuilder& operator+=(int codepoint);
    // Appends the string character by character; malformed characters are dropped.
    strbuilder& operator+=(const ZI50::str& s);
    // The bytes as a new string (null data when nothing was appended).
    ZI50::str getStr() const;
    size_t size() const { return mSize; }
    void clear() { mSize = 0; }

private:
    void Grow(size_t need);
    char* mBytes;
    size_t mSize;
    size_t mCapacity;
};

namespace std {
template <>
struct hash<ZI50::str>
{
    size_t operator()(const ZI50::str& s) const noexcept;
};
}  // namespace std

#include "cv/strformat.h"
