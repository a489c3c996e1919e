// Value conversions between the v3d messages and the engine types.
// Depends on v3dconvert.h only.
#include "core/model/v3dconvert.h"

namespace ZI50 {

// Copies vectors, quaternions, colours, materials, matrices and draw types between v3d messages
// and engine types, with a read and a write for each. The larger conversions are built from the
// smaller ones, so a matrix goes row by row and a material colour by colour. Values are not
// checked or normalised on the way.
void ReadVecFromProto(const VtProtoBuf::Vec2& message, TVec2& v)
{
    v = TVec2(message.x(), message.y());
}

void ReadVecFromProto(const VtProtoBuf::Vec3& message, TVec3& v)
{
    v = TVec3(message.x(), message.y(), message.z());
}

void ReadVecFromProto(const VtProtoBuf::Vec4& message, TVec4& v)
{
    v = TVec4(message.x(), message.y(), message.z(), message.w());
}

// The components keep the order x, y, z, w, with the scalar part last. The length is left as it
// is, so a message that holds no unit quaternion gives none here.
void ReadVecFromProto(const VtProtoBuf::Vec4& message, TQuat& q)
{
    q = TQuat(message.x(), message.y(), message.z(), message.w());
}

void WriteVecToProto(const TVec2& v, VtProtoBuf::Vec2& message)
{
    message.set_x(v.x);
    message.set_y(v.y);
}

void WriteVecToProto(const TVec3& v, VtProtoBuf::Vec3& message)
{
    message.set_x(v.x);
    message.set_y(v.y);
    message.set_z(v.z);
}

void WriteVecToProto(const TVec4& v, VtProtoBuf::Vec4& message)
{
    message.set_x(v.x);
    message.set_y(v.y);
    message.set_z(v.z);
    message.set_w(v.w);
}

// Goes through TVec4 so that the component order is set in one place for vectors and quaternions.
void WriteVecToProto(const TQuat& q, VtProtoBuf::Vec4& message)
{
    WriteVecToProto(TVec4(q.x, q.y, q.z, q.w), message);
}

// A Quat message only wraps a Vec4 named rot, so the work is left to the overload for that type.
void ReadQuatFromProto(const VtProtoBuf::Quat& message, TQuat& q)
{
    ReadVecFromProto(message.rot(), q);
}

void WriteQuatToProto(const TQuat& q, VtProtoBuf::Quat& message)
{
    WriteVecToProto(q, *message.mutable_rot());
}

void ReadColorFromProto(const VtProtoBuf::Color& message, TColor32& colour)
{
    colour = TColor32(message.argb());
}

void WriteColorToProto(const TColor32& colour, VtProtoBuf::Color& message)
{
    message.set_argb(colour.argb);
}

// Expands the packed 32-bit colour through TColor32, so a colour read here is no finer than the
// steps that format can hold.
void ReadColorFromProto(const VtProtoBuf::Color& message, TColor& colour)
{
    colour.Init(TColor32(message.argb()));
}

void WriteColorToProto(const TColor& colour, VtProtoBuf::Color& message)
{
    // TColor32's constructor truncates and clamps each component to 0..255.
    message.set_argb(TColor32(colour).argb);
}

void ReadMaterialFromProto(const VtProtoBuf::Material& message, TMaterial& material)
{
    ReadColorFromProto(message.diffuse(), material.mDiffuse);
    ReadColorFromProto(message.emittance(), material.mEmissive);
    ReadColorFromProto(message.ambient(), material.mAmbient);
    ReadColorFromProto(message.specular(), material.mSpecular);
    material.mShininess = message.shininess();
}

// Colours are packed on the way out, so components beyond the packed range or between its steps do
// not survive a write and a read. The shininess is written as it is.
void WriteMaterialToProto(const TMaterial& material, VtProtoBuf::Material& message)
{
    WriteColorToProto(material.mDiffuse, *message.mutable_diffuse());
    WriteColorToProto(material.mEmissive, *message.mutable_emittance());
    WriteColorToProto(material.mAmbient, *message.mutable_ambient());
    WriteColorToProto(material.mSpecular, *message.mutable_specular());
    message.set_shininess(material.mShininess);
}

// Sets all four rows, so nothing of the matrix's earlier content remains. Row r of the message is
// row r of the engine's matrix, without transposing.
void ReadMatFromProto(const VtProtoBuf::Mat4& message, TMat4& m)
{
    const VtProtoBuf::Vec4* rows[4] = {&message.row0(), &message.row1(), &message.row2(),
                                       &message.row3()};
    for (int r = 0; r < 4; ++r) {
        TVec4 row;
        ReadVecFromProto(*rows[r], row);
        m.SetRow(r, row);
    }
}

void WriteMatToProto(const TMat4& m, VtProtoBuf::Mat4& message)
{
    // Asking for the mutable rows creates them, so all four are present in the message even where
    // their values are zero.
    VtProtoBuf::Vec4* rows[4] = {message.mutable_row0(), message.mutable_row1(),
                                 message.mutable_row2(), message.mutable_row3()};
    for (int r = 0; r < 4; ++r)
        WriteVecToProto(m.GetRow(r), *rows[r]);
}

// Triangle fans have no case of their own: they take the default, as would a type not listed here.
VtProtoBuf::Mesh_MeshType VtToV3d(TRenderer::EDrawType type)
{
    switch (type) {
    case TRenderer::kPoints: return VtProtoBuf::Mesh_MeshType_POINTS;
    case TRenderer::kLines: return VtProtoBuf::Mesh_MeshType_LINE_LIST;
    case TRenderer::kLineStrip: return VtProtoBuf::Mesh_MeshType_LINE_STRIP;
    case TRenderer::kTriangleList: return VtProtoBuf::Mesh_MeshType_TRIANGLE_LIST;
    case TRenderer::kTriangleStrip: return VtProtoBuf::Mesh_MeshType_TRIANGLE_STRIP;
    default: return VtProtoBuf::Mesh_MeshType_TRIANGLE_FAN;
    }
}

// The inverse of VtToV3d, so each listed type comes back unchanged. An unknown value in a message
// is read as a triangle fan; a new draw type needs a case in both functions, or it silently turns
// into a fan.
TRenderer::EDrawType V3dToVt(VtProtoBuf::Mesh_MeshType type)
{
    switch (type) {
    case VtProtoBuf::Mesh_MeshType_TRIANGLE_LIST: return TRenderer::kTriangleList;
    case VtProtoBuf::Mesh_MeshType_TRIANGLE_STRIP: return TRenderer::kTriangleStrip;
    case VtProtoBuf::Mesh_MeshType_LINE_LIST: return TRenderer::kLines;
    case VtProtoBuf::Mesh_MeshType_LINE_STRIP: return TRenderer::kLineStrip;
    case VtProtoBuf::Mesh_MeshType_POINTS: return TRenderer::kPoints;
    default: return TRenderer::kTriangleFan;
    }
}

} // namespace ZI50
