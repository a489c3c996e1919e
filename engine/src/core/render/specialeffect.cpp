// TToonShadingEffect and TInkingEffect: their commits, the inking effect's outline drawing
// and their v3d serialisation.
#include "cv/specialeffect.h"

#include "core/model/v3dconvert.h"
#include "core/render/rendererdata.h"
#include "core/render/rendererimpl.h"
#include "cv/drawcache.h"
#include "cv/renderer.h"
#include "cv/texture.h"
#include "effect.pb.h"

namespace ZI50 {

// ---- toon shading ----------------------------------------------------------------------

TToonShadingEffect::TToonShadingEffect()
{
    TEffect::Set3dDefaults();
    // Runs after the defaults, so a light they enable does not stay on.
    for (TLight& light : mLights)
        light.mEnabled = false;
    mDirty = false;
}

// Sends textures, lights, ambient colour and material to the backend before the base class commits
// the rest.
bool TToonShadingEffect::Commit(TRendererImpl* backend, TRendererData* data)
{
    backend->SetToonEffectTexture(mLuminanceTexture);
    // The front end's step may load the texture, swap in an animation frame or drop it, and
    // flushes the batch if the GPU texture changes. The backend must get the returned texture, not
    // mColorTexture.
    std::shared_ptr<TTexture> colour = data ? data->SetTexture(mColorTexture) : mColorTexture;
    backend->SetTexture(colour);
    int slot = 0;
    // The effect's own lights come first and disabled ones take no slot. With two enabled here,
    // the scene's lights start at slot 2, and those beyond kNumLights are dropped.
    for (const TLight& light : mLights) {
        if (light.mEnabled && slot < kNumLights)
            backend->SetLight(slot++, &light);
    }
    if (data) {
        for (const TLight& light : data->mRenderState.mLights) {
            if (slot >= kNumLights)
                break;
            if (light.mEnabled)
                backend->SetLight(slot++, &light);
        }
    }
    if (mAmbientEnabled)
        backend->SetAmbientColor(mAmbientColor);
    backend->SetMaterial(mMaterial);
    backend->SetShadeMode(3);
    return TEffect::Commit(backend, data);
}

// Stores textures by name only. A missing texture leaves its field unset, which SerializeFromV3d
// reads as no change.
void TToonShadingEffect::CopyToV3dEffect(VtProtoBuf::Effect& message) const
{
    VtProtoBuf::ToonShadingEffect* part = message.mutable_tooneffect();
    if (mColorTexture)
        part->set_texturename(mColorTexture->GetName().c_str());
    if (mLuminanceTexture)
        part->set_luminancetexturename(mLuminanceTexture->GetName().c_str());
    part->set_useambientcolor(mAmbientEnabled);
    WriteColorToProto(mAmbientColor, *part->mutable_ambientcolor());
    WriteMaterialToProto(mMaterial, *part->mutable_material());
    TEffect::CopyToV3dEffect(message);
}

void TToonShadingEffect::SerializeFromV3d(const str& modelFile, const VtProtoBuf::Effect& message)
{
    const VtProtoBuf::ToonShadingEffect& part = message.tooneffect();
    if (part.has_texturename())
        mColorTexture = TTexture::Get(str(part.texturename().c_str()));
    if (part.has_luminancetexturename())
        mLuminanceTexture = TTexture::Get(str(part.luminancetexturename().c_str()));
    // Unlike the texture names, these are read without a presence check, so fields absent from the
    // message overwrite the members with protobuf's defaults.
    mAmbientEnabled = part.useambientcolor();
    ReadColorFromProto(part.ambientcolor(), mAmbientColor);
    ReadMaterialFromProto(part.material(), mMaterial);
    TEffect::SerializeFromV3d(modelFile, message);
}

// ---- inking ----------------------------------------------------------------------------

TInkingEffect::TInkingEffect()
{
    TBasicEffect::Set3dDefaults();
    mDirty = false;
}

bool TInkingEffect::Commit(TRendererImpl* backend, TRendererData* data)
{
    TMaterial outline;
    // All four terms get the outline colour, so no part of the material brings in another one.
    outline.mDiffuse = outline.mAmbient = outline.mSpecular = outline.mEmissive = mOutlineColor;
    Update(mMaterial, outline);
    SetAmbientColor(mOutlineColor);
    T3dEffect::Commit(backend, data);
    // Set after the base commit, so that flat shading and no culling replace whatever it sent.
    backend->SetShadeMode(kShadeFlat);
    backend->SetCullMode(kCullNone);
    return false;
}

// Draws the mesh's outline instead of the mesh. The draw type is ignored: the vertices or indices
// are read as a triangle list. Only kVert sets are accepted, because the data is cast to TVert.
void TInkingEffect::Draw(TRendererData* data, TRenderer::EDrawType, const TVertexSet& set,
                         const uint16_t* indices, uint32_t count)
{
    TRenderer* renderer = TRenderer::PeekInstance();
    if (!renderer || !data || !data->mDrawCache || set.GetType() != TVertexSet::kVert)
        return;
    // Must come before the matrices change below: the constructor and Build both read the mesh's
    // own transforms from the renderer.
    TSilhouette silhouette(mOutlineWidth, mOutlineColor);
    unsigned quads = 0;
    // quads receives a vertex count, six per segment, which is why it can size the vertex set
    // directly.
    TTransformedLitVert* verts =
        silhouette.Build(static_cast<const TVert*>(set.GetData()), set.GetCount(), indices,
                         indices ? count : 0, &quads);
    if (!verts || quads == 0)
        return;
    TVertexSet outline(verts, quads);

    // Kept so that the caller's matrices can be put back after the outline is drawn.
    TMat4 world, view, projection;
    renderer->GetWorldMatrix(&world);
    renderer->GetViewMatrix(&view);
    renderer->GetProjectionMatrix(&projection);
    TRect vp = renderer->GetViewport();
    TMat4 ortho;
    // One unit per pixel, starting at 0,0 whatever the viewport's position, to match MakeEdge's
    // coordinates. A viewport from x = 100 to 740 gives 0 to 640.
    ortho.Orthogonal(TRect(0, 0, vp.right - vp.left, vp.bottom - vp.top), 0.0f, 1.0f);
    // The outline is already projected, so world and view must not transform it a second time.
    renderer->SetWorldMatrix(TMat4::IDENTITY);
    renderer->SetViewMatrix(TMat4::IDENTITY);
    renderer->SetProjectionMatrix(ortho);
    // Drawn as a plain list without indices; the mesh's indices do not apply to the new vertices.
    data->mDrawCache->DrawVertices(TRenderer::kTriangleList, outline);
    renderer->SetWorldMatrix(world);
    renderer->SetViewMatrix(view);
    renderer->SetProjectionMatrix(projection);
}

void TInkingEffect::CopyToV3dEffect(VtProtoBuf::Effect& message) const
{
    T3dEffect::CopyToV3dEffect(message);
    VtProtoBuf::InkingEffect* part = message.mutable_inkingeffect();
    part->set_outlinewidth(mOutlineWidth);
    WriteColorToProto(mOutlineColor, *part->mutable_outlinecolor());
}

void TInkingEffect::SerializeFromV3d(const str& modelFile, const VtProtoBuf::Effect& message)
{
    T3dEffect::SerializeFromV3d(modelFile, message);
    const VtProtoBuf::InkingEffect& part = message.inkingeffect();
    // Both values are replaced even when the message has no inking part; protobuf's defaults are
    // read then.
    mOutlineWidth = part.outlinewidth();
    ReadColorFromProto(part.outlinecolor(), mOutlineColor);
}

} // namespace ZI50
