// KStage: the scene assembly (loadGame), the sprite layers, the containers
// and the re-adds that order the scene, the venue effects, and the merge of
// the still posts into the board's background.
// Depends on stage.h, board/map.h, the posts, the characters, the HUD, the
// lobby queue, the actions queue, background.h, stats.h, the effect pool
// and the window manager's script.
#include "tarrowin/stage/stage.h"
#include "addons/fxsprite/fxfactory.h"
#include "addons/fxsprite/fxsprite.h"
#include "cv/dbg.h"
#include "cv/luatable.h"
#include "cv/particlesystem.h"
#include "cv/script.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/grouplayout.h"
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/hud/gamehud.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/dogfoodbag.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/newspaperpost.h"
#include "tarrowin/posts/pillowpost.h"
#include "tarrowin/posts/radio.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/posts/towelpost.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/posts/wakeupphone.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/stage/background.h"
#include "tarrowin/level/stats.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <list>
#include <memory>
#include <vector>

namespace {

// The lobby column where the heroine waits when a level starts. The fourth
// hotel's queue stands on column 29 (its four places run from the entrance on
// the left to about column 43): she waits right of its last place, by the
// luggage. In the third hotel column 29 is the fourth luggage place on the
// rug: she waits by the left lift, before the mop.
int heroineStartColumn(int venue)
{
    switch (venue) {
    case 3: return 5;
    case 4: return 46;
    default: return 29;
    }
}

// A Lua global table's "x" and "y"; false (and a debug line) without one.
bool scriptPoint(const char* name, ZI50::TVec2* p)
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TScript* script = manager ? manager->GetScript() : nullptr;
    std::unique_ptr<ZI50::TLuaTable> table(script ? script->GetGlobalTable(name) : nullptr);
    if (!table) {
        ZI50::cvWriteDbg("Warning: the venue script has no table \"%s\"; that effect is left out", name);
        return false;
    }
    p->x = (float)table->GetNumber("x", 0);
    p->y = (float)table->GetNumber("y", 0);
    return true;
}

std::shared_ptr<TFxSprite> effectAt(const char* spec, ZI50::TVec2 p)
{
    std::shared_ptr<TFxSprite> fx = KFxFactory::getInstance()->getFXSprite(spec, false).lock();
    if (!fx)
        return fx;
    fx->mParticleOrigin = ZI50::TVec3(p.x, p.y, 1);
    return fx;
}

std::string numbered(const char* base, int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", base, i);
    return name;
}

} // namespace

// --- loadGame ---

void KStage::loadGame()
{
    mEffectsLayer = KFactory::addGenericEntity(shared_from_this());
    mBackground = std::make_shared<KBackground>();
    loadPhantomLayer();
    loadToppestLayer();
    loadRoomSignContainer();
    addEntity(mBackground);
    loadMap(true);
    // The peeking lady stands on the board's floor behind what stands on
    // it: a post at the screen's edge stays in sight while she peeks.
    loadMisteriousLady();
    // The heroine's cart: placed in the scene with her (keepHeroineOverFurniture).
    mCartLayer = KFactory::addGenericEntity(nullptr);
    loadObstacleContainer();
    loadDogFoodContainer();
    loadSwitchContainer();
    // A level's own: the door labels over the guests.
    loadCustomerContainer();
    mDoorLabelLayer = newContainer();
    loadBubbleLayer();
    loadTrashContainer();
    loadLevelFile(true);
    resetPhantomLayer();
    resetCloset();
    resetNewspaperPost();
    resetTrash();
    loadRadioContainer();
    resetCustomerContainer();
    resetBubbleLayer();
    loadOlvi(ZI50::TVec2(0, (float)heroineStartColumn(mVenue)));
    mLobbyCounter = std::make_shared<KGameEntity>();
    addEntity(mLobbyCounter);
    loadTorvek();
    showLobby(0);
    resetDoorSignContainer();
    resetBufferTable();
    loadTrash();
    if (mVenue != 3)
        resetTrash();
    reAdd(mEffectsLayer);
    mLuggageLayer = KFactory::addGenericEntity(shared_from_this());
    if (mWakeUpPhone) {
        removeEntity(mWakeUpPhone);
        mWakeUpPhone.reset();
    }
    loadUpgrades();
    startBoughtDispensers();
    if (mMap)
        mMap->buildMap("", "", "", "");
    if (mVenue != 3)
        resetFruitPost();
    loadActionsQueue();
    if (mVenue == 3) {
        reAdd(olviEntity());
        reAdd(mLobbyCounter);
        if (mWakeUpPhone)
            reAdd(mWakeUpPhone);
        reAdd(mTorvekContainer);
        reAdd(mLuggageLayer);
        reAdd(mActionsQueue);
        keepTorvekUnderGuests();
    }
    KStats::GetInstance()->resetStats(0);
    playMusic();
    if (mMap)
        mMap->reorderSpritesLayers();
    mBlackOutLayer = KFactory::addGenericEntity(shared_from_this());
    resetToppestLayer();
    loadHud();
    mCustomerQueue = std::make_shared<KCustomersQueue>(grouplayout::lobbyQueueBase(mVenue),
                                                       grouplayout::lobbyQueueStep(mVenue), 3, mHud);
    addEntity(mCustomerQueue);
    loadScores();
    mEmptyLayer = std::make_shared<KGameEntity>();
    addEntity(mEmptyLayer);
    mEmptyLayer->setSprite(KFactory::createSprite(ZI50::str()));
    // A room of the level that wants a fruit basket lights the post at once.
    checkHighLightFruitPost();
    resetVenuePostLocations();
    loadAmbientEffects();
    keepHeroineOverFurniture();
    keepLabelsOverHeroine();
}

