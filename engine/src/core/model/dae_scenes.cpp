// COLLADA import: visual scenes become skinned models (one per instanced scene), their
// instance_geometry and instance_controller elements place static and skinned meshes with
// their materials, skin controllers become TSkinMesh (at most four influences per vertex,
// renormalised) and the node tree under the scene's skeleton root becomes a TSkeleton.
// Depends on daeparser.h, the asset manager.
#include "core/model/daeparser.h"

#include "cv/assetmanager.h"
#include "cv/dbg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ZI50 {

// Works in two passes. The first turns the visual scenes into mesh lists in mSceneMeshes; the
// second builds a model for each instanced scene from those lists. A scene that is not instanced
// therefore yields no model, and neither does an instanced one that holds no meshes.
bool TDAEModelParser::ReadAllModels()
{
    bool ok = true;
    dae::ForEachChild(mRoot, "library_visual_scenes", [&](const TiXmlElement* library) {
        dae::ForEachChild(library, "visual_scene",
                          [&](const TiXmlElement* scene) { ok = ParseVisualScene(scene) && ok; });
    });
    dae::ForEachChild(mRoot, "scene", [&](const TiXmlElement* scene) {
        const TiXmlElement* instance = dae::Child(scene, "instance_visual_scene");
        if (!instance)
            return;
        std::string sceneId = dae::Ref(instance, "url");
        auto found = mSceneMeshes.find(sceneId);
        if (found == mSceneMeshes.end() || found->second.empty())
            return;
        TCvLinkList<TModel::TModelMeshData> parts;
        std::string rootId;
        for (const TMeshMaterialData& entry : found->second) {
            if (!entry.mMesh)
                continue;
            // One skeleton per model: a skinned instance bound to another root is left out.
            if (!rootId.empty() && !entry.mSkeleton.empty() && entry.mSkeleton != rootId)
                continue;
            // The first skinned entry fixes the model's root. Static entries have an empty
            // skeleton id and pass the test above, whichever root was chosen.
            if (!entry.mSkeleton.empty())
                rootId = entry.mSkeleton;
            TModel::TModelMeshData part(entry.mMesh);
            // By now mMaterial is the bound material id, or the mesh's own symbol when no binding
            // matched it. The effect is left as the part's constructor made it when neither is
            // known.
            FindMaterial(part.effect, entry.mMaterial);
            part.boneNodeId = str(entry.mNode);
            parts.PushBack(part);
        }
        // Stays null when no entry is skinned, so a purely static model is built without a
        // skeleton.
        std::shared_ptr<TSkeleton> skeleton;
        if (!rootId.empty())
            ok = FindSkeleton(skeleton, rootId) && ok;
        mModels.PushBack(std::make_shared<TSkinnedModel>(str(sceneId), skeleton, parts, TMat4::IDENTITY));
    });
    return ok;
}

// The scene is walked twice because the skeleton root may still move up to a common ancestor at
// the last controller found. Skins placed before the root is settled would carry different root
// ids, and ReadAllModels would then leave some of them out.
bool TDAEModelParser::ParseVisualScene(const TiXmlElement* scene)
{
    std::string rootId;
    dae::ForEachChild(scene, "node",
                      [&](const TiXmlElement* node) { FindRootSkeletonNode(node, rootId, scene, 0); });
    std::string sceneId = dae::Attr(scene, "id");
    dae::ForEachChild(scene, "node",
                      [&](const TiXmlElement* node) { ParseNode(node, sceneId, rootId, 0); });
    return true;
}

// Adds the node's own instances and then those of its children to the scene's one flat list. Of
// the node itself only the id is kept, which ReadAllModels later hands to the part as boneNodeId.
bool TDAEModelParser::ParseNode(const TiXmlElement* node, const std::string& sceneId,
                                const std::string& rootId, int depth)
{
    if (TooDeep(depth))
        return true;
    std::vector<TMeshMaterialData>& entry = mSceneMeshes[sceneId];
    std::string nodeId = dae::Attr(node, "id");
    dae::ForEachChild(node, "instance_controller", [&](const TiXmlElement* instance) {
        ParseMeshInstances(nodeId, instance, rootId, entry);
    });
    dae::ForEachChild(node, "instance_geometry", [&](const TiXmlElement* instance) {
        // The empty root id is what marks the instance as static for ParseMeshInstances.
        ParseMeshInstances(nodeId, instance, std::string(), entry);
    });
    dae::ForEachChild(node, "node",
                      [&](const TiXmlElement* child) { ParseNode(child, sceneId, rootId, depth + 1); });
    return true;
}

