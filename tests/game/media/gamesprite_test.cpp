// Game sprites: screen placement under nested parents of any sprite class,
// touch-area edges, in-place mirroring, dimming that stops at engine sprites,
// the debug outline, the top modal window's clock, and the strips of a
// multi-animated sprite (base and strip states).
#include "cv/animatedtexture.h"
#include "cv/loader.h"
#include "cv/modalwindow.h"
#include "cv/windowscript.h"
#include "lua_testutil.h"
#include "lua_windows.h"
#include "media_fixture.h"
#include "toskel/logic/gameentity.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include <cmath>

using mediatest::AssetTest;
using mediatest::FakeTexture;
using ZI50::TVec2;

namespace {
TVec2 position(const ZI50::TSprite& s)
{
    return s.mDrawSpec.mMatrix.GetTranslation();
}
} // namespace

TEST(GameSprite, ScreenLocationRoundTripsUnderNestedParents)
{
    auto root = std::make_shared<KGameSprite>(TVec2(100, 50), 0);
    auto middle = std::make_shared<ZI50::TSprite>(0);  // an engine sprite counts like any other
    middle->mDrawSpec.mMatrix.SetTranslation(10, 5);
    root->AddChild(middle);
    auto leaf = std::make_shared<KGameSprite>(TVec2(0, 0), 0);
    middle->AddChild(leaf);

    leaf->setLocation(TVec2(200, 100));
    EXPECT_FLOAT_EQ(position(*leaf).x, 90);
    EXPECT_FLOAT_EQ(position(*leaf).y, 45);
    EXPECT_FLOAT_EQ(leaf->getLocation().x, 200);
    EXPECT_FLOAT_EQ(leaf->getLocation().y, 100);

    // The offset is added when placing and taken off when reading; the third
    // translation component is left alone.
    leaf->mOffset = TVec2(3, 4);
    leaf->mDrawSpec.mMatrix.m[2][2] = 7;
    leaf->setLocation(TVec2(200, 100));
    EXPECT_FLOAT_EQ(position(*leaf).x, 93);
    EXPECT_FLOAT_EQ(position(*leaf).y, 49);
    EXPECT_FLOAT_EQ(leaf->mDrawSpec.mMatrix.m[2][2], 7);
    EXPECT_FLOAT_EQ(leaf->getLocation().x, 200);

    // Moving an ancestor moves the screen location; a root is placed as given.
    root->setLocation(TVec2(0, 0));
    EXPECT_FLOAT_EQ(leaf->getLocation().x, 100);
    EXPECT_FLOAT_EQ(leaf->getLocation().y, 50);
    auto animated = std::make_shared<KGameAnimatedSprite>(TVec2(12, 13), 0);
    EXPECT_FLOAT_EQ(position(*animated).x, 12);
    leaf->AddChild(animated);
    animated->setLocation(TVec2(12, 13));
    EXPECT_FLOAT_EQ(animated->getLocation().y, 13);
    EXPECT_FLOAT_EQ(position(*animated).x, 12 - 93 - 10 - 0);
}

