// Window layout from styles: symbolic positions and sizes (kCenter = 80000,
// kMax = 160000), the two layout passes of Init and PostChildrenInit.
// A position or size of 0 counts as not yet set: the second pass only fills
// in what the first pass left at 0.
#include "cv/window.h"
#include "cv/dbg.h"
#include "cv/windowstyle.h"

namespace ZI50 {

// Turns style numbers into pixel rectangles, one axis at a time. Positions from 40000 to 119999
// are offsets from the centre, higher ones are offsets from the far edge, and sizes above 119999
// stretch with the parent. FixSize resolves a position and size pair together, since each may
// depend on the other. Init makes a first attempt and skips what needs a size that is still
// unknown; PostChildrenInit tries again once the children exist.
static const int kCentreLow = 40000;
static const int kCentre = 80000;
static const int kFarLow = 119999;
static const int kFar = 160000;

// Style numbers are truncated to integers; out-of-range values are clamped
// instead of overflowing.
static int ToInt(double v)
{
    // Only NaN is unequal to itself.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    // The lower limit is one above the smallest int, so FixSize can negate a size without
    // overflow.
    if (v <= -2147483647.0)
        return -2147483647;
    return (int)v;
}

static int ResolvePosition(int pos, int size, int parent)
{
    if (pos < kCentreLow)
        return pos;
    // In a parent of 800 with a size of 200, position 80010 gives 10 + 300 = 310, and 159800 gives
    // 600.
    if (pos <= kFarLow)
        return (pos - kCentre) + (parent - size) / 2;
    return parent + (pos - kFar);
}

// A size above 119999 with a centred or far-edge position.
static void MaxPlacement(int* pos, int* size, int parent)
{
    int inset = *size - kFar;
    if (*pos > kFarLow) {
        *pos = parent + (*pos - kFar);
        *size = parent - *pos + inset;
        return;
    }
    int offset = *pos - kCentre;
    // The window stays centred on the shifted middle and the nearer side limits it. With parent
    // 800, offset -50 and inset -20 it runs from 10 to 690, around 350.
    int half = inset / 2;
    if (offset < 0) {
        *pos = -half;
        *size = parent + inset + 2 * offset;
    } else {
        *pos = 2 * offset - half;
        *size = parent + inset - 2 * offset;
    }
}

void TWindow::FixSize(int* position, int* size, SizeGetter parentSize, bool centre, bool farEdge)
{
    int pos = *position;
    int sz = *size;
    // The align anchors apply to absolute and far-edge positions: at 100 with size 40, centring
    // gives 80 and the far edge 60. With size 0 both values are left untouched.
    if (pos < kCentreLow || pos > kFarLow) {
        if (centre) {
            if (sz == 0)
                return;
            pos -= sz / 2;
        } else if (farEdge) {
            if (sz == 0)
                return;
            pos -= sz;
        }
    }
    *position = pos;
    if (!mParent)
        return;
    int parent = (int)(mParent->*parentSize)();
    // With parent 800, position 50 and size 159990 the result is 740 wide and ends at 790, ten
    // short of the edge.
    if (sz > kFarLow) {
        if (pos > kCentreLow - 1)
            MaxPlacement(&pos, &sz, parent);
        else
            sz = parent - pos - (kFar - sz);
    } else if (sz >= 0) {
        pos = ResolvePosition(pos, sz, parent);
    } else {
        // A negative size extends backwards: position 300 with size -100 covers 200 to 300.
        sz = -sz;
        if (sz <= kFarLow) {
            pos = ResolvePosition(pos, sz, parent) - sz;
        } else if (pos > kCentreLow - 1) {
            MaxPlacement(&pos, &sz, parent);
        } else {
            // An absolute position with a stretched negative size: the
            // window stretches from the near edge to the position, less the
            // inset.
            int end = pos;
            // Position 500 with size -159990 gives a size of 490 starting at 10.
            sz = end - (kFar - sz);
            pos = end - sz;
        }
    }
    *position = pos;
    *size = sz;
}

void TWindow::SizeAndPositionFromStyle_X(TWindowStyle& style, bool force)
{
    int x = ToInt(style.GetNumber("x", 0));
    int w = ToInt(style.GetNumber("w", GetWindowWidth()));
    int align = ToInt(style.GetNumber("align", -1));
    if (align == -1)
        align = 0;
    // A parent without a width cannot resolve relative values, so nothing is set yet.
    if (mParent && mParent->GetWindowWidth() == 0 && (w < 0 || w > kFarLow || x > kCentreLow - 1 || (align & 0x3)))
        return;
    // Anchoring needs the window's own width, which the first pass may not know; the forced pass
    // goes ahead regardless.
    if (!force && (((align & 0x3) && w == 0) || (x > kCentreLow - 1 && w == 0)))
        return;
    FixSize(&x, &w, &TWindow::GetWindowWidth, (align & 0x1) != 0, (align & 0x2) != 0);
    if (mRect.left != 0)
        x = mRect.left;
    SetWindowPos(x, mRect.top);
    if (GetWindowWidth() != 0)
        w = (int)GetWindowWidth();
    // A negative width would turn into a huge unsigned number.
    SetWindowSize((unsigned)(w < 0 ? 0 : w), GetWindowHeight());
}

void TWindow::SizeAndPositionFromStyle_Y(TWindowStyle& style, bool force)
{
    int y = ToInt(style.GetNumber("y", 0));
    int h = ToInt(style.GetNumber("h", GetWindowHeight()));
    int align = ToInt(style.GetNumber("align", -1));
    if (align == -1)
        align = 0;
    if (mParent && mParent->GetWindowHeight() == 0 && (h < 0 || h > kFarLow || y > kCentreLow - 1 || (align & 0xc)))
        return;
    if (!force && (((align & 0xc) && h == 0) || (y > kCentreLow - 1 && h == 0)))
        return;
    FixSize(&y, &h, &TWindow::GetWindowHeight, (align & 0x4) != 0, (align & 0x8) != 0);
    if (mRect.top != 0)
        y = mRect.top;
    SetWindowPos(mRect.left, y);
    if (GetWindowHeight() != 0)
        h = (int)GetWindowHeight();
    SetWindowSize(GetWindowWidth(), (unsigned)(h < 0 ? 0 : h));
}

void TWindow::SizeAndPositionFromStyle(TWindowStyle& style, bool force)
{
    SizeAndPositionFromStyle_X(style, force);
    SizeAndPositionFromStyle_Y(style, force);
}

void TWindow::Init(TWindowStyle& style)
{
    SetFlags(mFlags & ~kInitPending);
    mName = style.GetString("name", str());
    SizeAndPositionFromStyle(style, false);
}

void TWindow::PostChildrenInit(TWindowStyle& style)
{
    if (!(mFlags & kPostInitPending))
        cvWriteDbg("TWindow[%p:%s:%s]::PostChildrenInit()", (void*)this, GetTypeName(), mName.get_utf8());
    SetFlags(mFlags & ~kPostInitPending);
    // Fitting comes before the second pass so that anchors use the fitted size.
    if (style.GetBool("fit", false))
        FitToChildren();
    SizeAndPositionFromStyle(style, true);
}

} // namespace ZI50
