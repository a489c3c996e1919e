// The board's decor and building: the drawing order of its layers by venue
// (the same however often it is reordered), the decor of the upgrade
// levels read from the venue's frame maps (numbered runs end at the first
// missing frame), and a static board whose background cannot be rendered
// keeping its layers.
#include "board_fixture.h"
#include "toskel/media/gamesprite.h"

using boardtest::BoardTest;

namespace {

// The fixture adds three things to the plain board: frame maps written as XML into the test's
// files, a small level with rooms and an elevator, and a way to read the board's children back as
// words. A test first supplies the frames, then calls the board's level setters or buildMap, and
// finally counts the pictures on the layer concerned. Helpers go through the fixture's current map
// pointer, so they follow whenever makeBoard or a test puts another board in its place.
class DecorTest : public BoardTest
{
protected:
    // A frame map of the venue with the named frames, each 8 x 8.
    void addMap(int venue, const std::string& name, const std::vector<std::string>& frames)
    {
        // Frame names are passed without their extension: "lights1" becomes the frame
        // "lights1.png". An empty list gives a valid map without frames.
        std::string xml = "<sequence><img/><framelist>";
        for (const auto& f : frames)
            xml += "<frame name=\"" + f + ".png\" x=\"0\" y=\"0\" w=\"8\" h=\"8\" regx=\"0\" regy=\"0\"/>";
        mFiles.Add("hotel/map/venue" + std::to_string(venue) + "/" + name, xml + "</framelist></sequence>");
    }
    // Names the board's children by the fields that hold them.
    std::vector<std::string> order() const
    {
        // The table is rebuilt on each call because the fields belong to the current board, which
        // makeBoard replaces. A field that is null matches no existing child.
        const std::pair<std::shared_ptr<KGameEntity>, const char*> named[] = {
            {map->mBackLayer, "back"}, {map->mLobbyLayer, "lobby"}, {map->mFireplaceLayer, "fireplace"},
            {map->mWindowsLayer, "windows"}, {map->mWallLayer, "wall"}, {map->mLobbyWall, "lobbywall"},
            {map->mFrontLayer, "front"}, {map->mTopLayer, "top"}, {map->mFloorLayer, "floor"},
            {map->mRootEntity, "root"}, {map->mRestArea, "rest"}, {map->mLounge, "lounge"},
            {map->mFlowers, "flowers"}, {map->mArt, "art"}, {map->mLightsLayer, "lights"},
            {map->mVipRoomLayer, "vip"}, {map->mItemsLayer, "items"}};
        std::vector<std::string> out;
        for (const auto& child : map->getChildren()) {
            std::string name = "?";
            for (const auto& n : named)
                if (n.first == child)
                    name = n.second;
            // Whatever is neither a named field nor an elevator is taken for a room, so a layer
            // missing from the table above would show up as an extra "room" in the order.
            if (name == "?")
                name = std::dynamic_pointer_cast<KElevator>(child) ? "elevator" : "room";
            out.push_back(name);
        }
        return out;
    }
    void buildLevel()
    {
        // The elevator is added between the two rooms on purpose: in the expected orders it stands
        // ahead of both, so the order of adding alone cannot satisfy the test.
        flatBoard();
        map->addRoom(ROOM_SINGLE, 0, 1, 30, false, {});
        map->addElevator({0, 1, 2, 3}, 10, "");
        map->addRoom(ROOM_DOUBLE, 1, 2, 40, false, {});
        map->buildMap("", "", "", "");
        map->reorderSpritesLayers();
    }
};

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::string word;
    // The extra space at the end closes the last word, so "a b" gives both "a" and "b". Empty
    // words are skipped, so repeated spaces do no harm.
    for (char c : text + " ") {
        if (c == ' ') {
            if (!word.empty())
                out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return out;
}

} // namespace

TEST_F(DecorTest, LayersStandInTheVenuesDrawingOrder)
{
    // Venues 1 and 2 share one order. Venue 3 moves art, floor and items to just after or near
    // root, ahead of the rooms, and top to the end. Venue 4 draws windows before lobby and
    // lobbywall before wall. Venue 5 differs from venue 1 only in having top last.
    struct Case { int venue; const char* order; } cases[] = {
        {1, "back lobby fireplace windows wall lobbywall front elevator top floor root room room rest lounge "
            "flowers art lights vip items"},
        {2, "back lobby fireplace windows wall lobbywall front elevator top floor root room room rest lounge "
            "flowers art lights vip items"},
        {3, "back lobby fireplace windows wall lobbywall front elevator root art floor items room room rest "
            "lounge flowers lights vip top"},
        {4, "back fireplace windows lobby lobbywall wall front elevator top floor root room room rest lounge "
            "flowers art lights vip items"},
        {5, "back lobby fireplace windows wall lobbywall front elevator floor root room room rest lounge flowers "
            "art lights vip items top"},
    };
    for (const Case& c : cases) {
        makeBoard(c.venue);
        buildLevel();
        EXPECT_EQ(order(), words(c.order)) << "venue " << c.venue;
        // buildLevel has already reordered once, so this second pass starts from a sorted list and
        // must change nothing.
        map->reorderSpritesLayers();
        EXPECT_EQ(order(), words(c.order)) << "venue " << c.venue << ", reordered twice";
    }
}

TEST_F(DecorTest, ArtOfLevelZeroShowsOnlyInAPreviewAndDimmed)
{
    addMap(1, "items.xml", {"2b_upgrade artfloor1", "2b_upgrade artfloor2"});
    // The rows run one after another on the same board, so each also checks what the last one
    // left. Two pictures must stay two and not grow to four, and the 0.9 of the preview must
    // return to 0 at level 2.
    struct Case { int level; bool preview; size_t pictures; float dim; } cases[] = {
        {0, false, 0, 0}, {0, true, 2, 0.9f}, {2, true, 2, 0}, {2, false, 2, 0}};
    for (const Case& c : cases) {
        map->setArtLevel(c.level, c.preview);
        EXPECT_EQ(map->mArt->getSprite()->mChildren.size(), c.pictures) << c.level << " " << c.preview;
        EXPECT_FLOAT_EQ(map->mArt->getSprite()->getOpaque(), c.dim) << c.level << " " << c.preview;
    }
}

TEST_F(DecorTest, NumberedFramesEndAtTheFirstMissingOne)
{
    makeBoard(2);
    // The lobby.xml map has no frames, so the lobby pictures counted below can only come from
    // lobby1.xml.
    addMap(2, "lobby.xml", {});
    // With lobby_1_3 absent the run stops after 1 and 2, and lobby_1_4 is never reached: two
    // pictures, not three.
    addMap(2, "lobby1.xml", {"lobby_1_1", "lobby_1_2", "lobby_1_4"});
    addMap(2, "floor.xml", {"floor_0_0", "floor_0_1"});
    map->setFloorLobyLevel(1);
    ASSERT_TRUE(map->mLobbyLayer->getSprite());
    // The layer's sprite has a single child, and the pictures of the run hang below that one.
    ASSERT_EQ(map->mLobbyLayer->getSprite()->mChildren.size(), 1u);
    EXPECT_EQ(map->mLobbyLayer->getSprite()->mChildren.front()->mChildren.size(), 2u);
    flatBoard();
    map->buildMap("", "", "", "");
    ASSERT_TRUE(map->mFloorSprite);
    // Counting from 1 would find floor_0_1 alone and give one picture.
    EXPECT_EQ(map->mFloorSprite->mChildren.size(), 2u) << "venue 2's floor tiles start at 0";
}

// A bought lobby floor brings the Regent's and the resort's carpets: they
// lie on the new floor picture, not on the one it replaces.
TEST_F(DecorTest, TheLobbyCarpetsLieOnTheNewFloor)
{
    struct Case { int venue; const char* map; std::vector<std::string> carpets; } cases[] = {
        {3, "items.xml", {"carpets1", "carpets2"}}, {4, "art.xml", {"carpet"}}};
    for (const Case& c : cases) {
        makeBoard(c.venue);
        addMap(c.venue, "lobby.xml", {"lobbyfloor_0", "lobbyfloor_1"});
        addMap(c.venue, c.map, c.carpets);
        // Going up, down and up again shows that carpets are neither left behind nor doubled.
        // Venue 3 gives 3, 1 and 3 pictures, venue 4 gives 2, 1 and 2.
        for (int level : {1, 0, 1}) {
            map->setFloorLobyLevel(level);
            const auto& pictures = map->mLobbyLayer->getSprite()->mChildren;
            EXPECT_EQ(pictures.size(), level ? 1 + c.carpets.size() : 1u) << c.venue << " " << level;
        }
    }
}

TEST_F(DecorTest, MissingFramesAreLeftOutWithADebugLine)
{
    // The capture must exist before loadLights runs, or the line about the missing frame would not
    // be counted.
    DbgCapture dbg;
    addMap(1, "items.xml", {"lights1", "lights2"});
    map->loadLights();
    // The two frames present are still used; the first missing one, lights3, costs one debug line
    // and not the whole layer.
    EXPECT_EQ(map->mLightsLayer->getSprite()->mChildren.size(), 2u);
    EXPECT_EQ(dbg.count("no frame \"lights3\""), 1);
}

TEST_F(DecorTest, AStaticBoardWithoutARenderTargetKeepsDrawingItsLayers)
{
    // makeBoard only creates boards with false, so the static one is put in by hand, in the same
    // order: the old board leaves the stage, then the new one is added and only then initialised.
    stage->removeEntity(map);
    map = std::make_shared<KMap>(true);
    stage->addEntity(map);
    map->init();
    buildLevel();
    // No GL here: the background cannot be rendered.
    EXPECT_FALSE(map->isBackgroundBaked());
    EXPECT_FALSE(map->mStaticBackground);
    // With no background to take their place, the layers must still exist, or the board would have
    // nothing to draw.
    EXPECT_TRUE(map->mFloorLayer && map->mWallLayer && map->mItemsLayer && map->mArt);
    // Merging a layer must not create a background where there is none.
    map->drawOnStaticBackground({map->mTopLayer});
    EXPECT_FALSE(map->mStaticBackground) << "nothing to merge into";
}
