// TFxSprite: a sprite-tree node that runs one Lua particle effect at its place
// on the screen. It feeds the effect its emitter position ("dLocus") and up
// direction ("dUp") as particle data sources, draws the particles between its
// own texture and its upper children, and lets the effect script start child
// effects ("CreateFx"). One shared animation task advances every effect
// sprite in fixed 12 ms steps (at most four per run) and drops a sprite, and
// takes it out of its parent, once its script declares the effect done.
// Main thread only.
// Depends on cv/sprite.h, cv/animtask.h, cv/particlesystem.h.
#pragma once

#include <functional>
#include <memory>
#include <set>

#include "cv/animtask.h"
#include "cv/math.h"
#include "cv/particlesystem.h"
#include "cv/sprite.h"
#include "cv/str.h"

class TFxSpriteAnimTask;

// A data source handing a two-float vector to the particle machine.
class TEmitterVec2 : public ZI50::TParticleFunction {
public:
    explicit TEmitterVec2(const ZI50::TVec2& v) : mVec(v) {}
    uint8_t GetReturnSize(uint8_t, const uint8_t*) const override { return 2; }
    bool Process(ZI50::TParticleState& p, ZI50::TParticleMachineState& m) override;
    ZI50::TVec2 mVec;
};

// The emitter's up direction; starts at screen up (0, -1).
class TEmitterUp;
ZI50::TParticleFunction* TEmitterUpDynamicCreate();
class TEmitterUp : public TEmitterVec2 {
public:
    TEmitterUp() : TEmitterVec2(ZI50::TVec2(0, -1)) {}
    static ZI50::TParticleClassId ClassId() { return &TEmitterUpDynamicCreate; }
    const char* GetTypeName() const override { return "TEmitterUp"; }
    bool IsKindOf(ZI50::TParticleClassId id) const override
    {
        return id == ClassId() || ZI50::TParticleFunction::IsKindOf(id);
    }
};

// The emitter's position; starts at the centre of the 800 x 600 design screen.
class TEmitterLocus;
ZI50::TParticleFunction* TEmitterLocusDynamicCreate();
class TEmitterLocus : public TEmitterVec2 {
public:
    TEmitterLocus() : TEmitterVec2(ZI50::TVec2(400, 300)) {}
    static ZI50::TParticleClassId ClassId() { return &TEmitterLocusDynamicCreate; }
    const char* GetTypeName() const override { return "TEmitterLocus"; }
    bool IsKindOf(ZI50::TParticleClassId id) const override
    {
        return id == ClassId() || ZI50::TParticleFunction::IsKindOf(id);
    }
};

class TFxSprite : public ZI50::TSprite {
    CV_SPRITE_RTTI(TFxSprite, ZI50::TSprite)
public:
    explicit TFxSprite(int layer);
    ~TFxSprite() override;

    // A new effect sprite whose script state knows "CreateFx" and "gParent";
    // loads spec unless it is empty (a failed load still returns the sprite).
    static std::shared_ptr<TFxSprite> Create(int layer, const ZI50::str& spec, TFxSpriteAnimTask* task);

    // Loads an effect; reset first gives the particle system a fresh script
    // state (with "CreateFx" and "gParent" again) and waits for the next Draw.
    // On success the sprite joins task (or the shared task). An empty spec
    // loads nothing and succeeds.
    bool Init(const ZI50::str& spec, TFxSpriteAnimTask* task, bool reset);
    // Advances the effect by ms, once the sprite has been drawn.
    void Update(int ms);
    void Draw(const ZI50::TDrawSpec& parent, int depth) override;

    // This sprite as a shared pointer (it must already be held by one).
    std::shared_ptr<TFxSprite> GetRef();

    ZI50::TLuaParticleSystem& GetParticleSystem() { return mParticles; }
    const ZI50::str& GetSpec() const { return mSpec; }
    bool IsActive() const { return mActive; }
    // Whether the last effect asked for failed to load.
    bool LoadFailed() const { return mLoadFailed; }
    const ZI50::TVec2& GetLocus() const { return mLocus->mVec; }
    const ZI50::TVec2& GetUp() const { return mUp->mVec; }

    // The shared task, made (and handed to the platform's task list) on
    // first use; ends it, leaving the sprites alone.
    static TFxSpriteAnimTask* GetAnimTask();
    static void DeleteAnimTask();
    // Pauses or resumes the shared task; a task made while paused starts
    // paused. The game's logic root calls it through its effect pause hook.
    static void PauseEffects(bool pause);
    static bool EffectsPaused();
    // Connects PauseEffects to the game's pause hook (idempotent).
    static void ConnectPauseHook();

    // Lua "CreateFx"{x =, y =, layer =, spec =}: a child effect of gParent.
    static int CreateFx(lua_State* L);

    ZI50::TVec3 mParticleOrigin;

private:
    friend class TFxSpriteAnimTask;
    // Sets "CreateFx" and "gParent" in the particle script state.
    void BindScriptGlobals();

    std::shared_ptr<TEmitterLocus> mLocus;
    std::shared_ptr<TEmitterUp> mUp;
    ZI50::TLuaParticleSystem mParticles;
    ZI50::str mSpec;
    bool mActive = false;
    bool mLoadFailed = false;

    static TFxSpriteAnimTask* mAnimTask;
};

// Advances every effect sprite it holds, in 12 ms steps. Runs on the
// platform time, at most once every 15 ms.
class TFxSpriteAnimTask : public ZI50::TAnimTask {
public:
    static constexpr uint32_t kStepMs = 12;
    static constexpr uint32_t kMaxSteps = 4;

    TFxSpriteAnimTask();
    ~TFxSpriteAnimTask() override;

    // True while it still has effect sprites.
    bool Animate() override;

    void Add(const std::shared_ptr<TFxSprite>& sprite) { mSprites.insert(sprite); }
    void Clear() { mSprites.clear(); }
    size_t Size() const { return mSprites.size(); }
    bool Holds(const std::shared_ptr<TFxSprite>& sprite) const { return mSprites.count(sprite) != 0; }

private:
    std::set<std::weak_ptr<TFxSprite>, std::owner_less<std::weak_ptr<TFxSprite>>> mSprites;
    uint32_t mLast;
};
