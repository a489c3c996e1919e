// KGameLogic: the root of an entity tree and the game's clock. Roots live in
// a process-wide registry by name; the selected one is ticked by the level
// window, gets the input and is what getInstance() returns. A root turns
// frame times into fixed 16 ms steps (remainder carried, at most 10 steps per
// call) and runs, in each step, the delayed and repeating calls queued with
// notify. Main thread only.
// Depends on toskel/logic/gameentity.h, cv/str.h.
#pragma once
#include "cv/str.h"
#include "toskel/logic/gameentity.h"
#include <functional>
#include <map>
#include <memory>
#include <vector>

class KGameLogic : public KGameEntity
{
public:
    // One pending call.
    struct message_t
    {
        std::function<void()> callback;
        int dueTime = 0;   // runs at the first step whose start is strictly later
        int period = 0;    // the delay given to notify, added again after each run
        int count = 0;     // runs left: > 0 that many, < 0 forever, 0 finished
        ZI50::str tag;     // group name for removeMessages; may be empty
        std::weak_ptr<KGameEntity> owner;  // runs only while the owner lives
    };

    static constexpr int kStepTime = 16;
    static constexpr int kMaxStepsPerCall = 10;

    KGameLogic();
    ~KGameLogic() override;

    // --- registry ---
    // The root of that name, made empty when the name has none.
    static std::shared_ptr<KGameLogic> getInstance(const ZI50::str& name);
    // The root of the selected name.
    static std::shared_ptr<KGameLogic> getInstance();
    static void selectNamedInstance(const ZI50::str& name);
    static ZI50::str getSelectedName();
    // Drops the registry's hold on the root (the next getInstance makes a new one).
    static void deleteInstance(const ZI50::str& name);
    static void deleteInstance();
    static void deleteAllInstances();

    // --- clock ---
    // Adds dt ms of window time (times the truncated multiplier) and runs the
    // whole steps due, at most 10; time beyond 10 steps is dropped.
    void update(int dt) override;
    void setTimeMultiplicator(float m) { mTimeMultiplicator = m; }
    float getTimeMultiplicator() const { return mTimeMultiplicator; }
    int getAccumulatedTime() const { return mAccumulatedTime; }

    // --- messages ---
    // Queues callback to run delay ms of root time from now (first at the step
    // starting at now + 16 * (delay / 16 + 1)), count times (< 0: until
    // removed, 0: never), while owner lives.
    void notify(std::function<void()> callback, int delay, const std::weak_ptr<KGameEntity>& owner,
                int count = 1, const ZI50::str& tag = ZI50::str());
    // Marks the messages of that tag; they are dropped at the start of the next step.
    void removeMessages(const ZI50::str& tag);
    // Same, limited to messages of that owner (a message whose owner is gone
    // matches only an empty owner).
    void removeMessages(const std::shared_ptr<KGameEntity>& owner, const ZI50::str& tag);
    // Drops every pending message at once.
    void removeAllMessages();
    size_t getMessageCount() const { return mMessages.size(); }

    // --- pausing ---
    // Pauses (or resumes) the top modal window's clock and the effect sprites'
    // shared task.
    void pauseClocks(bool pause);
    // pauseClocks, then stops (or restores) the live effect sounds.
    void pauseAnimations(bool pause);
    // Set by the effect-sprite and audio layers, which sit above this one.
    static void setFxPauseHandler(std::function<void(bool)> handler);
    static void setSoundPauseHandler(std::function<void(bool)> handler);

protected:
    // One step's messages, then the input replay.
    void onUpdate(int dt) override;

private:
    void runMessages();
    void bindLuaFunctions();

    int mStepTime;
    int mAccumulatedTime;
    std::vector<std::shared_ptr<message_t>> mMessages;
    std::vector<std::shared_ptr<message_t>> mMessagesToRemove;
    float mTimeMultiplicator;

    static std::map<ZI50::str, std::shared_ptr<KGameLogic>> mNamedInstance;
    static ZI50::str mSelectedNamedInstance;
};
