// KStage: the level being played, the root entity of the level's scene in
// the logic root "game". It loads the venue's assets in phases, builds the
// scene from the level file in a fixed order (board, containers, posts,
// characters, heroine, lobby queue, HUD, actions queue, venue effects) and
// then ticks it every logic step. Every entity of the level is a descendant
// of the stage and is owned by it; the entities reach it back through
// mWeakThis. The child order is the drawing order (later on top) and the
// reverse of the input order; the scene is ordered by re-adding entities.
// Files: stage.cpp (construction, level, music, groups, queries),
// stage_loading.cpp (init, loading phases, update), stage_scene.cpp
// (loadGame, layers, containers, resetters), stage_props.cpp (post and
// character loaders), stage_lua.cpp (the Lua functions init registers).
// stage_disasters.cpp (the troublemaker, blackouts, fire alarms, dogs).
// Scoring, the level's end and upgrades come with their own code.
// Main thread only.
// Depends on toskel/logic/gameentity.h, board/boardhost.h, guests/guestkinds.h,
// level/stageservices.h.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "tarrowin/board/boardhost.h"
#include "tarrowin/level/actionscores.h"
#include "tarrowin/guests/guestkinds.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/logic/gameentity.h"
#include "toskel/media/colorindex.h"
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KActionsQueue;
class KBackground;
class KBeverageDispenser;
class KBuffetTable;
class KCloset;
class KCustomer;
class KCustomerGroup;
class KCustomersQueue;
class KDog;
class KDogFoodBag;
class KDrimsa;
class KFruitPost;
class KGameAnimatedSprite;
class KGameHUD;
class KGameSprite;
class KLoadLevel;
class KMap;
class KMisteriousLady;
class KMopPost;
class KNewspaperPost;
class KObstacleJar;
class KOlvi;
class KPopUpScore;
class KRadio;
class KRoom;
class KSwitchPost;
class KTorvek;
class KTrash;
class KWakeUpPhone;
class TFxSprite;
namespace ZI50 {
class TAsset;
class TAssetKeep;
class TSprite;
}

// One of the venue-5 bats that fly on their own now and then.
struct haunted_animated_sprites {
    std::shared_ptr<KGameAnimatedSprite> sprite;
    ZI50::TVec2 center;
    ZI50::TVec2 step;
    bool moving = false;
};

class KStage : public KGameEntity, public KBoardHost, public KStageServices
{
public:
    // Lobby luggage places.
    static constexpr int sMaxCountLuggage = 15;

    // Reads the selected level and venue from the Lua globals.
    KStage();
    ~KStage() override;

    // --- entity hooks ---
    // While loading: one loading step, the scene is not ticked. Else the
    // ordinary update (onUpdate, then the children).
    void update(int dt) override;
    // Frees finished pooled effects.
    void onUpdate(int dt) override;

