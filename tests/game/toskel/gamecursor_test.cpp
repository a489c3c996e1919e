// KGameCursor: requests take effect at the next commit; custom ids 5, 6, 7
// follow the built-in ones; the table refuses ids and slots beyond 20.
#include "toskel/cursor/gamecursor.h"
#include "toskel_fixture.h"

TEST(GameCursor, RequestsTakeEffectAtCommitAndTheTableHasTwentySlots)
{
    KGameCursor::Initialize();
    EXPECT_FALSE(KGameCursor::IsCursor(0));  // requested, not yet in effect
    KGameCursor::CommitChangeCursor();
    EXPECT_TRUE(KGameCursor::IsCursor(0));

    KGameCursor::ChangeCursor(3);
    KGameCursor::ChangeCursor(1);  // the last request before a commit wins
    EXPECT_TRUE(KGameCursor::IsCursor(0));
    KGameCursor::CommitChangeCursor();
    EXPECT_TRUE(KGameCursor::IsCursor(1));
    KGameCursor::ChangeCursor(20);  // refused
    KGameCursor::ChangeCursor(-1);
    KGameCursor::CommitChangeCursor();
    EXPECT_TRUE(KGameCursor::IsCursor(1));

    EXPECT_EQ(KGameCursor::AddCustomCursor(nullptr, nullptr, ZI50::TPoint(3, 4)), 5);
    EXPECT_EQ(KGameCursor::AddCustomCursor(nullptr, nullptr, ZI50::TPoint()), 6);
    EXPECT_EQ(KGameCursor::AddCustomCursor(nullptr, nullptr, ZI50::TPoint()), 7);
    EXPECT_EQ(KGameCursor::GetHotSpot(5), ZI50::TPoint(3, 4));
    DbgCapture dbg;
    int last = 7;
    for (int i = 0; i < 20; ++i) {
        int id = KGameCursor::AddCustomCursor(nullptr, nullptr, ZI50::TPoint());
        if (id >= 0)
            last = id;
    }
    EXPECT_EQ(last, 19);
    EXPECT_EQ(dbg.count("no free cursor slot"), 8);

    // Initialize again empties the table but keeps the cursor in effect.
    KGameCursor::Initialize();
    EXPECT_TRUE(KGameCursor::IsCursor(1));
    EXPECT_EQ(KGameCursor::GetHotSpot(5), ZI50::TPoint());
    EXPECT_EQ(KGameCursor::AddCustomCursor(nullptr, nullptr, ZI50::TPoint()), 5);
}
