// KBuffetTable: the buffet counter of a level, with five dish slots that
// keep their dish for the whole level. While guests ask for a dish, the
// slot that holds it pulses; a tap on the counter sends the heroine to its stand point,
// where she takes a copy of the first enabled slot's dish (KHeroine::takeFood).
// In venues 3 to 5 the scripts place slot 0 ("dish3".."dish5").
// Main thread only. Depends on toskel/logic/gameentity.h, guests/guestkinds.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "tarrowin/guests/guestkinds.h"
#include "toskel/logic/gameentity.h"
#include <memory>
#include <vector>

class KGameSprite;
class KStageServices;

class KBuffetTable : public KGameEntity
{
public:
    static constexpr int kSlots = 5;

    KBuffetTable(ZI50::TVec2 location, const std::shared_ptr<KStageServices>& stage);
    ~KBuffetTable() override;

    // A tap anywhere on the counter takes the first enabled dish.
    bool onMouseDown(int x, int y) override;
    // Cursor 1 over a dish (unless a guest group is being dragged).
    bool onMouseMove(int x, int y) override;

    void init();
    // Puts the dish on the first free slot; nothing when all five are full.
    void addDish(int food);
    // Slot 0's dish and highlight at the venue's script point (venues 3 to 5).
    void resetLocations();
    // The counter with its dishes leaves the entity's sprite (the board's
    // background holds them then).
    void disposeMainTexture();
    // The slot's dish; 0 for an empty slot or one past the last.
    int getFoodType(int slot) const;
    static ZI50::str getFoodSpriteName(int food);
    void setTimeFoodReSpawn(int ms) { mFoodRespawnMs = ms; }
    int getTimeFoodReSpawn() const { return mFoodRespawnMs; }
    void setRecibeInput(int slot, bool on);
    // Starts or stops the pulse of a slot's highlight.
    void highlightDish(bool on, int slot);
    // Counts open food requests; slot `index` pulses while its count is above 0.
    void incrementDishRequest(int delta, int index);
    // The same for a request of dish `food`: counted on the slot that holds
    // it, so the dish a group asked for is the one that lights.
    void countDishRequest(int delta, int food);
    // The first slot holding dish `food`; slot 0 when none does.
    int slotOfFood(int food) const;
    // Where the heroine stands at the buffet (floor, column).
    ZI50::TVec2 getOlviStandLoc() const;

    ZI50::TVec2 getLocation() const { return mLocation; }
    // The dishes, slot by slot.
    std::vector<int> getDishes() const;
    int getDishRequests(int index) const;
    std::shared_ptr<KGameSprite> getDishSprite(int slot) const;
    std::shared_ptr<KGameSprite> getHighlightSprite(int slot) const;
    std::shared_ptr<KGameSprite> getCounterSprite() const { return mCounterSprite; }

private:
    bool isSlot(int slot) const { return slot >= 0 && slot < kSlots; }

    ZI50::TVec2 mLocation;
    int mFoodRespawnMs;
    std::shared_ptr<KGameSprite> mDishSprites[kSlots];
    std::shared_ptr<KGameSprite> mHighlightSprites[kSlots];
    bool mOccupied[kSlots];
    int mFood[kSlots];
    bool mReceiveInput[kSlots];
    std::vector<int> mDishRequests;
    std::weak_ptr<KBuffetTable> mSelf;
    ZI50::TVec2 mTablePoint;
    std::shared_ptr<KGameSprite> mCounterSprite;
    std::weak_ptr<KStageServices> mStage;
};
