// Where the posts stand by hotel and floor, and the cases a tap sequence can
// reach: the bin's lobby offsets by hotel against its upper-floor one, the
// ice machine drawn higher in the second hotel and giving one cup for two
// queued arrivals, the radio dimmed and unlit until it is bought, and the
// switches of the third hotel gathered in one column with the staff member's
// stand beside them; a switch takes taps only while it is on; what the
// heroine throws away piles up in the bin until it empties itself.
#include "posts_fixture.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/newspaperpost.h"
#include "tarrowin/posts/postcommon.h"
#include "tarrowin/posts/radio.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/posts/trash.h"
#include "toskel/screenscale.h"
#include <map>

namespace {

class PlacementTest : public poststest::PostsTest
{
protected:
    ZI50::TVec2 offsetOf(const std::shared_ptr<KItemPost>& post, ZI50::TVec2 at)
    {
        return post->getMainSprite()->getLocation() - map->calculatePosition((int)at.x, (int)at.y);
    }
};

} // namespace

TEST_F(PlacementTest, TheBinsLobbyOffsetFollowsTheHotel)
{
    struct Case {
        int venue, floor;
        float x, y;  // units
    };
    const Case cases[] = {{1, 0, 34, 137.5f}, {2, 0, 50, 78.5f}, {4, 0, 90, 23.5f}, {4, 2, 0, 9.5f}, {1, 3, 0, 9.5f}};
    for (const Case& c : cases) {
        stage->mVenue = c.venue;
        const ZI50::TVec2 at((float)c.floor, 45);
        auto bin = make<KTrash>(at);
        EXPECT_EQ(offsetOf(bin, at), kUnits(c.x, c.y)) << "venue " << c.venue << " floor " << c.floor;
        stage->removeEntity(bin);
    }
}

TEST_F(PlacementTest, TheIceMachineStandsHigherInTheSecondHotel)
{
    for (int venue : {1, 2, 4}) {
        stage->mVenue = venue;
        const ZI50::TVec2 at(1, 50);
        auto machine = make<KBeverageDispenser>(at);
        EXPECT_EQ(offsetOf(machine, at), venue == 2 ? kUnits(0, 50) : kUnits(0, 60)) << "venue " << venue;
        // Without its animation (none here) she walks to its board place.
        EXPECT_EQ(machine->locGoOlvi(), at) << "venue " << venue;
        stage->removeEntity(machine);
    }
}

TEST_F(PlacementTest, TwoQueuedArrivalsAtTheIceMachineGetOneCup)
{
    auto machine = make<KBeverageDispenser>(ZI50::TVec2(0, 50));
    ASSERT_TRUE(machine->isHighlighted());
    std::function<void()> first = machine->getOnDestiy(), second = machine->getOnDestiy();
    first();
    EXPECT_FALSE(machine->isHighlighted()) << "refilling shows no light";
    steps(60);
    second();
    steps(60);
    EXPECT_EQ(olvi->countCarryingItems(), 1);
    EXPECT_EQ(machine->getState(), KBeverageDispenser::kRefilling);
}

TEST_F(PlacementTest, TheRadioIsDimmedAndUnlitUntilBought)
{
    stage->mVenue = 2;
    // The radio's point is its foot, on the lobby's wall at column 68.
    const ZI50::TVec2 foot = map->calculatePosition(0, 68) - ZI50::TVec2(0, 20);
    lua(ZI50::str::getFormattedUnsafe("radio2 = { x = %.9g, y = %.9g }", foot.x, foot.y).c_str());
    auto radio = make<KRadio>(ZI50::TVec2(0, 0));
    EXPECT_FLOAT_EQ(radio->getMainSprite()->getOpaque(), 0.8f);
    radio->highlight(true);
    EXPECT_FALSE(radio->isHighlighted()) << "nothing to light before it is bought";

    radio->setLevel(1);
    EXPECT_FLOAT_EQ(radio->getMainSprite()->getOpaque(), 0.0f);
    radio->highlight(true);
    EXPECT_TRUE(radio->isHighlighted());
    EXPECT_EQ(radio->getMainSprite()->getLocation(), foot) << "the second hotel's radio spot";
}

