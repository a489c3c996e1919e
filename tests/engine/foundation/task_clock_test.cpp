// TClock's pause and resume arithmetic on a fake platform time.
#include "cv/task.h"

#include <gtest/gtest.h>

using namespace ZI50;

namespace {
uint32_t gFakeNow = 0;
uint32_t FakeNow() { return gFakeNow; }

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override { TClock::SetTimeSource(&FakeNow); }
    void TearDown() override { TClock::SetTimeSource(nullptr); }
    void At(uint32_t t) { gFakeNow = t; }
};
}  // namespace

TEST_F(ClockTest, CreatedPausedAtZeroThenPauseAndResume)
{
    At(1000);
    auto clock = TClock::Create();
    EXPECT_TRUE(clock->IsPaused());
    EXPECT_EQ(clock->GetTime(), 0u);
    clock->Start();
    At(1500);
    clock->Pause();
    EXPECT_EQ(clock->GetTime(), 500u);
    At(3000);
    EXPECT_EQ(clock->GetTime(), 500u);
    clock->Start();
    EXPECT_EQ(clock->GetTime(), 500u);
    At(3100);
    EXPECT_EQ(clock->GetTime(), 600u);
    clock->Pause();
    clock->Pause();  // already paused: nothing
    At(4000);
    clock->Start();
    At(4050);
    EXPECT_EQ(clock->GetTime(), 650u);
}

TEST_F(ClockTest, ResetAndSetTime)
{
    At(200);
    auto clock = TClock::Create();
    clock->Start();
    At(900);
    clock->Reset();  // stands at 0 until Start, which resumes from 0
    At(1200);
    EXPECT_EQ(clock->GetTime(), 0u);
    clock->Start();
    At(1300);
    EXPECT_EQ(clock->GetTime(), 100u);

    clock->Pause();
    clock->SetTime(250);
    EXPECT_EQ(clock->GetTime(), 250u);
    At(2000);
    clock->Start();
    At(2040);
    EXPECT_EQ(clock->GetTime(), 290u);
    // SetTime on a running clock keeps it running.
    clock->SetTime(10);
    At(2045);
    EXPECT_EQ(clock->GetTime(), 15u);
}

TEST_F(ClockTest, FirstStartBeginsAtZeroAndPlatformTimeMayWrap)
{
    At(0xFFFFFF00u);
    auto clock = TClock::Create();
    clock->SetTime(250);  // not started yet: the first Start begins at 0
    clock->Start();
    At(0x00000100u);  // the 32-bit platform time wrapped
    EXPECT_EQ(clock->GetTime(), 0x200u);
    EXPECT_TRUE(clock->IsKindOf(TClock::ClassId()));
    EXPECT_STREQ(clock->GetTypeName(), "TClock");
}
