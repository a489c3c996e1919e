// What the heroine holds: two hand slots or the places of a cart, picking up
// and handing over, the strips her hands choose, where items are drawn in
// the hands and in the cart (the mask's anchors, the stacking under the
// mask), the cart's six placements and its turns at a floor's end, the
// pictures' names, and the outlines that link a carried towel to the guest
// who wants one.
#include "olvi_fixture.h"
#include "tarrowin/posts/moppost.h"
#include "toskel/screenscale.h"

using chartest::OlviTest;

namespace {
float u(float n)
{
    return (float)kScaled(n);
}

// A cart mask: three frames (down, flat, up), each with item1 to item6 at
// (20 k + frame, 4 k).
std::string maskXml()
{
    std::string xml = "<sequence name=\"mask\"><img name=\"olvi_sheet.png\" w=\"160\" h=\"8\"/><framelist>";
    for (int f = 0; f < 3; ++f) {
        xml += "<frame x=\"" + std::to_string(10 * f) + "\" y=\"0\" w=\"10\" h=\"8\" name=\"m" + std::to_string(f) +
               "\" regx=\"0\" regy=\"0\">";
        for (int k = 1; k <= 6; ++k)
            xml += "<anchor name=\"item" + std::to_string(k) + "\" x=\"" + std::to_string(20 * k + f) + "\" y=\"" +
                   std::to_string(4 * k) + "\"/>";
        xml += "</frame>";
    }
    return xml + "</framelist></sequence>";
}
} // namespace

class CarryTest : public OlviTest
{
protected:
    void SetUp() override
    {
        OlviTest::SetUp();
        for (int slots = 3; slots <= 6; ++slots) {
            const std::string n = std::to_string(slots);
            mFiles.Add("hotel/misc/cart/cartanim" + n + ".xml", mediatest::AnimXml("olvi_sheet.png", 3, {"main"}));
            mFiles.Add("hotel/misc/cart/cartanimmask" + n + ".xml", maskXml());
            mFiles.Add("hotel/misc/cart/cartanimmask" + n + "flipped.xml", maskXml());
        }
    }
    std::shared_ptr<itemCarrying> item(int index) const
    {
        auto it = olvi->getCarryingItems().begin();
        std::advance(it, index);
        return *it;
    }
    ZI50::TVec2 handPlace(const std::shared_ptr<itemCarrying>& i) const
    {
        return i->sprite->getLocation() - olvi->getAnim()->getLocation();
    }
};

TEST_F(CarryTest, TwoHandsThenAHeadShake)
{
    EXPECT_TRUE(olvi->setCarry(ITEM_TOWEL, 0, true));
    EXPECT_TRUE(olvi->setCarry(ITEM_FOOD, 2, true));
    EXPECT_EQ(olvi->getFreeLocCarrying(), (std::vector<bool>{false, false}));
    EXPECT_EQ(olvi->getHandsState(), KOlvi::kHandsCarrying);
    EXPECT_EQ(strip(), "StandTwoHand");

    EXPECT_FALSE(olvi->setCarry(ITEM_PILLOW, 0, true)) << "no third hand";
    EXPECT_TRUE(olvi->isShakingHead());
    EXPECT_EQ(olvi->countCarryingItems(), 2);

    // The first handed over: the second moves to the first hand.
    EXPECT_FALSE(olvi->removeCarryingItem(ITEM_FOOD, 1)) << "another dish";
    EXPECT_TRUE(olvi->removeCarryingItem(ITEM_TOWEL, -1));
    EXPECT_EQ(item(0)->slot, 0);
    EXPECT_EQ(olvi->getFreeLocCarrying(), (std::vector<bool>{false, true}));
    EXPECT_EQ(strip(), "shakeHeadTwoHand") << "the shake plays to its end";
    ASSERT_TRUE(runUntil([&] { return !olvi->isShakingHead(); }, 200));
    EXPECT_EQ(strip(), "StandOneHand");
    EXPECT_EQ(item(0)->sprite->GetParent(), olvi->getSprite().get());
    EXPECT_TRUE(olvi->setCarry(ITEM_NEWSPAPER, 0, true));
    EXPECT_EQ(item(1)->slot, 1);

    EXPECT_TRUE(olvi->isCarryingItem(ITEM_FOOD, -1));
    EXPECT_TRUE(olvi->isCarryingItem(ITEM_FOOD, 2));
    EXPECT_FALSE(olvi->isCarryingItem(ITEM_FOOD, FOOD_DOG));
}

