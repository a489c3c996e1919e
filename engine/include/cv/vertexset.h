// Vertex records of the renderer and TVertexSet, the typed descriptor every draw request
// carries (type, first vertex, count). The set never owns its vertices.
// Depends on cv/math.h (TColor32).
#pragma once
#include "cv/math.h"

#include <cstdint>

namespace ZI50 {

// Lit 3D vertex: position, normal, texture coordinates (32 bytes).
struct TVert {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

// Vertex with its own colour (24 bytes). Colours are packed 0xAARRGGBB.
struct TLitVert {
    float x, y, z;
    TColor32 color;
    float u, v;
};

// 2D vertex in target pixels (24 bytes); what sprites and text draw with.
struct TTransformedLitVert {
    float x, y, z;
    TColor32 color;
    float u, v;
};

// Vertex placed in whole-target pixels, ignoring the viewport and the view and world
// matrices (28 bytes). rhw is carried but not sent to GL.
struct TPreScaledTransformedLitVert {
    float x, y, z, rhw;
    TColor32 color;
    float u, v;
};

static_assert(sizeof(TVert) == 32, "TVert layout");
static_assert(sizeof(TLitVert) == 24, "TLitVert layout");
static_assert(sizeof(TTransformedLitVert) == 24, "TTransformedLitVert layout");
static_assert(sizeof(TPreScaledTransformedLitVert) == 28, "TPreScaledTransformedLitVert layout");

class TVertexSet {
public:
    enum EVertexType {
        kVert = 0,
        kLitVert = 1,
        kTransformedLitVert = 2,
        kPreScaledTransformedLitVert = 3,
        kNoVertexType = 4,
    };

    TVertexSet(TVert* verts, uint32_t count) : mType(kVert), mData(verts), mCount(count) {}
    TVertexSet(TLitVert* verts, uint32_t count) : mType(kLitVert), mData(verts), mCount(count) {}
    TVertexSet(TTransformedLitVert* verts, uint32_t count)
        : mType(kTransformedLitVert), mData(verts), mCount(count) {}
    TVertexSet(TPreScaledTransformedLitVert* verts, uint32_t count)
        : mType(kPreScaledTransformedLitVert), mData(verts), mCount(count) {}
    // Same type and count as other, over other data.
    TVertexSet(const TVertexSet& other, void* data)
        : mType(other.mType), mData(data), mCount(other.mCount) {}
    // A set of the given type over raw data (the draw cache's batch).
    TVertexSet(EVertexType type, void* data, uint32_t count)
        : mType(type), mData(data), mCount(count) {}
    TVertexSet(const TVertexSet&) = default;
    TVertexSet& operator=(const TVertexSet&) = default;

    EVertexType GetType() const { return mType; }
    void* GetData() const { return mData; }
    uint32_t GetCount() const { return mCount; }
    void SetCount(uint32_t count) { mCount = count; }
    void SetType(EVertexType type) { mType = type; }
    void SetData(void* data) { mData = data; }

    // Bytes per vertex of a type (0 for kNoVertexType).
    static uint32_t VertexSize(EVertexType type)
    {
        switch (type) {
        case kVert: return sizeof(TVert);
        case kLitVert: return sizeof(TLitVert);
        case kTransformedLitVert: return sizeof(TTransformedLitVert);
        case kPreScaledTransformedLitVert: return sizeof(TPreScaledTransformedLitVert);
        default: return 0;
        }
    }

private:
    EVertexType mType;
    void* mData;
    uint32_t mCount;
};

} // namespace ZI50
