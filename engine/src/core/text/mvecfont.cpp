// TMvecFont: reads the glyph table of an ".mvec" image, checks it against the image size
// and precomputes ascent, descent and the per-glyph vertical fit factors.
// Depends on cv/font.h, cv/dbg.h.
#include "cv/dbg.h"
#include "cv/font.h"

#include <algorithm>
#include <cstring>

namespace ZI50 {

// Share of ascent plus descent used as leading above a line. GetLeading reads it on each call, but
// the constructor works it into mFit, so set it before building a font.
float gLSTop = 0.15f;
// Read during construction: when true and a "y" exists, that glyph's bottom alone gives the
// descent.
bool gLegacyLineSpacing = false;

namespace {
const float kLSBottom = 0.05f;
const size_t kHeader = 12;
// Code point at byte 0, five signed 16-bit metrics from 4 to 13, outline offset at 14.
const size_t kRecord = 18;

// Records are 18 bytes apart, so fields may be unaligned and are read bytewise. The top byte is
// widened first because shifting it by 24 as an int could reach the sign bit.
uint32_t ReadU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
}

TMvecFont::TMvecFont(const uint8_t* image, size_t size)
{
    if (!image || size < kHeader || std::memcmp(image, "MVC4", 4) != 0)
        return;
    mData.assign(image, image + size);
    const size_t count = ReadU16(image + 4);
    // Outlines start right after the table: 2 glyphs give 12 + 36 = 48.
    const size_t outlines = kHeader + kRecord * count;
    if (outlines > size) {
        cvWriteDbg("ERROR: font has %d glyphs but only %d bytes", (int)count, (int)size);
        mData.clear();
        return;
    }
    mCodePoints.reserve(count);
    mOffsets.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* rec = image + kHeader + kRecord * i;
        uint32_t cp = ReadU32(rec);
        uint32_t offset = ReadU32(rec + 14);
        // Code points must rise (the lookup is a binary search) and every outline must
        // start inside the outline area; a bad record is dropped, the rest stay usable.
        if ((!mCodePoints.empty() && cp <= mCodePoints.back()) || offset < outlines ||
            offset >= size) {
            cvWriteDbg("Warning: font glyph record %d is malformed and skipped", (int)i);
            continue;
        }
        mCodePoints.push_back(cp);
        // Pushed together with the code point, so both arrays share one index. After a dropped
        // record, that index is lower than the record number.
        mOffsets.push_back(uint32_t(kHeader + kRecord * i));  // record position for now
    }
    int w = GetGlyphIndex('W');
    if (w >= 0) {
        // Y grows downwards from the baseline, so a stored top of -1280 reads as -10 and gives an
        // ascent of 10.
        mAscent = -GetGlyphTop(w);
    } else {
        // No "W": the tallest ASCII glyph stands in.
        for (uint32_t c = 0; c < 128; ++c) {
            int i = GetGlyphIndex(c);
            if (i >= 0)
                mAscent = std::max(mAscent, -GetGlyphTop(i));
        }
    }
    if (gLegacyLineSpacing && GetGlyphIndex('y') >= 0) {
        mDescent = GetGlyphBottom(GetGlyphIndex('y'));
    } else {
        for (uint32_t c = 0; c < 128; ++c) {
            if (c == 95)
                continue;
            int i = GetGlyphIndex(c);
            if (i >= 0)
                mDescent = std::max(mDescent, GetGlyphBottom(i));
        }
    }
    if (mAscent <= 0)
        mAscent = 1;  // an empty or inkless font still gets a usable line
    mFit.resize(mCodePoints.size(), 1.0f);
    const float below = mDescent + GetLeading(false);
    const float above = mAscent + GetLeading(true);
    for (size_t i = 0; i < mCodePoints.size(); ++i) {
        float b = GetGlyphBottom((int)i) / below;
        float t = -GetGlyphTop((int)i) / above;
        // The worse overshoot sets the factor: with 12 units above the baseline, a top at -15
        // gives t = 1.25 and a factor of 0.8.
        if (t > 1 || b > 1)
            mFit[i] = 1.0f / std::max(t, b);
    }
}

// Does no range check: callers must pass a valid index. The cast restores the sign of the metric.
int16_t TMvecFont::Field(int index, int offset) const
{
    return (int16_t)ReadU16(mData.data() + mOffsets[index] + offset);
}

int TMvecFont::GetGlyphIndex(uint32_t codePoint) const
{
    auto it = std::lower_bound(mCodePoints.begin(), mCodePoints.end(), codePoint);
    if (it == mCodePoints.end() || *it != codePoint)
        return -1;
    return int(it - mCodePoints.begin());
}

const uint8_t* TMvecFont::GetGlyphData(int index) const
{
    if (index < 0 || index >= GetGlyphCount())
        return nullptr;
    return mData.data() + ReadU32(mData.data() + mOffsets[index] + 14);
}

size_t TMvecFont::GetGlyphDataSize(int index) const
{
    if (index < 0 || index >= GetGlyphCount())
        return 0;
    // Counts from the outline's start to the end of the image, later outlines included, so it is
    // an upper bound for the reader and not the glyph's own length.
    return mData.size() - ReadU32(mData.data() + mOffsets[index] + 14);
}

// Metrics are stored in 1/128 units. An index of -1 from GetGlyphIndex gives 0 here and in the
// getters below.
float TMvecFont::GetGlyphMinX(int i) const { return (i < 0 || i >= GetGlyphCount()) ? 0 : Field(i, 4) / 128.0f; }
float TMvecFont::GetGlyphMaxX(int i) const { return (i < 0 || i >= GetGlyphCount()) ? 0 : Field(i, 6) / 128.0f; }
float TMvecFont::GetGlyphTop(int i) const { return (i < 0 || i >= GetGlyphCount()) ? 0 : Field(i, 8) / 128.0f; }
float TMvecFont::GetGlyphBottom(int i) const { return (i < 0 || i >= GetGlyphCount()) ? 0 : Field(i, 10) / 128.0f; }
float TMvecFont::GetGlyphAdvance(int i) const { return (i < 0 || i >= GetGlyphCount()) ? 0 : Field(i, 12) / 128.0f; }

float TMvecFont::GetGlyphScaleY(int i) const
{
    return (i < 0 || i >= (int)mFit.size()) ? 1.0f : mFit[i];
}

uint32_t TMvecFont::GetGlyphCodePoint(int i) const
{
    return (i < 0 || i >= GetGlyphCount()) ? 0 : mCodePoints[i];
}

float TMvecFont::GetLeading(bool top) const
{
    return (top ? gLSTop : kLSBottom) * (mAscent + mDescent) / GetLinePercent();
}

} // namespace ZI50
