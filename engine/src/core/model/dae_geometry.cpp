// COLLADA import: the importer's construction and walk order, the document settings (unit,
// texture folder) and library_geometries: one static mesh per primitive element, vertices
// shared by (position, normal or colour, texture coordinate) index triples.
// Depends on daeparser.h, the asset manager.
#include "core/model/daeparser.h"

#include "cv/assetmanager.h"
#include "cv/dbg.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace ZI50 {

// Runs the whole import. The texture folder and the unit are settled first because the readers use
// them, and the outcome is collected in mSuccess. The passed names are not used.
TDAEModelParser::TDAEModelParser(const str& fileName, TiXmlHandle root, const str& textureDir,
                                 const std::vector<str>& names)
    : mFileName(fileName), mTextureDir(textureDir), mRoot(root.ToElement())
{
    (void)names;
    // An empty texture folder is replaced by "textures" beside the model file: "models/ship.dae"
    // gives "models/textures", and a file name without a slash gives just "textures".
    std::string folder = mTextureDir.std_str();
    if (folder.empty()) {
        std::string file = mFileName.std_str();
        size_t slash = file.rfind('/');
        folder = (slash == std::string::npos ? std::string() : file.substr(0, slash + 1)) + "textures";
    }
    // One trailing slash is dropped, so a given "art/" and "art" end up the same.
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    mTextureDir = str(folder);

    // The factor that turns file units into metres; a file without a readable unit counts as
    // metres. With 0.01, a coordinate of 250 becomes 2.5 when the vertices are filled.
    double meter = 1.0;
    const TiXmlElement* unit = dae::Child(dae::Child(mRoot, "asset"), "unit");
    if (unit && unit->QueryDoubleAttribute("meter", &meter) == TIXML_SUCCESS) {
        // A unit of 0 would fold the model into a point and make every bind singular.
        if (std::isfinite(meter) && meter > 0)
            mUnitScale = (float)meter;
        else
            cvWriteDbg("Warning: COLLADA file %s: unit of %g metres ignored", mFileName.get_utf8(), meter);
    }
    // The up axis is not interpreted: no axis conversion is applied.
    mSuccess = ReadAllMeshes() && mSuccess;
    // The meshes have been read by now, so mGeometryMeshes and mVertexMaps are filled before the
    // models are. Each reader runs even if an earlier one failed, and a single failure leaves
    // mSuccess false.
    mSuccess = ReadAllModels() && mSuccess;
    mSuccess = ReadAllAnimations() && mSuccess;
}

bool TDAEModelParser::ReadAllMeshes()
{
    bool ok = true;
    dae::ForEachChild(dae::Child(mRoot, "library_geometries"), "geometry",
                      [&](const TiXmlElement* geometry) { ok = ParseGeometry(geometry) && ok; });
    return ok;
}

// All meshes made from this element carry the geometry's id as their name, so that name alone does
// not tell them apart.
bool TDAEModelParser::ParseGeometry(const TiXmlElement* geometry)
{
    std::string id = dae::Attr(geometry, "id");
    bool ok = true;
    dae::ForEachChild(geometry, "mesh",
                      [&](const TiXmlElement* mesh) { ok = ParseMesh(id, mesh) && ok; });
    return ok;
}

bool TDAEModelParser::ParseMesh(const std::string& geometryId, const TiXmlElement* mesh)
{
    bool ok = true;
    // Sources must be read before the vertices and the primitives, whose inputs refer to them by
    // id.
    dae::ForEachChild(mesh, "source", [&](const TiXmlElement* source) { ok = ParseSource(source) && ok; });
    const ArrayAccessor<float>* positions = ParseMeshVertices(mesh);
    // Only the element kinds in this table become meshes. They are visited in table order and not
    // in document order, so all "triangles" elements come before the first "tristrips".
    static const struct {
        const char* name;
        TRenderer::EDrawType type;
    } kPrimitives[] = {
        {"triangles", TRenderer::kTriangleList}, {"trifans", TRenderer::kTriangleFan},
        {"tristrips", TRenderer::kTriangleStrip}, {"lines", TRenderer::kLines},
        {"linestrip", TRenderer::kLineStrip},
    };
    for (const auto& kind : kPrimitives)
        dae::ForEachChild(mesh, kind.name, [&](const TiXmlElement* primitive) {
            ok = ParseMeshTypeElement(geometryId, positions, primitive, kind.type) && ok;
        });
    return ok;
}

