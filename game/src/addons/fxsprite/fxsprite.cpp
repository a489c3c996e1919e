// Effect sprites: construction, loading, drawing, the "CreateFx" script
// function and the shared animation task that steps every live effect.
#include "addons/fxsprite/fxsprite.h"

#include <lua.hpp>

#include "cv/dbg.h"
#include "cv/platform.h"
#include "cv/script.h"
#include "toskel/logic/gamelogic.h"

using namespace ZI50;

// Runs scripted particle effects as sprites. Create or Init loads a spec and adds the sprite to
// one shared task, whose Animate steps it by fixed amounts of time. Stepping has no effect until
// Draw has run once, because Draw supplies the position and direction the emitters read. A running
// script can call CreateFx to attach a child effect to its own sprite. The task holds only weak
// references, detaches finished effects from their parents and ends when none are left; the next
// effect that needs it creates another.
TFxSpriteAnimTask* TFxSprite::mAnimTask = nullptr;

namespace {

// Every live effect sprite: "gParent" is a raw pointer in a Lua state, and
// CreateFx only trusts one that still names a live sprite.
std::set<const TFxSprite*>& LiveSprites()
{
    // Never destroyed: pooled effect sprites held by other statics (the
    // effect factory) may die after this set would have at exit.
    static std::set<const TFxSprite*>* sLive = new std::set<const TFxSprite*>();
    return *sLive;
}

// Kept apart from the task because a pause can arrive while no task exists; GetAnimTask applies it
// to the next one.
bool gPaused = false;
bool gHookConnected = false;
// Set while the shared task runs its Animate, so that ending the task from
// inside a step defers the deletion to the task list.
TFxSpriteAnimTask* gAnimating = nullptr;
// Raised by DeleteAnimTask when the task being ended is the one running; Animate acts on it and
// clears it.
bool gDropRequested = false;

const uint32_t kTaskDelayMs = 15;

}  // namespace

TParticleFunction* TEmitterUpDynamicCreate() { return new TEmitterUp(); }
TParticleFunction* TEmitterLocusDynamicCreate() { return new TEmitterLocus(); }

bool TEmitterVec2::Process(TParticleState&, TParticleMachineState& m)
{
    const float v[2] = {mVec.x, mVec.y};
    return m.Push(v, 2);
}

TFxSprite::TFxSprite(int layer)
    : TSprite(layer),
      mLocus(std::make_shared<TEmitterLocus>()),
      mUp(std::make_shared<TEmitterUp>()),
      mParticles(nullptr)
{
    LiveSprites().insert(this);
}

TFxSprite::~TFxSprite() { LiveSprites().erase(this); }

std::shared_ptr<TFxSprite> TFxSprite::GetRef()
{
    // Null while no shared_ptr owns the sprite, as during construction; Init then adds it to no
    // task.
    return std::static_pointer_cast<TFxSprite>(weak_from_this().lock());
}

std::shared_ptr<TFxSprite> TFxSprite::Create(int layer, const str& spec, TFxSpriteAnimTask* task)
{
    std::shared_ptr<TFxSprite> sprite = std::make_shared<TFxSprite>(layer);
    // Init binds the globals only on a reset, so a new sprite needs them set here, before its spec
    // loads.
    sprite->BindScriptGlobals();
    if (!spec.empty())
        sprite->Init(spec, task, false);
    return sprite;
}

void TFxSprite::BindScriptGlobals()
{
    TScript* script = mParticles.GetScript();
    if (!script)
        return;
    lua_State* L = script->GetMainState();
    lua_pushcfunction(L, &TFxSprite::CreateFx);
    lua_setglobal(L, "CreateFx");
    lua_pushlightuserdata(L, this);
    lua_setglobal(L, "gParent");
}

bool TFxSprite::Init(const str& spec, TFxSpriteAnimTask* task, bool reset)
{
    if (reset) {
        // Holds updates back until the next Draw, so a reused sprite does not emit from its former
        // place.
        mActive = false;
        // Must come before the binding, which writes the globals into the script mParticles holds
        // at that moment.
        mParticles.NewScript();
        // A reused effect may start child effects as a new one does.
        BindScriptGlobals();
    }
    if (spec.empty())
        return true;
    mParticles.RegisterDataSource("dLocus", mLocus);
    mParticles.RegisterDataSource("dUp", mUp);
    mLoadFailed = !mParticles.Load(spec);
    // After a failed load the sprite joins no task and mSpec keeps its former value.
    if (mLoadFailed)
        return false;
    mSpec = spec;
    TFxSpriteAnimTask* to = task ? task : GetAnimTask();
    if (std::shared_ptr<TFxSprite> self = GetRef())
        to->Add(self);
    return true;
}

void TFxSprite::Update(int ms)
{
    // Time passing before the first Draw is dropped, not saved up.
    if (mActive)
        mParticles.Update(ms);
}

void TFxSprite::Draw(const TDrawSpec& parent, int depth)
{
    if (!mVisible)
        return;
    // Keeps this sprite alive while a child's drawing detaches it.
    std::shared_ptr<TSprite> self = weak_from_this().lock();
    const TDrawSpec spec = mDrawSpec.GetRelative(parent);
    const TMat3& m = spec.mMatrix;
    // Row 2 of the matrix is the position and row 1 gives the up direction with y negated. An
    // unrotated, unscaled sprite at (100, 50) yields mLocus (100, 50) and mUp (0, -1).
    mLocus->mVec = TVec2(m(2, 0), m(2, 1));
    mUp->mVec = TVec2(m(1, 0), -m(1, 1));
    mActive = true;
    auto it = mChildren.begin();
    // Depth 0 draws no children and 1 draws children but not grandchildren. A negative depth moves
    // away from 0, so it sets no practical limit.
    if (depth != 0) {
        while (it != mChildren.end() && (*it)->mLayer < 0) {
            // The iterator moves on before the child draws, so a child that detaches itself does
            // not take the loop's place with it.
            std::shared_ptr<TSprite> child = *it++;
            child->Draw(spec, depth - 1);
        }
    }
    if (mTexture)
        DrawSprite(spec);
    // Particles lie over the sprite's own texture and the children of negative layer, and under
    // the remaining children.
    mParticles.Draw(mParticleOrigin);
    if (depth != 0) {
        while (it != mChildren.end()) {
            std::shared_ptr<TSprite> child = *it++;
            child->Draw(spec, depth - 1);
        }
    }
}