// Appends the meshes of one instance to out, through FindSkin when there is a skeleton root and
// through FindMesh otherwise, then stamps the new entries with the node and their bound material.
bool TDAEModelParser::ParseMeshInstances(const std::string& nodeId, const TiXmlElement* instance,
                                         const std::string& rootId, std::vector<TMeshMaterialData>& out)
{
    std::string url = dae::Ref(instance, "url");
    // Entries before this index belong to earlier instances and have their node and material
    // already; the loop below must not touch them.
    size_t first = out.size();
    if (rootId.empty())
        FindMesh(out, url);
    else
        FindSkin(out, url, rootId);
    // A missing bind_material gives a null binding, since dae::Child passes null on. The inner
    // loop then does not run and the entries keep their material symbols.
    const TiXmlElement* binding = dae::Child(dae::Child(instance, "bind_material"), "technique_common");
    for (size_t i = first; i < out.size(); ++i) {
        out[i].mNode = nodeId;
        for (const TiXmlElement* m = dae::Child(binding, "instance_material"); m;
             m = m->NextSiblingElement("instance_material")) {
            if (dae::Attr(m, "symbol") == out[i].mMaterial) {
                // The symbol is overwritten by the material id, so the search must stop here;
                // otherwise the new id could match the symbol of a later binding and be replaced
                // again. The entry is a copy, so the stored mesh keeps its symbol for other
                // instances.
                out[i].mMaterial = dae::Ref(m, "target");
                break;
            }
        }
    }
    return true;
}

// Copies what is stored for the geometry and does not read any itself, so the geometries must be
// in mGeometryMeshes before the scenes are parsed.
bool TDAEModelParser::FindMesh(std::vector<TMeshMaterialData>& out, const std::string& geometryId)
{
    auto found = mGeometryMeshes.find(geometryId);
    if (found == mGeometryMeshes.end())
        return false;
    out.insert(out.end(), found->second.begin(), found->second.end());
    return true;
}

// Skins are made on first use. A controller already turned into meshes is served from mSkinMeshes;
// otherwise its element is looked up by id, parsed, and the append is tried again.
bool TDAEModelParser::FindSkin(std::vector<TMeshMaterialData>& out, const std::string& controllerId,
                               const std::string& rootId)
{
    auto append = [&]() {
        auto found = mSkinMeshes.find(controllerId);
        if (found == mSkinMeshes.end() || found->second.empty())
            return false;
        // The loop variable is a copy on purpose: the root belongs to this use of the controller
        // and must not end up in the stored entry, which another scene may use with a different
        // root.
        for (TMeshMaterialData entry : found->second) {
            entry.mSkeleton = rootId;
            out.push_back(entry);
        }
        return true;
    };
    if (append())
        return true;
    const TiXmlElement* controller = nullptr;
    dae::ForEachChild(mRoot, "library_controllers", [&](const TiXmlElement* library) {
        dae::ForEachChild(library, "controller", [&](const TiXmlElement* c) {
            // The test on controller keeps the first element when several have the same id.
            if (!controller && dae::Attr(c, "id") == controllerId)
                controller = c;
        });
    });
    if (!controller)
        return false;
    bool result = ParseController(controller);
    // The append must run even if parsing reported an error, because some meshes may have been
    // made before or after it. Either outcome counts as success.
    return append() || result;
}

// A geometry can hold several meshes, so one skin element is applied to each of them, and the
// resulting skin meshes gather under the same controller id.
bool TDAEModelParser::ParseController(const TiXmlElement* controller)
{
    const TiXmlElement* skin = dae::Child(controller, "skin");
    if (!skin)
        return false;
    std::vector<TMeshMaterialData> statics;
    // Tells an unknown geometry, which is a failure, from a known one without meshes, which is
    // not: in both cases statics is empty.
    bool known = FindMesh(statics, dae::Ref(skin, "source"));
    if (statics.empty())
        return known;
    std::string id = dae::Attr(controller, "id");
    bool ok = true;
    for (const TMeshMaterialData& mesh : statics)
        ok = ParseSkin(id, skin, mesh) && ok;
    return ok;
}