void KStage::keepHeroineOverFurniture()
{
    const std::shared_ptr<KGameEntity> olvi = olviEntity();
    if (!olvi || olvi->getEntityParent().get() != this)
        return;
    std::vector<std::shared_ptr<KGameEntity>> furniture = {mLobbyCounter,  mCloset,        mTrashContainer,
                                                           mMopPost,       mFruitPost,     mNewspaperPost,
                                                           mDogFoodContainer, mRadioContainer, mWakeUpPhone};
    if (mCloset) {
        furniture.push_back(mCloset->getTowelPost());
        furniture.push_back(mCloset->getPillowPost());
    }
    for (const auto& dispenser : mBeverageDispensers)
        furniture.push_back(dispenser);
    // Those drawn after her go just under her, in the order they had.
    bool after = false;
    for (const std::shared_ptr<KGameEntity>& child : getChildren()) {
        if (child == olvi) {
            after = true;
            continue;
        }
        if (!after || std::find(furniture.begin(), furniture.end(), child) == furniture.end())
            continue;
        removeEntity(child);
        addBeforeEntity(child, olvi);
    }
    keepCartInTheCorridor(furniture);
}

void KStage::keepCartInTheCorridor(const std::vector<std::shared_ptr<KGameEntity>>& furniture)
{
    const std::shared_ptr<KGameEntity> olvi = olviEntity();
    if (!mCartLayer || !olvi || olvi->getEntityParent().get() != this)
        return;
    // She and her cart stand in the corridor, in front of the doors (the
    // board), the closets, posts and switches; the cart under the guests,
    // their door labels and bubbles, which it must not hide.
    std::shared_ptr<KGameEntity> above = olvi;
    for (const std::shared_ptr<KGameEntity>& child : getChildren())
        if (child == mCustomerContainer || child == olvi) {
            above = child;
            break;
        }
    addBeforeEntity(mCartLayer, above);
    // The furniture drawn between the cart and her goes under the cart (the
    // manor's buffet alcove too, which she stands in front of).
    bool after = false;
    for (const std::shared_ptr<KGameEntity>& child : getChildren()) {
        if (child == olvi)
            break;
        if (child == mCartLayer) {
            after = true;
            continue;
        }
        const bool under = child == mBuffetTable ||
                           (child != mLobbyCounter && std::find(furniture.begin(), furniture.end(), child) != furniture.end());
        if (!after || !under)
            continue;
        removeEntity(child);
        addBeforeEntity(child, mCartLayer);
    }
}

