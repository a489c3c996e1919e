// Text sprites on GL (headless llvmpipe): the texture is the box's size, the
// rendered text shows where the sprite stands in its parent's coordinates,
// outlined text is moved in from the edges for right and left alignment, a
// new text renders again while the same text does not; and the rebuild
// registry: ascending address order, unregistering on destruction; kept texts
// serving the next board, never one made while no renderer drew.
#include "render_gl.h"
#include "cv/renderer.h"
#include "toskel/factory.h"
#include "toskel/media/textsprite.h"
#include <gtest/gtest.h>
#include <climits>
#include <vector>

namespace rt = ZI50::rendertest;
using ZI50::TVec2;

namespace {

struct InkBox {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    int count = 0;
};

// Dark pixels of the area drawn on white.
InkBox drawAndMeasure(ZI50::TSprite& sprite, int w = 640, int h = 320)
{
    rt::BeginFrame(0xFFFFFFFFu);
    sprite.Draw(ZI50::TDrawSpec(), -1);
    rt::EndFrame();
    const std::vector<uint32_t> px = rt::ScreenRect(0, 0, w, h);
    InkBox box;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((px[(size_t)y * w + x] & 0xFF) < 128) {
                ++box.count;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

const ZI50::TColor kBlack(0, 0, 0, 1);

class TextSpriteGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!rt::Ready())
            GTEST_SKIP() << "no GL";
        KResourceBuildingListener::Initialize();
    }
    void TearDown() override { KResourceBuildingListener::deleteInstance(); }
};

// Counts its builds; an address of its own for the registry order.
struct Builder : KResourceBuilding {
    std::vector<int>* log;
    int id;
    void Build() override { log->push_back(id); }
};

} // namespace

TEST_F(TextSpriteGLTest, TextureIsTheBoxAndTheTextShowsInTheParentsCoordinates)
{
    auto sprite = KFactory::createTextSprite("Hello", "", 24, ZI50::TURect(0, 0, 300, 100), 0, kBlack);
    ASSERT_TRUE(sprite->getTexture());
    EXPECT_EQ(sprite->getTexture()->GetWidth(), 300u);
    EXPECT_EQ(sprite->getTexture()->GetHeight(), 100u);
    EXPECT_EQ(sprite->mBoxWidth, 300u);
    EXPECT_EQ(sprite->GetTexture(), sprite->getTexture());
    EXPECT_TRUE(sprite->isRegistered());
    EXPECT_TRUE(KResourceBuildingListener::getInstance()->hasListener(sprite.get()));

    auto parent = std::make_shared<ZI50::TSprite>(0);
    parent->mDrawSpec.mMatrix.SetTranslation(300, 150);
    parent->AddChild(sprite);
    sprite->setLocation(TVec2(10, 20));
    EXPECT_FLOAT_EQ(sprite->getLocation().x, 10);
    EXPECT_FLOAT_EQ(sprite->getLocation().y, 20);
    EXPECT_FLOAT_EQ(sprite->mDrawSpec.mMatrix.m[2][2], 1);

    // The engine draws a texture centred on the sprite's place: the 300 x 100
    // box spans (160, 120) to (460, 220) on screen, the text at its top left.
    const InkBox box = drawAndMeasure(*parent);
    ASSERT_GT(box.count, 30);
    EXPECT_GE(box.left, 160);
    EXPECT_LT(box.left, 175);
    EXPECT_GE(box.top, 120);
    EXPECT_LT(box.top, 140);
    EXPECT_LT(box.right, 300);

    // A new text renders a new texture; the same text keeps it.
    auto before = sprite->getTexture();
    sprite->setText("Hello");
    EXPECT_EQ(sprite->getTexture(), before);
    sprite->setText("Hello, world");
    EXPECT_NE(sprite->getTexture(), before);
    EXPECT_GT(drawAndMeasure(*parent).right, box.right);
    before = sprite->getTexture();
    sprite->setSize(24);  // always renders
    EXPECT_NE(sprite->getTexture(), before);
    before = sprite->getTexture();
    sprite->Build();
    EXPECT_NE(sprite->getTexture(), before);
}

