// KStage: the level being played, the root entity of the level's scene. This
// first cut holds what the level loader reads and writes (level, venue, goal,
// expert score, music, the board, the guest groups, the loader) and declares
// every operation the loader calls, with the loading-phase bookkeeping of
// the guest textures. The scene assembly, the posts, the characters and the
// level's outcome are built on it by the stage's code; operations that will
// create posts and characters are empty here. Loader-facing operations are
// virtual so that other stages (preview, shop, endless) can answer them.
// Main thread only.
// Depends on toskel/logic/gameentity.h, board/boardhost.h, guests/guestkinds.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "tarrowin/board/boardhost.h"
#include "tarrowin/guests/guestkinds.h"
#include "toskel/logic/gameentity.h"
#include "toskel/media/colorindex.h"
#include <list>
#include <memory>
#include <vector>

class KCustomerGroup;
class KLoadLevel;
class KMap;

// The troublemaker's disasters; 2 is "none" (a word the level file does not know).
enum drimsa_disasters : int
{
    DRIMSA_BLACKOUT = 0,
    DRIMSA_FIREALARM = 1,
    DRIMSA_NONE = 2,
};

class KStage : public KGameEntity, public KBoardHost
{
public:
    // Lobby luggage places.
    static constexpr int sMaxCountLuggage = 15;

    // Reads the selected level and venue from the Lua globals.
    KStage();
    ~KStage() override;

    // --- level, music, loading (virtual slots) ---
    // The venue from "vSelected"; the level from "gSelected" (0 reads 1).
    virtual int getRealLevel();
    // The level number; the statistics follow it.
    virtual void setLevel(int level);
    // Reads the level file of mLevel into this stage (the flag: whether
    // "Dog" rows make dogs).
    virtual void loadLevelFile(bool loadDog);
    virtual void playMusic();
    // Whether the guest textures in memory are this level's.
    virtual bool hasLoadedCustomerAssets();
    virtual void setLoadedCustomerAssets();

    // --- what the level file creates (virtual slots) ---
    // Creates one guest group, puts it first in the guest container, inits it
    // and lists it.
    virtual std::shared_ptr<KCustomerGroup> loadCustomerGroup(customersGroup_t type, int secondsPerHeart,
                                                              color_t colour, int spawnDelay,
                                                              std::shared_ptr<KStage> stage, int members);
    virtual void loadDog(ZI50::TVec2 start, ZI50::TVec2 bark, int seconds, ZI50::TVec2 exit);
    virtual void loadSkateKid(ZI50::TVec2 start, ZI50::TVec2 target, int seconds);
    virtual void addDrimsaDisaster(drimsa_disasters kind, int seconds, int floor, ZI50::TVec2 start,
                                   ZI50::TVec2 exit, bool tutorial);
    virtual void doneTutorialEvent(int eventId) {}
    virtual void startTutorialEvent(int eventId, ZI50::TVec2 position) {}

    // --- more loader-facing operations ---
    virtual void setExpert(int expert) { mExpert = expert; }
    // "audio/music/" + name.
    virtual void setMusicName(const ZI50::str& name);
    virtual void loadCloset();
    virtual void loadBufferTable(ZI50::TVec2 location, int dish1, int dish2, int dish3);
    virtual void loadTrash(ZI50::TVec2 location);
    virtual void loadDogFoodBag(ZI50::TVec2 location);
    virtual void loadObstacleJar(ZI50::TVec2 location);
    virtual void loadFruitPost(ZI50::TVec2 location);
    virtual void loadNewspaperPost(ZI50::TVec2 location);
    virtual void loadBeverageDispenser(ZI50::TVec2 location);
    virtual void loadWakeUpPhone(ZI50::TVec2 location);
    virtual void loadMop(ZI50::TVec2 location);
    virtual void loadSwitchBlackOut(ZI50::TVec2 location);
    virtual void loadSwitchFireAlarm(ZI50::TVec2 location);
    // Replaces the board: the old one leaves at the end of this update.
    virtual void loadMap(bool staticMode);

    // --- queries ---
    std::shared_ptr<KMap> getMap() const { return mMap; }
    std::shared_ptr<KLoadLevel> getLoadLevel() const { return mLoadLevel; }
    const std::list<std::shared_ptr<KCustomerGroup>>& getCustomerGroups() const { return mCustomerGroups; }
    bool hasComingCustomers() const;
    // 0, 1 and 2 stay, any other dish gives 7.
    static int getFoodType(int dish) { return dish >= 0 && dish <= 2 ? dish : 7; }
    // The stage's own five tints: blue, red, green, yellow, white; others clear.
    static ZI50::TColor getColor(color_t colour);
    std::shared_ptr<KStage> getSelf() const { return mWeakThis.lock(); }

    // --- the board's questions (KBoardHost) ---
    int getBoardVenue() const override { return mVenue; }
    bool isOlviBloqued(obstacle_t, const ZI50::TVec2&) override { return false; }

    std::list<std::shared_ptr<KCustomerGroup>> mCustomerGroups;
    std::shared_ptr<KLoadLevel> mLoadLevel;
    std::shared_ptr<KMap> mMap;
    std::shared_ptr<KGameEntity> mCustomerContainer;
    ZI50::str mMusicName;
    std::weak_ptr<KStage> mWeakThis;
    bool mSpawnEnabled;
    int mGoal, mScore, mLevel, mVenue, mExpert;
    int mArrivedGroups, mTotalGroups;

protected:
    // This stage as a shared pointer (it is always owned by one).
    std::shared_ptr<KStage> selfPointer();
    // The Lua global number of that name truncated to int, 0 when absent.
    static int luaGlobalInt(const char* name);
};