void KStage::keepLabelsOverHeroine()
{
    const std::shared_ptr<KGameEntity> olvi = olviEntity();
    if (!olvi || olvi->getEntityParent().get() != this)
        return;
    // On a full floor she rests in front of a group: its bubble and its
    // door's number and stars are the player's to read, so they go just over
    // her, the bubbles over the labels (the hearts hang in the topmost layer).
    const std::list<std::shared_ptr<KGameEntity>> children = getChildren();
    const auto her = std::find(children.begin(), children.end(), olvi);
    std::shared_ptr<KGameEntity> next;
    for (auto it = std::next(her); it != children.end() && !next; ++it)
        if (*it != mDoorLabelLayer && *it != mBubbleLayer)
            next = *it;
    for (const std::shared_ptr<KGameEntity>& layer : {mDoorLabelLayer, mBubbleLayer}) {
        if (!layer || std::find(children.begin(), her, layer) == her)
            continue;
        removeEntity(layer);
        if (next)
            addBeforeEntity(layer, next);
        else
            addEntity(layer);
    }
}

void KStage::resetVenuePostLocations()
{
    if (mNewspaperPost)
        mNewspaperPost->resetLocation();
    if (mMopPost)
        mMopPost->resetLocation();
    if (mBuffetTable)
        mBuffetTable->resetLocations();
    if (mDogFoodBag)
        mDogFoodBag->resetLocation();
    if (mFruitPost)
        mFruitPost->resetLocation();
    if (mCloset) {
        if (mCloset->getPillowPost())
            mCloset->getPillowPost()->resetLocation();
        if (mCloset->getTowelPost())
            mCloset->getTowelPost()->resetLocation();
    }
    if (!mBeverageDispensers.empty())
        mBeverageDispensers.front()->resetLocation();
    if (mTrash)
        mTrash->resetLocation();
    if (mWakeUpPhone) {
        mWakeUpPhone->resetLocation();
        if (mVenue == 5)
            reAdd(mWakeUpPhone);
    }
    if (mRadio)
        mRadio->resetLocation();
    for (const auto& post : mBlackOutSwitches)
        post->resetLocation();
    for (const auto& post : mFireAlarmSwitches)
        post->resetLocation();
}

void KStage::loadAmbientEffects()
{
    if (mVenue == 4 && mAmbientFx) {
        for (int i = 1; i <= 8; ++i) {
            ZI50::TVec2 p;
            if (!scriptPoint(numbered("fire", i).c_str(), &p))
                continue;
            std::shared_ptr<TFxSprite> fire = effectAt("hotel/fx/fire.lua", p);
            if (!fire)
                continue;
            addToPhantomLayer(fire);
            if (i >= 4 && i <= 6 && fire->GetParticleSystem().GetScript())
                fire->GetParticleSystem().GetScript()->DoLuaString("gTall = 2;");
        }
    }
    if (mVenue == 5 && mAmbientFx) {
        mBatsLayer = std::make_shared<KGameEntity>();
        mBatsLayer->setSprite(KFactory::createSprite(ZI50::str()));
        for (int j = 1; j <= 8; ++j) {
            ZI50::TVec2 p;
            if (!scriptPoint(numbered("bat", j).c_str(), &p))
                continue;
            std::shared_ptr<KGameAnimatedSprite> bat = KFactory::createAnim("hotel/venues/bat.xml");
            bat->SetVisible(true);
            bat->setLocation(p);
            addToToppestLayer(bat);
            bat->Play("main");
            if (j >= 6) {
                haunted_animated_sprites haunted;
                haunted.sprite = bat;
                haunted.center = p;
                haunted.step = ZI50::TVec2(0.2f, 0.5f);
                mHauntedBats.push_back(haunted);
            }
        }
        for (int k : {8, 9}) {
            ZI50::TVec2 p;
            if (scriptPoint(numbered("candle", k).c_str(), &p))
                if (std::shared_ptr<TFxSprite> glow = effectAt("hotel/fx/glow.lua", p))
                    addToToppestLayer(glow);
        }
        if (auto batter = effectAt("hotel/fx/batter.lua", ZI50::TVec2((float)kScaled(850), (float)kScaled(650))))
            mBatsLayer->getSprite()->AddChild(batter);
        addEntity(mBatsLayer);
    }
    if (mVenue == 1) {
        std::shared_ptr<TFxSprite> drift =
            effectAt("hotel/fx/smoothmove.lua", ZI50::TVec2((float)kScaled(220), (float)kScaled(50)));
        mSmoothMoveFx = drift;
        if (drift)
            addToPhantomLayer(drift);
    }
}

