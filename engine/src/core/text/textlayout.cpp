// TTextGraphic: settings and the layout of marked-up text into lines of runs (quarter
// pixels), with wrapping at blanks and soft hyphens, per-character fallback to
// "fonts/default.mvec", justification and vertical alignment; picking and bounds.
// Depends on cv/textgraphic.h, cv/font.h, cv/minivecdraw.h.
#include "cv/dbg.h"
#include "cv/font.h"
#include "cv/minivecdraw.h"
#include "cv/textgraphic.h"
#include "glyphstep.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ZI50 {

// When true, a word too long for the box keeps the character that crosses the edge on the current
// line. When false, that character opens the next line.
bool TTextGraphic::mLegacyLineWrap = false;

namespace {
const uint32_t kSoftHyphen = 0xAD;

// Rounds halves away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3.
int NearestUnit(float v) { return (int)(v < 0 ? std::ceil(v - 0.5f) : std::floor(v + 0.5f)); }
int QToPixels(float q) { return NearestUnit(q) / 4; }

bool AlmostEqual(float a, float b) { return std::fabs(a - b) < 0.0001f; }

TMvecFont* FontOf(const TFont& f)
{
    return TFontData::GetInstance()->GetMvec(f.face.empty() ? str("__DEFAULT") : f.face);
}

// Fills a run from the style in force at start. A non-null fallback becomes the drawing font and
// the style's own font is kept in altFont, which RenderText checks on later characters to return
// to it.
void InitRun(TTextRun* run, const TTextState& st, TMvecFont* fallback, int start)
{
    const TFont& f = st.Top();
    TMvecFont* own = FontOf(f);
    *run = TTextRun();
    run->font = fallback ? fallback : own;
    run->altFont = fallback ? own : nullptr;
    const float ad = run->font->GetAscent() + run->font->GetDescent();
    // Quarter pixels per font unit. With a line percent of 1, size 20 and ascent plus descent of
    // 2, the scale is 40. A font without height gets 0 instead of a division by zero.
    run->scale = ad > 0 ? TMvecFont::GetLinePercent() * f.size * 4 / ad : 0;
    run->size = f.size;
    run->baseline = (int)((run->font->GetLeading(true) + run->font->GetAscent()) * run->scale);
    run->color = f.color;
    run->bold = st.mBold;
    run->italic = st.mItalic;
    run->underline = st.mUnderline;
    run->start = start;
    // Marks an end not yet set. It can't be -1, because a run closed at character 0 has the end
    // index - 1 = -1.
    run->end = -2;
    run->linkId = st.mLinkId;
    run->linkColor = st.mLinkColor;
    run->outlineSize = st.mOutlineSize;
    run->outlineColor = st.mOutlineColor;
    run->track = st.mTrack;
    // Remembers the font stack position, so that a break at an earlier blank can put the stack
    // back.
    run->fontIndex = st.mFontTop;
}
}

TTextGraphic::TTextGraphic(const str& text, uint32_t boxWidth, uint32_t boxHeight,
                           uint32_t flags, const str& fontName, uint32_t lineHeight,
                           const TColor& color)
{
    // Every new graphic starts the rasteriser's span cache afresh.
    TCvMiniVecDraw::GetInstance();
    TCvMiniVecDraw::DestroyInstance();
    mFlags = flags;
    mFontName = fontName.empty() ? str("__DEFAULT") : fontName;
    // Keeps the size within 1..kMaxFontSize, so a height of 0 is laid out as 1.
    mLineHeight = std::min<uint32_t>(std::max<uint32_t>(lineHeight, 1), kMaxFontSize);
    mColor = color;
    mBoxWidth = boxWidth;
    mBoxHeight = boxHeight;
    mText = text;
    // Runs index these code points, not the bytes of mText, so the two must change together.
    mChars = cvToCodePoints(text);
    RenderText();
}

TTextGraphic::~TTextGraphic() = default;

void TTextGraphic::SetText(const str& text)
{
    if (text == mText)
        return;
    mText = text;
    mChars = cvToCodePoints(text);
    RenderText();
}