const TDAEModelParser::ArrayAccessor<float>* TDAEModelParser::ParseMeshVertices(const TiXmlElement* mesh)
{
    // Stays null if no POSITION input is found; the vertices then get coordinates of 0. If there
    // are several such inputs, the last one counts.
    const ArrayAccessor<float>* positions = nullptr;
    dae::ForEachChild(mesh, "vertices", [&](const TiXmlElement* vertices) {
        dae::ForEachChild(vertices, "input", [&](const TiXmlElement* input) {
            if (dae::Attr(input, "semantic") == "POSITION")
                positions = GetFloatSourceFromInput(input);
        });
    });
    return positions;
}

// Turns one primitive element into one mesh. It works out which source and which place in the
// index list each input uses, reads the indices and passes everything to AddMesh.
bool TDAEModelParser::ParseMeshTypeElement(const std::string& geometryId,
                                           const ArrayAccessor<float>* positions,
                                           const TiXmlElement* primitive, TRenderer::EDrawType type)
{
    std::string material = dae::Attr(primitive, "material");
    // A binding pairs a source with its offset inside a vertex's group of indices. A null source
    // marks an input that is absent.
    Binding position(nullptr, 0), normal(nullptr, 0), colour(nullptr, 0);
    std::vector<Binding> texCoords;
    // The values of one vertex in p: as many as the largest input offset needs, so inputs
    // that share an offset share a value.
    int perVertex = 1;
    // With VERTEX at offset 0, NORMAL at 1 and TEXCOORD at 2, perVertex becomes 3, and the indices
    // are read in groups of three.
    dae::ForEachChild(primitive, "input", [&](const TiXmlElement* input) {
        std::string semantic = dae::Attr(input, "semantic");
        int offset = std::max(0, std::atoi(dae::Attr(input, "offset").c_str()));
        // Limiting the offset before adding 1 keeps the sum from overflowing and bounds the group
        // size at 65537.
        perVertex = std::max(perVertex, std::min(offset, 1 << 16) + 1);
        int set = std::atoi(dae::Attr(input, "set").c_str());
        if (semantic == "VERTEX") {
            // A VERTEX input names the vertices element, not a float source, so the positions
            // already resolved by ParseMeshVertices are used.
            position = Binding(positions, offset);
        } else if (semantic == "TEXCOORD") {
            // The set number comes from the file and determines the size of the vector, so it is
            // held within 0 to 15. Sets above 15 share the last slot, where the later input
            // replaces the earlier.
            set = std::min(std::max(set, 0), 15);
            if ((int)texCoords.size() < set + 1)
                texCoords.resize(set + 1, Binding(nullptr, 0));
            texCoords[set] = Binding(GetFloatSourceFromInput(input), offset);
        } else if ((semantic == "NORMAL" || semantic == "COLOR") && set <= 0) {
            (semantic == "NORMAL" ? normal : colour) = Binding(GetFloatSourceFromInput(input), offset);
        }
    });
    int count = 0;
    // A missing, malformed or negative count is treated as 0.
    if (primitive->QueryIntAttribute("count", &count) != TIXML_SUCCESS || count < 0)
        count = 0;
    // The products are formed in 64 bits, because a large count times the group size would
    // overflow an int. For 12 triangles with 3 indices per vertex, wanted is 3 * 12 * 3 = 108.
    long long n = perVertex, c = count, wanted;
    switch (type) {
    case TRenderer::kTriangleList: wanted = 3 * c * n; break;
    case TRenderer::kTriangleStrip:
    case TRenderer::kTriangleFan: wanted = c * n + 2; break;
    case TRenderer::kLines: wanted = 2 * c * n; break;
    default: wanted = c * n + 1; break;
    }
    std::vector<int> indices;
    ParseIntArrayElement(indices, dae::Child(primitive, "p"), (int)std::min<long long>(wanted, INT_MAX));
    // A primitive without any index makes no mesh and counts as a failure of the import, although
    // the remaining elements are still read.
    if (indices.empty())
        return false;
    return AddMesh(geometryId, material, position, texCoords, normal, colour, perVertex, indices, type);
}

