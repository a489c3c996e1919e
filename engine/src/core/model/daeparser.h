// TDAEModelParser: the COLLADA importer. Constructed on a parsed document's root element it
// reads the geometry, then the visual scenes (with the skin controllers, skeletons, images,
// effects and materials they need), then the animations, and leaves meshes, models and
// animations in its lists plus an overall success flag. Only the subset described with each
// reader is understood; names are matched exactly. Every index read from the document is
// checked against the array it indexes, and element trees are walked at most kMaxDepth deep.
// Depends on TinyXML (cv/xml.h), the 3D item classes and the effect classes.
#pragma once
#include "cv/camera.h"
#include "cv/effect.h"
#include "cv/list.h"
#include "cv/mesh.h"
#include "cv/model.h"
#include "cv/skeletalanimation.h"
#include "cv/skeleton.h"
#include "cv/skinmesh.h"
#include "cv/texture.h"
#include "cv/xml.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZI50 {

class TDAEModelParser {
public:
    // Node trees deeper than this are not followed (a debug line says so).
    static const int kMaxDepth = 64;

    // A COLLADA accessor over one array: element e, component c is the value at
    // offset + e x stride + the component's param offset. Anything outside the array, the
    // count or the named components reads as the default value.
    template <class T> class ArrayAccessor {
    public:
        ArrayAccessor() = default;
        ArrayAccessor(const TiXmlElement* accessor, const std::vector<T>* array);
        const T& operator()(unsigned element, unsigned component) const;
        unsigned NumComponents() const { return (unsigned)mParamOffsets.size(); }
        int Count() const { return mCount; }
        int Stride() const { return mStride; }

        const std::vector<T>* mArray = nullptr;
        int mCount = 0;
        int mOffset = 0;
        int mStride = 1;
        std::vector<unsigned> mParamOffsets;
    };

    // The document's data arrays and sources by id; one namespace per kind for the whole
    // document, and a later array or source with an id already read is not read again.
    struct StateMaps {
        std::map<std::string, std::vector<int>> mIntArrays;
        std::map<std::string, std::vector<float>> mFloatArrays;
        std::map<std::string, std::vector<std::string>> mStringArrays;
        std::map<std::string, ArrayAccessor<float>> mFloatSources;
        std::map<std::string, ArrayAccessor<int>> mIntSources;
        std::map<std::string, ArrayAccessor<std::string>> mStringSources;
        std::string mLastId;
        std::vector<int>* mLastIntArray = nullptr;
        std::vector<float>* mLastFloatArray = nullptr;
        std::vector<std::string>* mLastStringArray = nullptr;

        bool AddFloatArray(const TiXmlElement* element);
        bool AddIntArray(const TiXmlElement* element);
        bool AddStringArray(const TiXmlElement* element);
        bool AddSource(const TiXmlElement* source);
        const ArrayAccessor<float>* GetFloatSourceByName(const std::string& id) const;
        const ArrayAccessor<int>* GetIntSourceByName(const std::string& id) const;
        const ArrayAccessor<std::string>* GetStringSourceByName(const std::string& id) const;

    private:
        template <class T>
        bool StartArray(std::map<std::string, std::vector<T>>& arrays, std::vector<T>*& last,
                        const std::string& id);
    };

    // A mesh with what binds it: material symbol (then bound material id), skeleton root
    // id of a skinned instance, id of the node that instances it.
    struct TMeshMaterialData {
        TMeshMaterialData(std::shared_ptr<TMesh> mesh, const std::string& material)
            : mMesh(std::move(mesh)), mMaterial(material) {}
        std::shared_ptr<TMesh> mMesh;
        std::string mMaterial;
        std::string mSkeleton;
        std::string mNode;
    };

    struct TextureSampler {
        std::shared_ptr<TTexture> mTexture;
        int32_t mFilter = -1;
        int32_t mWrapS = -1;
        int32_t mWrapT = -1;
    };

    // The vertex key: position, normal (or colour) and texture-coordinate indices.
    struct ThreeInts {
        int32_t v[3];
        bool operator<(const ThreeInts& o) const
        {
            return v[0] != o.v[0] ? v[0] < o.v[0] : v[1] != o.v[1] ? v[1] < o.v[1] : v[2] < o.v[2];
        }
    };