    // --- life and loading (virtual slots) ---
    // Starts the level: builds the whole scene (phase 0) and, unless the
    // guest textures of this level are held, stays loading phase 1.
    virtual void init();
    virtual std::shared_ptr<KCustomerGroup> loadCustomerGroup(customersGroup_t type, int secondsPerHeart,
                                                              color_t colour, int spawnDelay,
                                                              std::shared_ptr<KStage> stage, int members);
    // Builds the scene in its fixed order.
    virtual void loadGame();
    // One loading step; true while more remains.
    virtual bool loadAssets();
    // Called once when loading is over; nothing here.
    virtual void notifyEndLoading() {}
    // Assets kept alive until this stage has loaded (the pictures of the
    // preview it follows), so that its load finds them instead of decoding
    // them again.
    void carryAssets(std::vector<std::shared_ptr<ZI50::TAsset>> assets) { mCarriedAssets = std::move(assets); }
    // Hands the heap's free pages back (what the screen before let go of), with a debug
    // line when it was a megabyte or more.
    static void giveBackFreedMemory();
    virtual void loadDog(ZI50::TVec2 start, ZI50::TVec2 bark, int seconds, ZI50::TVec2 exit);
    virtual void loadSkateKid(ZI50::TVec2 start, ZI50::TVec2 target, int seconds);
    // Reads the level file of mLevel into this stage (the flag: whether
    // "Dog" rows make dogs).
    virtual void loadLevelFile(bool loadDog);
    // A level file that cannot be played: the level can no longer end or be
    // won, and the player goes back through the transition with the
    // damaged-data notice.
    void refuseLevel(const char* transition);
    // The same for another file the level needs ("scores.csv", the lesson's
    // events): back to the story map, or from an endless shift to its map.
    void refuseDamagedData();
    bool isRefused() const { return mRefused; }
    // Applies every bought upgrade of the venue, then the room stars (not in
    // level 1), the ice machines and the elevators' speeds (stage_upgrades.cpp).
    virtual void loadUpgrades();
    // What the bought upgrades change of the hotel's look (its floors, walls,
    // lobby, decor, mop and rooms' stars), for a scene that shows the hotel
    // without playing it (the intro of the level given).
    void loadUpgradeLooks(int level);
    // The closed sign slides into the lobby once the last group came (stage_outcome.cpp).
    void setCloseSign() override;
    // The debug keys, by exact name: "P" 10000 points, "A" touch areas,
    // "W"/"E"/"L" end the level won, expert or lost after 1500 ms, "+"/"-"
    // the game clock's speed, "S" the heroine faster, "M"/"N" star-bucks.
    // Always false (stage_pointer.cpp).
    virtual bool onKeyDown(const ZI50::str& key);
    // Ends the level 1500 ms later when no group is left or to come, no room
    // is dirty and the heroine carries no laundry bag; once per level.
    void checkLevelIsDone() override;
    // Scores one action of the player (stage_scoring.cpp): points from
    // "scores.csv", chains, the fast-service bonus, the check-out tip, the
    // statistics, the pop-ups and the HUD. value: the things matched or the
    // group's patience; count: the items handed over, or the room's floor at
    // check-out; handed: the kind of the items handed over (a delivery of
    // pillows reads "Pillows", of towels "Towels", of both "Towels and
    // pillows"), -1 for none or several.
    void scoreAction(actionScores_t action, ZI50::TVec2 position, int value, int count,
                             customersGroup_t type, ZI50::TColor colour, std::shared_ptr<KCustomerGroup> group,
                             int handed = -1) override;
    float highestScorePoint() const override;
    // Adds points and tip (a total that would reach 0 or below is dropped),
    // shows them and checks the goal.
    virtual void setScore(ZI50::TVec2 position, int points, int tip, const ZI50::str& label, ZI50::TColor colour);
    // The win: the result saved, "goWin". The loss: "goGameOver", the
    // upgrades bought since the last reset taken back.
    virtual void dialogNextLevel();
    virtual void dialogRetryLevel();
    // A group left the hotel: counted by its mood, taken out of the level;
    // the level's end is checked 1000 ms later.
    void removeCustomerGroup(std::shared_ptr<KCustomerGroup> group) override;
    // No group left or to come, no dirty room, no bag carried, not blocked.
    bool isLevelOver() const;
    virtual void playMusic();
    // The level number; the statistics follow it.
    virtual void setLevel(int level);
    // The venue from "vSelected"; the level from "gSelected" (0 reads 1).
    virtual int getRealLevel();
    // Remembers once per level the frame offset of the lesson's first arrow:
    // 4 (blue) for colour 0, 8 (green) for colour 2, else 0.
    void setTutorialFirstArrowColor(color_t colour) override
    {
        if (mFirstArrowColor == -1)
            mFirstArrowColor = colour == 0 ? 4 : colour == 2 ? 8 : 0;
    }
    virtual void doneTutorialEvent(int eventId) {}
    virtual void startTutorialEvent(int eventId, ZI50::TVec2 position) {}
    // The goal or expert caption for three seconds.
    virtual void showReachGoal();
    virtual void showReachExpert();
    virtual void loadDrimsa();
    virtual void addDrimsaDisaster(drimsa_disasters kind, int seconds, int floor, ZI50::TVec2 start,
                                   ZI50::TVec2 exit, bool tutorial);
    // Whether the guest textures in memory are this level's.
    virtual void setLoadedCustomerAssets();
    virtual bool hasLoadedCustomerAssets();
    // Bakes the still posts into the board's static background.
    virtual void mergeGamePlayItemsLayout();
    // The rooms' bought stars and the ice machines' levels.
    virtual void applyRoomStartsUpgrade();
    // One bought upgrade: the first base id the id contains decides.
    void applyUpgrade(const ZI50::str& id);
    // Each elevator's speed from the purchases recorded at its position.
    void applyElevatorsUpgrade();
    // Top speed of an elevator with n purchases (0.25 x scale for none or more than three).
    static float elevatorSpeedForPurchases(int n);