TEST(GameSprite, TouchAreaIsHalfOpenAtTheTruncatedLocation)
{
    auto sprite = std::make_shared<KGameSprite>(TVec2(-0.5f, 10.75f), 0);  // counts as (0, 10)
    sprite->setTouchArea(5, 5, 15, 25);
    struct Case {
        int x, y;
        bool hit;
    } cases[] = {
        {5, 15, true},   {14, 34, true},  {15, 15, false}, {5, 35, false},
        {4, 15, false},  {5, 14, false},  {10, 20, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sprite->hitTestTouchArea(c.x, c.y), c.hit) << c.x << "," << c.y;

    // An empty area never hits.
    sprite->setTouchArea(5, 5, 5, 25);
    EXPECT_FALSE(sprite->hitTestTouchArea(5, 15));
}

TEST(GameSprite, TouchAreaFromALuaTable)
{
    luatest::WindowWorld world;
    auto* script = new ZI50::TWindowScript;
    world.manager.AttachWindowScript(script);
    script->DoLuaString("button1 = { x1 = 1.9, y1 = -2.7, x2 = 30 } notTable = 3");
    auto sprite = std::make_shared<KGameSprite>(TVec2(0, 0), 0);
    sprite->initTouchArea("button1");
    EXPECT_EQ(sprite->mTouchArea[0], 1);
    EXPECT_EQ(sprite->mTouchArea[1], -2);
    EXPECT_EQ(sprite->mTouchArea[2], 30);
    EXPECT_EQ(sprite->mTouchArea[3], 0);
    // A missing table or another type leaves the area as it was.
    luatest::DbgLines lines;
    sprite->initTouchArea("notTable");
    sprite->initTouchArea("missing");
    EXPECT_EQ(sprite->mTouchArea[2], 30);
    EXPECT_EQ(lines.Count("no such Lua table"), 2);
}

TEST(GameSprite, FlipKeepsThePictureInPlace)
{
    auto sprite = std::make_shared<KGameSprite>(TVec2(100, 20), 0);
    sprite->SetTexture(std::make_shared<FakeTexture>(40, 10));
    sprite->flipH(false);  // already unflipped: nothing
    EXPECT_FLOAT_EQ(sprite->getLocation().x, 100);
    sprite->flipH(true);
    sprite->flipH(true);  // twice moves once
    EXPECT_TRUE(sprite->mDrawSpec.mFlags & ZI50::TDrawSpec::kFlipHorizontal);
    EXPECT_FLOAT_EQ(sprite->getLocation().x, 140);
    sprite->flipH(false);
    EXPECT_FALSE(sprite->mDrawSpec.mFlags & ZI50::TDrawSpec::kFlipHorizontal);
    EXPECT_FLOAT_EQ(sprite->getLocation().x, 100);

    // Without a texture the mirror bit changes and the sprite stays put.
    auto bare = std::make_shared<KGameSprite>(TVec2(5, 5), 0);
    bare->flipH(true);
    EXPECT_TRUE(bare->isFlipped());
    EXPECT_FLOAT_EQ(bare->getLocation().x, 5);
}

TEST(GameSprite, DimmingDrawsABlackPassAndStopsAtEngineSprites)
{
    auto parent = std::make_shared<KGameSprite>(TVec2(0, 0), 0);
    auto texture = std::make_shared<FakeTexture>(8, 8);
    parent->SetTexture(texture);
    parent->mDrawSpec.mColor = ZI50::TColor(1, 0.5f, 0.25f, 1);
    auto gameChild = std::make_shared<KGameAnimatedSprite>(TVec2(0, 0), 0);
    auto engineChild = std::make_shared<ZI50::TSprite>(0);
    auto below = std::make_shared<KGameSprite>(TVec2(0, 0), 0);
    engineChild->AddChild(below);
    parent->AddChild(gameChild);
    parent->AddChild(engineChild);

    parent->setOpaque(0.5f);
    EXPECT_FLOAT_EQ(gameChild->mOpaque, 0.5f);
    EXPECT_FLOAT_EQ(below->mOpaque, 0.0f);

    parent->Draw(ZI50::TDrawSpec(), -1);
    ASSERT_EQ(texture->mDraws.size(), 2u);
    EXPECT_FLOAT_EQ(texture->mDraws[0].mAlpha, 1.0f);
    EXPECT_FLOAT_EQ(texture->mDraws[1].mAlpha, 0.5f);
    EXPECT_FLOAT_EQ(texture->mDraws[1].mColor.r, 0.0f);
    EXPECT_FLOAT_EQ(texture->mDraws[1].mColor.g, 0.0f);
    // The sprite's own colour is back after the pass.
    EXPECT_FLOAT_EQ(parent->mDrawSpec.mColor.g, 0.5f);
    EXPECT_FLOAT_EQ(parent->mDrawSpec.mAlpha, 1.0f);

    parent->setOpaque(0.0f);
    texture->mDraws.clear();
    parent->Draw(ZI50::TDrawSpec(), -1);
    EXPECT_EQ(texture->mDraws.size(), 1u);
}

TEST(GameSprite, ClassIdOfItsOwnAndDebugColourInRange)
{
    auto sprite = std::make_shared<KGameSprite>();
    EXPECT_STREQ(sprite->GetTypeName(), "KGameSprite");
    auto animated = std::make_shared<KGameAnimatedSprite>();
    EXPECT_STREQ(animated->GetTypeName(), "KGameAnimatedSprite");
    EXPECT_TRUE(animated->IsKindOf(ZI50::TAnimatedSprite::ClassId()));
    EXPECT_FALSE(animated->IsKindOf(KGameSprite::ClassId()));
    for (float c : {sprite->mDebugColor.r, sprite->mDebugColor.g, sprite->mDebugColor.b}) {
        EXPECT_GE(c, 0.0f);
        EXPECT_LT(c, 1.0f);
    }
    EXPECT_FLOAT_EQ(sprite->mDebugColor.a, 1.0f);
}

TEST(GameSprite, AnimatedSpriteTakesTheTopModalWindowsClock)
{
    luatest::WindowWorld world;
    auto* modal = world.Push(0, 0, 800, 600, "game");
    auto sprite = std::make_shared<KGameAnimatedSprite>(TVec2(0, 0), 0);
    ASSERT_TRUE(modal->GetClock());
    EXPECT_EQ(sprite->GetClock(), modal->GetClock());

    auto child = std::make_shared<KGameAnimatedSprite>();
    sprite->AddChild(std::make_shared<ZI50::TSprite>(-1));
    sprite->AddChild(child);
    EXPECT_FALSE(sprite->getFirstAnimationChild());  // the first child is an engine sprite
    auto lone = std::make_shared<KGameAnimatedSprite>();
    lone->AddChild(child);
    EXPECT_EQ(lone->getFirstAnimationChild(), child);
}

// --- strips ---

class MultiAnimTest : public AssetTest
{
protected:
    void SetUp() override
    {
        AssetTest::SetUp();
        AddTexture("sheet_idle.png", 30, 8);
        AddTexture("sheet_walk.png", 20, 8);
        mFiles.Add("chars/idle.xml", mediatest::AnimXml("sheet_idle.png", 3, {"Stand", "Other"}));
        mFiles.Add("chars/walk.xml", mediatest::AnimXml("sheet_walk.png", 2, {"Walk"}));
    }
    std::shared_ptr<ZI50::TAnimatedTexture> anim(const char* name)
    {
        return ZI50::TAnimatedTexture::Get(name, true);
    }
};

TEST_F(MultiAnimTest, StripsSwitchBetweenBaseAndStripStates)
{
    luatest::FakeTime time(1000);
    luatest::WindowWorld world;
    world.Push(0, 0, 800, 600, "game");
    auto hero = std::make_shared<KGameMultiAnimatedSprite>(TVec2(50, 60), 0);
    hero->addStrip("Walk", "chars/walk.xml", false);  // first strip: becomes the base
    EXPECT_EQ(hero->getBaseStrip(), "Walk");
    hero->addStrip("Stand", "chars/idle.xml", true);
    EXPECT_EQ(hero->getBaseStrip(), "Stand");
    ASSERT_TRUE(anim("chars/idle.xml"));
    EXPECT_EQ(hero->GetTexture(), anim("chars/idle.xml"));
    auto holder = hero->getStripHolder();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->GetParent(), hero.get());
    EXPECT_FLOAT_EQ(position(*holder).x, 0);
    // A still copy of the base under the holder until the next Play.
    ASSERT_EQ(holder->mChildren.size(), 1u);
    EXPECT_EQ(holder->mChildren.front()->GetTexture(), anim("chars/idle.xml"));

    // A non-base strip plays on a strip sprite; the sprite shows nothing itself.
    hero->Play("Walk");
    EXPECT_EQ(hero->getCurrentStrip(), "Walk");
    EXPECT_FALSE(hero->GetTexture());
    ASSERT_EQ(holder->mChildren.size(), 1u);
    auto strip = std::dynamic_pointer_cast<KGameAnimatedSprite>(holder->mChildren.front());
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->GetTexture(), anim("chars/walk.xml"));
    EXPECT_TRUE(strip->IsPlaying(0));
    EXPECT_TRUE(hero->IsPlaying(0));

    // Playing it again makes a fresh strip sprite.
    hero->Play("Walk");
    EXPECT_NE(holder->mChildren.front(), strip);

    // Back to the base: own texture again, holder empty.
    hero->Play("Stand");
    EXPECT_EQ(hero->GetTexture(), anim("chars/idle.xml"));
    EXPECT_TRUE(holder->mChildren.empty());
    EXPECT_TRUE(hero->IsPlaying(0));
    // A name of no strip plays that timeline of the base file.
    hero->Play("Other");
    EXPECT_EQ(hero->GetTexture(), anim("chars/idle.xml"));
    EXPECT_TRUE(hero->IsPlaying(0));

    hero->Stop();
    EXPECT_TRUE(hero->getCurrentStrip().empty());
    EXPECT_FALSE(hero->IsPlaying(0));
}