    // A source read through an index tuple at an offset.
    using Binding = std::pair<const ArrayAccessor<float>*, int>;
    // Per document position index, the mesh vertices made from it.
    using VertexMap = std::map<unsigned, std::vector<unsigned>>;

    TDAEModelParser(const str& fileName, TiXmlHandle root, const str& textureDir,
                    const std::vector<str>& names);

    TCvLinkList<std::shared_ptr<TCamera>> mCameras;
    TCvLinkList<std::shared_ptr<TMesh>> mMeshes;
    TCvLinkList<std::shared_ptr<TAnimation>> mAnimations;
    TCvLinkList<std::shared_ptr<TModel>> mModels;
    bool mSuccess = true;

    // Shared machinery (dae_sources.cpp), public for the tests.
    static bool ParseIntArray(std::vector<int>& out, const char* text);
    static bool ParseIntArray(std::vector<int>& out, const char* text, int count);
    static bool ParseIntArrayElement(std::vector<int>& out, const TiXmlElement* element, int count);
    static const char* ScanMatrix(TMat4& m, const char* text, float scale);
    static bool ReadMat4s(std::vector<TMat4>& out, const ArrayAccessor<float>& source, float scale);
    static unsigned NumComponentsOfType(const std::string& type);

private:
    // Sources.
    bool ParseSource(const TiXmlElement* source);
    const ArrayAccessor<float>* GetFloatSourceFromInput(const TiXmlElement* input) const;
    const ArrayAccessor<std::string>* GetStringSourceFromInput(const TiXmlElement* input) const;

    // Geometry (dae_geometry.cpp).
    bool ReadAllMeshes();
    bool ParseGeometry(const TiXmlElement* geometry);
    bool ParseMesh(const std::string& geometryId, const TiXmlElement* mesh);
    const ArrayAccessor<float>* ParseMeshVertices(const TiXmlElement* mesh);
    bool ParseMeshTypeElement(const std::string& geometryId, const ArrayAccessor<float>* positions,
                              const TiXmlElement* primitive, TRenderer::EDrawType type);
    bool AddMesh(const std::string& geometryId, const std::string& material, const Binding& position,
                 const std::vector<Binding>& texCoords, const Binding& normal,
                 const Binding& colour, int perVertex, const std::vector<int>& indices,
                 TRenderer::EDrawType type);
    void GetTVertMesh(const std::vector<int>& indices, int perVertex, const Binding& position,
                      const Binding& texCoord, const Binding& normal, std::vector<uint16_t>& outIndices,
                      std::vector<TVert>& verts, VertexMap& vertexMap);
    void GetTLitVertMesh(const std::vector<int>& indices, int perVertex, const Binding& position,
                         const Binding& texCoord, const Binding& colour,
                         std::vector<uint16_t>& outIndices, std::vector<TLitVert>& verts,
                         VertexMap& vertexMap);
    str UnusedAssetName(const std::string& id) const;

    // Images, effects and materials (dae_materials.cpp).
    bool FindMaterial(std::shared_ptr<TEffect>& out, const std::string& id);
    bool ParseImageLib(const TiXmlElement* library);
    bool ParseImages(const TiXmlElement* parent);
    bool AddImage(const TiXmlElement* image);
    bool ParseEffectLib(const TiXmlElement* library);
    bool AddEffect(const TiXmlElement* effect);
    bool ParseNewParamSurfaces(const TiXmlElement* profile);
    bool ParseNewParamSamplers(const TiXmlElement* profile);
    bool ParseTechnique(const TiXmlElement* profile, const std::string& effectId);
    bool ReadEffect(const TiXmlElement* shading, const std::shared_ptr<T3dEffect>& effect);
    bool ParseMaterialLib(const TiXmlElement* library);
    bool AddMaterial(const TiXmlElement* material);

