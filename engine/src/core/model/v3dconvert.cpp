// Colour and material conversions for v3d messages.
#include "core/model/v3dconvert.h"

namespace ZI50 {

void WriteColorToProto(const TColor& colour, VtProtoBuf::Color& message)
{
    message.set_packed(TColor32(colour).argb);
}

void ReadColorFromProto(const VtProtoBuf::Color& message, TColor& colour)
{
    colour.Init(TColor32(message.packed()));
}

void WriteMaterialToProto(const TMaterial& material, VtProtoBuf::Material& message)
{
    WriteColorToProto(material.mDiffuse, *message.mutable_diffuse());
    WriteColorToProto(material.mEmissive, *message.mutable_emissive());
    WriteColorToProto(material.mAmbient, *message.mutable_ambient());
    WriteColorToProto(material.mSpecular, *message.mutable_specular());
    message.set_shininess(material.mShininess);
}

void ReadMaterialFromProto(const VtProtoBuf::Material& message, TMaterial& material)
{
    ReadColorFromProto(message.diffuse(), material.mDiffuse);
    ReadColorFromProto(message.emissive(), material.mEmissive);
    ReadColorFromProto(message.ambient(), material.mAmbient);
    ReadColorFromProto(message.specular(), material.mSpecular);
    material.mShininess = message.shininess();
}

} // namespace ZI50
