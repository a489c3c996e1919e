// KGameGlobal: the current player's story progress, read from and written to
// the preferences database on every call (best score, result and star-bucks
// per level, the global score, the VIP-room items, the last level completed,
// the comics watched), plus values that live only while the program runs:
// the endless difficulty, the room stars the stage applied, which guest
// textures are in memory, the rows of the last level file read, and the
// step-wise loading of "assets.csv". Six operations are Lua global functions.
// Main thread only.
// Depends on cv/str.h, toskel/dataparser.h; the preferences, the asset
// library, the upgrade catalogue and the player settings in the .cpp files.
#pragma once
#include "cv/str.h"
#include "toskel/dataparser.h"
#include <memory>

class KGameGlobal
{
public:
    typedef std::shared_ptr<KDataParser::RowList> LevelRows;

    KGameGlobal();
    ~KGameGlobal();

    // The singleton, made on first use; making it publishes its Lua functions
    // in the game's script state (when there is one).
    static std::shared_ptr<KGameGlobal> GetInstance();
    static bool ValidInstance();
    // Releases the singleton; copies held by callers keep it alive.
    static void DeleteInstance();

    // --- run-time values ---
    // Clears the room stars (a level window closes, a menu or map opens).
    void resetData() { mRoomStarsQty = 0; }
    void setRoomStarsQty(int stars) { mRoomStarsQty = stars; }
    int getRoomStarsQty() const { return mRoomStarsQty; }
    // Shorter names the level windows use.
    void setRoomStars(int stars) { setRoomStarsQty(stars); }
    int getRoomStars() const { return mRoomStarsQty; }
    // 0 easy, 1 medium, anything else hard.
    void setEndlessDificult(int difficulty) { mEndlessDificult = difficulty; }
    int getEndlessDificult() const { return mEndlessDificult; }
    // Key of the guest textures in memory: a story level number, or an
    // endless venue + 500.
    void setLoadedCustomerAssets(int key) { mLoadedCustomerAssets = key; }
    int getLoadedCustomerAssets() const { return mLoadedCustomerAssets; }

    // --- venues, levels and scores ---
    // The venue of a global level number: 1 to 10 -> 1, ..., above 40 -> 5;
    // numbers below 1 give 1.
    static int getVenue(int level);
    int getLastLevelPlayed() const;
    // Writes the value unchanged (callers only raise it).
    void setLastLevelPlayed(int level);
    int getScoreLevel(int level) const;
    // 0 not completed, 2 goal reached, 3 expert score reached.
    int getLevelResult(int level) const;
    // The sum of the best scores of all levels ("key_global_score").
    int getCurrentScore() const;
    // Keeps a strictly better score of a completed level: raises the global
    // score by the difference, stores the score and the result (3 when
    // expert, else 2) and logs the new global score as a high score.
    void setScoreLevel(int score, int level, bool expert);
    // The saving half of setScoreLevel: true when the score was better and
    // was stored (the caller then logs it with logScoreLevel).
    bool storeScoreLevel(int score, int level, bool expert);
    // The logging half: the new global score goes to the high scores.
    void logScoreLevel(int level);
    // Everything a won level saves, committed as one transaction: its score
    // and result, its statistics, its star-bucks and the last level played;
    // then the high score is logged.
    void saveLevelWin(int score, int level, bool expert, int bucks);
    // At start: the high scores catch up with the current player's saved
    // progress (its total and the medals its won levels earn), which a stop
    // between saveLevelWin's commit and the high-score write left behind.
    static void catchUpHighScore();
    // The best scores of the venue's levels before this one.
    int getScoreBeforeLevel(int level) const;
    // The venue's ten best scores less what the player's bought upgrades of
    // the venue cost; may be negative.
    int getCashBeforeLevel(int level) const;

    // --- star-bucks, VIP room, comics ---
    int getStartBucks(int level) const;
    // Stores bucks when it is at least the stored count.
    void setStartBucks(int bucks, int level);
    int getTotalStartBucks(int venue) const;
    bool getSpecialRoomItemBought(int item) const;
    void setSpecialRoomItemBought(int item);
    // True when the venue's ten VIP-room items are all bought.
    bool isUnlockedEndlessHard(int venue) const;
    int getComicsWached() const;
    bool isComicWatched(int n) const { return getComicsWached() >= n; }
    // Writes n, whether higher or lower than the stored count.
    void setComicsWatched(int n);
    // Opens the configured privacy-policy page in the browser.
    void LaunchPrivacyPolicy();

    // --- the one-file level cache ---
    // The rows of the file last stored, when it is this level's file. The
    // file is part of the key, so that an endless shift file read under a
    // venue number is never taken for the story level of that number; an
    // empty name stands for the story level file "levels/level<n>.csv".
    LevelRows getParsedLevel(int level, const ZI50::str& file = ZI50::str()) const;
    void setParsedLevel(int level, const LevelRows& rows, const ZI50::str& file = ZI50::str());
    void resetLoadedLevelData();
    static ZI50::str getLevelFileName(int level);

    // --- asset lists ---
    // The first call of the run parses "assets.csv" for its unlabelled rows
    // and returns true; later calls return false and do nothing.
    bool startloadMainAssets();
    // One row of that list; false when the list is exhausted.
    bool loadMainAsset();
    // One row of "assets.csv" for the label "venue<n>"; false when exhausted.
    bool loadVenueAsset(int venue);
    bool isLoadMainAssetsStarted() const { return mMainAssetsLoading; }

private:
    // The preferences of the current player (-1 when none: the install-wide values).
    static int getPref(const char* key, int number);
    static void setPref(const char* key, int number, int value);
    static int getPref(const char* key);
    static void setPref(const char* key, int value);
    // Registers the six Lua global functions, bound weakly to the instance.
    static void bindLuaFunctions(const std::shared_ptr<KGameGlobal>& self);

    int mRoomStarsQty;
    int mEndlessDificult;
    bool mMainAssetsLoading;
    int mLoadedCustomerAssets;
    LevelRows mParsedLevel;
    int mParsedLevelNumber;
    ZI50::str mParsedLevelFile;
};
