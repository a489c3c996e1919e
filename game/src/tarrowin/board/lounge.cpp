// KMap: the lounge's use (free or taken, the newspaper lying on it, the guests
// reading on its seats), the tap and hover on the rest area that send the
// heroine there, the curtain test of the haunted bats and the counter level.
// The lounge's seats and decor are built by setRestLevel (map_decor.cpp).
// Main thread only. Depends on map.h, level/stageservices.h, level/heroine.h.
#include "tarrowin/board/map.h"
#include "cv/dbg.h"
#include "tarrowin/level/heroine.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"

namespace {
// Where the newspaper lies on each venue's lounge table, from the lounge's
// own point (design pixels, venue 1 first).
const float kNewspaperOffset[5][2] = {{0, 0}, {50, 5}, {0, -30}, {-25, 0}, {10, -5}};
const int kNewspaperLift = 50;
// The curtain's opening frames; the bats wait while it opens.
const int kCurtainOpenFrames = 15;
const int kCursorArrowHand = 1;

bool hitsLayer(const std::shared_ptr<KGameEntity>& layer, int x, int y)
{
    if (!layer || !layer->getSprite())
        return false;
    return layer->getSprite()->HitTest(ZI50::TPoint(x, y), ZI50::TDrawSpec(), -1, -1);
}
} // namespace

bool KMap::hasLounge() const
{
    std::shared_ptr<hotel_recreation_area_t> lounge = getRecreationArea(RECREATION_LOUNGE);
    return lounge && lounge->location.floor != -1 && lounge->location.column != -1 && mRestArea &&
           mRestArea->getSprite();
}

bool KMap::isAvalibleLounge() const
{
    if (!hasLounge())
        return false;
    std::shared_ptr<hotel_recreation_area_t> lounge = getRecreationArea(RECREATION_LOUNGE);
    return lounge->available && lounge->hasNewspaper;
}

void KMap::setLoungeAvalible(bool available)
{
    // Only a group going to or leaving the lounge calls this; without a
    // lounge there is nothing to mark.
    if (std::shared_ptr<hotel_recreation_area_t> lounge = getRecreationArea(RECREATION_LOUNGE))
        lounge->available = available;
    else
        ZI50::cvWriteDbg("setLoungeAvalible: the board has no lounge");
}

bool KMap::setLoungeNews(bool on)
{
    if (!hasLounge())
        return false;
    std::shared_ptr<hotel_recreation_area_t> lounge = getRecreationArea(RECREATION_LOUNGE);
    if (lounge->hasNewspaper == on)
        return false;
    lounge->hasNewspaper = on;
    std::shared_ptr<ZI50::TSprite> layer = mLounge ? mLounge->getSprite() : nullptr;
    if (on) {
        lounge->newspaper = KFactory::createSprite("hotel/items/newspaper");
        const int venue = std::max(1, std::min(5, getStageVenue()));
        const ZI50::TVec2 offset((float)kScaled(kNewspaperOffset[venue - 1][0]),
                                 (float)kScaled(kNewspaperOffset[venue - 1][1]));
        lounge->newspaper->setLocation(calculatePosition(lounge->location.floor, lounge->location.column) +
                                       ZI50::TVec2(0.0f, (float)kScaled(kNewspaperLift)) + offset);
        if (layer)
            layer->AddChild(lounge->newspaper);
    } else if (layer && lounge->newspaper) {
        layer->RemoveChild(lounge->newspaper);
    }
    return true;
}

void KMap::putNewspaperBack()
{
    // The lounge layer was rebuilt (a rest-area upgrade): a newspaper lying
    // there stays visible on the new one.
    std::shared_ptr<hotel_recreation_area_t> lounge = getRecreationArea(RECREATION_LOUNGE);
    if (lounge && lounge->hasNewspaper && lounge->newspaper && mLounge && mLounge->getSprite())
        mLounge->getSprite()->AddChild(lounge->newspaper);
}

void KMap::setCustomerAnimNewsPaper(const std::shared_ptr<KGameAnimatedSprite>& first,
                                    const std::shared_ptr<KGameAnimatedSprite>& second, int seat, bool side)
{
    if (seat < 0 || seat >= (int)mRestSprites.size() || !mRestSprites[seat] || !mLounge || !mLounge->getSprite()) {
        ZI50::cvWriteDbg("setCustomerAnimNewsPaper: the lounge has no seat %d", seat);
        return;
    }
    const std::shared_ptr<KGameSprite>& chair = mRestSprites[seat];
    const ZI50::TVec2 p = chair->getLocation();
    const ZI50::TVec2 off((float)kScaled(side ? 10 : -10), (float)kScaled(-8));
    if (first)
        first->setLocation(p + off);
    if (second)
        second->setLocation(p);
    // The seat is drawn over the reader and the newspaper: all three share
    // the seat's drawing layer, so the order of adding decides.
    std::shared_ptr<ZI50::TSprite> layer = mLounge->getSprite();
    layer->RemoveChild(chair);
    for (const auto& sprite : {second, first}) {
        if (!sprite)
            continue;
        sprite->SetLayer(chair->mLayer, false);
        layer->AddChild(sprite);
    }
    layer->AddChild(chair);
}

void KMap::removeCustomerAnimNewsPaper(const std::shared_ptr<KGameAnimatedSprite>& first,
                                       const std::shared_ptr<KGameAnimatedSprite>& second)
{
    if (!mLounge || !mLounge->getSprite())
        return;
    for (const auto& sprite : {first, second})
        if (sprite)
            mLounge->getSprite()->RemoveChild(sprite);
}

bool KMap::isAnimatingCourtain() const
{
    return mCurtain && mCurtain->GetCurrentFrame() < kCurtainOpenFrames;
}

void KMap::setCounterLevel(int level)
{
    if (std::shared_ptr<KStageServices> stage = std::dynamic_pointer_cast<KStageServices>(getEntityParent()))
        stage->showLobby(level);
}

bool KMap::hitsLounge(int x, int y) const
{
    // The lounge's pictures reach over neighbouring rooms (a laundry beside
    // the sofa): a room's own touch area wins, so the board leaves it the tap.
    if (hitTestRooms(x, y))
        return false;
    return hitsLayer(mRestArea, x, y) || hitsLayer(mLounge, x, y) || hitsLayer(mFireplaceLayer, x, y);
}

bool KMap::onMouseDown(int x, int y)
{
    if (!hasLounge() || !hitsLounge(x, y))
        return false;
    std::shared_ptr<KStageServices> stage = std::dynamic_pointer_cast<KStageServices>(getEntityParent());
    std::shared_ptr<KHeroine> olvi = stage ? stage->getHeroine() : nullptr;
    if (!olvi)
        return true;
    const hotel_location_t at = getRecreationAreaLoc(RECREATION_LOUNGE);
    std::weak_ptr<KHeroine> weak = olvi;
    olvi->setWalkByClick(
        at.floor, at.column,
        [weak] {
            if (std::shared_ptr<KHeroine> heroine = weak.lock())
                heroine->onLoungeDestiny();
        },
        calculatePosition(at.floor, at.column), false);
    return true;
}

bool KMap::onMouseMove(int x, int y)
{
    if (!hasLounge() || !hitsLounge(x, y))
        return false;
    KGameCursor::ChangeCursor(kCursorArrowHand);
    return true;
}
