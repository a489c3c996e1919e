// The board's lounge: free and with a newspaper before a group may use it,
// one newspaper at a time, readers drawn under the seats, and the tap on the
// lounge that sends the heroine there to lay the newspaper she carries.
#include "lounge_fixture.h"

using namespace loungetest;

namespace {
// Counts the children of the lounge layer that are the very sprite the recreation area holds as
// its newspaper. With no lounge, or a null newspaper, nothing matches and the result is 0; a
// sprite the area no longer points to is not counted either.
int newspapersOn(const std::shared_ptr<KMap>& map)
{
    std::shared_ptr<hotel_recreation_area_t> lounge = map->getRecreationArea(RECREATION_LOUNGE);
    int n = 0;
    for (const auto& child : map->mLounge->getSprite()->mChildren)
        n += lounge && lounge->newspaper && child == lounge->newspaper;
    return n;
}
// Takes the middle of the sprite's own rectangle, so a tap hits it however the sprite is anchored
// to its location. Edges at 600 and 700 would give x = 650. The texture has to be set first, as
// the size comes from it.
ZI50::TPoint centre(const std::shared_ptr<KGameSprite>& sprite)
{
    const ZI50::TRect r = sprite->GetRect(ZI50::TDrawSpec(), -1);
    return ZI50::TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}
} // namespace

TEST_F(LoungeTest, TheLoungeCanBeUsedOnlyWhileFreeWithItsNewspaper)
{
    EXPECT_FALSE(map->hasLounge());
    EXPECT_FALSE(map->setLoungeNews(true)) << "no lounge, nothing to lay";
    map->addRecreationArea(RECREATION_LOUNGE, 1, -1);  // a lounge with no column
    EXPECT_FALSE(map->hasLounge());

    // This usable lounge has to be added second: if it came first it would be the one found, and
    // hasLounge() would be true, as in the next test.
    addLounge(2, 70);
    EXPECT_FALSE(map->hasLounge()) << "the first lounge is the one found, and it has no column";
}

TEST_F(LoungeTest, OneNewspaperLiesOnTheLoungeAtATime)
{
    addLounge(2, 70);
    ASSERT_TRUE(map->hasLounge());
    EXPECT_FALSE(map->isAvalibleLounge()) << "no newspaper yet";

    // The result of setLoungeNews() tells whether anything changed: laying the first newspaper or
    // taking it away gives true, repeating either gives false.
    EXPECT_TRUE(map->setLoungeNews(true));
    EXPECT_TRUE(map->isAvalibleLounge());
    EXPECT_FALSE(map->setLoungeNews(true)) << "one lies there already";
    EXPECT_EQ(newspapersOn(map), 1);
    const ZI50::TVec2 at = map->getRecreationArea(RECREATION_LOUNGE)->newspaper->getLocation();
    EXPECT_EQ(at, map->calculatePosition(2, 70) + ZI50::TVec2(0.0f, (float)kScaled(50)));

    map->setLoungeAvalible(false);
    EXPECT_FALSE(map->isAvalibleLounge()) << "taken by a group";
    // Freed again before the newspaper goes, so that the lounge's being unavailable below can only
    // come from the missing newspaper.
    map->setLoungeAvalible(true);
    EXPECT_TRUE(map->setLoungeNews(false));
    EXPECT_EQ(newspapersOn(map), 0);
    EXPECT_FALSE(map->isAvalibleLounge());
    EXPECT_FALSE(map->setLoungeNews(false));
}

TEST_F(LoungeTest, TheNewspaperStaysWhenTheRestAreaIsUpgraded)
{
    addLounge(2, 70);
    map->setLoungeNews(true);
    map->setRestLevel(1);
    EXPECT_EQ(map->getRestLevel(), 1);
    // The newspaper is held twice, by the area's pointer and as a child of the lounge layer, and
    // the upgrade must leave both in step.
    EXPECT_EQ(newspapersOn(map), 1);
    EXPECT_TRUE(map->isAvalibleLounge());
}

TEST_F(LoungeTest, ReadersSitUnderTheirSeat)
{
    addLounge(2, 70);
    // Stops the test here if there are fewer seats, since seat 1 is indexed below; it also makes 5
    // an index past the end.
    ASSERT_EQ(map->mRestSprites.size(), 2u);
    auto reader = std::make_shared<KGameAnimatedSprite>(ZI50::TVec2(0, 0), 0);
    auto paper = std::make_shared<KGameAnimatedSprite>(ZI50::TVec2(0, 0), 0);
    const std::shared_ptr<KGameSprite> seat = map->mRestSprites[1];
    map->setCustomerAnimNewsPaper(reader, paper, 1, true);
    // Children are drawn in list order, later ones on top. Only the three sprites of interest are
    // kept, so other children of the layer do not affect the comparison.
    std::vector<std::shared_ptr<ZI50::TSprite>> order;
    for (const auto& child : map->mLounge->getSprite()->mChildren)
        if (child == seat || child == reader || child == paper)
            order.push_back(child);
    EXPECT_EQ(order, (std::vector<std::shared_ptr<ZI50::TSprite>>{paper, reader, seat}))
        << "the seat is drawn over both";
    EXPECT_EQ(reader->getLocation(), seat->getLocation() + ZI50::TVec2((float)kScaled(10), (float)kScaled(-8)));
    EXPECT_EQ(paper->getLocation(), seat->getLocation());

    // Both sprites must be detached before the call with seat 5; only then does a null parent
    // afterwards show that the bad index attached nothing.
    map->removeCustomerAnimNewsPaper(reader, paper);
    EXPECT_EQ(reader->GetParent(), nullptr);
    EXPECT_EQ(paper->GetParent(), nullptr);
    map->setCustomerAnimNewsPaper(reader, paper, 5, false);  // no such seat: a debug line only
    EXPECT_EQ(reader->GetParent(), nullptr);
}