TEST_F(CarryTest, StripsFollowHandsCartAndCabin)
{
    EXPECT_EQ(olvi->getAnimName("Stand"), "Stand");
    olvi->setCarry(ITEM_TOWEL, 0, true);
    EXPECT_EQ(olvi->getAnimName("Stand"), "StandOneHand");
    olvi->setCarry(ITEM_PILLOW, 0, true);
    EXPECT_EQ(olvi->getAnimName("WalkRight"), "WalkRightTwoHand");
    olvi->setCart(3);
    EXPECT_EQ(olvi->getAnimName("Stand"), "Stand") << "standing with the cart";
    olvi->setWalkRight();
    EXPECT_EQ(strip(), "WalkRightCart");
    olvi->walkTo(ZI50::TVec2(2, 40), false, ZI50::TVec2(-1, -1), true);
    ASSERT_TRUE(runUntil([&] { return olvi->isOlviOnElevator(); }));
    EXPECT_EQ(olvi->getAnimName("WalkRight"), "Stand") << "in a cabin, whatever she holds";
}

TEST_F(CarryTest, WalkingUpRightIsTheOnlyUnmirroredClimb)
{
    auto mirrored = [&] { return (olvi->getAnim()->mDrawSpec.mFlags & ZI50::TDrawSpec::kFlipHorizontal) != 0; };
    olvi->setWalkRightUp();
    EXPECT_FALSE(mirrored());
    olvi->setWalkLeftUp();
    EXPECT_TRUE(mirrored());
    olvi->setWalkUp();
    EXPECT_TRUE(mirrored());
}

TEST_F(CarryTest, HandsSwapWhenSheFacesLeft)
{
    olvi->setCarry(ITEM_TOWEL, 0, true);
    olvi->setCarry(ITEM_PILLOW, 0, true);
    olvi->setWalkRight();
    const ZI50::TVec2 first = handPlace(item(0));
    const ZI50::TVec2 second = handPlace(item(1));
    EXPECT_EQ(second.x - first.x, KOlvi::sOffsetFoodCarrying.x + u(2)) << "the hand step and the right-walk nudge";
    olvi->setWalkLeft();
    EXPECT_GT(handPlace(item(0)).x, handPlace(item(1)).x) << "slot 0 in the second hand";
}

TEST_F(CarryTest, HandPlacesByKind)
{
    // Standing, the first hand, in units: base of each kind.
    struct Case
    {
        item_t kind;
        int sub;
        ZI50::TVec2 place;
    } cases[] = {
        {ITEM_LUGGAGE, 101, ZI50::TVec2(-u(25), -u(40))}, {ITEM_MOP, 0, ZI50::TVec2(-u(30), -u(46))},
        {ITEM_LAUNDRY, 0, ZI50::TVec2(-u(32), -u(47))},   {ITEM_LAUNDRY, 1, ZI50::TVec2(-u(32), -u(47) - u(18))},
        {ITEM_BEVERAGE, 0, ZI50::TVec2(-u(28), -u(65))},  {ITEM_FRUIT, 0, ZI50::TVec2(-u(30) + u(4), -u(69))},
        {ITEM_TOWEL, 0, ZI50::TVec2(-u(30), -u(62))},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(olvi->setCarry(c.kind, c.sub, true));
        EXPECT_EQ(handPlace(item(0)), c.place) << "kind " << c.kind << " sub " << c.sub;
        olvi->removeCarryingItem(c.kind, -1);
    }
}

