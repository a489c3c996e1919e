// The loading spinner drawn headless: twelve spokes around the indicator's
// centre, the leading one brightest and the others fading behind it, a
// hollow middle, nothing outside its square; it turns with the platform
// time, stands over every window of the stack, and a stopped indicator
// draws nothing.
#include "render_gl.h"

#include "cv/link.h"
#include "cv/platformdata.h"
#include "lua_testutil.h"
#include "lua_windows.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace ZI50;
using namespace ZI50::rendertest;

namespace {

const uint32_t kGrey = 0xFF606060u;

int Brightness(uint32_t argb)
{
    return (int)((argb >> 16) & 0xFF);
}

// The brightness of a spoke halfway along it (spoke 0 points up, clockwise).
int SpokeBrightness(int spoke)
{
    const float angle = (float)spoke * 6.2831853f / 12.0f;
    const int x = (int)std::lround(400.0 + std::sin(angle) * 12.5);
    const int y = (int)std::lround(300.0 - std::cos(angle) * 12.5);
    return Brightness(ScreenPixel(x, y));
}

class ActivitySpinner : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Ready())
            GTEST_SKIP() << "no GL";
        TActivityIndicator::Destroy();
        data.reset(new TPlatformData(nullptr, nullptr, nullptr));
        data->StartActivityIndicator(0, TPoint(400, 300));
    }
    void TearDown() override
    {
        TActivityIndicator::Destroy();
        data.reset();
    }
    void DrawAt(uint32_t ms)
    {
        BeginFrame(kGrey);
        TActivityIndicator::GetInstance()->Draw(ms);
        EndFrame();
    }
    std::unique_ptr<TPlatformData> data;
};

TEST_F(ActivitySpinner, SpokesFadeBehindTheLeadingOne)
{
    DrawAt(0);
    // The leading spoke is white, the one just behind it (counter-clockwise)
    // a little darker, the one just ahead of it the darkest; each spoke is
    // brighter than the grey behind the spinner.
    const int lead = SpokeBrightness(0), behind = SpokeBrightness(11), ahead = SpokeBrightness(1);
    EXPECT_GE(lead, 250);
    EXPECT_GT(lead, behind);
    EXPECT_GT(behind, ahead);
    EXPECT_GT(ahead, Brightness(kGrey));
    for (int s = 1; s < 11; ++s)
        EXPECT_LT(SpokeBrightness(s), SpokeBrightness(s + 1)) << "spoke " << s;
    // Hollow middle, nothing past the square's corners or outside it.
    EXPECT_EQ(ScreenPixel(400, 300), kGrey);
    EXPECT_EQ(ScreenPixel(383, 283), kGrey);
    EXPECT_EQ(ScreenPixel(400, 270), kGrey);
    EXPECT_EQ(ScreenPixel(430, 300), kGrey);

    // A turn a second: 83 ms a step, clockwise.
    DrawAt(83 * 3);
    EXPECT_GE(SpokeBrightness(3), 250);
    EXPECT_LT(SpokeBrightness(0), lead);
    EXPECT_EQ(TActivityIndicator::GetLeadingSpoke(0), 0);
    EXPECT_EQ(TActivityIndicator::GetLeadingSpoke(82), 0);
    EXPECT_EQ(TActivityIndicator::GetLeadingSpoke(83), 1);
    EXPECT_EQ(TActivityIndicator::GetLeadingSpoke(83 * 12), 0);
}

TEST_F(ActivitySpinner, DrawnOverTheWindowsWhileItAnimates)
{
    luatest::FakeTime time(83 * 6);
    luatest::WindowWorld world;
    world.Push(0, 0, 800, 600, "game");
    Renderer()->SetViewport(TRect(0, 0, 1024, 768));
    world.manager.DrawStack();
    EXPECT_GE(SpokeBrightness(6), 250);

    data->StopActivityIndicator();
    BeginFrame(kGrey);
    EndFrame();
    world.manager.DrawStack();
    EXPECT_EQ(Brightness(ScreenPixel((int)400, 312)), Brightness(ScreenPixel(420, 320)));
    EXPECT_LT(SpokeBrightness(6), 250);
}

} // namespace