// Switching strips back and forth must not load a strip's file again: each
// animation, base and strip alike, is loaded once and held while the sprite
// lives, even while another strip shows.
TEST_F(MultiAnimTest, SwitchingStripsLoadsEachFileOnce)
{
    luatest::FakeTime time(1000);
    luatest::WindowWorld world;
    world.Push(0, 0, 800, 600, "game");
    std::weak_ptr<ZI50::TAnimatedTexture> idle;
    std::weak_ptr<ZI50::TAnimatedTexture> walk;
    {
        auto hero = std::make_shared<KGameMultiAnimatedSprite>();
        hero->addStrip("Stand", "chars/idle.xml", true);
        hero->addStrip("Walk", "chars/walk.xml", false);
        idle = std::dynamic_pointer_cast<ZI50::TAnimatedTexture>(hero->GetTexture());
        ASSERT_FALSE(idle.expired());
        auto holder = hero->getStripHolder();
        for (int round = 0; round < 2; ++round) {
            hero->Play("Walk");
            ASSERT_EQ(holder->mChildren.size(), 1u);
            auto shown = std::dynamic_pointer_cast<ZI50::TAnimatedTexture>(holder->mChildren.front()->GetTexture());
            ASSERT_TRUE(shown);
            if (round == 0)
                walk = shown;
            EXPECT_EQ(shown, walk.lock()) << "round " << round;
            EXPECT_FALSE(idle.expired()) << "the base was dropped while a strip showed";
            hero->Play("Stand");
            EXPECT_EQ(hero->GetTexture(), idle.lock()) << "round " << round;
            EXPECT_TRUE(holder->mChildren.empty());
            EXPECT_FALSE(walk.expired()) << "the strip was dropped when the base came back";
        }
    }
    // Nothing outlives the sprite: the level's end frees its animations (once
    // the loader thread has let go of a load still in flight).
    ZI50::TLoader* loader = ZI50::TLoader::GetInstance();
    ASSERT_TRUE(loader);
    loader->WaitUntil([&] { return idle.expired() && walk.expired(); }, 5000);
    EXPECT_TRUE(idle.expired());
    EXPECT_TRUE(walk.expired());
}