    // --- loading phases ---
    // Phase 0, then endLoadingAssets.
    void starLoadingAssets();
    void endLoadingAssets();
    bool isLoading() const { return mLoading; }
    int getLoadingPhase() const { return mLoadingPhase; }

    // --- loader-facing operations of the level file ---
    virtual void setExpert(int expert) { mExpert = expert; }
    // "audio/music/" + name.
    virtual void setMusicName(const ZI50::str& name);
    virtual void loadCloset();
    virtual void loadBufferTable(ZI50::TVec2 location, int dish1, int dish2, int dish3);
    // The level file's trash: replaces the one placed before.
    virtual void loadTrash(ZI50::TVec2 location);
    // The default trash beside the buffet table, when there is none yet.
    void loadTrash();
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
    // Replaces the heroine at a grid location (floor, column).
    void loadOlvi(ZI50::TVec2 gridLocation);
    void loadRadio();
    void loadTorvek();
    void loadMisteriousLady();
    void loadActionsQueue();
    void loadHud();
    // --- scoring tables (stage_scoring.cpp) ---
    // Reads "scores.csv" (a missing file leaves every action at 0 points).
    void loadScores();
    // The same from rows already read (tools and tests).
    void loadScoresFromRows(const std::list<std::vector<ZI50::str>>& rows);
    // The action of a key, 23 when unknown; the tip mood of a key, 5 when unknown.
    int getScoreAction(const ZI50::str& key) const;
    int getScoreActionCustom(const ZI50::str& key) const;
    int getGlobalScore(actionScores_t action) const;
    int getCustomScore(actionScores_onCustomer_t mood, customersGroup_t kind) const;
    // x: the check-out points, y: the tip of the kind for the patience's mood.
    ZI50::TVec2 getCustomerCheckOutScore(customersGroup_t kind, int patience) const;
    // The points, tip and label texts rising from the position.
    void showScorePopUp(int points, ZI50::TVec2 position, int tip, const ZI50::str& label, ZI50::TColor colour);
    // Star-bucks earned in this level; the first ever opens their tutorial box.
    void setStartBuks(int n) override;
    void showTutorialBoxStarBucks();
    // Makes the first group that has not arrived arrive now; empty when none.
    std::shared_ptr<KCustomerGroup> forceSpawnFirstCustomer();
    // Places the bought ice machines in the scene, under the phantom layer
    // (else under the guest container), each once.
    void startBoughtDispensers();
    // Shows the reception counter of that level.
    void showLobby(int level) override;

    // --- sprite layers ---
    // The sprite ends up last among the layer's sprites of its sprite layer.
    void addToToppestLayer(const std::shared_ptr<ZI50::TSprite>& sprite) override;
    void addToPhantomLayer(const std::shared_ptr<ZI50::TSprite>& sprite) override;
    void addToBubbleLayer(const std::shared_ptr<ZI50::TSprite>& sprite) override;
    void removeFromToppestLayer(const std::shared_ptr<ZI50::TSprite>& sprite) override;
    void removeFromPhantomLayer(const std::shared_ptr<ZI50::TSprite>& sprite) override;

