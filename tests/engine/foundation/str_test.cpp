// ZI50::str: empty forms, character indexing over multi-byte UTF-8, the
// search conventions and every StrFlag bit, edits and copy on write.
#include "cv/str.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

using namespace ZI50;

namespace {

// A fresh count of the characters, to check the cached one against.
unsigned CountChars(const str& s)
{
    // Counts from the first byte to the terminator and uses nothing that str has stored, so a
    // wrong cached length cannot hide. It relies on next() not stepping over the terminator when a
    // character is cut off.
    unsigned n = 0;
    for (const char* p = s.get_utf8(); *p; p = cv_utf8::next(p))
        ++n;
    return n;
}

}  // namespace

TEST(Str, EmptyFormsAreEqual)
{
    const str a;
    const str b("");
    const str c(static_cast<const char*>(nullptr));
    // The default, the empty literal and the null pointer must look the same from outside,
    // including a readable empty C string and 0 for an index into nothing.
    for (const str* s : {&a, &b, &c}) {
        EXPECT_TRUE(s->empty());
        EXPECT_EQ(0, s->bytes());
        EXPECT_EQ(0u, s->length_u());
        EXPECT_STREQ("", s->get_utf8());
        EXPECT_EQ(0, (*s)[0]);
    }
    EXPECT_TRUE(a == b);
    // Both directions are tested because the two sides may hold their emptiness differently.
    EXPECT_EQ(0, a.compare(b));
    EXPECT_EQ(0, b.compare(a));
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
}

TEST(Str, IndexesCountCharactersNotBytes)
{
    const str s("h\xC3\xA9llo");  // 'héllo'
    EXPECT_EQ(5u, s.length_u());
    EXPECT_EQ(6, s.bytes());
    EXPECT_EQ(0xE9, s[1]);
    // A negative index has the length added: -1 + 5 = 4, the last character.
    EXPECT_EQ('o', s[-1]);
    EXPECT_EQ('h', s[-9]);  // still negative after adding the length: first character
    EXPECT_EQ(0, s[5]);
    EXPECT_EQ(0, s[500]);
    EXPECT_FALSE(s.is_ascii());

    // Two-, three- and four-byte characters, read in every order.
    const str m("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");  // a é € 😀 z
    const int expect[] = {'a', 0xE9, 0x20AC, 0x1F600, 'z'};
    ASSERT_EQ(5u, m.length_u());
    // The characters take 1, 2, 3, 4 and 1 bytes, so the index says nothing about the byte offset.
    // Reading forwards, backwards and in jumps makes the remembered position move both ways.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expect[i], m[i]) << i;
    for (int i = 4; i >= 0; --i)
        EXPECT_EQ(expect[i], m[i]) << i;
    for (int i : {3, 0, 4, 1, 2, 2, 4})
        EXPECT_EQ(expect[i], m[i]) << i;
    EXPECT_EQ(0x1F600, m[-2]);
}

TEST(Str, MalformedTextNeverReadsPastTheEnd)
{
    // A lead byte cut off by the end, stray continuation bytes, a bad sequence.
    const char* texts[] = {"\xE9", "ab\xF0\x9F", "\x80\x80x", "\xC3" "A\xC3\xA9", "\xFF\xFF\xFF"};
    for (const char* t : texts) {
        const str s(t);
        const unsigned n = s.length_u();
        EXPECT_EQ(CountChars(s), n);
        // Starts past the end, walks back to the front and finishes with -1, the last character.
        // The values are dropped; what counts is that no read leaves the text.
        for (int i = (int)n + 1; i >= -1; --i)
            (void)s[i];
        for (int i = 0; i <= (int)n; ++i)
            (void)s[i];
        EXPECT_EQ(-1, s.find(0x1F600));
        EXPECT_FALSE(s.is_ascii());
    }
    EXPECT_EQ(0, str("\xE9")[0]);      // malformed character reads as 0
    // A cut-off sequence swallows the bytes joined after it: counts follow.
    const str cut("\xE2");
    ASSERT_EQ(1u, cut.length_u());
    // The lead byte alone counts as one character and the second part as three. Joined, E2 82 AC
    // becomes one character and b another, so the length is 2 and not 1 + 3.
    const str joined = cut + str("\x82\xAC" "b");
    EXPECT_EQ(2u, joined.length_u());
    EXPECT_EQ(0x20AC, joined[0]);
    str appended = cut;
    appended += str("\x82\xAC");
    EXPECT_EQ(1u, appended.length_u());
    str inserted("ab");
    // F0 announces four bytes and takes the b with it, so adding the two old counts would be wrong
    // here too.
    inserted.insert(1, str("\xF0\x9F"));
    EXPECT_EQ(CountChars(inserted), inserted.length_u());
    str replaced("a-b");
    replaced.replace(str("-"), str("\xC3"));
    EXPECT_EQ(CountChars(replaced), replaced.length_u());
    // The text is now a, C3, b. The C3 swallows the b, which leaves two characters.
    EXPECT_EQ(2u, replaced.length_u());
    // A lead byte swallows the next byte whatever it is: "\xC3A" is one (bad) character.
    EXPECT_EQ(0, str("\xC3" "A\xC3\xA9")[0]);
    EXPECT_EQ(0xE9, str("\xC3" "A\xC3\xA9")[1]);
}