TEST_F(MultiAnimTest, OneStripPlaysFromTheSpritesOwnAnimation)
{
    luatest::WindowWorld world;
    world.Push(0, 0, 800, 600, "game");
    auto sprite = std::make_shared<KGameMultiAnimatedSprite>();
    sprite->addStrip("Stand", "chars/idle.xml", false);
    auto holder = sprite->getStripHolder();
    ASSERT_EQ(holder->mChildren.size(), 1u);
    auto copy = holder->mChildren.front();
    sprite->Play("Other");
    EXPECT_EQ(sprite->getCurrentStrip(), "Other");
    EXPECT_EQ(sprite->GetTexture(), anim("chars/idle.xml"));
    // The holder is not touched.
    ASSERT_EQ(holder->mChildren.size(), 1u);
    EXPECT_EQ(holder->mChildren.front(), copy);

    // Stop empties the current name even when nothing plays.
    auto idle = std::make_shared<KGameMultiAnimatedSprite>();
    idle->Stop();
    EXPECT_TRUE(idle->getCurrentStrip().empty());
    // A missing strip file gives no texture, and Play still records the name.
    idle->addStrip("Gone", "chars/missing.xml", false);
    idle->addStrip("Walk", "chars/walk.xml", false);
    EXPECT_FALSE(idle->GetTexture());
    idle->Play("Gone");
    EXPECT_EQ(idle->getCurrentStrip(), "Gone");
}
