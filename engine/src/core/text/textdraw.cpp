// TTextGraphic drawing: replays the stored lines through the glyph rasteriser, each run in
// an outline pass and a fill pass, with bold strokes, italic, underline, the cursor bar,
// tab stops, hovered link colours and rotation. Depends on cv/textgraphic.h, cv/font.h,
// cv/minivecdraw.h, cv/renderer.h.
#include "cv/dbg.h"
#include "cv/font.h"
#include "cv/minivecdraw.h"
#include "cv/renderer.h"
#include "cv/textgraphic.h"
#include "glyphstep.h"

#include <cmath>

namespace ZI50 {

namespace {
// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int NearestPixel(float v) { return (int)(v < 0 ? std::ceil(v - 0.5f) : std::floor(v + 0.5f)); }

// Box outlines in font units x 128 (fill 1): the underline 1 x 3 units from y 8 to 11, and a
// cursor bar 3 wide and 1 tall above the baseline, scaled to the run's extent when drawn.
#define CV_BOX(x0, y0, x1, y1)                                                              \
    { 2, 1, 4, (x0) & 0xFF, ((x0) >> 8) & 0xFF, (y0) & 0xFF, ((y0) >> 8) & 0xFF,                \
      5, (x1) & 0xFF, ((x1) >> 8) & 0xFF, (y0) & 0xFF, ((y0) >> 8) & 0xFF,                     \
      5, (x1) & 0xFF, ((x1) >> 8) & 0xFF, (y1) & 0xFF, ((y1) >> 8) & 0xFF,                     \
      5, (x0) & 0xFF, ((x0) >> 8) & 0xFF, (y1) & 0xFF, ((y1) >> 8) & 0xFF,                     \
      5, (x0) & 0xFF, ((x0) >> 8) & 0xFF, (y0) & 0xFF, ((y0) >> 8) & 0xFF, 8 }
const uint8_t kUnderlineBox[] = CV_BOX(0, 8 * 128, 128, 11 * 128);
const uint8_t kCursorBox[] = CV_BOX(0, 0xFF80, 3 * 128, 0);  // y from -1 to 0
#undef CV_BOX
}

// Loads the shared rasteriser with this text's blend and rotation settings, walks the lines from
// the scroll position down, and hands each run to DrawRun for its outline and then its fill.
void TTextGraphic::Draw(const TVec2& positionIn, uint32_t maxY, float scale, float alpha,
                        std::shared_ptr<TTexture> target)
{
    if (scale < 0)
        return;
    TVec2 position = positionIn;
    TRenderer* renderer = TRenderer::PeekInstance();
    // Only drawing without a target texture is shifted by the viewport origin; a target gets the
    // position as passed.
    if (!target && renderer) {
        TRect vp = renderer->GetViewport();
        position.x += (float)vp.left;
        position.y += (float)vp.top;
    }
    TCvMiniVecDraw* md = TCvMiniVecDraw::GetInstance();
    // The rasteriser is a shared instance, so these four settings are put back to neutral after
    // the loop. Otherwise the next user would inherit them.
    md->mBlendReplace = mBlendReplace;
    md->mBlendAlphaComposite = mBlendAlphaComposite;
    md->mRotCos = mRotCos;
    md->mRotSin = mRotSin;

    float y = mScaledAnchor && scale > 0 ? mYOffset + mAnchorY / scale : scale * mYOffset + mAnchorY;
    const float scrollFloor = std::floor(std::max(0.0f, mScroll));
    position.y -= (mScroll - scrollFloor) * float(mLineHeight) * scale;
    for (size_t i = (size_t)scrollFloor; i < mLines.size(); ++i) {
        const TTextLine& line = *mLines[i];
        const float bottom = mScaledAnchor ? (float(mLineHeight) + y) * scale
                                           : float(line.height) * scale + y;
        // A line is drawn whole or not at all, judged by its bottom edge. A skipped line still
        // advances y below.
        if (!(bottom > (float)maxY || bottom < 0)) {
            TVec2 pen;
            bool drawnItalic = false;
            for (const TTextRun& run : line.runs) {
                // Both passes must start from the same pen and italic state, or the fill would
                // land beside its outline. The state left by the fill pass carries on to the next
                // run.
                TVec2 start = pen;
                bool startItalic = drawnItalic;
                DrawRun(line, run, 0, y, scale, alpha, position, target, &pen, &drawnItalic);
                pen = start;
                drawnItalic = startItalic;
                DrawRun(line, run, 1, y, scale, alpha, position, target, &pen, &drawnItalic);
            }
        }
        y += float(mLinePadding + line.height);
    }
    md->Stop();
    md->mBlendReplace = false;
    md->mBlendAlphaComposite = false;
    md->mRotCos = 1;
    md->mRotSin = 0;
}

void TTextGraphic::DrawRun(const TTextLine& line, const TTextRun& run, int pass, float y,
                           float scale, float alpha, const TVec2& position,
                           std::shared_ptr<TTexture> target, TVec2* pen, bool* drawnItalic)
{
    TCvMiniVecDraw* md = TCvMiniVecDraw::GetInstance();
    const bool outlinePass = pass == 0;
    // Leaving the pen unmoved here does no harm, because the fill pass walks the run again.
    if (outlinePass && run.outlineSize == 0)
        return;
    if (!run.font) {
        cvWriteDbg("ERROR: FONT missing in text when attempting to render string %s.", mText);
        return;
    }
    TColor colour = run.color;
    if (!mRollover.empty() && mRollover == run.linkId)
        colour = run.linkColor;
    md->mStrokeWidth[0] = md->mStrokeWidth[1] = 0;
    if (outlinePass) {
        md->mStrokeWidth[0] = run.outlineSize;
        md->SetColor(255, run.outlineColor, alpha);
        // Alpha 0 hides the fill, so this pass lays down strokes only.
        md->SetColor(1, colour, 0);
    } else {
        md->SetColor(1, colour, alpha);
    }
    md->mItalic = run.italic;
    int baseline = line.baseline;
    if (run.track == 1)
        baseline += int(line.outlineExtra * 4);
    if (run.bold || run.font->GetForceBold()) {
        // Bold is a stroke in the text colour: size 40 at scale 1 and bold scale 1 gives 0.5. The
        // outline pass adds it to its own width, so an outline of 2 becomes 2.5 and still shows
        // around the thicker glyph.
        const float bold = run.size * scale * 0.0125f * run.font->GetBoldScale();
        if (outlinePass) {
            md->mStrokeWidth[1] = bold;
            md->SetColor(254, colour, 0);
            md->mStrokeWidth[0] += bold;
        } else {
            md->mStrokeWidth[0] = bold;
            md->SetColor(255, colour, alpha);
        }
    }
    float ox = scale * line.xOffset + line.xAnchor;
    float oy = scale * (y + baseline / 4.0f);
    // Turns only the line's start point, before the position is added, so the rotation origin is
    // relative to the text. With cosine 0 and sine 1, an offset of (10, 0) becomes (0, 10). Pen
    // steps are turned separately.
    if (mRotSin != 0) {
        float dx = ox - mRotOriginX, dy = oy - mRotOriginY;
        ox = mRotOriginX + mRotCos * dx - mRotSin * dy;
        oy = mRotOriginY + mRotSin * dx + mRotCos * dy;
    }
    md->Start(ox + position.x, oy + position.y, target);

    const float rs = run.scale * scale;
    // The step is taken only where the slant changes between runs, and drawnItalic remembers the
    // state for the next run.
    if (run.italic != *drawnItalic) {
        const float d = glyphstep::ItalicStep(run, scale);
        pen->x += d * mRotCos;
        pen->y += d * mRotSin;
        *drawnItalic = run.italic;
    }
    const TVec2 runStart = *pen;
    float along = 0;      // pen travel through this run
    float underline = 0;  // the same in font units: the underline spans it
    auto move = [&](float d) {
        pen->x += d * mRotCos;
        pen->y += d * mRotSin;
    };
    glyphstep::Walk(run, mChars, scale, &along, move, [&](int, int g, float) {
        if (g < 0)
            return;
        underline += glyphstep::Advance(run, g);
        md->mXScale = rs;
        // The glyph's fit factor squeezes only the height, so tall glyphs keep their width.
        md->mYScale = rs * run.font->GetGlyphScaleY(g);
        md->Draw(run.font->GetGlyphData(g), run.font->GetGlyphDataSize(g), NearestPixel(pen->x),
                 (int)pen->y);
    });
    // The stop is measured from the line's start and replaces the pen position, whatever the run's
    // width: 100 at scale 2 puts the next run at 200. Zero means no stop.
    if (run.tabPos) {
        pen->x = mRotCos * run.tabPos * scale;
        pen->y = mRotSin * run.tabPos * scale;
    }
    if (run.cursor && !outlinePass) {
        // The bar is stretched to the full line and lowered by the descent: ascent 10, descent 3
        // and rs 2 make it 26 tall, from 20 above the baseline to 6 below. The sine and cosine
        // terms lower it along the rotated vertical.
        const float h = (run.font->GetAscent() + run.font->GetDescent()) * rs;
        const float d = run.font->GetDescent() * rs;
        md->mItalic = false;
        md->mStrokeWidth[0] = md->mStrokeWidth[1] = 0;
        md->mXScale = 1;
        md->mYScale = h;
        md->Draw(kCursorBox, sizeof(kCursorBox), NearestPixel(pen->x - mRotSin * d),
                 (int)(pen->y + mRotCos * d));
    }
    if (run.underline && underline > 0 && !outlinePass) {
        // The box is one unit wide, so the summed advances become its x scale, while y scale 1
        // keeps its thickness the same at every text size. It starts at runStart, so a tab jump is
        // not underlined.
        md->mXScale = rs * underline;
        md->mYScale = 1;
        md->mStrokeWidth[0] = md->mStrokeWidth[1] = 0;
        md->mItalic = false;
        md->Draw(kUnderlineBox, sizeof(kUnderlineBox), NearestPixel(runStart.x), (int)runStart.y);
    }
}

} // namespace ZI50
