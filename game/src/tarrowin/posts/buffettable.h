// KBuffetTable: the buffet counter with up to five dishes the heroine takes
// to the guests. Least form: made at its grid location in the board's top
// layer, it draws its picture when the art exists and keeps its dishes;
// taking and respawning dishes come with the buffet's own code.
// Main thread only. Depends on toskel/logic/gameentity.h, guests/guestkinds.h.
#pragma once
#include "cv/math.h"
#include "tarrowin/guests/guestkinds.h"
#include "toskel/logic/gameentity.h"
#include <memory>
#include <vector>

class KStage;

class KBuffetTable : public KGameEntity
{
public:
    static constexpr int kSlots = 5;

    KBuffetTable(ZI50::TVec2 location, const std::shared_ptr<KStage>& stage);
    ~KBuffetTable() override;

    void init();
    // Puts the dish on the first free slot; nothing when all five are full.
    void addDish(int dish);
    // Releases the counter's picture (the board's background holds it then).
    void disposeMainTexture();
    void resetLocations() {}
    void setTimeFoodReSpawn(int ms) { mFoodRespawnMs = ms; }

    ZI50::TVec2 getLocation() const { return mLocation; }
    const std::vector<int>& getDishes() const { return mDishes; }

private:
    ZI50::TVec2 mLocation;
    std::weak_ptr<KStage> mStage;
    std::vector<int> mDishes;
    int mFoodRespawnMs;
};