    // --- containers (each a new empty child entity) ---
    void loadToppestLayer();
    void loadPhantomLayer();
    void loadBubbleLayer();
    void loadCustomerContainer();
    void loadObstacleContainer();
    void loadDogFoodContainer();
    void loadSwitchContainer();
    void loadTorvekContainer();
    // The staff member is drawn under the guests.
    void keepTorvekUnderGuests();
    void loadRadioContainer();
    void loadTrashContainer();
    void loadRoomSignContainer();

    // --- resetters: re-adds that order the scene ---
    void resetToppestLayer();
    void resetPhantomLayer();
    void resetBubbleLayer();
    void resetCustomerContainer();
    void resetDoorSignContainer();
    void resetTrash();
    void resetNewspaperPost();
    void resetFruitPost();
    void resetWakeUpPhone();
    void resetCloset();
    void resetBufferTable();
    // Remove, then add: the child moves to the end of the stage's children.
    void reAdd(const std::shared_ptr<KGameEntity>& child);

    // --- what a player reads (stage_clearance.cpp) ---
    // How much of box covers what a player reads of the scene: the doors of
    // the rooms other than own, the posts, the request bubbles and hearts of
    // the groups other than own, plus what of it leaves the screen. In
    // square pixels; 0 when the box covers nothing of it.
    long coveredReading(const ZI50::TRect& box, const KRoom* own, const KCustomerGroup* ownGroup) const override;
    std::vector<ZI50::TRect> lobbyReading() const override;
    std::vector<ZI50::TRect> postPictures() const override;
    std::vector<ZI50::TRect> signPictures() const override;
    std::vector<ZI50::TRect> characterFigures() const override;
    bool floorRowsAt(ZI50::TVec2 point, float* top, float* bottom) const override;
    float scoreBarTop() const override;
    // The screen boxes of the posts a player taps (their touch areas);
    // with onBoard, only those drawn with the board (under the cart): the
    // buffet's dishes, the switches, the laundry.
    std::vector<ZI50::TRect> getPostBoxes(bool onBoard = false) const;
    bool isOnPost(int x, int y) const override;
    // How much a box of the cart layer hides of the posts and the
    // elevators' shaft openings.
    long coveredUnderPosts(const ZI50::TRect& box) const override;
    long coveredOfRoom(const ZI50::TRect& box, const KRoom& room) const override;
    void coveredAtRest(const ZI50::TRect& box, long* hard, long* mid, long* soft) const override;
    void holdCover(bool on) const override;