// The empty name is replaced before the comparison, so passing it while "__DEFAULT" is set costs
// no new layout.
void TTextGraphic::SetFont(const str& fontName)
{
    str name = fontName.empty() ? str("__DEFAULT") : fontName;
    if (name == mFontName)
        return;
    mFontName = name;
    RenderText();
}

// Unlike the single setters it makes no comparison: it stores all five values and lays out once.
void TTextGraphic::SetFont(const str& fontName, uint32_t lineHeight, const TColor& color,
                           uint32_t boxWidth, uint32_t boxHeight)
{
    mFontName = fontName.empty() ? str("__DEFAULT") : fontName;
    mLineHeight = std::min<uint32_t>(std::max<uint32_t>(lineHeight, 1), kMaxFontSize);
    mColor = color;
    mBoxWidth = boxWidth;
    mBoxHeight = boxHeight;
    RenderText();
}

void TTextGraphic::SetLineHeight(uint32_t lineHeight)
{
    lineHeight = std::min<uint32_t>(std::max<uint32_t>(lineHeight, 1), kMaxFontSize);
    if (lineHeight == mLineHeight)
        return;
    mLineHeight = lineHeight;
    RenderText();
}

// InitRun copies the colour into each run, so a new colour needs a new layout and not just a
// redraw.
void TTextGraphic::SetColor(const TColor& color)
{
    if (color == mColor)
        return;
    mColor = color;
    RenderText();
}

void TTextGraphic::SetBoxSize(uint32_t width, uint32_t height)
{
    if (width == mBoxWidth && height == mBoxHeight)
        return;
    mBoxWidth = width;
    mBoxHeight = height;
    RenderText();
}

void TTextGraphic::SetFlags(uint32_t flags)
{
    if (flags == mFlags)
        return;
    mFlags = flags;
    RenderText();
}

// The angle is stored as cosine and sine. The origin arrives unsigned, but callers pass negative
// positions through a cast, and the cast back to int restores the sign.
void TTextGraphic::SetRotation(float degrees, uint32_t originX, uint32_t originY)
{
    float rad = degrees * float(M_PI) / 180.0f;
    float c = std::cos(rad), s = std::sin(rad);
    // Turns rounding residue into an exact zero rotation: 360 degrees gives a tiny sine in float,
    // which would otherwise differ from the 1 and 0 of an unrotated graphic.
    if (AlmostEqual(c, 1) && AlmostEqual(s, 0)) {
        c = 1;
        s = 0;
    }
    if (c == mRotCos && s == mRotSin && (int)originX == mRotOriginX && (int)originY == mRotOriginY)
        return;
    mRotCos = c;
    mRotSin = s;
    mRotOriginX = (int)originX;
    mRotOriginY = (int)originY;
    RenderText();
}

// The result is in radians, although SetRotation takes degrees.
float TTextGraphic::GetAngleOfRotation() const { return std::atan2(mRotSin, mRotCos); }

