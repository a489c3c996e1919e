// KTrash: set-up, placement, the walk target, the dish piles and the glow.
// Depends on trash.h, postcommon.h, board/map.h, level/stageservices.h,
// level/heroine.h, toskel (factory, sprites, logic).
#include "tarrowin/posts/trash.h"
#include "tarrowin/board/map.h"
#include "tarrowin/level/heroine.h"
#include "tarrowin/posts/postcommon.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"

namespace {
// Sprite offset of a bin on the lobby floor, by venue (units); other floors
// use kUpperOffset. The scripts place the bin ("trash1"); these place it from
// its level row when they have no point. The bin's picture is centred on the
// post's point, which stands on the drawn bin, so that taps, the glow and the
// check mark of a queued trip land on it.
const float TRASH_OFFSET_FLOOR_FIRST[5][2] = {{34, 137.5f}, {50, 78.5f}, {50, 73.5f}, {90, 23.5f}, {50, 73.5f}};
const float kUpperOffset[2] = {0, 9.5f};
// Where the piles lie over the bin's picture when the scripts do not place
// them (units from the picture's centre): both rest on the lid, the second
// a little right of the first, so that either one alone or both together
// sit on the bin.
const float kPileOffset[2][2] = {{6, -23.5f}, {-4, -23.5f}};
// How often the glow looks at what the heroine carries.
const int kCheckMs = 250;
} // namespace

KTrash::KTrash(ZI50::TVec2 location) : KItemPost(location) {}

ZI50::TVec2 KTrash::spriteOffset(int venue, int floor)
{
    const int v = venue >= 1 && venue <= 5 ? venue - 1 : 0;
    return floor == 0 ? kUnits(TRASH_OFFSET_FLOOR_FIRST[v][0], TRASH_OFFSET_FLOOR_FIRST[v][1])
                      : kUnits(kUpperOffset[0], kUpperOffset[1]);
}

void KTrash::init()
{
    mBuilding = true;
    KItemPost::init();
    mBuilding = false;
    const int venue = kPostVenue(getStage());
    mSpriteOffset = spriteOffset(venue, (int)mLocation.x);
    // A rebuilt bin starts from an empty main sprite: no second set of piles.
    mMainSprite->RemoveChildren();
    mDishPiles.clear();
    std::shared_ptr<KMap> map = getMap();
    const bool straight = venue != 3 && map && map->getAngleForColumn((int)mLocation.y) == ANGLE_HORIZONTAL;
    auto bin = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
    bin->SetTexture(ZI50::TTexture::Get(straight ? "hotel/misc/trash" : "hotel/misc/trashobl"));
    mMainSprite->AddChild(bin);
    setHighLightSp(straight ? "hotel/misc/trashselect" : "hotel/misc/trashselectobl");
    for (int i = 0; i < 2; ++i) {
        std::shared_ptr<KGameSprite> pile = KFactory::createSprite("hotel/misc/trashdishesobl");
        mDishPiles.push_back(pile);
        mMainSprite->AddChild(pile);
        pile->SetVisible(false);
    }
    setSpriteLocation();
    for (int i = 0; i < 2; ++i)
        mDishPiles[i]->setLocation(mMainSprite->getLocation() + kUnits(kPileOffset[i][0], kPileOffset[i][1]));
    mFill = 0;
    updateVisualState();
    initTouchArea("trash_area");
}

void KTrash::resetLocation()
{
    const int venue = kPostVenue(getStage());
    ZI50::TVec2 p;
    if (!kPostPoint(getStage(), scriptTableName(), &p))
        return;
    mMainSprite->setLocation(p);
    // Pile 2 (index 0) from "trashdish2N", pile 1 (index 1) from "trashdish1N".
    for (int pile = 2; pile >= 1; --pile) {
        ZI50::TVec2 q;
        if (mDishPiles.size() == 2 &&
            kScriptPoint(ZI50::str::getFormattedUnsafe("trashdish%d%d", pile, venue), &q))
            mDishPiles[2 - pile]->setLocation(q);
    }
}

std::function<void()> KTrash::getOnDestiy()
{
    std::shared_ptr<KStageServices> stage = getStage();
    std::weak_ptr<KHeroine> olvi = stage ? stage->getHeroine() : nullptr;
    return [olvi] {
        if (std::shared_ptr<KHeroine> heroine = olvi.lock())
            heroine->onGarbageDestiny();
    };
}

void KTrash::loadMainTexture()
{
    if (mBuilding)
        return;
    init();
    resetLocation();
}

void KTrash::updateVisualState()
{
    if (mDishPiles.size() != 2 || mFill <= 0)
        return;
    if (mFill == 1) {
        mDishPiles[1]->SetVisible(true);
        return;
    }
    // Two or more dishes show both piles, also when they came in at once.
    mDishPiles[0]->SetVisible(true);
    mDishPiles[1]->SetVisible(true);
    std::weak_ptr<KTrash> weak = std::static_pointer_cast<KTrash>(shared_from_this());
    kPostNotify(weak, kCleanUpMs, [weak] {
        if (std::shared_ptr<KTrash> trash = weak.lock())
            trash->cleanUp();
    });
}

void KTrash::cleanUp()
{
    for (const auto& pile : mDishPiles)
        pile->SetVisible(false);
    mFill = 0;
    updateVisualState();
}

void KTrash::addFill(int count)
{
    if (count <= 0)
        return;
    // Past two the bin is already emptying: the piles stay as they are.
    const bool emptying = mFill >= 2;
    mFill += count;
    if (!emptying)
        updateVisualState();
}

bool KTrash::heroineHoldsUnwanted() const
{
    std::shared_ptr<KStageServices> stage = getStage();
    return stage && stage->getHeroine() && stage->getHeroine()->carriesUnwantedItem();
}

void KTrash::onUpdate(int dt)
{
    mSinceCheck += dt;
    if (mSinceCheck < kCheckMs)
        return;
    mSinceCheck = 0;
    const bool glow = heroineHoldsUnwanted();
    if (glow != isHighlighted())
        highlight(glow);
}
