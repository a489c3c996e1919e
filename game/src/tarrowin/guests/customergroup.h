// KCustomerGroup: a party of guests handled as one unit. Created by the stage
// from a level-file row, it arrives in the lobby queue after its spawn delay
// (retrying every 1000 ms while the lobby is full), is dragged by the player
// onto a free room, walks there with its guests, waits at the door for its
// luggage and then stays in its room; its patience runs down in half-hearts
// while it waits and shows as five hearts and the guests' moods.
// Files: customergroup.cpp (model, states, arrival, guests, queries),
// customergroup_leaving.cpp (a group lost when its patience runs out),
// customergroup_sprites.cpp (sprites and layout), customergroup_placing.cpp
// (drag and drop, walks, entering and leaving the room),
// customergroup_luggage.cpp, customergroup_sleep.cpp, customergroup_lounge.cpp,
// customergroup_patience.cpp (patience, hearts,
// mood, the per-update step), customergroup_heroine.cpp (what the heroine
// hands over), customergroup_requests.cpp (requests and deliveries),
// customergroup_checkout.cpp, customergroup_cleaning.cpp (clean-ups, meals,
// drinks), customergroup_lua.cpp (the Lua functions a group publishes).
// Every delayed message is owned by the group's weak self pointer, so none
// runs once the group is gone. Main thread only.
// Depends on toskel/logic/gameentity.h, guests/request.h, guests/customer.h.
#pragma once
#include "cv/math.h"
#include "tarrowin/board/maptypes.h"
#include "tarrowin/guests/guestkinds.h"
#include "tarrowin/guests/request.h"
#include "toskel/gameflow/gamestate.h"
#include "toskel/logic/gameentity.h"
#include "toskel/media/colorindex.h"
#include <list>
#include <memory>
#include <vector>

class KCustomer;
class KCustomerDog;
class KGameAnimatedSprite;
class KGameSprite;
class KGameTextSprite;
class KMap;
class KProgressBar;
class KRoom;
class KStageServices;
class TFxSprite;

class KCustomerGroup : public KGameEntity
{
public:
    // Behaviour states (getGroupState).
    enum
    {
        kStateComing = 0,          // created, not yet arrived
        kStateLobby = 1,           // waiting in the lobby queue
        kStateWalkingToRoom = 2,
        kStateWaitingLuggage = 3,  // at the door
        kStateInRoom = 4,
        kStateWaitingRequest = 5,  // outside the door
        kStateToArea = 6,
        kStateInArea = 7,
        kStateDrinking = 8,
        kStateFromArea = 9,
        kStateToLounge = 10,
        kStateInLounge = 11,
        kStateFromLounge = 12,
        kStateWaitingCheckOut = 13,
        kStateLeaving = 14,
    };
    // Patience in half-hearts.
    static constexpr int kMaxPatience = 10;
    // A full lobby or held arrivals retry this often.
    static constexpr int kArrivalRetryMs = 1000;
    // A group waiting for its luggage place retries this often.
    static constexpr int kLuggageRetryMs = 1000;
    // Delay of the mood refresh after a whole heart is lost.
    static constexpr int kMoodRefreshMs = 960;

    KCustomerGroup(customersGroup_t type, int secondsPerHeart, color_t colour, int spawnDelay,
                   const std::shared_ptr<KStageServices>& stage, int numCustomers);
    // Takes the group's luggage icons off the stage's luggage layer.
    ~KCustomerGroup() override;

    // --- life (customergroup.cpp) ---
    // State 0 and the arrival attempt after the spawn delay.
    void init();
    // One arrival attempt; true when the group took a lobby place. A group
    // that already arrived does nothing (false).
    bool initCustomers();
    KGameState& getGroupState() { return mState; }
    const KGameState& getGroupState() const { return mState; }
    // Whether state has the group walking the board: to its room, to or from a
    // recreation area or the lounge (leaving the hotel is not counted).
    static bool isWalkingState(int state);