// Rebuilds every line from mChars. The outer loop makes one line per pass, the middle loop opens a
// run in the current style, and the inner loop consumes tags and characters until something closes
// the run. A break sets nextLine or, for tags, lineBreak. Pen positions are quarter pixels, while
// stored run edges and line heights are whole pixels.
void TTextGraphic::RenderText()
{
    mLines.clear();
    // Stands for "no line yet", so the minimum taken for each line works. Empty text replaces it
    // by 0 at the end.
    mLeft = INT_MAX;
    mTotalHeight = 0;
    mState.Reset();
    // Entry 0 is the base of the font stack and must be filled after the reset and before the
    // first InitRun, which reads the top entry.
    mState.mFonts[0].face = mFontName;
    mState.mFonts[0].size = (int)mLineHeight;
    mState.mFonts[0].color = mColor;

    TMvecFont* fallback = TFontData::GetInstance()->GetMvec(str("fonts/default.mvec"));
    const int n = (int)mChars.size();
    const bool wrap = (mFlags & kNoWrap) == 0;
    const float boxQ = float(mBoxWidth) * 4;
    int justification = mState.Justification();
    int index = 0;
    bool useFallback = false;

    while (index < n) {
        const int lineStart = index;
        auto line = std::make_shared<TTextLine>();
        float x = 0, overhang = 0;
        int lastSpace = lineStart;
        // 0 means there is no blank to break at. A blank at the very start of a line also stores 0
        // and so doesn't count, which avoids breaking off an empty line before it.
        float xAtLastSpace = 0;
        // Soft hyphen that may break the line: run position, hyphen index, x after it.
        int shyRun = -1, shyIndex = -1;
        float shyX = 0;
        bool firstGlyph = true, italicTrack = false, lineBreak = false, justTag = false;
        float shift = 0;
        int padding = 0;
        int nextLine = -1;  // where the next line starts when this one breaks
        TTextRun run;

        // Stores the run with its right edge at the current pen. A run without items loses its
        // size and baseline, so it can't raise the line. Line ends and cursors count as items,
        // which gives an otherwise empty line its height.
        auto closeRun = [&](int items) {
            run.endX = QToPixels(x);
            if (items == 0) {
                run.size = 0;
                run.baseline = 0;
            }
            line->runs.push_back(run);
        };

        while (index < n && nextLine < 0) {
            InitRun(&run, mState, useFallback ? fallback : nullptr, index);
            useFallback = false;
            run.startX = QToPixels(x);
            // The step is applied where the slant changes, not once per run. HitTestCharacter
            // follows the same rule, so its positions agree with this layout.
            if (run.italic != italicTrack) {
                x += glyphstep::ItalicStep(run, 1);
                italicTrack = run.italic;
            }
            int items = 0;
            bool runOpen = true;
            while (runOpen && index < n) {
                // a. A tag ends the run.
                if (mChars[index] == '<') {
                    TTextState::TTagResult tr;
                    // A negative result means the text is no tag, and the "<" is then treated as
                    // an ordinary character.
                    int after = mState.ParseTag(mChars, index, &tr);
                    if (after >= 0) {
                        // The run stops before the tag, so the tag's own characters belong to no
                        // run.
                        run.end = index - 1;
                        if (tr.tag == TTextState::kTagCursor) {
                            run.cursor = true;
                            if (items == 0 && run.italic)
                                x -= glyphstep::ItalicStep(run, 1);
                            ++items;
                        } else if (tr.tag == TTextState::kTagBr || tr.tag == TTextState::kTagEndP) {
                            ++items;
                            lineBreak = true;
                            // The tag's extra space goes into the height of the line it ends.
                            padding += tr.pad;
                        } else if (tr.tag >= TTextState::kTagCenter && tr.tag <= TTextState::kTagEndRight) {
                            lineBreak = true;
                            justTag = true;
                        } else if (tr.tag == TTextState::kTagTab && tr.tabPos >= 0) {
                            // A tab sets the pen to an absolute position instead of advancing it:
                            // position 100 becomes 400 quarter pixels. The run keeps the value so
                            // that HitTestCharacter can make the same jump.
                            x = float(tr.tabPos) * 4;
                            run.tabPos = tr.tabPos * 4;
                        }
                        index = after;
                        runOpen = false;
                        break;
                    }
                }
                // b. A character (after a backslash, the next one).
                int ci = index;
                uint32_t c = mChars[index];
                // From here ci is the character shown and index the place where its source begins,
                // so an escape is consumed or carried over as a whole. As the tag test sees only
                // the backslash, an escaped "<" prints. A backslash at the very end stands for
                // itself.
                if (c == '\\' && index + 1 < n)
                    c = mChars[++ci];
                if (c == ' ') {
                    // The position before the blank is kept, so a line broken here doesn't count
                    // the blank's width. An earlier soft hyphen is forgotten, because the later
                    // break opportunity wins.
                    lastSpace = index;
                    xAtLastSpace = x;
                    shyRun = -1;
                }
                int glyph = -1;
                if (c != '\n') {
                    // c. Back to the style's font as soon as it has the glyph.
                    if (run.altFont && run.altFont->GetGlyphIndex(c) >= 0) {
                        // A run has one font. If it already holds items it closes before this
                        // character, which is read again in the next run. An empty run is simply
                        // set up anew in place.
                        if (items > 0) {
                            run.end = index - 1;
                            runOpen = false;
                            break;
                        }
                        InitRun(&run, mState, nullptr, index);
                        run.startX = QToPixels(x);
                    }
                    glyph = run.font->GetGlyphIndex(c);
                    // d. Missing: on to the fallback font when it has the glyph.
                    if (glyph < 0 && !run.altFont && fallback != run.font &&
                        fallback->GetGlyphIndex(c) >= 0) {
                        if (items > 0) {
                            run.end = index - 1;
                            // Makes the next InitRun start in the fallback font. The flag is
                            // cleared as soon as it has been used.
                            useFallback = true;
                            runOpen = false;
                            break;
                        }
                        InitRun(&run, mState, fallback, index);
                        run.startX = QToPixels(x);
                        glyph = run.font->GetGlyphIndex(c);
                    }
                }
                float shyWidth = 0;
                // Saved so that this character's advance can be undone if it moves to the next
                // line.
                const float xBefore = x, overhangBefore = overhang;
                if (glyph >= 0) {
                    // e. Advance.
                    TMvecFont* f = run.font;
                    float cc = x + overhang;
                    const float advance = glyphstep::Advance(run, glyph);
                    float maxX = f->GetGlyphMaxX(glyph);
                    // When the ink reaches past the advance, x goes to the ink's edge for the wrap
                    // test and overhang returns the excess at the next glyph. With scale 2,
                    // advance 10 and maxX 12 from 0, x is 24 and overhang -4, so the next glyph
                    // starts at 20.
                    if (advance < maxX) {
                        x = maxX * run.scale + cc;
                        overhang = run.scale * (advance - maxX);
                    } else {
                        x = advance * run.scale + cc;
                        overhang = 0;
                    }
                    if (c == kSoftHyphen)
                        shyWidth = std::max(advance, maxX) * run.scale;
                    if (firstGlyph) {
                        // Puts the first glyph's ink one pixel (4 quarters) from the line origin.
                        // With scale 2 and a minX of 1 the shift is 2, and the same amount is
                        // later added to xOffset as half a pixel.
                        shift = 4 - run.scale * f->GetGlyphMinX(glyph);
                        x += shift;
                        firstGlyph = false;
                    }
                }
                // f. A line end.
                if (c == '\n') {
                    // The newline is left out of the run but counts as an item, so a blank line
                    // has height. A newline at the end of the text adds no further line, since the
                    // outer loop stops there.
                    run.end = index - 1;
                    ++items;
                    index = ci + 1;
                    nextLine = index;
                    runOpen = false;
                    break;
                }
                // g. Wrapping.
                if (wrap && NearestUnit(x + 4) > boxQ) {
                    // A remembered hyphen lies after the last blank, so it is tried first.
                    if (shyRun >= 0) {
                        // Back to the run that ended at the hyphen; the hyphen prints.
                        line->runs.resize(shyRun + 1);
                        run = line->runs.back();
                        line->runs.pop_back();
                        // The end now includes the hyphen, and shyX includes its width, so
                        // closeRun stores the run again with the hyphen visible.
                        run.end = shyIndex;
                        x = shyX;
                        items = 1;
                        nextLine = shyIndex + 1;
                        index = nextLine;
                        runOpen = false;
                        break;
                    }
                    if (xAtLastSpace == 0) {
                        // The first character of a line is taken even if it doesn't fit. Otherwise
                        // nextLine would equal lineStart and a box narrower than one glyph would
                        // loop forever.
                        if (index == lineStart || mLegacyLineWrap) {
                            run.end = ci;
                            ++items;
                            nextLine = ci + 1;
                        } else {
                            run.end = index - 1;
                            // The character starts the next line and takes no room here.
                            x = xBefore;
                            overhang = overhangBefore;
                            nextLine = index;
                        }
                        index = nextLine;
                        runOpen = false;
                        break;
                    }
                    // Break at the last blank.
                    if (lastSpace < run.start) {
                        // The blank lies in an earlier run. Runs that start after it are dropped,
                        // and the one containing it becomes the current run again.
                        int keep = (int)line->runs.size();
                        while (keep > 0 && line->runs[keep - 1].start > lastSpace)
                            --keep;
                        if (keep > 0) {
                            run = line->runs[keep - 1];
                            line->runs.resize(keep - 1);
                            // The text after the blank is parsed again for the next line, font
                            // tags included, so the stack must stand where it stood in that run.
                            mState.mFontTop = run.fontIndex;
                        }
                    }
                    // The blank belongs to neither line: the run ends before it and the next line
                    // starts after it. If the run began at the blank nothing is left, and 0 items
                    // remove its size.
                    run.end = lastSpace - 1;
                    x = xAtLastSpace;
                    items = run.end >= run.start ? 1 : 0;
                    nextLine = lastSpace + 1;
                    index = nextLine;
                    runOpen = false;
                    break;
                }
                // h. A soft hyphen that did not break prints nothing and splits the run.
                if (c == kSoftHyphen) {
                    run.end = index - 1;
                    // The size of the list is the index this run gets when closeRun stores it
                    // next.
                    shyRun = (int)line->runs.size();
                    shyIndex = index;
                    // Taken before the hyphen's width is removed, because a break here prints the
                    // hyphen. If the line goes on, the hyphen takes no room.
                    shyX = x;
                    x -= shyWidth;
                    ++items;
                    index = ci + 1;
                    runOpen = false;
                    break;
                }
                // i. The item counts.
                ++items;
                index = ci + 1;
                if (index >= n)
                    run.end = ci;
            }
            if (run.end == -2)
                run.end = index - 1;
            closeRun(items);
            if (lineBreak)
                break;
        }
        // After a tag break nextLine is still -1, as index already stands behind the tag.
        if (nextLine >= 0)
            index = nextLine;

        // 8. Close the line.
        for (const TTextRun& r : line->runs) {
            line->height = std::max(line->height, r.size);
            line->baseline = std::max(line->baseline, r.baseline);
            if (r.track == 1)
                line->outlineExtra = std::max(line->outlineExtra, r.outlineSize);
        }
        // For example size 20, an outline of 1.5 and a padding of 4 give 20 + 3 + 4 = 27.
        line->height += int(2 * line->outlineExtra) + padding;
        int just = justification;
        // -1 means that no tag sets the alignment, so the flags decide, with centre before right.
        if (just == -1)
            just = (mFlags & kHAlignCenter) ? 1 : ((mFlags & kHAlignRight) ? 2 : 0);
        const int width = QToPixels(x);
        if (just == 1) {
            line->xAnchor = (int)mBoxWidth / 2;
            line->xOffset = -width * 0.5f;
        } else if (just == 2) {
            line->xAnchor = (int)mBoxWidth - 1;
            line->xOffset = -(float)width;
        }
        line->xOffset += shift * 0.25f + 0.5f;
        // Read only after this line has been placed: the line that an alignment tag ends keeps the
        // old alignment, and the new one starts with the next line.
        if (justTag)
            justification = mState.Justification();
        mLeft = std::min(mLeft, line->xAnchor);
        mTotalHeight += line->height;
        mLines.push_back(line);
    }
    // The same split as for lines: an unscaled anchor in the box and an offset that scales with
    // the text.
    if (mFlags & kVAlignCenter) {
        mAnchorY = (int)mBoxHeight / 2;
        mYOffset = -mTotalHeight * 0.5f;
    } else if (mFlags & kVAlignBottom) {
        mAnchorY = (int)mBoxHeight;
        mYOffset = -(float)mTotalHeight;
    } else {
        mAnchorY = 0;
        mYOffset = 0;
    }
    if (mLeft == INT_MAX)
        mLeft = 0;
}