bool TDAEModelParser::ParseSkin(const std::string& controllerId, const TiXmlElement* skin,
                                const TMeshMaterialData& staticMesh)
{
    bool ok = true;
    // The sources must be registered before the inputs below ask for them by id. When a geometry
    // has several meshes this runs again for each, but arrays and sources already known are not
    // read again.
    dae::ForEachChild(skin, "source", [&](const TiXmlElement* source) { ok = ParseSource(source) && ok; });
    TMat4 bindShape;
    if (const TiXmlElement* shape = dae::Child(skin, "bind_shape_matrix"))
        ScanMatrix(bindShape, dae::Text(shape), mUnitScale);

    const TiXmlElement* weightsElement = dae::Child(skin, "vertex_weights");
    const ArrayAccessor<std::string>* weightJoints = nullptr;
    const ArrayAccessor<float>* weights = nullptr;
    int perInfluence = 1, jointPosition = 0, weightPosition = 0;
    // The values of one influence in v: as many as the largest input offset needs.
    dae::ForEachChild(weightsElement, "input", [&](const TiXmlElement* input) {
        std::string semantic = dae::Attr(input, "semantic");
        // The offset is held between 0 and 65536, so a negative one cannot index before v, and
        // offset + 1 cannot overflow.
        int offset = std::min(std::max(0, std::atoi(dae::Attr(input, "offset").c_str())), 1 << 16);
        // With JOINT at offset 0 and WEIGHT at offset 1 this ends at 2, so v is read in steps of
        // two. Inputs with another semantic still widen the step, as their values stand in v too.
        perInfluence = std::max(perInfluence, offset + 1);
        if (semantic == "JOINT") {
            weightJoints = GetStringSourceFromInput(input);
            jointPosition = offset;
        } else if (semantic == "WEIGHT") {
            weights = GetFloatSourceFromInput(input);
            weightPosition = offset;
        }
    });
    const TiXmlElement* vcountElement = dae::Child(weightsElement, "vcount");
    const TiXmlElement* vElement = dae::Child(weightsElement, "v");
    // Past this test weightsElement is not null either, because both children were looked up
    // through it.
    if (!vcountElement || !vElement)
        return ok;
    int count = 0;
    if (weightsElement->QueryIntAttribute("count", &count) != TIXML_SUCCESS || count < 0)
        count = 0;
    std::vector<int> v, vcount;
    ParseIntArray(v, dae::Text(vElement));
    // One entry per document vertex. A missing or bad count is 0 here and leaves vcount empty, so
    // no vertex gets weights.
    ParseIntArray(vcount, dae::Text(vcountElement), count);

    const ArrayAccessor<std::string>* jointNames = nullptr;
    const ArrayAccessor<float>* inverseBinds = nullptr;
    dae::ForEachChild(dae::Child(skin, "joints"), "input", [&](const TiXmlElement* input) {
        std::string semantic = dae::Attr(input, "semantic");
        if (semantic == "JOINT")
            jointNames = GetStringSourceFromInput(input);
        else if (semantic == "INV_BIND_MATRIX")
            inverseBinds = GetFloatSourceFromInput(input);
    });
    // The joint numbers in v are resolved through the names of the joints element; the JOINT input
    // of the weights is only required to exist. If one of the four is missing, no skin mesh is
    // made, but ok is not changed.
    if (weights && weightJoints && jointNames && inverseBinds)
        CreateSkinnedMesh(controllerId, bindShape, *jointNames, *inverseBinds, *weights, v, vcount,
                          perInfluence, jointPosition, weightPosition, staticMesh);
    return ok;
}

