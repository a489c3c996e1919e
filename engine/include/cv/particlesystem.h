// TLuaParticleSystem: one particle effect run by a Lua script. The script
// declares the members of every particle record, compiles init and anim
// expressions for the particle machine and emits particles from its Update;
// the system keeps the records in a fixed pool and draws them through a
// particle renderer. Depends on cv/particle.h, cv/particlecollection.h,
// cv/particlerenderer.h, cv/script.h.
#pragma once

#include <memory>
#include <vector>

#include "cv/particle.h"
#include "cv/particlecollection.h"
#include "cv/particlerenderer.h"

namespace ZI50 {

class TScript;
class TScriptCode;

class TLuaParticleSystem : public TParticleProgram {
public:
    // A null renderer makes the system create (and own) a 2D renderer.
    explicit TLuaParticleSystem(TParticleRenderer* renderer = nullptr);
    ~TLuaParticleSystem() override;
    TLuaParticleSystem(const TLuaParticleSystem&) = delete;
    TLuaParticleSystem& operator=(const TLuaParticleSystem&) = delete;

    // Throws the current effect away and builds a fresh script environment.
    void NewScript();
    // Runs an effect file (a name containing ".lua") or Lua source text.
    virtual bool Load(const str& name);
    // Calls the script's Update with the elapsed seconds, then runs the anim
    // stream over every live particle.
    virtual void Update(int ms);
    void Draw(const TVec3& origin);
    bool IsDone() const { return mDone; }
    void SetDone() { mDone = true; }

    // Adds a data source and its Lua global (a member with a negative offset).
    int RegisterDataSource(const str& name, std::shared_ptr<TParticleFunction> source);
    unsigned GetParticleCount() const { return unsigned(mPool.GetCount()); }

    void SetTexture(const str& name);
    void SetNumParticles(int n);
    void CreateParticles(float n);
    void SetRendererOption(const str& name, float p1, float p2, float p3, float p4);
    // Enters name in the operation table and defines its Lua node builder.
    void RegisterFunction(const str& name, TParticleClassId id);
    std::shared_ptr<TParticleFunction> GetParticleFunction(const str& name);
    void ProcessParticles(uint32_t ms);

    TScript* GetScript() const { return mScript; }
    TParticleRenderer* GetRenderer() const { return mRenderer; }
    TParticleCollection& GetPool() { return mPool; }
    float GetEmissionDebt() const { return mAccumulator; }

protected:
private:
    void RegisterLuaFunctions();
    // Binds "CreateParticles", "Done" and "GetParticleCount" to this
    // system (shared script).
    void RebindEmitFunctions();
    void RunChunk(const char* code, size_t size, const char* chunkName);
    // Room for n results in the batch array of a pass.
    void ReserveBatch(size_t n);

    bool mOwnsRenderer = false;
    TParticleRenderer* mRenderer = nullptr;
    TParticleCollection mPool;
    TScript* mScript = nullptr;
    uint32_t mUpdateNumber = 0;
    bool mShared = false;      // "lpsonescript" was enabled at construction
    bool mUsesShared = false;  // mScript is the process-wide shared script
    std::shared_ptr<TScriptCode> mCode;
    str mFolder;
    float mAlpha = 1.0f;
    bool mDone = false;
    float mAccumulator = 0.0f;
    // The alive results of one pass, sized with the pool.
    std::unique_ptr<bool[]> mBatchAlive;
    size_t mBatchRoom = 0;
};

}  // namespace ZI50
