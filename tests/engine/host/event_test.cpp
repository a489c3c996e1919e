// Events without a running host: key names, touch-to-mouse rules, the touch
// manager's registration queue and window message identities.
#include <gtest/gtest.h>
#include "cv/bootstrap.h"
#include "cv/event.h"
#include "cv/message.h"
#include "cv/platformdata.h"

using namespace ZI50;

namespace {

// Checks the event layer by direct calls, without a run loop. The touch tests share a fixture that
// installs a recording callback as the game's event routine, so the mouse events TTouchToMouse
// sends from within ProcessTouches land in a static vector that the tests compare in order. The
// clock is fixed there because a touch's age is judged against it, and the converter is reset
// because the finger it follows would otherwise carry over between tests. The touch manager is a
// shared singleton too, so its test measures against the count it found.
TEST(EventKeys, NamesOfKeys)
{
    // Function keys count up from kFnBase, so kFnBase + 2 is F3. A code that is no special key is
    // taken as a character and named in UTF-8: 0xE9 comes back as the two bytes C3 A9.
    struct { uint32_t code; const char* name; } cases[] = {
        {TEvent::kEnter, "Enter"},         {TEvent::kEscape, "Escape"},
        {TEvent::kBackspace, "Backspace"}, {TEvent::kTab, "Tab"},
        {TEvent::kUp, "Up"},               {TEvent::kLeft, "Left"},
        {TEvent::kDelete, "Delete"},       {TEvent::kPageDown, "PageDown"},
        {TEvent::kFnBase, "F1"},           {TEvent::kFnBase + 2, "F3"},
        {TEvent::kFnBase + 11, "F12"},     {65, "A"},
        {0xE9, "\xC3\xA9"},                {0, ""},
    };
    for (auto& c : cases)
        EXPECT_STREQ(TEvent::GetKeyName(c.code).c_str(), c.name) << c.code;
}

TEST(EventKeys, SpecialKeysHaveDistinctCodes)
{
    const uint32_t keys[] = {TEvent::kUp, TEvent::kDown, TEvent::kLeft, TEvent::kRight, TEvent::kTab,
                             TEvent::kPageUp, TEvent::kPageDown, TEvent::kDelete, TEvent::kPaste,
                             TEvent::kShiftKey, TEvent::kAltKey, TEvent::kControlKey, TEvent::kFnBase};
    for (size_t i = 0; i < sizeof keys / sizeof keys[0]; ++i) {
        // 0x10FFFF is the highest Unicode code point. Key codes and characters travel in the same
        // event field, so a special key above that limit can't be mistaken for typed text.
        EXPECT_GT(keys[i], 0x10FFFFu); // never a character
        for (size_t j = i + 1; j < sizeof keys / sizeof keys[0]; ++j)
            EXPECT_NE(keys[i], keys[j]);
    }
}

// A platform data of its own, with an event callback that records events.
class TouchToMouseTest : public ::testing::Test
{
protected:
    // Static because Record is a plain function with no fixture object to reach. The vector
    // therefore outlives each test, and SetUp has to empty it.
    static std::vector<TEvent>& Sent()
    {
        static std::vector<TEvent> sent;
        return sent;
    }
    // The answer differs by event type so that the tests can see it come back through
    // ProcessTouches: true for a press or release, false for a move.
    static bool Record(const TEvent& e)
    {
        Sent().push_back(e);
        return e.mType != TEvent::kMouseMoveEvent; // a move answers false
    }
    void SetUp() override
    {
        Sent().clear();
        gGameRoutines.mEvent = Record;
        mData = new TPlatformData(nullptr, nullptr, nullptr);
        TPlatformData::SetFixedClock(1000.0);
        TPlatformData::AdvanceFixedClock(); // the platform time is now 1000 ms
        TTouchToMouse::GetInstance()->Reset();
    }
    // The routine table is global, so a callback left in it would go on recording for code that
    // runs after this fixture.
    void TearDown() override
    {
        TPlatformData::SetFixedClock(0.0);
        delete mData;
        gGameRoutines.mEvent = nullptr;
    }
    static TEvent::TTouchList List(std::initializer_list<TEvent::TTouchInfo> touches)
    {
        TEvent::TTouchList l;
        for (const auto& t : touches)
            l.Add(t);
        return l;
    }
    // Phase 0 presses, 1 moves or rests and 2 lifts. The default time equals the fixture's clock,
    // which makes a touch zero milliseconds old unless a test says otherwise.
    static TEvent::TTouchInfo T(uint32_t id, int phase, int x, int y, uint32_t time = 1000)
    {
        TEvent::TTouchInfo t;
        t.mIdentity = id;
        t.mPhase = phase;
        t.mX = x;
        t.mY = y;
        t.mTime = time;
        return t;
    }
    TPlatformData* mData = nullptr;
};

TEST_F(TouchToMouseTest, FollowsTheFirstFingerOnly)
{
    TTouchToMouse* ttm = TTouchToMouse::GetInstance();
    EXPECT_TRUE(ttm->ProcessTouches(List({T(7, 0, 10, 20), T(8, 0, 50, 60)})));
    EXPECT_FALSE(ttm->ProcessTouches(List({T(7, 1, 11, 21), T(8, 1, 51, 61)})));
    // The fingers swap places in the list here, so following must go by identity and not by
    // position.
    EXPECT_FALSE(ttm->ProcessTouches(List({T(8, 1, 52, 62), T(7, 1, 11, 21)}))); // stationary: a move at the same place
    EXPECT_TRUE(ttm->ProcessTouches(List({T(8, 2, 53, 63), T(7, 2, 12, 22)})));
    ASSERT_EQ(Sent().size(), 4u);
    struct { uint32_t type; int x, y; } want[] = {
        {TEvent::kMouseDownEvent, 10, 20}, {TEvent::kMouseMoveEvent, 11, 21},
        {TEvent::kMouseMoveEvent, 11, 21}, {TEvent::kMouseUpEvent, 12, 22}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Sent()[i].mType, want[i].type) << i;
        EXPECT_EQ(Sent()[i].mPoint.x, want[i].x) << i;
        EXPECT_EQ(Sent()[i].mPoint.y, want[i].y) << i;
    }
}

