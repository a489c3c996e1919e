// TCredits: the credits screen's window, an endless vertical scroll of a
// plain text file named by the style ("file"). A line with "|" is a
// two-column row (left | right), any other line a full-width row; "[" and
// "]" mark text in the header colour. The text is laid out twice in three
// columns so that the scroll wraps without a seam. The scroll starts after
// "intropause" ms and passes once in "time" ms.
// Depends on cv/window.h, cv/textgraphic.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "cv/window.h"
#include <cstdint>
#include <functional>
#include <memory>

namespace ZI50 {
class TTextGraphic;
}

class TCredits : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(TCredits, ZI50::TWindow)
public:
    TCredits();
    ~TCredits() override;

    void Init(ZI50::TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override;

    // One row of the credits: trimmed, brackets turned into header-colour
    // markup, ended with a line feed.
    static ZI50::str CreditLine(const ZI50::str& text, const ZI50::str& colorText);
    // "rrggbbaa" of a colour, each component x 255 truncated.
    static ZI50::str ColorText(const ZI50::TColor& color);

    // The clock the scroll follows (the platform time unless replaced).
    void SetTimeSource(std::function<uint32_t()> source) { mTime = std::move(source); }
    // The scroll position in lines at the given time; the first call fixes
    // the start time.
    float ScrollLines(uint32_t now);
    int GetScrollLength() const { return mScrollLength; }
    ZI50::TTextGraphic* GetColumn(int i) const { return mColumns[i].get(); }

private:
    std::unique_ptr<ZI50::TTextGraphic> mColumns[3];  // left, right, full
    uint32_t mStartTime = 0;
    bool mStarted = false;
    int32_t mScrollLength = 0;
    ZI50::str mFont;
    int32_t mFontSize = 16;
    int32_t mColumnGap = 0;
    int32_t mScrollTime = 0;
    int32_t mIntroPause = 0;
    int32_t mColumnWidth = 0;
    ZI50::TColor mFontColor = ZI50::TColor(1, 1, 1, 1);
    ZI50::str mHeaderColor;
    ZI50::str mFile;
    std::function<uint32_t()> mTime;
};
