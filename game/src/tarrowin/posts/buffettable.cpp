// KBuffetTable: the counter, its dish slots, the request pulse and the tap.
// Depends on buffettable.h, postcommon.h, board/map.h, level/stageservices.h,
// level/heroine.h, effects/spriteeffects.h, toskel (factory, sprites, cursor).
#include "tarrowin/posts/buffettable.h"
#include "cv/dbg.h"
#include "tarrowin/board/map.h"
#include "tarrowin/level/heroine.h"
#include "tarrowin/effects/spriteeffects.h"
#include "tarrowin/posts/itempost.h"
#include "tarrowin/posts/postcommon.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"

namespace {
const int kDragCursor = 3;
const int kHandCursor = 1;
const int kRequestCounters = 6;
// Units between the places of two dishes on the table: the three dishes a
// level lays (plates 32 units wide) stay on the first hotel's counter, 112
// units wide, and clear of the bin beside it.
const float kDishStep = -36.0f;

// Dishes and highlights are drawn from their top-left corner.
void topLeft(const std::shared_ptr<KGameSprite>& sprite)
{
    sprite->mDrawSpec.mCenter = ZI50::TVec2(0, 0);
    sprite->mDrawSpec.mFlags |= ZI50::TDrawSpec::kUseCenter;
}
} // namespace

KBuffetTable::KBuffetTable(ZI50::TVec2 location, const std::shared_ptr<KStageServices>& stage)
    : mLocation(location), mFoodRespawnMs(6000), mStage(stage)
{
    for (int i = 0; i < kSlots; ++i) {
        mOccupied[i] = false;
        mFood[i] = 0;
        mReceiveInput[i] = true;
    }
    setSprite(std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 0));
}

KBuffetTable::~KBuffetTable() {}

void KBuffetTable::init()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KMap> map = stage ? stage->getMap() : nullptr;
    auto root = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 0);
    mCounterSprite = KFactory::createSpriteFromMap(map ? map->getPathAssetMap("counter_buffet.xml") : ZI50::str(),
                                                   "buffet_0");
    if (!mCounterSprite) {
        ZI50::cvWriteDbg("Warning: the buffet counter's picture is missing; the counter is not drawn");
        mCounterSprite = KFactory::createSprite(ZI50::str());
    }
    // The frame stands at its own place of the screen.
    root->AddChild(mCounterSprite);
    setSprite(root);
    if (map) {
        mTablePoint = map->calculatePosition((int)mLocation.x, (int)mLocation.y) +
                      ((int)mLocation.x == 0 ? kUnits(20, 60) : kUnits(0, 64));
    }
    mSelf = std::static_pointer_cast<KBuffetTable>(shared_from_this());
    mDishRequests.assign(kRequestCounters, 0);
    initTouchArea(ZI50::str::getFormattedUnsafe("dish_v%d_area", kPostVenue(stage)));
}

ZI50::str KBuffetTable::getFoodSpriteName(int food)
{
    switch (food) {
    case 1: return "hotel/dishes/dish2";
    case 2: return "hotel/dishes/dish3";
    case 3: return "hotel/dishes/dish4";
    case 5: return "hotel/characters/dog/dogfood";
    default: return "hotel/dishes/dish1";
    }
}

void KBuffetTable::addDish(int food)
{
    int slot = 0;
    while (slot < kSlots && mOccupied[slot])
        ++slot;
    if (slot == kSlots || !mCounterSprite)
        return;
    mOccupied[slot] = true;
    mFood[slot] = food;
    const ZI50::str name = getFoodSpriteName(food);
    auto dish = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 0);
    dish->SetTexture(ZI50::TTexture::Get(name));
    topLeft(dish);
    mCounterSprite->AddChild(dish);
    const ZI50::TVec2 shift = kPostVenue(mStage.lock()) == 2 ? kUnits(45, 50) : kUnits(-10, -5);
    // Each dish has its own place on the table: dishes laid
    // on one another could not be told apart nor tapped one by one. Later
    // dishes go leftwards: the first one sits at the table's right end.
    dish->setLocation(getSprite()->getLocation() + mTablePoint + shift + kUnits(kDishStep * slot, 0));
    std::shared_ptr<KGameSprite> glow = KFactory::createSprite(name + "hilight");
    mCounterSprite->AddChild(glow);
    topLeft(glow);
    glow->setLocation(dish->getLocation());
    glow->SetVisible(false);
    mDishSprites[slot] = dish;
    mHighlightSprites[slot] = glow;
}

void KBuffetTable::resetLocations()
{
    const int venue = kPostVenue(mStage.lock());
    ZI50::TVec2 p;
    if (venue < 3 || !mDishSprites[0] || !kScriptPoint(kVenueTable("dish", venue), &p))
        return;
    // The script point is the first dish's; the others keep their places in
    // the row beside it, so the dishes stay together on this counter.
    for (int slot = 0; slot < kSlots; ++slot) {
        for (const auto& sprite : {mDishSprites[slot], mHighlightSprites[slot]}) {
            if (!sprite)
                continue;
            sprite->setLocation(p + kUnits(kDishStep * slot, 0));
            if (venue == 4)
                sprite->SetLayer(1000, false);
        }
    }
}

