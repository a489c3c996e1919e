// Lines and points of the CPU backend, one pixel wide and one pixel large, lit pixel for
// pixel as software GL (llvmpipe) lights them: a line is a band one pixel across along its
// major axis whose ends follow the diamond-exit rule, a point the pixel square around it.
// Each pixel's colour and texture point are those at its centre along the line. The pixels
// come out as quads of two triangles (runs of pixels alike as one) for the rasteriser.
// Depends on soft/softraster.h.
#pragma once
#include "soft/softraster.h"

#include <vector>

namespace ZI50 {
namespace soft {

// Where GL's rasteriser places a vertex, as GL's vertex stage computes it from normalised
// device coordinates (y up) and the viewport (target pixels, y down): x and y in target
// pixels on the display; in a render target, whose rows run up in GL, y negated.
struct TLineSpace {
    bool target = false;   // drawing into a render target
    float left = 0, top = 0, width = 0, height = 0;   // the viewport
    void Place(float ndcX, float ndcY, float* x, float* y) const;
};

// Appends the pixels of the segment from a to b (placed by TLineSpace::Place) as quads in
// target pixels (y down).
void AppendLine(const TRasterVert& a, const TRasterVert& b, const TLineSpace& space,
                std::vector<TRasterVert>* out);
// Appends the pixel of a point.
void AppendPoint(const TRasterVert& p, const TLineSpace& space, std::vector<TRasterVert>* out);

} // namespace soft
} // namespace ZI50