    // --- guests ---
    void addCustomer(ZI50::TVec2 position, const ZI50::str& word, color_t colour);
    void addGhostCustomer(ZI50::TVec2 position, const ZI50::str& word, color_t colour);
    void addDogCustomer(ZI50::TVec2 position);
    const std::list<std::shared_ptr<KCustomer>>& getCustomers() const { return mCustomers; }
    std::shared_ptr<KCustomerDog> getDog() const { return mDog; }
    // Index counted from the guest created last (0); the guest count when absent.
    int getCustomerPosition(const std::shared_ptr<KCustomer>& guest) const;
    void playIdle();
    void playAnimRollOver();
    // A guest reached its elevator; the whole party boards together.
    void addQueueTakeElevator();

    // --- requests (the heroine's side in customergroup_heroine.cpp) ---
    void addRequest(const std::shared_ptr<request>& r);
    void addRequest(item_t kind, int value, int delay);
    void setRequestList(const RequestList& requests) { mRequests = requests; }
    bool hasOnQueueRequest() const { return !mRequests.empty(); }
    std::shared_ptr<request> getFirstRequest() const;
    const RequestList& getRequests() const { return mRequests; }
    std::shared_ptr<request> getActualRequest() const { return mActualRequest; }
    // --- requests and deliveries (customergroup_requests.cpp) ---
    // Shows the front request after its delay ("nextRequest"); a held list
    // tries again every 2000 ms ("retryNextRequest").
    void sendRequest();
    // Shows the request now, or again 2000 ms later while the group is busy.
    void makeRequest(std::shared_ptr<request> r);
    // Displays one item of the request shown (its icon at that index).
    void makeRequestItem(std::shared_ptr<requestItem> item, int index);
    // Shows the front request at once (the tutorial).
    void forceNextRequest();
    // An empty item takes every icon out of the bubble.
    void removeRequestItem(const std::shared_ptr<requestItem>& item);
    void addBubbleSprite(const std::shared_ptr<KGameSprite>& icon, int index);
    // The bubble's shape for 1, 2 or 3 icons.
    void setBubbles(int n);
    // The request shown is done: the next is sent, or after the last one
    // the check-out is asked mCheckOutDelay ms later.
    void doneActualRequest();
    int getNumBubbles() const { return mNumBubbles; }
    std::shared_ptr<KGameSprite> getBubbleContent() const { return mBubbleContent; }

    // --- check-out (customergroup_checkout.cpp) ---
    // Out with the pay icon (every 1000 ms again while drinking or the dog eats).
    void requestCheckOut();
    // 1000 ms after the payment: the group leaves.
    void doCheckOut();

    // --- clean-ups, meals, drinks (customergroup_cleaning.cpp) ---
    void showDirtOut();
    // The bubble asks for the laundry bag (2) or the dirty dishes (13).
    void requestCleanRoom(item_t kind);
    void setRoomCustomerState(item_t delivered, item_t next);
    // A mop request at the front of the list, shown at once.
    void makeRequestMop();
    void endTakingBeverage(int before);

    // --- queries ---
    customersGroup_t getType() const { return mType; }
    color_t getColor() const { return mColor; }
    int getNumCustomers() const { return mNumCustomers; }
    int getSpawnDelay() const { return mSpawnDelay; }
    std::shared_ptr<KStageServices> getStage() const { return mStage.lock(); }
    std::shared_ptr<KRoom> getRoom() const { return mRoom; }
    // Gives the group a room without the walk (tests, the tutorial's rooms).
    void setRoom(const std::shared_ptr<KRoom>& room) { mRoom = room; }
    int getRoomNum() const;
    // Running time since the current request (or the luggage) appeared.
    int getTimeRequest() const;
    const ZI50::TVec2& getLocationGrid() const { return mLocationGrid; }
    bool isDragging() const { return mIsDragging; }
    float getPatienceSpeed() const { return mPatienceSpeed; }
    float getPatienceSpeedBase() const { return mPatienceSpeedBase; }
    float getPatienceTimer() const { return mPatienceTimer; }
    int getLuggagePosition() const { return mLuggagePosition; }
    std::shared_ptr<KGameSprite> getKeyIcon() const { return mKeyIcon; }
    std::shared_ptr<KGameSprite> getBubble() const { return mBubble; }
    std::shared_ptr<KGameSprite> getHeartsSprite() const { return mHeartsSprite; }
    const std::vector<std::shared_ptr<KGameAnimatedSprite>>& getHearts() const { return mHearts; }
    const std::list<std::shared_ptr<KGameSprite>>& getLuggageSprites() const { return mLuggageSprites; }
    std::shared_ptr<KGameEntity> getLuggageEntity() const { return mLuggageEntity; }
    std::shared_ptr<KRoom> getRoomUnderDrag() const { return mRoomUnderDrag; }
    bool areSpritesLoaded() const { return mSpritesLoaded; }

