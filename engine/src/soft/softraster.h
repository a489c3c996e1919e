// The CPU backend's rasteriser: triangles and rectangle fills drawn into pixels in main
// memory (0xAARRGGBB, blue byte first, the texture store's order) with the fixed-function
// rules the GL backend relies on: pixel centres at half pixels, the top-left fill rule (on
// the display bottom-left, as GL's rows run up there),
// vertex colours modulating the texel, blend factors on all four channels, the alpha test
// (greater or equal) and the colour and alpha write masks, everything cut to a clip
// rectangle. Axis-aligned sprite quads take a rectangle path; one texel to one pixel they
// copy texels (a plain copy where nothing is blended).
// Depends on cv/math.h only.
#pragma once
#include "cv/math.h"

#include <cstdint>

namespace ZI50 {
namespace soft {

// Pixels drawn into: a frame or a render target's storage. Rows top first.
struct TSurface {
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;   // pixels from one row to the next
};

// A texture's storage as the rasteriser samples it.
struct TSampler {
    const uint32_t* pixels = nullptr;   // null: untextured
    int32_t width = 0;                  // storage size
    int32_t height = 0;
    bool linearMag = true;
    bool linearMin = true;
    uint8_t wrapU = 0;   // 0 clamp to edge, 1 repeat, 2 mirrored repeat
    uint8_t wrapV = 0;
    bool opaque = false;   // every texel has alpha 255
};

// How fragments reach the pixels.
enum EBlend : uint8_t {
    kBlendNone,         // replace
    kBlendSrcOver,      // src alpha, one minus src alpha
    kBlendAddAlpha,     // src alpha, one
    kBlendSubtract,     // zero, one minus src colour
    kBlendMultiply,     // zero, src colour
    kBlendAdd,          // one, one
};

struct TRasterState {
    EBlend blend = kBlendNone;
    uint8_t alphaRef = 0;   // alpha test: fragments with alpha below it are dropped (0: off)
    bool colourWrite = true;
    bool alphaWrite = true;
    // The target's GL rows run bottom up (the display): a pixel centre on a horizontal edge
    // belongs to the triangle below the edge, not to the one above.
    bool bottomUp = false;
    TRect clip;             // target pixels, right and bottom exclusive
};

// A vertex in target pixels (y down) with its colour and storage-normalised texture point.
struct TRasterVert {
    float x, y;
    uint32_t colour;   // 0xAARRGGBB
    float u, v;
};

// Draws the triangles (count / 3 of them) onto the rows band.top..band.bottom - 1 of the
// surface (and only inside the state's clip).
void DrawTriangles(const TSurface& target, const TRect& band, const TRasterState& state,
                   const TSampler& sampler, const TRasterVert* verts, uint32_t count);
// Fills rect (right and bottom exclusive) with one colour, unblended.
void FillRect(const TSurface& target, const TRect& band, const TRasterState& state, const TRect& rect,
              uint32_t colour);

// a * b / 255 rounded, for bytes.
inline uint32_t MulByte(uint32_t a, uint32_t b)
{
    uint32_t t = a * b + 0x80;
    return (t + (t >> 8)) >> 8;
}

} // namespace soft
} // namespace ZI50
