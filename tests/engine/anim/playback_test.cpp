// Timelines played on a clock: frame times, the 200 ms cap, jumps, timeline switches, pause
// keyframes, Lua actions and loops of keyframes that take no time.
#include "anim_fixture.h"
#include "lua_testutil.h"

#include "cv/animatedsprite.h"
#include "cv/animationinstance.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"

#include <lua.hpp>
#include <utility>

using namespace animtest;

namespace {

// Makes a timeline from pairs of frame and time in ms; a time of -1 makes a keyframe that pauses.
// Jumps and switches are appended by the tests afterwards, so a jump's index counts from the first
// pair given here.
std::shared_ptr<TKeyFramedAnimation> Frames(std::vector<std::pair<int, int>> frameAndTime,
                                            uint32_t frameTime = 50)
{
    auto t = std::make_shared<TKeyFramedAnimation>(str("t"), frameTime);
    for (auto& ft : frameAndTime) {
        T2dKeyFrame k;
        k.mFrame = ft.first;
        k.mTime = ft.second;
        t->GetKeyFrames().push_back(k);
    }
    t->ProcessFrames();
    return t;
}

// Updates every step ms up to end and returns (time, frame) at each change of frame.
std::vector<std::pair<uint32_t, int>> Trace(T2dAnimationInstance& instance,
                                            luatest::FakeTime& time, uint32_t end,
                                            uint32_t step = 10)
{
    std::vector<std::pair<uint32_t, int>> changes;
    // An instance reports -1 before its first update, so -2 differs from any frame seen here and
    // the first pass is always recorded.
    int last = -2;
    for (uint32_t t = 0; t <= end; t += step) {
        // The first pass updates without moving the time. Times in the result therefore count from
        // the start of this call, and a second call carries on where the last one stopped.
        if (t)
            time.Advance(step);
        instance.Update();
        if (instance.GetCurrentFrame() != last) {
            last = instance.GetCurrentFrame();
            changes.emplace_back(t, last);
        }
    }
    return changes;
}

} // namespace

TEST(AnimPlayback, FramesFollowTheirTimesAndStopOnTheLast)
{
    // A start other than 0 shows that frame times count from the start of play and not from the
    // time's own zero.
    luatest::FakeTime time(5000);
    auto clock = TClock::Create();
    clock->Start();
    auto instance = T2dAnimationInstance::Create(Frames({{0, 100}, {1, 100}, {2, 100}}), clock);
    EXPECT_EQ(instance->GetCurrentFrame(), -1);
    std::vector<int> shown;
    // Frame 0 lasts until 100, frame 1 until 200 and frame 2 until 300. The update at 350 is past
    // the end, so the instance stops but keeps showing frame 2. No step is longer than 100 ms, so
    // the cap on long gaps plays no part.
    for (uint32_t at : {0u, 50u, 150u, 250u, 350u}) {
        time.Set(5000 + at);
        instance->Update();
        shown.push_back(instance->GetCurrentFrame());
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 2, 2}));
    EXPECT_FALSE(instance->IsPlaying());
    EXPECT_EQ(instance->GetCurrentKeyFrame(), 2);
}

TEST(AnimPlayback, LongGapsAdvanceByAtMost200Ms)
{
    luatest::FakeTime time(0);
    auto clock = TClock::Create();
    clock->Start();
    auto instance = T2dAnimationInstance::Create(
        Frames({{0, 150}, {1, 150}, {2, 150}, {3, 150}}), clock);
    instance->Update();
    // The 5000 ms count as 200: 150 use up frame 0 and the other 50 fall into frame 1. Without the
    // cap the timeline, 600 ms long, would have ended.
    time.Advance(5000);
    instance->Update();
    EXPECT_EQ(instance->GetCurrentFrame(), 1);
    EXPECT_TRUE(instance->IsPlaying());
}