    // --- sprites and layout (customergroup_sprites.cpp) ---
    void loadSprites();
    // Lays the guests out from the screen point and moves the group's sprites.
    void setLocation(ZI50::TVec2 p);
    void setLocationGrid(ZI50::TVec2 g);
    ZI50::TVec2 calucateMapPosition(ZI50::TVec2 g) const;
    void setLocationGridSprite(ZI50::TVec2 g, bool atStart);
    ZI50::TVec2 getLeftCustomerLocationOnPixel() const;
    ZI50::TVec2 getRightCustomerLocationOnPixel() const;
    void show(bool visible);
    // The request bubble beside the guests: at the door, on the side where it
    // covers less of the other rooms' doors, the posts and the other groups'
    // bubbles and hearts (left when both are alike).
    void setLocationBubble();
    // The group stands at its room's door (asks for its luggage, waits
    // there, rests inside or waits to check out).
    bool standsAtDoor() const;
    // The groups at the floor's other doors choose their bubbles' side again.
    void moveNeighbourBubbles();
    // A room preference icon: kind 0 stars, 1 floor.
    void setPref(int kind, int value);
    // A ghost group's alpha swing (every update).
    void updateGhostAlpha(int dt);
    float getGhostAlpha() const { return mGhostAlpha; }

    // --- placing (customergroup_placing.cpp) ---
    bool onMouseDown(int x, int y) override;
    bool onMouseMove(int x, int y) override;
    bool onMouseUp(int x, int y) override;
    bool clickOnCustomer(int x, int y);
    void goToRoom(const std::shared_ptr<KRoom>& room);
    void walkToRoom(ZI50::TVec2 destination, int delayStep, int limit);
    // A guest ended its walk.
    void onDestinyWalk(const std::shared_ptr<KCustomer>& guest);
    void enterRoom();
    void outRoom();
    void enableClickOnLuggage(bool on) { mClickOnLuggage = on; }
    void enableClickOnCustomer(bool on) { mClickOnCustomer = on; }
    bool isClickOnCustomerEnabled() const { return mClickOnCustomer; }

    // --- luggage (customergroup_luggage.cpp) ---
    void showLuggageIcon(bool show);
    void removeLuggage() { showLuggageIcon(false); }
    void requestLuggage();
    // The heroine hands over one piece; the last sends the group in.
    void takeLuggage();
    std::shared_ptr<KGameTextSprite> getNumLuggageSprite(int size);
    void removeFromStageLayerLuggages();
    // The screen point of a lobby luggage place in the stage's venue.
    static ZI50::TVec2 luggagePlacePosition(int venue, int place);
    void labelFrontLuggage();
    // The luggage's tap area covers the pieces shown, and nothing else.
    void fitLuggageArea();

