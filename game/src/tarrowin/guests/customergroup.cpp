// KCustomerGroup: construction, the state table, the arrival in the lobby
// (with the retry list that keeps full-lobby arrivals first come, first
// served), the guests a kind brings, the small queries and the sounds.
// Depends on customergroup.h, kindtable.h, customer.h, customersqueue.h, rooms/room.h,
// level/stageservices.h, upgrades/upgradesmanager.h, toskel logic and media.
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/customerghost.h"
#include "cv/dbg.h"
#include "cv/sound.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/level/stageservices.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gameaudio.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>

namespace {
// (state, event) -> next state.
const int kTransitions[][3] = {
    {0, 0, 1},  {1, 1, 2},   {2, 2, 3},  {3, 1, 4},   {4, 6, 5},  {5, 1, 4},   {4, 7, 6},
    {4, 11, 5}, {6, 8, 7},   {7, 1, 9},  {9, 2, 4},   {9, 11, 5}, {4, 9, 10},  {10, 10, 11},
    {11, 1, 12}, {12, 2, 4}, {4, 12, 13}, {13, 13, 14},
};
const char* const kArrivalSound = "audio/sfx/sfx_customer_appear";
} // namespace

// A sound that cannot be made is skipped silently.
void KCustomerGroup::playGroupSound(const char* name)
{
    if (std::shared_ptr<KGameAssetSound> asset = KFactory::createSound(name))
        if (std::shared_ptr<ZI50::TSound> sound = asset->getSound())
            sound->Play(false, 0.0f);
}

// Sets defaults, the state table and the patience rate only. The group does not arrive until
// init() is called, which needs it to be owned by a shared_ptr already.
KCustomerGroup::KCustomerGroup(customersGroup_t type, int secondsPerHeart, color_t colour, int spawnDelay,
                               const std::shared_ptr<KStageServices>& stage, int numCustomers)
    : mCheckOutDelay(0), mMaxHearts(5), mPrefStars(0), mPrefFloor(-1), mForcedRoomNum(-1), mHoldRequests(false),
      mPatience(0), mNumLuggage(1), mLuggagePosition(-1), mDisaster(2), mBubbleHighlighted(false),
      mWakeUpRinging(false), mAffectedByGhost(false), mSelectedByGhost(false), mBlockAnimPlaying(false),
      mReceivingNoise(false), mDisturbed(false), mGhostWalk(false), mSleepRequested(false), mPatienceEnabled(true),
      mIsDragging(false), mGoingToLounge(false), mDogEating(false), mCountArrived(0), mNumBubbles(0),
      mNumCustomers(numCustomers), mSpawnDelay(spawnDelay), mPatienceSpeed(0.0f), mPatienceSpeedBase(0.0f),
      mPatienceTimer(1.0f), mHalfHeartsToHeartLoss(2), mHeartLost(false), mType(type), mColor(colour),
      mSpritesLoaded(false), mStage(stage), mNoiseAnimPlaying(false), mTimeRequest(0), mGhostAlpha(0.8f),
      mGhostAlphaRising(false), mHoldSleeping(false), mStateBeforeLounge(0), mClickOnLuggage(true),
      mClickOnCustomer(true), mArriveFirstToBlock(false), mRecreationArea(RECREATION_NONE)
{
    // An event number has meaning only together with the state: event 1 leads from 1 to 2, but
    // from 3 to 4 and from 7 to 9.
    for (const auto& t : kTransitions)
        mState.setTransition(t[0], t[1], t[2]);
    setSprite(std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1));
    // Two half-hearts per heart; a level row without a patience time never tires.
    if (secondsPerHeart > 0)
        mPatienceSpeedBase = 2.0f / (secondsPerHeart * 1000.0f);
    else
        ZI50::cvWriteDbg("Warning: guest group of kind %d with %d seconds per heart: its patience holds",
                         (int)type, secondsPerHeart);
    // The rate is in half-hearts per millisecond: 20 seconds per heart gives 2 / 20000 = 0.0001,
    // one half-heart every 10000 ms before other factors. It holds until the arrival applies the
    // lobby's upgrades.
    mPatienceSpeed = mPatienceSpeedBase;
    mBlockLocation = ZI50::TVec2((float)-kScaled(1), (float)-kScaled(1));
}

KCustomerGroup::~KCustomerGroup()
{
    // The icons hang on the stage's layer, not on the group's own sprite, so they would outlive
    // the group.
    removeFromStageLayerLuggages();
}

bool KCustomerGroup::isWalkingState(int state)
{
    return state == kStateWalkingToRoom || state == kStateToArea || state == kStateFromArea ||
           state == kStateToLounge || state == kStateFromLounge;
}

