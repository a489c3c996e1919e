// TTextGraphic: one engine string with markup laid out into lines of styled runs (quarter
// pixel units) and drawn with vector fonts through the glyph rasteriser, onto the current
// render target or into a texture. TCachedTextGraphic, what TTextGraphic::Create returns,
// renders once into a private texture and then draws that texture while nothing that
// affects the picture changes. Main thread only.
// Depends on cv/richtext.h, cv/font.h, cv/minivecdraw.h, cv/texture.h.
#pragma once
#include "cv/math.h"
#include "cv/richtext.h"
#include "cv/str.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace ZI50 {

class TMvecFont;
class TTexture;

// Layout flags.
enum ETextFlags : uint32_t {
    kHAlignLeft = 0,
    kHAlignCenter = 1,
    kHAlignRight = 2,
    kVAlignTop = 0,
    kVAlignCenter = 4,
    kVAlignBottom = 8,
    kNoWrap = 16,
};

struct TTextRun {
    TMvecFont* font = nullptr;
    float scale = 0;        // quarter pixels per font unit
    int size = 0;           // line height in pixels (0: the run holds nothing)
    int baseline = 0;       // quarter pixels from the line top
    TMvecFont* altFont = nullptr;  // the style's font while the run uses the fallback
    TColor color;
    bool bold = false, italic = false, underline = false, cursor = false;
    int start = 0, end = -2;  // character indexes, both inclusive
    int startX = 0, endX = 0; // pixels from the line origin
    str linkId;
    TColor linkColor;
    float outlineSize = 0;
    TColor outlineColor;
    int track = 0;
    int tabPos = 0;         // quarter pixels, 0 = none
    int fontIndex = 0;      // font-stack index when the run was made
};

struct TTextLine {
    int height = 0;
    float outlineExtra = 0;
    int baseline = 0;
    int xAnchor = 0;
    float xOffset = 0;
    std::vector<TTextRun> runs;
};

class TTextGraphic {
public:
    TTextGraphic(const str& text, uint32_t boxWidth, uint32_t boxHeight, uint32_t flags,
                 const str& fontName, uint32_t lineHeight, const TColor& color);
    virtual ~TTextGraphic();
    TTextGraphic(const TTextGraphic&) = delete;
    TTextGraphic& operator=(const TTextGraphic&) = delete;

    // A new cached graphic; the caller owns it.
    static TTextGraphic* Create(const str& text, uint32_t boxWidth, uint32_t boxHeight,
                                uint32_t flags, const str& fontName, uint32_t lineHeight,
                                const TColor& color);

    // Each lays out again only when the value differs from the stored one.
    void SetText(const str& text);
    void SetFont(const str& fontName);
    void SetFont(const str& fontName, uint32_t lineHeight, const TColor& color,
                 uint32_t boxWidth, uint32_t boxHeight);
    void SetLineHeight(uint32_t lineHeight);
    void SetColor(const TColor& color);
    void SetBoxSize(uint32_t width, uint32_t height);
    void SetFlags(uint32_t flags);
    // Degrees about the origin (in the graphic's own coordinates).
    void SetRotation(float degrees, uint32_t originX, uint32_t originY);
    void SetLinePadding(int padding) { mLinePadding = padding; }
    void SetAlphaBlend() { mBlendReplace = false; mBlendAlphaComposite = true; }
    void SetScroll(float scroll) { mScroll = scroll; }

    const str& GetText() const { return mText; }
    uint32_t GetFlags() const { return mFlags; }
    const str& GetFont() const { return mFontName; }
    uint32_t GetLineHeight() const { return mLineHeight; }
    const TColor& GetColor() const { return mColor; }
    int GetLineCount() const { return (int)mLines.size(); }
    const TTextLine& GetLine(int i) const { return *mLines[i]; }
    float GetAngleOfRotation() const;
    float GetScroll() const { return mScroll; }
    int GetLinePadding() const { return mLinePadding; }
    int GetTotalHeight() const { return mTotalHeight; }
    uint32_t GetBoxWidth() const { return mBoxWidth; }
    uint32_t GetBoxHeight() const { return mBoxHeight; }

