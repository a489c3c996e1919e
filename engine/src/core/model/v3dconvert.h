// Conversions between engine colours and materials and the v3d protobuf messages.
// Depends on cv/math.h, cv/material.h and the generated v3d messages.
#pragma once
#include "cv/material.h"
#include "cv/math.h"
#include "v3d.pb.h"

namespace ZI50 {

// Stores the colour as its packed 32-bit value.
void WriteColorToProto(const TColor& colour, VtProtoBuf::Color& message);
void ReadColorFromProto(const VtProtoBuf::Color& message, TColor& colour);
// Diffuse, emissive, ambient and specular colours and shininess; a missing colour reads as
// all zero.
void WriteMaterialToProto(const TMaterial& material, VtProtoBuf::Material& message);
void ReadMaterialFromProto(const VtProtoBuf::Material& message, TMaterial& material);

} // namespace ZI50
