// KStageEndless: the stage of a venue's endless mode. It reads the venue's
// endless shift file (the board and props like a level file, the per-kind
// guest data and the table of shifts), builds the scene, starts the first
// shift with its goal and the lives of the chosen difficulty, and moves on
// from shift to shift. The drawing of guest groups, the upgrade shop of the
// shift and the end of the game are built on it by the endless mode's code.
// Files: stageendless.cpp (venue, shift file, shift table),
// stageendless_game.cpp (scene, shifts, lives, spawn scheduling).
// Main thread only. Depends on stage.h, cv/math.h.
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

    // The scene, then the first shift, the first spawn in 1000 ms and the
    // lives with their hearts.
    void loadGame() override;
    // The window's buttons (nothing to do for them here), then showMessage.
    void notifyEndLoading() override;
    // The next shift of the table becomes current (its goal on the HUD);
    // after the last one the goal of the last shift grows by 10000.
    virtual void goNextLevel();
    // Schedules spawnCustomer after delayMs, or holds it back while more than
    // three groups wait outside the full lobby queue (retried every step).
    void sendMessageSpawnNextCustomer(int delayMs);
    // Called once loading has ended; the intro preview shows its message.
    virtual void showMessage() {}
    // Draws one guest group and schedules the next (the endless mode's code).
    virtual void spawnCustomer() {}
    void onUpdate(int dt) override;

    int getLives() const { return mLives; }
    int getShiftNumber() const { return mShiftNumber; }
    std::shared_ptr<tLevelEndless> getCurrentShift() const { return mCurrentShift; }
    bool isSpawnPending() const { return mSpawnPending; }
    // Lives by difficulty: 0 easy gives 5, 1 medium 4, anything else 3.
    static int livesForDifficulty(int difficulty);

protected:
    // Steps of loadGame after the scene: shift, first spawn, lives.
    void startFirstShift();

    int mShiftNumber;
    int mLives = 0;
    bool mSpawnPending = false;
    std::list<std::shared_ptr<tLevelEndless>> mShifts;
    std::shared_ptr<tLevelEndless> mCurrentShift;
    bool mStartTutorial;
};