TEST_F(TouchToMouseTest, StaleTouchIsDroppedFreshOneIsTaken)
{
    TTouchToMouse* ttm = TTouchToMouse::GetInstance();
    // A dropped touch still answers true although nothing reaches the callback. With the next case
    // this puts the age limit somewhere between 150 and 250 ms.
    EXPECT_TRUE(ttm->ProcessTouches(List({T(1, 0, 5, 5, 750)}))); // 250 ms old
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(ttm->ProcessTouches(List({T(2, 0, 6, 6, 850)}))); // 150 ms old
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].mType, TEvent::kMouseDownEvent);
}

TEST_F(TouchToMouseTest, TouchesInTheClocksFirstMomentsAreFresh)
{
    // Setting the clock again restarts its count, so one advance gives 50 and not 1050. At 1050
    // the touch stamped 40 would be 1010 ms old and dropped; at 50 it is 10 ms old.
    TPlatformData::SetFixedClock(50.0);
    TPlatformData::AdvanceFixedClock(); // 50 ms after the start
    EXPECT_TRUE(TTouchToMouse::GetInstance()->ProcessTouches(List({T(4, 0, 1, 2, 40)})));
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].mType, TEvent::kMouseDownEvent);
}

TEST_F(TouchToMouseTest, VanishedTouchReleasesAtLastPosition)
{
    TTouchToMouse* ttm = TTouchToMouse::GetInstance();
    ttm->ProcessTouches(List({T(3, 0, 10, 10)}));
    ttm->ProcessTouches(List({T(3, 1, 30, 40)}));
    // Finger 3 is missing without ever having ended, so the release is made up at its last place,
    // 30,40. Finger 9 is not taken over, because its press was never seen.
    EXPECT_TRUE(ttm->ProcessTouches(List({T(9, 1, 99, 99)})));
    ASSERT_EQ(Sent().size(), 3u);
    EXPECT_EQ(Sent()[2].mType, TEvent::kMouseUpEvent);
    EXPECT_EQ(Sent()[2].mPoint.x, 30);
    EXPECT_EQ(Sent()[2].mPoint.y, 40);
    EXPECT_EQ(ttm->GetFollowedIdentity(), 0u);
    EXPECT_FALSE(ttm->ProcessTouches(List({T(9, 1, 99, 99)}))); // nothing to follow
}