TEST(Str, CodePointConstructorAndAppend)
{
    EXPECT_EQ(str("A"), str(0x41));
    EXPECT_EQ(str("\xE2\x82\xAC"), str(0x20AC));
    EXPECT_EQ(str("\xF0\x9F\x98\x80"), str(0x1F600));
    // These values have no encoding here: two excluded code points, one above 0x10FFFF, zero and a
    // negative number. They construct an empty text and append nothing.
    for (int cp : {0xFFFE, 0xFEFF, 0x110000, 0, -5}) {
        EXPECT_TRUE(str(cp).empty()) << cp;
        str s("h\xC3\xA9");
        // Asking for the length first gets it counted, so the checks below would notice an append
        // that raises the count without adding bytes.
        ASSERT_EQ(2u, s.length_u());
        s += cp;
        EXPECT_EQ(str("h\xC3\xA9"), s);
        EXPECT_EQ(2u, s.length_u());
        EXPECT_EQ(3, s.bytes());
    }
    str s;
    s += 'a';
    s += 0x20AC;
    EXPECT_EQ(str("a\xE2\x82\xAC"), s);
    EXPECT_EQ(2u, s.length_u());
    EXPECT_EQ(str("a\xE2\x82\xAC" "b"), s + 'b');
}

TEST(Str, CopiesShareUntilWritten)
{
    str a("shared text");
    str b = a;
    // Equal data pointers prove that the copy shares the buffer. The append below has to give b
    // its own buffer first, or a would change as well.
    EXPECT_EQ(a.data(), b.data());
    b += "!";
    EXPECT_NE(a.data(), b.data());
    EXPECT_EQ(str("shared text"), a);
    EXPECT_EQ(str("shared text!"), b);

    str c = a;
    // The steps give "text", "my text", "my TexT" and "my text". Each writes to c, and a has to
    // keep its old content throughout.
    c.erase(0, 7);
    c.insert(0, str("my "));
    c.replace(str("t"), str("T"), kStrAll);
    c.downcase();
    EXPECT_EQ(str("shared text"), a);
    EXPECT_EQ(str("my text"), c);

    str self("ab");
    // Source and target are the same buffer, so the old bytes must stay readable while the text
    // grows.
    self += self;  // appending a string to itself doubles it
    EXPECT_EQ(str("abab"), self);

    // Concatenation with an empty side shares the other side's data.
    str empty;
    EXPECT_EQ(a.data(), (a + empty).data());
    EXPECT_EQ(a.data(), (empty + a).data());
    // An empty text takes over the other side's data instead of copying it.
    empty += a;
    EXPECT_EQ(a.data(), empty.data());
}

