// Render effects: shared render-state objects that say how geometry is drawn (blend, cull,
// colour and alpha writes, alpha test, depth; textures, filtering and wrap for the textured
// kinds; material, lights and shading for 3D). The renderer draws a vertex set once per
// effect of the current chain; a changed setting marks the effect dirty so the renderer
// flushes its batch first. Effects of 3D models round-trip through v3d effect messages.
// Class tree: TEffect > TBasicEffect > T2dEffect, T3dEffect. Depends on cv/material.h,
// cv/renderer.h, cv/str.h.
#pragma once
#include "cv/material.h"
#include "cv/math.h"
#include "cv/renderer.h"
#include "cv/str.h"

#include <cstdint>
#include <memory>
#include <string>

namespace VtProtoBuf {
class Effect;
}

namespace ZI50 {

class TRendererData;
class TRendererImpl;
class TTexture;
class TVertexSet;

class TEffect : public std::enable_shared_from_this<TEffect> {
public:
    enum EBlendMode {
        kBlendNormal = 0,          // source x source alpha + destination x (1 - source alpha)
        kBlendOpaque = 1,          // no blending
        kBlendAdditiveAlpha = 2,   // source x source alpha + destination
        kBlendSubtractive = 3,     // destination x (1 - source colour)
        kBlendMultiplicative = 4,  // destination x source colour
        kBlendSourceOnly = 5,      // one, zero
        kBlendAdditive = 6,        // one, one
    };
    enum ECullMode {
        kCullNone = 1,
        kCullCounterClockwise = 2,   // cull with counter-clockwise front faces
        kCullClockwise = 3,          // cull with clockwise front faces
    };

    TEffect() = default;
    virtual ~TEffect() = default;

    static intptr_t ClassId();
    virtual const char* GetTypeName() const { return "TEffect"; }
    virtual bool IsKindOf(intptr_t classId) const { return classId == TEffect::ClassId(); }
    virtual bool _IsKindOf(intptr_t classId) const { return IsKindOf(classId); }

    // A new effect of the same class with every field copied (next effect and textures
    // shared).
    virtual std::shared_ptr<TEffect> Clone() const;
    // Puts this effect's state into the backend; false when the effect draws by itself.
    virtual bool Commit(TRendererImpl* backend, TRendererData* data);
    // Draws a vertex set itself (only effects whose Commit answers false).
    virtual void Draw(TRendererData* data, TRenderer::EDrawType type, const TVertexSet& set,
                      const uint16_t* indices, uint32_t count) {}
    // True (once) when this effect or a later one in the chain changed since the last call.
    virtual bool CheckDirty();
    // Settings for 3D drawing: clockwise culling, depth test and write on.
    virtual void Set3dDefaults();
    virtual std::shared_ptr<TTexture> GetTexture() const { return {}; }
    virtual void CopyToV3dEffect(VtProtoBuf::Effect& message) const;
    virtual void SerializeFromV3d(const str& modelFile, const VtProtoBuf::Effect& message);

    // The effect class a v3d message describes, read from it; empty when none fits.
    static std::shared_ptr<TEffect> Create(const str& modelFile,
                                           const VtProtoBuf::Effect& message);
    // The same from a serialised message (false/empty for bytes that do not parse).
    static std::shared_ptr<TEffect> CreateFromV3dBytes(const str& modelFile, const void* data,
                                                       size_t size);
    // This effect (and its chain) as a serialised v3d effect message.
    std::string SaveToV3dBytes() const;

    void SetNext(std::shared_ptr<TEffect> next) { Update(mNext, next); }
    std::shared_ptr<TEffect> GetNext() const { return mNext; }
    // Stores the mode (dirty when it changes); modes 1 and 5 also switch the alpha test off.
    void SetBlendMode(int32_t mode);
    int32_t GetBlendMode() const { return mBlendMode; }
    void SetCullMode(int32_t mode) { Update(mCullMode, mode); }
    int32_t GetCullMode() const { return mCullMode; }
    void SetColorWrite(bool on) { Update(mColorWrite, on); }
    bool GetColorWrite() const { return mColorWrite; }
    void SetAlphaWrite(bool on) { Update(mAlphaWrite, on); }
    bool GetAlphaWrite() const { return mAlphaWrite; }
    void SetDepthTest(bool on) { Update(mDepthTest, on); }
    bool GetDepthTest() const { return mDepthTest; }
    void SetDepthWrite(bool on) { Update(mDepthWrite, on); }
    bool GetDepthWrite() const { return mDepthWrite; }
    // 0 off; otherwise fragments pass when alpha >= reference / 255.
    void SetAlphaTest(uint8_t reference) { Update(mAlphaTest, reference); }
    uint8_t GetAlphaTest() const { return mAlphaTest; }
    bool IsDirty() const { return mDirty; }

    // Assigns value to field and marks the effect dirty only when the value differs.
    template <class T> void Update(T& field, const T& value)
    {
        if (!(field == value)) {
            field = value;
            mDirty = true;
        }
    }

protected:
    template <class T> std::shared_ptr<TEffect> CloneAs() const
    {
        auto copy = std::make_shared<T>(static_cast<const T&>(*this));
        return copy;
    }
    TEffect(const TEffect& other)
        : std::enable_shared_from_this<TEffect>(), mNext(other.mNext),
          mBlendMode(other.mBlendMode), mCullMode(other.mCullMode),
          mColorWrite(other.mColorWrite), mAlphaWrite(other.mAlphaWrite),
          mDepthTest(other.mDepthTest), mDepthWrite(other.mDepthWrite),
          mAlphaTest(other.mAlphaTest), mDirty(other.mDirty)
    {
    }
    TEffect& operator=(const TEffect&) = delete;

