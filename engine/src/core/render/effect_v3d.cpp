// Reading and writing effects as v3d effect messages, and the effect factory that picks the
// class from the parts a message carries.
#include "cv/effect.h"

#include "core/model/v3dconvert.h"
#include "cv/dbg.h"
#include "cv/specialeffect.h"
#include "cv/texture.h"
#include "effect.pb.h"

namespace ZI50 {

// Turns an effect chain into a protobuf message and back. Writing fills the parts of the derived
// classes first and ends in TEffect, which then recurses into mNext. Reading starts in Create,
// which picks the class from the parts present and lets the new object read its own fields; a
// nested effect is built through Create again. The helper pairs map engine constants to the
// message's enum numbers, where 1 is written for a value with no counterpart and reads back as -1.
int32_t cvBlendModeToV3d(int32_t mode)
{
    return (mode >= TEffect::kBlendNormal && mode <= TEffect::kBlendMultiplicative) ? mode + 2 : 1;
}

int32_t cvBlendModeFromV3d(int32_t value)
{
    // 2 to 6 come back as 0 to 4, so renumbering the blend constants would change the meaning of
    // messages already saved.
    return (value >= 2 && value <= 6) ? value - 2 : -1;
}

int32_t cvCullModeToV3d(int32_t mode)
{
    // Tested before the >= below, which also takes in values above kCullClockwise.
    if (mode == TEffect::kCullCounterClockwise)
        return 3;
    if (mode >= TEffect::kCullClockwise)
        return 4;
    if (mode == TEffect::kCullNone)
        return 2;
    return 1;
}

int32_t cvCullModeFromV3d(int32_t value)
{
    switch (value) {
    case 3: return TEffect::kCullCounterClockwise;
    case 4: return TEffect::kCullClockwise;
    case 2: return TEffect::kCullNone;
    default: return -1;
    }
}

namespace {

int32_t FilterToV3d(int32_t mode)
{
    return mode == TBasicEffect::kFilterNearest ? 2 : mode == TBasicEffect::kFilterLinear ? 3 : 1;
}

// The 0 and 1 must stay equal to kFilterNearest and kFilterLinear, which FilterToV3d writes as 2
// and 3.
int32_t FilterFromV3d(int32_t value) { return value == 2 ? 0 : value == 3 ? 1 : -1; }

int32_t MapToV3d(int32_t mode)
{
    return (mode >= TBasicEffect::kMapClamp && mode <= TBasicEffect::kMapMirror) ? mode + 2 : 1;
}

int32_t MapFromV3d(int32_t value) { return (value >= 2 && value <= 4) ? value - 2 : -1; }

// A texture named in a model file: first beside the model, then by the bare name.
std::shared_ptr<TTexture> TextureForModel(const str& modelFile, const std::string& name)
{
    std::string file = modelFile.c_str();
    // For the model "models/ship/hull" and the texture "skin" this tries "models/ship/skin" and
    // then "skin".
    size_t slash = file.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : file.substr(0, slash);
    std::shared_ptr<TTexture> tex = TTexture::Get(str((dir + "/" + name).c_str()));
    if (!tex)
        tex = TTexture::Get(str(name.c_str()));
    return tex;
}

} // namespace

// ---- TEffect -------------------------------------------------------------------------

void TEffect::CopyToV3dEffect(VtProtoBuf::Effect& message) const
{
    VtProtoBuf::AbstractEffect* part = message.mutable_abstracteffect();
    part->set_zwrite(mDepthWrite);
    part->set_ztest(mDepthTest);
    part->set_colorwrite(mColorWrite);
    part->set_blendmode((VtProtoBuf::AbstractEffect::BlendMode)cvBlendModeToV3d(mBlendMode));
    part->set_cullmode((VtProtoBuf::AbstractEffect::CullMode)cvCullModeToV3d(mCullMode));
    // The last effect leaves nexteffect unset, and the reader takes that absence as the end of the
    // chain.
    if (mNext)
        mNext->CopyToV3dEffect(*message.mutable_nexteffect());
}

void TEffect::SerializeFromV3d(const str& modelFile, const VtProtoBuf::Effect& message)
{
    // Protobuf hands back a default instance for an absent part, so the fields below are
    // overwritten in that case too.
    const VtProtoBuf::AbstractEffect& part = message.abstracteffect();
    mDepthWrite = part.zwrite();
    mDepthTest = part.ztest();
    mColorWrite = part.colorwrite();
    mBlendMode = cvBlendModeFromV3d(part.blendmode());
    mCullMode = cvCullModeFromV3d(part.cullmode());
    // A message without a next effect leaves mNext as it is. If there is one but Create cannot
    // build it, an earlier mNext is dropped.
    if (message.has_nexteffect()) {
        std::shared_ptr<TEffect> next = Create(modelFile, message.nexteffect());
        if (next != mNext) {
            mNext = next;
            mDirty = true;
        }
    }
}

std::shared_ptr<TEffect> TEffect::Create(const str& modelFile, const VtProtoBuf::Effect& message)
{
    std::shared_ptr<TEffect> effect;
    // Tested from the most to the least specific part, because the message of a 3D effect also
    // carries the basic and abstract parts. With abstracteffect tested first, it would come back
    // as a plain TEffect and lose its material, shading and texture.
    if (message.has_inkingeffect())
        effect = TInkingEffect::Create();
    else if (message.has_tooneffect())
        effect = TToonShadingEffect::Create();
    else if (message.has_effect3d())
        effect = T3dEffect::Create();
    else if (message.has_effect2d())
        effect = T2dEffect::Create();
    else if (message.has_basiceffect()) {
        cvWriteDbg("An un-subclassed TBasicEffect was found in the v3d file.  TBasicEffects "
                   "cannot be instantiated.");
        return {};
    } else if (message.has_abstracteffect())
        effect = std::make_shared<TEffect>();
    else
        return {};
    effect->SerializeFromV3d(modelFile, message);
    return effect;
}

std::shared_ptr<TEffect> TEffect::CreateFromV3dBytes(const str& modelFile, const void* data,
                                                     size_t size)
{
    VtProtoBuf::Effect message;
    // Missing data and a failed parse end alike, with a log line and an empty pointer, so callers
    // have to test the result.
    if (!data || !message.ParseFromArray(data, (int)size)) {
        cvWriteDbg("Warning: Effect message of %s does not parse.", modelFile.c_str());
        return {};
    }
    return Create(modelFile, message);
}

std::string TEffect::SaveToV3dBytes() const
{
    VtProtoBuf::Effect message;
    CopyToV3dEffect(message);
    return message.SerializeAsString();
}

// ---- TBasicEffect, T2dEffect, T3dEffect ------------------------------------------------

void TBasicEffect::WriteBasicPart(VtProtoBuf::Effect& message) const
{
    VtProtoBuf::BasicEffect* part = message.mutable_basiceffect();
    part->set_filteringmode((VtProtoBuf::BasicEffect::FilteringMode)FilterToV3d(mFilteringMode));
    part->set_umapmode((VtProtoBuf::BasicEffect::TextureMapMode)MapToV3d(mUMapMode));
    part->set_vmapmode((VtProtoBuf::BasicEffect::TextureMapMode)MapToV3d(mVMapMode));
    if (mTexture)
        part->set_texturename(mTexture->GetName().c_str());
}

void TBasicEffect::ReadBasicPart(const str& modelFile, const VtProtoBuf::Effect& message)
{
    const VtProtoBuf::BasicEffect& part = message.basiceffect();
    mFilteringMode = FilterFromV3d(part.filteringmode());
    mUMapMode = MapFromV3d(part.umapmode());
    mVMapMode = MapFromV3d(part.vmapmode());
    // An absent or empty name keeps the present texture, while a name that neither lookup finds
    // clears it.
    if (part.has_texturename() && !part.texturename().empty())
        mTexture = TextureForModel(modelFile, part.texturename());
}

void TBasicEffect::CopyToV3dEffect(VtProtoBuf::Effect& message) const
{
    WriteBasicPart(message);
    TEffect::CopyToV3dEffect(message);
}

void TBasicEffect::SerializeFromV3d(const str& modelFile, const VtProtoBuf::Effect& message)
{
    ReadBasicPart(modelFile, message);
    TEffect::SerializeFromV3d(modelFile, message);
}

void T2dEffect::CopyToV3dEffect(VtProtoBuf::Effect& message) const
{
    // Calling the mutable accessor is enough to mark the empty part as present, and Create needs
    // that mark to choose T2dEffect.
    message.mutable_effect2d();
    TBasicEffect::CopyToV3dEffect(message);
}

void T3dEffect::CopyToV3dEffect(VtProtoBuf::Effect& message) const
{
    // Writes the basic part directly and finishes in TEffect::CopyToV3dEffect, which fills the
    // same parts as going through TBasicEffect would.
    WriteBasicPart(message);
    VtProtoBuf::Effect3d* part = message.mutable_effect3d();
    WriteMaterialToProto(mMaterial, *part->mutable_material());
    part->set_useambientcolor(mUseOwnAmbient);
    int32_t shade = mShadeMode == kShadeFlat ? 2 : mShadeMode == kShadeSmooth ? 3 : 1;
    part->set_shademode((VtProtoBuf::Effect3d::ShadeMode)shade);
    WriteColorToProto(mAmbientColor, *part->mutable_ambientcolor());
    TEffect::CopyToV3dEffect(message);
}

void T3dEffect::SerializeFromV3d(const str& modelFile, const VtProtoBuf::Effect& message)
{
    TBasicEffect::SerializeFromV3d(modelFile, message);
    const VtProtoBuf::Effect3d& part = message.effect3d();
    ReadMaterialFromProto(part.material(), mMaterial);
    mUseOwnAmbient = part.useambientcolor();
    int32_t shade = part.shademode();
    // Numbers other than 2 and 3 become -1, which the writer turns into 1 again.
    mShadeMode = shade == 2 ? kShadeFlat : shade == 3 ? kShadeSmooth : -1;
    ReadColorFromProto(part.ambientcolor(), mAmbientColor);
}

} // namespace ZI50
