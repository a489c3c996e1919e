// KItemPost: construction, the picture under the main sprite and its place
// on the board.
// Depends on itempost.h, stage/stage.h, board/map.h, toskel/factory.h.
#include "tarrowin/posts/itempost.h"
#include "cv/dbg.h"
#include "tarrowin/board/map.h"
#include "tarrowin/stage/stage.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"

KItemPost::KItemPost(ZI50::TVec2 location, const std::shared_ptr<KStage>& stage)
    : mItemType(ITEM_FOOD), mStage(stage), mLocation(location), mHighLighted(false)
{
    mMainSprite = KFactory::createSprite(ZI50::str());
    setSprite(mMainSprite);
}

KItemPost::~KItemPost() {}

std::shared_ptr<KMap> KItemPost::getMap() const
{
    std::shared_ptr<KStage> stage = mStage.lock();
    return stage ? stage->getMap() : std::shared_ptr<KMap>();
}

void KItemPost::init()
{
    if (mStage.expired()) {
        // The post may hang under a container or a board layer.
        for (std::shared_ptr<KGameEntity> p = getEntityParent(); p; p = p->getEntityParent()) {
            if (auto stage = std::dynamic_pointer_cast<KStage>(p)) {
                mStage = stage;
                break;
            }
        }
    }
    loadMainTexture();
    placeSprite();
}

void KItemPost::loadMainTexture()
{
    disposeMainTexture();
    ZI50::str name = pictureName();
    if (name.empty())
        return;
    std::shared_ptr<KGameSprite> picture = KFactory::createSprite(name);
    if (!picture || !picture->GetTexture()) {
        ZI50::cvWriteDbg("Warning: post picture \"%s\" is missing; the post is not drawn", name.c_str());
        return;
    }
    // Drawn centred on the main sprite; each post's offset sets it on the
    // floor line (the board point lies 128 pixels above the feet).
    mMainSprite->AddChild(picture);
}

void KItemPost::disposeMainTexture()
{
    if (mMainSprite)
        mMainSprite->RemoveChildren();
}

void KItemPost::placeSprite()
{
    std::shared_ptr<KMap> map = getMap();
    if (!map)
        return;
    ZI50::TVec2 p = map->calculatePosition((int)mLocation.x, (int)mLocation.y);
    mMainSprite->setLocation(p + mSpriteOffset);
}
