// COLLADA import: library_images, library_effects (profile_COMMON: one T3dEffect with a
// fixed-function material, an optional diffuse texture with its sampler settings and a
// shading mode) and library_materials (a second name for an effect). The three are read
// together, once, on the first material look-up. Depends on daeparser.h, cv/texture.h.
#include "core/model/daeparser.h"

#include "cv/dbg.h"

#include <algorithm>
#include <cstdio>

namespace ZI50 {

namespace {

// Folds the mipmap variants into plain nearest or linear by the part of the name before "_MIPMAP",
// save that NEAREST_MIPMAP_LINEAR counts as linear. The match is case-sensitive, and an unknown or
// empty name gives linear, so a sampler without a filter element is smoothed.
int32_t NameToFilterMode(const std::string& name)
{
    static const std::map<std::string, int32_t> kModes = {
        {"NONE", TBasicEffect::kFilterNearest},
        {"NEAREST", TBasicEffect::kFilterNearest},
        {"LINEAR", TBasicEffect::kFilterLinear},
        {"NEAREST_MIPMAP_NEAREST", TBasicEffect::kFilterNearest},
        {"LINEAR_MIPMAP_NEAREST", TBasicEffect::kFilterLinear},
        {"NEAREST_MIPMAP_LINEAR", TBasicEffect::kFilterLinear},
        {"LINEAR_MIPMAP_LINEAR", TBasicEffect::kFilterLinear},
    };
    auto it = kModes.find(name);
    return it == kModes.end() ? TBasicEffect::kFilterLinear : it->second;
}

// BORDER and NONE share the clamp mode. An unknown or empty name wraps, so a sampler that leaves
// out wrap_s or wrap_t repeats its texture; the match is case-sensitive, so "clamp" in lower case
// wraps too.
int32_t NameToMapMode(const std::string& name)
{
    static const std::map<std::string, int32_t> kModes = {
        {"WRAP", TBasicEffect::kMapWrap},   {"MIRROR", TBasicEffect::kMapMirror},
        {"CLAMP", TBasicEffect::kMapClamp}, {"BORDER", TBasicEffect::kMapClamp},
        {"NONE", TBasicEffect::kMapClamp},
    };
    auto it = kModes.find(name);
    return it == kModes.end() ? TBasicEffect::kMapWrap : it->second;
}

// (0, 0, 0, 0) unless the element has a color child; components the text lacks stay 0.
TColor ParseColor(const TiXmlElement* element)
{
    TColor colour(0, 0, 0, 0);
    if (const TiXmlElement* c = dae::Child(element, "color"))
        std::sscanf(dae::Text(c), "%f %f %f %f", &colour.r, &colour.g, &colour.b, &colour.a);
    return colour;
}

// Gives 0 for a null element, a missing float child or text that does not start with a number, so
// callers can pass the result of dae::Child straight in.
float ParseFloat(const TiXmlElement* element)
{
    float value = 0;
    if (const TiXmlElement* f = dae::Child(element, "float"))
        std::sscanf(dae::Text(f), "%f", &value);
    return value;
}

} // namespace

// Effects and materials share mEffects, so id may name either. An id that is not there leaves out
// as the caller set it, and the result is still true; callers that need to know must look at out
// itself.
bool TDAEModelParser::FindMaterial(std::shared_ptr<TEffect>& out, const std::string& id)
{
    if (!mMaterialsRead) {
        // The order matters: effects resolve image ids while they are read, and materials resolve
        // effect ids, so each library needs the one before it to be complete.
        dae::ForEachChild(mRoot, "library_images", [&](const TiXmlElement* l) { ParseImageLib(l); });
        dae::ForEachChild(mRoot, "library_effects", [&](const TiXmlElement* l) { ParseEffectLib(l); });
        dae::ForEachChild(mRoot, "library_materials", [&](const TiXmlElement* l) { ParseMaterialLib(l); });
        mMaterialsRead = true;
    }
    auto it = mEffects.find(id);
    if (it != mEffects.end())
        out = it->second;
    return true;
}

bool TDAEModelParser::ParseImageLib(const TiXmlElement* library)
{
    return ParseImages(library);
}

// Images may sit in the image library, in an effect or in its common profile. They go into the
// same map from all three places, so a later image with an id already used replaces the earlier
// one.
bool TDAEModelParser::ParseImages(const TiXmlElement* parent)
{
    dae::ForEachChild(parent, "image", [&](const TiXmlElement* image) { AddImage(image); });
    return true;
}

bool TDAEModelParser::AddImage(const TiXmlElement* image)
{
    const TiXmlElement* from = dae::Child(image, "init_from");
    if (!from)
        return true;
    // Only the file name counts; it is looked for in the texture folder, so no reference
    // in the document can point elsewhere.
    std::string file = dae::Text(from);
    // Backslashes become slashes first, so that one search finds the last separator of either
    // style: "C:\art\wood.png" turns into "C:/art/wood.png" and leaves "wood.png".
    std::replace(file.begin(), file.end(), '\\', '/');
    size_t slash = file.rfind('/');
    if (slash != std::string::npos)
        file = file.substr(slash + 1);
    str path = mTextureDir + "/" + str(file);
    std::shared_ptr<TTexture> texture = TTexture::Get(path);
    if (!texture) {
        cvWriteDbg("Warning: COLLADA file %s: texture %s not found; a blank one stands in",
                   mFileName.get_utf8(), path.get_utf8());
        texture = TTexture::Create(4, 4, false, TTexture::kNormalTexture);
    }
    // The blank texture is entered under the id as well, so surfaces that refer to a missing
    // picture still resolve to a texture.
    mImages[dae::Attr(image, "id")] = texture;
    return true;
}

bool TDAEModelParser::ParseEffectLib(const TiXmlElement* library)
{
    dae::ForEachChild(library, "effect", [&](const TiXmlElement* effect) { AddEffect(effect); });
    return true;
}

// Names are resolved as they are read, so the steps must run in this order: images, surfaces that
// point to images, samplers that point to surfaces, and the technique that points to samplers. An
// effect without a common profile adds no entry to mEffects but does not fail the import.
bool TDAEModelParser::AddEffect(const TiXmlElement* effect)
{
    ParseImages(effect);
    const TiXmlElement* profile = dae::Child(effect, "profile_COMMON");
    if (!profile)
        return true;
    ParseImages(profile);
    std::string id = dae::Attr(effect, "id");
    ParseNewParamSurfaces(profile);
    ParseNewParamSamplers(profile);
    return ParseTechnique(profile, id);
}

bool TDAEModelParser::ParseNewParamSurfaces(const TiXmlElement* profile)
{
    dae::ForEachChild(profile, "newparam", [&](const TiXmlElement* param) {
        const TiXmlElement* surface = dae::Child(param, "surface");
        if (!surface)
            return;
        // The surface's sid becomes a second key for the image's texture. With image "wood",
        // surface "wood-surface" and sampler "wood-sampler", the sampler's source "wood-surface"
        // then finds the texture of "wood" in the same map. An unknown image gives a null texture.
        std::shared_ptr<TTexture> texture = mImages[dae::Text(dae::Child(surface, "init_from"))];
        mImages[dae::Attr(param, "sid")] = texture;
    });
    return true;
}

bool TDAEModelParser::ParseNewParamSamplers(const TiXmlElement* profile)
{
    dae::ForEachChild(profile, "newparam", [&](const TiXmlElement* param) {
        const TiXmlElement* sampler = dae::Child(param, "sampler2D");
        if (!sampler)
            return;
        // Samplers are kept by sid across effects. When two effects use the same sid, the later
        // one overwrites all four fields here, and its technique is read straight afterwards, so
        // it sees its own settings.
        TextureSampler& out = mSamplers[dae::Attr(param, "sid")];
        out.mTexture = mImages[dae::Text(dae::Child(sampler, "source"))];
        out.mFilter = NameToFilterMode(dae::Text(dae::Child(sampler, "magfilter")));
        out.mWrapS = NameToMapMode(dae::Text(dae::Child(sampler, "wrap_s")));
        out.mWrapT = NameToMapMode(dae::Text(dae::Child(sampler, "wrap_t")));
    });
    return true;
}

bool TDAEModelParser::ParseTechnique(const TiXmlElement* profile, const std::string& effectId)
{
    const TiXmlElement* technique = dae::Child(profile, "technique");
    if (!technique)
        return true;
    const TiXmlElement* shading = nullptr;
    int32_t shade = T3dEffect::kShadeSmooth;
    // The order of this list decides, not the order in the document: a technique holding both
    // phong and lambert is read as lambert. The loop stops at the first match, and constant is the
    // one model that changes the shade mode, to flat.
    for (const char* model : {"lambert", "constant", "phong", "blinn"}) {
        if ((shading = dae::Child(technique, model))) {
            if (std::string(model) == "constant")
                shade = T3dEffect::kShadeFlat;
            break;
        }
    }
    // Without a known shading model nothing is entered for this effect id.
    if (!shading)
        return true;
    std::shared_ptr<T3dEffect> effect = T3dEffect::Create();
    effect->SetShadeMode(shade);
    ReadEffect(shading, effect);
    // No face is culled, so both sides of the mesh are drawn whatever the winding of its
    // triangles.
    effect->SetCullMode(TEffect::kCullNone);
    mEffects[effectId] = effect;
    return true;
}

bool TDAEModelParser::ReadEffect(const TiXmlElement* shading, const std::shared_ptr<T3dEffect>& effect)
{
    TMaterial material;
    material.mEmissive = ParseColor(dae::Child(shading, "emission"));
    material.mAmbient = ParseColor(dae::Child(shading, "ambient"));
    material.mSpecular = ParseColor(dae::Child(shading, "specular"));
    material.mShininess = ParseFloat(dae::Child(shading, "shininess"));
    const TiXmlElement* diffuse = dae::Child(shading, "diffuse");
    if (const TiXmlElement* texture = dae::Child(diffuse, "texture")) {
        // A textured diffuse has no colour of its own to read here, so white at full alpha is set;
        // the zeros that ParseColor gives for a missing color child would make it black.
        material.mDiffuse = TColor(1, 1, 1, 1);
        const TextureSampler& sampler = mSamplers[dae::Attr(texture, "texture")];
        effect->SetTexture(sampler.mTexture);
        effect->SetFilteringMode(sampler.mFilter);
        effect->SetTextureMapMode(sampler.mWrapS, sampler.mWrapT);
    } else {
        material.mDiffuse = ParseColor(diffuse);
    }
    effect->SetMaterial(material);
    return true;
}

bool TDAEModelParser::ParseMaterialLib(const TiXmlElement* library)
{
    dae::ForEachChild(library, "material", [&](const TiXmlElement* material) { AddMaterial(material); });
    return true;
}

bool TDAEModelParser::AddMaterial(const TiXmlElement* material)
{
    const TiXmlElement* instance = dae::Child(material, "instance_effect");
    if (!instance)
        return true;
    // The material shares the effect object rather than copying it, so materials that instance one
    // effect also share later changes to it.
    std::shared_ptr<TEffect> effect = mEffects[dae::Ref(instance, "url")];
    mEffects[dae::Attr(material, "id")] = effect;
    return true;
}

} // namespace ZI50