TEST(Str, SharedCopiesAcrossThreads)
{
    // Copies of one record read, indexed and released on several threads.
    str text;
    // Every third character, starting with the first, is the two-byte one. The expected character
    // thus follows from the index alone.
    for (int i = 0; i < 2000; ++i)
        text += (i % 3) ? 'x' : 0xE9;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The text is captured by value, so each thread owns a handle while the characters behind
        // it are shared. This exercises the sharing count and the position cache together.
        threads.emplace_back([text, t] {
            for (int round = 0; round < 50; ++round) {
                str copy = text;
                const int i = (round * 37 + t * 11) % 2000;
                EXPECT_EQ((i % 3) ? 'x' : 0xE9, copy[i]);
                // The mirrored index jumps across the text, so a position left by another reader
                // is of no use unless it is checked.
                const int j = 1999 - i;
                EXPECT_EQ((j % 3) ? 'x' : 0xE9, copy[j]);
            }
        });
    }
    for (auto& t : threads)
        t.join();
    // The threads have released their copies by now, and the original must still be whole.
    EXPECT_EQ(2000u, text.length_u());
}

// One search: start and result are character indexes, and -1 means no match. kStrNaturalStart as
// start leaves the choice of end to the search direction.
struct FindCase
{
    const char* text;
    int cp;
    int flags;
    int start;
    int expect;
};

TEST(Str, FindCharacterFlagsAndStarts)
{
    // kStrAfterMatch returns the index behind the match: the first l of "hello" is at 2, so the
    // result is 3. kStrAtStartOnly tests the start position alone: l is not at 0, but it is at 2.
    const FindCase cases[] = {
        {"hello", 'l', 0, kStrNaturalStart, 2},
        {"hello", 'l', kStrBackwards, kStrNaturalStart, 3},
        {"hello", 'l', kStrAfterMatch, kStrNaturalStart, 3},
        {"hello", 'l', kStrAtStartOnly, 0, -1},
        {"hello", 'l', kStrAtStartOnly, 2, 2},
        {"hello", 'o', kStrBackwards | kStrAtStartOnly, kStrNaturalStart, 4},  // tests the 'o' first
        {"hello", 'h', kStrBackwards | kStrAtStartOnly, kStrNaturalStart, -1},
        {"hello", 'L', kStrIgnoreCase, kStrNaturalStart, 2},
        {"HELLO", 'l', kStrIgnoreCase | kStrBackwards, kStrNaturalStart, 3},
        {"hello", 'L', 0, kStrNaturalStart, -1},
        {"hello", 'l', 0, 3, 3},
        {"hello", 'l', 0, 4, -1},
        {"hello", 'l', 0, -2, 3},                // negative start counts from the end
        {"hello", 'h', 0, -99, 0},               // clamped to the first character
        {"hello", 'l', 0, 5, -1},                // at the end: no forward search
        {"hello", 'o', kStrBackwards, 99, 4},    // past the end backwards: from the last
        {"hello", 'l', kStrBackwards, 1, -1},
        {"hello", 'z', 0, kStrNaturalStart, -1},
        {"", 'a', 0, kStrNaturalStart, -1},
        {"", 'a', kStrBackwards, kStrNaturalStart, -1},
        {"h\xC3\xA9llo", 0xE9, 0, kStrNaturalStart, 1},
        {"h\xC3\xA9llo", 0xC9, kStrIgnoreCase, kStrNaturalStart, -1},  // no case folding above 127
        {"a\xE2\x82\xAC" "b\xE2\x82\xAC", 0x20AC, kStrBackwards, kStrNaturalStart, 3},
        {"a\xE2\x82\xAC" "b\xE2\x82\xAC", 'b', kStrAfterMatch, kStrNaturalStart, 3},
    };
    for (const FindCase& c : cases)
        EXPECT_EQ(c.expect, str(c.text).find(c.cp, c.flags, c.start))
            << c.text << " cp " << c.cp << " flags " << c.flags << " start " << c.start;
}

// The same layout as FindCase with a text to look for. Indexes still count characters, also when
// the searched text holds multi-byte ones.
struct FindTextCase
{
    const char* text;
    const char* what;
    int flags;
    int start;
    int expect;
};

