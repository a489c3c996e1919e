// The lobby at a busy moment of a real level of each of the first two
// hotels: four groups waiting in the lobby stand in a row on the lobby floor,
// their guests, hearts and bubbles clear of each other and below floor 1 (and
// so of the gym and spa doorways there); the luggage of every group at the
// counter shows its room label where no other piece covers it. In the later
// hotels the posts of the lobby floor and the waiting heroine stand clear of
// four waiting groups; in every hotel the first row of luggage places stands
// clear of four waiting groups and of the heroine at the start.
#include "autoplay_world.h"
#include "playeraim.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/characters/torvek.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/posts/dogfoodbag.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/trash.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Box {
    float x0, y0, x1, y1;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    void grow(const Box& o)
    {
        x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0);
        x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
    }
};

std::string show(const Box& b)
{
    return "(" + std::to_string((int)b.x0) + "," + std::to_string((int)b.y0) + ")-(" + std::to_string((int)b.x1) +
           "," + std::to_string((int)b.y1) + ")";
}

// A sprite placed by its top left corner, as big as its texture.
Box cornerBox(const KGameSprite& s)
{
    const ZI50::TVec2 at = s.getLocation();
    const auto t = s.GetTexture();
    const float w = t ? (float)t->GetWidth() : 0.0f, h = t ? (float)t->GetHeight() : 0.0f;
    return {at.x, at.y, at.x + w, at.y + h};
}

// A figure standing on its feet: drawn up to 16 units either side of them,
// 80 units tall.
Box figureBox(ZI50::TVec2 feet)
{
    return {feet.x - kScaled(16), feet.y - kScaled(80), feet.x + kScaled(16), feet.y};
}

// What a waiting group shows: its guests' figures, its five hearts and its
// bubble when shown.
Box groupBox(const KCustomerGroup& g)
{
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& guest : g.getCustomers()) {
        box.grow(figureBox(guest->getLocationSprite()));
    }
    if (const auto hearts = g.getHeartsSprite()) {
        const ZI50::TVec2 at = hearts->getLocation();
        box.grow({at.x, at.y, at.x + 5 * 19, at.y + 8 + 18});  // five 19 x 18 hearts
    }
    if (g.getBubble() && g.getBubble()->IsVisible())
        box.grow(cornerBox(*g.getBubble()));
    return box;
}

// A piece's room label on the screen: three digits of its 16-unit font
// where the label stands on the piece.
Box labelBox(const KGameSprite& icon)
{
    // The label is placed by its corner, relative to its piece.
    const ZI50::TVec2 at = icon.getLocation() + icon.mChildren.front()->mDrawSpec.mMatrix.GetTranslation();
    return {at.x, at.y, at.x + kScaled(27), at.y + kScaled(14)};
}

// The level's groups still to come, arrived in the lobby as the arrival
// messages bring them, until the lobby is full.
std::vector<std::shared_ptr<KCustomerGroup>> fillLobby(KStage& stage)
{
    std::vector<std::shared_ptr<KCustomerGroup>> lobby;
    for (const auto& g : stage.getCustomerGroups())
        if (lobby.size() < 4 && g->getGroupState().getState() == KCustomerGroup::kStateComing && g->initCustomers())
            lobby.push_back(g);
    return lobby;
}

const int kBusyLevels[] = {10, 20};  // the last of hotel 1 and of hotel 2

// Four of the level's groups still to come given rooms, as a drop does: their
// luggage takes the first row of places. Each piece and its label go into
// pieces; the number of groups laid.
int layFirstRow(KStage& stage, std::vector<std::pair<std::string, Box>>* pieces)
{
    int laid = 0;
    for (const auto& g : stage.getCustomerGroups()) {
        if (laid == 4)
            break;
        if (g->getGroupState().getState() != KCustomerGroup::kStateComing || !g->initCustomers())
            continue;
        stage.getCustomerQueue()->removeCustomerGroup(g);
        g->showLuggageIcon(true);
        if (g->getLuggagePosition() == -1) {
            g->showLuggageIcon(false);
            continue;
        }
        ++laid;
        const std::string place = "luggage place " + std::to_string(g->getLuggagePosition());
        for (const auto& icon : g->getLuggageSprites()) {
            pieces->push_back({place, cornerBox(*icon)});
            if (!icon->mChildren.empty())
                pieces->push_back({place + "'s label", labelBox(*icon)});
        }
    }
    return laid;
}

} // namespace

