// KMopPost: set-up, lending and taking back the mop, the upgrade pictures.
// Depends on moppost.h, postcommon.h, level/stageservices.h, level/actionsqueue.h (refusals), level/heroine.h,
// toskel (factory, sprites).
#include "tarrowin/posts/moppost.h"
#include "tarrowin/level/heroine.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/posts/postcommon.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"

namespace {
// The picture name of an upgrade level: level 0 has no suffix.
ZI50::str levelName(const char* base, int level)
{
    return level > 0 ? ZI50::str(base) + ZI50::str::getFormattedUnsafe("%d", level) : ZI50::str(base);
}
} // namespace

KMopPost::KMopPost(ZI50::TVec2 location) : KItemPost(location) {}

std::shared_ptr<KHeroine> KMopPost::heroine() const
{
    std::shared_ptr<KStageServices> stage = getStage();
    return stage ? stage->getHeroine() : nullptr;
}

void KMopPost::init()
{
    mReady = false;
    KItemPost::init();
    mSelf = std::static_pointer_cast<KMopPost>(shared_from_this());
    mItemType = ITEM_MOP;
    mSpriteOffset = kUnits(0, 55);
    mMopSprite = KFactory::createSprite("hotel/items/mop");
    mMainSprite->AddChild(mMopSprite);
    mMopSprite->SetVisible(false);
    setHighLightSp("hotel/items/mopselect");
    mPictureSprite = KFactory::createSprite("hotel/items/mop_c");
    mMainSprite->AddChild(mPictureSprite);
    setSpriteLocation();
    mPictureSprite->setLocation(mMainSprite->getLocation());
    mLevel = 0;
    initTouchArea("mop_area");
    mReady = true;
}

bool KMopPost::onMouseDown(int x, int y)
{
    if (!activeInput())
        return false;
    return KItemPost::onMouseDown(x, y);
}

bool KMopPost::activeInput()
{
    if (mHighLighted)
        return true;
    std::shared_ptr<KHeroine> olvi = heroine();
    return olvi && olvi->isCarryingItem(ITEM_MOP, -1);
}

bool KMopPost::activeHighLight()
{
    std::shared_ptr<KHeroine> olvi = heroine();
    return !olvi || !olvi->isCarryingItem(ITEM_MOP, -1);
}

KRefusal KMopPost::idleRefusal() const
{
    std::shared_ptr<KHeroine> olvi = heroine();
    return olvi && olvi->isCarryingItem(ITEM_MOP, -1) ? KRefusal::kHasMop : KRefusal::kMopNotNeeded;
}

std::function<void()> KMopPost::getOnDestiy()
{
    std::shared_ptr<KHeroine> olvi = heroine();
    if (olvi && olvi->isCarryingItem(mItemType, -1)) {
        std::weak_ptr<KMopPost> weak = mSelf;
        std::function<void()> fetch = kOnPostDestiny(mSelf.lock());
        return [weak, fetch] {
            std::shared_ptr<KMopPost> post = weak.lock();
            std::shared_ptr<KHeroine> olvi = post ? post->heroine() : nullptr;
            if (!olvi)
                return;
            // The mop went back on its own on her way (the last water
            // mopped): what the tap asked for is done. Thrown into the bin
            // or needed again: the post's own answer now. Still held while
            // guests ask for it: she keeps it (a player who cannot see that
            // she holds it taps the post to fetch it for them, and their door
            // tapped next would find her without it).
            if (olvi->isCarryingItem(ITEM_MOP, -1) && olvi->guestsAskForMop())
                olvi->actionDone();
            else if (olvi->isCarryingItem(ITEM_MOP, -1))
                post->restoreItem();
            else if (!post->activeInput())
                olvi->actionDone();
            else
                fetch();
        };
    }
    return kOnPostDestiny(mSelf.lock());
}

void KMopPost::takeItem()
{
    highlight(false);
    if (mMopSprite)
        mMopSprite->SetVisible(false);
    if (std::shared_ptr<KHeroine> olvi = heroine())
        olvi->changeCartDirection(false);
    kPlayPostSound("audio/sfx/sfx_pickup_bucket");
}

void KMopPost::restoreItem()
{
    if (std::shared_ptr<KHeroine> olvi = heroine())
        olvi->removeCarryingItem(mItemType, -1);
    // Brought back before the work was done: it can be fetched again.
    std::shared_ptr<KStageServices> stage = getStage();
    if (stage && stage->checkNeedsMop())
        highlight(true);
}

void KMopPost::loadMainTexture()
{
    if (!mReady)
        return;
    // Put back, not doubled: each is taken off first when it is there.
    for (const auto& sprite : {mMopSprite, mPictureSprite}) {
        if (!sprite)
            continue;
        mMainSprite->RemoveChild(sprite);
        mMainSprite->AddChild(sprite);
    }
}

void KMopPost::setLevel(int level)
{
    if (level < 0 || level > 2)
        return;
    mLevel = level;
    resetSprite(level);
}

void KMopPost::resetSprite(int level)
{
    const std::pair<std::shared_ptr<KGameSprite>, const char*> sprites[3] = {
        {mMopSprite, "hotel/items/mop"}, {mHighLightSp, "hotel/items/mopselect"}, {mPictureSprite, "hotel/items/mop_c"}};
    for (const auto& s : sprites)
        if (s.first)
            s.first->SetTexture(KFactory::createSprite(levelName(s.second, level))->GetTexture());
}