    // Scenes, skins and skeletons (dae_scenes.cpp).
    bool ReadAllModels();
    bool ParseVisualScene(const TiXmlElement* scene);
    bool ParseNode(const TiXmlElement* node, const std::string& sceneId, const std::string& rootId,
                   int depth);
    bool ParseMeshInstances(const std::string& nodeId, const TiXmlElement* instance,
                            const std::string& rootId, std::vector<TMeshMaterialData>& out);
    bool FindMesh(std::vector<TMeshMaterialData>& out, const std::string& geometryId);
    bool FindSkin(std::vector<TMeshMaterialData>& out, const std::string& controllerId,
                  const std::string& rootId);
    bool FindSkeleton(std::shared_ptr<TSkeleton>& out, const std::string& rootId);
    bool ParseController(const TiXmlElement* controller);
    bool ParseSkin(const std::string& controllerId, const TiXmlElement* skin,
                   const TMeshMaterialData& staticMesh);
    bool CreateSkinnedMesh(const std::string& controllerId, const TMat4& bindShape,
                           const ArrayAccessor<std::string>& jointNames,
                           const ArrayAccessor<float>& inverseBinds,
                           const ArrayAccessor<float>& weights, const std::vector<int>& v,
                           const std::vector<int>& vcount, int perInfluence, int jointPosition,
                           int weightPosition, const TMeshMaterialData& staticMesh);
    bool FindRootSkeletonNode(const TiXmlElement* node, std::string& rootId,
                              const TiXmlElement* scene, int depth);
    bool FindMutualAncestorBone(const TiXmlElement* scene, const std::string& a,
                                const std::string& b, std::string& ancestor);
    bool FindMutualAncestorBoneFromNode(const TiXmlElement* node, const std::string& a, bool& foundA,
                                        const std::string& b, bool& foundB, std::string& ancestor,
                                        int depth);
    bool CreateSkeletonFromNode(std::shared_ptr<TSkeleton>& out, const std::string& rootId,
                                const TiXmlElement* element, int depth);
    bool CreateSkeletonFromRootNode(std::shared_ptr<TSkeleton>& out, const TiXmlElement* root,
                                    const std::string& rootId);
    bool AddSkeletonBoneFromNode(std::vector<TBone>& bones, const TiXmlElement* node,
                                 uint32_t parent, int depth);

    // Animations (dae_animations.cpp).
    bool ReadAllAnimations();
    bool ParseLibraryAnimations(const TiXmlElement* library);
    bool ParseAnimations(const TiXmlElement* animation, std::vector<TAnimationChannel>& channels,
                         float& duration);

    bool TooDeep(int depth) const;

    StateMaps mStateMaps;
    str mFileName;
    str mTextureDir;
    float mUnitScale = 1.0f;
    const TiXmlElement* mRoot = nullptr;
    std::map<std::string, std::shared_ptr<TTexture>> mImages;
    std::map<std::string, std::shared_ptr<TEffect>> mEffects;
    std::map<std::string, std::shared_ptr<TSkeleton>> mSkeletons;
    std::map<std::shared_ptr<TMesh>, VertexMap> mVertexMaps;
    std::map<std::string, std::vector<TMeshMaterialData>> mSceneMeshes;
    std::map<std::string, std::vector<TMeshMaterialData>> mGeometryMeshes;
    std::map<std::string, std::vector<TMeshMaterialData>> mSkinMeshes;
    std::map<std::string, TextureSampler> mSamplers;
    bool mMaterialsRead = false;
};

// Small TinyXML helpers shared by the importer's files.
namespace dae {
// The attribute's text, or "" when absent.
std::string Attr(const TiXmlElement* element, const char* name);
// A reference ("#id") without its first character, whatever it is.
std::string Ref(const TiXmlElement* element, const char* name);
// The element's text, or "" when it has none.
const char* Text(const TiXmlElement* element);
const TiXmlElement* Child(const TiXmlElement* element, const char* name);
// Calls fn on every child element of that name, in order.
template <class Fn> void ForEachChild(const TiXmlElement* element, const char* name, Fn fn)
{
    if (!element)
        return;
    for (const TiXmlElement* child = element->FirstChildElement(name); child;
         child = child->NextSiblingElement(name))
        fn(child);
}
} // namespace dae

} // namespace ZI50