    // --- patience (customergroup_patience.cpp) ---
    void onUpdate(int dt) override;
    void updatePatience(int dt);
    // min(p, 10), with the lost-heart and mood effects.
    void setPatience(int patience);
    int getPatience() const { return mPatience; }
    // Two half-hearts more and the hearts effect.
    void happyCustomer();
    void UpdateHearts();
    void updateMood();
    void setHeartsLocation();
    void showHearts(bool visible);
    void turnFxRender(bool on);
    void showFxHearts() { turnFxRender(true); }
    // 1 happy above 6, 0 neutral above 2, 2 mad.
    static int getPatineceToMood(int patience);
    int getMood() const { return getPatineceToMood(mPatience); }
    // Extra drain in percent while a noisy neighbour disturbs the group.
    static int noiseAffects(customersGroup_t type);
    // The drain of one update before the timer: the speed times the factors.
    float currentDrain() const;
    // --- losing the group (customergroup_leaving.cpp) ---
    // The patience has run out: the group is lost (closed a second later).
    void onPatienceOut();
    void customersLost();
    // Takes the group out of the level (after a loss or a check-out).
    void customerDone();
    // The ghost that haunts the group, or flies to it, goes back to its room.
    void sendHauntingGhostHome();

    // --- disturbances (customergroup_disturb.cpp) ---
    // A noisy neighbour disturbs the group now (when its kind minds noise);
    // the answer is the extra drain in percent.
    int reciveNoise(bool on);
    int noiseAffects() const { return noiseAffects(mType); }
    // Teen boys and cell-phone men.
    bool isNoisyCustomer() const;
    // A noisy group waiting outside disturbs the waiting groups of its floor
    // within 150 units; otherwise its alarm stops.
    void makeNoise();
    void playAnimNoise(bool on);
    // A troublemaker disaster on the group, or a barking dog.
    bool isDisturbed() const { return mDisaster != 2 || mDisturbed; }
    // A dog barking on the floor disturbs the group (its bubble shows it).
    bool isDisturbedByDog() const { return mDisturbed; }
    void setAngryDogBark();
    void setEndDogBark();
    void showBubbleDogDisturb(int n);
    void startBlackOut() { startDisaster(0); }
    void startFireAlarm() { startDisaster(1); }
    void endBlackOut() { endDisaster(0); }
    void startDisaster(int kind);
    void endDisaster(int kind);
    void showBubbleDisaster(int n, int kind);
    // Re-applies a disturbance still going on (entering the room, asking
    // for the luggage); true when one was.
    bool checkDisturbed();
    // A walking clown knocks over the vases within reach.
    void chekCollideJars();
    // The dog-lover's dog goes out to ask for food, and comes back in.
    void goOutCustomerdog();
    void endEatingCustomerDog();
    // The bubble's shape for n icons (1 to 3), shown.
    void setBubblesShape(int n);
    // The icons drawn in the bubble now (a request's, a disturbance's, the
    // pay icon).
    int iconsInBubble() const;
    // After an icon left the bubble: the shape for n icons, or, with no
    // icon left in it, the bubble hidden.
    void fitBubbleAfterIcon(int n);
    std::shared_ptr<KGameSprite> getDogBubble() const { return mDogBubble; }
    std::shared_ptr<KGameSprite> getDisasterBubble() const { return mDisasterBubble; }

    // --- corridor blocks (customergroup_block.cpp) ---
    // The celebrity's guard blocks (room column - 1) and (room column + 10)
    // of its floor, retrying every 1000 ms while the board refuses.
    void blockCorridor(ZI50::TVec2 location);
    void notBlockCorridor();
    bool isWaitingUnBlock() const;
    // The group takes part in a corridor-block wait.
    void setArriveFirstToBlock(bool first, int floor, int column);
    void arriveToBlock();
    void unblock();
    void showBubbleBlocked(bool show, obstacle_t kind, bool rightSide);
    bool hasCustomerPassBlock(int floor, int column) const;
    ZI50::TVec2 getBlockLocation() const { return mBlockLocation; }

    // Waiting (state 5) with a sleep request shown (customergroup_sleep.cpp).
    bool isSleeping() const;
    // Waiting (state 5) for a wake-up call that does not ring yet: asleep
    // until it does, with nothing a tap could do for the group.
    bool isWaitingWakeUpCall() const;