TEST_F(TextSpriteGLTest, OutlinedTextMovesInFromTheEdges)
{
    const char* text = "<outline color='000000' size='1'>Go</outline>";
    auto measure = [&](unsigned flags) {
        auto s = KFactory::createTextSprite(text, "", 30, ZI50::TURect(0, 0, 300, 100), flags, kBlack);
        s->setLocation(TVec2(250, 140));
        return drawAndMeasure(*s);
    };
    // Right alignment: 10 design pixels left, 2 down (x 1.28, rounded: 13, 3);
    // the same alignment without wrapping is not moved.
    const InkBox right = measure(ZI50::kHAlignRight), rightNoWrap = measure(ZI50::kHAlignRight | ZI50::kNoWrap);
    ASSERT_GT(right.count, 10);
    EXPECT_EQ(right.left - rightNoWrap.left, -13);
    EXPECT_EQ(right.top - rightNoWrap.top, 3);
    const InkBox left = measure(0), leftNoWrap = measure(ZI50::kNoWrap);
    EXPECT_EQ(left.left - leftNoWrap.left, 3);
    EXPECT_EQ(left.top - leftNoWrap.top, 3);
    // Centred text stays at the corner, as text without the tag does.
    auto plain = KFactory::createTextSprite("Go", "", 30, ZI50::TURect(0, 0, 300, 100), ZI50::kHAlignRight, kBlack);
    plain->setLocation(TVec2(250, 140));
    const InkBox plainBox = drawAndMeasure(*plain);
    EXPECT_NEAR(plainBox.right, rightNoWrap.right, 2);
}

TEST_F(TextSpriteGLTest, AnEmptyBoxShowsNothing)
{
    auto sprite = KFactory::createTextSprite("x", "", 20, ZI50::TURect(10, 10, 10, 40), 0, kBlack);
    EXPECT_FALSE(sprite->getTexture());
    EXPECT_EQ(drawAndMeasure(*sprite).count, 0);
}

TEST(RebuildRegistry, BuildsInAddressOrderAndForgetsDestroyedSprites)
{
    KResourceBuildingListener::deleteInstance();
    std::vector<int> log;
    Builder pair[2];  // pair[0] has the lower address
    pair[0].log = pair[1].log = &log;
    pair[0].id = 0;
    pair[1].id = 1;
    KResourceBuildingListener* registry = KResourceBuildingListener::getInstance();
    registry->addListener(&pair[1]);
    registry->addListener(&pair[0]);
    registry->addListener(&pair[1]);
    EXPECT_EQ(registry->getListenerCount(), 2u);
    KResourceBuildingListenerTask task;
    EXPECT_TRUE(task.DoTask());
    EXPECT_EQ(log, (std::vector<int>{0, 1}));
    registry->deleteListener(&pair[0]);
    registry->deleteListener(&pair[0]);
    log.clear();
    registry->BuildAll();
    EXPECT_EQ(log, (std::vector<int>{1}));

    // A text sprite leaves the registry when destroyed (no GL needed: without
    // a texture store it has no texture).
    {
        auto sprite = std::make_shared<KGameTextSprite>("a", "", 10, ZI50::TURect(0, 0, 10, 10), 0, kBlack);
        EXPECT_FALSE(sprite->isRegistered());
        sprite->init();
        sprite->init();
        EXPECT_EQ(registry->getListenerCount(), 2u);
    }
    EXPECT_EQ(registry->getListenerCount(), 1u);
    KResourceBuildingListener::deleteInstance();
    EXPECT_FALSE(KResourceBuildingListener::peekInstance());
}

