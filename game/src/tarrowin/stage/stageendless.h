// KStageEndless: the stage of a venue's endless mode. This first cut reads
// the venue's endless shift file (the board and props like a level file,
// the per-kind guest data and the table of shifts) and keeps the shifts;
// spawning, lives and the end of the shift are built on it by the endless
// mode's code. Main thread only.
// Depends on stage.h, cv/math.h.
#pragma once
#include "tarrowin/stage/stage.h"
#include <list>
#include <memory>

// One shift of an endless shift table.
struct tLevelEndless {
    int goal = 0;                               // the score that ends the shift
    std::list<customersGroup_t> customerTypes;  // kinds that may come (repeats allowed)
    int loaderFlag = 0;                         // always 1; not read
    ZI50::TVec2 spawnTime;                      // least and most ms between arrivals
    ZI50::TVec2 groupSize;                      // least and most guests in a group
};

class KStageEndless : public KStage
{
public:
    KStageEndless();
    ~KStageEndless() override;

    // The selected venue ("vSelected").
    int getRealLevel() override;
    int getFirstLevelForVenue();
    // The shift number shown as the level (the statistics are not told).
    void setLevel(int level) override { mShiftNumber = level; }
    // The endless mode makes its groups itself: the shift file makes none.
    std::shared_ptr<KCustomerGroup> loadCustomerGroup(customersGroup_t, int, color_t, int,
                                                      std::shared_ptr<KStage>, int) override;
    // Reads the venue's endless shift file (the flag is not used); marks the
    // venue-1 tutorial for a player who never closed it.
    void loadLevelFile(bool loadDog) override;
    // Guest-texture key: the venue + 500, never a story level's.
    bool hasLoadedCustomerAssets() override;
    void setLoadedCustomerAssets() override;

    // Appends one shift; spawn seconds are stored in milliseconds.
    virtual void addEndlessLevelData(int goal, const std::list<customersGroup_t>& kinds, int flag,
                                     ZI50::TVec2 spawnSeconds, ZI50::TVec2 groupSize);
    const std::list<std::shared_ptr<tLevelEndless>>& getShifts() const { return mShifts; }
    bool getStartTutorial() const { return mStartTutorial; }

protected:
    int mShiftNumber;
    std::list<std::shared_ptr<tLevelEndless>> mShifts;
    std::shared_ptr<tLevelEndless> mCurrentShift;
    bool mStartTutorial;
};
