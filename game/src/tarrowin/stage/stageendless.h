// KStageEndless: the stage of a venue's endless mode. It reads the venue's
// endless shift file (the board and props like a level file, the per-kind
// guest data and the table of shifts), builds the scene, starts the first
// shift with its goal and the lives of the chosen difficulty, draws guest
// groups at random from the shifts' kinds, moves on from shift to shift as
// the score grows, and ends when the lost groups reach the lives.
// Files: stageendless.cpp (venue, shift file, shift table),
// stageendless_game.cpp (scene, shifts, score, lives, spawn scheduling),
// stageendless_spawn.cpp (the random draws and the groups),
// stageendless_end.cpp (groups leaving, the end of the shift, input),
// stageendless_lua.cpp (Lua functions, tutorial, upgrade button),
// stageendless_upgrades.cpp (the way back from the shop, baked posts).
// Random numbers come from the game's generator (KGameInput), in a fixed
// order per spawn: kind, colour, (shift, size, maybe a second size),
// (shift, delay). Main thread only. Depends on stage.h, cv/math.h.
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

class KGameEndless;

class KStageEndless : public KStage
{
public:
    KStageEndless();
    ~KStageEndless() override;
    bool isEndlessStage() const override { return true; }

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
    // Draws one guest group (none from an empty bag) and schedules the next.
    virtual void spawnCustomer();
    // Resumes the clocks unless the tutorial box is open; retries a held spawn.
    void onUpdate(int dt) override;
    // Registers the endless Lua functions, then the stage's own start.
    void init() override;

    // --- the random draws of a spawn (stageendless_spawn.cpp) ---
    // The shift whose interval and size the next draw uses: on medium and
    // hard it may be a coming one.
    std::shared_ptr<tLevelEndless> getRandomLevel();
    int getNextTimeSpawn();
    int getRandomCountCustomer();
    color_t getRandomCustomerColor();
    // Takes a kind out of the bag; CUSTOMER_NONE when the bag is empty.
    customersGroup_t getRandomCustomerType();
    // Groups of the stage with more than two guests.
    int getCountBigGroupCustomers() const;
    std::shared_ptr<KCustomerGroup> startCustomer(customersGroup_t kind, color_t colour, int secondsPerHeart,
                                                  int members);
    // The group's own copy of its kind's requests.
    void setCustomerData(const std::shared_ptr<KCustomerGroup>& group);
    // The current shift's kinds, plus a coming shift's on medium and hard.
    void setBagCustomers();
    const std::list<customersGroup_t>& getCustomerBag() const { return mCustomerBag; }

    // --- scoring and the end (stageendless_game.cpp, stageendless_end.cpp) ---
    // Scores, sets the shop's money and button, and starts the next shift
    // when the score reaches the goal (once per new score).
    void setScore(ZI50::TVec2 position, int points, int tip, const ZI50::str& label, ZI50::TColor colour) override;
    // A group leaves: its kind goes back to the bag; a lost group takes a heart.
    void removeCustomerGroup(std::shared_ptr<KCustomerGroup> group) override;
    // Stores the best score, stops the scene and shows the end-of-shift screen.
    void gameEnd();
    void stopCustomers();
    int getLostGroups() const { return mLostGroups; }
    // Taps and moves only while the stage runs.
    bool mouseDown(int x, int y) override;
    bool mouseMove(int x, int y) override;

    // --- no story goal, caption, sign or upgrades of the player ---
    void loadUpgrades() override {}
    void setCloseSign() override {}
    void checkLevelIsDone() override {}
    void showReachGoal() override {}
    void showReachExpert() override {}
    // Bakes the mop, fruit, trash, closet and first ice machine posts.
    void mergeGamePlayItemsLayout() override;
    void applyRoomStartsUpgrade() override;

    // --- the shop, the tutorial (stageendless_lua.cpp, stageendless_upgrades.cpp) ---
    void showUpgradeButton(bool show);
    // Back from the upgrade shop: the board's decor, the button, the clocks,
    // the heroine's cart and the radio's highlight.
    void initFromUpgrades();
    void startTutorial();
    void closeTutorial();
    void checkStartTutorial() {}
    void showArrowEndless(int step);
    bool isTutorialOpen() const { return mTutorialOpen; }
    void setEndlessWindow(KGameEndless* window) { mEndlessWindow = window; }
    KGameEndless* getEndlessWindow() const { return mEndlessWindow; }

    int getLives() const { return mLives; }
    int getShiftNumber() const { return mShiftNumber; }
    std::shared_ptr<tLevelEndless> getCurrentShift() const { return mCurrentShift; }
    bool isSpawnPending() const { return mSpawnPending; }
    // The shift is over (its score saved, the game-over dialog called).
    bool isEnded() const { return mEnded; }
    // Lives by difficulty: 0 easy gives 5, 1 medium 4, anything else 3.
    static int livesForDifficulty(int difficulty);

protected:
    // Steps of loadGame after the scene: shift, first spawn, lives.
    void startFirstShift();
    void registerEndlessLuaFunctions();
    // Runs a text on the window manager's script.
    static void runScript(const ZI50::str& text);

    int mShiftNumber;
    KGameEndless* mEndlessWindow = nullptr;
    std::list<std::shared_ptr<tLevelEndless>> mShifts;
    std::shared_ptr<tLevelEndless> mCurrentShift;
    int mLostGroups = 0;
    int mLives = 0;
    std::list<customersGroup_t> mCustomerBag;
    bool mStartTutorial;
    bool mSpawnPending = false;
    bool mCartRestored = false;
    bool mRadioHighlighted = false;
    bool mTutorialOpen = false;
    bool mEnded = false;  // gameEnd ran: later groups leaving change nothing
};