void KBuffetTable::disposeMainTexture()
{
    if (getSprite())
        getSprite()->RemoveChildren();
}

int KBuffetTable::getFoodType(int slot) const
{
    return isSlot(slot) && mOccupied[slot] ? mFood[slot] : 0;
}

void KBuffetTable::setRecibeInput(int slot, bool on)
{
    if (isSlot(slot))
        mReceiveInput[slot] = on;
}

void KBuffetTable::highlightDish(bool on, int slot)
{
    if (!isSlot(slot) || !mHighlightSprites[slot])
        return;
    std::shared_ptr<KGameEntity> self = mSelf.lock();
    if (self)
        spriteeffects::stopFadeInOut(self);
    if (on && self)
        spriteeffects::startFadeInOut(self, mHighlightSprites[slot], KItemPost::kHighlightInterval,
                                      KItemPost::kHighlightStep, 1.0f, KItemPost::kHighlightMin, -1);
    mHighlightSprites[slot]->SetVisible(on);
}

void KBuffetTable::incrementDishRequest(int delta, int index)
{
    if (index < 0 || index >= (int)mDishRequests.size())
        return;
    const int n = mDishRequests[index];
    if (n + delta > 0 && n <= 0)
        highlightDish(true, index);
    if (n + delta <= 0 && n > 0)
        highlightDish(false, index);
    mDishRequests[index] = n + delta < 0 ? 0 : n + delta;
}

void KBuffetTable::countDishRequest(int delta, int food)
{
    incrementDishRequest(delta, slotOfFood(food));
}

int KBuffetTable::slotOfFood(int food) const
{
    for (int slot = 0; slot < kSlots; ++slot)
        if (mOccupied[slot] && mFood[slot] == food)
            return slot;
    return 0;
}

int KBuffetTable::getDishRequests(int index) const
{
    return index >= 0 && index < (int)mDishRequests.size() ? mDishRequests[index] : 0;
}

ZI50::TVec2 KBuffetTable::getOlviStandLoc() const
{
    ZI50::TVec2 stand = mLocation;
    switch (kPostVenue(mStage.lock())) {
    case 3: stand = ZI50::TVec2(3, 68); break;
    case 4: stand.y = 73; break;
    case 5: stand.y = 36; break;
    default: break;
    }
    stand.y -= 6;
    return stand;
}

bool KBuffetTable::onMouseDown(int x, int y)
{
    // The dish under the finger; elsewhere on the table the lowest dish that
    // takes taps (the table has one touch area: without this a second dish
    // could never be taken, as dishes are never used up).
    int slot = 0;
    while (slot < kSlots && !(mOccupied[slot] && mReceiveInput[slot] && kSpriteHit(mDishSprites[slot], x, y)))
        ++slot;
    if (slot == kSlots) {
        slot = 0;
        while (slot < kSlots && !(mOccupied[slot] && mReceiveInput[slot] && hitTestTouchArea(x, y)))
            ++slot;
    }
    if (slot == kSlots)
        return false;
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KHeroine> olvi = stage ? stage->getHeroine() : nullptr;
    if (!olvi)
        return true;
    std::weak_ptr<KHeroine> weak = olvi;
    const ZI50::TVec2 stand = getOlviStandLoc();
    const int column = kPostVenue(stage) == 5 ? 30 : (int)stand.y - 5;
    olvi->setWalkByClick((int)stand.x, column,
                         [weak, slot] {
                             if (std::shared_ptr<KHeroine> heroine = weak.lock())
                                 heroine->takeFood(slot, false);
                         },
                         mDishSprites[slot]->getLocation(), false);
    return true;
}

bool KBuffetTable::onMouseMove(int x, int y)
{
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!mOccupied[slot] || !mReceiveInput[slot] || !kSpriteHit(mDishSprites[slot], x, y))
            continue;
        if (KGameCursor::IsCursor(kDragCursor))
            return false;
        KGameCursor::ChangeCursor(kHandCursor);
        return true;
    }
    return false;
}

std::vector<int> KBuffetTable::getDishes() const
{
    std::vector<int> dishes;
    for (int i = 0; i < kSlots && mOccupied[i]; ++i)
        dishes.push_back(mFood[i]);
    return dishes;
}

std::shared_ptr<KGameSprite> KBuffetTable::getDishSprite(int slot) const
{
    return isSlot(slot) ? mDishSprites[slot] : nullptr;
}

std::shared_ptr<KGameSprite> KBuffetTable::getHighlightSprite(int slot) const
{
    return isSlot(slot) ? mHighlightSprites[slot] : nullptr;
}