    // --- guest groups, luggage, pop-ups ---
    std::list<std::shared_ptr<KCustomerGroup>> getActiveCustomers() const override;
    void putCustomerAtTop(const std::shared_ptr<KCustomerGroup>& group) override;
    void resetCutomerLuggage(int roomNumber) override;
    int nextAvailableLuggagePosition() override;
    void freeLuggagePosition(int place) override;
    // Shows a pop-up text at a screen point for lifetime ms, on the topmost layer,
    // at the text size (0: the pop-up's own).
    std::shared_ptr<KPopUpScore> showScorePopUp(const ZI50::str& text, ZI50::TVec2 location,
                                                const ZI50::TColor& colour, int lifetime = 1000, int size = 0);
    // What a score's pop-ups keep their letters off: the doors' plates,
    // numbers and signs, the guests', the heroine's and the troublemaker's
    // faces, the posts, the reception's sign and what getGuestBoxes lists.
    std::vector<ZI50::TRect> popUpReading() const;
    // The nearest move of a score's pop-ups that leaves popUpReading in
    // sight as they rise, each whole on the screen above the score bar and
    // clear of the texts shown (their letters' bands); where every such
    // place covers something, the one that covers least.
    ZI50::TVec2 clearPopUpsMove(const std::vector<std::shared_ptr<KPopUpScore>>& group,
                                const std::vector<ZI50::TRect>& shown) const;
    // Takes the pop-up off the topmost layer and out of the scene.
    void destroyPopUp(const std::shared_ptr<KPopUpScore>& popUp);
    // Shows the goal caption when the score passes the goal, else the
    // expert caption when it passes the expert score; each once while the
    // score stays there. A score that falls back under one (a lost group)
    // takes its caption away, and it shows again when reached again.
    void checkGoalReached();
    // The caption of the string-table key in the middle of the screen.
    void showReachedLabel(const ZI50::str& key);
    // Takes that caption out of the scene (a newer one stays).
    void endShowGoal(const std::shared_ptr<KGameEntity>& caption);
    // --- pointer feedback (stage_pointer.cpp) ---
    // The entity dispatch, then the end of a hover the move did not renew.
    bool mouseMove(int x, int y) override;
    // A waiting guest under the pointer rolls over (the last one idles);
    // over false idles the hovered guest and forgets it.
    void mouseOverCustomer(const std::shared_ptr<KCustomer>& guest, bool over) override;
    void checkOverCustomer();
    // The closet's towel and pillow posts and the mop post, by the requests
    // shown now and the mop's need.
    void updateHighlightPostItems() override;
    // The fruit post while a free room lacks its basket.
    void checkHighLightFruitPost() override;
    // A broken vase or spilled jacuzzi water waits for the mop.
    bool needsMop() const;
    bool checkNeedsMop() const override;
    // One wake-up call starts (true) or stops (false) ringing: the looped
    // alarm plays while at least one rings; the count never goes below 0.
    void playWakeUpSound(bool ringing) override;
    int getWakeUpRinging() const { return mWakeUpRinging; }
    // The level swallows the right button.
    bool onMouseRightDown(int x, int y) override;
    // The staff faces beside switches that are on are drawn above the whole
    // board: a tap on one reaches its switch before anything under it.
    bool onMouseDown(int x, int y) override;
    // The heroine reached where she was sent: the next queued action starts.
    void olviOnDestiny() override;
    // Detaches every child sprite of the stage's own sprite.
    void removeAllSprites();

    // --- disasters and barking dogs (stage_disasters.cpp) ---
    // The troublemaker comes first among the guests' container's children
    // to be drawn last: she is re-added at its end.
    void resetDrimsa() override;
    // Pauses the game and opens the troublemaker's tutorial box n.
    void startDrimsaTutorial(int n) override;
    // The switch of that kind nearest the floor (a later one wins a tie).
    std::shared_ptr<KSwitchPost> getSwitchDisaster(drimsa_disasters kind, int floor) const override;
    // That switch is on for this floor and past its first part.
    bool isActiveDisaster(drimsa_disasters kind, int floor) const override;
    void startBlackOutDisaster(int floor) override;
    void startBlackOutCustomers(int floor) override;
    // fixed: turned off in its first part (200 points at the staff member).
    void endBlackOutDisaster(int floor, bool fixed) override;
    void startFireAlarmDisaster(int floor) override;
    // fixed: turned off by someone; else the floor's rooms are flooded.
    void endFireAlarmDisaster(int floor, bool fixed) override;
    // The floor's shade on (pulsing) or off.
    void blackOutFloor(int floor, bool on);
    void endFadeInOutBlackOut();
    // A stray dog or a guest's dog barks on that floor (or anywhere).
    bool isBarkingDog(int floor) const override;
    bool isBarkingDog() const override;
    // What the guests show on the board now, in screen units, for the dogs'
    // bubbles to keep clear of (stage_guestboxes.cpp): the request bubble
    // and hearts of each group not walking by, and every dog's bubble but
    // own.
    std::vector<ZI50::TRect> getGuestBoxes(const ZI50::TSprite* own) const override;
    std::vector<ZI50::TRect> getWaitingGroupBoxes() const override;
    // The groups in the floor's rooms start, or (when no dog barks there any
    // more) end, their barking disturbance.
    void setCustomersAngryDogBark(int floor) override;
    void setCustomersEndDogBark(int floor) override;
    // The haunted hotel's bats: each swings up and down in a rhombus and
    // drifts left (stage_bats.cpp). Run every logic step.
    void animateHauntedBats();
    void romboidMoveBats(haunted_animated_sprites bat, ZI50::TVec2 step, bool flag);

