// Guillotine rectangle packing: the insertion rules (exact fits, turned fits, where to cut)
// and cvPackRects. Depends on cv/rectpack.h.
#include "cv/rectpack.h"

#include <algorithm>
#include <utility>

namespace ZI50 {

namespace {

// Sort key of an image: (larger side, smaller side), or (height, width) when it must not
// be turned.
std::pair<int64_t, int64_t> Key(const TImageInfo* image)
{
    // Sides are widened to 64 bits, and the pair compares its first member before its second. A 40
    // x 100 image gives (100, 40) when it may turn and also when it may not, while 100 x 40 gives
    // (40, 100) only when fixed.
    int64_t w = image->Width(), h = image->Height();
    if (image->mNoRotate)
        return {h, w};
    return {std::max(w, h), std::min(w, h)};
}

} // namespace

bool sortLargestDim(const TImageInfo* a, const TImageInfo* b) { return Key(a) < Key(b); }

// Leaves a one-pixel gap between the halves: a region 0..100 cut at 30 gives 0..30 and 31..100.
// With the cut at the full side, the second half has size -1.
void TRegion::Cut(bool vertical, int32_t at)
{
    const TRect& a = mArea;
    if (vertical) {
        mFirst.reset(new TRegion(TRect(a.left, a.top, a.left + at, a.bottom)));
        mSecond.reset(new TRegion(TRect(a.left + at + 1, a.top, a.right, a.bottom)));
    } else {
        mFirst.reset(new TRegion(TRect(a.left, a.top, a.right, a.top + at)));
        mSecond.reset(new TRegion(TRect(a.left, a.top + at + 1, a.right, a.bottom)));
    }
}

TRegion* TRegion::InsertImage(TImageInfo* image)
{
    const int64_t w = image->Width(), h = image->Height();
    const int64_t large = std::max(w, h), small = std::min(w, h);
    // Only the first half is searched by recursion; the second is followed by the loop.
    TRegion* node = this;
    while (node) {
        const int64_t nw = node->mArea.right - node->mArea.left;
        const int64_t nh = node->mArea.bottom - node->mArea.top;
        // Quick test: can the image fit at all?
        if (image->mNoRotate ? (w > nw || h > nh) : (large > nw && large > nh))
            return nullptr;
        if (node->mFirst) {
            if (TRegion* taken = node->mFirst->InsertImage(image))
                return taken;
            node = node->mSecond.get();
            continue;
        }
        if (node->mImage)
            return nullptr;
        if (w == nw && h == nh) {
            node->mImage = image;
            image->mRect = node->mArea;
            return node;
        }
        bool vertical;
        int64_t at;
        if (image->mNoRotate) {
            // Cuts across the side with more room left. A fixed 30 x 20 image in 100 x 50 leaves
            // 70 and 30, so the cut is vertical at 30, then horizontal at 20, and the next round
            // is an exact fit.
            vertical = nw - w > nh - h;
            at = vertical ? w : h;
        } else {
            if (w == nh && h == nw) {
                node->mImage = image;
                // The rectangle keeps its turned size, so a caller must swap its axes back and
                // clear mRotated before packing the image again.
                image->mRect = node->mArea;
                image->mRotated = true;
                return node;
            }
            if (nw == large) {
                vertical = false;
                at = small;
            } else if (nh == large) {
                vertical = true;
                at = small;
            } else if (large < nw && large > nw * 6 / 10) {
                vertical = true;
                at = large;
            } else if (large < nh && large > nh * 6 / 10) {
                vertical = false;
                at = large;
            } else {
                vertical = !(nw < nh);
                at = large;
            }
        }
        // An image as long as the region can still be too thick: 50 x 30 in 50 x 20 asks for a cut
        // at 30 of 20 and is refused here.
        if (at > (vertical ? nw : nh) || at < 0)
            return nullptr;
        node->Cut(vertical, (int32_t)at);
        node = node->mFirst.get();
    }
    return nullptr;
}

void TRegion::FillRects(std::vector<TImageInfo*>& images) const
{
    if (mImage)
        images.push_back(mImage);
    if (mFirst)
        mFirst->FillRects(images);
    if (mSecond)
        mSecond->FillRects(images);
}

int32_t cvPackRects(const TRect& area, std::vector<TImageInfo*>& images)
{
    TRegion root(area);
    std::vector<TImageInfo*> sorted(images);
    std::sort(sorted.begin(), sorted.end(), sortLargestDim);
    std::vector<TImageInfo*> unplaced;
    // The sort is ascending, so walking it backwards inserts the largest images first, while the
    // regions are least cut up.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
        if (!root.InsertImage(*it))
            unplaced.push_back(*it);
    // The list is rebuilt with the placed images first, so the returned count marks where the
    // unplaced ones begin.
    images.clear();
    root.FillRects(images);
    const int32_t placed = (int32_t)images.size();
    images.insert(images.end(), unplaced.begin(), unplaced.end());
    return placed;
}

} // namespace ZI50