    // --- sleep, sleepwalking, wake-up calls (customergroup_sleep.cpp) ---
    // A fresh 6000 ms sleep request at the front of the list, shown at once;
    // it takes the place of a sleep cut short (going back in after a
    // disturbance or a drink).
    void makeRequestSleep();
    // Cancels the pending end of a sleep ("requestSleep").
    void removeEndSleepMessage();
    // The first guest sleepwalks to the far end of his floor (the last
    // column, or the first when he stands on or past the last).
    void walkSleep();
    // The woken sleepwalker's group walks back to its room (state 2).
    void getbackToRoomSleep();
    // A wake-up call is asked: its bar fills over the item's milliseconds at
    // the room, beside the clock standing still, calm. The group sleeps
    // until it rings (its patience held), its hearts on its door.
    void startWakeUpWait(const std::shared_ptr<requestItem>& item);
    // The wake-up bar is full: the call rings (red bar for 3000 ms, the
    // phone's list, the clock, the stage's alarm).
    void onEndTimeToWakeUp();
    void setWakeUpBarRed();
    // The red phase ran out: patience drains twice as fast.
    void onStartWakeUpLosingPatience();
    bool isWakeUpRinging() const { return mWakeUpRinging; }
    std::shared_ptr<KProgressBar> getWakeUpBar() const { return mWakeUpBar; }
    std::shared_ptr<KGameAnimatedSprite> getWakeUpClock() const { return mWakeUpClock; }
    // The point lies on the clock shown over the door while a call waits or
    // rings: a tap there is a tap on the door.
    bool hitsWakeUpClock(int x, int y) const;
    // The wake-up clock stands over the door now (its call asked, not yet
    // answered).
    bool showsWakeUpClock() const;
    // The group leaves the level: off the phone's list, and its call, if it
    // still rings, stops counting in the alarm.
    void endWakeUpCall();

    // --- outings: recreation areas and the lounge (customergroup_lounge.cpp) ---
    // Patience ran out: true when the group leaves for the free lounge.
    bool checkGoLounge();
    void walkToLaunge();
    void leaveLaunge();
    void getBackToRoomFromLaunge();
    // The recreation request shown now: the walk to its area and the bubble;
    // an area the board lacks ends the request at once.
    void goToRecreationArea();
    // The walk to a board location (floor, column).
    void walkToRecreationArea(ZI50::TVec2 location);
    void showRecreationAreaBubble(bool visible, recreationAreas_t area);
    void getbackToRoom();
    bool isGoingToLounge() const { return mGoingToLounge; }
    recreationAreas_t getRecreationArea() const { return mRecreationArea; }

    // --- what the heroine asks of a group (customergroup_heroine.cpp) ---
    bool isWaitingRequest() const;
    bool isOutSideDoor() const;
    bool isSleepWalking() const;
    void highlightBuble(bool on);
    bool isBubbleHighlighted() const { return mBubbleHighlighted; }
    // The heroine hands over one item of the request shown.
    void takeRequest(std::shared_ptr<requestItem> item);
    void getCleanRoom();
    bool getWakeUpCall();
    void takeBeverage();
    void animateCheckOut();
    bool isAffectedByGhost() const { return mAffectedByGhost; }
    void setAffectedByGhost(bool affected) { mAffectedByGhost = affected; }
    void setSelectedByGhost(bool selected) { mSelectedByGhost = selected; }
    std::shared_ptr<KCustomerGroup> getGhostDisturbingGuest() const { return mGhostDisturbingGuest; }
    bool isGhostDisturbingThisGuest(const std::shared_ptr<KCustomerGroup>& group) const;
    // --- a ghost group (customerghost.cpp) ---
    // The ghost picks the nearest free group of its floor and flies to it;
    // without one its request is done at once.
    void ghostDisturb();
    void disturbGuests();
    void makeRequestGhost();
    void removeRequestGhost();
    void pinkGhost();
    void dirtyGhost();
    // A ghost group's arrival at its victim or back at its room; true when
    // it handled the arrival.
    bool onGhostArrived();
    void endFireAlarm();
    // A guard's blocking stance towards a character from the left (true) or right.
    void playAnimBlock(bool fromLeft);
    void playAnimUnblock();

