// KStageTutorial: the stage of the first story level, a KTutorial with the
// 26 events of "tutorial.csv". It scripts the first four guest groups of the
// level file (rooms 102, 202, 102, 202), holds arrivals while it teaches,
// gives every event its input entities, end condition and entry action, and
// drives the level screen's Next and Skip buttons. When the tutorial ends
// (its end event, Skip, or the win) the level's end is no longer blocked and
// is checked again. Files: stagetutorial.cpp (names, set-up, stage slots),
// stagetutorial_events.cpp (end conditions, entry actions),
// stagetutorial_lua.cpp (Lua functions, buttons, Skip).
// Main thread only. Depends on tutorial/tutorial.h, guests/customergroup.h.
#pragma once
#include "tarrowin/tutorial/tutorial.h"
#include <map>
#include <string>

class KCustomerGroup;

// Event ids; the names are those of the event file.
enum eIdTutorialEvents : int
{
    IDLE = 0,
    START_FLOW_TUTORIAL1,
    WELCOME,
    WELCOME2,
    DRAG_CUSTOMER_KEY,
    DRAGGING_CUSTOMER_KEY,
    TAKE_CUSTOMER_LUGGAGE,
    TAKE_CUSTOMER_LUGGAGE2,
    WAIT_CUSTOMER_REST,
    DRAGGING_CUSTOMER2_KEY,
    TAKE_CUSTOMER2_LUGGAGE,
    TAKE_CUSTOMER2_LUGGAGE2,
    GIVE_CUSTOMER_ORDER,
    GIVE_CUSTOMER_ORDER2,
    GIVE_CUSTOMER2_ORDER,
    GIVE_CUSTOMER2_ORDER2,
    DROP_TRASH,
    CHECK_OUT_CUSTOMERS,
    CLEAN_ROOMS,
    DRAGGING_CUSTOMER23_KEY,
    TAKE_CUSTOMER_LUGGAGE23,
    TAKE_CUSTOMER2_LUGGAGE23,
    AMAZING_START,
    TRY_YOU,
    END_LEVEL,
    FINAL_LAUNDRY,
    kTutorialEventCount
};

class KStageTutorial : public KTutorial
{
public:
    // Set by Skip, read and cleared by the next showNextBt; kept for the
    // whole run of the program.
    static bool tSkipPressed;

    // Registers "SkipTutorial" and "NextEventTutorial".
    KStageTutorial();
    ~KStageTutorial() override;

    void init() override;
    // A lesson whose event file lacks a row of one of its events is refused
    // (the damaged-data notice, back to the map).
    void initEvents() override;
    // The names of the lesson's events without a row in the event file.
    ZI50::str eventsWithoutRow();
    int getCountEvents() override { return kTutorialEventCount; }
    int getEventIdlePos() override { return IDLE; }
    int getEventPos(const ZI50::str& name) override;
    ZI50::str getNameTutorialFile() override { return "tutorial.csv"; }
    void addMessageSpriteContainer(std::shared_ptr<KGameSprite> sprite) override;
    bool onMouseDownNoHit(int x, int y) override;
    bool onMouseMoveNoHit(int x, int y) override;
    void dialogNextLevel() override;
    void removeCustomerGroup(std::shared_ptr<KCustomerGroup> group) override;
    void highlightArrow(std::shared_ptr<KGameSprite> sprite, bool on) override;
    void showNextBt() override;
    void hideNextBt() override;
    void setLocationNextBt(int x, int y) override;
    // "btNextTutorial" of the level screen, while it stands on the screen.
    std::optional<ZI50::TRect> nextButtonRect() override;
    bool isTutorialStage() const override { return true; }

    // The Lua functions "NextEventTutorial" and "SkipTutorial".
    void nextEventTutorial();
    void onSkipButton();

    // --- entry actions ---
    void part1StartTutorial();
    void part2Tutorial(std::shared_ptr<KCustomerGroup> group);
    void donePart3();
    void donePart4();
    void forceTwoCustomersSpawn();
    void forceFinalCustomersSpawn();
    void forceCheckOutCustomers(std::shared_ptr<KCustomerGroup> a, std::shared_ptr<KCustomerGroup> b);
    void endPartDragTwoCustomers(std::shared_ptr<KCustomerGroup> a, std::shared_ptr<KCustomerGroup> b);
    void endPartTakeTwoLuggages(std::shared_ptr<KCustomerGroup> a, std::shared_ptr<KCustomerGroup> b);
    void blinkHeartsCustomer(std::shared_ptr<KCustomerGroup> group, bool on);
    void setAllCustomerPauseRequest(bool hold);

    // --- end conditions ---
    bool checkHasOnQueueCustomer(std::shared_ptr<KCustomerGroup> group, int eventId);
    bool checkGoingToRoomCustomer(std::shared_ptr<KCustomerGroup> group);
    bool checkGoingToRoomCustomers(std::shared_ptr<KCustomerGroup> a, std::shared_ptr<KCustomerGroup> b);
    bool checkCustomerOnRoom(std::shared_ptr<KCustomerGroup> group);
    bool checkAreOnRoomCustomers(std::shared_ptr<KCustomerGroup> a, std::shared_ptr<KCustomerGroup> b);
    bool checkAreDoneCustomers(std::shared_ptr<KCustomerGroup> a, std::shared_ptr<KCustomerGroup> b);
    bool checkCarryingLuggage();
    bool checkCarryingTwoLuggages(int roomA, int roomB);
    bool checkCarryingFood();
    bool checkAreDoneLaundry();

    std::shared_ptr<KCustomerGroup> getFirstGroup() const { return mFirstGroup.lock(); }
    const std::list<std::shared_ptr<KGameEntity>>& getArrowHighlights() const { return mArrowHighlights; }

protected:
    // "SkipTutorial" and "NextEventTutorial", bound weakly to this stage
    // (the binding needs the stage's own pointer, so init makes them).
    void registerTutorialFunctions();
    // The level's end is no longer held by the tutorial: the block set by the
    // last lesson box (if it showed) is lifted and the end is checked again.
    void releaseLevelEnd();
    // Runs a Lua snippet that queues a call on the level screen's script.
    static void queueScreenCall(const ZI50::str& call);
    // The entry actions, input lists and end conditions of every event.
    void bindEvents(const std::vector<std::shared_ptr<KCustomerGroup>>& groups);

    std::map<std::string, int> mEventNames;
    std::shared_ptr<KCustomerGroup> mFourthGroup;
    std::shared_ptr<KCustomerGroup> mThirdGroup;
    std::weak_ptr<KCustomerGroup> mFirstGroup;
    std::list<std::shared_ptr<KGameEntity>> mArrowHighlights;
};
