// The markup interpreter: reading tags and attributes, colour values, the style stacks,
// and the escape for outside text. Depends on cv/richtext.h.
#include "cv/richtext.h"

#include <algorithm>
#include <cstdlib>

namespace ZI50 {

namespace {
// The order has to match TTextState::ETag, since IsTag returns the index as the tag. IsTag also
// takes the first prefix that fits, so a longer name must stand before a shorter one that begins
// it, as "br" does before "b".
const char* const kTagNames[] = {
    "br", "/p", "a", "/a", "b", "/b", "i", "/i", "u", "/u", "cursor", "center", "/center",
    "left", "/left", "right", "/right", "font", "/font", "outline", "/outline", "tab",
};
// Measured in UTF-8 bytes of the collected text, opening bracket included and unquoted spaces left
// out.
const int kMaxTag = 128;

// Writes one to four bytes, the first telling the length and the others carrying six bits each.
// 0xE9 takes two: 0xC0 | 3 gives 0xC3, and 0x80 | 0x29 gives 0xA9.
void AppendUtf8(std::string* out, uint32_t c)
{
    if (c < 0x80) {
        out->push_back(char(c));
    } else if (c < 0x800) {
        out->push_back(char(0xC0 | (c >> 6)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(char(0xE0 | (c >> 12)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else {
        out->push_back(char(0xF0 | (c >> 18)));
        out->push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    }
}

// Text without a leading number counts as 0 and is then clamped, so "abc" with a lower bound of 1
// gives 1.
int MarkupInt(const std::string& v, int lo, int hi)
{
    long n = std::strtol(v.c_str(), nullptr, 10);
    return (int)std::max<long>(lo, std::min<long>(hi, n));
}
}

// Puts a backslash before each less-than sign and each backslash, so that outside text prints as
// it is and opens no tags. Working by bytes is enough, because the bytes of multi-byte UTF-8
// characters are all 0x80 or above and match neither.
str cvEscapeMarkup(const str& text)
{
    std::string in = text.std_str(), out;
    out.reserve(in.size());
    for (char c : in) {
        if (c == '<' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return str(out);
}

// Malformed input does not stop the decoding: a bad byte yields U+FFFD and the reading resumes one
// byte later, so the valid characters after it survive.
std::vector<uint32_t> cvToCodePoints(const str& text)
{
    std::vector<uint32_t> out;
    const unsigned char* p = (const unsigned char*)text.get_utf8();
    const int n = text.bytes();
    for (int i = 0; i < n;) {
        unsigned c = p[i];
        // The leading bits give the length: 0 for one byte, 110 for two, 1110 for three, 11110 for
        // four. Anything else, such as a stray continuation byte, gives 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the first byte: 0x1F for two bytes, 0x0F for three
        // and 0x07 for four.
        uint32_t cp = len == 1 ? c : (c & (0x7F >> len));
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                ok = false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        i += ok ? len : 1;
    }
    return out;
}

// Eight hex digits, where alpha is allowed, are red, green, blue and alpha: FF000080 is red with
// alpha 128. Otherwise the low 24 bits are used and the colour is opaque. Text that is not hex
// reads as 0, which gives black.
TColor cvParseMarkupColor(const std::string& value, bool allowAlpha)
{
    std::string v = value;
    const bool eight = v.size() == 8;
    if (!v.empty() && v[0] == '#')
        v.erase(0, 1);
    uint32_t n = (uint32_t)std::strtoull(v.c_str(), nullptr, 16);
    TColor c;
    if (allowAlpha && eight)
        c.Init((n >> 24) & 0xFF, (n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF);
    else
        c.Init((n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF, 255);
    return c;
}

// Returns both stacks to their base entry. The base font in mFonts[0] is left as it was. The base
// alignment of -1 differs from the values the tags push: 0 left, 1 center, 2 right.
void TTextState::Reset()
{
    mFontTop = 0;
    mJustTop = 0;
    mJust[0] = -1;
    mBold = mItalic = mUnderline = false;
    mLinkId = str();
    mLinkColor = TColor();
    mOutlineSize = 0;
    mOutlineColor = TColor();
    mTrack = 0;
}

// Reads the tag that starts at index and returns the index just past it, or -1 if there is none.
// The collected string drops unquoted spaces and serves to identify the tag; tokens folds each run
// of them into one, which keeps attributes apart. Font  Size = "12" becomes fontsize="12" in the
// first and font size = "12" in the second.
int TTextState::GetTag(const std::vector<uint32_t>& text, int index, std::string* collected,
                       std::string* tokens)
{
    collected->clear();
    tokens->clear();
    const int n = (int)text.size();
    if (index < 0 || index >= n || text[index] != '<')
        return -1;
    bool quoted = false, inValue = false;
    for (int i = index; i < n; ++i) {
        uint32_t c = text[i];
        if (c == ' ' && !quoted) {
            inValue = false;
            if (!tokens->empty() && tokens->back() != ' ')
                tokens->push_back(' ');
            continue;
        }
        if (c == '\'' || c == '"')
            quoted = !quoted;
        if (c == '=')
            inValue = true;
        if (c == ' ' && quoted)
            inValue = false;
        // Names are lowercased so that tags and attributes match in either case, while text after
        // an equals sign keeps its case.
        if (!inValue && c < 128)
            c = (uint32_t)std::tolower((int)c);
        AppendUtf8(collected, c);
        AppendUtf8(tokens, c);
        if (c == '>')
            return i + 1;
        if ((int)collected->size() >= kMaxTag)
            return i + 1;  // an overlong tag ends here
    }
    return -1;  // no ">": the "<" prints
}

// Compares by prefix, because collected has no space between the name and the attributes:
// fontsize="12" still has to be found as font.
TTextState::ETag TTextState::IsTag(const std::string& collected)
{
    if (collected.size() < 2)
        return kTagNone;
    const std::string body = collected.substr(1);
    for (int t = 0; t <= kTagTab; ++t) {
        const std::string name = kTagNames[t];
        if (body.compare(0, name.size(), name) == 0)
            return (ETag)t;
    }
    return kTagNone;
}

// The name has to be given in lowercase, as GetTag lowercases attribute names. When the attribute
// is absent the result is false and *value is left alone.
bool TTextState::GetAttribute(const std::string& tokens, const char* name, std::string* value)
{
    // Skip "<" and the tag name, then read name = 'value' pairs; an attribute name is
    // compared whole, so a name inside another value or name never matches.
    size_t i = 1;
    while (i < tokens.size() && tokens[i] != ' ' && tokens[i] != '>')
        ++i;
    const std::string want = name;
    while (i < tokens.size()) {
        while (i < tokens.size() && tokens[i] == ' ')
            ++i;
        size_t s = i;
        while (i < tokens.size() && tokens[i] != '=' && tokens[i] != ' ' && tokens[i] != '>')
            ++i;
        std::string attr = tokens.substr(s, i - s);
        while (i < tokens.size() && tokens[i] == ' ')
            ++i;
        // A word without an equals sign is passed over. An unquoted value ends up here as well: in
        // size=12 the 12 is read as such a word, and the search goes on with the next attribute.
        if (i >= tokens.size() || tokens[i] != '=') {
            if (i < tokens.size() && tokens[i] == '>')
                return false;
            if (i == s)
                ++i;
            continue;
        }
        ++i;
        while (i < tokens.size() && tokens[i] == ' ')
            ++i;
        if (i >= tokens.size() || (tokens[i] != '"' && tokens[i] != '\''))
            continue;  // an unquoted value is not a value
        char q = tokens[i++];
        // The value runs to the same kind of quote that opened it, so double quotes can enclose an
        // apostrophe.
        size_t e = tokens.find(q, i);
        if (e == std::string::npos)
            return false;
        if (attr == want) {
            *value = tokens.substr(i, e - i);
            return true;
        }
        i = e + 1;
    }
    return false;
}

// Applies a tag to the style state and returns the index after it. On -1 there is no tag and
// *result is unchanged. Styles take effect here, whereas the tag kind, pad and tab position are
// passed back for the caller to act on. An unknown tag changes no style but is still consumed.
int TTextState::ParseTag(const std::vector<uint32_t>& text, int index, TTagResult* result)
{
    std::string collected, tokens, v;
    int next = GetTag(text, index, &collected, &tokens);
    if (next < 0)
        return -1;
    *result = TTagResult();
    ETag tag = IsTag(collected);
    result->tag = tag;
    switch (tag) {
    case kTagBr:
        if (GetAttribute(tokens, "pad", &v))
            result->pad = MarkupInt(v, 0, 4 * kMaxFontSize);
        break;
    case kTagA:
        if (GetAttribute(tokens, "id", &v))
            mLinkId = str(v);
        // A link without its own colour takes that of the current font.
        mLinkColor = GetAttribute(tokens, "color", &v) ? cvParseMarkupColor(v, false) : Top().color;
        break;
    case kTagEndA:
        mLinkId = str();
        mLinkColor = Top().color;
        break;
    // Bold, italic and underline are plain switches, so one closing tag ends them however often
    // they were opened. Fonts and alignments are stacked instead.
    case kTagB: mBold = true; break;
    case kTagEndB: mBold = false; break;
    case kTagI: mItalic = true; break;
    case kTagEndI: mItalic = false; break;
    case kTagU: mUnderline = true; break;
    case kTagEndU: mUnderline = false; break;
    case kTagCenter:
    case kTagLeft:
    case kTagRight:
        // Index 31 is the deepest entry; opening tags beyond it are ignored.
        if (mJustTop < 31) {
            ++mJustTop;
            mJust[mJustTop] = tag == kTagCenter ? 1 : (tag == kTagLeft ? 0 : 2);
        }
        break;
    case kTagEndCenter:
    case kTagEndLeft:
    case kTagEndRight:
        // Any of the three closing tags removes the newest alignment, whichever kind it was. The
        // base entry stays.
        if (mJustTop > 0)
            --mJustTop;
        break;
    case kTagFont:
        if (mFontTop < 31) {
            // The new entry starts as a copy, so attributes that are not given are inherited: a
            // tag with only a size keeps the colour and face.
            mFonts[mFontTop + 1] = mFonts[mFontTop];
            ++mFontTop;
            TFont& f = mFonts[mFontTop];
            if (GetAttribute(tokens, "size", &v))
                f.size = MarkupInt(v, 1, kMaxFontSize);
            if (GetAttribute(tokens, "color", &v))
                f.color = cvParseMarkupColor(v, true);
            if (GetAttribute(tokens, "face", &v))
                f.face = str(v);
        }
        break;
    case kTagEndFont:
        if (mFontTop > 0)
            --mFontTop;
        break;
    case kTagOutline:
        if (GetAttribute(tokens, "color", &v))
            mOutlineColor = cvParseMarkupColor(v, false);
        // Without a track attribute the track goes back to narrow; a value other than wide or
        // narrow leaves it as it was.
        if (GetAttribute(tokens, "track", &v)) {
            if (v == "wide")
                mTrack = 1;
            else if (v == "narrow")
                mTrack = 0;
        } else {
            mTrack = 0;
        }
        // The default when no size is given. A size that is not a number reads as 0, which means
        // no outline.
        mOutlineSize = 2;
        if (GetAttribute(tokens, "size", &v))
            mOutlineSize = std::max(0.0f, std::min(kMaxOutlineSize, (float)std::atof(v.c_str())));
        break;
    case kTagEndOutline:
        mOutlineSize = 0;
        mOutlineColor = TColor();
        mTrack = 0;
        break;
    case kTagTab:
        if (GetAttribute(tokens, "pos", &v))
            result->tabPos = MarkupInt(v, 0, 1 << 16);
        break;
    default:
        break;
    }
    return next;
}

} // namespace ZI50
