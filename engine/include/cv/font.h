// Vector fonts: TMvecFont wraps one ".mvec" font image ("MVC4": glyph metrics sorted by
// code point and one outline program per glyph) and answers metric queries; TFontData is
// the process-wide cache that loads each font once by name and falls back to
// "fonts/default.mvec", then to the font compiled into the program ("__DEFAULT").
// Main thread only. Depends on cv/str.h and the file layer.
#pragma once
#include "cv/str.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace ZI50 {

// Outline commands of a glyph program (coordinates are int16 font units x 128).
enum EMvecCommand : uint8_t {
    kMvecNewLayer = 1,  // start a new fill layer
    kMvecLeftFill = 2,  // 1 byte: left fill index
    kMvecRightFill = 3, // 1 byte: right fill index
    kMvecMoveTo = 4,    // x, y
    kMvecLineTo = 5,    // x, y
    kMvecCurveTo = 6,   // cx, cy, x, y (quadratic)
    kMvecColor = 7,     // r, g, b
    kMvecEnd = 8,
};

// Share of the line height above the ascent and below the descent.
extern float gLSTop;
extern bool gLegacyLineSpacing;

class TMvecFont {
public:
    // Takes ownership of the image (a copy is made of the bytes). A null image, a wrong
    // magic or a table that does not fit the image gives an empty font.
    TMvecFont(const uint8_t* image, size_t size);
    ~TMvecFont() = default;
    TMvecFont(const TMvecFont&) = delete;
    TMvecFont& operator=(const TMvecFont&) = delete;

    int GetGlyphCount() const { return (int)mCodePoints.size(); }
    // Index by binary search over the sorted code points; -1 when absent.
    int GetGlyphIndex(uint32_t codePoint) const;
    // The glyph's outline program; null outside 0..N-1. GetGlyphDataSize gives the bytes
    // from there to the end of the image, the bound every reader of the program keeps.
    const uint8_t* GetGlyphData(int index) const;
    size_t GetGlyphDataSize(int index) const;
    float GetGlyphMinX(int index) const;
    float GetGlyphMaxX(int index) const;
    float GetGlyphTop(int index) const;
    float GetGlyphBottom(int index) const;
    float GetGlyphAdvance(int index) const;
    float GetGlyphScaleY(int index) const;  // vertical fit factor, 1 outside the range
    uint32_t GetGlyphCodePoint(int index) const;

    float GetAscent() const { return mAscent; }
    float GetDescent() const { return mDescent; }
    // Extra space above (top) or below the glyph extent, in font units.
    float GetLeading(bool top) const;
    static float GetLinePercent() { return 0.8f; }
    bool GetForceBold() const { return mForceBold; }
    float GetBoldScale() const { return mBoldScale; }

private:
    int16_t Field(int index, int offset) const;

    std::vector<uint8_t> mData;
    std::vector<uint32_t> mCodePoints;
    std::vector<uint32_t> mOffsets;
    std::vector<float> mFit;
    float mAscent = 0;
    float mDescent = 0;
    bool mForceBold = false;
    float mBoldScale = 1.0f;
};

// The built-in font image compiled into the program (a complete ".mvec" image).
bool cvGetBuiltInFont(std::vector<uint8_t>* image);

class TFontData {
public:
    TFontData() = default;
    ~TFontData();
    TFontData(const TFontData&) = delete;
    TFontData& operator=(const TFontData&) = delete;

    // The process-wide font cache, created on first use; DestroyInstance ends it.
    static TFontData* GetInstance();
    static void DestroyInstance();

    // The font of that name, loaded on first use; never null: a missing file falls back
    // to "fonts/default.mvec", then to the built-in font, and the fallback stays mapped
    // under the name asked for.
    TMvecFont* GetMvec(const str& name);

private:
    std::map<str, TMvecFont*> mFonts;
    static TFontData* mInstance;
};

} // namespace ZI50