TEST(Str, FindTextFlagsAndStarts)
{
    // After a match the index moves by the length of the searched text: "ll" at 2 gives 4.
    // Searching "abcabc" backwards from 3 finds "bc" at 1, because the later one starts at 4. An
    // empty text matches at the start position, but not inside an empty str.
    const FindTextCase cases[] = {
        {"hello", "LL", kStrIgnoreCase, kStrNaturalStart, 2},
        {"hello", "LL", 0, kStrNaturalStart, -1},
        {"hello", "lo", 0, 4, -1},  // the match would not fit
        {"hello", "lo", 0, 3, 3},
        {"hello", "l", kStrBackwards, kStrNaturalStart, 3},
        {"hello", "ll", kStrAfterMatch, kStrNaturalStart, 4},
        {"hello", "he", kStrAtStartOnly, 0, 0},
        {"hello", "el", kStrAtStartOnly, 0, -1},
        {"hello", "el", kStrAtStartOnly | kStrBackwards, 1, 1},
        {"abc", "", 0, kStrNaturalStart, 0},
        {"abc", "", 0, 2, 2},
        {"", "", 0, kStrNaturalStart, -1},
        {"", "a", 0, kStrNaturalStart, -1},
        {"abcabc", "bc", kStrBackwards, kStrNaturalStart, 4},
        {"abcabc", "bc", kStrBackwards, 3, 1},
        {"abcabc", "bc", 0, -3, 4},
        {"x\xC3\xA9y\xC3\xA9y", "\xC3\xA9y", kStrBackwards, kStrNaturalStart, 3},
        {"x\xC3\xA9y\xC3\xA9y", "\xC3\xA9Y", kStrIgnoreCase, kStrNaturalStart, 1},
        {"x\xC3\xA9y\xC3\xA9y", "\xC3\xA9y", kStrAfterMatch, 2, 5},
        {"abc", "abcd", 0, kStrNaturalStart, -1},
        {"abc", "abcd", kStrBackwards | kStrIgnoreCase, kStrNaturalStart, -1},
    };
    for (const FindTextCase& c : cases)
        EXPECT_EQ(c.expect, str(c.text).find(str(c.what), c.flags, c.start))
            << c.text << " / " << c.what << " flags " << c.flags << " start " << c.start;
}

TEST(Str, SetSearches)
{
    // Seven characters in eight bytes: the accented e is at 4, the space at 5 and the c at 6.
    const str s("a,b;\xC3\xA9 c");
    EXPECT_EQ(1, s.find_first_of(str(";,"), 0));
    EXPECT_EQ(3, s.find_first_of(str(";"), 2));
    // The set is compared by whole characters and not by single bytes.
    EXPECT_EQ(4, s.find_first_of(str("\xC3\xA9"), kStrNaturalStart));
    EXPECT_EQ(-1, s.find_first_of(str("xyz"), 0));
    EXPECT_EQ(-1, s.find_first_of(str(""), 0));
    EXPECT_EQ(-1, str().find_first_of(str("a"), 0));
    EXPECT_EQ(-1, s.find_first_of(str("a"), 7));  // at the end
    EXPECT_EQ(6, s.find_first_of(str("c"), -1));

    EXPECT_EQ(2, str("  x ").find_first_not_of(str(" "), 0));
    EXPECT_EQ(1, s.find_first_not_of(str("a"), 0));
    // With an empty set each character counts as outside it, so the start is the answer as long as
    // a character stands there.
    EXPECT_EQ(3, s.find_first_not_of(str(""), 3));  // empty set: the start itself
    EXPECT_EQ(-1, s.find_first_not_of(str(""), 9));
    EXPECT_EQ(-1, str("aaa").find_first_not_of(str("a"), 0));
    EXPECT_EQ(-1, str().find_first_not_of(str(""), 0));
}

