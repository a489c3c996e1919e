// v3d value conversions and the parse rules of the v3d format.
#include "model_fixture.h"

#include "../../../engine/src/core/model/v3dconvert.h"
#include "cv/containerfile.h"
#include "cv/mesh.h"

namespace modeltest {
namespace {

TEST(V3dValues, ColoursPackAndUnpackByTruncation)
{
    VtProtoBuf::Color message;
    // The bytes run alpha, red, green, blue from the top, while TColor takes alpha last: red 0x00,
    // green 0x80 = 128, blue and alpha 0xFF.
    message.set_argb(0xFF0080FFu);
    TColor colour;
    ReadColorFromProto(message, colour);
    EXPECT_EQ(colour, TColor(0, 128 / 255.0f, 1, 1));

    // Channels are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and packs as 0x7F, 0.999
    // gives 254.7 and packs as 0xFE. Rounding would give 0x80 and 0xFF.
    struct {
        TColor in;
        uint32_t packed;
    } cases[] = {
        {TColor(1, 0.5f, 0, 1), 0xFFFF7F00u},
        {TColor(0, 0, 0, 0), 0u},
        {TColor(2, -1, 0.999f, 1), 0xFFFF00FEu},   // outside 0..1: clamped
    };
    for (const auto& c : cases) {
        VtProtoBuf::Color out;
        WriteColorToProto(c.in, out);
        // Even a colour that packs to 0 is set explicitly, so a reader can tell it from one that
        // was never written.
        EXPECT_TRUE(out.has_argb());
        EXPECT_EQ(out.argb(), c.packed);
    }
    TMaterial material;
    // A value other than the default, to show that reading an empty message resets the material
    // instead of leaving old fields in place.
    material.mShininess = 7;
    ReadMaterialFromProto(VtProtoBuf::Material(), material);
    EXPECT_EQ(material, TMaterial());
}

TEST(V3dValues, PrimitiveTypesMapBothWaysAndUnknownValuesBecomeFans)
{
    struct {
        TRenderer::EDrawType engine;
        VtProtoBuf::Mesh_MeshType file;
    } table[] = {
        {TRenderer::kPoints, VtProtoBuf::Mesh_MeshType_POINTS},
        {TRenderer::kLines, VtProtoBuf::Mesh_MeshType_LINE_LIST},
        {TRenderer::kLineStrip, VtProtoBuf::Mesh_MeshType_LINE_STRIP},
        {TRenderer::kTriangleList, VtProtoBuf::Mesh_MeshType_TRIANGLE_LIST},
        {TRenderer::kTriangleStrip, VtProtoBuf::Mesh_MeshType_TRIANGLE_STRIP},
        {TRenderer::kTriangleFan, VtProtoBuf::Mesh_MeshType_TRIANGLE_FAN},
    };
    for (const auto& row : table) {
        EXPECT_EQ(VtToV3d(row.engine), row.file);
        EXPECT_EQ(V3dToVt(row.file), row.engine);
    }
    // Neither value is in the table. The conversions report no error for such input but fall back
    // to a fan in both directions.
    EXPECT_EQ(VtToV3d((TRenderer::EDrawType)0), VtProtoBuf::Mesh_MeshType_TRIANGLE_FAN);
    EXPECT_EQ(V3dToVt((VtProtoBuf::Mesh_MeshType)7), TRenderer::kTriangleFan);
}

TEST(V3dValues, MatricesTravelRowByRowAndAnAbsentOneIsZero)
{
    TMat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    VtProtoBuf::Mat4 message;
    WriteMatToProto(m, message);
    // The fourth value ends row 0, and row 2 starts at the ninth. Written by columns, these would
    // be 13 and 3.
    EXPECT_EQ(message.row0().w(), 4);
    EXPECT_EQ(message.row2().x(), 9);
    TMat4 back;
    ReadMatFromProto(message, back);
    EXPECT_EQ(back, m);
    TMat4 absent;
    // Rows that are not set read as zeros and overwrite the target, so a caller that wants the
    // identity for an absent matrix must check for its presence first.
    ReadMatFromProto(VtProtoBuf::Mat4(), absent);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(absent.Data()[i], 0.0f);

    VtProtoBuf::Vec4 q;
    // A quaternion uses the same four-part message as a matrix row, with w last.
    WriteVecToProto(TQuat(0, 0, 0.7071f, 0.7071f), q);
    EXPECT_EQ(q.z(), 0.7071f);
    EXPECT_EQ(q.w(), 0.7071f);
}

class V3dParse : public ModelTest {};

TEST_F(V3dParse, FilesThatBreakTheFormatFailWholeWhileEmptyOnesLoad)
{
    TDbgCapture dbg;
    VtProtoBuf::V3dFile good;
    FillMesh(good.add_meshes(), "Tri", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
    std::string bytes;
    ASSERT_TRUE(good.SerializeToString(&bytes));

    // A Vec3 without z: required fields missing anywhere fail the whole file.
    VtProtoBuf::V3dFile noZ = good;
    noZ.mutable_meshes(0)->mutable_vertices(1)->mutable_position()->clear_z();
    // The partial form writes the bytes although a required field is missing; the plain call
    // expects a complete message.
    std::string noZBytes = noZ.SerializePartialAsString();
    // A model part without meshname.
    VtProtoBuf::V3dFile noName = good;
    noName.add_models()->add_meshdata();
    std::string noNameBytes = noName.SerializePartialAsString();
    // Effects nested past the depth limit.
    VtProtoBuf::V3dFile deep = good;
    VtProtoBuf::Effect* effect = deep.add_models()->add_meshdata()->mutable_effect();
    // The name is set so that this part does not fail for the same reason as the one above,
    // leaving the nesting as the cause.
    deep.mutable_models(0)->mutable_meshdata(0)->set_meshname("Tri");
    for (int i = 0; i < 70; ++i)
        effect = effect->mutable_nexteffect();
    std::string deepBytes = deep.SerializeAsString();

    // An empty file is a valid message with no fields, so it loads with no meshes. The cut file
    // loses its last 3 bytes, so its mesh record announces more bytes than are left.
    struct {
        const char* name;
        std::string bytes;
        int state;
        int meshes;
    } cases[] = {
        {"models/empty.v3d", "", TAsset::kLoaded, 0},
        {"models/good.v3d", bytes, TAsset::kLoaded, 1},
        {"models/cut.v3d", bytes.substr(0, bytes.size() - 3), TAsset::kLoadFailed, 0},
        {"models/noz.v3d", noZBytes, TAsset::kLoadFailed, 0},
        {"models/noname.v3d", noNameBytes, TAsset::kLoadFailed, 0},
        {"models/deep.v3d", deepBytes, TAsset::kLoadFailed, 0},
        {"models/noise.v3d", std::string("\xff\xff\xff\xff\x0f", 5), TAsset::kLoadFailed, 0},
    };
    for (const auto& c : cases) {
        AddFile(c.name, c.bytes);
        std::shared_ptr<TContainerFile> file = TContainerFile::Get(str(c.name), true);
        // Get hands back a file object even when the load fails; the failure shows only in
        // mLoadState.
        ASSERT_TRUE(file) << c.name;
        EXPECT_EQ(file->mLoadState.load(), c.state) << c.name;
        // A failed file offers no meshes at all, even where, as in the noname case, the mesh
        // itself was whole.
        EXPECT_EQ(file->GetMeshes().Size(), c.meshes) << c.name;
    }
    EXPECT_TRUE(dbg.Contains("does not hold a complete model file"));
}

// A mesh whose writer put its indices one record each (not as one packed
// record) keeps them: the file draws what its writer meant.
TEST_F(V3dParse, IndicesWrittenOneRecordEachAreReadToo)
{
    VtProtoBuf::Mesh mesh;
    // Written without indices; they are appended by hand below, which works because a message's
    // fields may come in any order.
    FillMesh(&mesh, "Tri", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {});
    std::string meshBytes = mesh.SerializeAsString();
    for (char index : {0, 1, 2}) {
        // The tag is the field number shifted left by 3 plus the wire type: 4 * 8 + 0 = 0x20. Each
        // index is below 128, so it fits one varint byte.
        meshBytes += '\x20';   // field 4, varint
        meshBytes += index;
    }
    std::string file = "\x1a";   // V3dFile field 3 (meshes), length-delimited
    // A single length byte is right only while the mesh takes fewer than 128 bytes; a bigger one
    // would need a longer varint here.
    file += (char)meshBytes.size();
    file += meshBytes;
    AddFile("models/unpacked.v3d", file);
    std::shared_ptr<TContainerFile> loaded = TContainerFile::Get(str("models/unpacked.v3d"), true);
    ASSERT_TRUE(loaded);
    std::shared_ptr<TMesh> read = loaded->GetMesh(str("Tri"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetNumIndices(), 3u);
}

TEST_F(V3dParse, AMissingFileIsMarkedFailedSoNothingWaitsForIt)
{
    // No such file was added, yet Get still returns an object, and the failure has to be read from
    // it.
    std::shared_ptr<TContainerFile> file = TContainerFile::Get(str("models/none.v3d"), false);
    ASSERT_TRUE(file);
    // The list accessors wait for the load; they return, empty.
    EXPECT_TRUE(file->GetModels().IsEmpty());
    // Checked after GetModels, whose wait ensures that the load has ended by now.
    EXPECT_EQ(file->mLoadState.load(), TAsset::kLoadFailed);
}

} // namespace
} // namespace modeltest
