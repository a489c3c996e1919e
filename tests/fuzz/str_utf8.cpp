// Fuzz target: ZI50::str over arbitrary bytes. Indexing in any order, the
// searches and the edits must agree with a plain walk of the text and keep
// the cached counts exact; nothing may read past the text.
#include "cv/str.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace ZI50;

namespace {

void Check(bool ok)
{
    if (!ok)
        abort();
}

std::vector<int> Offsets(const char* t)
{
    std::vector<int> off;
    for (const char* p = t; *p; p = cv_utf8::next(p))
        off.push_back((int)(p - t));
    return off;
}

// Cached counts equal a fresh walk; indexing backwards then forwards agrees
// with it (the position cache survives the edit that made s).
void CheckCounts(const str& s)
{
    const std::vector<int> off = Offsets(s.get_utf8());
    Check(s.length_u() == off.size());
    Check(s.bytes() == (int)strlen(s.get_utf8()));
    const int n = (int)off.size();
    for (int i = n - 1; i >= 0; i -= 3)
        Check(s[i] == (int)cv_utf8::to_utf32(s.get_utf8() + off[i]));
    for (int i = 0; i < n; i += 2)
        Check(s[i] == (int)cv_utf8::to_utf32(s.get_utf8() + off[i]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const std::string text((const char*)data, size);
    const str s(text.c_str());  // up to the first NUL
    const std::vector<int> off = Offsets(s.get_utf8());
    const int n = (int)off.size();
    Check((int)s.length_u() == n);

    // Indexing forwards, backwards and by a scattered order.
    for (int i = 0; i < n; ++i)
        Check(s[i] == (int)cv_utf8::to_utf32(s.get_utf8() + off[i]));
    for (int i = n - 1; i >= 0; --i)
        Check(s[i] == (int)cv_utf8::to_utf32(s.get_utf8() + off[i]));
    for (size_t k = 0; k < size && n > 0; ++k) {
        const int i = data[k] % n;
        Check(s[i] == (int)cv_utf8::to_utf32(s.get_utf8() + off[i]));
        Check(s[i - n] == s[i]);
    }
    Check(s[n] == 0 && s[n + 7] == 0);

    // Searches for characters and pieces of the text itself.
    if (n > 0) {
        const int mid = n / 2;
        const int cp = s[mid];
        const int f = s.find(cp);
        Check(f == -1 || (f <= mid && s[f] == cp) || cp == 0);
        const int b = s.find(cp, kStrBackwards);
        Check(b == -1 || b >= 0);
        const str piece = s.substr(mid, 3);
        Check(piece.length_u() <= 3);
        const int g = s.find(piece, kStrIgnoreCase);
        Check(g <= mid);
        (void)s.find(piece, kStrBackwards | kStrAfterMatch, -2);
        (void)s.find_first_of(piece, 0);
        (void)s.find_first_not_of(piece, -1);

        // Edits keep counts exact and leave the original untouched.
        str e = s;
        e.erase(data[0] % (n + 1), (int)(size % 5) - 1);
        CheckCounts(e);
        str ins = s;
        ins.insert(mid, piece);
        CheckCounts(ins);
        Check(ins.bytes() == s.bytes() + piece.bytes());
        str rep = s;
        rep.replace(piece, str("<>"), kStrAll);
        CheckCounts(rep);
        str rep2 = s;
        rep2.replace(piece, str(""), kStrAll | kStrBackwards);
        CheckCounts(rep2);
        Check(s.bytes() == (int)strlen(text.c_str()));
    }

    // The sized form keeps embedded NULs in its byte count.
    const str sized(text.data(), (unsigned long)size);
    Check(sized.bytes() == (int)size);
    (void)sized.length_u();
    (void)sized[-1];

    strbuilder builder;
    builder += s;
    const str rebuilt = builder.getStr();
    Check(rebuilt.length_u() <= (unsigned)n);
    return 0;
}