// Builds the bone matrices, gives each mesh vertex up to four normalised influences, and stores
// the skin mesh under the controller id, where FindSkin picks it up.
bool TDAEModelParser::CreateSkinnedMesh(const std::string& controllerId, const TMat4& bindShape,
                                        const ArrayAccessor<std::string>& jointNames,
                                        const ArrayAccessor<float>& inverseBinds,
                                        const ArrayAccessor<float>& weights, const std::vector<int>& v,
                                        const std::vector<int>& vcount, int perInfluence,
                                        int jointPosition, int weightPosition,
                                        const TMeshMaterialData& staticMesh)
{
    std::shared_ptr<TMeshImpl> mesh = cvAssetCast<TMeshImpl>(staticMesh.mMesh);
    if (!mesh)
        return true;
    std::vector<TMat4> matrices;
    // Read unscaled on purpose: scaling the last column of an inverse matrix is not the way to
    // reach the joint's own position, so the unit is applied in the loop below.
    ReadMat4s(matrices, inverseBinds, 1.0f);
    for (TMat4& m : matrices) {
        if (mUnitScale != 1.0f) {
            // The bind's inverse holds the joint's place in document units.
            TMat4 joint = m.Inverse();
            // Only the translation has a length in it. With a unit of 0.01, a joint at x = 250
            // moves to 2.5, while its rotation stays as it is.
            for (int r = 0; r < 3; ++r)
                joint.m[r][3] *= mUnitScale;
            m = joint.Inverse();
        }
        // Translations stand in the last column, so the right-hand matrix acts first: a vertex
        // goes through the bind shape and then into the joint's space. bindShape was already
        // scaled by ParseSkin, so both factors are in the same unit.
        m = m * bindShape;
    }
    size_t joints = (size_t)std::max(jointNames.Count(), 0);
    std::vector<TSkinMesh::TVertexSkinInfo> infos(mesh->GetNumVerts());
    // Leads from a document vertex to the mesh vertices made from it, since one position can occur
    // in the mesh several times. With no map for the mesh, an empty one is created here and no
    // vertex is skinned.
    const VertexMap& vertexMap = mVertexMaps[staticMesh.mMesh];
    // Index in v of the current vertex's first value. There is no index per vertex in the
    // document, so it has to be summed up from the influence counts.
    size_t start = 0;
    bool broken = false;
    for (size_t i = 0; i < vcount.size() && !broken; ++i) {
        size_t k = (size_t)std::max(vcount[i], 0);
        std::vector<std::pair<float, int>> pairs;
        for (size_t m = 0; m < k; ++m) {
            size_t at = start + m * (size_t)perInfluence;
            // With two values per influence at offsets 0 and 1, an influence at 6 needs v[7], so v
            // must hold at least 8 values. If it is too short, the influences read so far still
            // count for this vertex, and the outer loop ends after it.
            if (at + (size_t)std::max(jointPosition, weightPosition) >= v.size()) {
                broken = true;
                break;
            }
            int joint = v[at + jointPosition];
            int weightIndex = v[at + weightPosition];
            // A negative index gives weight 0, and an index past the source reads as 0 through the
            // accessor, so neither reaches outside the array.
            float weight = weightIndex >= 0 ? weights((unsigned)weightIndex, 0) : 0.0f;
            // A joint the joint list lacks, or a weight that is no number, cannot skin.
            if (joint < 0 || (size_t)joint >= joints || joint >= TSkinMesh::kNoJoint ||
                !std::isfinite(weight))
                continue;
            pairs.emplace_back(weight, joint);
        }
        // Steps by the declared count, not by the pairs kept; skipping a bad influence must not
        // shift the reading of the following vertices.
        start += k * (size_t)perInfluence;
        // Heaviest first, so that the cut to four drops the lightest. Equal weights are ordered by
        // the higher joint number, which makes the choice the same on each run.
        std::sort(pairs.begin(), pairs.end(), [](const std::pair<float, int>& a, const std::pair<float, int>& b) {
            return a.first != b.first ? a.first > b.first : a.second > b.second;
        });
        if (pairs.size() > 4)
            pairs.resize(4);
        // Dividing by the sum of the kept weights makes them add up to 1 again. For 0.4, 0.2, 0.2,
        // 0.1 and 0.1 the last is cut, the sum is 0.9, and 0.4 is stored as about 0.444.
        float sum = 0;
        for (const auto& p : pairs)
            sum += p.first;
        auto made = vertexMap.find((unsigned)i);
        // Kept weights that sum to nothing leave the vertex unskinned.
        if (made == vertexMap.end() || !(sum > 0) || !std::isfinite(sum))
            continue;
        for (unsigned vertex : made->second) {
            // Guards against a vertex map that names more vertices than the mesh has.
            if (vertex >= infos.size())
                continue;
            TSkinMesh::TVertexSkinInfo& info = infos[vertex];
            for (size_t slot = 0; slot < pairs.size(); ++slot) {
                // The cast loses nothing in range: joints at or above kNoJoint were dropped
                // earlier, so the marker itself cannot be stored as a real joint.
                info.boneIndex[slot] = (uint16_t)pairs[slot].second;
                info.weight[slot] = pairs[slot].first / sum;
            }
        }
    }
    if (broken)
        cvWriteDbg("Warning: COLLADA skin %s in %s: the v list ends early", controllerId.c_str(),
                   mFileName.get_utf8());
    std::vector<str> names;
    for (size_t j = 0; j < joints; ++j)
        names.push_back(str(jointNames((unsigned)j, 0)));
    auto skin = std::make_shared<TSkinMesh>(str(controllerId), mesh, infos, matrices, names);
    if (TAssetManager* manager = TAssetManager::GetInstance())
        manager->AddAsset(UnusedAssetName(controllerId), skin, false);
    // Stored with the static mesh's material symbol, which each instance later replaces in its own
    // copy.
    mSkinMeshes[controllerId].emplace_back(skin, staticMesh.mMaterial);
    mMeshes.PushBack(skin);
    return true;
}

