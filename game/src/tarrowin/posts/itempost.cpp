// KItemPost: construction, the picture under the main sprite and its place
// on the board or from the scripts, taps and hover, the heroine's walk to
// the post and the highlight's pulse.
// Depends on itempost.h, level/stageservices.h, level/actionsqueue.h (refusals), board/map.h, level/heroine.h,
// effects/spriteeffects.h, toskel (factory, cursor, Lua state).
#include "tarrowin/posts/itempost.h"
#include "cv/dbg.h"
#include "tarrowin/board/map.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/level/heroine.h"
#include "tarrowin/effects/spriteeffects.h"
#include "tarrowin/level/stageservices.h"
#include "tarrowin/posts/postcommon.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <cmath>

void kShowBoardPicture(KGameEntity& entity, const std::shared_ptr<KMap>& map, ZI50::TVec2 location,
                       const ZI50::str& name, ZI50::TVec2 designOffset)
{
    if (!map || !entity.getSprite())
        return;
    std::shared_ptr<KGameSprite> picture = KFactory::createSprite(name);
    if (!picture->GetTexture()) {
        ZI50::cvWriteDbg("Warning: picture \"%s\" is missing; that object is not drawn", name.c_str());
        return;
    }
    entity.getSprite()->AddChild(picture);
    ZI50::TVec2 p = map->calculatePosition((int)location.x, (int)location.y);
    entity.getSprite()->setLocation(
        p + ZI50::TVec2((float)kScaled(designOffset.x), (float)kScaled(designOffset.y)));
}

namespace {
// The cursor shown while a guest group is being dragged: posts leave it be.
const int kPostDragCursor = 3;
const int kPostHandCursor = 1;
// The floors of a board (0 the lobby) and the first column a walk may end on.
const int kTopFloor = 3;
const int kFirstStandColumn = 3;
// How far below the feet line the lobby's front floor reaches (pixels).
const int kFrontFloor = kScaled(70);
} // namespace

KItemPost::KItemPost(ZI50::TVec2 location, const std::shared_ptr<KStageServices>& stage)
    : mItemType(ITEM_FOOD), mStage(stage), mLocation(location), mHighLighted(false)
{
    mMainSprite = KFactory::createSprite(ZI50::str());
    setSprite(mMainSprite);
}

KItemPost::~KItemPost() {}

std::shared_ptr<KMap> KItemPost::getMap() const
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    return stage ? stage->getMap() : std::shared_ptr<KMap>();
}

void KItemPost::init()
{
    if (mStage.expired()) {
        // The post may hang under a container or a board layer.
        for (std::shared_ptr<KGameEntity> p = getEntityParent(); p; p = p->getEntityParent()) {
            if (auto stage = std::dynamic_pointer_cast<KStageServices>(p)) {
                mStage = stage;
                break;
            }
        }
    }
    loadMainTexture();
    setSpriteLocation();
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
    // Drawn centred on the main sprite; each post's offset lifts it onto its spot.
    mMainSprite->AddChild(picture);
}

void KItemPost::disposeMainTexture()
{
    if (mMainSprite)
        mMainSprite->RemoveChildren();
}

void KItemPost::setSpriteLocation()
{
    std::shared_ptr<KMap> map = getMap();
    if (!map)
        return;
    ZI50::TVec2 p = map->calculatePosition((int)mLocation.x, (int)mLocation.y);
    mMainSprite->setLocation(p + mSpriteOffset);
}

void KItemPost::resetLocation()
{
    ZI50::TVec2 p;
    if (!kPostPoint(mStage.lock(), scriptTableName(), &p))
        return;
    // The scripts give final screen points: no scale, no offset.
    mMainSprite->setLocation(p);
}

namespace {
void growFrame(ZI50::TRect* frame, const std::shared_ptr<ZI50::TSprite>& sprite, const ZI50::TSprite* glow)
{
    if (!sprite || sprite.get() == glow || !sprite->IsVisible())
        return;
    if (sprite->GetTexture()) {
        const ZI50::TRect r = sprite->GetScreenRect(0);
        if (!r.IsEmpty()) {
            if (frame->IsEmpty())
                *frame = r;
            else
                frame->Union(*frame, r);
        }
    }
    for (const auto& child : sprite->mChildren)
        growFrame(frame, child, glow);
}
} // namespace

ZI50::TRect KItemPost::pictureFrame() const
{
    ZI50::TRect frame;
    growFrame(&frame, mMainSprite, mHighLightSp.get());
    return frame;
}

void KItemPost::rememberPicture()
{
    const ZI50::TRect frame = pictureFrame();
    if (!frame.IsEmpty())
        mPictureFrame = frame;
}

ZI50::TVec2 KItemPost::standUnderPicture() const
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KHeroine> olvi = stage ? stage->getHeroine() : nullptr;
    if (!olvi)
        return mLocation;
    return standUnderPicture([olvi](int floor, int column) { return olvi->feetAt(floor, column); });
}