TEST_F(TouchToMouseTest, OverlappingTapsOfTwoFingersAreTwoTaps)
{
    // Each list holds every touch down (an unchanged one as a move at its
    // place). A lifts while B is held: the mouse goes on with B. C is made
    // and lifted while B is held: it is played as a click when B lifts.
    TTouchToMouse* ttm = TTouchToMouse::GetInstance();
    ttm->ProcessTouches(List({T(1, 0, 10, 10)}));
    ttm->ProcessTouches(List({T(2, 0, 50, 50), T(1, 1, 10, 10)}));
    // One list gives two events: the release of finger 1 at 10,10, then a press for finger 2 at
    // 50,50. Finger 2 can be adopted in phase 1 because its press came in an earlier list.
    ttm->ProcessTouches(List({T(1, 2, 10, 10), T(2, 1, 50, 50)}));
    EXPECT_EQ(ttm->GetFollowedIdentity(), 2u);
    ttm->ProcessTouches(List({T(3, 0, 90, 90), T(2, 1, 50, 50)}));
    ttm->ProcessTouches(List({T(3, 2, 90, 90), T(2, 1, 50, 50)}));
    ttm->ProcessTouches(List({T(2, 2, 51, 51)}));
    EXPECT_EQ(ttm->GetFollowedIdentity(), 0u);
    // The six lists yield 1, 1, 2, 1, 1 and 3 events, nine in all. The last list releases finger 2
    // and then plays the waiting click of finger 3.
    struct { uint32_t type; int x, y; } want[] = {
        {TEvent::kMouseDownEvent, 10, 10}, {TEvent::kMouseMoveEvent, 10, 10}, {TEvent::kMouseUpEvent, 10, 10},
        {TEvent::kMouseDownEvent, 50, 50}, {TEvent::kMouseMoveEvent, 50, 50}, {TEvent::kMouseMoveEvent, 50, 50},
        {TEvent::kMouseUpEvent, 51, 51},   {TEvent::kMouseDownEvent, 90, 90}, {TEvent::kMouseUpEvent, 90, 90}};
    ASSERT_EQ(Sent().size(), sizeof want / sizeof want[0]);
    for (size_t i = 0; i < Sent().size(); ++i) {
        EXPECT_EQ(Sent()[i].mType, want[i].type) << i;
        EXPECT_EQ(Sent()[i].mPoint.x, want[i].x) << i;
        EXPECT_EQ(Sent()[i].mPoint.y, want[i].y) << i;
    }
}

class CountingHandler : public TTouchHandler
{
public:
    void HandleUncaptured(const TTouch&) override {}
    void HandleCaptured(const TTouch&) override { ++captured; }
    int captured = 0;
};

TEST(TouchManager, RegistrationIsQueuedAndUnique)
{
    TTouchManager* m = TTouchManager::GetInstance();
    // Settles whatever is still queued, so that the count taken next is a true baseline.
    m->UpdateRegisteredTouchHandlers();
    size_t before = m->GetRegisteredHandlers().size();
    {
        CountingHandler h; // registers itself
        // The constructor has already queued h; asking again before the update must leave one
        // entry, not two.
        m->RegisterTouchHandler(&h);
        EXPECT_EQ(m->GetPendingAdditions().size(), 1u);
        m->UpdateRegisteredTouchHandlers();
        EXPECT_EQ(m->GetRegisteredHandlers().size(), before + 1);
        m->RegisterTouchHandler(&h);
        m->UpdateRegisteredTouchHandlers();
        EXPECT_EQ(m->GetRegisteredHandlers().size(), before + 1);

        CountingHandler stranger;
        m->UnregisterTouchHandler(&stranger); // only pending: taken out of the queue
        m->UnregisterTouchHandler(&stranger); // never registered: nothing changes
        m->UpdateRegisteredTouchHandlers();
        EXPECT_EQ(m->GetRegisteredHandlers().size(), before + 1);

        // Invalidating a captured touch tells its handler once.
        TTouch t;
        t.mIdentity = 42;
        t.mCapturedBy = &h;
        m->GetActiveTouches().push_back(t);
        // The first call leaves the touch in the list with phase 3 and tells h; the second must
        // not tell it again.
        m->InvalidateAllTouches();
        m->InvalidateAllTouches();
        EXPECT_EQ(h.captured, 1);
        EXPECT_EQ(m->GetActiveTouches().back().mPhase, 3);
        // The list belongs to the singleton and its entry points at h, which dies at the end of
        // this block.
        m->GetActiveTouches().clear();
    }
    // Nobody unregistered h by hand, so the count falling back shows that destroying a handler
    // takes it out.
    m->UpdateRegisteredTouchHandlers();
    EXPECT_EQ(m->GetRegisteredHandlers().size(), before);
}

TEST(WindowMessage, KindsAndIdentity)
{
    TMessage m(TMessage::kButtonPress, str("ok"), nullptr);
    // Pins the number itself, so renumbering the kinds fails here even if the constant's name
    // stays.
    EXPECT_EQ(m.GetKind(), 3);
    EXPECT_STREQ(m.GetName().c_str(), "ok");
    EXPECT_STREQ(m.GetTypeName(), "TMessage");
    EXPECT_TRUE(m.IsKindOf(TMessage::ClassId()));
    EXPECT_FALSE(m.IsKindOf(TTouchHandler::ClassId()));
    // The caller owns what DynamicCreate returns, hence the delete below.
    TMessage* empty = TMessage::DynamicCreate();
    EXPECT_EQ(empty->GetKind(), TMessage::kGeneric);
    EXPECT_TRUE(empty->GetName().empty());
    EXPECT_EQ(empty->GetWindow(), nullptr);
    delete empty;
}

} // namespace