int TFxSprite::CreateFx(lua_State* L)
{
    const int top = lua_gettop(L);
    if (!lua_istable(L, 1)) {
        cvWriteDbg("Warning: CreateFx expects a table");
        lua_settop(L, top);
        return 0;
    }
    lua_getfield(L, 1, "x");
    // A missing or non-numeric field reads as 0.
    const float x = float(lua_tonumber(L, -1));
    lua_getfield(L, 1, "y");
    const float y = float(lua_tonumber(L, -1));
    lua_getfield(L, 1, "layer");
    // For example, -1.9 becomes -1 and draws before the parent's particles, while -0.5 becomes 0
    // and draws after them.
    const int layer = int(lua_tonumber(L, -1));  // truncated toward zero
    lua_getfield(L, 1, "spec");
    const char* name = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    // Copies the name while its Lua string is still on the stack; lua_settop below removes it.
    const str spec = str("fx/") + str(name);
    lua_getglobal(L, "gParent");
    TFxSprite* parent = static_cast<TFxSprite*>(lua_touserdata(L, -1));
    lua_settop(L, top);
    // The address is only looked up in the set, not dereferenced, until it is known to name a live
    // sprite.
    if (!parent || !LiveSprites().count(parent)) {
        cvWriteDbg("Warning: CreateFx without a live parent effect");
        return 0;
    }
    std::shared_ptr<TFxSprite> child = Create(layer, spec, nullptr);
    // Row 2 is the translation, so x and y are relative to the parent.
    child->mDrawSpec.mMatrix.SetRow(2, TVec3(x, y, 1));
    parent->AddChild(child, false);
    return 0;
}

TFxSpriteAnimTask* TFxSprite::GetAnimTask()
{
    ConnectPauseHook();
    if (!mAnimTask) {
        mAnimTask = new TFxSpriteAnimTask();
        if (TPlatform* platform = TPlatform::GetInstance())
            platform->AdoptTask(mAnimTask);
        mAnimTask->SetDelay(kTaskDelayMs, TAnimTask::kFromNow);
        if (gPaused)
            mAnimTask->Pause();
    }
    return mAnimTask;
}

void TFxSprite::DeleteAnimTask()
{
    TFxSpriteAnimTask* task = mAnimTask;
    if (!task)
        return;
    // Cleared first, so an effect started from here on gets a new task and not the one being
    // ended.
    mAnimTask = nullptr;
    if (task == gAnimating) {
        // Ended from inside its own step: it empties its set and reports
        // itself finished when the step ends.
        gDropRequested = true;
        return;
    }
    task->Clear();
    // The platform has to let go of the task before it is deleted.
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->OrphanTask(task);
    delete task;
}

void TFxSprite::PauseEffects(bool pause)
{
    gPaused = pause;
    if (!mAnimTask)
        return;
    if (pause)
        mAnimTask->Pause();
    else
        mAnimTask->SetDelay(kTaskDelayMs, TAnimTask::kFromNow);
}

bool TFxSprite::EffectsPaused() { return gPaused; }

void TFxSprite::ConnectPauseHook()
{
    if (gHookConnected)
        return;
    gHookConnected = true;
    KGameLogic::setFxPauseHandler([](bool pause) { TFxSprite::PauseEffects(pause); });
}

TFxSpriteAnimTask::TFxSpriteAnimTask() : TAnimTask() { mLast = GetTime(); }

TFxSpriteAnimTask::~TFxSpriteAnimTask()
{
    // After DeleteAnimTask a newer task may already be in mAnimTask, and the old one must not
    // clear it.
    if (TFxSprite::mAnimTask == this)
        TFxSprite::mAnimTask = nullptr;
}

bool TFxSpriteAnimTask::Animate()
{
    const uint32_t now = GetTime();
    uint32_t steps = (now - mLast) / kStepMs;
    // After a long gap, such as a pause, effects advance by at most kMaxSteps steps; setting mLast
    // to now drops the rest.
    if (steps > kMaxSteps)
        steps = kMaxSteps;
    TFxSpriteAnimTask* outer = gAnimating;
    gAnimating = this;
    for (auto it = mSprites.begin(); it != mSprites.end() && !gDropRequested;) {
        // This strong reference keeps the sprite alive through its steps and while its parent
        // removes it.
        std::shared_ptr<TFxSprite> sprite = it->lock();
        if (!sprite || sprite->mParticles.IsDone()) {
            it = mSprites.erase(it);
            if (sprite) {
                if (TSprite* parent = sprite->GetParent())
                    parent->RemoveChild(sprite);
            }
            continue;
        }
        for (uint32_t i = 0; i < steps; ++i)
            sprite->Update(int(kStepMs));
        ++it;
    }
    gAnimating = outer;
    mLast = now;
    if (gDropRequested) {
        gDropRequested = false;
        mSprites.clear();
        return false;
    }
    // With no sprites left the task reports itself finished.
    return !mSprites.empty();
}