TEST_F(TextSpriteGLTest, SpritesShowingTheSameTextShareOneTexture)
{
    const ZI50::TURect box(0, 0, 64, 32);
    auto first = KFactory::createTextSprite("12", "", 20, box, 0, kBlack);
    ASSERT_TRUE(first->getTexture());
    // Anything that changes the pixels makes a texture of its own.
    struct Case {
        const char* text;
        int size;
        ZI50::TURect rect;
        unsigned flags;
        ZI50::TColor colour;
        bool shared;
    } cases[] = {
        {"12", 20, box, 0, kBlack, true},
        {"13", 20, box, 0, kBlack, false},
        {"12", 21, box, 0, kBlack, false},
        {"12", 20, ZI50::TURect(0, 0, 64, 40), 0, kBlack, false},
        {"12", 20, box, ZI50::kHAlignRight, kBlack, false},
        {"12", 20, box, 0, ZI50::TColor(1, 1, 1, 1), false},
    };
    for (const Case& c : cases) {
        auto other = KFactory::createTextSprite(c.text, "", c.size, c.rect, c.flags, c.colour);
        EXPECT_EQ(other->getTexture() == first->getTexture(), c.shared) << c.text << " " << c.size;
    }
    // A text set later finds the shared one too, and both still draw the text.
    auto later = KFactory::createTextSprite("99", "", 20, box, 0, kBlack);
    later->setText("12");
    EXPECT_EQ(later->getTexture(), first->getTexture());
    later->setLocation(TVec2(100, 100));
    first->setLocation(TVec2(100, 100));
    const InkBox a = drawAndMeasure(*first), b = drawAndMeasure(*later);
    EXPECT_GT(a.count, 10);
    EXPECT_EQ(a.count, b.count);

    // A rebuild (the context was lost) renders once and hands the new texture on.
    first->Build();
    EXPECT_NE(first->getTexture(), later->getTexture());
    later->Build();
    EXPECT_EQ(later->getTexture(), first->getTexture());
    EXPECT_EQ(drawAndMeasure(*later).count, a.count);
}

// The room plates of a board outlive it for one more board (the level after its
// preview takes them instead of rendering anew), not longer; a context rebuild drops
// them, since they were rendered into the lost context.
TEST_F(TextSpriteGLTest, KeptTextsServeTheNextBoardOnly)
{
    const ZI50::TURect box(0, 0, 64, 32);
    struct Case {
        const char* text;
        int boardsLater;
        bool rebuilt;
        bool taken;
    } cases[] = {
        {"101", 0, false, true},
        {"102", 1, false, true},
        {"103", 2, false, false},
        {"104", 0, true, false},
    };
    for (const Case& c : cases) {
        KGameTextSprite::beginKeptGeneration();
        std::weak_ptr<ZI50::TTexture> made;
        {
            auto plate = KFactory::createTextSprite(c.text, "", 20, box, 0, kBlack);
            plate->keepTexture();
            if (c.rebuilt)
                plate->Build();
            made = plate->getTexture();
        }
        for (int i = 0; i < c.boardsLater; ++i)
            KGameTextSprite::beginKeptGeneration();
        auto again = KFactory::createTextSprite(c.text, "", 20, box, 0, kBlack);
        ASSERT_TRUE(again->getTexture());
        EXPECT_EQ(again->getTexture() == made.lock(), c.taken) << c.text;
        again->setLocation(TVec2(100, 100));
        if (c.taken)
            EXPECT_GT(drawAndMeasure(*again).count, 10) << c.text;
    }
}

// A text made while no renderer draws (a board built before the program draws, as a test's
// is) holds no text: a plate kept from it never serves a sprite once a renderer draws.
TEST_F(TextSpriteGLTest, ATextMadeWithNoRendererIsRenderedAgainOnceOneDraws)
{
    const ZI50::TURect box(0, 0, 64, 32);
    KGameTextSprite::beginKeptGeneration();
    ZI50::TRenderer::ShutDown();
    std::weak_ptr<ZI50::TTexture> made;
    {
        auto plate = KFactory::createTextSprite("105", "", 20, box, 0, kBlack);
        plate->keepTexture();
        made = plate->getTexture();
    }
    ASSERT_TRUE(rt::Ready());
    auto again = KFactory::createTextSprite("105", "", 20, box, 0, kBlack);
    ASSERT_TRUE(again->getTexture());
    EXPECT_NE(again->getTexture(), made.lock());
    again->setLocation(TVec2(100, 100));
    EXPECT_GT(drawAndMeasure(*again).count, 10);
}
