// The Lua particle system: script environment, effect loading, emission,
// updates, drawing and texture lookup. Lua bindings are in
// particle_system_lua.cpp.
#include "cv/particlesystem.h"

#include <lua.hpp>

#include <cstring>

#include "cv/assetmanager.h"
#include "cv/dbg.h"
#include "cv/embedded.h"
#include "cv/file.h"
#include "cv/particleops.h"
#include "cv/platform.h"
#include "cv/script.h"
#include <algorithm>
#include <cstdio>
#include <string>
#include "cv/texture.h"

namespace ZI50 {

namespace {
// Number of live systems. The shared random generator is seeded when it leaves 0, so it is seeded
// again if all systems go and a new one is made.
int gRandomCount = 0;

// The shared-script mode ("lpsonescript"): every system runs in one Lua
// state; each keeps its Update function under "Update<number>".
TScript* gScript = nullptr;
// Systems that hold gScript; the one that brings it to 0 deletes the state. gUpdateCount, by
// contrast, is not lowered when a system goes, so a new system does not take over the Update name
// of an older one.
int gScriptUseCount = 0;
uint32_t gUpdateCount = 0;
}

// A renderer passed in stays the caller's, while one made here is deleted with the system. mShared
// and the update number must be set before NewScript, which chooses the Lua state by mShared.
TLuaParticleSystem::TLuaParticleSystem(TParticleRenderer* renderer) : mRenderer(renderer)
{
    if (!mRenderer) {
        mRenderer = new T2dParticleRenderer();
        mOwnsRenderer = true;
    }
    if (gRandomCount++ == 0) {
        uint32_t guid[4];
        cvGenerateGUID(guid);
        cvParticleRandom().SeedArray(guid, 4);
    }
    if (TPlatform::IsEnabled("lpsonescript")) {
        mShared = true;
        mUpdateNumber = gUpdateCount++;
    }
    NewScript();
}

TLuaParticleSystem::~TLuaParticleSystem()
{
    --gRandomCount;
    if (mUsesShared) {
        if (--gScriptUseCount <= 0) {
            delete gScript;
            gScript = nullptr;
            gScriptUseCount = 0;
        } else {
            // Other systems still use the state, so only this system's Update global is cleared.
            // The full collection then frees what was reachable through it alone.
            char buf[48];
            snprintf(buf, sizeof buf, "Update%u=nil", unsigned(mUpdateNumber));
            gScript->DoLuaString(buf);
            lua_gc(gScript->GetMainState(), LUA_GCCOLLECT, 0);
        }
    } else {
        delete mScript;
    }
    mScript = nullptr;
    mPool.Reset();
    if (mOwnsRenderer) delete mRenderer;
}

void TLuaParticleSystem::RunChunk(const char* code, size_t size, const char* chunkName)
{
    lua_State* L = mScript->GetMainState();
    // Errors of the library and the renderer's declarations are ignored.
    if (luaL_loadbuffer(L, code, size, chunkName) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        cvWriteDbg("Warning: %s: %s", chunkName, lua_tostring(L, -1));
        lua_pop(L, 1);
    }
}

// Gives the system a fresh private state, or joins the shared one, creating it if there is none
// yet. The program and the pool are emptied first in both cases.
void TLuaParticleSystem::NewScript()
{
    ResetProgram();
    mPool.Reset();

    bool fresh = true;
    if (mShared && gScript) {
        // The shared state already holds the library.
        if (!mUsesShared) {
            if (mScript) delete mScript;
            mUsesShared = true;
            ++gScriptUseCount;
        }
        mScript = gScript;
        fresh = false;
    } else {
        if (!mUsesShared) delete mScript;
        mScript = new TScript();
        lua_State* L = mScript->GetMainState();
        // The math library's opener is called with the library name as its argument, the way Lua's
        // own loader does it, and its result is dropped.
        lua_pushcfunction(L, luaopen_math);
        lua_pushstring(L, LUA_MATHLIBNAME);
        lua_call(L, 1, 0);
        // This table has to exist before a data source is registered, since RegisterDataSource
        // fetches it by name as the metatable of the new value.
        lua_newtable(L);
        lua_setglobal(L, "ParticleMemberMT");
        if (mShared) {
            gScript = mScript;
            mUsesShared = true;
            ++gScriptUseCount;
        }
    }

    static const struct { const char* name; TParticleClassId id; } kFunctions[] = {
        {"fTimeScale", FTimeScale::ClassId()}, {"fAge", FAge::ClassId()},
        {"fPick", FPick::ClassId()}, {"fSelect", FSelect::ClassId()},
        {"fFade", FFade::ClassId()}, {"fHsl", FHSL::ClassId()},
        {"fOpenCycle", FOpenCycle::ClassId()}, {"fClosedCycle", FClosedCycle::ClassId()},
        {"fAlpha", FAlpha::ClassId()}, {"fDebug", FDebug::ClassId()},
        {"fDistance", FDistance::ClassId()}, {"f2dRadius", F2dRadius::ClassId()},
        {"f2dRotation", F2dRotation::ClassId()}, {"fVec", FVec::ClassId()},
        {"fRange", FRange::ClassId()}, {"fExpire", FExpire::ClassId()},
        {"fLess", FLt::ClassId()}, {"fLessEqual", FLe::ClassId()},
    };
    // Done for a joined state as well as for a new one, and before the library and the renderer's
    // declarations run.
    for (const auto& f : kFunctions) RegisterFunction(f.name, f.id);
    RegisterLuaFunctions();

    const char* data = nullptr;
    size_t size = 0;
    if (!fresh) {
        // Library already run in the shared state.
    } else if (cvGetEmbeddedFile("particles", &data, &size)) {
        RunChunk(data, size, "particles.lua");
    } else {
        cvWriteDbg("ERROR: the built-in particle library is missing");
    }
    // Runs even when the library was skipped, because each system has its own renderer and
    // members. It comes last since the text may call functions set up above, such as Allocate in
    // the 2D renderer's string.
    str init = mRenderer->GetLuaInitString();
    RunChunk(init.c_str(), strlen(init.c_str()), "TLuaParticleSystem ParticleRenderer init string");
}

void TLuaParticleSystem::RegisterFunction(const str& name, TParticleClassId id)
{
    RegisterOperation(name, id);
    // The global name(...) calls CreateValue(name, {...}); the name reaches
    // Lua as a value, so no name can change what the code does.
    static const char kMaker[] = "local name = ... return function(...) return CreateValue(name, {...}) end";
    lua_State* L = mScript->GetMainState();
    if (luaL_loadstring(L, kMaker) != 0) {
        lua_pop(L, 1);
        return;
    }
    lua_pushlstring(L, name.c_str(), (size_t)name.bytes());
    if (lua_pcall(L, 1, 1, 0) != 0) {
        cvWriteDbg("ERROR: %s", lua_tostring(L, -1));
        lua_pop(L, 1);
        return;
    }
    lua_setglobal(L, name.c_str());
}

// An unknown name raises an alert and gives back null, which the caller has to handle.
std::shared_ptr<TParticleFunction> TLuaParticleSystem::GetParticleFunction(const str& name)
{
    std::shared_ptr<TParticleFunction> f = CreateOperation(name);
    if (!f)
        Alert(mScript->GetMainState(), str("Type not found: ") += name);
    return f;
}

bool TLuaParticleSystem::Load(const str& name)
{
    // Drops the fraction of a particle left over from the effect before.
    mAccumulator = 0;
    // In a shared script the functions may belong to a system made later:
    // the effect being loaded declares its own members and pool.
    if (mUsesShared) RegisterLuaFunctions();
    // A negative result means the text holds no ".lua", and it is then run as Lua source itself
    // rather than opened as a file.
    if (name.find(".lua") < 0) {
        mScript->DoLuaString(name);
    } else {
        if (!TFile::Exists(name)) return false;
        std::string n = name.c_str();
        size_t slash = n.rfind('/');
        // The folder keeps its trailing slash, so SetTexture can put it straight in front of a
        // name: "fx/smoke/a.lua" gives "fx/smoke/". A bare file name gives an empty folder, which
        // turns that lookup off.
        mFolder = slash == std::string::npos ? "" : n.substr(0, slash + 1).c_str();
        str error;
        std::shared_ptr<TScriptCode> code =
            TScriptCode::Get(name, mScript->GetLuaPath() + str("?;fx/?"), &error);
        if (!code) return false;
        mCode = code;
        // The chunk is one the engine compiled itself, so it runs as binary;
        // errors are reported by the script layer and leave the result true.
        lua_State* L = mScript->GetState();
        // The saved top is restored after the run, which removes whatever the chunk or a failed
        // load left on the stack.
        const int top = lua_gettop(L);
        if (luaL_loadbuffer(L, code->GetCode(), code->GetCodeSize(), name.c_str()) == 0) {
            mScript->RunFunction(0, 0);
        } else {
            cvWriteDbg("ERROR: %s: %s", name.c_str(), lua_tostring(L, -1));
        }
        lua_settop(L, top);
    }
    if (mUsesShared) {
        char buf[48];
        // An effect defines the plain global Update, which the next effect loaded into the shared
        // state replaces. Saving it as Update7, say, lets system 7 go on calling its own.
        snprintf(buf, sizeof buf, "Update%u=Update", unsigned(mUpdateNumber));
        mScript->DoLuaString(buf);
    }
    mDone = false;
    return true;
}

// The script runs first and the particles second, so particles the script creates in this call are
// also advanced by ms in it.
void TLuaParticleSystem::Update(int ms)
{
    char buf[64];
    // ms / 1000 with six decimals, built without the locale: the text is Lua source.
    int whole = ms < 0 ? 0 : ms;
    if (mUsesShared) {
        RebindEmitFunctions();
        // A system that never loaded an effect has no Update of its own.
        lua_State* L = mScript->GetMainState();
        snprintf(buf, sizeof buf, "Update%u", unsigned(mUpdateNumber));
        lua_getglobal(L, buf);
        const bool has = lua_isfunction(L, -1);
        lua_pop(L, 1);
        // Without a function under its number the system skips the script, but its live particles
        // still age and expire.
        if (!has) {
            ProcessParticles(uint32_t(whole));
            return;
        }
        snprintf(buf, sizeof buf, "Update%u(%d.%03d000);", unsigned(mUpdateNumber), whole / 1000, whole % 1000);
    } else {
        // Three digits of milliseconds and three fixed zeros: 16 gives "Update(0.016000);" and
        // 1234 gives "Update(1.234000);". Zero padding matters, as 0.16 would be ten times too
        // long.
        snprintf(buf, sizeof buf, "Update(%d.%03d000);", whole / 1000, whole % 1000);
    }
    mScript->DoLuaString(buf);
    ProcessParticles(uint32_t(ms < 0 ? 0 : ms));
}

// Makes room for n alive flags. Growing discards the old contents, so the array is scratch space
// for one run and holds nothing between calls.
void TLuaParticleSystem::ReserveBatch(size_t n)
{
    if (n <= mBatchRoom) return;
    mBatchAlive.reset(new bool[n]);
    mBatchRoom = n;
}

void TLuaParticleSystem::ProcessParticles(uint32_t ms)
{
    const uint32_t n = uint32_t(mPool.GetCount());
    if (n == 0) return;
    // Sized by capacity rather than count, so the flags are not reallocated each time the number
    // of live particles rises.
    ReserveBatch(size_t(mPool.GetCapacity()));
    // Expired particles leave; the others keep their order.
    if (RunStreamPool(mAnim, mPool, 0, ms, mBatchAlive.get()) > 0) mPool.RemoveDead(mBatchAlive.get());
}

void TLuaParticleSystem::Draw(const TVec3& origin)
{
    if (mPool.GetCount() == 0) return;
    mRenderer->Draw(origin, mAlpha, mPool);
}

int TLuaParticleSystem::RegisterDataSource(const str& name, std::shared_ptr<TParticleFunction> source)
{
    if (!source) return 0;
    // The size must be read before the source is moved into the registry on the next line.
    uint8_t size = source->GetReturnSize(0, nullptr);
    int id = TParticleProgram::RegisterDataSource(name, std::move(source));
    lua_State* L = mScript->GetMainState();
    ParticleMember* m = static_cast<ParticleMember*>(lua_newuserdata(L, sizeof(ParticleMember)));
    // The id travels in the offset field of a member value, so Lua code handles a data source like
    // a particle member. It has to fit in 16 signed bits.
    m->offset = int16_t(id);
    m->size = size;
    lua_getglobal(L, "ParticleMemberMT");
    lua_setmetatable(L, -2);
    lua_setglobal(L, name.c_str());
    return id;
}

// Existing particles are lost. The pool's columns are sized from Width() at this moment, so
// members must be declared before the call. With n at 0 or below the pool stays empty and
// CreateParticles does nothing.
void TLuaParticleSystem::SetNumParticles(int n)
{
    mPool.Reset();
    if (n > 0) mPool.InitNumParticles(n, int32_t(Width()));
}

void TLuaParticleSystem::CreateParticles(float n)
{
    if (mPool.GetCapacity() == 0) return;
    // Fractions carry over between calls. With n = 0.5 the first call makes one particle and
    // leaves -0.5, the second reaches 0 and makes none, and the third makes one again.
    mAccumulator += n;
    const float* proto = mRenderer->GetPrototypeParticle();
    uint32_t protoSize = uint32_t(mRenderer->GetPrototypeParticleSize());
    uint32_t width = uint32_t(mPool.GetWidth());
    // A pool narrower than the prototype takes just the part that fits; columns beyond the
    // prototype start at 0.
    if (protoSize > width) protoSize = width;
    ReserveBatch(size_t(mPool.GetCapacity()));
    const uint32_t first = uint32_t(mPool.GetCount());
    while (mAccumulator > 0) {
        mAccumulator -= 1;
        const int32_t j = mPool.NewParticle();
        if (j < 0) {
            // A full pool drops the backlog, so the missed particles do not burst out once slots
            // are free.
            mAccumulator = 0;
            break;
        }
        for (uint32_t x = 0; x < width; ++x) mPool.Column(x)[j] = x < protoSize ? proto[x] : 0.0f;
    }
    // Counted live now; the init stream runs over all the new particles, in
    // the order they were made (a particle it expires is still added).
    RunStreamPool(mInit, mPool, first, 0, mBatchAlive.get());
}

void TLuaParticleSystem::SetRendererOption(const str& name, float p1, float p2, float p3, float p4)
{
    const float v[4] = {p1, p2, p3, p4};
    mRenderer->SetRendererOption(name, v);
}

void TLuaParticleSystem::SetTexture(const str& name)
{
    TAssetManager* am = TAssetManager::GetInstance();
    if (!am) return;
    // Besides testing for null and for a failed load, this loads an asset that is known but not
    // loaded yet, so asking can take as long as a load.
    auto valid = [](const std::shared_ptr<TAsset>& a) {
        if (!a) return false;
        if (a->mLoadState == TAsset::kNotLoaded) a->InternalLoadNow();
        return a->mLoadState != TAsset::kLoadFailed;
    };
    std::shared_ptr<TAsset> found;
    str folded = mFolder + name;
    // Assets the manager already has are tried first, by plain name and then in the effect's
    // folder. A new load follows in the same order.
    if (valid(am->GetAsset(name))) found = am->GetAsset(name);
    else if (!mFolder.empty() && valid(am->GetAsset(folded))) found = am->GetAsset(folded);
    else if (std::shared_ptr<TAsset> a = am->LoadAsset(name, false, true); valid(a)) found = a;
    else if (!mFolder.empty()) {
        std::shared_ptr<TAsset> b = am->LoadAsset(folded, false, true);
        if (valid(b)) found = b;
    }
    // When nothing usable is found, or the asset is not a texture, the renderer keeps the texture
    // it has.
    if (!found) return;
    if (std::shared_ptr<TTexture> t = found->GetCast<TTexture>()) mRenderer->SetTexture(t);
}

}  // namespace ZI50