TEST(Str, Replace)
{
    str s("banana");
    // The three a's each grow by one character, so the length goes from 6 to 9. Searching the
    // inserted text again would not come to an end.
    s.replace(str("a"), str("aa"), kStrAll);
    EXPECT_EQ(str("baanaanaa"), s);  // inserted text is not searched again
    EXPECT_EQ(9u, s.length_u());

    str one("banana");
    one.replace(str("a"), str("o"));
    EXPECT_EQ(str("bonana"), one);

    str back("banana");
    back.replace(str("a"), str("_"), kStrAll | kStrBackwards);
    EXPECT_EQ(str("b_n_n_"), back);
    str backOne("banana");
    // Without kStrAll one match is replaced, and backwards that is the last one.
    backOne.replace(str("a"), str("_"), kStrBackwards);
    EXPECT_EQ(str("banan_"), backOne);

    str utf("\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9");  // 'été été'
    utf.replace(str("\xC3\xA9"), str("e"), kStrAll);
    EXPECT_EQ(str("ete ete"), utf);
    // The byte count drops from 11 to 7 while the number of characters stays the same, so the two
    // have to be kept apart.
    EXPECT_EQ(7u, utf.length_u());

    str ci("Tab tab TAB");
    ci.replace(str("tab"), str("x"), kStrAll | kStrIgnoreCase);
    EXPECT_EQ(str("x x x"), ci);

    str from("aaaa");
    // Replacement begins at index 2, so the first two characters stay.
    from.replace(str("a"), str("b"), kStrAll, 2);
    EXPECT_EQ(str("aabb"), from);

    str shrink("a--b--c");
    shrink.replace(str("--"), str(""), kStrAll);
    EXPECT_EQ(str("abc"), shrink);
    EXPECT_EQ(3u, shrink.length_u());
    EXPECT_EQ(CountChars(shrink), shrink.length_u());

    // An empty search text is no match and ends at once (it used to loop).
    str e("abc");
    e.replace(str(""), str("x"), kStrAll);
    EXPECT_EQ(str("abc"), e);
    e.replace(str(), str(""), kStrAll);
    EXPECT_EQ(str("abc"), e);

    str empty;
    empty.replace(str("a"), str("b"), kStrAll);
    EXPECT_TRUE(empty.empty());

    // kStrAfterMatch does not move where the replacement lands.
    str after("xay");
    // Used as it is, the flagged search result would be 2, behind the a. The replacement still has
    // to land on index 1.
    after.replace(str("a"), str("b"), kStrAfterMatch);
    EXPECT_EQ(str("xby"), after);
}

TEST(Str, SubstrEraseInsert)
{
    const str s("abcdef");
    EXPECT_EQ(str("def"), s.substr(-3));
    EXPECT_EQ(str("cdef"), s.substr(2, 100));
    EXPECT_TRUE(s.substr(6).empty());
    EXPECT_TRUE(s.substr(1, 0).empty());
    // A negative count gives an empty result here, while erase below takes -1 as everything up to
    // the end.
    EXPECT_TRUE(s.substr(1, -2).empty());
    EXPECT_EQ(str("bc"), s.substr(1, 2));
    EXPECT_EQ(str("\xC3\xA9" "b"), str("a\xC3\xA9" "bc").substr(1, 2));

    struct EraseCase
    {
        int index, count;
        const char* expect;
    };
    // A negative index counts from the end and is clamped to the first character: -99 with count 2
    // removes a and b. An index past the end removes nothing, and a count that is too large stops
    // at the end.
    const EraseCase erases[] = {
        {1, 2, "adef"}, {-2, -1, "abcd"}, {9, 1, "abcdef"}, {-99, 2, "cdef"},
        {0, 6, ""},     {3, 0, "abcdef"}, {2, 100, "ab"},   {5, 1, "abcde"},
    };
    for (const EraseCase& c : erases) {
        str t("abcdef");
        t.erase(c.index, c.count);
        EXPECT_EQ(str(c.expect), t) << c.index << "," << c.count;
        EXPECT_EQ(CountChars(t), t.length_u());
    }
    str u("\xC3\xA9t\xC3\xA9");
    u.erase(1, 1);
    EXPECT_EQ(str("\xC3\xA9\xC3\xA9"), u);
    EXPECT_EQ(2u, u.length_u());

    str a("ab");
    a.insert(0, str("x"));
    EXPECT_EQ(str("xab"), a);
    str b("ab");
    // An index past the end appends.
    b.insert(99, str("x"));
    EXPECT_EQ(str("abx"), b);
    str c("ab");
    // -1 + 2 = 1, so the text goes before the last character and not behind it.
    c.insert(-1, str("x"));
    EXPECT_EQ(str("axb"), c);
    str d("\xC3\xA9\xC3\xA9");
    (void)d[1];  // puts the position cache on the second character
    d.insert(1, str("\xE2\x82\xAC\xE2\x82\xAC"));  // characters never counted
    EXPECT_EQ(str("\xC3\xA9\xE2\x82\xAC\xE2\x82\xAC\xC3\xA9"), d);
    EXPECT_EQ(4u, d.length_u());
    // The second accented e was at byte 2 and is now at byte 8, behind two three-byte characters.
    // A position remembered from before the insert would point into the new text.
    EXPECT_EQ(0xE9, d[3]);
    EXPECT_EQ(0x20AC, d[1]);
    str e("ab");
    e.insert(1, str());
    EXPECT_EQ(str("ab"), e);
}