TEST_F(PlacementTest, TheThirdHotelsSwitchesShareOneColumn)
{
    struct Case {
        int venue;
        ZI50::TVec2 at, board, staff;
    };
    const float switchColumn = (float)kScaled(9), staffColumn = (float)kScaled(9);
    const Case cases[] = {{1, {1, 50}, {1, 50}, {1, 50}},
                          {3, {1, 50}, {1, switchColumn}, {1, staffColumn}},
                          {3, {2, 70}, {2, switchColumn}, {2, staffColumn}}};
    for (const Case& c : cases) {
        stage->mVenue = c.venue;
        auto power = std::make_shared<KSwitchPost>(c.at, stage, ITEM_SWITCH_BLACKOUT);
        stage->addEntity(power);
        power->init();
        EXPECT_EQ(power->getLocation(), c.board) << "venue " << c.venue;
        EXPECT_EQ(power->locGoOlvi(), c.staff) << "venue " << c.venue;
        stage->removeEntity(power);
    }
}

TEST_F(PlacementTest, ASwitchTakesTapsOnlyWhileOn)
{
    auto sheet = AddTexture("switch_sheet.png", 20, 8);
    mFiles.Add("hotel/map/generic/switchfire.xml", mediatest::AnimXml("switch_sheet.png", 2, {"turnOn", "turnOff"}));
    mFiles.Add("hotel/map/generic/blackout/anim_torvek_face.xml", mediatest::AnimXml("switch_sheet.png", 2, {"main"}));
    auto alarm = std::make_shared<KSwitchPost>(ZI50::TVec2(1, 50), stage, ITEM_SWITCH_FIREALARM);
    stage->addEntity(alarm);
    alarm->init();
    const ZI50::TVec2 at = alarm->getSwitchAnim()->getLocation();
    EXPECT_FALSE(alarm->isOverMouse((int)at.x, (int)at.y)) << "an idle switch is not a post to tap";
    alarm->turnOn(1);
    const ZI50::TVec2 face = alarm->getStaffFace()->getLocation();
    EXPECT_TRUE(alarm->isOverMouse((int)face.x, (int)face.y)) << "the staff face sends him";
    alarm->turnOff(true);
    EXPECT_FALSE(alarm->isOverMouse((int)face.x, (int)face.y));
}

TEST_F(PlacementTest, PicturesFollowTheWallBehindThePost)
{
    // Held here: textures live while someone holds them.
    std::map<std::string, std::shared_ptr<mediatest::FakeTexture>> pictures;
    for (const char* name : {"hotel/misc/trash", "hotel/misc/trashobl", "hotel/items/beverageselect",
                             "hotel/items/beverageselectobl", "hotel/items/newsp_post_full",
                             "hotel/items/newsp_post_fullobl"})
        pictures[name] = AddTexture(name, 40, 40);
    auto sheet = AddTexture("switch_sheet.png", 20, 8);
    for (const char* name : {"hotel/map/generic/switchpower.xml", "hotel/map/generic/switchpowerobl.xml"})
        mFiles.Add(name, mediatest::AnimXml("switch_sheet.png", 2, {"turnOn", "turnOff"}));

    struct Case {
        int venue, column;
        bool oblique, binOblique;
    };
    // Columns 0-19 and 40-59 are flat, 20-39 rise and 60-79 fall; the third
    // hotel's bin is always the oblique one.
    const Case cases[] = {{1, 45, false, false}, {1, 25, true, true}, {1, 65, true, true}, {3, 45, false, true}};
    for (const Case& c : cases) {
        stage->mVenue = c.venue;
        const ZI50::TVec2 at(0, (float)c.column);
        const std::string obl = c.oblique ? "obl" : "";
        const std::string where = "venue " + std::to_string(c.venue) + " column " + std::to_string(c.column);
        auto bin = make<KTrash>(at);
        EXPECT_EQ(bin->getMainSprite()->mChildren.front()->GetTexture(),
                  pictures[c.binOblique ? "hotel/misc/trashobl" : "hotel/misc/trash"])
            << where;
        auto machine = make<KBeverageDispenser>(at);
        EXPECT_EQ(machine->getHighLightSprite()->GetTexture(), pictures["hotel/items/beverageselect" + obl]) << where;
        auto power = std::make_shared<KSwitchPost>(at, stage, ITEM_SWITCH_BLACKOUT);
        stage->addEntity(power);
        power->init();
        // Mirrored on a wall of angle 1 only.
        EXPECT_EQ(power->getSwitchAnim()->isFlipped(), map->getAngleForColumn(c.column) == 1) << where;
        for (const std::shared_ptr<KItemPost>& post : {std::shared_ptr<KItemPost>(bin),
                                                      std::shared_ptr<KItemPost>(machine),
                                                      std::shared_ptr<KItemPost>(power)})
            stage->removeEntity(post);
    }

    // The rack stands where its hotel's script puts it: on a flat wall of
    // this board in the first hotel (3, 15) and in the fourth (3, 45), on a
    // falling one in the second (0, 70).
    const std::map<int, ZI50::TVec2> rackCell = {{1, {3, 15}}, {2, {0, 70}}, {4, {3, 45}}};
    for (const auto& [venue, cell] : rackCell) {
        stage->mVenue = venue;
        const ZI50::TVec2 spot = map->calculatePosition((int)cell.x, (int)cell.y);
        lua(ZI50::str::getFormattedUnsafe("news%d = { x = %.9g, y = %.9g }", venue, spot.x, spot.y - 40).c_str());
        auto rack = make<KNewspaperPost>(ZI50::TVec2(0, 0));
        EXPECT_EQ(rack->getMainSprite()->GetTexture(),
                  pictures[venue == 2 ? "hotel/items/newsp_post_fullobl" : "hotel/items/newsp_post_full"])
            << "venue " << venue;
        stage->removeEntity(rack);
    }
}

