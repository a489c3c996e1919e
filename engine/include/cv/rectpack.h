// Rectangle packing for texture atlases: images to place (TImageInfo), a guillotine tree of
// regions (TRegion) in which each cut leaves a one-pixel gap, and cvPackRects, which places
// the largest images first, turning those that may be turned when that fits better.
// Depends on cv/math.h.
#pragma once
#include "cv/math.h"

#include <memory>
#include <vector>

namespace ZI50 {

// One rectangle to place. Input: the size (width x height of mRect) and whether it may be
// turned. Output: mRect is the placed area (width and height swapped when mRotated).
class TImageInfo {
public:
    virtual ~TImageInfo() = default;
    int32_t Width() const { return mRect.right - mRect.left; }
    int32_t Height() const { return mRect.bottom - mRect.top; }

    TRect mRect;
    bool mRotated = false;
    bool mNoRotate = false;
};

// Orders rectangles by left, then top, right, bottom.
struct ltrect {
    bool operator()(const TRect& a, const TRect& b) const
    {
        if (a.left != b.left)
            return a.left < b.left;
        if (a.top != b.top)
            return a.top < b.top;
        if (a.right != b.right)
            return a.right < b.right;
        return a.bottom < b.bottom;
    }
};

// A node of the packing tree: a leaf holds at most one image; an inner node has exactly two
// children made by one cut.
class TRegion {
public:
    explicit TRegion(const TRect& area) : mArea(area) {}
    // The node that took the image (its area becomes the image's rectangle), or null.
    TRegion* InsertImage(TImageInfo* image);
    // Appends the placed images in pre-order: the node's own, then each child's subtree.
    void FillRects(std::vector<TImageInfo*>& images) const;

    TRect mArea;
    std::unique_ptr<TRegion> mFirst, mSecond;
    TImageInfo* mImage = nullptr; // not owned

private:
    void Cut(bool vertical, int32_t at);
};

// Sort key order: (larger side, smaller side) for images that may be turned, (height,
// width) for the others; true when a sorts before b.
bool sortLargestDim(const TImageInfo* a, const TImageInfo* b);

// Places images into area, largest first. Rewrites the list as the placed images (in tree
// order) followed by those that did not fit; returns the number placed.
int32_t cvPackRects(const TRect& area, std::vector<TImageInfo*>& images);

} // namespace ZI50
