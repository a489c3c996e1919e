// ZI50::str edits: copy on write, capacity, append, insert, erase, replace,
// downcase and substr. Every edit first makes the data private; a record
// that only this handle holds is edited in place (growing geometrically, so
// appending in a loop stays linear).
#include "cv/str.h"

#include <cstdlib>
#include <cstring>

namespace ZI50 {

namespace {
constexpr auto kRelaxedOrder = std::memory_order_relaxed;

// Character counts after an edit. A text that ends in a cut-off sequence
// swallows the bytes that come after it, so counts only add up when the part
// in front ends in a complete character; otherwise they become -1 (counted
// again on demand).

// right appended to d, whose state before the append was leftChars/leftWf.
void CountsAfterAppend(TStringData* d, int leftChars, int leftWf, TStringData* right)
{
    if (leftWf != 1 || leftChars < 0) {
        d->DirtyLength_U();
        return;
    }
    const bool rightWf = right->IsWellFormed();
    d->mLengthU.store(leftChars + right->GetLength_U(), kRelaxedOrder);
    d->mWellFormed.store(rightWf ? 1 : 0, kRelaxedOrder);
}

// inserted placed in d in place of removedChars whole characters.
void CountsAfterSplice(TStringData* d, int oldChars, int oldWf, TStringData* inserted, int removedChars)
{
    if (oldChars < 0 || (inserted && !inserted->IsWellFormed())) {
        d->DirtyLength_U();
        return;
    }
    d->mLengthU.store(oldChars - removedChars + (inserted ? inserted->GetLength_U() : 0), kRelaxedOrder);
    d->mWellFormed.store(oldWf == 1 ? 1 : -1, kRelaxedOrder);
}
}  // namespace

void str::_reserve(unsigned n)
{
    TStringData* d = new TStringData(n < 4 ? 4 : n);
    if (mData) {
        const int b = mData->GetLength_B();
        memcpy(d->mText, mData->mText, (size_t)b + 1);
        d->set_length_b(b);
        d->mLengthU.store(mData->mLengthU.load(kRelaxedOrder), kRelaxedOrder);
        d->mWellFormed.store(mData->mWellFormed.load(kRelaxedOrder), kRelaxedOrder);
        d->mCache.store(mData->mCache.load(kRelaxedOrder), kRelaxedOrder);
    } else {
        d->set_length_b(0);
        d->mLengthU.store(0, kRelaxedOrder);
        d->mWellFormed.store(1, kRelaxedOrder);
    }
    RemoveRef();
    mData = d;
}

void str::reserve(unsigned n)
{
    if (!mData || (unsigned)mData->mCapacity < n)
        _reserve(n);
}

void str::MakePrivate(unsigned extra)
{
    if (!mData)
        return;
    const unsigned need = (unsigned)mData->GetLength_B() + 1 + extra;
    if (mData->mRefCount.load(std::memory_order_acquire) != 1) {
        _reserve(need);
        return;
    }
    if ((unsigned)mData->mCapacity < need) {
        unsigned cap = (unsigned)mData->mCapacity + (unsigned)mData->mCapacity / 2;
        if (cap < need)
            cap = need;
        char* t = (char*)realloc(mData->mText, cap);
        if (!t)
            abort();
        mData->mText = t;
        mData->mCapacity = (int32_t)cap;
    }
}

void str::unique()
{
    MakePrivate(0);
}

void str::Splice(int byteOffset, int removeBytes, const char* p, int n)
{
    // Private data with room for the result is the caller's duty.
    const int total = mData->GetLength_B();
    char* t = mData->mText;
    memmove(t + byteOffset + n, t + byteOffset + removeBytes,
            (size_t)(total - byteOffset - removeBytes) + 1);
    if (n)
        memcpy(t + byteOffset, p, (size_t)n);
    mData->set_length_b(total - removeBytes + n);
}

str& str::operator+=(const str& other)
{
    if (!other.mData)
        return *this;
    if (!mData) {
        *this = other;
        return *this;
    }
    const str keep(other);  // appending a string to itself doubles it
    const int nb = keep.mData->GetLength_B();
    if (nb == 0)
        return *this;
    MakePrivate((unsigned)nb);
    const int leftChars = mData->mLengthU.load(kRelaxedOrder);
    const int leftWf = mData->mWellFormed.load(kRelaxedOrder);
    Splice(mData->GetLength_B(), 0, keep.mData->mText, nb);
    CountsAfterAppend(mData, leftChars, leftWf, keep.mData);
    return *this;
}

str& str::operator+=(int codepoint)
{
    char enc[4];
    const int n = codepoint == 0 ? 0 : cv_utf8::to_utf8((unsigned)codepoint, enc);
    if (n == 0)
        return *this;
    if (!mData)
        _reserve(8);
    else
        MakePrivate((unsigned)n);
    const int have = mData->mLengthU.load(kRelaxedOrder);
    const bool complete = mData->mWellFormed.load(kRelaxedOrder) == 1;
    Splice(mData->GetLength_B(), 0, enc, n);
    if (complete && have >= 0)
        mData->mLengthU.store(have + 1, kRelaxedOrder);  // a whole character stays well-formed
    else
        mData->DirtyLength_U();
    return *this;
}

str& str::append(const char* p, unsigned long n)
{
    return *this += str(p, n);
}

str& str::insert(int index, str s)
{
    if (s.empty())
        return *this;
    const unsigned u = absolutepos(index);
    const unsigned len = length_u();
    if (u == 0) {
        *this = s + *this;
        return *this;
    }
    if (u >= len)
        return *this += s;
    const int nb = s.bytes();
    MakePrivate((unsigned)nb);
    const int offset = mData->GetBfromU(u);
    const int oldChars = mData->mLengthU.load(kRelaxedOrder);
    const int oldWf = mData->mWellFormed.load(kRelaxedOrder);
    Splice(offset, 0, s.mData->mText, nb);
    mData->DirtyOffset(u);
    CountsAfterSplice(mData, oldChars, oldWf, s.mData, 0);
    return *this;
}

str& str::erase(int index, int count)
{
    if (!mData)
        return *this;
    const unsigned u = absolutepos(index);
    const unsigned len = length_u();
    if (u >= len)
        return *this;
    MakePrivate(0);
    const int offset = mData->GetBfromU(u);
    if (count < 0 || (long long)u + count >= (long long)len) {
        // Truncation: the part kept is made of whole characters.
        mData->mText[offset] = 0;
        mData->set_length_b(offset);
        mData->mLengthU.store((int)u, kRelaxedOrder);
        if (mData->mWellFormed.load(kRelaxedOrder) != 1)
            mData->mWellFormed.store(-1, kRelaxedOrder);
        mData->DirtyOffset(u);
        return *this;
    }
    if (count == 0)
        return *this;
    const int end = mData->GetBfromU(u + (unsigned)count);
    Splice(offset, end - offset, nullptr, 0);
    mData->mCache.store(0, kRelaxedOrder);
    // Both sides of the cut lie on character boundaries, so the count stays
    // exact; a bad sequence may have gone with the erased part.
    const int have = mData->mLengthU.load(kRelaxedOrder);
    if (have >= 0)
        mData->mLengthU.store(have - count, kRelaxedOrder);
    if (mData->mWellFormed.load(kRelaxedOrder) != 1)
        mData->mWellFormed.store(-1, kRelaxedOrder);
    return *this;
}

str& str::replace(const str& what, str with, StrFlag flags, int start)
{
    // An empty what is no match: with kStrAll the search could never advance.
    if (empty() || what.empty())
        return *this;
    const str w(what);  // what may be this very string
    const StrFlag f(flags.mFlags & ~kStrAfterMatch);
    const int whatChars = (int)w.length_u();
    const int withChars = (int)with.length_u();
    const int withBytes = with.bytes();
    MakePrivate(0);
    int pos = start;
    for (;;) {
        const int g = find(w, f, pos);
        if (g < 0)
            break;
        const int offset = mData->GetBfromU((unsigned)g);
        const int matched = cv_utf8::utf8delta(mData->mText + offset, (unsigned)whatChars);
        if (withBytes > matched)
            MakePrivate((unsigned)(withBytes - matched));
        const int oldChars = mData->mLengthU.load(kRelaxedOrder);
        const int oldWf = mData->mWellFormed.load(kRelaxedOrder);
        Splice(offset, matched, with.get_utf8(), withBytes);
        mData->DirtyOffset((unsigned)g);
        CountsAfterSplice(mData, oldChars, oldWf, with.mData, whatChars);
        if (!f.Has(kStrAll))
            break;
        if (f.Has(kStrBackwards)) {
            if (g == 0)
                break;
            pos = g - 1;
        } else {
            pos = g + withChars;  // inserted text is never searched again
        }
    }
    return *this;
}

str& str::downcase()
{
    if (!mData)
        return *this;
    MakePrivate(0);
    for (char* p = mData->mText; *p; ++p)
        if (*p >= 'A' && *p <= 'Z')
            *p = (char)(*p + ('a' - 'A'));
    return *this;
}

str str::substr(int start, int len) const
{
    if (!mData)
        return str();
    const unsigned s = absolutepos(start);
    const unsigned total = length_u();
    if (s >= total)
        return str();
    unsigned count;
    if (len == -1 || (long long)s + len > (long long)total)
        count = total - s;
    else if (len < 1)
        return str();
    else
        count = (unsigned)len;
    const int from = mData->GetBfromU(s);
    const int to = (s + count >= total) ? mData->GetLength_B() : mData->GetBfromU(s + count);
    str r(mData->mText + from, (unsigned long)(to - from));
    r.mData->mLengthU.store((int)count, kRelaxedOrder);
    if (mData->mWellFormed.load(kRelaxedOrder) == 1)
        r.mData->mWellFormed.store(1, kRelaxedOrder);
    return r;
}

}  // namespace ZI50