// --- sprite layers ---

namespace {
void addToLayer(const std::shared_ptr<KGameEntity>& layer, const std::shared_ptr<ZI50::TSprite>& sprite)
{
    if (!layer || !layer->getSprite() || !sprite)
        return;
    layer->getSprite()->RemoveChild(sprite);
    layer->getSprite()->AddChild(sprite);
}

void removeFromLayer(const std::shared_ptr<KGameEntity>& layer, const std::shared_ptr<ZI50::TSprite>& sprite)
{
    if (layer && layer->getSprite() && sprite)
        layer->getSprite()->RemoveChild(sprite);
}
} // namespace

void KStage::addToToppestLayer(const std::shared_ptr<ZI50::TSprite>& sprite)
{
    addToLayer(mToppestLayer, sprite);
}

void KStage::addToPhantomLayer(const std::shared_ptr<ZI50::TSprite>& sprite)
{
    addToLayer(mPhantomLayer, sprite);
}

void KStage::addToBubbleLayer(const std::shared_ptr<ZI50::TSprite>& sprite)
{
    addToLayer(mBubbleLayer, sprite);
}

void KStage::removeFromToppestLayer(const std::shared_ptr<ZI50::TSprite>& sprite)
{
    removeFromLayer(mToppestLayer, sprite);
}

void KStage::removeFromPhantomLayer(const std::shared_ptr<ZI50::TSprite>& sprite)
{
    removeFromLayer(mPhantomLayer, sprite);
}

void KStage::removeAllSprites()
{
    if (getSprite())
        getSprite()->RemoveChildren();
}

// --- containers ---

std::shared_ptr<KGameEntity> KStage::newContainer()
{
    return KFactory::addGenericEntity(shared_from_this());
}

void KStage::loadToppestLayer() { mToppestLayer = newContainer(); }
void KStage::loadPhantomLayer() { mPhantomLayer = newContainer(); }
void KStage::loadBubbleLayer() { mBubbleLayer = newContainer(); }
void KStage::loadCustomerContainer() { mCustomerContainer = newContainer(); }
void KStage::loadObstacleContainer() { mObstacleContainer = newContainer(); }
void KStage::loadDogFoodContainer() { mDogFoodContainer = newContainer(); }
void KStage::loadSwitchContainer() { mSwitchContainer = newContainer(); }
void KStage::loadTorvekContainer() { mTorvekContainer = newContainer(); }
void KStage::loadRadioContainer() { mRadioContainer = newContainer(); }
void KStage::loadTrashContainer() { mTrashContainer = newContainer(); }
void KStage::loadRoomSignContainer() { mRoomSignContainer = newContainer(); }

// --- re-adds ---

void KStage::reAdd(const std::shared_ptr<KGameEntity>& child)
{
    if (!child)
        return;
    // An entity has one parent: one that hangs elsewhere (a board layer)
    // leaves it, so that it is neither ticked nor offered taps twice.
    std::shared_ptr<KGameEntity> parent = child->getEntityParent();
    if (parent && parent.get() != this)
        parent->removeEntity(child);
    removeEntity(child);
    addEntity(child);
}

void KStage::resetToppestLayer() { reAdd(mToppestLayer); }
void KStage::resetPhantomLayer() { reAdd(mPhantomLayer); }
void KStage::resetBubbleLayer() { reAdd(mBubbleLayer); }
void KStage::resetCustomerContainer()
{
    reAdd(mCustomerContainer);
    reAdd(mDoorLabelLayer);
}
void KStage::resetDoorSignContainer() { reAdd(mRoomSignContainer); }
void KStage::resetTrash() { reAdd(mTrashContainer); }
void KStage::resetNewspaperPost() { reAdd(mNewspaperPost); }
void KStage::resetFruitPost() { reAdd(mFruitPost); }
void KStage::resetWakeUpPhone() { reAdd(mWakeUpPhone); }