TEST(AutoplayLobbyLayout, FourWaitingGroupsStandApartOnTheLobbyFloor)
{
    autoplay::LevelWorld world;
    for (int level : kBusyLevels) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::shared_ptr<KStage> stage = world.Story(level, 1);
        ASSERT_TRUE(stage);
        const std::vector<std::shared_ptr<KCustomerGroup>> lobby = fillLobby(*stage);
        ASSERT_EQ(lobby.size(), 4u) << "the level brings four groups";
        const float floor1 = stage->getMap()->calculatePosition(1, 40).y;
        std::vector<Box> boxes;
        for (const auto& g : lobby)
            boxes.push_back(groupBox(*g));
        for (size_t i = 0; i < boxes.size(); ++i) {
            SCOPED_TRACE("place " + std::to_string(i) + " " + show(boxes[i]));
            EXPECT_GT(boxes[i].y0, floor1) << "reaches floor 1";
            EXPECT_GE(boxes[i].x0, 0.0f) << "cut at the screen's edge";
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].overlaps(boxes[j])) << "covers place " << j << " " << show(boxes[j]);
        }
        world.Close();
    }
}

// The staff member waits in each hotel's lobby where no waiting group stands:
// a guest behind him is one the player cannot see or drag; walking by, he
// passes behind them.
TEST(AutoplayLobbyLayout, TheStaffMemberWaitsClearOfTheWaitingGroups)
{
    autoplay::LevelWorld world;
    for (int level : {4, 10, 16, 20, 25, 30, 35, 40, 45, 50}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::shared_ptr<KStage> stage = world.Story(level, 1);
        ASSERT_TRUE(stage);
        ASSERT_TRUE(stage->mTorvek);
        const Box staff = figureBox(stage->mTorvek->getLocationSprite());
        EXPECT_GE(staff.x0, 0.0f) << "cut at the screen's edge";
        const std::vector<std::shared_ptr<KCustomerGroup>> lobby = fillLobby(*stage);
        ASSERT_EQ(lobby.size(), 4u);
        for (size_t i = 0; i < lobby.size(); ++i)
            EXPECT_FALSE(staff.overlaps(groupBox(*lobby[i]))) << "he covers place " << i << " "
                                                             << show(groupBox(*lobby[i])) << ", he stands at "
                                                             << show(staff);
        // Walking through the lobby, he passes behind the waiting guests:
        // the stage draws his layer before theirs.
        const auto& layers = stage->getChildren();
        const auto his = std::find(layers.begin(), layers.end(), stage->mTorvek->getEntityParent());
        const auto theirs = std::find(layers.begin(), layers.end(), lobby[0]->getEntityParent());
        ASSERT_TRUE(his != layers.end() && theirs != layers.end());
        EXPECT_LT(std::distance(layers.begin(), his), std::distance(layers.begin(), theirs))
            << "the staff member is drawn over the waiting guests";
        world.Close();
    }
}

