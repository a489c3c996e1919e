// Rich-text markup: the font stack entry TFont, the interpreter's style state TTextState
// (tags, attributes, colours, the font and justification stacks) and cvEscapeMarkup, which
// makes outside text (typed by the player, received from a server) print as written.
// Tags: br /p a /a b /b i /i u /u cursor center /center left /left right /right font /font
// outline /outline tab. Depends on cv/str.h, cv/math.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZI50 {

// Largest font size (line height in pixels) markup or code can ask for; larger sizes are
// clamped so that no text can make the rasteriser allocate without bound.
const int kMaxFontSize = 256;
// Largest outline size in pixels.
const float kMaxOutlineSize = 32.0f;

// Escapes outside text so that every character prints: "<" and "\" get a backslash.
str cvEscapeMarkup(const str& text);

struct TFont {
    str face;     // logical font file name; "" or "__DEFAULT" is the built-in font
    int size = 16;
    TColor color;
};

class TTextState {
public:
    enum ETag {
        kTagNone = -1,
        kTagBr = 0, kTagEndP, kTagA, kTagEndA, kTagB, kTagEndB, kTagI, kTagEndI, kTagU, kTagEndU,
        kTagCursor, kTagCenter, kTagEndCenter, kTagLeft, kTagEndLeft, kTagRight, kTagEndRight,
        kTagFont, kTagEndFont, kTagOutline, kTagEndOutline, kTagTab,
    };
    // What a parsed tag asks of the layout beyond the style state.
    struct TTagResult {
        ETag tag = kTagNone;
        int pad = 0;        // br: extra pixels for this line
        int tabPos = -1;    // tab: pixels, -1 when absent
    };

    TTextState() { Reset(); }
    void Reset();

    // Reads a tag at text[index] ("<"). Returns the index after it, or -1 when no complete
    // tag starts there. collected gets the tag text (blanks outside quotes dropped, letters
    // lower-cased outside values); tokens keeps one blank between words for attributes.
    static int GetTag(const std::vector<uint32_t>& text, int index, std::string* collected,
                      std::string* tokens);
    // The tag a collected text names (prefix match in table order), kTagNone when none.
    static ETag IsTag(const std::string& collected);
    // The quoted value of the attribute with exactly that name; false when absent.
    static bool GetAttribute(const std::string& tokens, const char* name, std::string* value);
    // Parses the tag at index and applies it to the state; -1 when no tag starts there.
    int ParseTag(const std::vector<uint32_t>& text, int index, TTagResult* result);

    const TFont& Top() const { return mFonts[mFontTop]; }
    int Justification() const { return mJust[mJustTop]; }

    TFont mFonts[32];
    int mFontTop = 0;
    bool mBold = false, mItalic = false, mUnderline = false;
    int mJust[32];
    int mJustTop = 0;
    str mLinkId;
    TColor mLinkColor;
    float mOutlineSize = 0;
    TColor mOutlineColor;
    int mTrack = 0;
};

// Reads a colour value: "#" skipped, hexadecimal; with allowAlpha a value of exactly eight
// characters (counting the "#") is RRGGBBAA, any other RRGGBB with alpha 255.
TColor cvParseMarkupColor(const std::string& value, bool allowAlpha);

// Code points of a UTF-8 engine string (invalid bytes become U+FFFD).
std::vector<uint32_t> cvToCodePoints(const str& text);

} // namespace ZI50