void KStage::resetCloset()
{
    if (!mCloset || !mCustomerContainer)
        return;
    removeEntity(mCloset);
    addBeforeEntity(mCloset, mCustomerContainer);
    std::shared_ptr<KGameEntity> towels = mCloset->getTowelPost();
    std::shared_ptr<KGameEntity> pillows = mCloset->getPillowPost();
    for (const std::shared_ptr<KGameEntity>& e : {towels, pillows, mDogFoodContainer}) {
        if (!e)
            continue;
        removeEntity(e);
        addBeforeEntity(e, mCustomerContainer);
    }
}

void KStage::resetBufferTable()
{
    if (mBuffetTable)
        reAdd(mBuffetTable);
    else
        loadBufferTable(mVenue == 4 ? ZI50::TVec2(0, 68) : ZI50::TVec2(0, 53), 0, -1, -1);
    // Elsewhere the buffet is a table the heroine stands behind; the manor's
    // is an alcove in the lobby's wall over her head as she takes a dish,
    // and she stands in front of it (its ledge was drawn over her head).
    if (mVenue == 5 && mBuffetTable && mOlvi && mBuffetTable->getEntityParent().get() == this &&
        mOlvi->getEntityParent().get() == this) {
        removeEntity(mBuffetTable);
        addBeforeEntity(mBuffetTable, mOlvi);
    }
}

// --- queue and HUD ---

void KStage::loadActionsQueue()
{
    if (mActionsQueue)
        tagForRemove(mActionsQueue);
    mActionsQueue = std::make_shared<KActionsQueue>();
    addEntity(mActionsQueue);
    mActionsQueue->init();
}

void KStage::loadHud()
{
    if (mHud)
        tagForRemove(mHud);
    mHud = std::make_shared<KGameHUD>(mWeakThis.lock());
    addEntity(mHud);
    mHud->init(mLevel, mGoal, mExpert, (int)mCustomerGroups.size(), getPlayerName(), mScore);
}

// --- baking the still posts ---

void KStage::mergeGamePlayItemsLayout()
{
    bakeStillPosts(true, false);
}

void KStage::bakeStillPosts(bool withBuffet, bool reload)
{
    if (!mMap)
        return;
    std::shared_ptr<KBeverageDispenser> dispenser =
        mBeverageDispensers.empty() ? nullptr : mBeverageDispensers.front();
    std::shared_ptr<KPillowPost> pillows = mCloset ? mCloset->getPillowPost() : nullptr;
    std::shared_ptr<KTowelPost> towels = mCloset ? mCloset->getTowelPost() : nullptr;
    std::shared_ptr<KBuffetTable> buffet = withBuffet ? mBuffetTable : nullptr;
    const std::shared_ptr<KItemPost> posts[] = {mMopPost, mTrash, mFruitPost, dispenser, pillows, towels};
    if (reload)
        for (const std::shared_ptr<KItemPost>& post : posts)
            if (post)
                post->loadMainTexture();
    // The fruit and the ice machine are baked without their glow.
    if (mFruitPost)
        mFruitPost->highlight(false);
    if (dispenser)
        dispenser->highlight(false);
    // Drawing order: mop, buffet, fruit, trash, pillows, towels, the ice machine.
    // The heroine goes on walking under each picture once the background holds it.
    for (const std::shared_ptr<KItemPost>& post : posts)
        if (post)
            post->rememberPicture();
    std::list<std::shared_ptr<KGameEntity>> still;
    for (const std::shared_ptr<KGameEntity>& e : std::initializer_list<std::shared_ptr<KGameEntity>>{
             mMopPost, buffet, mFruitPost, mTrash, pillows, towels, dispenser})
        if (e)
            still.push_back(e);
    mMap->drawOnStaticBackground(still);
    for (const std::shared_ptr<KItemPost>& post : posts)
        if (post)
            post->disposeMainTexture();
    if (buffet)
        buffet->disposeMainTexture();
    if (mFruitPost)
        mFruitPost->highlight(true);
    if (dispenser)
        dispenser->highlight(true);
}