    // --- tutorial hooks bound to Lua (customergroup_lua.cpp) ---
    // Where the towel tutorial's second arrow points (set when it starts).
    static ZI50::TVec2 mPosForArrow2;
    // Open the towel (arrow point) and dog-food tutorial boxes
    // (customergroup_tutorial.cpp).
    void StartTutorialTowel(ZI50::TVec2 arrowPoint);
    void StartTutorialKibble();
    // The first level's lesson remembers the colour of a group dropped
    // while it teaches two groups at once.
    void noteTutorialDrop();
    void ShowArrowToTowel();
    void CloseTutorialTowel();
    void ShowArrowToKibble();
    void CloseTutorialKibble();

    // Written by the level loader right after the group is made.
    int mCheckOutDelay;   // ms between the last done request and the check-out
    int mMaxHearts;       // hearts of a full patience
    int mPrefStars;       // room stars wanted; 0 none
    int mPrefFloor;       // floor wanted; -1 none
    // Written by the tutorial stage.
    int mForcedRoomNum;   // the only room a drop is accepted in; -1 any
    bool mHoldRequests;

    // Shared with the other behaviours of a group (requests, disturbances,
    // ghosts, blocks) and read by the heroine.
    std::shared_ptr<request> mActualRequest;
    std::shared_ptr<KCustomerGroup> mGhostDisturbingGuest;
    ZI50::TVec2 mLocationGrid;
    int mPatience;
    int mNumLuggage;
    int mLuggagePosition;  // lobby luggage place, -1 none
    int mDisaster;         // troublemaker disaster on the group, 2 none
    bool mBubbleHighlighted;
    bool mWakeUpRinging;
    bool mAffectedByGhost;
    bool mSelectedByGhost;
    bool mBlockAnimPlaying;
    bool mReceivingNoise;
    bool mDisturbed;
    bool mGhostWalk;
    bool mSleepRequested;
    bool mPatienceEnabled;
    bool mIsDragging;
    bool mGoingToLounge;
    bool mDogEating;
    int mCountArrived;
    int mNumBubbles;

protected:
    // Plays an effect sound once.
    static void playGroupSound(const char* name);
    // The arrival attempt as a message (its result is not needed there).
    void initCustomersMessage();
    // The patience drain on a floor (0 the lobby), scaled by the bought
    // upgrades' patience percentages on that floor.
    float patienceSpeedOnFloor(const KStageServices& stage, int floor) const;
    // A delayed call of a member on this group, owned by mSelf.
    void notifySelf(void (KCustomerGroup::*fn)(), int delay, const char* tag);
    // The stage's venue, 1 to 5.
    int getVenue() const;
    // The Lua functions every new group publishes (customergroup_lua.cpp).
    void registerLuaFunctions();
    // The room under the finger at (x, y): the two probes of a drag.
    std::shared_ptr<KRoom> roomUnderFinger(int x, int y) const;
    // The drop on a room that takes the group (customergroup_placing.cpp).
    void acceptDrop(const std::shared_ptr<KRoom>& room);
    void endDrag();
    void scorePlacement(const std::shared_ptr<KRoom>& room, bool colourMatch);
    void arriveAtRoom();
    // The delayed return into the room after a photo or a guard's unblock:
    // only a group still idle goes in.
    void enterRoomIfIdle();
    // A message that shows the request after delay ms ("nextRequest").
    void notifyRequest(const std::shared_ptr<request>& r, int delay);
    // The item's icon (made when needed) placed in the bubble; again: only
    // moved, as when the icons left close up after a delivery.
    void layOutRequestItem(const std::shared_ptr<requestItem>& item, int index, bool again);
    std::shared_ptr<KGameSprite> requestIcon(const std::shared_ptr<requestItem>& item, bool again);
    // What an item shown starts beyond its icon (customergroup_itemhooks.cpp):
    // the post the heroine fetches it from ((-1, -1) when none), the buffet's
    // dish count, a dog lover's dog and the lessons of first requests.
    ZI50::TVec2 requestPostLoc(const std::shared_ptr<requestItem>& item) const;
    void startItemHooks(const std::shared_ptr<requestItem>& item);
    void scheduleTowelTutorial(const std::shared_ptr<requestItem>& item);
    void startSleepDog();
    // The dishes of the request shown leave the buffet's count (a group
    // that leaves without them).
    void releaseDishRequests();
    // The arrivals of the outings and of the sleepwalker (true: handled).
    bool arriveOuting(int state);
    bool arriveSleepWalker(const std::shared_ptr<KCustomer>& guest);
    void arriveInLounge();
    void arriveBackFromLounge();
    void resumeAfterLounge();
    // Takes out of the bubble what a request put in it (the icons of a
    // disturbance stay) and the count of icons it added.
    void dropAskingIcons(int counted);
    void arriveAtArea();
    void arriveBackFromArea();
    void askRoomCleaned();
    std::shared_ptr<KMap> getBoard() const;
    // Tags a child entity (the wake-up bar or clock) for removal.
    void dropChild(const std::shared_ptr<KGameEntity>& child);
    // After an answered call: the hearts shown a moment, then hidden if the
    // group rests inside.
    void keepHeartsAfterCall();

