// COLLADA import: number lists, accessors and matrices; a whole document with geometry,
// materials, a skin controller, a skeleton and animations, imported through the asset
// manager; and the checks on the document's root.
#include "model_fixture.h"

#include "../../../engine/src/core/model/daeparser.h"
#include "cv/containerfile.h"
#include "cv/effect.h"
#include "cv/skeletalanimation.h"
#include "cv/skinmesh.h"

namespace modeltest {
namespace {

using TAccessor = TDAEModelParser::ArrayAccessor<float>;

// Covers both forms of ParseIntArray. Without a count the text decides the length; with one the
// result has that length, so "1 2 3 4" with 2 gives {1, 2} and "7" with 3 is filled up to {7, 0,
// 0}. Numbers beyond the range of int stop at INT_MAX or INT_MIN instead of wrapping.
TEST(DaeSources, IntegerListsReadEveryBlankSeparatedNumber)
{
    struct {
        const char* text;
        int count;   // -1: no count
        std::vector<int> values;
    } cases[] = {
        {"1 2 3 ", -1, {1, 2, 3}},   // a trailing blank adds nothing
        {"  4\n5\t6", -1, {4, 5, 6}},   // line breaks and tabs separate too
        {"1 2 3 ", 3, {1, 2, 3}},
        {"1 2 3 4", 2, {1, 2}},
        {"7", 3, {7, 0, 0}},
        {"", -1, {}},
        {"99999999999 -99999999999", -1, {INT_MAX, INT_MIN}},
    };
    for (const auto& c : cases) {
        // The leftover 42 shows that parsing replaces what the vector held; were values appended,
        // each case would fail, the empty text included.
        std::vector<int> out{42};
        if (c.count < 0)
            TDAEModelParser::ParseIntArray(out, c.text);
        else
            TDAEModelParser::ParseIntArray(out, c.text, c.count);
        EXPECT_EQ(out, c.values) << "'" << c.text << "' count " << c.count;
    }
    std::vector<int> out;
    // The count comes from the document, so it can't be trusted as an allocation size: 1 << 30
    // ints would take 4 GiB for a text with a single number. The result has to stay within 65537
    // entries.
    TDAEModelParser::ParseIntArray(out, "1", 1 << 30);   // a count out of all proportion
    EXPECT_LE(out.size(), 65537u);
}

// The count tells an accessor how many values one param covers. Case does not matter, and a matrix
// type multiplies its sides, so FLOAT4X4 gives 16. Names that are not recognised, such as float5
// or an empty type, count as one component.
TEST(DaeSources, ParameterTypesNameTheirComponentCount)
{
    struct {
        const char* type;
        unsigned n;
    } cases[] = {{"float", 1}, {"float3", 3}, {"FLOAT4X4", 16}, {"int2x2", 4},
                 {"float7", 7}, {"name", 1},  {"float5", 1},    {"", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(TDAEModelParser::NumComponentsOfType(c.type), c.n) << c.type;
}

// The text lists the matrix row by row, so the translation sits at places 3, 7 and 11. With a unit
// of 0.01 the 100 there becomes 1, while the rotation and scale part and the bottom row keep their
// values.
TEST(DaeSources, MatricesScaleOnlyTheirTranslation)
{
    TMat4 m;
    const char* rest = TDAEModelParser::ScanMatrix(m, "1 2 3 100 5 6 7 200 9 10 11 300 13 14 15 16 tail", 0.01f);
    // ScanMatrix returns the place right after the sixteenth number, blank included, so a caller
    // can go on reading from there.
    EXPECT_STREQ(rest, " tail");
    for (int i = 0; i < 16; ++i) {
        float expected = (float)(i + 1);
        if (i == 3 || i == 7 || i == 11)
            expected = (i == 3 ? 100 : i == 7 ? 200 : 300) * 0.01f;
        EXPECT_FLOAT_EQ(m.Data()[i], expected) << i;
    }
}

// A param without a name is skipped but still takes up its place in the stride. In the first case
// components 0 and 1 therefore read offsets 0 and 2, and element 1, which starts at value 3, gives
// 4 and 6. An element or component outside the range reads as 0 and not as memory past the array.
TEST(DaeSources, AccessorsReadNamedComponentsAndDefaultOutsideTheirArray)
{
    std::vector<float> values = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct {
        const char* xml;
        std::vector<std::vector<float>> read;   // element by element, component by component
    } cases[] = {
        {"<accessor count='3' stride='3'><param name='X' type='float'/><param type='float'/>"
         "<param name='Z' type='float'/></accessor>",
         {{1, 3}, {4, 6}, {7, 9}, {0, 0}}},
        {"<accessor count='2' stride='0' offset='4'><param name='A' type='float'/></accessor>",
         {{5}, {6}, {0}}},   // stride 0 reads as 1
        {"<accessor count='0' stride='3'><param name='X' type='float3'/></accessor>", {{0, 0, 0}}},
        {"<accessor count='1000000' stride='4'><param name='A' type='FLOAT'/></accessor>",
         {{1}, {5}, {9}, {0}}},   // counts past the array are cut to it
    };
    for (const auto& c : cases) {
        ZI50::TiXmlDocument doc;
        doc.Parse(c.xml);
        // The accessor is given a pointer to the values, so the vector is declared outside the
        // loop and outlives each accessor. In the last case nine values at stride 4 leave elements
        // at 0, 4 and 8, which read 1, 5 and 9; element 3 would start at 12 and gives 0.
        TAccessor accessor(doc.FirstChildElement(), &values);
        for (size_t e = 0; e < c.read.size(); ++e)
            for (size_t k = 0; k < c.read[e].size(); ++k)
                EXPECT_EQ(accessor((unsigned)e, (unsigned)k), c.read[e][k]) << c.xml << " " << e << "," << k;
        // A component index far beyond the declared params has to give the default too, whatever
        // the element.
        EXPECT_EQ(accessor(0, 99), 0.0f);
    }
}

// One document with most of what the importer understands (unit: centimetres).
const char* kScene = R"DAE(<?xml version="1.0"?>
<COLLADA>
 <asset><unit meter="0.01"/><up_axis>Z_UP</up_axis></asset>
 <library_images><image id="WoodImg"><init_from>..\maps\wood.png</init_from></image></library_images>
 <library_effects>
  <effect id="RedFx"><profile_COMMON><technique sid="t"><phong>
   <diffuse><color>1 0 0 1</color></diffuse><specular><color>0.5 0.5 0.5</color></specular>
   <shininess><float>20</float></shininess></phong></technique></profile_COMMON></effect>
  <effect id="TexFx"><profile_COMMON>
   <newparam sid="surf"><surface type="2D"><init_from>WoodImg</init_from></surface></newparam>
   <newparam sid="samp"><sampler2D><source>surf</source><wrap_t>BORDER</wrap_t></sampler2D></newparam>
   <technique sid="t"><constant><diffuse><texture texture="samp" texcoord="uv"/><color>0 1 0 1</color></diffuse></constant></technique>
  </profile_COMMON></effect>
 </library_effects>
 <library_materials>
  <material id="Red"><instance_effect url="#RedFx"/></material>
  <material id="Tex"><instance_effect url="#TexFx"/></material>
 </library_materials>
 <library_geometries>
  <geometry id="Quad"><mesh>
   <source id="Quad-pos"><float_array id="Quad-pos-a" count="12">0 0 0 100 0 0 100 100 0 0 100 0</float_array>
    <technique_common><accessor source="#Quad-pos-a" count="4" stride="3">
     <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
   <source id="Quad-n"><float_array id="Quad-n-a" count="3">0 0 1</float_array>
    <technique_common><accessor source="#Quad-n-a" count="1" stride="3">
     <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
   <source id="Quad-uv"><float_array id="Quad-uv-a" count="8">0.25 0.75 1 0 1 1 0 1</float_array>
    <technique_common><accessor source="#Quad-uv-a" count="4" stride="2">
     <param name="S" type="float"/><param name="T" type="float"/></accessor></technique_common></source>
   <vertices id="Quad-v"><input semantic="POSITION" source="#Quad-pos"/></vertices>
   <triangles count="2" material="mat0">
    <input semantic="VERTEX" source="#Quad-v" offset="0"/><input semantic="NORMAL" source="#Quad-n" offset="1"/>
    <input semantic="TEXCOORD" source="#Quad-uv" offset="2" set="0"/>
    <p>0 0 0 1 0 1 2 0 2 0 0 0 2 0 2 3 0 3 7 7 7</p></triangles>
  </mesh></geometry>
  <geometry id="Two"><mesh>
   <source id="Two-pos"><float_array id="Two-pos-a" count="9">0 0 0 100 0 0 0 100 0</float_array>
    <technique_common><accessor source="#Two-pos-a" count="3" stride="3">
     <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
   <source id="Two-col"><float_array id="Two-col-a" count="9">1 0.5 0 1 0.5 0 1 0.5 0</float_array>
    <technique_common><accessor source="#Two-col-a" count="3" stride="3">
     <param name="R" type="float"/><param name="G" type="float"/><param name="B" type="float"/></accessor></technique_common></source>
   <vertices id="Two-v"><input semantic="POSITION" source="#Two-pos"/></vertices>
   <triangles count="1" material="tex0"><input semantic="VERTEX" source="#Two-v" offset="0"/><p>0 1 2</p></triangles>
   <tristrips count="1"><input semantic="VERTEX" source="#Two-v" offset="0"/><input semantic="COLOR" source="#Two-col" offset="0"/><p>0 1 2</p></tristrips>
   <lines count="0"><input semantic="VERTEX" source="#Two-v" offset="0"/><p></p></lines>
  </mesh></geometry>
 </library_geometries>
 <library_controllers>
  <controller id="Skin"><skin source="#Quad">
   <bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>
   <source id="Skin-j"><Name_array id="Skin-j-a" count="2">Root Bone1</Name_array>
    <technique_common><accessor source="#Skin-j-a" count="2"><param name="JOINT" type="name"/></accessor></technique_common></source>
   <source id="Skin-b"><float_array id="Skin-b-a" count="32">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 1 0 0 0 0 1 0 -100 0 0 1 0 0 0 0 1</float_array>
    <technique_common><accessor source="#Skin-b-a" count="2" stride="16"><param name="TRANSFORM" type="float4x4"/></accessor></technique_common></source>
   <source id="Skin-w"><float_array id="Skin-w-a" count="7">0.3 0.25 0.2 0.1 0.1 0.05 1</float_array>
    <technique_common><accessor source="#Skin-w-a" count="7"><param name="WEIGHT" type="float"/></accessor></technique_common></source>
   <joints><input semantic="JOINT" source="#Skin-j"/><input semantic="INV_BIND_MATRIX" source="#Skin-b"/></joints>
   <vertex_weights count="3">
    <input semantic="JOINT" source="#Skin-j" offset="0"/><input semantic="WEIGHT" source="#Skin-w" offset="1"/>
    <vcount>6 1 1</vcount><v>0 0 1 1 0 2 1 3 0 4 1 5 1 6 9 6</v></vertex_weights>
  </skin></controller>
 </library_controllers>
 <library_visual_scenes>
  <visual_scene id="Scene">
   <node id="Root" sid="Root"><node id="Bone1" sid="Bone1">
    <matrix>1 0 0 0 0 1 0 100 0 0 1 0 0 0 0 1</matrix><node sid="nameless"><node id="Lost"/></node><node id="Tip"/></node></node>
   <node id="Body"><instance_controller url="#Skin"><skeleton>#Root</skeleton>
    <bind_material><technique_common><instance_material symbol="mat0" target="#Red"/></technique_common></bind_material>
   </instance_controller></node>
   <node id="Prop"><instance_geometry url="#Two">
    <bind_material><technique_common><instance_material symbol="tex0" target="#Tex"/></technique_common></bind_material>
   </instance_geometry></node>
  </visual_scene>
  <visual_scene id="Legs">
   <node id="Hips" sid="hips"><node id="LegL" sid="l"/><node id="LegR" sid="r"/></node>
   <node id="A"><instance_controller url="#Skin"><skeleton>#LegL</skeleton></instance_controller></node>
   <node id="B"><instance_controller url="#Skin"><skeleton>#LegR</skeleton></instance_controller></node>
  </visual_scene>
 </library_visual_scenes>
 <library_animations>
  <animation id="a1">
   <source id="t1"><float_array id="t1-a" count="2">0 2</float_array>
    <technique_common><accessor source="#t1-a" count="2"><param name="TIME" type="float"/></accessor></technique_common></source>
   <source id="t2"><float_array id="t2-a" count="2">0 1.5</float_array>
    <technique_common><accessor source="#t2-a" count="2"><param name="TIME" type="float"/></accessor></technique_common></source>
   <source id="m1"><float_array id="m1-a" count="32">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 2 0 0 100 0 2 0 200 0 0 2 300 0 0 0 1</float_array>
    <technique_common><accessor source="#m1-a" count="2" stride="16"><param name="TRANSFORM" type="float4x4"/></accessor></technique_common></source>
   <sampler id="S1"><input semantic="INPUT" source="#t1"/><input semantic="OUTPUT" source="#m1"/></sampler>
   <sampler id="S2"><input semantic="INPUT" source="#t2"/><input semantic="OUTPUT" source="#m1"/></sampler>
   <channel source="#S1" target="Bone1/transform"/>
   <channel source="#S2" target="Root/matrix"/>
   <channel source="#S1" target="Bone1/transform(0)(3)"/>
   <channel source="#S1" target="Bone1/translate"/>
   <channel source="#S9" target="Tip/transform"/>
  </animation>
 </library_animations>
 <library_animations><animation>
   <sampler id="S3"><input semantic="INPUT" source="#t1"/><input semantic="OUTPUT" source="#m1"/></sampler>
   <channel source="#S3" target="Tip/matrix"/></animation></library_animations>
 <scene><instance_visual_scene url="#Scene"/></scene>
 <scene><instance_visual_scene url="#Legs"/></scene>
</COLLADA>
)DAE";

// Fixture for the tests that share kScene. A test that also looks at the log creates its
// TDbgCapture before calling Import, since the messages appear while the file loads.
class DaeImport : public ModelTest {
protected:
    std::shared_ptr<TContainerFile> Import()
    {
        AddFile("models/test.dae", kScene);
        return TContainerFile::Get(str("models/test.dae"), true);
    }
};

// Copies the model's parts into a vector so that tests can reach them by index. The order is that
// of the model's own list, which the scene test relies on.
std::vector<TModel::TModelMeshData> Parts(const std::shared_ptr<TModel>& model)
{
    std::vector<TModel::TModelMeshData> parts;
    for (auto it = model->GetMeshDataList().GetIter(); it.HasNext();)
        parts.push_back(it.GetNext());
    return parts;
}

// Follows the two geometries from their sources to finished meshes: corners that repeat are
// merged, positions change to metres, and each primitive of a geometry turns into a mesh of its
// own.
TEST_F(DaeImport, GeometryBecomesOneMeshPerPrimitiveWithSharedVertices)
{
    std::shared_ptr<TContainerFile> file = Import();
    ASSERT_TRUE(file);
    EXPECT_STREQ(file->GetTypeName(), "TDaeFile");
    // The empty lines primitive makes no mesh and lowers the import's success; the rest stays.
    EXPECT_EQ(file->mLoadState.load(), TAsset::kLoadFailed);

    auto quad = std::static_pointer_cast<TMeshImpl>(file->GetMesh(str("Quad")));
    ASSERT_TRUE(quad);
    EXPECT_EQ(quad->GetNumVerts(), 4u);   // two triangles with shared corners
    // The six corners of the two triangles name positions 0 1 2 and 0 2 3 with matching normals
    // and texture coordinates, so they share four vertices. The 7 7 7 at the end of the list lies
    // past the declared two triangles and is not read.
    EXPECT_EQ(quad->GetIndexList(), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    const TVert& v1 = quad->GetVerts()[1];
    EXPECT_TRUE(Near(TVec3(v1.x, v1.y, v1.z), TVec3(1, 0, 0)));   // centimetres to metres
    // The normal also stays on the z axis although the document declares Z_UP, so the import does
    // not turn the axes.
    EXPECT_TRUE(Near(TVec3(v1.nx, v1.ny, v1.nz), TVec3(0, 0, 1)));   // normals are not scaled
    EXPECT_FLOAT_EQ(quad->GetVerts()[0].u, 0.25f);
    // The document gives t as 0.75, and 1 - 0.75 is stored; u is taken over as it stands.
    EXPECT_FLOAT_EQ(quad->GetVerts()[0].v, 0.25f);   // t flipped

    // "Two": a triangle, then a coloured strip; both named "Two", registered "Two", "Two_".
    std::shared_ptr<TAsset> first = mManager->GetAsset(str("Two"));
    auto strip = cvAssetCast<TMeshImpl>(mManager->GetAsset(str("Two_")));
    ASSERT_TRUE(first && strip);
    // The underscore only keeps the two registry names apart. The mesh itself is still called
    // "Two", so a look-up by that name alone does not tell the triangle from the strip.
    EXPECT_EQ(strip->GetName(), str("Two"));
    EXPECT_EQ(strip->GetDrawType(), TRenderer::kTriangleStrip);
    EXPECT_EQ(strip->GetNumIndices(), 3u);   // inputs sharing an offset share a value
    ASSERT_TRUE(strip->GetLitVerts());
    // The source has no A param, so alpha falls back to the accessor's default of 0. Red 1 becomes
    // FF, and green 0.5 becomes 7F because 127.5 is cut and not rounded up.
    EXPECT_EQ(strip->GetLitVerts()[0].color.argb, 0x00FF7F00u);   // alpha 0
    EXPECT_EQ(mManager->GetAsset(str("models/test<Quad>")), file->GetMesh(str("Quad")));
}

// Checks one visual scene from its nodes to the parts, effects, skin weights and bones of the
// model, then a second scene for the choice of the skeleton's root.
TEST_F(DaeImport, ScenesBecomeModelsWithMaterialsSkinsAndSkeletons)
{
    TDbgCapture dbg;
    std::shared_ptr<TContainerFile> file = Import();
    // Of the path ..\maps\wood.png just the file name is kept and looked for in the textures
    // folder beside the model. A missing texture is reported but does not stop the effect from
    // being made, as the checks on the second part show.
    EXPECT_TRUE(dbg.Contains("texture models/textures/wood.png not found"));
    // The weights cover three vertices and the quad has four. That must not count as a mismatch;
    // the fourth vertex simply stays without a joint.
    EXPECT_FALSE(dbg.Contains("skin data does not match"));
    auto model = cvAssetCast<TSkinnedModel>(file->GetModel(str("Scene")));
    ASSERT_TRUE(model);
    std::vector<TModel::TModelMeshData> parts = Parts(model);
    // Each primitive of an instanced geometry is a part of its own, so node Prop contributes two
    // and node Body one. Both of Prop's parts carry that node's id.
    ASSERT_EQ(parts.size(), 3u);   // the skin, then Two's triangle and strip
    auto skin = cvAssetCast<TSkinMesh>(parts[0].mesh);
    ASSERT_TRUE(skin);
    EXPECT_EQ(parts[0].boneNodeId, str("Body"));
    EXPECT_EQ(parts[1].boneNodeId, str("Prop"));

    auto red = std::dynamic_pointer_cast<T3dEffect>(parts[0].effect);
    ASSERT_TRUE(red);
    EXPECT_EQ(red->GetMaterial().mDiffuse, TColor(1, 0, 0, 1));
    // The specular colour lists three numbers, and the missing fourth is read as 0. The diffuse
    // colour above brings its own alpha of 1.
    EXPECT_EQ(red->GetMaterial().mSpecular, TColor(0.5f, 0.5f, 0.5f, 0));   // alpha 0
    EXPECT_FLOAT_EQ(red->GetMaterial().mShininess, 20);
    // The shading follows the technique: phong gives smooth shading, and the constant technique of
    // the textured effect gives flat shading.
    EXPECT_EQ(red->GetShadeMode(), T3dEffect::kShadeSmooth);
    EXPECT_EQ(red->GetCullMode(), TEffect::kCullNone);
    auto textured = std::dynamic_pointer_cast<T3dEffect>(parts[1].effect);
    ASSERT_TRUE(textured);
    // TexFx also lists a green colour after its texture. The texture wins and the diffuse turns
    // white, so that the picture is not tinted.
    EXPECT_EQ(textured->GetMaterial().mDiffuse, TColor(1, 1, 1, 1));   // a texture makes it white
    EXPECT_EQ(textured->GetShadeMode(), T3dEffect::kShadeFlat);
    EXPECT_EQ(textured->GetFilteringMode(), TBasicEffect::kFilterLinear);
    EXPECT_EQ(textured->GetUMapMode(), TBasicEffect::kMapWrap);
    // BORDER on the t axis is mapped to clamping, while the s axis, which the sampler leaves out,
    // falls back to wrapping.
    EXPECT_EQ(textured->GetVMapMode(), TBasicEffect::kMapClamp);
    // The strip names no material, so its part has no effect, and code that walks the parts has to
    // expect a null here.
    EXPECT_FALSE(parts[2].effect);

    // Six influences keep the four heaviest (the tie goes to the larger joint), renormalised.
    const auto& info = skin->GetSkinInfo()[0];
    const uint16_t joints[4] = {0, 1, 0, 1};
    // The weights are 0.3, 0.25, 0.2, 0.1, 0.1 and 0.05. Joint 1 wins the tie at 0.1, the kept
    // four add up to 0.85, and dividing by that brings their sum back to 1. Entries for the same
    // joint stay separate and are not added together.
    const float weights[4] = {0.3f / 0.85f, 0.25f / 0.85f, 0.2f / 0.85f, 0.1f / 0.85f};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(info.boneIndex[k], joints[k]) << k;
        EXPECT_NEAR(info.weight[k], weights[k], 1e-6f) << k;
    }
    // Vertex 1 has the single pair 1 6: joint 1 with the weight at index 6, which is 1.
    EXPECT_EQ(skin->GetSkinInfo()[1].boneIndex[0], 1);
    EXPECT_FLOAT_EQ(skin->GetSkinInfo()[1].weight[0], 1.0f);
    // The skin lists two joints, so 9 is out of range. Storing it would make later code index past
    // the matrices, which is why the marker takes its place.
    EXPECT_EQ(skin->GetSkinInfo()[2].boneIndex[0], TSkinMesh::kNoJoint);   // joint 9 is no joint
    EXPECT_EQ(skin->GetSkinInfo()[3].boneIndex[0], TSkinMesh::kNoJoint);   // no weights at all
    // The inverse bind's translation is scaled through its inverse.
    EXPECT_TRUE(Near(skin->GetSkinMatrices()[1].inverseBind * TVec3(0, 0, 0), TVec3(0, -1, 0)));

    const std::vector<TBone>& bones = model->GetSkeleton()->GetBones();
    ASSERT_EQ(bones.size(), 3u);   // Root, Bone1, Tip: a node without id drops its subtree
    EXPECT_EQ(bones[1].mName, str("Bone1"));
    // Parents are stored as indices into the same list, so 0 means Root.
    EXPECT_EQ(bones[1].mParent, 0u);
    EXPECT_EQ(bones[2].mId, str("Tip"));
    // A bone's id comes from the node's id and its name from the sid. Tip has no sid and gets the
    // placeholder name.
    EXPECT_EQ(bones[2].mName, str("NOT_A_BONE"));
    // Tip has no matrix of its own, so it sits where Bone1 does: 100 centimetres up the y axis,
    // which is 1 metre.
    EXPECT_TRUE(Near(bones[2].GetBoneToSkinMatrix() * TVec3(0, 0, 0), TVec3(0, 1, 0)));

    // Skeletons named at sibling nodes meet at their common parent.
    auto legs = cvAssetCast<TSkinnedModel>(file->GetModel(str("Legs")));
    ASSERT_TRUE(legs && legs->GetSkeleton());
    // The two controllers name LegL and LegR, and neither contains the other. The root moves up to
    // Hips so that one skeleton covers both, and it is named after that node's sid.
    EXPECT_EQ(legs->GetSkeleton()->GetName(), str("hips"));
    EXPECT_EQ(legs->GetMeshDataList().Size(), 2);
}

// Both libraries must give an animation, even though the second takes its sources from the first:
// sampler S3 refers to t1 and m1 by id across the whole document.
TEST_F(DaeImport, MatrixChannelsBecomeKeysOfOneAnimationPerLibrary)
{
    std::shared_ptr<TContainerFile> file = Import();
    std::vector<std::shared_ptr<TSkeletalAnimation>> animations;
    for (auto it = file->GetAnimations().GetIter(); it.HasNext();)
        animations.push_back(cvAssetCast<TSkeletalAnimation>(it.GetNext()));
    ASSERT_EQ(animations.size(), 2u);
    ASSERT_TRUE(animations[0] && animations[1]);
    EXPECT_EQ(animations[0]->GetName(), str("animation"));
    // Two animations may carry the same name, as neither takes one from the document; the id a1 is
    // not used. A look-up by name can't tell them apart, so the test walks the list.
    EXPECT_EQ(animations[1]->GetName(), str("animation"));
    // The duration is the latest key time of all channels: S1 ends at 2 and S2 at 1.5.
    EXPECT_FLOAT_EQ(animations[0]->GetDuration(), 2.0f);
    const std::vector<TAnimationChannel>& channels = animations[0]->GetChannels();
    ASSERT_EQ(channels.size(), 2u);   // selections, "/translate" and a missing sampler skipped
    EXPECT_EQ(channels[0].mBoneName, str("Bone1"));
    EXPECT_EQ(channels[1].mBoneName, str("Root"));
    // The second key's matrix holds 100, 200 and 300 in its translation column, which the unit of
    // 0.01 turns into 1, 2 and 3. The scale of 2 is taken from the matrix separately and is not
    // touched by the unit.
    EXPECT_TRUE(Near(channels[0].mTranslations[1], TVec3(1, 2, 3)));
    EXPECT_TRUE(Near(channels[0].mScales[1], TVec3(2, 2, 2)));
    const TQuat& r = channels[0].mRotations[1];
    // Once the scale is taken out, no rotation is left. The absolute value is compared because a
    // quaternion and its negative describe the same rotation.
    EXPECT_NEAR(std::fabs(r.w), 1.0f, 1e-5f);
}

// The root element has to be COLLADA in upper case. An empty text and plain noise both count as
// having no root, and each refusal names the file in its log line.
TEST_F(DaeImport, UnusableDocumentsAreRefusedWithAClearLine)
{
    TDbgCapture dbg;
    struct {
        const char* name;
        const char* text;
        const char* line;
    } cases[] = {
        {"models/lower.dae", "<collada><library_geometries/></collada>", "missing 'COLLADA' element."},
        {"models/empty.dae", "", "has no root element."},
        {"models/noise.dae", "\x01\x02 not xml", "has no root element."},
    };
    for (const auto& c : cases) {
        AddFile(c.name, c.text);
        std::shared_ptr<TContainerFile> file = TContainerFile::Get(str(c.name), true);
        // A refused document still gives a container, just an empty one in the failed state, so
        // callers have to check mLoadState and not only the pointer.
        ASSERT_TRUE(file);
        EXPECT_EQ(file->mLoadState.load(), TAsset::kLoadFailed) << c.name;
        EXPECT_TRUE(file->GetMeshes().IsEmpty());
        EXPECT_TRUE(dbg.Contains(std::string("ERROR: Collada File ") + c.name + " " + c.line)) << c.name;
    }
    AddFile("models/bare.dae", "<COLLADA/>");
    // An empty but correct root is a success: a document without any library loads as a container
    // with no items.
    EXPECT_EQ(TContainerFile::Get(str("models/bare.dae"), true)->mLoadState.load(), TAsset::kLoaded);
}

// Guards the walk over nested nodes, which would otherwise go as deep as the document asks and
// could use up the stack. A document nested too deeply still yields a container and a line in the
// log.
TEST_F(DaeImport, NodeTreesDeeperThanTheLimitAreCutNotFollowed)
{
    TDbgCapture dbg;
    std::string deep = "<COLLADA><library_visual_scenes><visual_scene id='S'>";
    for (int i = 0; i < 200; ++i)
        deep += "<node id='n" + std::to_string(i) + "'>";
    // The controller sits below all 200 nodes, far beyond the limit of 64, while the skeleton it
    // names is the outermost node n0.
    deep += "<instance_controller url='#C'><skeleton>#n0</skeleton></instance_controller>";
    for (int i = 0; i < 200; ++i)
        deep += "</node>";
    deep += "</visual_scene></library_visual_scenes><scene><instance_visual_scene url='#S'/></scene></COLLADA>";
    AddFile("models/deep.dae", deep);
    std::shared_ptr<TContainerFile> file = TContainerFile::Get(str("models/deep.dae"), true);
    ASSERT_TRUE(file);
    EXPECT_TRUE(dbg.Contains("nests nodes deeper than 64"));
}

} // namespace
} // namespace modeltest