namespace {

// The value at base + offset of the index list, or INT_MIN for a binding without source.
int32_t IndexOf(const std::vector<int>& indices, size_t base, const TDAEModelParser::Binding& b)
{
    // INT_MIN gives all vertices the same key part for an absent input, so that input never splits
    // a vertex. Being negative, it also makes Component return 0.
    if (!b.first)
        return INT_MIN;
    size_t at = base + (size_t)b.second;
    // A position past the end of the list yields index 0 instead of reading outside the vector.
    return at < indices.size() ? indices[at] : 0;
}

float Component(const TDAEModelParser::ArrayAccessor<float>* source, int32_t index, unsigned c)
{
    // Gives 0 for an absent source, a negative index or a component the source does not have, such
    // as the third one of a two-component source. The sign must be tested before the cast to
    // unsigned in the return.
    if (!source || index < 0 || c >= source->NumComponents())
        return 0.0f;
    return (*source)((unsigned)index, c);
}

// Makes the vertex list: one vertex per distinct key, the 16-bit index list, and which
// vertices came from each position. Fill makes a vertex from its key.
template <class V, class Fill>
bool BuildVertices(const std::vector<int>& indices, int perVertex, const TDAEModelParser::Binding& position,
                   const TDAEModelParser::Binding& second, const TDAEModelParser::Binding& texCoord,
                   std::vector<uint16_t>& outIndices, std::vector<V>& verts,
                   TDAEModelParser::VertexMap& vertexMap, Fill fill)
{
    // The division drops an incomplete group at the end: 10 indices with 3 per vertex make 3
    // vertices, and the tenth index is ignored.
    size_t total = indices.size() / (size_t)perVertex;
    verts.reserve(std::min<size_t>(total, 65536));
    outIndices.reserve(total);
    std::map<TDAEModelParser::ThreeInts, uint32_t> shared;
    for (size_t v = 0; v < total; ++v) {
        size_t base = v * (size_t)perVertex;
        // Vertices are shared only if all three indices agree. The groups (0,0,0), (1,0,1),
        // (2,0,2), (0,0,0) make three vertices and the index list 0, 1, 2, 0. A position used with
        // two different normals becomes two vertices.
        TDAEModelParser::ThreeInts key{{IndexOf(indices, base, position), IndexOf(indices, base, second),
                                        IndexOf(indices, base, texCoord)}};
        auto found = shared.find(key);
        if (found == shared.end()) {
            // Indices are 16 bits wide: a primitive needing more vertices cannot be drawn.
            if (verts.size() >= 65536)
                return false;
            // The new vertex's number is the size of verts before it is appended, so both this
            // entry and the one in vertexMap must be made ahead of the push_back.
            found = shared.emplace(key, (uint32_t)verts.size()).first;
            // One position can lead to several vertices, hence a list for each. Whoever has data
            // per position can reach all the vertices made from it.
            vertexMap[(unsigned)key.v[0]].push_back((unsigned)verts.size());
            verts.push_back(fill(key));
        }
        // The cast loses nothing: at most 65536 vertices are made, so the largest number is 65535.
        outIndices.push_back((uint16_t)found->second);
    }
    return true;
}

// The scaled position and the texture coordinates of a vertex key; t is flipped (1 - t) for
// both vertex kinds, so one texture fits either.
template <class V>
void FillPositionAndUV(V& v, const TDAEModelParser::ThreeInts& key, const TDAEModelParser::Binding& position,
                       const TDAEModelParser::Binding& texCoord, float scale)
{
    // Only positions are multiplied by the unit scale; texture coordinates, normals and colours
    // are taken as they are.
    v.x = Component(position.first, key.v[0], 0) * scale;
    v.y = Component(position.first, key.v[0], 1) * scale;
    v.z = Component(position.first, key.v[0], 2) * scale;
    // Without a texture source u and v keep the 0 that the caller's value-initialised vertex gave
    // them.
    if (texCoord.first) {
        v.u = Component(texCoord.first, key.v[2], 0);
        // A t of 0.25 becomes 0.75. A source with a single component has no t, and v is then set
        // to 0 instead of the 1 that flipping a missing value would give.
        v.v = texCoord.first->NumComponents() >= 2 ? 1 - Component(texCoord.first, key.v[2], 1) : 0;
    }
}

} // namespace

// Builds the vertices that carry normals. The result of BuildVertices is not passed on; too many
// vertices show up as an outIndices shorter than expected, which AddMesh checks.
void TDAEModelParser::GetTVertMesh(const std::vector<int>& indices, int perVertex,
                                   const Binding& position, const Binding& texCoord,
                                   const Binding& normal, std::vector<uint16_t>& outIndices,
                                   std::vector<TVert>& verts, VertexMap& vertexMap)
{
    float scale = mUnitScale;
    BuildVertices(indices, perVertex, position, normal, texCoord, outIndices, verts, vertexMap,
                  [&](const ThreeInts& key) {
                      TVert v{};
                      FillPositionAndUV(v, key, position, texCoord, scale);
                      v.nx = Component(normal.first, key.v[1], 0);
                      v.ny = Component(normal.first, key.v[1], 1);
                      v.nz = Component(normal.first, key.v[1], 2);
                      return v;
                  });
}