    // --- queries ---
    const std::shared_ptr<KMap>& getMap() const override { return mMap; }
    std::shared_ptr<KLoadLevel> getLoadLevel() const { return mLoadLevel; }
    std::shared_ptr<KCustomersQueue> getCustomerQueue() const override { return mCustomerQueue; }
    std::shared_ptr<KBuffetTable> getBuffetTable() const override { return mBuffetTable; }
    std::shared_ptr<KMisteriousLady> getMisteriousLady() const override { return mMisteriousLady; }
    std::shared_ptr<KActionsQueue> getActionsQueue() const override { return mActionsQueue; }
    std::list<std::shared_ptr<KObstacleJar>> getObstacleJarList() const override { return mObstacleJars; }
    const std::list<std::shared_ptr<KCustomerGroup>>& getCustomerGroups() const override { return mCustomerGroups; }
    bool hasComingCustomers() const override;
    // 0, 1 and 2 stay, any other dish gives 7.
    static int getFoodType(int dish) { return dish >= 0 && dish <= 2 ? dish : 7; }
    ZI50::str getPlayerName() const;
    std::shared_ptr<KStage> getSelf() const { return mWeakThis.lock(); }
    void loadAnchorsTexture() {}

    // --- the board's questions (KBoardHost) ---
    int getBoardVenue() const override { return mVenue; }
    // The tutorial stage answers true: guests lose no patience there.
    bool isTutorialStage() const override { return false; }
    bool isOlviBloqued(obstacle_t, const ZI50::TVec2&) override { return false; }

    // --- what the level's entities read (KStageServices) ---
    int getVenue() const override { return mVenue; }
    int getLevel() const override { return mLevel; }
    int getScore() const override { return mScore; }
    int getGoal() const override { return mGoal; }
    int getExpert() const override { return mExpert; }
    int getArrivedGroups() const override { return mArrivedGroups; }
    int getTotalGroups() const override { return mTotalGroups; }
    void countArrivedGroup() override { mArrivedGroups += 1; }
    bool isLevelDone() const override { return mLevelDone; }
    bool isEndBlocked() const override { return mEndBlocked; }
    bool isSpawnEnabled() const override { return mSpawnEnabled; }
    bool hasAmbientFx() const override { return mAmbientFx; }
    bool isTowelTutorialClosed() const override { return mTowelTutorialClosed; }
    void setTowelTutorialClosed() override { mTowelTutorialClosed = true; }
    bool isKibbleTutorialClosed() const override { return mKibbleTutorialClosed; }
    void setKibbleTutorialClosed() override { mKibbleTutorialClosed = true; }
    std::shared_ptr<KOlvi> getOlvi() const override { return mOlvi; }
    std::shared_ptr<KHeroine> getHeroine() const override;
    std::shared_ptr<KTorvek> getTorvek() const override { return mTorvek; }
    std::shared_ptr<KGameHUD> getGameHud() const override { return mHud; }
    std::shared_ptr<KCloset> getCloset() const override { return mCloset; }
    std::shared_ptr<KMopPost> getMopPost() const override { return mMopPost; }
    std::shared_ptr<KDogFoodBag> getDogFoodBag() const override { return mDogFoodBag; }
    std::shared_ptr<KWakeUpPhone> getWakeUpPhone() const override { return mWakeUpPhone; }
    std::shared_ptr<KTrash> getTrash() const override { return mTrash; }
    std::shared_ptr<KFruitPost> getFruitPost() const override { return mFruitPost; }
    std::shared_ptr<KGameEntity> getPhantomLayer() const override { return mPhantomLayer; }
    std::shared_ptr<KGameEntity> getLuggageLayer() const override { return mLuggageLayer; }
    std::shared_ptr<KGameEntity> getEffectsLayer() const override { return mEffectsLayer; }
    std::shared_ptr<KGameEntity> getDoorLabelLayer() const override { return mDoorLabelLayer; }
    std::shared_ptr<KGameEntity> getCartLayer() const override { return mCartLayer; }
    std::shared_ptr<KGameEntity> getRoomSignContainer() const override { return mRoomSignContainer; }
    std::shared_ptr<KGameEntity> getStageEntity() override { return shared_from_this(); }

