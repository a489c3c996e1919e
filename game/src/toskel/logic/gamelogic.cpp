// KGameLogic: registry of roots, the fixed-step clock and the message walk.
// The Lua binding and the window-clock pausing are in gamelogic_lua.cpp.
#include "toskel/logic/gamelogic.h"
#include "toskel/input/gameinput.h"
#include <algorithm>
#include <climits>
#include <cstdint>

std::map<ZI50::str, std::shared_ptr<KGameLogic>> KGameLogic::mNamedInstance;
ZI50::str KGameLogic::mSelectedNamedInstance("default");

namespace {
int clampToInt(int64_t v)
{
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return (int)v;
}
} // namespace

KGameLogic::KGameLogic()
    : mStepTime(kStepTime), mAccumulatedTime(0), mTimeMultiplicator(1.0f)
{
}

KGameLogic::~KGameLogic() {}

std::shared_ptr<KGameLogic> KGameLogic::getInstance(const ZI50::str& name)
{
    std::shared_ptr<KGameLogic>& slot = mNamedInstance[name];
    if (!slot) {
        slot = std::make_shared<KGameLogic>();
        // "PauseAnimations" follows the most recently made root. It holds the
        // root weakly, so it is bound once the root is owned.
        slot->bindLuaFunctions();
    }
    return slot;
}

std::shared_ptr<KGameLogic> KGameLogic::getInstance()
{
    return getInstance(mSelectedNamedInstance);
}

void KGameLogic::selectNamedInstance(const ZI50::str& name)
{
    mSelectedNamedInstance = name;
}

ZI50::str KGameLogic::getSelectedName()
{
    return mSelectedNamedInstance;
}

void KGameLogic::deleteInstance(const ZI50::str& name)
{
    auto it = mNamedInstance.find(name);
    if (it != mNamedInstance.end())
        it->second.reset();
}

void KGameLogic::deleteInstance()
{
    deleteInstance(mSelectedNamedInstance);
}

void KGameLogic::deleteAllInstances()
{
    // Moved out first: roots dying here may run code that reaches the registry.
    std::vector<std::shared_ptr<KGameLogic>> dying;
    for (auto& entry : mNamedInstance)
        dying.push_back(std::move(entry.second));
    mNamedInstance.clear();
    dying.clear();
}

void KGameLogic::update(int dt)
{
    std::shared_ptr<KGameEntity> self = weak_from_this().lock();
    const int cap = kMaxStepsPerCall * mStepTime;
    // The multiplier is truncated toward zero: below 1 the clock stands still.
    int64_t added = (int64_t)(int)mTimeMultiplicator * (int64_t)dt;
    // A negative frame time or multiplier gives no time (and takes none back).
    if (added < 0)
        added = 0;
    int64_t acc = (int64_t)mAccumulatedTime + added;
    if (acc > cap)
        acc = cap;
    mAccumulatedTime = (int)acc;
    while (mAccumulatedTime >= mStepTime) {
        KGameEntity::update(mStepTime);
        mAccumulatedTime -= mStepTime;
    }
}

void KGameLogic::onUpdate(int dt)
{
    // Recorded input is replayed first: live events arrive between steps,
    // before the next step's messages, and a replay keeps that order.
    if (KGameInput::ValidInstance())
        KGameInput::GetInstance()->Update();
    runMessages();
}

void KGameLogic::runMessages()
{
    // 1. Removals marked since the last step.
    if (!mMessagesToRemove.empty()) {
        std::vector<std::shared_ptr<message_t>> marked;
        marked.swap(mMessagesToRemove);
        for (const auto& m : marked) {
            m->callback = nullptr;
            mMessages.erase(std::remove(mMessages.begin(), mMessages.end(), m), mMessages.end());
        }
    }

    // 2. Due messages, with T the root time at the start of this step. Walked
    // by index: callbacks may append (reached, not yet due) or empty the list.
    const int T = mElapsedTime;
    bool anyFinished = false;
    for (size_t i = 0; i < mMessages.size(); ++i) {
        std::shared_ptr<message_t> m = mMessages[i];
        std::shared_ptr<KGameEntity> owner = m->owner.lock();
        if (m->count == 0 || !owner || !m->callback) {
            m->callback = nullptr;
            anyFinished = true;
            continue;
        }
        if (m->dueTime < T) {
            // The owner stays alive until its call returns, so a callback
            // that drops its own entity does not run on freed memory.
            std::function<void()> call = m->callback;
            call();
            m->dueTime = clampToInt((int64_t)mElapsedTime + m->period);
            if (m->count > 0)
                --m->count;
        }
    }
    if (anyFinished) {
        mMessages.erase(std::remove_if(mMessages.begin(), mMessages.end(),
                                       [](const std::shared_ptr<message_t>& m) { return !m->callback; }),
                        mMessages.end());
    }
}

void KGameLogic::notify(std::function<void()> callback, int delay,
                        const std::weak_ptr<KGameEntity>& owner, int count, const ZI50::str& tag)
{
    auto m = std::make_shared<message_t>();
    m->callback = std::move(callback);
    m->dueTime = clampToInt((int64_t)mElapsedTime + delay);
    m->period = delay;
    m->count = count;
    m->tag = tag;
    m->owner = owner;
    mMessages.push_back(m);
}

void KGameLogic::removeMessages(const ZI50::str& tag)
{
    for (const auto& m : mMessages)
        if (m->tag == tag)
            mMessagesToRemove.push_back(m);
}

void KGameLogic::removeMessages(const std::shared_ptr<KGameEntity>& owner, const ZI50::str& tag)
{
    for (const auto& m : mMessages)
        if (m->tag == tag && m->owner.lock() == owner)
            mMessagesToRemove.push_back(m);
}

void KGameLogic::removeAllMessages()
{
    for (const auto& m : mMessages)
        m->callback = nullptr;
    mMessages.clear();
    mMessagesToRemove.clear();
}