float TTextGraphic::GetMaxScroll(float scale) const
{
    float sum = 0;
    for (int i = (int)mLines.size() - 1; i >= 0; --i) {
        sum += scale * float(mLinePadding + mLines[i]->height);
        if (sum > (float)mBoxHeight)
            return float(i + 1);
    }
    return 0;
}

// Left and right come from the lines at or after the scroll position. Lines without runs are
// passed over, and if no runs remain both are 0.
void TTextGraphic::GetTextBounds(TRect* bounds, float scale) const
{
    int left = INT_MAX, right = INT_MIN;
    for (size_t i = (size_t)std::max(0.0f, std::floor(mScroll)); i < mLines.size(); ++i) {
        const TTextLine& l = *mLines[i];
        if (l.runs.empty())
            continue;
        left = std::min(left, int(scale * l.xOffset + scale * l.runs.front().startX + l.xAnchor));
        right = std::max(right, int(scale * l.xOffset + scale * l.runs.back().endX + l.xAnchor));
    }
    if (left == INT_MAX) {
        left = 0;
        right = 0;
    }
    bounds->left = left;
    bounds->right = right;
    bounds->top = mAnchorY + int(scale * mYOffset);
    bounds->bottom = int(scale * mTotalHeight + bounds->top);
}

// Returns the link id of the run under the point, or an empty string outside all runs. The point
// must be in unscaled coordinates. The right edge is exclusive, so touching runs don't both match.
str TTextGraphic::Pick(const TPoint& p) const
{
    float y = mYOffset + mAnchorY;
    for (size_t i = (size_t)std::max(0.0f, std::floor(mScroll)); i < mLines.size(); ++i) {
        const TTextLine& l = *mLines[i];
        if (y - mLinePadding <= p.y && p.y < y + l.height) {
            for (const TTextRun& r : l.runs) {
                float x0 = l.xOffset + l.xAnchor + r.startX, x1 = l.xOffset + l.xAnchor + r.endX;
                if (x0 <= p.x && p.x < x1)
                    return r.linkId;
            }
        }
        y += l.height + mLinePadding;
    }
    return str();
}

