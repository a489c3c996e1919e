// The service posts' base: a tap over a post that takes input queues one
// walk of the heroine to the post's board location (truncated), marked at
// the post's picture, and runs the post's arrival; hover asks for the hand
// unless a group is being dragged; the highlight pulses once however often
// it is asked for, only when the post allows it and only with a picture;
// the picture stands at the board point plus the post's offset, or where
// the venue's script table says.
#include "../characters/olvi_fixture.h"
#include "cv/windowscript.h"
#include "lua_testutil.h"
#include "tarrowin/posts/itempost.h"
#include "toskel/cursor/gamecursor.h"

namespace {

// A post whose input, highlight and arrival the test controls.
class TestPost : public KItemPost
{
public:
    explicit TestPost(ZI50::TVec2 location) : KItemPost(location) { mSpriteOffset = ZI50::TVec2(5, -20); }
    bool activeInput() override { return input; }
    bool activeHighLight() override { return canHighlight; }
    std::function<void()> getOnDestiy() override
    {
        return [this] { ++arrivals; };
    }
    ZI50::str scriptTableName() const override { return "testpost"; }

    bool input = true;
    bool canHighlight = true;
    int arrivals = 0;
};

class ItemPostTest : public chartest::OlviTest
{
protected:
    void SetUp() override
    {
        OlviTest::SetUp();
        post = std::make_shared<TestPost>(ZI50::TVec2(0, 21.7f));
        stage->addEntity(post);
        post->init();
        post->setTouchArea(-10, -10, 30, 30);
        at = post->getMainSprite()->getLocation();
    }
    bool press(int dx, int dy) { return post->mouseDown((int)at.x + dx, (int)at.y + dy); }

    std::shared_ptr<TestPost> post;
    ZI50::TVec2 at;
};

} // namespace

TEST_F(ItemPostTest, PictureStandsAtTheBoardPointPlusItsOffset)
{
    EXPECT_EQ(post->getStage(), stage) << "taken from the parent";
    EXPECT_EQ(at, map->calculatePosition(0, 21) + ZI50::TVec2(5, -20));
}

TEST_F(ItemPostTest, TapQueuesTheWalkAndTheArrival)
{
    EXPECT_TRUE(press(5, 5));
    ASSERT_EQ(queue->getActionCount(), 1);
    // The mark (32 pixels a side, scaled) is centred where the finger came down.
    const ZI50::TVec2 pressed((float)((int)at.x + 5), (float)((int)at.y + 5));
    EXPECT_EQ(queue->getCheckSprites().front()->getLocation(),
              pressed - ZI50::TVec2((float)kScaled(16), (float)kScaled(16)))
        << "marked where it was tapped";
    ASSERT_TRUE(runUntil([&] { return queue->getActionCount() == 0; }));
    EXPECT_EQ(post->arrivals, 1);
    EXPECT_EQ(olvi->getLocationGrid(), ZI50::TVec2(0, 21)) << "21.7 is column 21";

    // Outside the area, or while the post takes no input: not consumed.
    EXPECT_FALSE(press(40, 5));
    post->input = false;
    EXPECT_FALSE(press(5, 5));
    EXPECT_EQ(queue->getActionCount(), 0);
}

TEST_F(ItemPostTest, HoverAsksForTheHandUnlessAGroupIsDragged)
{
    KGameCursor::ChangeCursor(0);
    KGameCursor::CommitChangeCursor();
    EXPECT_TRUE(post->onMouseMove((int)at.x, (int)at.y));
    EXPECT_EQ(KGameCursor::GetCandidate(), 1);

    KGameCursor::ChangeCursor(3);
    KGameCursor::CommitChangeCursor();
    if (!KGameCursor::IsCursor(3))
        GTEST_SKIP() << "the cursor does not change in the background here";
    EXPECT_FALSE(post->onMouseMove((int)at.x, (int)at.y));
    EXPECT_EQ(KGameCursor::GetCandidate(), 3) << "the drag cursor stays";
}

TEST_F(ItemPostTest, HighlightPulsesOnceWhenAllowed)
{
    post->highlight(true);
    EXPECT_FALSE(post->isHighlighted()) << "no picture yet";

    AddTexture("hotel/items/testpostselect", 20, 20);
    post->setHighLightSp("hotel/items/testpostselect");
    auto glow = post->getHighLightSprite();
    post->canHighlight = false;
    post->highlight(true);
    EXPECT_FALSE(post->isHighlighted());
    post->canHighlight = true;

    // Twice on: one pulse (0.035 a tick every 60 ms, from 0.75 upwards).
    glow->mDrawSpec.mAlpha = 0.75f;
    post->highlight(true);
    post->highlight(true);
    EXPECT_TRUE(post->isHighlighted());
    EXPECT_EQ(glow->GetParent(), post->getMainSprite().get());
    EXPECT_EQ(glow->getLocation(), at);
    steps(16);
    EXPECT_NEAR(glow->mDrawSpec.mAlpha, 0.75f + 3 * 0.035f, 0.01f);
    steps(400);
    EXPECT_GE(glow->mDrawSpec.mAlpha, 0.5f) << "it breathes between 0.5 and 1";

    // Off stops it; off again changes nothing; switching off is always allowed.
    post->canHighlight = false;
    post->highlight(false);
    EXPECT_FALSE(post->isHighlighted());
    EXPECT_EQ(glow->GetParent(), nullptr);
    const float alpha = glow->mDrawSpec.mAlpha;
    post->highlight(false);
    steps(20);
    EXPECT_EQ(glow->mDrawSpec.mAlpha, alpha);
}

TEST_F(ItemPostTest, ScriptTablesPlaceThePostInVenuesThreeToFive)
{
    auto* script = new ZI50::TWindowScript;
    world.manager.AttachWindowScript(script);
    script->DoLuaString("testpost4 = { x = 300, y = 210 }");
    stage->mVenue = 4;
    post->resetLocation();
    EXPECT_EQ(post->getMainSprite()->getLocation(), ZI50::TVec2(300, 210));

    // A missing table leaves the post where it is, with a warning.
    luatest::DbgLines lines;
    stage->mVenue = 5;
    post->resetLocation();
    EXPECT_TRUE(lines.Has("testpost5"));
    EXPECT_EQ(post->getMainSprite()->getLocation(), ZI50::TVec2(300, 210));
    // Venues 1 and 2 keep the board's place.
    stage->mVenue = 2;
    post->setSpriteLocation();
    post->resetLocation();
    EXPECT_EQ(post->getMainSprite()->getLocation(), at);
}