TEST(AutoplayLobbyLayout, EveryGroupsLuggageLabelIsUncoveredAtTheCounter)
{
    autoplay::LevelWorld world;
    for (int level : kBusyLevels) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::shared_ptr<KStage> stage = world.Story(level, 1);
        ASSERT_TRUE(stage);
        // Every group of the level that brings luggage lays it at the counter.
        std::vector<std::shared_ptr<KCustomerGroup>> groups;
        for (const auto& g : stage->getCustomerGroups()) {
            if (groups.size() >= 8)
                break;
            if (g->getGroupState().getState() != KCustomerGroup::kStateComing || !g->initCustomers())
                continue;
            stage->getCustomerQueue()->removeCustomerGroup(g);
            g->showLuggageIcon(true);
            if (g->getLuggagePosition() != -1)
                groups.push_back(g);
            else
                g->showLuggageIcon(false);
        }
        ASSERT_GE(groups.size(), 4u);
        std::vector<Box> labels, icons;
        for (const auto& g : groups) {
            int labelled = 0;
            for (const auto& icon : g->getLuggageSprites()) {
                icons.push_back(cornerBox(*icon));
                if (icon->mChildren.empty())
                    continue;
                ++labelled;
                labels.push_back(labelBox(*icon));
            }
            EXPECT_EQ(labelled, 1) << "one label per group, on its front piece";
        }
        for (size_t i = 0; i < labels.size(); ++i) {
            SCOPED_TRACE("label " + std::to_string(i) + " " + show(labels[i]));
            for (size_t j = 0; j < labels.size(); ++j)
                EXPECT_FALSE(i != j && labels[i].overlaps(labels[j])) << "over label " << j;
            // The pieces of other groups never cover it; its own front piece
            // bears it.
            int covering = 0;
            for (const Box& icon : icons)
                covering += icon.overlaps(labels[i]) ? 1 : 0;
            EXPECT_LE(covering, 1) << "pieces lie over the label";
        }
        world.Close();
    }
}

namespace {

// Where a post takes taps (its picture), found by probing the screen.
Box touchBox(const KGameEntity& post)
{
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (int y = 0; y < 768; y += 2)
        for (int x = 0; x < 1024; x += 2)
            if (post.hitTestTouchArea(x, y))
                box.grow({(float)x, (float)y, (float)x + 2, (float)y + 2});
    return box;
}

} // namespace

// With four groups waiting, the posts the level stands on the lobby floor
// (the dog-food bag, the bin, the buffet, the fruit and the mop) and the
// heroine where she waits at the start are neither hidden behind a guest nor
// under a group's hearts. Levels with dogs and each hotel's busiest, in
// hotels 3 to 5.
TEST(AutoplayLobbyLayout, LobbyPostsAndTheHeroineStandClearOfTheWaitingGroups)
{
    autoplay::LevelWorld world;
    for (int level : {23, 29, 30, 32, 35, 39, 40, 43, 49, 50}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::shared_ptr<KStage> stage = world.Story(level, 1);
        ASSERT_TRUE(stage && stage->mOlvi);
        std::vector<std::pair<std::string, Box>> things = {{"the heroine", figureBox(stage->mOlvi->getLocationSprite())}};
        const float lobbyTop = stage->getMap()->calculatePosition(0, 40).y - kScaled(80);
        const std::vector<std::pair<std::string, std::shared_ptr<KGameEntity>>> posts = {
            {"the dog-food bag", stage->mDogFoodBag}, {"the bin", stage->mTrash},
            {"the buffet", stage->mBuffetTable},      {"the fruit", stage->mFruitPost},
            {"the mop", stage->mMopPost}};
        for (const auto& post : posts) {
            if (!post.second)
                continue;
            const Box box = touchBox(*post.second);
            if (box.y1 > lobbyTop)
                things.push_back({post.first, box});
        }
        const std::vector<std::shared_ptr<KCustomerGroup>> lobby = fillLobby(*stage);
        ASSERT_EQ(lobby.size(), 4u);
        for (size_t i = 0; i < lobby.size(); ++i)
            for (const auto& thing : things)
                EXPECT_FALSE(thing.second.overlaps(groupBox(*lobby[i])))
                    << thing.first << " " << show(thing.second) << " lies behind place " << i << " "
                    << show(groupBox(*lobby[i]));
        world.Close();
    }
}