    // --- fields, in the order the level's code knows them ---
    int mFirstArrowColor;
    std::list<std::shared_ptr<KCustomerGroup>> mCustomerGroups;
    std::list<std::shared_ptr<KObstacleJar>> mObstacleJars;
    std::list<std::shared_ptr<KBeverageDispenser>> mBeverageDispensers;
    std::list<std::shared_ptr<KDog>> mDogs;
    std::list<std::shared_ptr<KSwitchPost>> mFireAlarmSwitches;
    std::list<std::shared_ptr<KSwitchPost>> mBlackOutSwitches;
    std::shared_ptr<KCustomersQueue> mCustomerQueue;
    std::vector<bool> mLuggagePlaces;
    std::shared_ptr<KLoadLevel> mLoadLevel;
    std::shared_ptr<KMap> mMap;
    std::shared_ptr<KActionsQueue> mActionsQueue;
    std::shared_ptr<KGameEntity> mToppestLayer, mPhantomLayer, mBubbleLayer;
    std::shared_ptr<KGameEntity> mCustomerContainer, mObstacleContainer;
    std::shared_ptr<KBuffetTable> mBuffetTable;
    std::shared_ptr<KOlvi> mOlvi;
    std::shared_ptr<KTrash> mTrash;
    std::shared_ptr<KBackground> mBackground;
    std::shared_ptr<KGameHUD> mHud;
    std::shared_ptr<KFruitPost> mFruitPost;
    std::shared_ptr<KRadio> mRadio;
    std::shared_ptr<KNewspaperPost> mNewspaperPost;
    std::shared_ptr<KWakeUpPhone> mWakeUpPhone;
    std::shared_ptr<KMopPost> mMopPost;
    std::shared_ptr<KCloset> mCloset;
    std::shared_ptr<KGameEntity> mCloseSign;
    std::shared_ptr<KGameEntity> mEmptyLayer;
    ZI50::str mMusicName;
    std::shared_ptr<KGameEntity> mLobbyCounter;
    std::shared_ptr<KGameEntity> mDogFoodContainer;
    std::shared_ptr<KMisteriousLady> mMisteriousLady;
    std::shared_ptr<KGameEntity> mLuggageLayer;
    std::shared_ptr<KGameEntity> mReachedLabel;
    ZI50::str mReachedKey;  // the string-table key of mReachedLabel's text
    std::shared_ptr<KGameEntity> mSwitchContainer, mTorvekContainer, mRadioContainer;
    std::shared_ptr<KGameEntity> mBlackOutLayer;
    std::shared_ptr<KGameEntity> mTrashContainer, mRoomSignContainer;
    // The heroine's cart, drawn over the board and the posts but under the
    // guests and their bubbles; the rooms' number plates and stars, drawn
    // over the guests at their doors.
    std::shared_ptr<KGameEntity> mCartLayer, mDoorLabelLayer;
    std::weak_ptr<KStage> mWeakThis;
    std::shared_ptr<KDogFoodBag> mDogFoodBag;
    std::shared_ptr<KTorvek> mTorvek;
    int mLastScoredAction, mChainCount;
    bool mSpawnEnabled;
    int mStarBucks;
    std::shared_ptr<KDrimsa> mDrimsa;
    bool mGoalReached, mExpertReached;
    void* mGameWindow;  // the level window that made the stage; not read here
    std::shared_ptr<KGameEntity> mEffectsLayer;
    int mGoal, mScore, mLevel, mVenue, mExpert;
    bool mRefused = false;  // the level file could not be played (refuseLevel)
    int mArrivedGroups, mTotalGroups;
    std::vector<int> mScores;
    std::vector<std::vector<int>> mCustomScores;
    std::map<std::string, int> mScoreActionNames;
    std::map<std::string, int> mScoreCustomNames;
    std::weak_ptr<KCustomer> mHoveredCustomer;
    bool mLevelDone;
    int mTotalStartBucks;
    bool mAmbientFx;
    bool mLoading;
    std::vector<std::shared_ptr<ZI50::TAsset>> mCarriedAssets;  // released when loading ends
    // From the end of loading to the level's end, the pictures play takes and lets go
    // (a cart turning round, a mark for each tap, a bubble's icon) stay decoded. What
    // loading let go of (the pieces baked into the background) is not held.
    std::unique_ptr<ZI50::TAssetKeep> mPlayKeep;
    int mLoadingPhase;
    int mLoadingTime;
    int mWakeUpRinging;
    // The looping alarm while a call rings: the live set knows it by this
    // very asset, so it is kept until the last call stops.
    std::shared_ptr<class KGameAssetSound> mWakeUpAlarm;
    std::vector<haunted_animated_sprites> mHauntedBats;
    bool mBatsDriftLeft, mBatsDriftRight, mBatsGoingDown, mBatsGoingUp;
    std::shared_ptr<KGameEntity> mBatsLayer;
    int mHauntedPeriod, mLastHaunted;
    bool mEndBlocked;
    // The towel and dog-food tutorials were closed in this level.
    bool mTowelTutorialClosed = false, mKibbleTutorialClosed = false;
    std::weak_ptr<TFxSprite> mSmoothMoveFx;

protected:
    // This stage as a shared pointer (it is always owned by one).
    std::shared_ptr<KStage> selfPointer();
    // The Lua global number of that name truncated to int, 0 when absent.
    static int luaGlobalInt(const char* name);
    // The four Lua functions bound to this stage (stage_lua.cpp).
    void registerLuaFunctions();
    // Lua function bodies: the level's end metrics, the troublemaker's
    // tutorial, and the debug keys (only with the developer cheat mode).
    virtual void TrackingLevelStoryExit();
    // The troublemaker's tutorial box closes and the game goes on; the
    // tutorial's arrow gets its animation (stage_disasters.cpp).
    virtual void closeDrimsaTutorial();
    virtual void showArrowTutorial();
    void cheatKey(const ZI50::str& key);
    // The heroine's and the staff member's animations stop, pop-ups freeze.
    void stopLevelActors();
    // The outcome keys: the dialog after 1500 ms, and the level is done.
    void scheduleOutcome(void (KStage::*dialog)());

