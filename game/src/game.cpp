// TGame and KGameEndless: root selection, the stage's place in the root,
// the progress metric, the developer button and the per-level clean-up.
#include "game.h"
#include "cv/assetmanager.h"
#include "cv/dbg.h"
#include "cv/gamestate.h"
#include "cv/platform.h"
#include "cv/script.h"
#include "cv/texture.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/stage.h"
#include "tarrowin/stage/stageendless.h"
#include "tarrowin/stage/stageintro.h"
#include "tarrowin/level/stats.h"
#include "tarrowin/tutorial/stagetutorial.h"
#include "tarrowin/upgrades/gameupgrades.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include "toskel/input/gameinput.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/logic/gamescript.h"
#include <lua.hpp>

namespace {

ZI50::TScript* windowScript()
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    return manager ? manager->GetScript() : nullptr;
}

int globalInt(const char* name)
{
    ZI50::TScript* script = windowScript();
    return script ? (int)script->GetGlobalNumber(name) : 0;
}

// A level started from its intro shows most of what its preview shows: the
// pictures live now are kept across the preview's end until the level has
// loaded, instead of being freed and decoded again (a second copy of the
// board's pictures would also raise the process's peak memory).
std::vector<std::shared_ptr<ZI50::TAsset>> previewAssets()
{
    ZI50::TAssetManager* assets = ZI50::TAssetManager::GetInstance();
    if (!assets)
        return {};
    for (const auto& child : KGameLogic::getInstance("game")->getChildren())
        if (std::dynamic_pointer_cast<KStageIntro>(child)) {
            // Only what was read from files: pictures made while the preview ran (its
            // baked board, its texts) are never asked for again, and kept they would
            // stand beside the level's own while the level builds them.
            std::vector<std::shared_ptr<ZI50::TAsset>> carried;
            for (auto& asset : assets->GetLiveAssets()) {
                auto texture = std::dynamic_pointer_cast<ZI50::TTexture>(asset);
                if (!texture || !texture->GetName().empty())
                    carried.push_back(std::move(asset));
            }
            return carried;
        }
    return {};
}

// The level window that opened last. A retry opens the new level window
// before the lost one closes: the closing one then leaves the statistics, the
// game data, the shop and the input to the level in play (a fresh statistics
// object would count the new level's guests under level 1).
const ZI50::TWindow* sNewestLevelWindow = nullptr;

// What both windows release when their level ends, when no newer level
// window has opened since (true when released).
bool releaseLevelObjects(const ZI50::TWindow* window)
{
    if (sNewestLevelWindow != window)
        return false;
    sNewestLevelWindow = nullptr;
    if (lua_State* L = kGameLuaState()) {
        lua_pushnil(L);
        lua_setglobal(L, "SendGameMessage");
    }
    KStats::DeleteInstance();
    if (KGameGlobal::ValidInstance())
        KGameGlobal::GetInstance()->resetData();
    return true;
}

} // namespace

void kShowCheatsButton(ZI50::TWindow* window, const char* name)
{
    ZI50::TWindow* parent = window ? window->GetParent() : nullptr;
    ZI50::TWindow* button = parent ? parent->GetChildWindow(name, 1) : nullptr;
    if (button && button != parent)
        button->SetFlag(ZI50::TWindow::kVisible, ZI50::TPlatform::IsEnabled(ZI50::TPlatform::kCheatMode));
}

TGame::TGame() : mVenue(0), mLevel(0)
{
    sNewestLevelWindow = this;
    ZI50::TPlatform::SetConfig("vsync", "1");
    mPreviewAssets = previewAssets();
    KGameLogic::deleteInstance("game");
    KGameLogic::selectNamedInstance("game");
}

TGame::~TGame()
{
    if (mStage)
        mStage->mGameWindow = nullptr;
    if (releaseLevelObjects(this)) {
        KGameUpgrades::deleteInstance();
        KGameInput::DeleteInstance();
    }
}

void TGame::PostChildrenInit(ZI50::TWindowStyle& style)
{
    KWindow::PostChildrenInit(style);
    KGameUpgrades::deleteInstance();
    KGameLogic::deleteInstance("game");
    KGameLogic::deleteInstance("outro");
    mVenue = globalInt("vSelected");
    mLevel = globalInt("gSelected");

    // The root is made afresh by this lookup; the stage goes into it.
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance("game");
    ZI50::cvWriteDbg("TGame: venue %d, level %d: %s stage", mVenue, mLevel, IsTutorial() ? "tutorial" : "story");
    // From now on a purchase for this level is taken back from a level
    // played, and its shop is behind the player.
    std::shared_ptr<KUpgradesManager> upgrades = KUpgradesManager::GetInstance();
    upgrades->noteLevelBegun(mLevel);
    if (upgrades->getShopOpenBefore() == mLevel)
        upgrades->setShopOpenBefore(0);
    if (IsTutorial())
        mStage = std::make_shared<KStageTutorial>();
    else
        mStage = std::make_shared<KStage>();
    root->addEntity(mStage);
    mStage->mGameWindow = this;
    mStage->carryAssets(std::move(mPreviewAssets));
    mStage->init();
    KGameLogic::deleteInstance("upgrades");

    SetFlag(ZI50::TWindow::kOpaque, false);
    PublishLatestLevel(mLevel);
    kShowCheatsButton(this, "cheatsbtn");
}

void TGame::PublishLatestLevel(int level)
{
    ZI50::TGameState* bus = ZI50::TGameState::GetInstance();
    if (!bus)
        return;
    ZI50::str latest = bus->GetState("LatestLevelStory");
    if (latest.empty() || level > latest.to_int())
        bus->SetState("LatestLevelStory", level);
}

KGameEndless::KGameEndless()
{
    sNewestLevelWindow = this;
    ZI50::TPlatform::SetConfig("vsync", "1");
    KGameLogic::selectNamedInstance("endless");
    KGameLogic::getInstance("endless")->removeAllEntity();
}

KGameEndless::~KGameEndless()
{
    const bool released = releaseLevelObjects(this);
    mStage.reset();
    // The shift's shop goes with the shift (a shop kept to the end of the
    // program would outlive the sound it plays).
    if (released)
        KGameUpgrades::deleteInstance();
}

void KGameEndless::PostChildrenInit(ZI50::TWindowStyle& style)
{
    KWindow::PostChildrenInit(style);
    KGameUpgrades::deleteInstance();
    KGameLogic::deleteInstance("endless");
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance("endless");
    auto stage = std::make_shared<KStageEndless>();
    mStage = stage;
    root->addEntity(stage);
    stage->mGameWindow = this;
    stage->init();
    stage->setEndlessWindow(this);
    kShowCheatsButton(this, "cheats");
}