TEST(Str, PositionCacheFollowsEdits)
{
    str s("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9x");  // éééééx
    // Reading index 5 leaves the remembered position on the x at byte 10. The edits below move
    // that x about.
    EXPECT_EQ('x', s[5]);
    // Takes out two characters, which are four bytes, so the x moves from index 5 to 3.
    s.erase(1, 2);  // before the cached index
    EXPECT_EQ('x', s[3]);
    EXPECT_EQ(0xE9, s[2]);
    s.insert(0, str("ab"));
    EXPECT_EQ('x', s[5]);
    // One single-byte character becomes two of three bytes each. The x moves up by one index but
    // by five bytes.
    s.replace(str("a"), str("\xE2\x82\xAC\xE2\x82\xAC"));
    EXPECT_EQ('x', s[6]);
    EXPECT_EQ('b', s[2]);
    s.downcase();
    EXPECT_EQ('x', s[6]);
}

TEST(Str, NumbersFromAStartIndex)
{
    // Leading spaces are skipped and reading stops at the first character that is no digit.
    EXPECT_EQ(42, str("  42abc").to_int());
    EXPECT_EQ(-7, str("-7").to_int());
    EXPECT_EQ(0, str("abc").to_int());
    EXPECT_EQ(255u, str("ff").to_uint(0, kRadixHex));
    EXPECT_EQ(0.0f, str("").to_float());
    EXPECT_FLOAT_EQ(2.5f, str("x2.5").to_float(1));
    // A start past the end leaves nothing to read and gives 0.
    EXPECT_EQ(0, str("12").to_int(10));
    // -2 + 3 = 1, so reading starts at the 1.
    EXPECT_EQ(12, str("x12").to_int(-2));
    // The start counts characters: index 1 is the 5, although it stands at byte 2.
    EXPECT_EQ(5, str("\xC3\xA9" "5").to_int(1));
    EXPECT_EQ(0, str().to_int());
}

TEST(Str, OrderIsUnsignedByteOrder)
{
    // 0x7A comes before 0xC3 when bytes are unsigned. As a signed char 0xC3 would be -61 and the
    // order would turn round.
    EXPECT_TRUE(str("z") < str("\xC3\xA9"));
    EXPECT_TRUE(str("ab") < str("ab\xC3\xA9"));
    EXPECT_TRUE(str() < str("a"));
    EXPECT_FALSE(str("a") < str());
    EXPECT_EQ(0, str("Hello").compare(str("hELLO"), kStrIgnoreCase));
    EXPECT_NE(0, str("Hello").compare(str("hELLO")));
    EXPECT_TRUE(str("abc") != str("abd"));
    EXPECT_TRUE(str("abc") == "abc");

    // A map sorts with operator<, so walking it shows the order for keys that were added unsorted.
    std::map<str, int> m;
    const char* keys[] = {"\xC3\xA9", "z", "a", "\xFF", "ab", "", "\x01"};
    for (const char* k : keys)
        m[str(k)] = 1;
    std::vector<str> order;
    for (auto& kv : m)
        order.push_back(kv.first);
    const std::vector<str> expect = {str(""), str("\x01"), str("a"), str("ab"), str("z"),
                                     str("\xC3\xA9"), str("\xFF")};
    EXPECT_EQ(expect, order);
}

