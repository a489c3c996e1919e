// Sprite scene graph: child order by layer, parent links, bounds, hit tests, casts and the
// live-sprite count.
#include "cv/animatedsprite.h"
#include "cv/platform.h"
#include "cv/sprite.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZI50;

namespace {

// A sprite that records the order in which sprites draw themselves.
class TOrderSprite : public TSprite {
public:
    // The log is borrowed, so it must outlive the sprite's last draw. The tests declare it before
    // the sprites.
    TOrderSprite(int layer, int id, std::vector<int>* log) : TSprite(layer), mId(id), mLog(log) {}
    // Only the sprite's own picture is replaced; the walk over the children stays with
    // TSprite::Draw, whose order is what gets recorded.
    void DrawSprite(const TDrawSpec&) override { mLog->push_back(mId); }
    int mId;
    std::vector<int>* mLog;
};

// TSprite::Create would build a plain sprite, so the recording class is constructed directly.
std::shared_ptr<TOrderSprite> Make(int layer, int id, std::vector<int>* log)
{
    return std::make_shared<TOrderSprite>(layer, id, log);
}

} // namespace

TEST(Sprite, ChildrenDrawByLayerStableAndNegativeLayersUnderParent)
{
    std::vector<int> log;
    auto root = Make(0, 0, &log);
    root->AddChild(Make(1, 1, &log));
    root->AddChild(Make(1, 2, &log));
    root->AddChild(Make(0, 3, &log));    // added later on a lower layer: drawn before them
    root->AddChild(Make(-1, 4, &log));   // under the parent's own picture
    root->Draw(TDrawSpec(), -1);
    // The order by layer is -1, the root itself, 0, then the two on layer 1 in the order they were
    // added.
    EXPECT_EQ(log, (std::vector<int>{4, 0, 3, 1, 2}));

    log.clear();
    // Depth 0 draws the root alone and leaves out even the child on the negative layer.
    root->Draw(TDrawSpec(), 0);
    EXPECT_EQ(log, (std::vector<int>{0}));
}

TEST(Sprite, DepthLimitsTheWalk)
{
    std::vector<int> log;
    auto root = Make(0, 0, &log);
    auto child = Make(0, 1, &log);
    child->AddChild(Make(0, 2, &log));
    root->AddChild(child);
    // Depth 1 reaches the child but not the grandchild with id 2, while -1 sets no limit.
    root->Draw(TDrawSpec(), 1);
    EXPECT_EQ(log, (std::vector<int>{0, 1}));
}

TEST(Sprite, ParentLinksMoveAndRemove)
{
    auto a = TSprite::Create(0);
    auto b = TSprite::Create(0);
    auto c = TSprite::Create(0);
    a->AddChild(c);
    // Adding a child its parent already has must not list it twice.
    a->AddChild(c);
    EXPECT_EQ(a->mChildren.size(), 1u);
    b->AddChild(c);   // moves
    EXPECT_TRUE(a->mChildren.empty());
    // GetParent hands out a raw pointer, so the link has to be cleared when the parent dies or it
    // would dangle.
    EXPECT_EQ(c->GetParent(), b.get());
    EXPECT_FALSE(a->RemoveChild(c));
    EXPECT_TRUE(b->RemoveChild(c));
    EXPECT_EQ(c->GetParent(), nullptr);
    b->AddChild(c);
    b.reset();   // a dying parent lets its children go
    EXPECT_EQ(c->GetParent(), nullptr);
}

TEST(Sprite, SetLayerResortsUnlessDeferred)
{
    std::vector<int> log;
    auto root = Make(0, 0, &log);
    auto x = Make(1, 1, &log), y = Make(2, 2, &log);
    root->AddChild(x);
    root->AddChild(y);
    // Moving from layer 1 to 3 puts x behind y on layer 2 at once.
    x->SetLayer(3);
    EXPECT_EQ(root->mChildren.back(), x);
    // The second argument postpones the sort: y now has layer 5 but stays in front of x until
    // ResortSprites runs.
    y->SetLayer(5, true);
    EXPECT_EQ(root->mChildren.back(), x);
    root->ResortSprites();
    EXPECT_EQ(root->mChildren.back(), y);
}

TEST(Sprite, EmptyRectHiddenHitAndCounts)
{
    // Counts are compared with this starting value, since other sprites may already be alive.
    int before = TSprite::GetSpriteCount();
    {
        auto s = TSprite::Create(0);
        EXPECT_EQ(TSprite::GetSpriteCount(), before + 1);
        EXPECT_EQ(TPlatform::GetConfig("current_sprite_count"), str::getFormatted("%d", before + 1));
        // An empty rectangle is inverted, left beyond right, so growing it by minimum and maximum
        // with a real one yields the real one.
        EXPECT_EQ(s->GetRect(TDrawSpec(), -1), TRect(10000000, 10000000, -10000000, -10000000));
        s->SetVisible(false);
        EXPECT_FALSE(s->HitTest(TPoint(0, 0), TDrawSpec(), 0, -1));
    }
    EXPECT_EQ(TSprite::GetSpriteCount(), before);
}

TEST(Sprite, CastsFollowTheClassChain)
{
    // Both pointers have the static type TSprite, so the cast has to go by the object's actual
    // class.
    std::shared_ptr<TSprite> plain = TSprite::Create(0);
    std::shared_ptr<TSprite> animated = TAnimatedSprite::Create(0);
    EXPECT_FALSE(TSprite::GetCast<TAnimatedSprite>(plain));
    EXPECT_EQ(TSprite::GetCast<TAnimatedSprite>(animated).get(), animated.get());
    EXPECT_EQ(animated->GetCast<TSprite>().get(), animated.get());
    EXPECT_EQ(std::static_pointer_cast<TAnimatedSprite>(animated)->GetNumFrames(), 1);
}