// Returns true only when the link under the point differs from the last call. A null point clears
// it.
bool TTextGraphic::Rollover(const TPoint* point)
{
    str id = point ? Pick(*point) : str();
    if (id == mRollover)
        return false;
    mRollover = id;
    return true;
}

// Looks in the graphic's base font and, if allowed, in the fallback font that RenderText also
// uses. Fonts set by tags aren't considered.
bool TTextGraphic::IsCodePointPrintable(int codePoint, bool allowFallback) const
{
    TFontData* fd = TFontData::GetInstance();
    if (fd->GetMvec(mFontName)->GetGlyphIndex((uint32_t)codePoint) >= 0)
        return true;
    return allowFallback &&
           fd->GetMvec(str("fonts/default.mvec"))->GetGlyphIndex((uint32_t)codePoint) >= 0;
}

// Returns the index in mChars of the character boundary nearest to the point, or -1 without lines.
// It walks the runs again, because they store only their outer edges.
int TTextGraphic::HitTestCharacter(const TPoint& p) const
{
    if (mLines.empty())
        return -1;
    float y = mYOffset + mAnchorY;
    size_t first = (size_t)std::max(0.0f, std::floor(mScroll));
    // A point below the text uses the last line, and one above it the first line shown.
    size_t li = mLines.size() - 1;
    for (size_t i = first; i < mLines.size(); ++i) {
        if (p.y < y + mLines[i]->height + mLinePadding) {
            li = i;
            break;
        }
        y += mLines[i]->height + mLinePadding;
    }
    const TTextLine& l = *mLines[li];
    // Walk the glyphs of the line as drawing places them, to the nearest cell boundary.
    float pen = 0;  // quarter pixels from the line origin
    bool italic = false;
    const float origin = l.xOffset + l.xAnchor;
    int best = -1;
    float bestDist = 1e30f;
    auto consider = [&](float q, int index) {
        const float d = std::fabs(p.x - (origin + q / 4));
        // The strict comparison keeps the earlier index when two boundaries are equally near.
        if (d < bestDist) {
            bestDist = d;
            best = index;
        }
    };
    const int n = (int)mChars.size();
    for (const TTextRun& r : l.runs) {
        if (r.font && r.italic != italic) {
            pen += glyphstep::ItalicStep(r, 1);
            italic = r.italic;
        }
        glyphstep::Walk(r, mChars, 1, &pen, [](float) {}, [&](int first, int, float cell) {
            consider(cell, first);
        });
        // The boundary after the run's last character.
        int last = std::min(r.end, n - 1);
        if (last >= r.start)
            consider(pen, last + 1);
        if (r.tabPos)
            pen = float(r.tabPos);
        // An empty run offers no boundary, so its start is used if nothing was found yet, which
        // gives blank lines a position.
        if (r.end < r.start && best < 0)
            best = r.start;
    }
    return best < 0 ? 0 : best;
}

} // namespace ZI50