ZI50::TVec2 KItemPost::standUnderPicture(const std::function<ZI50::TVec2(int, int)>& feetAt) const
{
    ZI50::TRect frame = standFrame();
    if (frame.IsEmpty())
        frame = mPictureFrame;
    std::shared_ptr<KMap> map = getMap();
    if (frame.IsEmpty() || !feetAt || !map)
        return mLocation;
    const float middle = (frame.left + frame.right) / 2.0f;
    // A picture stands on its floor's feet line, hangs on the wall above it
    // or stands on the lobby's front floor: its foot lies at most this far
    // below that line.
    const float foot = (float)frame.bottom - (float)kFrontFloor;
    int bestFloor = -1, bestColumn = -1;
    float bestLine = 0;
    for (int floor = 0; floor <= kTopFloor; ++floor) {
        const int first = std::max(map->getFirstColumn(floor), kFirstStandColumn);
        const int last = map->getLastColumn(floor);
        int column = -1;
        float distance = 0;
        for (int c = first; c <= last; ++c) {
            const float d = std::fabs(feetAt(floor, c).x - middle);
            if (column < 0 || d < distance)
                column = c, distance = d;
        }
        // A floor that ends before the picture cannot be its floor.
        if (column < 0 || distance > (frame.right - frame.left) / 2.0f)
            continue;
        // The nearest feet line at or below the foot: the floors' lines rise
        // as the floors go up.
        const float line = feetAt(floor, column).y;
        if (line >= foot && (bestFloor < 0 || line < bestLine))
            bestFloor = floor, bestColumn = column, bestLine = line;
    }
    if (bestFloor < 0) {
        ZI50::cvWriteDbg("Warning: no floor under the post's picture at (%d, %d); the walk goes to its board place",
                         frame.left, frame.top);
        return mLocation;
    }
    return ZI50::TVec2((float)bestFloor, (float)bestColumn);
}

std::function<void()> KItemPost::getOnDestiy()
{
    ZI50::cvWriteDbg("Warning: post at (%d, %d) has no arrival of its own; the heroine only walks there",
                     (int)mLocation.x, (int)mLocation.y);
    return {};
}

// --- input ---

bool KItemPost::onMouseDown(int x, int y)
{
    if (!isOverMouse(x, y) || !activeInput())
        return false;
    mPressedAt = ZI50::TVec2((float)x, (float)y);
    onClick();
    return true;
}

bool KItemPost::onMouseMove(int x, int y)
{
    if (!isOverMouse(x, y) || !activeInput())
        return false;
    if (KGameCursor::IsCursor(kPostDragCursor))
        return false;
    KGameCursor::ChangeCursor(kPostHandCursor);
    return true;
}

bool KItemPost::refusesTap(int x, int y, KRefusal* why)
{
    if (!isOverMouse(x, y) || activeInput())
        return false;
    if (why)
        *why = idleRefusal();
    return true;
}

KRefusal KItemPost::idleRefusal() const
{
    return KRefusal::kNothingToDo;
}

void KItemPost::onClick()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KHeroine> olvi = stage ? stage->getHeroine() : nullptr;
    if (!olvi)
        return;
    // Fractional board locations are truncated toward zero.
    const int floor = (int)locGoOlvi().x;
    const int column = (int)locGoOlvi().y;
    std::function<void()> onArrive = getOnDestiy();
    std::shared_ptr<KActionsQueue> queue = stage->getActionsQueue();
    const int before = queue ? queue->getActionCount() : 0;
    olvi->setWalkByClick(floor, column, onArrive ? onArrive : [] {}, markPoint(), false);
    // Queued (not refused, nor done at once): the tap goes to this post, so
    // that a second tap right behind it is known as a repeat.
    if (queue && queue->getActionCount() > before)
        queue->setLastActionPost(this);
}

ZI50::TVec2 KItemPost::markPoint() const
{
    // The mark (32 pixels a side) is centred where the finger came down: the
    // post's own point can lie on a neighbour (a closet's pillow shelf has
    // the towel shelf's), where the mark read as a tap on that.
    if (mPressedAt.x >= 0)
        return mPressedAt - ZI50::TVec2((float)kScaled(16), (float)kScaled(16));
    return mMainSprite->getLocation();
}

// --- highlight ---

void KItemPost::setHighLightSp(const ZI50::str& name)
{
    // A picture shown now makes way for the new one, which keeps the state.
    const bool shown = mHighLighted;
    if (shown)
        highlight(false);
    mHighLightSp = KFactory::createSprite(name);
    if (shown)
        highlight(true);
}

void KItemPost::highlight(bool on)
{
    if (!mHighLightSp || on == mHighLighted)
        return;
    if (on && !activeHighLight())
        return;
    // The pulse belongs to the post (a post is always held by a shared pointer).
    std::shared_ptr<KGameEntity> self = weak_from_this().lock();
    if (on) {
        mMainSprite->AddChild(mHighLightSp);
        mHighLightSp->setLocation(mMainSprite->getLocation());
        if (self)
            spriteeffects::startFadeInOut(self, mHighLightSp, kHighlightInterval, kHighlightStep, 1.0f, kHighlightMin,
                                          -1);
    } else {
        if (self)
            spriteeffects::stopFadeInOut(self);
        mMainSprite->RemoveChild(mHighLightSp);
    }
    mHighLighted = on;
}
