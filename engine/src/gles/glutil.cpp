// GL draw and read helpers over the thread's GL state cache.
#include "gles/glutil.h"

#include "gles/glestexturedata.h"
#include "gles/glstatecache.h"

#include <GLES/glext.h>

#include <cstring>

namespace ZI50 {
namespace GL {

namespace {

// Every draw or read here first synchronises the thread's state cache, so state asked for through
// SetAttribute reaches GL before the call that depends on it. DrawRect and DrawTexturedRect both
// end in DrawQuad, which supplies its own vertices, while DrawMesh relies on arrays the caller has
// already pointed at. The drop flag is shared by the draws and is tested only after synchronising,
// so a skipped draw still leaves GL and the cache in step. Pixel reads ignore the flag.
bool gDisplayDrawsDropped = false;

// The display is the target when the stack is empty or its top entry is null; a texture on top
// keeps the draw.
bool Dropped(TGlStateCache* cache)
{
    if (!gDisplayDrawsDropped)
        return false;
    return cache->mRenderTargetStack.empty() || cache->mRenderTargetStack.back() == nullptr;
}

} // namespace

void SetDisplayDrawsDropped(bool on) { gDisplayDrawsDropped = on; }
bool GetDisplayDrawsDropped() { return gDisplayDrawsDropped; }

void DrawMesh(GLenum mode, const void*, uint32_t count, const void*, const uint16_t* indices,
              uint32_t indexCount)
{
    TGlStateCache* cache = TGlStateCache::GetInstance();
    cache->SynchronizeVtAndGlStates();
    if (Dropped(cache))
        return;
    if (indices)
        glDrawElements(mode, (GLsizei)indexCount, GL_UNSIGNED_SHORT, indices);
    else
        glDrawArrays(mode, 0, (GLsizei)count);
}

void DrawOutline(GLenum, const void*, uint32_t, uint32_t, float, const uint16_t*, uint32_t) {}

namespace {

// The quad of DrawRect; texture coordinates only when the caller pointed an array at them
// (an array left on from an earlier draw would point at memory that is gone).
void DrawQuad(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool textured)
{
    TGlStateCache* cache = TGlStateCache::GetInstance();
    cache->SetAttribute(GL_TEXTURE_COORD_ARRAY, textured);
    // Strip order, the second row following the first: 0, 0, 10, 5 gives (0,0), (10,0), (0,5),
    // (10,5), two triangles sharing the middle pair.
    const GLshort verts[8] = {x1, y1, x2, y1, x1, y2, x2, y2};
    // The quad takes the current colour: no per-vertex colours, normals or lighting.
    cache->SetAttribute(GL_VERTEX_ARRAY, true);
    cache->SetAttribute(GL_COLOR_ARRAY, false);
    cache->SetAttribute(GL_NORMAL_ARRAY, false);
    cache->SetAttribute(GL_LIGHTING, false);
    // GL keeps the address and reads verts during glDrawArrays, so the draw must come before this
    // function returns.
    glVertexPointer(2, GL_SHORT, 0, verts);
    cache->SynchronizeVtAndGlStates();
    if (Dropped(cache))
        return;
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace

void DrawRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { DrawQuad(x1, y1, x2, y2, false); }

void DrawTexturedRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, float left, float top,
                      float right, float bottom)
{
    TGlStateCache* cache = TGlStateCache::GetInstance();
    // Same corner order as verts in DrawQuad; the two must change together.
    const GLfloat coords[8] = {left, top, right, top, left, bottom, right, bottom};
    cache->SetAttribute(GL_TEXTURE_COORD_ARRAY, true);
    cache->SynchronizeVtAndGlStates();
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    DrawQuad(x1, y1, x2, y2, true);
}

void ReadPixelsIntoSubImage(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t pitch,
                            void*, void* dest)
{
    if (width <= 0 || height <= 0 || !dest)
        return;
    TGlStateCache::GetInstance()->SynchronizeVtAndGlStates();
    if ((uint32_t)width == pitch) {
        glReadPixels(x, y, width, height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, dest);
        return;
    }
    std::shared_ptr<TRawMemoryCache> scratch = TRawMemoryCache::GetInstance();
    size_t row = size_t(width) * 4;
    char* buffer = scratch->LockCache(row * height);
    glReadPixels(x, y, width, height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, buffer);
    char* out = static_cast<char*>(dest);
    // With width 100 and pitch 128, row r moves from byte 400 r to byte 512 r, and the last 28
    // pixels of each dest row stay untouched.
    for (int32_t r = 0; r < height; ++r)
        memcpy(out + size_t(r) * pitch * 4, buffer + size_t(r) * row, row);
    scratch->UnlockCache();
}

} // namespace GL
} // namespace ZI50
