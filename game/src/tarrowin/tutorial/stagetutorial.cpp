// KStageTutorial: the event names, the set-up of the lesson and the stage
// slots the tutorial level changes.
// Depends on stagetutorial.h, guests/customergroup.h, board/map.h,
// stage/background.h, effects/spriteeffects.h.
#include "tarrowin/tutorial/stagetutorial.h"
#include "cv/dbg.h"
#include "tarrowin/board/map.h"
#include "tarrowin/effects/spriteeffects.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/stage/background.h"
#include "toskel/media/gamesprite.h"

namespace {

// Prepares the scripted lesson and its hooks into the stage. init maps event names to ids;
// initEvents then refuses a damaged event file, falls back to plain play through donePart4 when
// there are fewer than four groups, or marks the four groups, binds the events and starts the
// first. The name table is indexed by event id, so its order must match the enum. Later, removal
// of the last guest group starts FINAL_LAUNDRY, and releaseLevelEnd lets the level finish.
const char* const kTutorialEventNames[kTutorialEventCount] = {
    "IDLE", "START_FLOW_TUTORIAL1", "WELCOME", "WELCOME2", "DRAG_CUSTOMER_KEY", "DRAGGING_CUSTOMER_KEY",
    "TAKE_CUSTOMER_LUGGAGE", "TAKE_CUSTOMER_LUGGAGE2", "WAIT_CUSTOMER_REST", "DRAGGING_CUSTOMER2_KEY",
    "TAKE_CUSTOMER2_LUGGAGE", "TAKE_CUSTOMER2_LUGGAGE2", "GIVE_CUSTOMER_ORDER", "GIVE_CUSTOMER_ORDER2",
    "GIVE_CUSTOMER2_ORDER", "GIVE_CUSTOMER2_ORDER2", "DROP_TRASH", "CHECK_OUT_CUSTOMERS", "CLEAN_ROOMS",
    "DRAGGING_CUSTOMER23_KEY", "TAKE_CUSTOMER_LUGGAGE23", "TAKE_CUSTOMER2_LUGGAGE23", "AMAZING_START", "TRY_YOU",
    "END_LEVEL", "FINAL_LAUNDRY"};

// The rooms the first four groups must take.
const int kGroupRooms[4] = {102, 202, 102, 202};

// Arrow pulse: alpha between 1.0 and 0.4, a step of 0.035 every 40 ms.
const int kPulseMs = 40;
// The range of 0.6 takes about 17 steps of 0.035, so one fade lasts roughly 0.7 s each way.
const float kPulseStep = 0.035f, kPulseMax = 1.0f, kPulseMin = 0.4f;

} // namespace

KStageTutorial::~KStageTutorial() = default;

void KStageTutorial::init()
{
    mEventNames.clear();
    for (int id = 0; id < kTutorialEventCount; ++id)
        mEventNames[kTutorialEventNames[id]] = id;
    KTutorial::init();
}

int KStageTutorial::getEventPos(const ZI50::str& name)
{
    auto it = mEventNames.find(name.std_str());
    // An unknown name gives IDLE, so callers cannot tell it from the real "IDLE" entry.
    return it == mEventNames.end() ? IDLE : it->second;
}

// The lesson's events that "tutorial.csv" gives no row (no next event): the
// lesson would stop at the first of them, and the level with it.
ZI50::str KStageTutorial::eventsWithoutRow()
{
    ZI50::str missing;
    for (int id = 0; id < kTutorialEventCount; ++id)
        if (id != IDLE && getEventState().getTransition(id, 0) < 0)
            missing += ZI50::str(missing.empty() ? "" : ", ") + kTutorialEventNames[id];
    return missing;
}

void KStageTutorial::initEvents()
{
    const ZI50::str missing = eventsWithoutRow();
    if (!missing.empty()) {
        ZI50::cvWriteDbg("ERROR: \"%s\" is missing or damaged: it has no row for the lesson's event(s) %s; "
                         "back to the map", getNameTutorialFile(), missing);
        // Leaves before any button, spawn or group is touched.
        refuseDamagedData();
        return;
    }
    registerTutorialFunctions();
    queueScreenCall("ShowButtonSkip();");
    // Regular arrivals stop here, and the one forced spawn below brings in the guests of the first
    // lesson.
    mSpawnEnabled = false;
    forceSpawnFirstCustomer();

    std::vector<std::shared_ptr<KCustomerGroup>> groups;
    for (const auto& group : mCustomerGroups) {
        if (groups.size() == 4)
            break;
        groups.push_back(group);
    }
    if (groups.size() < 4) {
        // The lesson scripts four groups; without them the level is played
        // as a plain level.
        ZI50::cvWriteDbg("Warning: tutorial: the level lists %d guest groups, 4 are needed; tutorial skipped",
                         (int)groups.size());
        // Also turns arrivals, switched off above, back on.
        donePart4();
        return;
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        // Groups 1 and 3 share room 102, groups 2 and 4 room 202, so the first pair has to check
        // out before the second moves in.
        groups[i]->mForcedRoomNum = kGroupRooms[i];
        groups[i]->mHoldRequests = true;
    }
    mFirstGroup = groups[0];
    mThirdGroup = groups[2];
    mFourthGroup = groups[3];
    // Luggage of groups 3 and 4 stays unclickable until endPartDragTwoCustomers enables it.
    mFourthGroup->enableClickOnLuggage(false);
    mThirdGroup->enableClickOnLuggage(false);
    bindEvents(groups);
    startTutorialEvent(START_FLOW_TUTORIAL1, ZI50::TVec2(-1, -1));
}

void KStageTutorial::addMessageSpriteContainer(std::shared_ptr<KGameSprite> sprite)
{
    addToToppestLayer(sprite);
}

bool KStageTutorial::onMouseDownNoHit(int x, int y)
{
    return mBackground ? mBackground->onMouseDown(x, y) : false;
}

bool KStageTutorial::onMouseMoveNoHit(int x, int y)
{
    return mBackground ? mBackground->onMouseMove(x, y) : false;
}

void KStageTutorial::dialogNextLevel()
{
    doneTutorial();
    KTutorial::dialogNextLevel();
}

void KStageTutorial::removeCustomerGroup(std::shared_ptr<KCustomerGroup> group)
{
    // The base class takes the group off the list first; otherwise the test below would still see
    // the last one.
    KTutorial::removeCustomerGroup(group);
    if (mCustomerGroups.empty())
        startTutorialEvent(FINAL_LAUNDRY, ZI50::TVec2(-1, -1));
}

void KStageTutorial::highlightArrow(std::shared_ptr<KGameSprite> sprite, bool on)
{
    if (!on) {
        // Switching off ignores the sprite and stops every pulse at once.
        for (const auto& owner : mArrowHighlights)
            spriteeffects::stopFadeInOut(owner);
        mArrowHighlights.clear();
        return;
    }
    if (!sprite)
        return;
    // Each pulse gets an entity of its own as owner, so several arrows can fade together and be
    // stopped through the list.
    auto owner = std::make_shared<KGameEntity>();
    mArrowHighlights.push_back(owner);
    spriteeffects::startFadeInOut(owner, sprite, kPulseMs, kPulseStep, kPulseMax, kPulseMin, -1);
}

void KStageTutorial::releaseLevelEnd()
{
    // Both donePart4 and the IDLE action come here; the flag makes the second call do nothing.
    if (!mEndBlocked)
        return;
    mEndBlocked = false;
    checkLevelIsDone();
}
