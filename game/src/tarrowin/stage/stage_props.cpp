// KStage: the loaders of the service posts and the special characters that
// the level file, the upgrades and loadGame ask for, and the heroine.
// Depends on stage.h, board/map.h, board/obstaclejar.h, posts/*,
// characters/*, toskel/logic/gamelogic.h.
#include "tarrowin/stage/stage.h"
#include "cv/dbg.h"
#include "tarrowin/board/map.h"
#include "tarrowin/board/obstaclejar.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/characters/drimsa.h"
#include "tarrowin/characters/misteriouslady.h"
#include "tarrowin/characters/skatekid.h"
#include "tarrowin/characters/torvek.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/dogfoodbag.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/newspaperpost.h"
#include "tarrowin/posts/radio.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/posts/wakeupphone.h"
#include "toskel/logic/gamelogic.h"
#if __has_include("tarrowin/characters/olvi.h")
#include "tarrowin/characters/olvi.h"
// Set only when the heroine's header is found at build time. loadOlvi and olviEntity both test it,
// so each keeps a branch that compiles without the KOlvi type.
#define STAGE_HAS_OLVI 1
#endif

// Creates posts and characters, stores most of them in KStage's members and hangs them on the
// stage itself, in a container or in a board layer. Children added later are drawn over earlier
// ones, so the order of calls sets the first drawing order, which loadGame then corrects with its
// re-adds. The board must exist before the buffet, and the buffet before the default trash.
// Containers are made on demand, because the level file may ask for a post at different moments.
void KStage::loadMop(ZI50::TVec2 location)
{
    auto mop = std::make_shared<KMopPost>(location);
    addEntity(mop);
    mop->init();
    mMopPost = mop;
}

void KStage::loadFruitPost(ZI50::TVec2 location)
{
    auto post = std::make_shared<KFruitPost>(location);
    addEntity(post);
    post->init();
    mFruitPost = post;
}

void KStage::loadNewspaperPost(ZI50::TVec2 location)
{
    auto post = std::make_shared<KNewspaperPost>(location);
    addEntity(post);
    post->init();
    mNewspaperPost = post;
}

void KStage::loadWakeUpPhone(ZI50::TVec2 location)
{
    // One phone at most: a second request is ignored. loadGame drops the level file's phone before
    // loadUpgrades, so this test doesn't block a bought one.
    if (mWakeUpPhone)
        return;
    auto phone = std::make_shared<KWakeUpPhone>(location);
    // Bought while the level runs (the endless shift's shop), it stands
    // behind her cart like every post.
    if (mCartLayer && mCartLayer->getEntityParent().get() == this)
        addBeforeEntity(phone, mCartLayer);
    else
        addEntity(phone);
    phone->init();
    mWakeUpPhone = phone;
    // loadGame places all posts at its end through resetVenuePostLocations; a phone bought later
    // misses that pass and must be placed here.
    phone->resetLocation();
}

void KStage::loadTrash(ZI50::TVec2 location)
{
    // The old trash may hang on the stage or in mTrashContainer, so it is removed through
    // whichever parent it has.
    if (mTrash && mTrash->getEntityParent())
        mTrash->getEntityParent()->tagForRemove(mTrash);
    mTrash = std::make_shared<KTrash>(location);
    addEntity(mTrash);
    mTrash->init();
}

// The default trash, made only if the level file placed none; its place is worked out from the
// buffet's.
void KStage::loadTrash()
{
    if (mTrash)
        return;
    if (!mBuffetTable) {
        // The trash stands beside the buffet, which loadGame makes first.
        ZI50::cvWriteDbg("Warning: default trash asked for before the buffet table; none is made");
        return;
    }
    ZI50::TVec2 location = mBuffetTable->getLocation();
    // Three units less than the buffet's y, held at 0: a buffet at 53 gives 50, one at 2 gives 0.
    // Venue 3 ignores the buffet's y and takes 76.
    location.y -= 3;
    if (mVenue == 3)
        location.y = 76;
    else if (location.y < 0)
        location.y = 0;
    mTrash = std::make_shared<KTrash>(location);
    mTrash->setStage(mWeakThis);
    if (!mTrashContainer)
        loadTrashContainer();
    mTrashContainer->addEntity(mTrash);
    mTrash->init();
}

