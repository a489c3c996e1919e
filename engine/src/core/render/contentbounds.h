// Where a picture has something to show: the bounds of its texels with alpha above zero,
// and the part of the display a textured upright quad can change given those bounds (the
// rest of the quad blends texels of alpha zero, which leave the pixels below as they are).
// Depends on cv/math.h and cv/vertexset.h only.
#pragma once
#include "cv/math.h"
#include "cv/vertexset.h"

#include <cstdint>

namespace ZI50 {

// The smallest rectangle holding every texel of alpha above zero of width x height pixels
// (blue, green, red, alpha bytes, rows packed); empty (0, 0, 0, 0) when there is none.
TRect AlphaContentBounds(const uint8_t* bgra, int32_t width, int32_t height);

// quad: four display vertices of an upright rectangle in fan order, with texture
// coordinates in the storage's units (0..1 over storageWidth x storageHeight) that follow
// the rectangle's axes; content: the image texels that may show (AlphaContentBounds) of an
// image of imageWidth x imageHeight at the storage's top left. Sets *out to the display
// pixels that drawing the quad may change, and returns true, when the quad is such a
// rectangle drawn at one texel to a pixel or larger (no minification, so no texel beyond
// the filter's reach of a pixel's sample point is read). The bounds keep two texels and a
// pixel of margin for linear filtering, and stay open on a side where the content comes
// within that margin of the image's edge (clamped sampling reads the edge texels beyond
// it; unless clamped, repeated sampling reads them at the far side as well).
bool QuadContentBox(const TTransformedLitVert quad[4], const TRect& content, int32_t imageWidth,
                    int32_t imageHeight, int32_t storageWidth, int32_t storageHeight, bool clamped,
                    TRect* out);

} // namespace ZI50