// The first row of luggage places, each hotel's own: with four groups waiting
// and the heroine where she waits at the start, no piece nor its room label
// stands behind a guest's legs or under a group's hearts (a tap there takes
// the guest), and the heroine covers none of them. The pieces are laid out by
// the groups themselves, placed in rooms before the lobby fills.
TEST(AutoplayLobbyLayout, LuggagePlacesStandClearOfTheWaitingGroupsAndTheHeroine)
{
    autoplay::LevelWorld world;
    for (int level : {2, 6, 10, 20, 23, 30, 35, 40, 45, 50}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::shared_ptr<KStage> stage = world.Story(level, 1);
        ASSERT_TRUE(stage && stage->mOlvi);
        const Box heroine = figureBox(stage->mOlvi->getLocationSprite());
        // Four groups given rooms: their luggage takes the first row.
        std::vector<std::pair<std::string, Box>> pieces;
        ASSERT_EQ(layFirstRow(*stage, &pieces), 4) << "the level brings four groups with luggage";
        const std::vector<std::shared_ptr<KCustomerGroup>> lobby = fillLobby(*stage);
        ASSERT_EQ(lobby.size(), 4u);
        for (const auto& piece : pieces) {
            EXPECT_FALSE(piece.second.overlaps(heroine))
                << "the heroine " << show(heroine) << " stands before " << piece.first << " " << show(piece.second);
            for (size_t i = 0; i < lobby.size(); ++i)
                EXPECT_FALSE(piece.second.overlaps(groupBox(*lobby[i])))
                    << piece.first << " " << show(piece.second) << " lies behind place " << i << " "
                    << show(groupBox(*lobby[i]));
        }
        world.Close();
    }
}

// The CLOSED sign is drawn whole on the screen at every step of its slide;
// once it has slid in, its foot stands on the lobby floor (not on the wall
// above it, where nothing holds it), and it stands clear of the luggage
// places' first row (a suitcase there stays whole to the eye and to the
// finger) and, where it is drawn in front of the guests, of a full queue.
TEST(AutoplayLobbyLayout, TheClosedSignSlidesInWholeAndStandsOnTheFloorClearOfTheLuggage)
{
    autoplay::LevelWorld world;
    for (int level : {2, 12, 23, 35, 45}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::shared_ptr<KStage> stage = world.Story(level, 1);
        ASSERT_TRUE(stage);
        std::vector<std::pair<std::string, Box>> pieces;
        ASSERT_EQ(layFirstRow(*stage, &pieces), 4) << "the level brings four groups with luggage";
        stage->setCloseSign();
        ASSERT_TRUE(stage->mCloseSign && stage->mCloseSign->getSprite());
        const std::shared_ptr<KGameSprite> picture = stage->mCloseSign->getSprite();
        for (int ms = 0; ms < 2500; ms += 16) {
            // What the picture draws: its ink's columns, all its rows.
            const aim::Frame ink = aim::InkOf(picture);
            ASSERT_FALSE(ink.empty()) << "the sign is drawn at " << ms << " ms";
            EXPECT_TRUE(ink.x0 >= 0 && ink.x1 <= SCREEN_WIDTH && ink.y0 >= 0 && ink.y1 <= SCREEN_HEIGHT)
                << "at " << ms << " ms of its slide the sign " << ink.show() << " leaves the screen";
            world.Step();
        }
        const ZI50::TRect drawn = picture->GetScreenRect(-1);
        const Box sign{(float)drawn.left, (float)drawn.top, (float)drawn.right, (float)drawn.bottom};
        // In every hotel's art the lobby's wall meets its floor 110 to 118
        // pixels below the lobby's top.
        const float floorLine = stage->getMap()->calculatePosition(0, 0).y + 110.0f;
        EXPECT_GE(sign.y1, floorLine) << "the sign's foot " << show(sign) << " stands on the wall above the floor ("
                                      << floorLine << ")";
        for (const auto& piece : pieces)
            EXPECT_FALSE(sign.overlaps(piece.second))
                << "the CLOSED sign " << show(sign) << " stands over " << piece.first << " " << show(piece.second);
        // In the Regent it stands in front of the guests: clear of a full queue.
        const std::vector<std::shared_ptr<KCustomerGroup>> lobby =
            autoplay::VenueOf(level) == 3 ? fillLobby(*stage) : std::vector<std::shared_ptr<KCustomerGroup>>();
        for (size_t i = 0; i < lobby.size(); ++i)
            EXPECT_FALSE(sign.overlaps(groupBox(*lobby[i])))
                << "the CLOSED sign " << show(sign) << " stands among waiting group " << i << " " << show(groupBox(*lobby[i]));
        world.Close();
    }
}