TEST(AnimPlayback, JumpLoopsWithoutGapAndPauseKeyframeHoldsUntilResumed)
{
    luatest::FakeTime time(0);
    auto clock = TClock::Create();
    clock->Start();
    // Keyframe 1 pauses, and the jump appended below becomes keyframe 3, leading back to keyframe
    // 0.
    auto timeline = Frames({{0, 100}, {1, -1}, {2, 100}});
    T2dKeyFrame jump;
    jump.mType = T2dKeyFrame::kJump;
    jump.mParameter = "0";
    timeline->GetKeyFrames().push_back(jump);
    auto instance = T2dAnimationInstance::Create(timeline, clock);
    auto trace = Trace(*instance, time, 300);
    EXPECT_EQ(trace, (std::vector<std::pair<uint32_t, int>>{{0, 0}, {100, 1}}));
    EXPECT_TRUE(instance->IsPaused());
    // Resuming moves on to the next keyframe at once, without an update. Frame 2 then plays its
    // 100 ms, the jump shows frame 0 in the same update that ends it, and at 200 the pause on
    // frame 1 holds again.
    instance->Pause(false);
    EXPECT_EQ(instance->GetCurrentFrame(), 2);
    trace = Trace(*instance, time, 300);
    EXPECT_EQ(trace, (std::vector<std::pair<uint32_t, int>>{{0, 2}, {100, 0}, {200, 1}}));
}

TEST(AnimPlayback, KeyframesWithoutTimeThatLoopDoNotHang)
{
    luatest::DbgLines lines;
    luatest::FakeTime time(0);
    auto timeline = Frames({{0, 100}});
    T2dKeyFrame jump;
    jump.mType = T2dKeyFrame::kJump;
    // The jump is itself keyframe 1, so following it never uses up any time. The instance has to
    // notice this, pause and report it, or the update would not return.
    jump.mParameter = "1";   // onto itself
    timeline->GetKeyFrames().push_back(jump);
    auto instance = T2dAnimationInstance::Create(timeline, nullptr);
    instance->Update();
    // 150 ms is enough to pass the 100 ms of frame 0 and reach the jump.
    time.Advance(150);
    instance->Update();
    EXPECT_TRUE(instance->IsPaused());
    EXPECT_TRUE(lines.Has("loops through keyframes that take no time"));
}

TEST(AnimPlayback, BadJumpAndSwitchTargetsAreReported)
{
    luatest::DbgLines lines;
    luatest::FakeTime time(0);
    // After 200 ms both bad commands are reached in one update. The switch to an unknown timeline
    // is reported and passed over, then the jump to 7, beyond the last keyframe 3, is reported and
    // play starts again at frame 0.
    auto timeline = Frames({{0, 100}, {1, 100}});
    T2dKeyFrame k;
    k.mType = T2dKeyFrame::kSwitchTimeline;
    k.mParameter = "nowhere";
    timeline->GetKeyFrames().push_back(k);
    k.mType = T2dKeyFrame::kJump;
    k.mParameter = "7";
    timeline->GetKeyFrames().push_back(k);
    auto instance = T2dAnimationInstance::Create(timeline, nullptr);
    auto trace = Trace(*instance, time, 250);
    EXPECT_EQ(trace, (std::vector<std::pair<uint32_t, int>>{{0, 0}, {100, 1}, {200, 0}}));
    EXPECT_TRUE(lines.Has("Animation switch-to command has invalid target animation nowhere"));
    EXPECT_TRUE(lines.Has("references an illegal keyframe 7"));
}

