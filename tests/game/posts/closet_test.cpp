// The closet's two posts: where each venue sends the heroine, which
// picture each wall gets (straight in venue 4, mirrored in venue 5), the
// pick-up on arrival (nothing with full hands) and the highlights that
// follow the towels and pillows the groups in rooms ask for.
#include "posts_fixture.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/closetshelf.h"
#include "tarrowin/posts/postcommon.h"

namespace {

class ClosetTest : public poststest::PostsTest
{
protected:
    // As the stage's loader does for the venue.
    std::shared_ptr<KCloset> closet(int venue)
    {
        stage->mVenue = venue;
        const ZI50::TVec2 at = venue == 2 ? ZI50::TVec2(3, 71) : venue == 5 ? ZI50::TVec2(2, 13) : ZI50::TVec2(0, 25);
        auto c = std::make_shared<KCloset>(at);
        stage->addEntity(c);
        c->init();
        c->setTowels();
        c->setPillows();
        stage->mCloset = c;
        return c;
    }
};

} // namespace

TEST_F(ClosetTest, EachVenueSendsTheHeroineUnderItsShelves)
{
    std::vector<std::shared_ptr<mediatest::FakeTexture>> held;
    for (const char* name : {"hotel/items/pillow_post", "hotel/items/pillow_postobl", "hotel/items/towel_post",
                             "hotel/items/towel_postobl"})
        held.push_back(AddTexture(name, 40, 40));
    // Wherever a hotel puts the shelves, she takes pillows and towels under them.
    for (int venue = 1; venue <= 5; ++venue) {
        std::shared_ptr<KCloset> made = closet(venue);
        EXPECT_TRUE(standsUnder(made->getPillowPost(), made->getPillowPost()->locGoOlvi())) << "venue " << venue;
        EXPECT_TRUE(standsUnder(made->getTowelPost(), made->getTowelPost()->locGoOlvi())) << "venue " << venue;
        stage->removeEntity(made->getPillowPost());
        stage->removeEntity(made->getTowelPost());
        stage->removeEntity(made);
    }
}

TEST_F(ClosetTest, PicturesFollowTheWallExceptInVenueFour)
{
    auto straight = AddTexture("hotel/items/pillow_post", 64, 122);
    auto oblique = AddTexture("hotel/items/pillow_postobl", 64, 141);
    // Column 25 lies on a rising wall of the test board.
    auto pillows = closet(1)->getPillowPost();
    EXPECT_EQ(pillows->getItemPicture()->GetTexture(), oblique);
    EXPECT_EQ(pillows->getItemPicture()->GetParent(), pillows->getMainSprite().get());
    EXPECT_EQ(closet(4)->getPillowPost()->getItemPicture()->GetTexture(), straight);

    // Venue 5 mirrors the picture and the highlight; a rebuilt picture too.
    auto mirrored = closet(5)->getPillowPost();
    EXPECT_TRUE(mirrored->getItemPicture()->isFlipped());
    EXPECT_TRUE(mirrored->getHighLightSprite()->isFlipped());
    mirrored->disposeMainTexture();
    mirrored->loadMainTexture();
    EXPECT_TRUE(mirrored->getItemPicture()->isFlipped());
    EXPECT_EQ(mirrored->getMainSprite()->mChildren.size(), 1u) << "one picture, never two";
}

TEST_F(ClosetTest, ArrivalPutsOneItemInAFreeHand)
{
    auto towel = AddTexture("hotel/items/towel_post", 40, 40), towelOblique = AddTexture("hotel/items/towel_postobl", 40, 40);
    auto c = closet(1);
    c->getPillowPost()->onClick();
    c->getTowelPost()->onClick();
    finishActions();
    EXPECT_TRUE(carries(ITEM_PILLOW, 0));
    EXPECT_TRUE(carries(ITEM_TOWEL, 0));
    EXPECT_TRUE(standsUnder(c->getTowelPost(), olvi->getLocationGrid())) << "the last fetch ends under the towels";

    // Both hands full: she shakes her head and takes nothing.
    c->getPillowPost()->onClick();
    finishActions();
    EXPECT_EQ(olvi->countCarryingItems(), 2);
}

TEST_F(ClosetTest, HighlightsFollowTheOpenRequests)
{
    auto c = closet(1);
    auto towelGuests = groupInRoom(44, 5, {requestItem(ITEM_TOWEL, 0)});
    auto pillowGuests = groupInRoom(50, 5, {requestItem(ITEM_PILLOW, 0)});
    stage->updateHighlightPostItems();
    EXPECT_TRUE(c->getTowelPost()->isHighlighted());
    EXPECT_TRUE(c->getPillowPost()->isHighlighted());

    // The towels served: that post stops, the other goes on.
    towelGuests->mActualRequest.reset();
    stage->updateHighlightPostItems();
    EXPECT_FALSE(c->getTowelPost()->isHighlighted());
    EXPECT_TRUE(c->getPillowPost()->isHighlighted());
}

// The lodge's closet stands high on floor 3; where a rising wall lifts it
// further, a shelf whose picture would reach above the screen drops until its
// top edge shows, and one that fits stays on its spot.
TEST_F(ClosetTest, AShelfLiftedByARisingWallKeepsItsTopOnTheScreen)
{
    auto tall = AddTexture("hotel/items/pillow_postobl", 64, 400);
    auto fits = AddTexture("hotel/items/towel_postobl", 60, 20);
    stage->mVenue = 2;
    // Column 39 ends the test board's rising run: floor 3 at its highest.
    auto c = std::make_shared<KCloset>(ZI50::TVec2(3, 39));
    stage->addEntity(c);
    c->init();
    c->setTowels();
    c->setPillows();
    stage->mCloset = c;
    ASSERT_EQ(c->getPillowPost()->getItemPicture()->GetTexture(), tall);
    ASSERT_EQ(c->getTowelPost()->getItemPicture()->GetTexture(), fits);
    auto top = [](const std::shared_ptr<KClosetShelf>& shelf) {
        const std::shared_ptr<KGameSprite> picture = shelf->getItemPicture();
        return picture->getLocation().y - (float)picture->GetTexture()->GetHeight() / 2;
    };
    EXPECT_NEAR(top(c->getPillowPost()), 0.0f, 0.5f) << "dropped just enough";
    const ZI50::TVec2 spot = map->calculatePosition(3, 39) + kUnits(-13, 70);
    EXPECT_EQ(c->getTowelPost()->getMainSprite()->getLocation(), spot) << "the towels fit where they stand";
    EXPECT_GT(top(c->getTowelPost()), 0.0f);
}