// ---- skeletons ------------------------------------------------------------------------------

bool TDAEModelParser::FindRootSkeletonNode(const TiXmlElement* node, std::string& rootId,
                                           const TiXmlElement* scene, int depth)
{
    if (TooDeep(depth))
        return true;
    // Reduces the skeleton elements of the controllers to one root id. The first one found is
    // taken as it is; each further one moves the root to the nearest node that holds both. With
    // "#spine" first and "#leg" second, both below "hip", the root becomes "hip".
    dae::ForEachChild(node, "instance_controller", [&](const TiXmlElement* instance) {
        dae::ForEachChild(instance, "skeleton", [&](const TiXmlElement* skeleton) {
            std::string text = dae::Text(skeleton);
            // Drops the leading "#" of the reference. The text is tested first because substr(1)
            // on an empty string throws.
            std::string id = text.empty() ? text : text.substr(1);
            if (rootId.empty()) {
                rootId = id;
                return;
            }
            std::string ancestor;
            FindMutualAncestorBone(scene, id, rootId, ancestor);
            // An empty ancestor means that the two have no common node with an id in this scene;
            // the root found earlier is then kept.
            if (!ancestor.empty())
                rootId = ancestor;
        });
    });
    dae::ForEachChild(node, "node",
                      [&](const TiXmlElement* child) { FindRootSkeletonNode(child, rootId, scene, depth + 1); });
    return true;
}

// Looks for the deepest node that holds both ids, and leaves ancestor empty when they lie under
// different top-level nodes. Equal ids are answered at once, without checking that the scene has
// such a node.
bool TDAEModelParser::FindMutualAncestorBone(const TiXmlElement* scene, const std::string& a,
                                             const std::string& b, std::string& ancestor)
{
    if (a == b) {
        ancestor = a;
        return true;
    }
    ancestor.clear();
    for (const TiXmlElement* node = dae::Child(scene, "node"); node; node = node->NextSiblingElement("node")) {
        // Fresh flags for each top-level node: carrying them over would make two separate trees
        // look as if they had a common parent.
        bool foundA = false, foundB = false;
        FindMutualAncestorBoneFromNode(node, a, foundA, b, foundB, ancestor, 0);
        if (foundA && foundB)
            break;
    }
    return true;
}