void KStage::loadDogFoodBag(ZI50::TVec2 location)
{
    if (!mDogFoodContainer)
        loadDogFoodContainer();
    // A new bag replaces the old one, whereas jars add up.
    if (mDogFoodBag)
        mDogFoodContainer->removeEntity(mDogFoodBag);
    mDogFoodBag = std::make_shared<KDogFoodBag>(location, selfPointer());
    mDogFoodContainer->addEntity(mDogFoodBag);
    mDogFoodBag->init();
}

void KStage::loadObstacleJar(ZI50::TVec2 location)
{
    if (!mObstacleContainer)
        loadObstacleContainer();
    auto jar = std::make_shared<KObstacleJar>(location, selfPointer());
    mObstacleContainer->addEntity(jar);
    jar->init();
    // needsMop goes through this list: one broken jar is enough to light the mop post.
    mObstacleJars.push_back(jar);
}

void KStage::loadBeverageDispenser(ZI50::TVec2 location)
{
    // Only built and listed here; it is neither initialised nor added to the scene at this point.
    mBeverageDispensers.push_back(std::make_shared<KBeverageDispenser>(location));
}

void KStage::loadSwitchBlackOut(ZI50::TVec2 location)
{
    auto post = std::make_shared<KSwitchPost>(location, selfPointer(), ITEM_SWITCH_BLACKOUT);
    // Listed even when there is no board to hang it on, so that resetVenuePostLocations reaches
    // each switch.
    mBlackOutSwitches.push_back(post);
    post->init();
    if (mMap && mMap->mFrontLayer)
        mMap->mFrontLayer->addEntity(post);
}

void KStage::loadSwitchFireAlarm(ZI50::TVec2 location)
{
    auto post = std::make_shared<KSwitchPost>(location, selfPointer(), ITEM_SWITCH_FIREALARM);
    mFireAlarmSwitches.push_back(post);
    post->init();
    if (mMap && mMap->mFrontLayer)
        mMap->mFrontLayer->addEntity(post);
}

void KStage::loadCloset()
{
    // The scripts place the closet's shelves in every hotel; this board place
    // is theirs only when the scripts have no point.
    mCloset = std::make_shared<KCloset>(ZI50::TVec2(0, 25));
    addEntity(mCloset);
    mCloset->init();
    mCloset->setTowels();
    mCloset->setPillows();
}

void KStage::loadRadio()
{
    // Venue 1 has no radio, and a second request keeps the first one.
    if (mRadio || mVenue == 1)
        return;
    if (!mRadioContainer)
        loadRadioContainer();
    auto radio = std::make_shared<KRadio>(ZI50::TVec2(0, 0));
    radio->setStage(mWeakThis);
    mRadioContainer->addEntity(radio);
    radio->init();
    mRadio = radio;
}

void KStage::loadBufferTable(ZI50::TVec2 location, int dish1, int dish2, int dish3)
{
    std::shared_ptr<KGameEntity> layer = mMap ? mMap->mTopLayer : nullptr;
    if (!layer) {
        ZI50::cvWriteDbg("Warning: buffet table asked for before the board; none is made");
        return;
    }
    // resetBufferTable may have moved the old table from the board's top layer to the stage, so
    // its current parent is asked to remove it.
    if (mBuffetTable && mBuffetTable->getEntityParent())
        mBuffetTable->getEntityParent()->tagForRemove(mBuffetTable);
    mBuffetTable = std::make_shared<KBuffetTable>(location, selfPointer());
    layer->addEntity(mBuffetTable);
    mBuffetTable->init();
    // The first dish is always added; a negative second or third means none. With 0, -1, -1, as
    // resetBufferTable passes, the table gets one dish.
    mBuffetTable->addDish(getFoodType(dish1));
    if (dish2 >= 0)
        mBuffetTable->addDish(getFoodType(dish2));
    if (dish3 >= 0)
        mBuffetTable->addDish(getFoodType(dish3));
}