TEST_F(CarryTest, ACartOfAtLeastThreePlaces)
{
    olvi->setCarry(ITEM_TOWEL, 0, true);
    olvi->setCart(1);
    EXPECT_TRUE(olvi->hasCart());
    EXPECT_EQ(olvi->getCartSlots(), 3);
    ASSERT_TRUE(olvi->getCartAnim()->GetAnimatedTexture());
    EXPECT_EQ(olvi->getCartAnim()->GetAnimatedTexture(),
              ZI50::TAnimatedTexture::Get("hotel/misc/cart/cartanim3.xml", true));
    EXPECT_EQ(olvi->getFreeLocCarrying(), (std::vector<bool>{false, true, true})) << "the towel keeps its place";
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(olvi->setCarry(ITEM_FOOD, i, true));
    EXPECT_FALSE(olvi->setCarry(ITEM_FOOD, 3, true)) << "three places";

    olvi->setCart(6);
    EXPECT_EQ(olvi->getCartSlots(), 6);
    EXPECT_EQ(olvi->countCarryingItems(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(olvi->setCarry(ITEM_PILLOW, 0, true));
    EXPECT_EQ(olvi->getfreePosCarrying(), -1);
}

TEST_F(CarryTest, TakingTheCartAwayKeepsEveryItemInAValidPlace)
{
    olvi->setCart(4);
    for (int i = 0; i < 3; ++i)
        olvi->setCarry(ITEM_TOWEL, 0, true);
    olvi->removeCarryingItem(ITEM_TOWEL, -1);
    olvi->removeCart();
    EXPECT_FALSE(olvi->hasCart());
    EXPECT_EQ(olvi->getFreeLocCarrying().size(), 2u);
    for (const auto& i : olvi->getCarryingItems())
        EXPECT_TRUE(i->slot == 0 || i->slot == 1);
    EXPECT_EQ(olvi->getfreePosCarrying(), -1) << "both hands hold a towel";
    olvi->showAllCarryingItems(true);
    olvi->setCart(5);  // and back: no place lost, none counted twice
    EXPECT_EQ(olvi->getfreePosCarrying(), 2);
}

TEST_F(CarryTest, CartItemsSitOnTheMaskAnchorsUnderTheMask)
{
    olvi->setCart(6);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(olvi->setCarry(ITEM_FOOD, i % 4, true));
    olvi->setPostionCart(KOlvi::CART_RIGHT);
    olvi->showAllCarryingItems(true);
    auto cart = olvi->getCartSprite();
    const auto& children = cart->mChildren;
    // Body first, then the items by place, the mask last.
    ASSERT_EQ(children.size(), 7u);
    EXPECT_EQ(children.front(), olvi->getCartAnim());
    EXPECT_EQ(children.back(), olvi->getCartMask());
    auto it = std::next(children.begin());
    for (int slot = 0; slot < 5; ++slot, ++it)
        EXPECT_EQ(*it, item(slot)->sprite) << "slot " << slot;
    // Slot 4 on anchor item5 of the flat frame (1).
    EXPECT_EQ(item(4)->sprite->getLocation() - cart->getLocation(), ZI50::TVec2(20 * 5 + 1, 4 * 5));

    // On a slope the oblique pictures are shown, on their own anchors.
    olvi->setPostionCart(KOlvi::CART_RIGHT_DOWN);
    EXPECT_EQ(item(0)->spriteObl->GetParent(), cart.get());
    EXPECT_EQ(item(0)->sprite->GetParent(), nullptr);
    EXPECT_EQ(item(0)->spriteObl->getLocation() - cart->getLocation(), ZI50::TVec2(20 + 0, 4));
}

TEST_F(CarryTest, CartPlacementsByVenue)
{
    struct Case
    {
        int venue;
        KOlvi::cartDir_t dir;
        ZI50::TVec2 offset;  // from the heroine, pixels
        int side;
        int frame;
    } cases[] = {
        // Across by placement and venue; the height is the floor's: here,
        // on a flat floor, 13 units above her feet whatever the placement.
        {1, KOlvi::CART_RIGHT, ZI50::TVec2(u(65), -u(13)), 1, 1},
        {1, KOlvi::CART_LEFT, ZI50::TVec2(-(u(65) - u(10)), -u(13)), -1, 1},
        {3, KOlvi::CART_LEFT, ZI50::TVec2(-(u(65) - u(10)), -u(13)), -1, 1},
        {3, KOlvi::CART_RIGHT, ZI50::TVec2(u(65) - u(6), -u(13)), 1, 1},
        {1, KOlvi::CART_RIGHT_UP, ZI50::TVec2(u(65) + u(8), -u(13)), 1, 2},
        {5, KOlvi::CART_RIGHT_UP, ZI50::TVec2(u(65) + u(3), -u(13)), 1, 2},
        {2, KOlvi::CART_RIGHT_DOWN, ZI50::TVec2(u(65) - u(7), -u(13)), 1, 0},
        {3, KOlvi::CART_LEFT_UP, ZI50::TVec2(-(u(65) - u(10)) - u(9), -u(13)), -1, 2},
        {2, KOlvi::CART_LEFT_UP, ZI50::TVec2(-(u(65) - u(10)), -u(13)), -1, 2},
        {2, KOlvi::CART_LEFT_DOWN, ZI50::TVec2(-(u(65) - u(10)) + u(5), -u(13)), -1, 0},
    };
    olvi->setCart(3);
    // On the flat, clear of the screen's edges (the cart would move along
    // the floor to stay on it).
    olvi->setLocationGridSprite(ZI50::TVec2(0, 50));
    for (const Case& c : cases) {
        stage->mVenue = c.venue;
        olvi->setPostionCart(c.dir);
        EXPECT_EQ(olvi->getCartSprite()->getLocation() - olvi->getLocationSprite(), c.offset)
            << "venue " << c.venue << " placement " << c.dir;
        EXPECT_EQ(olvi->getCartSide(), c.side);
        EXPECT_EQ(olvi->getCartAnim()->GetCurrentFrame(), c.frame);
        EXPECT_EQ(olvi->getCartMask()->GetCurrentFrame(), c.frame);
        const bool mirrored = (olvi->getCartAnim()->mDrawSpec.mFlags & ZI50::TDrawSpec::kFlipHorizontal) != 0;
        EXPECT_EQ(mirrored, c.side < 0);
    }
    // On the rising run a cart on her left stands down the slope, and
    // stays so turned there and back.
    olvi->setLocationGridSprite(ZI50::TVec2(0, 30));
    olvi->setPostionCart(KOlvi::CART_LEFT_DOWN);
    olvi->resetDirCart();
    EXPECT_EQ(olvi->getCartDir(), KOlvi::CART_LEFT_DOWN);
}

TEST_F(CarryTest, TheCartFollowsTheWalkAndTurnsAwayFromTheFloorsEnds)
{
    olvi->setCart(3);
    struct Case
    {
        void (KCharacter::*turn)();
        KOlvi::cartDir_t dir;
        int column;  // on the test board's flat (0-19, 40-59), rising (20-39) or falling (60-79) run
    } walks[] = {{&KCharacter::setWalkLeft, KOlvi::CART_LEFT, 10},
                 {&KCharacter::setWalkRight, KOlvi::CART_RIGHT, 50},
                 {&KCharacter::setWalkRightDown, KOlvi::CART_RIGHT_DOWN, 68},
                 {&KCharacter::setWalkLeftDown, KOlvi::CART_LEFT_DOWN, 30},
                 {&KCharacter::setWalkLeftUp, KOlvi::CART_LEFT_UP, 70},
                 {&KCharacter::setWalkRightUp, KOlvi::CART_RIGHT_UP, 28}};
    for (const auto& w : walks) {
        olvi->setLocationGridSprite(ZI50::TVec2(0, (float)w.column));
        (olvi.get()->*w.turn)();
        EXPECT_EQ(olvi->getCartDir(), w.dir) << "column " << w.column;
    }
    // The side follows the walk, the pictures the floor under the cart:
    // walking right from the top of the rise, the cart ahead is already on
    // the flat.
    olvi->setLocationGridSprite(ZI50::TVec2(0, 37));
    olvi->setWalkIdle();
    olvi->setWalkRightUp();
    EXPECT_EQ(olvi->getCartDir(), KOlvi::CART_RIGHT);
    // Standing near the last column of the floor (80 here): cart to her
    // left, up the falling run there.
    olvi->setPostionCart(KOlvi::CART_RIGHT);
    olvi->setLocationGridSprite(ZI50::TVec2(0, 68));
    olvi->setWalkIdle();
    EXPECT_EQ(olvi->getCartDir(), KOlvi::CART_LEFT_UP);
    // Near the first: to her right.
    olvi->setLocationGridSprite(ZI50::TVec2(0, 8));
    olvi->updateCartLocStand();
    EXPECT_EQ(olvi->getCartDir(), KOlvi::CART_RIGHT);
}

TEST_F(CarryTest, PictureNamesFollowTheCartAndTheMopLevel)
{
    struct Case
    {
        bool cart;
        item_t kind;
        bool obl;
        const char* name;
    } cases[] = {
        {false, ITEM_TOWEL, false, "hotel/items/towels"},
        {true, ITEM_TOWEL, true, "hotel/items/towels_obl_cart"},
        {true, ITEM_NEWSPAPER, true, "hotel/items/newspaper_cart"},
        {true, ITEM_FRUIT, true, "hotel/items/fruitbasketolvi"},
        {false, ITEM_LAUNDRY, false, "hotel/misc/laundry_bag2_olvi"},
    };
    for (const Case& c : cases) {
        auto picture = AddTexture(c.name, 10, 10);
        if (c.cart)
            olvi->setCart(3);
        else
            olvi->removeCart();
        EXPECT_EQ(olvi->getItemSprite(c.kind, c.kind == ITEM_LAUNDRY ? 1 : 0, c.obl)->GetTexture(), picture) << c.name;
    }
    EXPECT_EQ(olvi->getPathAssetItem(ITEM_FOOD, FOOD_DOG), "hotel/characters/dog/dogfood");
    EXPECT_EQ(olvi->getPathAssetItem(ITEM_FOOD, 3), "hotel/dishes/disholvi1");
    EXPECT_EQ(olvi->getPathAssetItem(ITEM_DISHOUT, 0), "");

    auto towelOutline = AddTexture("hotel/items/towelsselect_carrycart_obl", 10, 10);
    olvi->setCart(3);
    EXPECT_EQ(olvi->getItemHighlightSprite(ITEM_TOWEL, 0, true)->GetTexture(), towelOutline);

    stage->mMopPost = std::make_shared<KMopPost>(ZI50::TVec2(0, 20));
    stage->mMopPost->setLevel(2);
    auto mop = AddTexture("hotel/items/mop_cart2", 10, 10);
    EXPECT_EQ(olvi->getItemSprite(ITEM_MOP, 0, false)->GetTexture(), mop);
}

TEST_F(CarryTest, ATowelLightsUpWithTheGuestWhoWantsIt)
{
    auto group = groupInRoom(40, 5);
    group->addRequest(ITEM_TOWEL, 0, 0);
    olvi->setCarry(ITEM_TOWEL, 0, true);
    EXPECT_TRUE(group->isBubbleHighlighted());
    EXPECT_TRUE(item(0)->highlight->IsVisible()) << "the guest waits at the door";
    EXPECT_TRUE(olvi->getNotRequestedList().empty());

    // A pillow nobody wants is noted once; when someone asks, it lights up.
    olvi->setCarry(ITEM_PILLOW, 0, true);
    olvi->checkItemHighLight(ITEM_PILLOW, true);
    EXPECT_EQ(olvi->getNotRequestedList(), (std::vector<item_t>{ITEM_PILLOW}));
    auto other = groupInRoom(60, 5);
    other->addRequest(ITEM_PILLOW, 0, 0);
    olvi->checkItemHighLight(ITEM_PILLOW, true);
    EXPECT_TRUE(other->isBubbleHighlighted());
    EXPECT_TRUE(item(1)->highlight->IsVisible());
    EXPECT_TRUE(olvi->getNotRequestedList().empty());

    // Newspapers have outlines but never show them.
    olvi->removeCarryingItem(ITEM_PILLOW, -1);
    group->addRequest(ITEM_NEWSPAPER, 0, 0);
    olvi->setCarry(ITEM_NEWSPAPER, 0, true);
    EXPECT_FALSE(item(1)->highlight->IsVisible());

    // Handing the towel over switches its requester off.
    olvi->removeCarryingItem(ITEM_TOWEL, -1);
    EXPECT_FALSE(group->isBubbleHighlighted());
}
