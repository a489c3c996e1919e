// Text sprites: bounds come from the texture only, children on negative layers draw before
// the text and the others after, depth 0 draws no children.
#include "cv/textsprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace ZI50;

namespace {

// Shared by all mark sprites; it keeps growing over Draw calls until a test clears it.
std::string gOrder;

class TMarkSprite : public TSprite {
public:
    TMarkSprite(int layer, char mark) : TSprite(layer), mMark(mark) {}
    void Draw(const TDrawSpec&, int) override { gOrder += mMark; }
    char mMark;
};

// The expected rect is inside out, left greater than right: text alone gives the sprite no area
// that a point could hit.
TEST(TextSprite, EmptyRectWithoutTextureAndNoHit)
{
    TTextSprite s(100, 40, 0);
    s.GetGraphic()->SetText(str("Hello"));
    TRect r = s.GetRect(TDrawSpec(), 1);
    EXPECT_EQ(r.left, 10000000);
    EXPECT_EQ(r.right, -10000000);
    EXPECT_FALSE(s.HitTest(TPoint(5, 5), TDrawSpec(), 0, 1));
    EXPECT_TRUE(s.IsKindOf(TSprite::ClassId()));
    EXPECT_TRUE(s.IsKindOf(TTextSprite::ClassId()));
    EXPECT_STREQ(s.GetTypeName(), "TTextSprite");
}

TEST(TextSprite, ChildrenDrawAroundTheTextByLayer)
{
    TTextSprite s(100, 40, 0);
    // 'c' is added first but has to draw last, so the layer decides and not the order of adding.
    s.AddChild(std::make_shared<TMarkSprite>(0, 'c'));
    s.AddChild(std::make_shared<TMarkSprite>(-1, 'u'));
    gOrder.clear();
    s.Draw(TDrawSpec(), 1);
    EXPECT_EQ(gOrder, "uc");
    gOrder.clear();
    s.Draw(TDrawSpec(), 0);
    EXPECT_EQ(gOrder, "");
    s.mVisible = false;
    s.Draw(TDrawSpec(), 1);
    EXPECT_EQ(gOrder, "");
}

TEST(TextSprite, RotatedSpriteTurnsItsText)
{
    TTextSprite s(100, 40, 0);
    TDrawSpec parent;
    // Only the parent's matrix turns. Depth 0 is enough, since the angle reaches the graphic even
    // when no children are drawn.
    parent.mMatrix.Rotate(float(M_PI) / 2);
    s.Draw(parent, 0);
    EXPECT_NEAR(s.GetGraphic()->GetAngleOfRotation(), float(M_PI) / 2, 1e-4);
}

} // namespace
