// TCredits: reading the credits file into three aligned columns, and the
// timed scroll.
#include "credits.h"

#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/renderer.h"
#include "cv/textgraphic.h"
#include "cv/windowmanager.h"
#include "cv/windowstyle.h"

#include <algorithm>

using namespace ZI50;

namespace {
// Steps of the fade at the top and bottom edges.
const int kFadeBands = 8;
} // namespace

// The clock is a replaceable function, so the scroll can be driven by a time other than the
// platform's.
TCredits::TCredits()
    : mTime([] { return TPlatform::GetTime(); })
{
}

TCredits::~TCredits() = default;

// Truncation makes 0.5 into 127, written 7f, and 1.0 into ff. The mask keeps two digits per
// component, so a value above 1 wraps instead of widening the text.
str TCredits::ColorText(const TColor& c)
{
    auto byte = [](float v) { return (unsigned)(int)(v * 255.0f) & 0xffu; };
    return str::getFormatted("%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// Turns one piece of a file line into one row. Text that is blank after trimming still yields a
// line feed, because the columns stay aligned by having equal numbers of rows. Characters other
// than the brackets are copied unchanged, so markup written in the file reaches the text graphic
// as markup.
str TCredits::CreditLine(const str& text, const str& colorText)
{
    str t = text;
    while (!t.empty() && cv_utf8::is_space((unsigned)t[(int)t.length_u() - 1]))
        t.erase((int)t.length_u() - 1, 1);
    int first = t.find_first_not_of(str(" \t"));
    if (first < 0)
        t = str();
    else if (first > 0)
        t.erase(0, first);
    str out;
    int n = (int)t.length_u();
    for (int i = 0; i < n; ++i) {
        int c = t[i];
        if (c == '[')
            out += str("<font color='") + colorText + str("'>");
        else if (c == ']')
            out += "</font>";
        else
            out += c;
    }
    out += "\n";
    return out;
}

void TCredits::Init(TWindowStyle& style)
{
    TWindow::Init(style);
    mFont = style.GetString("font", str());
    mFontSize = (int32_t)style.GetNumber("fontsize", 16);
    mColumnGap = (int32_t)style.GetNumber("columngap", 0);
    mScrollTime = (int32_t)style.GetNumber("time", 0);
    mIntroPause = (int32_t)style.GetNumber("intropause", 0);
    mColumnWidth = (int32_t)style.GetNumber("columnwidth", 0);
    mFontColor = style.GetColor("fontcolor", TColor(1, 1, 1, 1));
    mHeaderColor = ColorText(style.GetColor("headercolor", TColor(1, 1, 1, 1)));
    mFile = style.GetString("file", str());
    // The size is a divisor both for the blank rows below and in ScrollLines, so it must be above
    // zero.
    if (mFontSize <= 0) {
        cvWriteDbg("Warning: credits font size %d; 16 used", mFontSize);
        mFontSize = 16;
    }
    if (mScrollTime <= 0)
        cvWriteDbg("Warning: credits without a scroll time do not move");

    str left, right, full;
    TFile* file = mFile.empty() ? nullptr : cv_open(mFile, kFileRead);
    if (!file)
        cvWriteDbg("Warning: credits file \"%s\" cannot be opened", mFile.c_str());
    char buffer[1024];
    while (file && cv_gets(file, buffer, (int)sizeof buffer)) {
        str line(buffer);
        int end = line.find(str("\n"));
        if (end >= 0)
            line = line.substr(0, end);
        int bar = line.find(str("|"));
        // Every file line adds one line feed to each of the three columns, whichever branch it
        // takes. That keeps a row at the same height in all of them as long as no text wraps. The
        // halves are converted separately, so a bracket pair has to open and close on the same
        // side of the bar.
        if (bar >= 0) {
            left += CreditLine(line.substr(0, bar), mHeaderColor);
            right += CreditLine(line.substr(bar + 1), mHeaderColor);
            full += "\n";
        } else {
            left += "\n";
            right += "\n";
            full += CreditLine(line, mHeaderColor);
        }
    }
    cv_close(file);

    // One screenful of empty lines after the credits, then a second copy.
    int blank = (int)GetWindowHeight() / mFontSize;
    // The blank rows let the last credits leave the window before the second copy comes in. A
    // window 600 high with size 16 gets 600 / 16 = 37 of them.
    for (int i = 0; i < blank; ++i) {
        left += "\n";
        right += "\n";
        full += "\n";
    }
    left += str(left);
    right += str(right);
    full += str(full);

    uint32_t height = GetWindowHeight();
    // Zero sizes are raised to 1 so that the text graphics are not created with an empty box.
    uint32_t columnWidth = mColumnWidth > 0 ? (uint32_t)mColumnWidth : 1u;
    uint32_t windowWidth = GetWindowWidth() > 0 ? GetWindowWidth() : 1u;
    uint32_t boxHeight = height > 0 ? height : 1u;
    // Cached text: each frame draws every column once per fade band, and the
    // cache makes those one rendering of the column and a sprite per band.
    mColumns[0].reset(TTextGraphic::Create(left, columnWidth, boxHeight, kHAlignCenter, mFont,
                                           (uint32_t)mFontSize, mFontColor));
    mColumns[1].reset(TTextGraphic::Create(right, columnWidth, boxHeight, kHAlignCenter, mFont,
                                           (uint32_t)mFontSize, mFontColor));
    mColumns[2].reset(TTextGraphic::Create(full, windowWidth, boxHeight, kHAlignCenter, mFont,
                                           (uint32_t)mFontSize, mFontColor));
    TRect bounds;
    // The left column can stand for all three because they hold the same number of rows. Half its
    // height is one copy plus its blank rows, and after scrolling that far the picture equals the
    // one at the start.
    mColumns[0]->GetTextBounds(&bounds, 1.0f);
    mScrollLength = bounds.bottom / 2;

    // The start time is left to the first ScrollLines call, so time spent loading does not use up
    // the intro pause.
    mStarted = false;
    mStartTime = 0;
    StartWindowAnimation(16, TAnimTask::kFromNow);
}

bool TCredits::OnTaskAnimate()
{
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->InvalidateScreen();
    return true;
}

// With a pause of 2000, a scroll time of 20000, a length of 1920 and size 16, 7000 ms after the
// start gives t = 5000, an offset of 480 and so 30 lines. At 22000 ms t wraps to 0. The pause is
// subtracted before the modulo, so it happens once and not on each pass.
float TCredits::ScrollLines(uint32_t now)
{
    if (!mStarted) {
        mStarted = true;
        mStartTime = now;
    }
    // Unsigned subtraction keeps the elapsed time right even if the clock wraps past its maximum
    // after the start.
    uint32_t elapsed = now - mStartTime;
    uint32_t t = elapsed < (uint32_t)mIntroPause ? 0u : elapsed - (uint32_t)mIntroPause;
    if (mScrollTime <= 0)
        return 0.0f;
    t %= (uint32_t)mScrollTime;
    float offset = (float)((double)mScrollLength * (double)t / (double)mScrollTime);
    return offset / (float)mFontSize;
}

void TCredits::Draw()
{
    if (!mColumns[0])
        return;
    float lines = ScrollLines(mTime());
    TRenderer* renderer = TRenderer::GetInstance();
    bool in2d = renderer && renderer->Begin2d();
    int h = (int)GetWindowWidth() / 2;
    int g = mColumnGap / 2;
    // Drawing starts one line above the window and extends one line below it, so rows partly
    // scrolled out at either edge are still covered.
    float y = (float)-mFontSize;
    uint32_t maxY = GetWindowHeight() + 2u * (uint32_t)mFontSize;
    // With a window 800 wide, a gap of 20 and columns of 300, the left column starts at 90 and the
    // right one at 410, each 10 from the centre.
    const float xs[3] = {(float)(h - g - mColumnWidth), (float)(h + g), 0.0f};
    for (int i = 0; i < 3; ++i)
        mColumns[i]->SetScroll(lines);
    auto drawColumns = [&](float alpha) {
        for (int i = 0; i < 3; ++i)
            mColumns[i]->Draw(TVec2(xs[i], y), maxY, 1.0f, alpha, std::shared_ptr<TTexture>());
    };
    if (!renderer) {
        drawColumns(1.0f);
        return;
    }
    // The lines fade in at the bottom edge and out at the top one (under the
    // title), in bands of the window's height, instead of being cut there.
    const TRect screen = GetWindowRect();
    const TURect base = renderer->GetClippingRectangle();
    // The quarter limit keeps the two fades within half of a low window. With size 16 and height
    // 600 each fade is 32 high.
    const int fade = std::min(2 * mFontSize, (screen.bottom - screen.top) / 4);
    auto band = [&](int top, int bottom, float alpha) {
        // The band is cut to the clipping already in force, so the credits cannot draw outside an
        // enclosing clip. A band left empty by this is skipped.
        TURect clip(std::max(base.left, screen.left), std::max(base.top, top), std::min(base.right, screen.right),
                    std::min(base.bottom, bottom));
        if (clip.left >= clip.right || clip.top >= clip.bottom)
            return;
        renderer->PushClippingRectangle(clip);
        drawColumns(alpha);
        renderer->PopClippingRectangle();
    };
    for (int k = 0; fade > 0 && k < kFadeBands; ++k) {
        // One band's end is computed exactly like the next one's start, so integer rounding leaves
        // neither gap nor overlap. For a fade of 32 the bands are 4 high, and alpha rises from
        // 0.0625 at the edge to 0.9375 next to the middle.
        int a = fade * k / kFadeBands, b = fade * (k + 1) / kFadeBands;
        float alpha = (k + 0.5f) / kFadeBands;
        band(screen.top + a, screen.top + b, alpha);
        band(screen.bottom - b, screen.bottom - a, alpha);
    }
    // With a fade of 0 the loop draws nothing and this band covers the whole window.
    band(screen.top + fade, screen.bottom - fade, 1.0f);
    if (in2d)
        renderer->End2d();
}