void KCustomerGroup::init()
{
    mState.setState(kStateComing);
    // Must come before notifySelf, which drops its message while mSelf is empty; the arrival would
    // then never be scheduled.
    mSelf = std::static_pointer_cast<KCustomerGroup>(shared_from_this());
    // Published here rather than in the constructor: the functions hold the
    // group weakly, and only now is there a shared owner to point to.
    registerLuaFunctions();
    notifySelf(&KCustomerGroup::initCustomersMessage, mSpawnDelay, "spawnCustomer");
    // Replaces the sprite made in the constructor, so anything attached to that one before init()
    // is no longer part of the group.
    setSprite(std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1));
    reciveNoise(false);
    // A kind without a row, or with a luggage count of 0, keeps the single piece set in the
    // constructor.
    if (const KGuestKindRow* row = guestKindRow(mType))
        if (row->luggage > 0)
            mNumLuggage = row->luggage;
    // Both are reset here, so a forced room or a hold on the requests has to be written after
    // init().
    mForcedRoomNum = -1;
    mHoldRequests = false;
}

// The closure holds only a weak pointer, so a waiting message does not keep the group alive. The
// lock inside it keeps the group alive for the length of the call. Before init() nothing is sent.
void KCustomerGroup::notifySelf(void (KCustomerGroup::*fn)(), int delay, const char* tag)
{
    std::weak_ptr<KCustomerGroup> weak = mSelf;
    if (weak.expired())
        return;
    KGameLogic::getInstance()->notify(
        [weak, fn] {
            if (std::shared_ptr<KCustomerGroup> self = weak.lock())
                ((*self).*fn)();
        },
        delay, weak, 1, tag);
}

int KCustomerGroup::getVenue() const
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    const int venue = stage ? stage->getVenue() : 1;
    // A venue outside the range counts as 1, as does a stage that is gone: 0 and 6 both give 1.
    return venue >= 1 && venue <= 5 ? venue : 1;
}

// --- arrival ---

bool KCustomerGroup::initCustomers()
{
    // Makes leftover attempts harmless. A group let in by another group's attempt still has its
    // own retry message pending; when that fires, the state is already kStateLobby and nothing
    // happens twice.
    if (mState.getState() != kStateComing)
        return false;
    // Two half-hearts per heart, so five hearts give 10. These resets run on each attempt,
    // including those that end in a retry.
    setPatience(2 * mMaxHearts);
    mRoomUnderDrag.reset();
    mIsDragging = false;
    mCountArrived = 0;
    mWakeUpRinging = false;
    mLuggagePosition = -1;
    mCheckOutDelay = 1000;
    mPatienceTimer = 1.0f;

    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KCustomersQueue> queue = stage ? stage->getCustomerQueue() : nullptr;
    std::shared_ptr<KCustomerGroup> self = mSelf.lock();
    if (!stage || !queue || !self) {
        ZI50::cvWriteDbg("Warning: a guest group has no lobby to arrive in; it tries again in %d ms",
                         kArrivalRetryMs);
        // Only the timer is set here, since the queue that keeps the retry list may itself be what
        // is missing.
        notifySelf(&KCustomerGroup::initCustomersMessage, kArrivalRetryMs, "spawnCustomer");
        return false;
    }
    // A full lobby and a halted spawn are treated alike: the group tries again later and takes its
    // turn on the retry list.
    if (!queue->canTakeArrival() || !stage->isSpawnEnabled()) {
        notifySelf(&KCustomerGroup::initCustomersMessage, kArrivalRetryMs, "spawnCustomer");
        queue->addToRetry(self);
        return false;
    }
    // A place is free, but the longest waiting group goes first. If A and B wait and B's message
    // fires first, B reschedules itself and runs A's attempt; A finds itself the oldest and takes
    // the place. The nested call therefore goes one level deep.
    std::shared_ptr<KCustomerGroup> oldest = queue->getFirstOnRetry();
    if (oldest && oldest != self) {
        if (oldest->getGroupState().getState() == kStateComing) {
            // The place goes to the group that found the lobby full first.
            notifySelf(&KCustomerGroup::initCustomersMessage, kArrivalRetryMs, "spawnCustomer");
            oldest->initCustomers();
            return false;
        }
        // An entry that arrived some other way would hold every place back.
        queue->removeFromRetry(oldest);
    }
    // From here the arrival cannot fail. Leaving the retry list matters as much as joining the
    // queue, since an entry left there would be asked first by the next group.
    mState.setState(kStateLobby);
    queue->addCustomerGroup(self);
    queue->removeFromRetry(self);
    // Sprites are loaded at the first successful arrival, so a group still waiting for a place has
    // none.
    if (!mSpritesLoaded)
        loadSprites();
    show(true);
    playGroupSound(kArrivalSound);
    getSprite()->SetVisible(true);
    // Floor 0 is the lobby; the drain here replaces the plain base rate set in the constructor.
    mPatienceSpeed = patienceSpeedOnFloor(*stage, 0);
    return true;
}