    KGameState mState;
    std::list<std::shared_ptr<KCustomer>> mCustomers;
    std::weak_ptr<KCustomer> mSleepWalker;
    int mNumCustomers;
    RequestList mRequests;
    std::weak_ptr<KCustomerGroup> mSelf;
    int mSpawnDelay;
    float mPatienceSpeed;
    float mPatienceSpeedBase;
    float mPatienceTimer;
    int mHalfHeartsToHeartLoss;
    bool mHeartLost;
    std::weak_ptr<TFxSprite> mHeartsFx;
    customersGroup_t mType;
    color_t mColor;
    bool mSpritesLoaded;
    std::weak_ptr<KStageServices> mStage;
    std::shared_ptr<KRoom> mRoom;
    std::shared_ptr<KRoom> mRoomUnderDrag;
    std::shared_ptr<KProgressBar> mWakeUpBar;
    std::shared_ptr<KGameAnimatedSprite> mWakeUpClock;
    std::shared_ptr<KGameEntity> mWakeUpEntity;
    std::shared_ptr<KGameSprite> mKeyIcon;
    std::list<std::shared_ptr<KGameSprite>> mLuggageSprites;
    std::shared_ptr<KGameSprite> mBubble;
    std::shared_ptr<KGameSprite> mBubbleSingle, mBubbleDouble, mBubbleTriple;
    std::shared_ptr<KGameSprite> mBubbleSelect;
    std::shared_ptr<KGameSprite> mBubbleSelectSingle, mBubbleSelectDouble, mBubbleSelectTriple;
    std::shared_ptr<KGameSprite> mBubbleContent;
    std::shared_ptr<KGameSprite> mHeartsSprite;
    std::shared_ptr<KGameSprite> mPrefStarsSprite, mPrefFloorSprite;
    // The photo's icon, which the pay icon replaces.
    std::shared_ptr<KGameSprite> mLastItemIcon;
    std::shared_ptr<KGameAnimatedSprite> mNoiseAnim;
    bool mNoiseAnimPlaying;
    int mTimeRequest;
    std::vector<std::shared_ptr<KGameAnimatedSprite>> mHearts;
    float mGhostAlpha;
    bool mGhostAlphaRising;
    bool mHoldSleeping;
    int mStateBeforeLounge;
    bool mClickOnLuggage;
    bool mClickOnCustomer;
    std::shared_ptr<KCustomerDog> mDog;
    std::shared_ptr<KGameAnimatedSprite> mKibbleArrow;
    std::shared_ptr<KGameSprite> mDogBubble, mDisasterBubble, mGhostBubble;
    bool mArriveFirstToBlock;
    ZI50::TVec2 mBlockLocation;
    recreationAreas_t mRecreationArea;
    std::shared_ptr<KGameEntity> mLuggageEntity;
};