TEST_F(LoungeTest, ATapOnTheLoungeSendsTheHeroineToLayHerNewspaper)
{
    std::shared_ptr<KGameSprite> sofa = addLounge(2, 70);
    const ZI50::TPoint on = centre(sofa);
    EXPECT_FALSE(map->onMouseDown(5, 5)) << "elsewhere the tap goes on";
    EXPECT_FALSE(map->onMouseMove(5, 5));
    EXPECT_TRUE(map->onMouseMove(on.x, on.y)) << "the hand over the lounge";

    ASSERT_TRUE(olvi->setCarry(ITEM_NEWSPAPER, 0, true));
    ASSERT_TRUE(map->onMouseDown(on.x, on.y));
    // The tap is accepted at once, but the newspaper is laid only after her walk, so the game has
    // to run until the lounge becomes available.
    ASSERT_TRUE(runUntil([&] { return map->isAvalibleLounge(); }, 6000));
    EXPECT_FALSE(olvi->isCarryingItem(ITEM_NEWSPAPER, -1)) << "laid on the lounge";
    // Grid locations hold the floor in x and the column in y, so 2 is the lounge's floor.
    EXPECT_EQ((int)olvi->getLocationGrid().x, 2);

    // With no newspaper in hand (or one lying there) she shakes her head.
    ASSERT_TRUE(map->onMouseDown(on.x, on.y));
    ASSERT_TRUE(runUntil([&] { return olvi->isShakingHead(); }, 6000));
    EXPECT_EQ(newspapersOn(map), 1);
}

// A laundry beside the lounge whose touch area lies under the sofa's
// picture: taps there reach the laundry, the rest of the sofa stays the
// lounge's. The taps go in as the stage hands them on (the board, then its
// rooms).
TEST_F(LoungeTest, ARoomUnderTheLoungesPicturesKeepsItsTaps)
{
    std::shared_ptr<KGameSprite> sofa = addLounge(2, 70);
    const ZI50::TPoint on = centre(sofa);
    std::shared_ptr<KRoom> laundry = map->addRoom(ROOM_SINGLE, 0, 2, 60, true, {});
    ASSERT_TRUE(laundry);
    const ZI50::TVec2 at = laundry->getSprite()->getLocation();
    // The touch area is relative to the room's sprite, hence the subtraction of its location. On
    // screen it runs from 45 to 5 left of the sofa's centre and 15 above and below it, inside the
    // 100 by 40 picture. The point 20 to the left is therefore on both, and the one 30 to the
    // right on the sofa alone.
    laundry->setTouchArea(on.x - 45 - (int)at.x, on.y - 15 - (int)at.y, on.x - 5 - (int)at.x, on.y + 15 - (int)at.y);
    const ZI50::TPoint onBoth(on.x - 20, on.y), onSofaOnly(on.x + 30, on.y);
    // These two checks settle the geometry first, so a later failure points to how taps are
    // routed.
    ASSERT_TRUE(laundry->hitTestRoomArea(onBoth.x, onBoth.y));
    ASSERT_FALSE(laundry->hitTestRoomArea(onSofaOnly.x, onSofaOnly.y));

    ASSERT_TRUE(map->mouseDown(onBoth.x, onBoth.y));
    ASSERT_TRUE(runUntil([&] { return olvi->getLocationGrid() == laundry->getOlviStandLoc(); }, 6000))
        << "sent to the laundry";

    EXPECT_TRUE(map->onMouseMove(onSofaOnly.x, onSofaOnly.y)) << "the hand over the rest of the lounge";
    ASSERT_TRUE(map->mouseDown(onSofaOnly.x, onSofaOnly.y));
    // She carries no newspaper here; the tap still sends her to the lounge's exact floor and
    // column.
    ASSERT_TRUE(runUntil([&] { return olvi->getLocationGrid() == ZI50::TVec2(2, 70); }, 6000)) << "sent to the lounge";
}

TEST_F(LoungeTest, WithoutALoungeTheBoardTakesNoTap)
{
    // The sofa is put on the layer by hand, without addRecreationArea(), so there is a picture to
    // hit but no lounge behind it.
    auto sofa = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
    sofa->SetTexture(sofaTexture);
    map->mLounge->getSprite()->AddChild(sofa);
    const ZI50::TPoint on = centre(sofa);
    EXPECT_FALSE(map->onMouseDown(on.x, on.y));
    EXPECT_FALSE(map->onMouseMove(on.x, on.y));
    EXPECT_FALSE(map->isAnimatingCourtain()) << "no curtain in this board";
}