// A sum of -25 leaves 0.75 of the base drain, and -130 is taken as -100, which stops it entirely.
// A positive sum makes patience run out faster.
float KCustomerGroup::patienceSpeedOnFloor(const KStageServices& stage, int floor) const
{
    int m = KUpgradesManager::GetInstance()->getPatienceMultiplicator(stage.getLevel(), stage.getVenue(), floor);
    // The sum scales the drain: the catalogue sells patience as negative
    // percentages. Below -100 % (bad data) patience would rise while the
    // guests wait, so the drain stops there instead.
    if (m < -100) {
        ZI50::cvWriteDbg("Warning: patience bonus %d %% on floor %d is below -100 %%; taken as -100 %%", m, floor);
        m = -100;
    }
    return mPatienceSpeedBase * (1.0f + m / 100.0f);
}

// notifySelf takes a member returning void, which initCustomers does not.
void KCustomerGroup::initCustomersMessage()
{
    initCustomers();
}

// --- guests ---

void KCustomerGroup::addCustomer(ZI50::TVec2 position, const ZI50::str& word, color_t colour)
{
    // The guest is held both in mCustomers, for the group's own loops, and as a child entity. New
    // guests go to the back of the list, which getCustomerPosition relies on.
    auto guest = std::make_shared<KCustomer>(position, mStage.lock());
    mCustomers.push_back(guest);
    addEntity(guest);
    guest->init(word, colour);
}

void KCustomerGroup::addGhostCustomer(ZI50::TVec2 position, const ZI50::str& word, color_t colour)
{
    // Ghost guests fly to their floor and never stop at a blocked corridor.
    auto ghost = std::make_shared<KGhost>(position, mStage.lock());
    mCustomers.push_back(ghost);
    addEntity(ghost);
    ghost->init(word, colour);
}

void KCustomerGroup::addDogCustomer(ZI50::TVec2 position)
{
    // The dog is kept out of mCustomers, so the loops over the guests pass it by and the elevator
    // count does not wait for it. The word and colour have no effect, as the dog's init ignores
    // them.
    mDog = std::make_shared<KCustomerDog>(position, mStage.lock());
    mDog->init(ZI50::str(), mColor);
}

// Walks the list from the back: with A, B and C added in that order, C is 0 and A is 2. A stranger
// gives 3, which is not a valid index.
int KCustomerGroup::getCustomerPosition(const std::shared_ptr<KCustomer>& guest) const
{
    int index = 0;
    for (auto it = mCustomers.rbegin(); it != mCustomers.rend(); ++it, ++index)
        if (*it == guest)
            return index;
    return (int)mCustomers.size();
}

void KCustomerGroup::playIdle()
{
    for (const auto& guest : mCustomers)
        guest->playAnimIdle();
}

void KCustomerGroup::playAnimRollOver()
{
    for (const auto& guest : mCustomers)
        guest->playAnimRollOver();
}

// With three guests the first two calls only count, and the third boards everyone. Each guest must
// report once per ride, or the party would board before all have reached the elevator.
void KCustomerGroup::addQueueTakeElevator()
{
    mCountArrived += 1;
    if (mCountArrived != (int)mCustomers.size())
        return;
    // Cleared before boarding, so the next ride starts counting from zero.
    mCountArrived = 0;
    const auto party = mCustomers;  // boarding may not change the list, but be safe
    for (const auto& guest : party)
        guest->takeElevatorNow();
}

// --- requests ---

void KCustomerGroup::addRequest(const std::shared_ptr<request>& r)
{
    mRequests.push_back(r);
}

void KCustomerGroup::addRequest(item_t kind, int value, int delay)
{
    // Builds a request with a single item; one with several items goes through the other overload.
    auto r = std::make_shared<request>();
    r->items.push_back(std::make_shared<requestItem>(kind, value));
    r->delay = delay;
    mRequests.push_back(r);
}

// Null when the list is empty, so the caller has to check.
std::shared_ptr<request> KCustomerGroup::getFirstRequest() const
{
    return mRequests.empty() ? std::shared_ptr<request>() : mRequests.front();
}

// --- queries ---

int KCustomerGroup::getRoomNum() const
{
    // 0 means the group has no room.
    return mRoom ? mRoom->getNumber() : 0;
}

int KCustomerGroup::getTimeRequest() const
{
    // mTimeRequest starts at 0, so until it is first set the result is the whole elapsed time.
    return getElapsedTime() - mTimeRequest;
}
