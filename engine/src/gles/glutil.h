// The only places that issue GL draw and read calls: each synchronises the thread's GL state
// cache first, so exactly the state that changed reaches GL before the call.
// Depends on GLES 1.1 headers.
#pragma once
#include <GLES/gl.h>

#include <cstdint>

namespace ZI50 {
namespace GL {

// Draws count vertices (already pointed at by the arrays) or indexCount indices.
void DrawMesh(GLenum mode, const void* vertices, uint32_t count, const void* texture,
              const uint16_t* indices, uint32_t indexCount);
// Outline drawing hook of the backend; draws nothing.
void DrawOutline(GLenum mode, const void* vertices, uint32_t count, uint32_t colour,
                 float width, const uint16_t* indices, uint32_t indexCount);
// An axis-aligned quad x1..x2, y1..y2 in the current projection, with the current colour.
void DrawRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The same quad with texture coordinates left..right, top..bottom.
void DrawTexturedRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, float left, float top,
                      float right, float bottom);
// While on, draws into the display (not into a texture) are dropped after the
// state is synchronised: headless test runs step such frames without paying
// for rasterising them. Clears and draws into textures still happen.
void SetDisplayDrawsDropped(bool on);
bool GetDisplayDrawsDropped();

// Reads width x height pixels at GL x, y (blue, green, red, alpha) into dest whose rows are
// pitch pixels apart.
void ReadPixelsIntoSubImage(int32_t x, int32_t y, int32_t width, int32_t height,
                            uint32_t pitch, void* unused, void* dest);

} // namespace GL
} // namespace ZI50
