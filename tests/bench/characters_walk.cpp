// Benchmark: the walking characters of a busy level. (1) One 16 ms logic
// step with 20 characters walking to and fro over a floor of flat, rising
// and falling wall runs (each step derives every walker's direction from
// its leg's runs). Goal: well under 1 ms a step. (2) The heroine showing a
// full six-place cart again (what every turn of her walk does): goal under
// 50 us.
#include "cv/assetmanager.h"
#include "cv/platform.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/stage/stage.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "testboard.h"
#include "toskel/screenscale.h"
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// Walks to one end of its floor, then to the other, for ever.
class Pacer : public KCharacter
{
public:
    Pacer(const ZI50::TVec2& grid, const std::shared_ptr<KStage>& stage) : KCharacter(grid, stage)
    {
        mSpeed = 0.3f * kGameScreenScale;
        setSprite(std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1));
        mBodyContainer = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
        getSprite()->AddChild(mBodyContainer);
        mBodySprite = std::make_shared<KGameMultiAnimatedSprite>(ZI50::TVec2(0, 0), 0);
        mBodyContainer->AddChild(mBodySprite);
    }
    void onDestinyWalk() override
    {
        const int target = getLocationGrid().y < 40 ? 77 : 3;
        mDestination = ZI50::TVec2(getLocationGrid().x, (float)target);
        walkToColum(target);
    }
};

struct Level
{
    std::unique_ptr<ZI50::TAssetManager> assets;
    std::shared_ptr<KGameLogic> root;
    std::shared_ptr<KStage> stage;
    std::shared_ptr<KMap> map;

    Level()
    {
        ZI50::TPlatform::SetConfig("assetloaderdelay", "0");
        assets.reset(new ZI50::TAssetManager);
        assets->Idle();
        KGameLogic::deleteAllInstances();
        root = KGameLogic::getInstance("bench");
        stage = testboard::AddStage(root);
        map = testboard::AttachBoard(stage);
    }
    ~Level()
    {
        stage.reset();
        map.reset();
        root.reset();
        KGameLogic::deleteAllInstances();
    }
};

} // namespace

static void BM_TwentyWalkersStep(benchmark::State& state)
{
    Level level;
    std::vector<std::shared_ptr<Pacer>> walkers;
    for (int i = 0; i < 20; ++i) {
        auto w = std::make_shared<Pacer>(ZI50::TVec2((float)(i % 4), (float)(3 + i * 3)), level.stage);
        level.stage->addEntity(w);
        w->init();
        w->walkTo(ZI50::TVec2((float)(i % 4), 77), true, ZI50::TVec2(-1, -1), false);
        walkers.push_back(w);
    }
    for (auto _ : state)
        level.root->update(16);
    int walking = 0;
    for (const auto& w : walkers)
        walking += w->getDirection() != KCharacter::kDirIdle;
    state.counters["walking"] = walking;
}
BENCHMARK(BM_TwentyWalkersStep)->Unit(benchmark::kMicrosecond);

static void BM_FullCartShown(benchmark::State& state)
{
    Level level;
    auto olvi = std::make_shared<KOlvi>(ZI50::TVec2(0, 30), level.stage);
    level.stage->addEntity(olvi);
    olvi->init();
    olvi->setCart(6);
    const item_t kinds[] = {ITEM_TOWEL, ITEM_PILLOW, ITEM_FOOD, ITEM_NEWSPAPER, ITEM_FRUIT, ITEM_BEVERAGE};
    for (item_t kind : kinds)
        olvi->setCarry(kind, 0, false);
    for (auto _ : state)
        olvi->showAllCarryingItems(true);
    state.counters["items"] = olvi->countCarryingItems();
}
BENCHMARK(BM_FullCartShown)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