    std::shared_ptr<TEffect> mNext;
    int32_t mBlendMode = kBlendNormal;
    int32_t mCullMode = kCullNone;
    bool mColorWrite = true;
    bool mAlphaWrite = true;
    bool mDepthTest = false;
    bool mDepthWrite = false;
    uint8_t mAlphaTest = 0;
    bool mDirty = false;
};

// Run-time type members of an effect class derived from Base.
#define CV_EFFECT_RTTI(Class, Base)                                                            \
public:                                                                                        \
    static intptr_t ClassId() { return reinterpret_cast<intptr_t>(&Class::ClassId); }          \
    const char* GetTypeName() const override { return #Class; }                                \
    bool IsKindOf(intptr_t classId) const override                                             \
    {                                                                                          \
        return classId == Class::ClassId() || Base::IsKindOf(classId);                         \
    }

class TBasicEffect : public TEffect {
    CV_EFFECT_RTTI(TBasicEffect, TEffect)

public:
    enum EFilteringMode { kFilterNearest = 0, kFilterLinear = 1 };
    enum ETextureMapMode { kMapClamp = 0, kMapWrap = 1, kMapMirror = 2 };

    bool Commit(TRendererImpl* backend, TRendererData* data) override;
    void Set3dDefaults() override;
    std::shared_ptr<TTexture> GetTexture() const override { return mTexture; }
    void CopyToV3dEffect(VtProtoBuf::Effect& message) const override;
    void SerializeFromV3d(const str& modelFile, const VtProtoBuf::Effect& message) override;

    // Does not mark dirty: the renderer's texture step flushes when the GPU texture changes.
    void SetTexture(std::shared_ptr<TTexture> texture) { mTexture = std::move(texture); }
    void SetFilteringMode(int32_t mode) { Update(mFilteringMode, mode); }
    int32_t GetFilteringMode() const { return mFilteringMode; }
    void SetTextureMapMode(int32_t uMode, int32_t vMode)
    {
        Update(mUMapMode, uMode);
        Update(mVMapMode, vMode);
    }
    int32_t GetUMapMode() const { return mUMapMode; }
    int32_t GetVMapMode() const { return mVMapMode; }

protected:
    TBasicEffect() = default;
    TBasicEffect(const TBasicEffect&) = default;
    // The basic part of the message, shared by the subclasses.
    void WriteBasicPart(VtProtoBuf::Effect& message) const;
    void ReadBasicPart(const str& modelFile, const VtProtoBuf::Effect& message);

    std::shared_ptr<TTexture> mTexture;
    int32_t mFilteringMode = kFilterLinear;
    int32_t mUMapMode = kMapClamp;
    int32_t mVMapMode = kMapClamp;
};

// The class of the renderer's default 2D effect.
class T2dEffect : public TBasicEffect {
    CV_EFFECT_RTTI(T2dEffect, TBasicEffect)

public:
    T2dEffect() = default;
    T2dEffect(const T2dEffect&) = default;
    static std::shared_ptr<T2dEffect> Create() { return std::make_shared<T2dEffect>(); }
    std::shared_ptr<TEffect> Clone() const override { return CloneAs<T2dEffect>(); }
    void CopyToV3dEffect(VtProtoBuf::Effect& message) const override;
};

class T3dEffect : public TBasicEffect {
    CV_EFFECT_RTTI(T3dEffect, TBasicEffect)

public:
    enum EShadeMode { kShadeFlat = 1, kShadeSmooth = 2 };
    static const int kNumLights = 4;

    T3dEffect();
    T3dEffect(const T3dEffect&) = default;
    static std::shared_ptr<T3dEffect> Create() { return std::make_shared<T3dEffect>(); }
    std::shared_ptr<TEffect> Clone() const override { return CloneAs<T3dEffect>(); }
    bool Commit(TRendererImpl* backend, TRendererData* data) override;
    void CopyToV3dEffect(VtProtoBuf::Effect& message) const override;
    void SerializeFromV3d(const str& modelFile, const VtProtoBuf::Effect& message) override;

    void SetShadeMode(int32_t mode) { mShadeMode = mode; }
    int32_t GetShadeMode() const { return mShadeMode; }
    void SetMaterial(const TMaterial& material) { Update(mMaterial, material); }
    const TMaterial& GetMaterial() const { return mMaterial; }
    // Sets the own ambient colour; switches own ambient on (dirty) when it was off.
    void SetAmbientColor(const TColor& colour);
    const TColor& GetAmbientColor() const { return mAmbientColor; }
    void SetUseOwnAmbient(bool on) { Update(mUseOwnAmbient, on); }
    bool GetUseOwnAmbient() const { return mUseOwnAmbient; }
    TLight& GetLight(int index) { return mLights[index]; }

protected:
    TMaterial mMaterial;
    TLight mLights[kNumLights];
    TColor mAmbientColor;
    bool mUseOwnAmbient = false;
    int32_t mShadeMode = kShadeSmooth;
};

// Message values <-> engine values (shared by the effects' serialisation).
int32_t cvBlendModeToV3d(int32_t mode);
int32_t cvBlendModeFromV3d(int32_t value);
int32_t cvCullModeToV3d(int32_t mode);
int32_t cvCullModeFromV3d(int32_t value);

} // namespace ZI50
