// KGameState: only listed (state, event) pairs change the state; entry
// functions run on every table transition but not on a setState that keeps
// the state; named events.
#include "toskel/gameflow/gamestate.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
struct Machine
{
    KGameState m;
    std::vector<int> entered;  // entry functions in call order
    Machine()
    {
        // 0 --1--> 1 --2--> 2 --0--> 0, 1 --1--> 1 (self loop)
        m.setTransition(0, 1, 1);
        m.setTransition(1, 2, 2);
        m.setTransition(2, 0, 0);
        m.setTransition(1, 1, 1);
        for (int s = 0; s < 3; ++s)
            m.setStateFunction(s, [this, s] { entered.push_back(s); });
    }
};
} // namespace

TEST(GameState, ChangesStateOnlyOnListedPairs)
{
    // From state 0, events 0..4: only event 1 is listed.
    struct Case { int event; int state; int last; std::vector<int> entered; };
    const Case cases[] = {
        {0, 0, 0, {}}, {1, 1, 0, {1}}, {2, 0, 0, {}}, {3, 0, 0, {}}, {400, 0, 0, {}},
    };
    for (const Case& c : cases) {
        Machine mc;
        mc.m.doTransition((unsigned)c.event);
        EXPECT_EQ(mc.m.getState(), c.state) << "event " << c.event;
        EXPECT_EQ(mc.m.getLastState(), c.last) << "event " << c.event;
        EXPECT_EQ(mc.entered, c.entered) << "event " << c.event;
    }
}

TEST(GameState, WalksTheTableAndRerunsEntryOnSelfLoop)
{
    Machine mc;
    mc.m.doTransition(1);  // 0 -> 1
    mc.m.doTransition(1);  // 1 -> 1: entry runs again
    mc.m.doTransition(0);  // not listed from 1
    mc.m.doTransition(2);  // 1 -> 2
    mc.m.doTransition(0);  // 2 -> 0
    EXPECT_EQ(mc.entered, (std::vector<int>{1, 1, 2, 0}));
    EXPECT_EQ(mc.m.getState(), 0);
    EXPECT_EQ(mc.m.getLastState(), 2);
}

TEST(GameState, SetStateRunsEntryOnlyOnChange)
{
    Machine mc;
    mc.m.setState(0);  // same: no entry, last state becomes 0
    EXPECT_TRUE(mc.entered.empty());
    mc.m.setState(2);
    mc.m.setState(2);
    EXPECT_EQ(mc.entered, (std::vector<int>{2}));
    EXPECT_EQ(mc.m.getLastState(), 2);
    mc.m.setState(7);  // no function there, no row either
    EXPECT_EQ(mc.m.getState(), 7);
    mc.m.doTransition(0);
    EXPECT_EQ(mc.m.getState(), 7);
    mc.m.setState(-1);  // negative ids are states too, but have no function
    EXPECT_EQ(mc.m.getState(), -1);
    EXPECT_EQ(mc.entered, (std::vector<int>{2}));
}

TEST(GameState, TableGrowsWithEmptyCells)
{
    KGameState m;
    m.setTransition(3, 5, 1);
    for (int s = 0; s < 3; ++s)
        for (int e = 0; e < 6; ++e)
            EXPECT_EQ(m.getTransition(s, e), -1);
    for (int e = 0; e < 5; ++e)
        EXPECT_EQ(m.getTransition(3, e), -1);
    EXPECT_EQ(m.getTransition(3, 5), 1);
    EXPECT_EQ(m.getTransition(3, 6), -1);
    m.setTransition(-1, 0, 1);  // refused
    EXPECT_EQ(m.getTransition(0, 0), -1);
}

TEST(GameState, EntryFunctionMayChangeStateAgain)
{
    KGameState m;
    m.setTransition(0, 0, 1);
    m.setTransition(1, 0, 2);
    std::vector<int> seen;
    m.setStateFunction(1, [&] { seen.push_back(m.getState()); m.doTransition(0); });
    m.setStateFunction(2, [&] { seen.push_back(m.getState() * 10 + m.getLastState()); });
    m.doTransition(0);
    EXPECT_EQ(seen, (std::vector<int>{1, 21}));
    EXPECT_EQ(m.getState(), 2);
}

TEST(GameState, NamedEventsAreExactAndStable)
{
    KGameState m;
    EXPECT_EQ(m.addStymName("goWin"), 0);
    EXPECT_EQ(m.addStymName("goPause"), 1);
    EXPECT_EQ(m.addStymName("goWin"), 0);
    EXPECT_EQ(m.getStymId("goPause"), 1);
    EXPECT_EQ(m.getStymId("gowin"), -1);
    EXPECT_EQ(m.getStymId("goWin "), -1);
    EXPECT_EQ(m.getStymId(""), -1);
}
