// Effect sprites: the shared task's 12 ms steps (two for 30 ms, four for 100
// ms, nothing before the first draw), done effects leaving their parent and
// ending the task, emitter vectors from the draw spec, child effects started
// by a script, and the game's pause stopping the task.
#include "addons/fxsprite/fxsprite.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/script.h"
#include "files_fixture.h"
#include "fxsprite_fixture.h"
#include "toskel/logic/gamelogic.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <lua.hpp>
#include <gtest/gtest.h>

using namespace ZI50;

namespace {

// Counts its updates and the milliseconds they carried; done when told.
const char* kCounter =
    "steps = 0; total = 0;"
    "function Update(dt) steps = steps + 1; total = total + dt;"
    " if finish then Done() end end";

double Global(TFxSprite& s, const char* name)
{
    return s.GetParticleSystem().GetScript()->GetGlobalNumber(name);
}

TEST_F(FxTest, StepsAreTwelveMillisecondsAtMostFourPerRun)
{
    std::shared_ptr<TFxSprite> fx = TFxSprite::Create(0, kCounter, nullptr);
    TFxSpriteAnimTask* task = TFxSprite::GetAnimTask();
    ASSERT_TRUE(task->Holds(fx));

    Advance(100);
    EXPECT_TRUE(task->Animate());
    EXPECT_EQ(Global(*fx, "steps"), 0) << "never drawn: never advances";

    fx->Draw(TDrawSpec(), -1);
    EXPECT_TRUE(fx->IsActive());
    const struct { uint32_t gap; int steps; } cases[] = {
        {30, 2},   // 6 ms are lost
        {100, 4},  // at most four steps
        {11, 0},
        {12, 1},
        {5000, 4},
    };
    int expected = 0;
    for (const auto& c : cases) {
        Advance(c.gap);
        task->Animate();
        expected += c.steps;
        EXPECT_EQ(Global(*fx, "steps"), expected) << "gap " << c.gap;
    }
    EXPECT_NEAR(Global(*fx, "total"), expected * 0.012, 1e-9);
}

TEST_F(FxTest, DoneEffectLeavesItsParentAndTheTaskEnds)
{
    std::shared_ptr<TSprite> parent = TSprite::Create(0);
    std::shared_ptr<TFxSprite> fx = TFxSprite::Create(3, kCounter, nullptr);
    parent->AddChild(fx);
    parent->Draw(TDrawSpec(), -1);
    TFxSpriteAnimTask* task = TFxSprite::GetAnimTask();

    fx->GetParticleSystem().GetScript()->DoLuaString("finish = true");
    Advance(12);
    EXPECT_TRUE(task->Animate());  // this step's update calls Done
    EXPECT_EQ(fx->GetParent(), parent.get());
    Advance(12);
    EXPECT_FALSE(task->Animate()) << "the last sprite left: the task reports finished";
    EXPECT_EQ(fx->GetParent(), nullptr);
    EXPECT_TRUE(parent->mChildren.empty());

    // The platform's list would delete it now; the next effect makes a new one.
    delete task;
    std::shared_ptr<TFxSprite> next = TFxSprite::Create(0, kCounter, nullptr);
    TFxSpriteAnimTask* again = TFxSprite::GetAnimTask();
    EXPECT_TRUE(again->Holds(next));
}

TEST_F(FxTest, DeadSpritesAreDroppedAtTheNextStep)
{
    std::shared_ptr<TFxSprite> a = TFxSprite::Create(0, kCounter, nullptr);
    std::shared_ptr<TFxSprite> b = TFxSprite::Create(0, kCounter, nullptr);
    TFxSpriteAnimTask* task = TFxSprite::GetAnimTask();
    EXPECT_EQ(task->Size(), 2u);
    a.reset();
    Advance(20);
    EXPECT_TRUE(task->Animate());
    EXPECT_EQ(task->Size(), 1u);
}

TEST_F(FxTest, FailedLoadStaysOutOfTheTask)
{
    std::shared_ptr<TFxSprite> fx = TFxSprite::Create(0, "fx/missing.lua", nullptr);
    EXPECT_FALSE(fx->Init("fx/missing.lua", nullptr, true));
    EXPECT_TRUE(TFxSprite::GetAnimTask()->Size() == 0);
    EXPECT_TRUE(fx->Init("", nullptr, false)) << "an empty spec loads nothing and succeeds";
}

TEST_F(FxTest, DrawPublishesLocusAndUpAndFollowsAncestors)
{
    std::shared_ptr<TFxSprite> fx = TFxSprite::Create(0, kCounter, nullptr);
    EXPECT_FLOAT_EQ(fx->GetLocus().x, 400);
    EXPECT_FLOAT_EQ(fx->GetLocus().y, 300);
    EXPECT_FLOAT_EQ(fx->GetUp().y, -1);

    std::shared_ptr<TSprite> parent = TSprite::Create(0);
    parent->mDrawSpec.mMatrix = TMat3(0, 1, 0, -1, 0, 0, 50, 60, 1);  // a quarter turn at (50, 60)
    fx->mDrawSpec.mMatrix.SetTranslation(10, 0);
    parent->AddChild(fx);
    parent->Draw(TDrawSpec(), -1);
    const TVec2 locus = fx->GetLocus(), up = fx->GetUp();
    EXPECT_NEAR(locus.x, 50, 1e-4);
    EXPECT_NEAR(locus.y, 70, 1e-4);
    EXPECT_NEAR(up.x, -1, 1e-6);
    EXPECT_NEAR(up.y, 0, 1e-6);

    // The script reads the same values through its data sources.
    fx->GetParticleSystem().GetScript()->DoLuaString(
        "pAt = Allocate(2); pAt:Init(dLocus); pDir = Allocate(2); pDir:Init(dUp);"
        "SetNumParticles(1); CreateParticles(1)");
    TParticleCollection& pool = fx->GetParticleSystem().GetPool();
    ASSERT_EQ(pool.GetCount(), 1);
    EXPECT_NEAR(pool.Get(0, 10), 50, 1e-4);
    EXPECT_NEAR(pool.Get(0, 11), 70, 1e-4);
    EXPECT_NEAR(pool.Get(0, 12), -1, 1e-6);

    // Hidden after its first draw: it keeps advancing, its vectors stay.
    fx->SetVisible(false);
    parent->mDrawSpec.mMatrix.SetTranslation(0, 0);
    parent->Draw(TDrawSpec(), -1);
    EXPECT_NEAR(fx->GetLocus().y, 70, 1e-4);
    Advance(24);
    TFxSprite::GetAnimTask()->Animate();
    EXPECT_EQ(Global(*fx, "steps"), 2);
}

TEST_F(FxTest, ScriptStartsChildEffects)
{
    FxFiles files({std::make_pair(std::string("fx/sparkle.lua"), std::string("sparkled = 1; function Update() end"))});
    std::shared_ptr<TSprite> root = TSprite::Create(0);
    std::shared_ptr<TFxSprite> fx = TFxSprite::Create(0, "function Update() end", nullptr);
    root->AddChild(fx);
    TScript* script = fx->GetParticleSystem().GetScript();
    script->DoLuaString("CreateFx{x = 10, y = 20, layer = 2.7, spec = 'sparkle.lua'}");
    ASSERT_EQ(fx->mChildren.size(), 1u);
    std::shared_ptr<TFxSprite> child = TSprite::GetCast<TFxSprite>(fx->mChildren.front());
    ASSERT_TRUE(child);
    EXPECT_EQ(child->GetLayer(), 2);
    EXPECT_EQ(child->GetSpec(), "fx/sparkle.lua");
    EXPECT_FLOAT_EQ(child->mDrawSpec.mMatrix(2, 0), 10);
    EXPECT_FLOAT_EQ(child->mDrawSpec.mMatrix(2, 1), 20);
    EXPECT_FLOAT_EQ(child->mDrawSpec.mMatrix(2, 2), 1);
    EXPECT_EQ(Global(*child, "sparkled"), 1);
    EXPECT_TRUE(TFxSprite::GetAnimTask()->Holds(child));

    // A missing spec still adds a sprite (whose effect fails to load); a
    // non-table argument is refused.
    script->DoLuaString("CreateFx{}; CreateFx(3)");
    EXPECT_EQ(fx->mChildren.size(), 2u);

    // A reset (reused) sprite's new script state still starts child effects.
    fx->Init("", nullptr, true);
    fx->GetParticleSystem().GetScript()->DoLuaString("CreateFx{x = 1, spec = 'sparkle.lua'}");
    EXPECT_EQ(fx->mChildren.size(), 3u);
}

TEST_F(FxTest, PauseStopsEffects)
{
    std::shared_ptr<TFxSprite> fx = TFxSprite::Create(0, kCounter, nullptr);
    fx->Draw(TDrawSpec(), -1);
    TFxSpriteAnimTask* task = TFxSprite::GetAnimTask();
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance("fxtest");

    Advance(20);
    EXPECT_TRUE(task->Ready(TTask::kUpdate));
    root->pauseClocks(true);
    Advance(500);
    EXPECT_FALSE(task->Ready(TTask::kUpdate)) << "a paused task never runs";
    EXPECT_EQ(Global(*fx, "steps"), 0);

    root->pauseClocks(false);
    EXPECT_FALSE(task->Ready(TTask::kUpdate));
    Advance(15);
    EXPECT_TRUE(task->Ready(TTask::kUpdate));
    task->DoTask();
    EXPECT_EQ(Global(*fx, "steps"), 4) << "a long gap advances at most 48 ms";
    KGameLogic::deleteInstance("fxtest");
}

TEST_F(FxTest, TaskMadeWhilePausedStartsPaused)
{
    TFxSprite::PauseEffects(true);
    std::shared_ptr<TFxSprite> fx = TFxSprite::Create(0, kCounter, nullptr);
    Advance(100);
    EXPECT_FALSE(TFxSprite::GetAnimTask()->Ready(TTask::kUpdate));
    TFxSprite::PauseEffects(false);
    Advance(15);
    EXPECT_TRUE(TFxSprite::GetAnimTask()->Ready(TTask::kUpdate));
}

// The game's effects run on the particle machine's column form (each operation over a
// batch of particles), several times faster than record by record: an effect that falls
// back, or loses a statement at load, shows here first.
TEST_F(FxTest, EveryBundledEffectLoadsWholeAndRunsColumnWise)
{
    namespace fs = std::filesystem;
    const fs::path bundle = fs::path(VANTREL_SOURCE_DIR) / "data" / "bundle";
    std::vector<std::string> effects;
    for (const auto& e : fs::recursive_directory_iterator(bundle / "assets" / "hotel" / "fx"))
        if (e.is_regular_file() && e.path().extension() == ".lua")
            effects.push_back(fs::relative(e.path(), bundle / "assets").generic_string());
    ASSERT_GE(effects.size(), 20u);
    filestest::ScopedChdir cwd(bundle.string());
    const std::string home = filestest::MakeTempDir("fxbundle");
    TFile::ShutDownFileSystem();
    TPlatform::StartFileSystem(str((home + "/user").c_str()), str((home + "/common").c_str()), str(), str("en"));
    static std::vector<std::string> sErrors;
    cvSetDbgListener([](const str& line, void*) {
        if (strstr(line.get_utf8(), "ERROR") || strstr(line.get_utf8(), "Warning"))
            sErrors.push_back(line.get_utf8());
    }, nullptr);
    for (const std::string& name : effects) {
        sErrors.clear();
        std::shared_ptr<TFxSprite> fx = TFxSprite::Create(0, str(name.c_str()), nullptr);
        ASSERT_FALSE(fx->LoadFailed()) << name;
        EXPECT_TRUE(sErrors.empty()) << name << ": " << sErrors.front();
        TLuaParticleSystem& sys = fx->GetParticleSystem();
        const uint32_t width = uint32_t(sys.GetPool().GetWidth());
        EXPECT_TRUE(sys.RunsColumnWise(sys.mInit, width)) << name << ": its start";
        EXPECT_TRUE(sys.RunsColumnWise(sys.mAnim, width)) << name << ": its step";
    }
    cvSetDbgListener(nullptr, nullptr);
    TFile::ShutDownFileSystem();
    filestest::RemoveTree(home);
}

}  // namespace
