// Whether a triangle list samples its texture at texel centres only: every screen pixel
// centre lands on a texel centre, one texel per pixel. Linear filtering then gives exactly
// the nearest texel, and software GL samples nearest at a fraction of the cost. Depends on
// cv/math.h and cv/vertexset.h.
#pragma once
#include "cv/math.h"
#include "cv/vertexset.h"

#include <cstdint>

namespace ZI50 {
namespace GL {

// vertices: count records of the given type (screen-space types only: transformed lit and
// pre-scaled; others answer false); indices: indexCount entries, or null for a plain list.
// The vertices reach the window through modelview, then projection (row vectors, as the
// state cache loads them), then viewport. The texture's storage is texWidth x texHeight.
bool SamplesTexelCentres(const TMat4& modelview, const TMat4& projection, const TRect& viewport,
                         TVertexSet::EVertexType type, const void* vertices, uint32_t count,
                         const uint16_t* indices, uint32_t indexCount, uint32_t texWidth,
                         uint32_t texHeight);

} // namespace GL
} // namespace ZI50