    // loadGame's last step: every post and switch takes its place from the
    // scripts (stage_scene.cpp); the level previews run it too.
    void resetVenuePostLocations();
    // mergeGamePlayItemsLayout's work: draws the posts that never move (the
    // buffet only when withBuffet) into the board's still background and
    // lets their pictures go; reload loads the posts' pictures first.
    void bakeStillPosts(bool withBuffet, bool reload);
    // loadGame's very last step: the heroine is drawn over every post she
    // stands at or walks past and over the reception desk (not over the
    // buffet table of the hotels where she stands behind it), still under
    // the luggage on the counter, the tap marks and the HUD.
    void keepHeroineOverFurniture();
    // Its last step: her cart drawn with her, over the furniture, under the
    // guests and their bubbles.
    void keepCartInTheCorridor(const std::vector<std::shared_ptr<KGameEntity>>& furniture);
    // Request bubbles, door numbers and stars go over her and the cart.
    void keepLabelsOverHeroine();

private:
    // The boxes the covered... answers measure, kept while held
    // (stage_clearance.cpp).
    struct CoverMemo;
    mutable std::shared_ptr<CoverMemo> mCoverMemo;
    mutable int mCoverHolds = 0;
    CoverMemo* coverMemo() const;
    // loadGame's venue effects (stage_scene.cpp).
    void loadAmbientEffects();
    std::shared_ptr<KGameEntity> newContainer();
    // The heroine as an entity; empty while the level has none.
    std::shared_ptr<KGameEntity> olviEntity() const;
};
