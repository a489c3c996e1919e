// KGameState: transition table, entry functions and named events.
#include "toskel/gameflow/gamestate.h"
#include "cv/dbg.h"

// Looks up the next state in a table indexed by state, then event, and runs the entry function of
// the state it lands in. setTransition and setStateFunction fill two separate lists, so a state
// may have either without the other. Both setState and doTransition store the new state before its
// function runs, so that function sees the new state and may change it again.
KGameState::KGameState() : mState(0), mLastState(0) {}

void KGameState::setTransition(int state, int event, int next)
{
    if (state < 0 || event < 0) {
        ZI50::cvWriteDbg("Warning: KGameState::setTransition ignores negative id (%d, %d)", state, event);
        return;
    }
    if ((int)mTransitions.size() < state + 1)
        mTransitions.resize(state + 1);
    // On an empty table, setTransition(2, 5, 1) makes three rows and gives cells only to row 2: 0
    // to 4 hold -1, cell 5 holds 1.
    std::vector<int>& row = mTransitions[state];
    if ((int)row.size() < event + 1)
        row.resize(event + 1, -1);
    row[event] = next;
}

void KGameState::setStateFunction(int state, std::function<void()> fn)
{
    if (state < 0) {
        ZI50::cvWriteDbg("Warning: KGameState::setStateFunction ignores negative state %d", state);
        return;
    }
    if ((int)mStateFunctions.size() < state + 1)
        mStateFunctions.resize(state + 1);
    mStateFunctions[state] = std::move(fn);
}

void KGameState::runStateFunction(int state)
{
    if (state < 0 || state >= (int)mStateFunctions.size())
        return;
    // A copy, so that an entry function that replaces its own slot (or grows
    // the list) does not destroy the function while it runs.
    std::function<void()> fn = mStateFunctions[state];
    if (fn)
        fn();
}

void KGameState::setState(int state)
{
    int old = mState;
    mLastState = old;
    mState = state;
    // mLastState is already overwritten here, so setting the current state again leaves both
    // equal.
    if (state == old)
        return;
    runStateFunction(state);
}

int KGameState::getTransition(int state, int event) const
{
    if (state < 0 || state >= (int)mTransitions.size())
        return -1;
    const std::vector<int>& row = mTransitions[state];
    if (event < 0 || event >= (int)row.size())
        return -1;
    return row[event];
}

void KGameState::doTransition(unsigned event)
{
    // Larger ids would not fit the int that the table lookup takes.
    if (event > 0x7fffffffu)
        return;
    int next = getTransition(mState, (int)event);
    if (next == -1)
        return;
    mLastState = mState;
    mState = next;
    runStateFunction(next);
}

int KGameState::addStymName(const ZI50::str& name)
{
    int id = getStymId(name);
    if (id >= 0)
        return id;
    // Names are never removed, so an id, being the name's position, stays valid.
    mEventNames.push_back(name);
    return (int)mEventNames.size() - 1;
}

int KGameState::getStymId(const ZI50::str& name) const
{
    for (size_t i = 0; i < mEventNames.size(); ++i)
        if (mEventNames[i] == name)
            return (int)i;
    return -1;
}
