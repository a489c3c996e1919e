// Where a picture has something to show: which 8 x 8 cells of it hold texels of alpha above
// zero and the exact bounds of those texels (TContentMap), and the part of the display a
// textured upright quad can change given them (the rest of the quad blends texels of alpha
// zero, which leave the pixels below as they are).
// Depends on cv/math.h and cv/vertexset.h only.
#pragma once
#include "cv/math.h"
#include "cv/vertexset.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZI50 {

class TContentMap {
public:
    static const int32_t kCell = 8;

    // Maps width x height pixels (blue, green, red, alpha bytes, rows packed).
    TContentMap(const uint8_t* bgra, int32_t width, int32_t height);
    // The smallest rectangle holding every texel of alpha above zero; empty (0, 0, 0, 0)
    // when there is none.
    const TRect& Bounds() const { return mBounds; }
    // A rectangle holding every such texel within area (image texels), cut to area: the
    // bounds of the cells that hold content, so up to a cell wider than the texels.
    TRect Within(const TRect& area) const;

private:
    bool Cell(int32_t col, int32_t row) const { return (mBits[std::size_t(row) * mWords + col / 64] >> (col % 64)) & 1u; }

    TRect mBounds;
    int32_t mWidth = 0, mHeight = 0, mCols = 0, mRows = 0, mWords = 0;
    std::vector<uint64_t> mBits;   // row after row of cells, mWords words a row
};

// quad: four display vertices of an upright rectangle in fan order, with texture
// coordinates in the storage's units (0..1 over storageWidth x storageHeight) that follow
// the rectangle's axes; content: a rectangle of image texels (of an image of imageWidth x
// imageHeight at the storage's top left) outside which every texel the quad can read has
// alpha zero (empty: no texel shows). Sets *out to the display pixels that drawing the quad may change, and
// returns true, when the quad is such a rectangle drawn at one texel to a pixel or larger
// (no minification, so no texel beyond the filter's reach of a pixel's sample point is
// read). The bounds keep two texels and a pixel of margin for linear filtering, and stay
// open on a side where the content comes within that margin of the image's edge (clamped
// sampling reads the edge texels beyond it; unless clamped, repeated sampling reads them at
// the far side as well).
bool QuadContentBox(const TTransformedLitVert quad[4], const TRect& content, int32_t imageWidth,
                    int32_t imageHeight, int32_t storageWidth, int32_t storageHeight, bool clamped,
                    TRect* out);

// The image texels a quad reads (its texture coordinates' span in storage units, widened by
// the filter's reach), cut to the image; false when the quad reads beyond the image.
bool QuadTexels(const TTransformedLitVert quad[4], int32_t imageWidth, int32_t imageHeight,
                int32_t storageWidth, int32_t storageHeight, TRect* out);

} // namespace ZI50
