// KOlvi: what she carries. Two hand slots, or the 3 to 6 slots of a cart,
// each a flag (true = free); a carried item keeps its slot. Picking up takes
// the first free slot (no free slot: a head shake), handing over frees it;
// with one item left in the hands it moves to the first hand.
// Depends on olvi.h, level/stageservices.h, board/map.h, rooms/room.h, toskel media.
#include "cv/dbg.h"
#include "cv/sound.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gameaudio.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/media/textsprite.h"

int KOlvi::getfreePosCarrying() const
{
    for (size_t i = 0; i < mFreeLocCarrying.size(); ++i)
        if (mFreeLocCarrying[i])
            return (int)i;
    return -1;
}

KRefusal KOlvi::fullRefusal() const
{
    if (!mHasCart)
        return KRefusal::kHandsFull;
    // A cart filled with what nobody asks for: the line says where it goes.
    return carriesUnwantedItem() ? KRefusal::kCartFullSpares : KRefusal::kCartFull;
}

void KOlvi::setfreeLocCarrying(int slot)
{
    if (slot >= 0 && slot < (int)mFreeLocCarrying.size())
        mFreeLocCarrying[(size_t)slot] = true;
}

bool KOlvi::isCarryingItem(item_t kind, int sub) const
{
    for (const auto& item : mCarryingItems)
        if (item->kind == kind && (sub == -1 || item->subKind == sub))
            return true;
    return false;
}

bool KOlvi::isItemToThrow(item_t kind) const
{
    const KRequestKindRow* row = requestKindRow(kind);
    return row && row->binned == kBinnedFirst;
}

void KOlvi::buildItemSprites(itemCarrying& item) const
{
    item.sprite = getItemSprite(item.kind, item.subKind, false);
    item.spriteObl = getItemSprite(item.kind, item.subKind, true);
    item.highlight = getItemHighlightSprite(item.kind, item.subKind, false);
    item.highlightObl = getItemHighlightSprite(item.kind, item.subKind, true);
    item.sprite->AddChild(item.highlight);
    item.highlight->SetVisible(false);
    item.spriteObl->AddChild(item.highlightObl);
    item.highlightObl->SetVisible(false);
    item.numberSprite.reset();
    item.numberSpriteObl.reset();
    const KRequestKindRow* row = requestKindRow(item.kind);
    if (row && row->numbered) {
        item.numberSprite = addLuggageNumber(item.sprite, item.subKind, false);
        item.numberSpriteObl = addLuggageNumber(item.spriteObl, item.subKind, true);
    }
}

bool KOlvi::setCarry(item_t kind, int sub, bool idle)
{
    const int slot = getfreePosCarrying();
    if (slot < 0) {
        playAnimShakeHead(fullRefusal());
        return false;
    }
    // Taken on her arrival: the action's doing.
    if (mArriving)
        mActionDone = true;
    auto item = std::make_shared<itemCarrying>();
    item->kind = kind;
    item->subKind = sub;
    buildItemSprites(*item);
    item->slot = slot;
    mCarryingItems.push_back(item);
    mHandsState.doTransition(kHandsCarrying);
    showCarryingItem(item, true);
    if (idle)
        KCharacter::setWalkIdle();
    checkItemHighLight(kind, false);

    const KRequestKindRow* row = requestKindRow(kind);
    if (!row || !row->quietPickup)
        playRollingSound();
    // A bag shows where it goes.
    if (row && row->toLaundry)
        if (std::shared_ptr<KMap> map = getMap())
            if (auto laundry = std::dynamic_pointer_cast<KLaundry>(map->getFirstLaundry()))
                laundry->highlight(true);
    return true;
}

void KOlvi::detachItemSprites(const itemCarrying& item)
{
    std::shared_ptr<KGameSprite> root = getSprite();
    for (const auto& sprite : {item.sprite, item.spriteObl}) {
        if (!sprite)
            continue;
        if (root)
            root->RemoveChild(sprite);
        if (mHasCart && mCartSprite)
            mCartSprite->RemoveChild(sprite);
    }
}

void KOlvi::removeCarryingItem(const std::shared_ptr<itemCarrying>& carried)
{
    // A copy: the caller's reference may be the list's own entry, gone once removed.
    const std::shared_ptr<itemCarrying> item = carried;
    detachItemSprites(*item);
    mCarryingItems.remove(item);
    if (!mHasCart) {
        if (!mMopping && !mShakingHead)
            playAnimIdle();
        resetHandCarryingItemsLocation();
    }
    const item_t kind = item->kind;
    bool sameLeft = false;
    for (const auto& other : mCarryingItems)
        if (other->kind == kind && other->subKind == item->subKind)
            sameLeft = true;
    // The guests who wanted it stop being shown, unless another one like it
    // is still carried for them.
    if (!sameLeft || !isRequestedNow(kind))
        highligthRequesters(false, kind);
    highligthRequestedItems(false, kind);
}

bool KOlvi::removeCarryingItem(item_t kind, int sub)
{
    for (const auto& item : mCarryingItems) {
        if (item->kind == kind && (sub == -1 || item->subKind == sub)) {
            std::shared_ptr<itemCarrying> found = item;
            // Handed over or thrown away on her arrival: the action's doing.
            if (mArriving)
                mActionDone = true;
            setfreeLocCarrying(found->slot);
            removeCarryingItem(found);
            return true;
        }
    }
    return false;
}

void KOlvi::resetHandCarryingItemsLocation()
{
    if (mHasCart)
        return;
    if (mCarryingItems.size() == 1 && mFreeLocCarrying.size() >= 2) {
        mCarryingItems.front()->slot = 0;
        mFreeLocCarrying[1] = true;
        mFreeLocCarrying[0] = false;
    }
    const ZI50::TVec2 body = mBodySprite->getLocation();
    for (const auto& item : mCarryingItems)
        item->sprite->setLocation(body + getPosLocCarrying(item->slot, item->kind, item->subKind));
}

void KOlvi::resetCarryingItems()
{
    const std::list<std::shared_ptr<itemCarrying>> items = mCarryingItems;
    for (const auto& item : items) {
        if (mHasCart && mCartSprite) {
            mCartSprite->RemoveChild(item->sprite);
            mCartSprite->RemoveChild(item->spriteObl);
        }
        if (getSprite()) {
            getSprite()->RemoveChild(item->sprite);
            getSprite()->RemoveChild(item->spriteObl);
        }
        buildItemSprites(*item);
    }
}

void KOlvi::reslotCarriedItems()
{
    const size_t slots = mFreeLocCarrying.size();
    std::vector<bool> used(slots, false);
    // Items whose slot still exists keep it; the others take the free ones.
    for (const auto& item : mCarryingItems)
        if (item->slot >= 0 && (size_t)item->slot < slots && !used[(size_t)item->slot])
            used[(size_t)item->slot] = true;
        else
            item->slot = -1;
    for (const auto& item : mCarryingItems) {
        if (item->slot >= 0)
            continue;
        for (size_t i = 0; i < slots; ++i) {
            if (!used[i]) {
                used[i] = true;
                item->slot = (int)i;
                break;
            }
        }
        if (item->slot < 0)
            ZI50::cvWriteDbg("Warning: the heroine carries more than her %d places hold", (int)slots);
    }
    for (size_t i = 0; i < slots; ++i)
        mFreeLocCarrying[i] = !used[i];
}