// The counterpart of GetTVertMesh for coloured vertices: the colour index takes the place of the
// normal index in the key. Running out of 16-bit indices is signalled in the same way, by a short
// outIndices.
void TDAEModelParser::GetTLitVertMesh(const std::vector<int>& indices, int perVertex,
                                      const Binding& position, const Binding& texCoord,
                                      const Binding& colour, std::vector<uint16_t>& outIndices,
                                      std::vector<TLitVert>& verts, VertexMap& vertexMap)
{
    float scale = mUnitScale;
    BuildVertices(indices, perVertex, position, colour, texCoord, outIndices, verts, vertexMap,
                  [&](const ThreeInts& key) {
                      TLitVert v{};
                      FillPositionAndUV(v, key, position, texCoord, scale);
                      // Three components are read from the source and the fourth argument is fixed
                      // at 0, even if the source has a fourth component.
                      v.color = TColor32(TColor(Component(colour.first, key.v[1], 0),
                                                Component(colour.first, key.v[1], 1),
                                                Component(colour.first, key.v[1], 2), 0));
                      return v;
                  });
}

// Finds a free registry name by appending underscores: if "hull" and "hull_" are taken, the result
// is "hull__". Without an asset manager the id is returned unchanged.
str TDAEModelParser::UnusedAssetName(const std::string& id) const
{
    TAssetManager* manager = TAssetManager::GetInstance();
    std::string name = id;
    while (manager && manager->GetAsset(str(name)))
        name += "_";
    return str(name);
}

// Builds the vertices, makes the mesh and records it in the registry, mVertexMaps, mGeometryMeshes
// and mMeshes. Nothing is recorded for a primitive that needs too many vertices.
bool TDAEModelParser::AddMesh(const std::string& geometryId, const std::string& material,
                              const Binding& position, const std::vector<Binding>& texCoords,
                              const Binding& normal, const Binding& colour, int perVertex,
                              const std::vector<int>& indices, TRenderer::EDrawType type)
{
    Binding texCoord(nullptr, 0);
    // A mesh has room for one set of texture coordinates, so the lowest-numbered set with a source
    // is taken. Slots left empty by gaps in the set numbers are passed over.
    for (const Binding& b : texCoords)
        if (b.first) {
            texCoord = b;
            break;
        }
    // Normals take precedence: if an element has both, its colours are ignored and the vertices
    // are of the TVert kind.
    bool coloured = colour.first && !normal.first;
    size_t wanted = indices.size() / (size_t)perVertex;
    std::vector<uint16_t> meshIndices;
    VertexMap vertexMap;
    std::vector<TLitVert> litVerts;
    std::vector<TVert> verts;
    if (coloured)
        GetTLitVertMesh(indices, perVertex, position, texCoord, colour, meshIndices, litVerts, vertexMap);
    else
        GetTVertMesh(indices, perVertex, position, texCoord, normal, meshIndices, verts, vertexMap);
    // BuildVertices stops early when a 65537th distinct vertex would be needed, leaving fewer
    // indices than the element has vertices. This comparison is where that is noticed.
    if (meshIndices.size() != wanted) {
        cvWriteDbg("ERROR: COLLADA geometry %s in %s needs more than 65536 vertices in one "
                   "primitive element; it is left out",
                   geometryId.c_str(), mFileName.get_utf8());
        return false;
    }
    std::shared_ptr<TMesh> mesh;
    if (coloured) {
        // The mesh takes a plain array, not a vector, so the vertices are copied into one. It is
        // handed to TMeshImpl and not freed here.
        TLitVert* array = new TLitVert[litVerts.size()]();
        std::copy(litVerts.begin(), litVerts.end(), array);
        mesh = std::make_shared<TMeshImpl>(str(geometryId), array, (uint32_t)litVerts.size(),
                                           meshIndices, type);
    } else {
        TVert* array = new TVert[verts.size()]();
        std::copy(verts.begin(), verts.end(), array);
        mesh = std::make_shared<TMeshImpl>(str(geometryId), array, (uint32_t)verts.size(),
                                           meshIndices, type);
    }
    // The map is kept under its mesh because vertex numbers have a meaning only within that one
    // mesh. It is moved, so vertexMap must not be used after this.
    mVertexMaps[mesh] = std::move(vertexMap);
    // Only the registry name is made unique; the mesh itself keeps the geometry id as its name.
    // Without an asset manager the mesh still enters the importer's own lists.
    if (TAssetManager* manager = TAssetManager::GetInstance())
        manager->AddAsset(UnusedAssetName(geometryId), mesh, false);
    // A geometry with several primitive elements gets several entries under its id, each with the
    // material name of its element.
    mGeometryMeshes[geometryId].emplace_back(mesh, material);
    mMeshes.PushBack(mesh);
    return true;
}

} // namespace ZI50
