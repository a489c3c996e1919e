// Factory products: classes, layers, textures and places of the sprites, the
// generic child entity, and an entity drawing and hit-testing through its
// game sprite.
#include "cv/animatedtexture.h"
#include "media_fixture.h"
#include "toskel/factory.h"
#include "toskel/logic/gameentity.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"

using mediatest::AssetTest;

// Asks KFactory for sprites and entities and checks what comes back, including for names that lead
// nowhere. The fixture registers fake textures and an animation file over sheet.png, so names
// resolve without real pictures. mPicture is kept because the last test follows one draw from the
// entity through its sprite to the list of draws this texture records.
class FactoryTest : public AssetTest
{
protected:
    void SetUp() override
    {
        AssetTest::SetUp();
        mPicture = AddTexture("ui/picture", 20, 10);
        AddTexture("sheet.png", 30, 8);
        mFiles.Add("anims/spin.xml", mediatest::AnimXml("sheet.png", 3, {"main"}));
    }
    std::shared_ptr<mediatest::FakeTexture> mPicture;
};

TEST_F(FactoryTest, SpritesComeOnTheirLayersAtTheOrigin)
{
    auto still = KFactory::createSprite("ui/picture");
    // An empty or unknown name still yields a sprite, only without a texture, so a caller that
    // needs a picture has to check the texture and not the sprite.
    auto bare = KFactory::createSprite("");
    auto missing = KFactory::createSprite("ui/nothing");
    auto anim = KFactory::createAnim("anims/spin");
    auto multi = KFactory::createMultiAnim("anims/spin");
    auto noAnim = KFactory::createAnim("");
    // The layer follows the kind of sprite and not the success of the load: plain ones get 1 and
    // animated ones 0, textured or not.
    struct Case {
        std::shared_ptr<ZI50::TSprite> sprite;
        int layer;
        bool textured;
    } cases[] = {
        {still, 1, true}, {bare, 1, false}, {missing, 1, false},
        {anim, 0, true},  {multi, 0, true}, {noAnim, 0, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.sprite);
        EXPECT_EQ(c.sprite->GetLayer(), c.layer);
        EXPECT_EQ((bool)c.sprite->GetTexture(), c.textured);
        EXPECT_TRUE(c.sprite->IsVisible());
        EXPECT_EQ(c.sprite->mDrawSpec.mMatrix.GetTranslation().x, 0.0f);
        EXPECT_EQ(c.sprite->mDrawSpec.mMatrix.GetTranslation().y, 0.0f);
    }
    EXPECT_EQ(still->GetTexture(), mPicture);
    EXPECT_EQ(anim->GetAnimatedTexture(), ZI50::TAnimatedTexture::Get("anims/spin", true));
    EXPECT_FALSE(anim->IsPlaying(0));  // playing is the caller's business
    // The multi-animated sprite shows the file itself and registers no strip.
    EXPECT_EQ(multi->GetTexture(), anim->GetTexture());
    EXPECT_FALSE(multi->getStripHolder());
    EXPECT_TRUE(multi->getBaseStrip().empty());
}

TEST_F(FactoryTest, GenericEntityIsTheParentsLastChildWithABareSprite)
{
    auto parent = std::make_shared<KGameEntity>();
    auto first = std::make_shared<KGameEntity>();
    parent->addEntity(first);
    auto child = KFactory::addGenericEntity(parent);
    ASSERT_TRUE(child);
    auto children = parent->getChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children.back(), child);
    EXPECT_EQ(child->getEntityParent(), parent);
    ASSERT_TRUE(child->getSprite());
    EXPECT_FALSE(child->getSprite()->GetTexture());
    EXPECT_EQ(child->getSprite()->GetLayer(), 1);
}

TEST_F(FactoryTest, EntityDrawsAndHitTestsThroughItsGameSprite)
{
    auto entity = std::make_shared<KGameEntity>();
    EXPECT_FALSE(entity->hitTestTouchArea(0, 0));  // no sprite yet
    auto sprite = KFactory::createSprite("ui/picture");
    auto root = std::make_shared<KGameSprite>(ZI50::TVec2(100, 100), 0);
    root->AddChild(sprite);
    // The place is given in the root's outer coordinates, so the sprite is attached first: under a
    // root at 100, an x of 130.9 is stored as 30.9.
    sprite->setLocation(ZI50::TVec2(130.9f, 140.2f));
    entity->setSprite(sprite);
    entity->setTouchArea(0, 0, 10, 10);
    // The sprite's place is cut to whole pixels before the test. From 130 the area covers 130 up
    // to but not including 140; measured from 130.9, the point 130 would miss and 140 would hit.
    EXPECT_TRUE(entity->hitTestTouchArea(130, 140));
    EXPECT_FALSE(entity->hitTestTouchArea(140, 140));
    entity->draw();
    ASSERT_EQ(mPicture->mDraws.size(), 1u);
    // The sprite is drawn as a root: its stored, parent-relative place.
    EXPECT_FLOAT_EQ(mPicture->mDraws[0].mMatrix.GetTranslation().x, 30.9f);
}
