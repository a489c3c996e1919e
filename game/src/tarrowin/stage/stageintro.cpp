// KStageIntro and KStageEndlessIntro: the reduced scenes of the previews.
// Depends on stageintro.h, loadlevel.h, gameglobal.h, board/map.h,
// the sound factory and the logic root.
#include "tarrowin/stage/stageintro.h"
#include "cv/dbg.h"
#include "cv/sound.h"
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/stage/gameglobal.h"
#include "tarrowin/stage/loadlevel.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gameaudio.h"

namespace {
// Venue asset rows are bounded as the stage's own loading bounds them.
const int kMaxIntroAssetRows = 100000;
} // namespace

KStageIntro::KStageIntro() : mIntroLevel(0), mIntroDialog(nullptr) {}

KStageIntro::~KStageIntro() {}

void KStageIntro::init()
{
    mWeakThis = std::static_pointer_cast<KStage>(shared_from_this());
    setLevel(getRealLevel());
    // The venue's pictures first, as for a level: the board shows them from
    // its first frame instead of popping them in while they load.
    for (int rows = 0; rows < kMaxIntroAssetRows && KGameGlobal::GetInstance()->loadVenueAsset(mVenue); ++rows) {
    }
    starLoadingAssets();
}

void KStageIntro::loadLevelFile(bool loadDog)
{
    if (!mLoadLevel)
        mLoadLevel = std::make_shared<KLoadLevel>();
    mLoadLevel->Load(mIntroLevel, selfPointer(), ZI50::str(), loadDog);
}

std::shared_ptr<KCustomerGroup> KStageIntro::loadCustomerGroup(customersGroup_t, int, color_t, int,
                                                               std::shared_ptr<KStage>, int)
{
    return std::shared_ptr<KCustomerGroup>();
}

void KStageIntro::loadGame()
{
    loadAnchorsTexture();
    loadRoomSignContainer();
    loadCustomerContainer();
    mEffectsLayer = KFactory::addGenericEntity(shared_from_this());
    loadObstacleContainer();
    loadSwitchContainer();
    loadTrashContainer();
    loadMap(false);
    loadDogFoodContainer();
    mLoadLevel = std::make_shared<KLoadLevel>();
    // A level whose board cannot be played is refused behind its intro
    // already, with the damaged-data notice, back to the map.
    const bool read = mLoadLevel->Load(mIntroLevel, selfPointer(), ZI50::str(), true);
    const ZI50::str why = read ? mLoadLevel->whyBoardNotPlayable() : ZI50::str("it cannot be read");
    if (!why.empty()) {
        ZI50::cvWriteDbg("ERROR: level %d (%s) cannot be played: %s; back to the map", mIntroLevel,
                         mLoadLevel->getPath(), why);
        refuseLevel("goMetamap");
    }
    mLobbyCounter = std::make_shared<KGameEntity>();
    addEntity(mLobbyCounter);
    showLobby(0);
    // The hotel as it will be played: with what was bought in the shop
    // just left (its floor, walls, lobby and decor).
    loadUpgradeLooks(mIntroLevel);
    if (mMap) {
        mMap->buildMap("", "", "", "");
        mMap->reorderSpritesLayers();
    }
    resetBufferTable();
    resetFruitPost();
    startBoughtDispensers();
    loadTrash();
    resetTrash();

    if (std::shared_ptr<KGameAssetSound> asset = KFactory::createSound("audio/sfx/ui_transition_intro"))
        if (std::shared_ptr<ZI50::TSound> sound = asset->getSound())
            sound->Play(false, 0.0f);
    std::weak_ptr<KStage> self = mWeakThis;
    KGameLogic::getInstance()->notify(
        [self] {
            if (auto stage = std::dynamic_pointer_cast<KStageIntro>(self.lock()))
                stage->showMessage();
        },
        0, mWeakThis, 1, ZI50::str());

    resetVenuePostLocations();
}

void KStageIntro::showMessage()
{
    if (mIntroDialog)
        mIntroDialog->showIntroMessage();
}

KStageEndlessIntro::KStageEndlessIntro() : mIntroDialog(nullptr) {}

KStageEndlessIntro::~KStageEndlessIntro() {}

void KStageEndlessIntro::loadGame()
{
    KStage::loadGame();
    startFirstShift();
}

void KStageEndlessIntro::showMessage()
{
    if (mIntroDialog)
        mIntroDialog->showIntroMessage();
}
