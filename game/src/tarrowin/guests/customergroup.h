// KCustomerGroup: a party of guests handled as one unit. This is the part
// the level loader and the stages use: the group's kind, colour, size and
// arrival delay, its patience settings, room preferences and request list.
// The guests themselves, the arrival in the lobby and the behaviour in the
// hotel are the guests' code, added to this class.
// Main thread only. Depends on toskel/logic/gameentity.h, guests/request.h.
#pragma once
#include "tarrowin/guests/guestkinds.h"
#include "tarrowin/guests/request.h"
#include "toskel/gameflow/gamestate.h"
#include "toskel/logic/gameentity.h"
#include "toskel/media/colorindex.h"
#include "cv/math.h"
#include <memory>

class KRoom;
class KStage;

class KCustomerGroup : public KGameEntity
{
public:
    KCustomerGroup(customersGroup_t type, int secondsPerHeart, color_t colour, int spawnDelay,
                   const std::shared_ptr<KStage>& stage, int numCustomers);
    ~KCustomerGroup() override;

    // Puts the group in state 0 (not arrived); the arrival itself is the
    // guests' code.
    void init();
    // The group's behaviour states: 0 created, 1 in the lobby queue, ... 14
    // leaving (apart from the entity's own run/stop machine).
    KGameState& getGroupState() { return mState; }

    // Appends a request; the second form makes a request of one item.
    void addRequest(const std::shared_ptr<request>& r);
    void addRequest(item_t kind, int value, int delay);
    void setRequestList(const RequestList& requests) { mRequests = requests; }
    bool hasOnQueueRequest() const { return !mRequests.empty(); }
    std::shared_ptr<request> getFirstRequest() const;
    const RequestList& getRequests() const { return mRequests; }

    customersGroup_t getType() const { return mType; }
    color_t getColor() const { return mColor; }
    int getNumCustomers() const { return mNumCustomers; }
    int getSpawnDelay() const { return mSpawnDelay; }
    std::shared_ptr<KStage> getStage() const { return mStage.lock(); }

    // The group arrives: it takes a place in the lobby queue (state 1). The
    // walk in, the patience and the retries come with the guests' code.
    void initCustomers();
    // The room the group was given; empty before placement.
    std::shared_ptr<KRoom> getRoom() const { return mRoom.lock(); }
    void setRoom(const std::shared_ptr<KRoom>& room) { mRoom = room; }
    // The number of the group's room, 0 without one.
    int getRoomNum() const;
    // Shows or hides the group's luggage at a lobby luggage place.
    void showLuggageIcon(bool show) { mLuggageShown = show; }
    bool isLuggageShown() const { return mLuggageShown; }

    // Written by the level loader right after the group is made.
    int mCheckOutDelay;   // ms between a done request and the next step
    int mMaxHearts;       // hearts of a full patience
    int mPrefStars;       // room stars wanted; 0 none
    int mPrefFloor;       // floor wanted; -1 none
    // Written by the tutorial stage.
    int mForcedRoomNum;   // the only room a drop is accepted in; -1 any
    bool mHoldRequests;

    // --- what the heroine asks of a group (customergroup_heroine.cpp) ---
    // Least forms: the group's state, room, request and patience bookkeeping
    // without its sprites, scoring or timers, until the guests' code lands.
    const ZI50::TVec2& getLocationGrid() const { return mLocationGrid; }
    int getPatience() const { return mPatience; }
    // At most 10 half-hearts.
    void setPatience(int patience);
    // Two half-hearts more.
    void happyCustomer();
    std::shared_ptr<request> getActualRequest() const { return mActualRequest; }
    // Visible and in state 5 (waiting for a request).
    bool isWaitingRequest() const;
    // Visible and outside the door: states 3, 5 and 13.
    bool isOutSideDoor() const;
    // The request shown now is a sleepwalk.
    bool isSleepWalking() const;
    void highlightBuble(bool on) { mBubbleHighlighted = on; }
    bool isBubbleHighlighted() const { return mBubbleHighlighted; }
    // One delivered item; the last one of the request sends the group into
    // its room with 3 half-hearts more.
    void takeRequest(const std::shared_ptr<requestItem>& item);
    // One piece of luggage; after the last the group enters its room with 3
    // half-hearts more.
    void takeLuggage();
    void removeLuggage() { mLuggagePosition = -1; }
    // The clean-room request done: the room occupied again, the group idle inside.
    void getCleanRoom();
    // Answers a ringing wake-up call (true); false when none rings.
    bool getWakeUpCall();
    // Drinks for 800 ms (state 8), then back to the state before.
    void takeBeverage();
    // Checks out: state 14, the room to be cleaned.
    void animateCheckOut();
    void goToRoom(const std::shared_ptr<KRoom>& room);
    void enterRoom();
    bool isAffectedByGhost() const { return mAffectedByGhost; }
    void setAffectedByGhost(bool affected) { mAffectedByGhost = affected; }
    void setSelectedByGhost(bool selected) { mSelectedByGhost = selected; }
    std::shared_ptr<KCustomerGroup> getGhostDisturbingGuest() const { return mGhostDisturbingGuest; }
    bool isGhostDisturbingThisGuest(const std::shared_ptr<KCustomerGroup>& group) const;
    void dirtyGhost() {}
    void removeRequestGhost() {}
    // Ends the group's fire-alarm disturbance when it is the active one.
    void endFireAlarm();
    // The guard's blocking stance towards a character from the left (true) or right.
    void playAnimBlock(bool fromLeft);
    void playAnimUnblock();

    std::shared_ptr<request> mActualRequest;
    std::shared_ptr<KCustomerGroup> mGhostDisturbingGuest;
    ZI50::TVec2 mLocationGrid;
    int mPatience = 0;
    int mNumLuggage = 1;
    int mLuggagePosition = -1;  // lobby luggage place, -1 none
    int mDisaster = 2;          // drimsa_disasters on the group, 2 none
    bool mBubbleHighlighted = false;
    bool mWakeUpRinging = false;
    bool mAffectedByGhost = false;
    bool mSelectedByGhost = false;
    bool mBlockAnimPlaying = false;
    // While false the group's patience does not run down (the radio's music).
    bool mUpdatePatience = true;

protected:
    KGameState mState;
    customersGroup_t mType;
    color_t mColor;
    int mNumCustomers;
    int mSpawnDelay;
    float mPatienceSpeedBase;  // half-hearts lost per ms
    std::weak_ptr<KStage> mStage;
    std::weak_ptr<KCustomerGroup> mSelf;
    RequestList mRequests;
    std::weak_ptr<KRoom> mRoom;
    bool mLuggageShown = false;
};
