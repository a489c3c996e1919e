// Conversions between the v3d messages and the engine's value types: vectors, quaternions,
// packed and float colours, materials, row-major matrices and primitive types. Reading
// never looks at presence (an absent field reads as its default, an absent matrix as all
// zeros); writing marks every field it sets. Depends on cv/math.h, cv/material.h,
// cv/renderer.h and the generated v3d messages.
#pragma once
#include "cv/material.h"
#include "cv/math.h"
#include "cv/renderer.h"
#include "color.pb.h"
#include "mat.pb.h"
#include "material.pb.h"
#include "mesh.pb.h"
#include "quat.pb.h"
#include "vec.pb.h"

namespace ZI50 {

void ReadVecFromProto(const VtProtoBuf::Vec2& message, TVec2& v);
void ReadVecFromProto(const VtProtoBuf::Vec3& message, TVec3& v);
void ReadVecFromProto(const VtProtoBuf::Vec4& message, TVec4& v);
void ReadVecFromProto(const VtProtoBuf::Vec4& message, TQuat& q);
void WriteVecToProto(const TVec2& v, VtProtoBuf::Vec2& message);
void WriteVecToProto(const TVec3& v, VtProtoBuf::Vec3& message);
void WriteVecToProto(const TVec4& v, VtProtoBuf::Vec4& message);
void WriteVecToProto(const TQuat& q, VtProtoBuf::Vec4& message);

// A quaternion travels in the rot field of a Quat message.
void ReadQuatFromProto(const VtProtoBuf::Quat& message, TQuat& q);
void WriteQuatToProto(const TQuat& q, VtProtoBuf::Quat& message);

void ReadColorFromProto(const VtProtoBuf::Color& message, TColor32& colour);
void WriteColorToProto(const TColor32& colour, VtProtoBuf::Color& message);
// Each component c becomes c x 255 truncated (clamped to 0..255) and back c / 255, so a
// written colour reads back as floor(c x 255) / 255.
void ReadColorFromProto(const VtProtoBuf::Color& message, TColor& colour);
void WriteColorToProto(const TColor& colour, VtProtoBuf::Color& message);

void ReadMaterialFromProto(const VtProtoBuf::Material& message, TMaterial& material);
void WriteMaterialToProto(const TMaterial& material, VtProtoBuf::Material& message);

// row0..row3 are elements 0-3, 4-7, 8-11, 12-15 of the matrix; nothing is transposed.
void ReadMatFromProto(const VtProtoBuf::Mat4& message, TMat4& m);
void WriteMatToProto(const TMat4& m, VtProtoBuf::Mat4& message);

// Primitive types: points 1 <-> 6, lines 2 <-> 4, line strip 3 <-> 5, triangles 4 <-> 1,
// strip 5 <-> 3, fan 6 <-> 2; anything else maps to the fan.
VtProtoBuf::Mesh_MeshType VtToV3d(TRenderer::EDrawType type);
TRenderer::EDrawType V3dToVt(VtProtoBuf::Mesh_MeshType type);

} // namespace ZI50
