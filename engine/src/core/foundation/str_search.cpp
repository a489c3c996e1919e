// ZI50::str searches: the start rules, find of a character or a text with the
// StrFlag bits, and the set searches find_first_of / find_first_not_of.
// Forward scans walk a byte pointer; backward scans go through the position
// cache, which steps back one character at a time on well-formed text.
#include "cv/str.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ZI50 {

namespace {

// Searches take and return positions counted in characters, with -1 for no match. absolutestart
// first turns the caller's start into a usable index or rejects it. Forward scans then move the
// index and a byte pointer together, while backward scans look up the byte offset again for each
// index. For case-insensitive searches the sought text is lowered once beforehand and CharMatches
// lowers only the character read from the string, both for ASCII alone.
bool CharMatches(unsigned c, unsigned sought, bool ignoreCase)
{
    if (ignoreCase && c < 128)
        return cv_utf8::to_lower(c) == sought;
    return c == sought;
}

// Decoding up front lets callers compare whole characters without decoding the sought text again
// at every position.
std::vector<unsigned> CodePoints(const str& s, bool lower)
{
    std::vector<unsigned> cps;
    for (const char* p = s.get_utf8(); *p; p = cv_utf8::next(p)) {
        unsigned c = cv_utf8::to_utf32(p);
        if (lower && c < 128)
            c = cv_utf8::to_lower(c);
        cps.push_back(c);
    }
    return cps;
}

}  // namespace

// In a 5-character text, start 9 becomes 4 for a backward search but -1 for a forward one, and
// start -2 becomes 3 for both. Empty text gives -1 once the start is out of range, which callers
// treat as no match.
int str::absolutestart(int start, StrFlag flags) const
{
    const int len = (int)length_u();
    const bool backwards = flags.Has(kStrBackwards);
    if (start == kStrNaturalStart)
        return backwards ? len - 1 : 0;
    unsigned u = absolutepos(start);
    if (u > (unsigned)len)
        u = (unsigned)len;
    if (u >= (unsigned)len)
        return backwards ? len - 1 : -1;
    return (int)u;
}

int str::find(int codepoint, StrFlag flags, int start) const
{
    if (empty())
        return -1;
    int i = absolutestart(start, flags);
    if (i < 0)
        return -1;
    const bool ignoreCase = flags.Has(kStrIgnoreCase);
    unsigned sought = (unsigned)codepoint;
    if (ignoreCase && codepoint >= 0 && codepoint < 128)
        sought = cv_utf8::to_lower(sought);
    // With kStrAfterMatch the result is the index behind the match: finding b in "abc" gives 2
    // instead of 1.
    const int after = flags.Has(kStrAfterMatch) ? 1 : 0;
    const bool once = flags.Has(kStrAtStartOnly);
    const int len = (int)length_u();
    if (!flags.Has(kStrBackwards)) {
        const char* p = mData->mText + mData->GetBfromU((unsigned)i);
        for (; i < len; ++i, p = cv_utf8::next(p)) {
            const unsigned c = cv_utf8::to_utf32(p);
            if (c == 0)
                break;
            if (CharMatches(c, sought, ignoreCase))
                return i + after;
            if (once)
                break;
        }
        return -1;
    }
    // Each lookup is one character before the last, so the cached position is normally a single
    // step away. On malformed text GetBfromU walks from the beginning each time instead.
    for (; i >= 0; --i) {
        const unsigned c = cv_utf8::to_utf32(mData->mText + mData->GetBfromU((unsigned)i));
        if (c == 0)
            break;
        if (CharMatches(c, sought, ignoreCase))
            return i + after;
        if (once)
            break;
    }
    return -1;
}

int str::find(const str& what, StrFlag flags, int start) const
{
    if (empty())
        return -1;
    int i = absolutestart(start, flags);
    if (i < 0)
        return -1;
    // Empty search text matches right at the start position, provided there is a character there.
    if (what.empty()) {
        const unsigned c = cv_utf8::to_utf32(mData->mText + mData->GetBfromU((unsigned)i));
        return c != 0 ? i : -1;
    }
    const bool ignoreCase = flags.Has(kStrIgnoreCase);
    const bool once = flags.Has(kStrAtStartOnly);
    const int len = (int)length_u();
    const int wlen = (int)what.length_u();
    const int after = flags.Has(kStrAfterMatch) ? wlen : 0;
    const char* wtext = what.get_utf8();
    const size_t wbytes = (size_t)what.bytes();
    std::vector<unsigned> lowered;
    if (ignoreCase)
        lowered = CodePoints(what, true);

    // Neither branch reads past the end of the text: strncmp stops at the first difference, the
    // terminator included, and the loop tests for it before decoding.
    auto matchesAt = [&](const char* p) {
        if (!ignoreCase)
            return strncmp(p, wtext, wbytes) == 0;
        for (unsigned w : lowered) {
            if (*p == 0)
                return false;
            const unsigned c = cv_utf8::to_utf32(p);
            if (!CharMatches(c, w, true))
                return false;
            p = cv_utf8::next(p);
        }
        return true;
    };

    if (!flags.Has(kStrBackwards)) {
        // With 5 characters and a 2-character pattern, limit is 4 and the starts tried are 0 to 3.
        // A pattern longer than the text makes limit zero or less, so the next test returns at
        // once.
        const int limit = len - wlen + 1;  // a match must fit
        if (i >= limit)
            return -1;
        const char* p = mData->mText + mData->GetBfromU((unsigned)i);
        for (; i < limit; ++i, p = cv_utf8::next(p)) {
            if (matchesAt(p))
                return i + after;
            if (once)
                break;
        }
        return -1;
    }
    // No limit is needed going backwards: near the end a pattern that is too long runs into the
    // terminator and fails there. With kStrAtStartOnly only the first position is tried.
    for (; i >= 0; --i) {
        const char* p = mData->mText + mData->GetBfromU((unsigned)i);
        if (cv_utf8::to_utf32(p) == 0)
            break;
        if (matchesAt(p))
            return i + after;
        if (once)
            break;
    }
    return -1;
}

int str::find_first_of(const str& set, int start) const
{
    if (empty() || set.empty())
        return -1;
    int i = absolutestart(start, StrFlag());
    if (i < 0)
        return -1;
    std::vector<unsigned> cps = CodePoints(set, false);
    // binary_search needs sorted input; sorting once makes each test logarithmic in the size of
    // the set. Duplicates in the set do no harm.
    std::sort(cps.begin(), cps.end());
    const int len = (int)length_u();
    const char* p = mData->mText + mData->GetBfromU((unsigned)i);
    for (; i < len; ++i, p = cv_utf8::next(p))
        if (std::binary_search(cps.begin(), cps.end(), cv_utf8::to_utf32(p)))
            return i;
    return -1;
}

int str::find_first_not_of(const str& set, int start) const
{
    if (empty())
        return -1;
    int i = absolutestart(start, StrFlag());
    if (i < 0)
        return -1;
    // An empty set excludes nothing, so the character at the start position already qualifies,
    // whereas find_first_of returns -1 for such a set.
    if (set.empty())
        return i;
    std::vector<unsigned> cps = CodePoints(set, false);
    std::sort(cps.begin(), cps.end());
    const int len = (int)length_u();
    const char* p = mData->mText + mData->GetBfromU((unsigned)i);
    for (; i < len; ++i, p = cv_utf8::next(p))
        if (!std::binary_search(cps.begin(), cps.end(), cv_utf8::to_utf32(p)))
            return i;
    return -1;
}

}  // namespace ZI50