TEST_F(AnimTest, NamedTimelineWithJumpsSwitchesAndLuaActionsOnAClock)
{
    // The Lua actions run in this script, so it is attached before the sprite starts to play.
    TWindowManager manager;
    auto* script = new TWindowScript;   // owned by the manager's task list
    manager.AttachWindowScript(script);
    // Frame numbers in the XML count from 1, so frame="1" shows f0. A keyframe without a time
    // takes its timeline's frametime, and a jump may name its target keyframe instead of giving an
    // index.
    mFiles.Add("anims/walker.xml",
               XmlFile("<timeline name=\"walk\" frametime=\"100\">"
                       "<keyframe frame=\"1\" name=\"start\"/>"
                       "<keyframe frame=\"2\" time=\"50\"/>"
                       "<keyframe lua=\"gCount = (gCount or 0) + 1; gSeen = thisAnim.current.a .. ':' .. thisAnim.current.kf;"
                       " if gCount == 2 then thisAnim.switchtotimeline = 'idle' end\"/>"
                       "<keyframe jumpto=\"start\"/>"
                       "</timeline>"
                       "<timeline name=\"idle\" frametime=\"30\">"
                       "<keyframe frame=\"3\"/>"
                       "<keyframe lua=\"thisAnim.delay = 500\"/>"
                       "<keyframe frame=\"1\" time=\"pause\"/>"
                       "</timeline>"));
    luatest::FakeTime time(0);
    auto clock = TClock::Create();
    clock->Start();
    auto texture = TAnimatedTexture::Get(str("anims/walker"), true);
    ASSERT_TRUE(texture);
    auto sprite = TAnimatedSprite::Create(0);
    sprite->SetTexture(texture);
    sprite->SetClock(clock);
    sprite->Play(str("walk"));
    ASSERT_TRUE(sprite->GetInstance());

    std::vector<std::pair<uint32_t, int>> trace;
    int last = -2;
    for (uint32_t t = 0; t <= 1000; t += 10) {
        if (t)
            time.Advance(10);
        // Drawing is what moves the animation on here; the test makes no call to update it.
        sprite->Draw(TDrawSpec(), -1);
        if (sprite->GetCurrentFrame() != last) {
            last = sprite->GetCurrentFrame();
            trace.emplace_back(t, last);
        }
    }
    // walk: f0 100 ms, f1 50 ms, Lua, jump back; the second Lua switches to idle: f2 for
    // 30 ms, a Lua hold of 500 ms, then a pause on f0.
    EXPECT_EQ(trace, (std::vector<std::pair<uint32_t, int>>{
                         {0, 0}, {100, 1}, {150, 0}, {250, 1}, {300, 2}, {830, 0}}));
    EXPECT_TRUE(sprite->GetInstance()->IsPaused());
    // The action runs at 150 and at 300 ms. The second run switches the timeline, so the jump back
    // to "start" is not taken again.
    EXPECT_EQ(script->GetGlobalNumber("gCount"), 2.0);
    // The action saw its animation as "<texture name><<timeline>>" and its own
    // keyframe, counted from 0.
    lua_State* L = script->GetMainState();
    // The value is pushed on the Lua stack and popped after the check, which leaves the stack as
    // it was. The type test keeps a null pointer out of the comparison if the action never set the
    // global.
    lua_getglobal(L, "gSeen");
    EXPECT_STREQ(lua_isstring(L, -1) ? lua_tostring(L, -1) : "<not text>", "anims/walker<walk>:2");
    lua_pop(L, 1);
    // The Lua record of the instance goes away with the instance.
    script->DoLuaString("gRecords = 0; for k, v in pairs(gAnimData) do gRecords = gRecords + 1 end");
    // One record remains although two timelines were played, so the switch did not leave a second
    // one behind.
    EXPECT_EQ(script->GetGlobalNumber("gRecords"), 1.0);
    sprite->Stop();
    script->DoLuaString("gRecords = 0; for k, v in pairs(gAnimData) do gRecords = gRecords + 1 end");
    EXPECT_EQ(script->GetGlobalNumber("gRecords"), 0.0);
}

TEST_F(AnimTest, SpritesSharingATextureShowTheirOwnFrames)
{
    mFiles.Add("anims/shared.xml", XmlFile(""));
    auto texture = TAnimatedTexture::Get(str("anims/shared"), true);
    ASSERT_TRUE(texture);
    // Both sprites get their frame before either draws. If the frame were kept only in the shared
    // texture, both draws would show frame 2.
    auto a = TAnimatedSprite::Create(0), b = TAnimatedSprite::Create(0);
    a->SetTexture(texture);
    b->SetTexture(texture);
    a->SetCurrentFrame(1);
    b->SetCurrentFrame(2);
    // Draws recorded earlier would upset the count and the indexes below.
    mSheet->mDraws.clear();
    a->Draw(TDrawSpec(), -1);
    b->Draw(TDrawSpec(), -1);
    ASSERT_EQ(mSheet->mDraws.size(), 2u);
    // Without frame textures the frame is drawn as its part of the sheet, centred on the
    // frame's registration point, with the frame's alpha and transform.
    EXPECT_EQ(mSheet->mDraws[0].mSourceRect, TRect(10, 0, 20, 8));
    EXPECT_EQ(mSheet->mDraws[1].mSourceRect, TRect(20, 0, 30, 8));
    EXPECT_FLOAT_EQ(mSheet->mDraws[1].mAlpha, 0.5f);
    EXPECT_FLOAT_EQ(mSheet->mDraws[1].mCenter.x, 5.0f);
    // The horizontal shift of the matrix is the fifth number of the frame's xform.
    EXPECT_FLOAT_EQ(mSheet->mDraws[1].mMatrix.m[2][0], 5.0f);
    // -2 is not accepted as a frame, so the sprite stays on 1.
    a->SetCurrentFrame(-2);
    EXPECT_EQ(a->GetCurrentFrame(), 1);
    a->SetCurrentFrame(7);   // stored, not set on the texture
    EXPECT_EQ(a->GetCurrentFrame(), 7);
}