    float GetMaxScroll(float scale) const;
    void GetTextBounds(TRect* bounds, float scale) const;
    // The link id under a point of the graphic's unscaled, unrotated coordinates.
    str Pick(const TPoint& point) const;
    // True when the hovered link changed (null point: nothing hovered).
    bool Rollover(const TPoint* point);
    const str& GetRollover() const { return mRollover; }
    bool IsCodePointPrintable(int codePoint, bool allowFallback) const;
    // Character index (into the text) nearest to a point, -1 when there are no lines;
    // the caret position for a tap on the text.
    int HitTestCharacter(const TPoint& point) const;

    virtual void Draw(const TVec2& position, uint32_t maxY, float scale, float alpha,
                      std::shared_ptr<TTexture> target);

protected:
    void RenderText();
    void DrawRun(const TTextLine& line, const TTextRun& run, int pass, float y, float scale,
                 float alpha, const TVec2& position, std::shared_ptr<TTexture> target,
                 TVec2* pen, bool* drawnItalic);

    str mText;
    std::vector<uint32_t> mChars;
    TTextState mState;
    int mLeft = 0;
    int mAnchorY = 0;
    int mTotalHeight = 0;
    uint32_t mBoxWidth = 0, mBoxHeight = 0;
    float mRotCos = 1, mRotSin = 0;
    int mRotOriginX = 0, mRotOriginY = 0;
    bool mBlendReplace = false, mBlendAlphaComposite = false;
    int mLinePadding = 0;
    std::vector<std::shared_ptr<TTextLine>> mLines;
    str mFontName;
    uint32_t mLineHeight = 16;
    TColor mColor;
    float mScroll = 0;
    float mYOffset = 0;
    str mRollover;
    uint32_t mFlags = 0;
    bool mScaledAnchor = true;

public:
    static bool mLegacyLineWrap;
};

class TCachedTextGraphic : public TTextGraphic {
public:
    TCachedTextGraphic(const str& text, uint32_t boxWidth, uint32_t boxHeight, uint32_t flags,
                       const str& fontName, uint32_t lineHeight, const TColor& color);
    ~TCachedTextGraphic() override;

    void Draw(const TVec2& position, uint32_t maxY, float scale, float alpha,
              std::shared_ptr<TTexture> target) override;
    bool IsCacheValid(uint32_t maxY, float scale) const;
    // False when no cache could be made (the text is then drawn directly).
    bool RenderToCache(uint32_t maxY, float scale);
    void RenderCacheToRT(const TVec2& position, float alpha);
    void RenderCacheToTexture(const TVec2& position, float alpha, std::shared_ptr<TTexture> target);
    void ReleaseCache();
    std::shared_ptr<TTexture> GetCacheTexture() const { return mCache; }
    // Number of times this graphic rasterised its text into the cache.
    uint32_t GetRenderCount() const { return mRenderCount; }

    static void ReleaseCaches();

private:
    std::shared_ptr<TTexture> mCache;
    int mCacheLinePadding = 0;
    float mCacheScroll = 0;
    str mCacheText;
    TColor mCacheColor;
    str mCacheFont;
    uint32_t mCacheFlags = 0;
    uint32_t mCacheBoxWidth = 0, mCacheBoxHeight = 0;
    uint32_t mCacheMaxY = 0xFFFFFFFFu;
    float mCacheScale = 0;
    uint32_t mCacheLineHeight = 0;
    uint32_t mRenderCount = 0;

    // Every live cache; never destroyed, so caches that outlive static
    // destruction (entities of a logic root kept to the end) can still leave it.
    static std::set<TCachedTextGraphic*>& AllInstances();
};

// Makes a blank texture with alpha of at least width x height pixels for a text cache
// (the platform's texture store provides it); empty when none can be made.
std::shared_ptr<TTexture> cvCreateTextCacheTexture(uint32_t width, uint32_t height);

} // namespace ZI50
