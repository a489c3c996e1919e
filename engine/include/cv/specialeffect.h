// Cartoon effects for 3D meshes: TToonShadingEffect (colour texture plus a luminance ramp,
// at most three lights) and TInkingEffect (a dark outline along the silhouette, built on the
// processor by TSilhouette and drawn as screen-space quads). Both round-trip through v3d
// effect messages. Depends on cv/effect.h, cv/vertexset.h.
#pragma once
#include "cv/effect.h"
#include "cv/vertexset.h"

#include <memory>

namespace ZI50 {

class TToonShadingEffect : public TEffect {
    CV_EFFECT_RTTI(TToonShadingEffect, TEffect)

public:
    static const int kNumLights = 3;

    TToonShadingEffect();
    TToonShadingEffect(const TToonShadingEffect&) = default;
    static std::shared_ptr<TToonShadingEffect> Create()
    {
        return std::make_shared<TToonShadingEffect>();
    }
    std::shared_ptr<TEffect> Clone() const override { return CloneAs<TToonShadingEffect>(); }
    bool Commit(TRendererImpl* backend, TRendererData* data) override;
    std::shared_ptr<TTexture> GetTexture() const override { return mColorTexture; }
    void CopyToV3dEffect(VtProtoBuf::Effect& message) const override;
    void SerializeFromV3d(const str& modelFile, const VtProtoBuf::Effect& message) override;

    void SetColorTexture(std::shared_ptr<TTexture> t) { Update(mColorTexture, t); }
    std::shared_ptr<TTexture> GetColorTexture() const { return mColorTexture; }
    void SetLuminanceTexture(std::shared_ptr<TTexture> t) { Update(mLuminanceTexture, t); }
    std::shared_ptr<TTexture> GetLuminanceTexture() const { return mLuminanceTexture; }
    TLight& GetLight(int index) { return mLights[index]; }
    void SetMaterial(const TMaterial& m) { Update(mMaterial, m); }
    const TMaterial& GetMaterial() const { return mMaterial; }
    void SetAmbientEnabled(bool on) { Update(mAmbientEnabled, on); }
    bool GetAmbientEnabled() const { return mAmbientEnabled; }
    void SetAmbientColor(const TColor& c) { Update(mAmbientColor, c); }
    const TColor& GetAmbientColor() const { return mAmbientColor; }

private:
    std::shared_ptr<TTexture> mColorTexture;
    std::shared_ptr<TTexture> mLuminanceTexture;
    TLight mLights[kNumLights];
    TMaterial mMaterial;
    bool mAmbientEnabled = false;
    TColor mAmbientColor;
};

class TInkingEffect : public T3dEffect {
    CV_EFFECT_RTTI(TInkingEffect, T3dEffect)

public:
    TInkingEffect();
    TInkingEffect(const TInkingEffect&) = default;
    static std::shared_ptr<TInkingEffect> Create() { return std::make_shared<TInkingEffect>(); }
    std::shared_ptr<TEffect> Clone() const override { return CloneAs<TInkingEffect>(); }
    // Sets the outline look and answers false: the outline is drawn by Draw.
    bool Commit(TRendererImpl* backend, TRendererData* data) override;
    void Draw(TRendererData* data, TRenderer::EDrawType type, const TVertexSet& set,
              const uint16_t* indices, uint32_t count) override;
    void CopyToV3dEffect(VtProtoBuf::Effect& message) const override;
    void SerializeFromV3d(const str& modelFile, const VtProtoBuf::Effect& message) override;

    void SetOutlineColor(const TColor& c) { Update(mOutlineColor, c); }
    const TColor& GetOutlineColor() const { return mOutlineColor; }
    void SetOutlineWidth(float w) { Update(mOutlineWidth, w); }
    float GetOutlineWidth() const { return mOutlineWidth; }

private:
    TColor mOutlineColor = TColor(0, 0, 0, 1);
    float mOutlineWidth = 3.0f;
};

// The outline of a mesh as seen by the renderer's current camera: for every triangle whose
// edges cross between vertices facing the eye and vertices facing away, one screen-space
// quad of the outline width. Buffers are shared by every silhouette and only grow.
class TSilhouette {
public:
    // Takes the renderer's world x view x projection at construction.
    TSilhouette(float width, const TColor& colour);
    virtual ~TSilhouette() = default;

    // Quads (6 vertices each, triangle list) for the mesh; null and 0 without vertices.
    // The result stays valid until the next Build.
    TTransformedLitVert* Build(const TVert* vertices, unsigned vertexCount,
                               const unsigned short* indices, unsigned indexCount,
                               unsigned* outCount);
    static void ReleaseStaticBuffers();

    // Viewport size the projection maps to (the renderer's viewport by default).
    void SetViewportSize(float width, float height);

private:
    void AllocVerts(unsigned count);
    void AllocTransformedVerts(unsigned needed);
    void ClearVerts(unsigned first, unsigned count);
    unsigned ProcessTris(const TVert* vertices, unsigned vertexCount,
                         const unsigned short* indices, unsigned indexCount);
    void MakeEdge(unsigned first, const TVec3& a, const TVec3& b);

    float mWidth;
    TMat4 mTransform;
    TColor32 mColor;
    float mViewportWidth = 0.0f;
    float mViewportHeight = 0.0f;

    static float* mDotProducts;
    static unsigned mNumVerts;
    static TTransformedLitVert* mSilhouetteVerts;
    static unsigned mNumSilhouetteVerts;
};

} // namespace ZI50