void KStage::loadTorvek()
{
    if (!mTorvekContainer)
        loadTorvekContainer();
    mTorvek = std::make_shared<KTorvek>(ZI50::TVec2(0, 20), selfPointer());
    mTorvek->init();
    mTorvekContainer->addEntity(mTorvek);
    keepTorvekUnderGuests();
}

// Must be called again after his container is re-added, since that puts it on top; loadGame does
// so in venue 3. Both containers have to be direct children of the stage, as one is placed
// relative to the other among its children.
void KStage::keepTorvekUnderGuests()
{
    // Walking or waiting in the lobby he passes behind the waiting groups,
    // never over a guest a player drags.
    if (mTorvekContainer && mCustomerContainer && mTorvekContainer->getEntityParent().get() == this &&
        mCustomerContainer->getEntityParent().get() == this)
        addBeforeEntity(mTorvekContainer, mCustomerContainer);
}

void KStage::loadMisteriousLady()
{
    mMisteriousLady = std::make_shared<KMisteriousLady>();
    addEntity(mMisteriousLady);
    mMisteriousLady->init();
}

void KStage::loadDog(ZI50::TVec2 start, ZI50::TVec2 bark, int seconds, ZI50::TVec2 exit)
{
    auto dog = std::make_shared<KDog>(start, bark, exit, selfPointer());
    addEntity(dog);
    // The delayed call holds the dog weakly: if it is gone by then, nothing happens, and the wait
    // doesn't keep it alive.
    std::weak_ptr<KDog> weakDog = dog;
    // The dog is in the scene at once but is initialised only after the delay, given in
    // milliseconds: 12 seconds become 12000.
    KGameLogic::getInstance()->notify(
        [weakDog]() {
            if (auto d = weakDog.lock())
                d->init();
        },
        seconds * 1000, mWeakThis, 1, ZI50::str());
    mDogs.push_back(dog);
}

// Delayed like the dog, but kept in no member: after this call only the scene holds the kid.
void KStage::loadSkateKid(ZI50::TVec2 start, ZI50::TVec2 target, int seconds)
{
    auto kid = std::make_shared<KSkateKid>(start, target, selfPointer());
    addEntity(kid);
    std::weak_ptr<KSkateKid> weakKid = kid;
    KGameLogic::getInstance()->notify(
        [weakKid]() {
            if (auto k = weakKid.lock())
                k->init();
        },
        seconds * 1000, mWeakThis, 1, ZI50::str());
}

void KStage::loadOlvi(ZI50::TVec2 gridLocation)
{
#ifdef STAGE_HAS_OLVI
    // A repeated call replaces the heroine, so there is one at a time.
    if (mOlvi)
        tagForRemove(mOlvi);
    mOlvi = std::make_shared<KOlvi>(gridLocation, selfPointer());
    addEntity(mOlvi);
    mOlvi->init();
    mOlvi->mElevatorPriority = true;
    mOlvi->setRouteWalking(true);
#else
    (void)gridLocation;
    ZI50::cvWriteDbg("KStage: the heroine is not part of this build; the level has none");
#endif
}

// Gives her as a plain entity, so that scene-ordering code needs no KOlvi. Null means no heroine;
// reAdd and the keep... methods then do nothing for her.
std::shared_ptr<KGameEntity> KStage::olviEntity() const
{
#ifdef STAGE_HAS_OLVI
    return mOlvi;
#else
    return nullptr;
#endif
}
