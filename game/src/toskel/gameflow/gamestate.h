// KGameState: the game's table-driven state machine. A table of
// (state, event) -> next state, grown on demand, an optional entry function
// per state, and a list of named events for machines driven by names.
// States and events are small non-negative ids chosen by the owner.
// Depends on cv/str.h only.
#pragma once
#include "cv/str.h"
#include <functional>
#include <vector>

class KGameState
{
public:
    KGameState();

    // Grows the table to state + 1 rows and that row to event + 1 cells (new
    // cells -1: no transition) and stores next. Negative ids are refused.
    void setTransition(int state, int event, int next);
    // Grows the function list to state + 1 entries and stores fn.
    void setStateFunction(int state, std::function<void()> fn);

    // Sets the state directly; the entry function runs only when it changes.
    void setState(int state);
    // Follows the table from the current state; an entry leading back to the
    // same state runs that state's function again. No entry: nothing happens.
    void doTransition(unsigned event);

    int getState() const { return mState; }
    int getLastState() const { return mLastState; }

    // Id of a name, registering it (ids 0, 1, 2, ... in order) when new.
    int addStymName(const ZI50::str& name);
    // Id of a registered name (exact, case-sensitive), or -1.
    int getStymId(const ZI50::str& name) const;

    // Next state of (state, event), or -1 when the table has no entry.
    int getTransition(int state, int event) const;

private:
    void runStateFunction(int state);

    std::vector<std::vector<int>> mTransitions;
    std::vector<std::function<void()>> mStateFunctions;
    std::vector<ZI50::str> mEventNames;
    int mState;
    int mLastState;
};