// Searches the subtree and reports through the flags which ids it holds. The node counts as part
// of its own subtree, so if a is an ancestor of b, the answer is a.
bool TDAEModelParser::FindMutualAncestorBoneFromNode(const TiXmlElement* node, const std::string& a,
                                                     bool& foundA, const std::string& b, bool& foundB,
                                                     std::string& ancestor, int depth)
{
    if (TooDeep(depth))
        return true;
    std::string id = dae::Attr(node, "id");
    foundA = foundA || id == a;
    foundB = foundB || id == b;
    for (const TiXmlElement* child = dae::Child(node, "node"); child && !(foundA && foundB);
         child = child->NextSiblingElement("node")) {
        // Each child reports into its own flags. Were the parent's passed down, a child holding
        // just b would look complete once a sibling had found a, and would name itself as the
        // ancestor.
        bool childA = false, childB = false;
        FindMutualAncestorBoneFromNode(child, a, childA, b, childB, ancestor, depth + 1);
        foundA = foundA || childA;
        foundB = foundB || childB;
    }
    // Calls return from the inside out, so the deepest node with both ids sets ancestor first, and
    // the test for empty keeps outer nodes from replacing it. A node without an id leaves it empty
    // and so passes the role to its parent.
    if (foundA && foundB && ancestor.empty())
        ancestor = id;
    return true;
}

// One skeleton is built per root id and shared by the models that use it. The scenes are searched
// in document order, and made stops the building after the first hit.
bool TDAEModelParser::FindSkeleton(std::shared_ptr<TSkeleton>& out, const std::string& rootId)
{
    auto found = mSkeletons.find(rootId);
    if (found != mSkeletons.end()) {
        out = found->second;
        return (bool)out;
    }
    bool made = false;
    dae::ForEachChild(mRoot, "library_visual_scenes", [&](const TiXmlElement* library) {
        dae::ForEachChild(library, "visual_scene", [&](const TiXmlElement* scene) {
            if (!made)
                made = CreateSkeletonFromNode(out, rootId, scene, 0);
        });
    });
    return true;
}

// Searches depth first for the root node, starting from a scene or from a node, since both hold
// their children as "node" elements. The first node with the id settles the result, whether or not
// the skeleton could be built.
bool TDAEModelParser::CreateSkeletonFromNode(std::shared_ptr<TSkeleton>& out, const std::string& rootId,
                                             const TiXmlElement* element, int depth)
{
    if (TooDeep(depth))
        return false;
    for (const TiXmlElement* node = dae::Child(element, "node"); node; node = node->NextSiblingElement("node")) {
        if (dae::Attr(node, "id") == rootId)
            return CreateSkeletonFromRootNode(out, node, rootId);
        if (CreateSkeletonFromNode(out, rootId, node, depth + 1))
            return true;
    }
    return false;
}

bool TDAEModelParser::CreateSkeletonFromRootNode(std::shared_ptr<TSkeleton>& out, const TiXmlElement* root,
                                                 const std::string& rootId)
{
    std::vector<TBone> bones;
    // The depth starts again at 0, so it is counted from the skeleton's root here and not from the
    // scene.
    AddSkeletonBoneFromNode(bones, root, TBone::kNoParent, 0);
    if (bones.empty())
        return false;
    out = std::make_shared<TSkeleton>(bones.front().mName, bones);
    mSkeletons[rootId] = out;
    return true;
}

// Appends the node and then its children, so a parent has a lower index in bones than its
// children. A node without an id ends its branch: neither it nor the nodes below it become bones.
bool TDAEModelParser::AddSkeletonBoneFromNode(std::vector<TBone>& bones, const TiXmlElement* node,
                                              uint32_t parent, int depth)
{
    if (TooDeep(depth))
        return true;
    std::string id = dae::Attr(node, "id");
    if (id.empty())
        return true;
    TMat4 bind;
    if (const TiXmlElement* matrix = dae::Child(node, "matrix"))
        ScanMatrix(bind, dae::Text(matrix), mUnitScale);
    std::string sid = dae::Attr(node, "sid");
    // Joint names in a skin refer to sids, so the sid goes in as the first name and the node id as
    // the second. A node without a sid still needs its place in the list to carry its matrix down
    // to the bones below it.
    bones.emplace_back(str(sid.empty() ? std::string("NOT_A_BONE") : sid), str(id), parent, bind);
    // Taken before the children are added, as the list grows with them. It is an index because a
    // reference could dangle when the vector reallocates.
    uint32_t index = (uint32_t)(bones.size() - 1);
    dae::ForEachChild(node, "node",
                      [&](const TiXmlElement* child) { AddSkeletonBoneFromNode(bones, child, index, depth + 1); });
    return true;
}

} // namespace ZI50