TEST(Str, SmallHelpers)
{
    EXPECT_EQ(str("---"), str::dupchar(3, '-'));
    EXPECT_TRUE(str::dupchar(0, '-').empty());
    // Large counts are built on the heap, never on the stack.
    const str big = str::dupchar(16u << 20, 'x');
    EXPECT_EQ(16 << 20, big.bytes());
    EXPECT_EQ('x', big[(16 << 20) - 1]);

    str d("MiXed \xC3\x89!");
    d.downcase();
    // Letters above 127 keep their case, here the capital accented E.
    EXPECT_EQ(str("mixed \xC3\x89!"), d);

    EXPECT_TRUE(str("abc").is_ascii());
    EXPECT_TRUE(str().is_ascii());
    EXPECT_FALSE(str("a\xC3\xA9").is_ascii());
    EXPECT_FALSE(str("\xE9" "abc").is_ascii());

    str r;
    r.reserve(100);
    EXPECT_TRUE(r.empty());
    r += "abc";
    // Sharing the buffer first lets the next call show whether reserve makes a copy. Asking for
    // less room than there is must not split the two.
    const str shared = r;
    r.reserve(2);  // enough room already: stays shared
    EXPECT_EQ(shared.data(), r.data());

    str a("ab");
    a.append("cdef", 2);
    // Two of the four given bytes are appended, as the count says.
    EXPECT_EQ(str("abcd"), a);
    a.assign("xyz", 1);
    EXPECT_EQ(str("x"), a);
}

TEST(Str, Utf8Toolkit)
{
    using namespace cv_utf8;
    EXPECT_EQ(0u, sizeof_utf8_char(""));
    EXPECT_EQ(1u, sizeof_utf8_char("a"));
    // A stray continuation byte counts as one, so a walk over broken text still moves on.
    EXPECT_EQ(1u, sizeof_utf8_char("\x80"));
    EXPECT_EQ(2u, sizeof_utf8_char("\xC3\xA9"));
    EXPECT_EQ(3u, sizeof_utf8_char("\xE2\x82\xAC"));
    // The size follows from the lead byte alone and can exceed what is there. A caller that steps
    // by it has to watch for the terminator.
    EXPECT_EQ(4u, sizeof_utf8_char("\xFF"));
    EXPECT_EQ(0x20ACu, to_utf32("\xE2\x82\xAC"));
    EXPECT_EQ(0u, to_utf32("\xE2\x82"));
    EXPECT_EQ(0u, to_utf32("\x80"));
    // Holds the longest encoding, four bytes, with no room for a terminator.
    char out[4];
    EXPECT_EQ(3, to_utf8(0xD800, out));  // surrogates encode like any 3-byte value
    EXPECT_EQ(0, to_utf8(0xFFFF, out));
    EXPECT_EQ(4, to_utf8(0x10FFFF, out));
    // Turns a number of characters into bytes: a takes one and the accented e two. A count beyond
    // the text stops at its end, 4 bytes on.
    EXPECT_EQ(3, utf8delta("a\xC3\xA9" "b", 2));
    EXPECT_EQ(4, utf8delta("a\xC3\xA9" "b", 9));
    EXPECT_EQ('a', (int)to_lower('A'));
    // 0 stands for a character that is not folded, so a caller has to keep the original itself.
    EXPECT_EQ(0u, to_lower(0xC9));
    EXPECT_TRUE(is_space(0xFEFF));
    EXPECT_TRUE(is_space('\v'));
    EXPECT_FALSE(is_space(0xA0));
    EXPECT_TRUE(is_digit('7'));
    EXPECT_FALSE(is_digit(0x661));  // Arabic-Indic digit one
}

TEST(Str, Builder)
{
    strbuilder b;
    EXPECT_TRUE(b.getStr().empty());
    // Nothing was added, so the builder returns a str without any buffer.
    EXPECT_EQ(nullptr, b.getStr().data());
    b += 'a';
    b += 0x20AC;
    b += str("b\xC3\xA9");
    // Zero and values above 0x10FFFF add nothing, as with str.
    b += 0;
    b += 0x110000;
    const str s = b.getStr();
    EXPECT_EQ(str("a\xE2\x82\xAC" "b\xC3\xA9"), s);
    // 1 + 3 + 1 + 2 bytes.
    EXPECT_EQ(7, s.bytes());
    strbuilder m;
    // The builder decodes the text character by character, unlike str, which keeps broken bytes
    // when it is appended to.
    m += str("x\xC3" "yz");  // the broken character ("\xC3y") is dropped
    EXPECT_EQ(str("xz"), m.getStr());
}