TEST_F(PlacementTest, ThrownItemsPileUpInTheBinUntilItEmptiesItself)
{
    stage->loadTrash(ZI50::TVec2(0, 43));
    std::shared_ptr<KTrash> bin = stage->mTrash;
    ASSERT_TRUE(bin);
    ASSERT_TRUE(olvi->setCarry(ITEM_TOWEL, 0, true));
    bin->getOnDestiy()();
    EXPECT_TRUE(bin->mDishPiles[1]->IsVisible()) << "the first pile";
    EXPECT_FALSE(bin->mDishPiles[0]->IsVisible());

    ASSERT_TRUE(olvi->setCarry(ITEM_PILLOW, 0, true));
    bin->getOnDestiy()();
    EXPECT_TRUE(bin->mDishPiles[0]->IsVisible()) << "the second pile";
    steps((KTrash::kCleanUpMs - 200) / 16);
    EXPECT_TRUE(bin->mDishPiles[0]->IsVisible());
    steps(400 / 16);
    EXPECT_FALSE(bin->mDishPiles[0]->IsVisible()) << "emptied after 3 s";
    EXPECT_FALSE(bin->mDishPiles[1]->IsVisible());
    EXPECT_EQ(bin->mFill, 0);

    // Nothing to throw: no pile.
    bin->getOnDestiy()();
    EXPECT_FALSE(bin->mDishPiles[1]->IsVisible());
}

TEST_F(PlacementTest, TwoItemsThrownAtOnceShowTwoPiles)
{
    stage->loadTrash(ZI50::TVec2(0, 43));
    std::shared_ptr<KTrash> bin = stage->mTrash;
    ASSERT_TRUE(bin);
    ASSERT_TRUE(olvi->setCarry(ITEM_TOWEL, 0, true));
    ASSERT_TRUE(olvi->setCarry(ITEM_PILLOW, 0, true));
    bin->getOnDestiy()();
    EXPECT_EQ(bin->mFill, 2);
    EXPECT_TRUE(bin->mDishPiles[0]->IsVisible()) << "the second pile";
    EXPECT_TRUE(bin->mDishPiles[1]->IsVisible()) << "the first pile, under it";
    steps((KTrash::kCleanUpMs + 200) / 16);
    EXPECT_FALSE(bin->mDishPiles[0]->IsVisible());
    EXPECT_FALSE(bin->mDishPiles[1]->IsVisible());
}
