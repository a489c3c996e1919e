// The first hotel's busiest moment, level by level: four groups waiting in
// the lobby while every dog of the level barks at its spot. What a player
// taps or reads then (each waiting group with its hearts and bubble, each
// dog with its bowl bubble, each post's touch area) lies clear of every
// other: nothing drawn over a post or a dog's bubble hides it or takes its
// taps; no post stands before a room's door either. The towel cabinet hangs
// over the queue's heads, the pillow shelf stands beside the queue and the
// bin on the front floor, all wholly clear of it. The places are the level
// files' own, read by the real loader; the scripted runs' lobby taps, asked
// of the same layout, land on what they mean to tap. The cabinet's wall
// shelf comes with the cabinet: a level without a closet shows no empty
// shelf.
#include "autoplay_world.h"
#include "lobbytaps.h"
#include "tarrowin/board/map.h"
#include "tarrowin/board/obstaclejar.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/dogfoodbag.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/newspaperpost.h"
#include "tarrowin/posts/pillowpost.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/posts/towelpost.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/rooms/room.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include "cv/texture.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Thing {
    std::string what;
    float x0, y0, x1, y1;
    bool overlaps(const Thing& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    std::string show() const
    {
        return what + " (" + std::to_string((int)x0) + "," + std::to_string((int)y0) + ")-(" +
               std::to_string((int)x1) + "," + std::to_string((int)y1) + ")";
    }
};

// A sprite as drawn: by its corner when it is anchored there, else centred
// on its location.
Thing drawn(const std::string& what, const ZI50::TSprite& s, const ZI50::TVec2& at)
{
    const auto t = s.GetTexture();
    const float w = t ? (float)t->GetWidth() : 0.0f, h = t ? (float)t->GetHeight() : 0.0f;
    if (s.mDrawSpec.mFlags & ZI50::TDrawSpec::kUseCenter) {
        const ZI50::TVec2 c = s.mDrawSpec.mCenter;
        return {what, at.x - c.x, at.y - c.y, at.x - c.x + w, at.y - c.y + h};
    }
    return {what, at.x - w / 2, at.y - h / 2, at.x + w / 2, at.y + h / 2};
}

// A waiting group: its guests (drawn up to 16 units either side of their
// feet, 80 units tall), its five hearts and its bubble when shown.
Thing groupThing(const std::string& what, const KCustomerGroup& g)
{
    Thing box{what, 1e9f, 1e9f, -1e9f, -1e9f};
    auto grow = [&box](float x0, float y0, float x1, float y1) {
        box.x0 = std::min(box.x0, x0), box.y0 = std::min(box.y0, y0);
        box.x1 = std::max(box.x1, x1), box.y1 = std::max(box.y1, y1);
    };
    for (const auto& guest : g.getCustomers()) {
        const ZI50::TVec2 feet = guest->getLocationSprite();
        grow(feet.x - kScaled(16), feet.y - kScaled(80), feet.x + kScaled(16), feet.y);
    }
    if (const auto hearts = g.getHeartsSprite()) {
        const ZI50::TVec2 at = hearts->getLocation();
        grow(at.x, at.y, at.x + 5 * 19, at.y + 8 + 18);  // five 19 x 18 hearts
    }
    if (g.getBubble() && g.getBubble()->IsVisible()) {
        const Thing b = drawn("", *g.getBubble(), g.getBubble()->getLocation());
        grow(b.x0, b.y0, b.x1, b.y1);
    }
    return box;
}

// A post's touch area on the screen.
void addPost(std::vector<Thing>& things, const std::string& what, const std::shared_ptr<KGameEntity>& post)
{
    ZI50::TRect a;
    if (post && post->getScreenTouchArea(a))
        things.push_back({what, (float)a.left, (float)a.top, (float)a.right, (float)a.bottom});
}

std::vector<Thing> postThings(KStage& stage)
{
    std::vector<Thing> things;
    addPost(things, "mop", stage.mMopPost);
    addPost(things, "trash", stage.mTrash);
    if (stage.mCloset) {
        addPost(things, "towels", stage.mCloset->getTowelPost());
        addPost(things, "pillows", stage.mCloset->getPillowPost());
    }
    addPost(things, "fruit", stage.mFruitPost);
    addPost(things, "newspaper", stage.mNewspaperPost);
    addPost(things, "dog food", stage.mDogFoodBag);
    for (const auto& machine : stage.mBeverageDispensers)
        addPost(things, "ice machine", machine);
    for (const auto& jar : stage.mObstacleJars)
        addPost(things, "vase", jar);
    for (const auto& post : stage.mBlackOutSwitches)
        addPost(things, "power switch", post);
    for (const auto& post : stage.mFireAlarmSwitches)
        addPost(things, "fire alarm", post);
    if (const auto buffet = stage.getBuffetTable())
        for (int slot = 0; slot < KBuffetTable::kSlots; ++slot)
            if (const auto dish = buffet->getDishSprite(slot))
                things.push_back(drawn("dish " + std::to_string(slot), *dish, dish->getLocation()));
    return things;
}

bool isGroup(const Thing& t) { return t.what.rfind("group", 0) == 0; }
bool isDog(const Thing& t) { return t.what.rfind("dog ", 0) == 0; }
bool isRoom(const Thing& t) { return t.what.rfind("room ", 0) == 0; }

} // namespace

TEST(FirstHotelCrowd, WaitingGroupsDogsAndPostsStandClearOfEachOther)
{
    autoplay::LevelWorld world;
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::shared_ptr<KStage> stage = world.Story(level, 1);
        ASSERT_TRUE(stage);
        // Four groups arrive and wait (the lesson lets in three at most).
        std::vector<std::shared_ptr<KCustomerGroup>> lobby;
        for (const auto& g : stage->getCustomerGroups())
            if (lobby.size() < 4 && g->getGroupState().getState() == KCustomerGroup::kStateComing &&
                g->initCustomers())
                lobby.push_back(g);
        ASSERT_EQ(lobby.size(), level == 1 ? 3u : 4u);
        // Every dog comes in now and barks at its spot.
        for (const auto& dog : stage->mDogs)
            dog->init();
        for (int ms = 0; ms < 12000 && !std::all_of(stage->mDogs.begin(), stage->mDogs.end(),
                                                    [](const std::shared_ptr<KDog>& d) { return d->isBarking(); });
             ms += 16)
            world.Step();
        std::vector<Thing> things = postThings(*stage);
        for (size_t i = 0; i < lobby.size(); ++i)
            things.push_back(groupThing("group at place " + std::to_string(i), *lobby[i]));
        int dogs = 0;
        for (const auto& dog : stage->mDogs) {
            ASSERT_TRUE(dog->isBarking()) << "a dog never reached its spot";
            const std::string name = "dog " + std::to_string(++dogs);
            const ZI50::TVec2 feet = dog->getLocationSprite();
            things.push_back({name, feet.x - kScaled(24), feet.y - kScaled(40), feet.x + kScaled(24), feet.y});
            if (const auto bubble = dog->getBubble())
                things.push_back(drawn(name + "'s bubble", *bubble, bubble->getLocation()));
        }
        // The doors: guests and dogs stand before them by design, posts not.
        for (const auto& room : stage->getMap()->getRooms())
            addPost(things, "room " + std::to_string(room->getNumber()), room);
        for (size_t i = 0; i < things.size(); ++i)
            for (size_t j = i + 1; j < things.size(); ++j) {
                // A dog and its own bubble belong together.
                if (things[j].what.rfind(things[i].what + "'s", 0) == 0)
                    continue;
                const Thing& a = things[i];
                const Thing& b = things[j];
                if (isRoom(a) || isRoom(b)) {
                    const Thing& other = isRoom(a) ? b : a;
                    if (isRoom(other) || isGroup(other) || isDog(other))
                        continue;
                }
                EXPECT_FALSE(a.overlaps(b)) << a.show() << " covers " << b.show();
            }
        world.Close();
    }
}

TEST(FirstHotelCrowd, TheScriptedLobbyTapsLandOnTheFrontGuestAndThePosts)
{
    autoplay::LevelWorld world;
    for (int level = 2; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::shared_ptr<KStage> stage = world.Story(level, 1);
        ASSERT_TRUE(stage);
        const std::string levelFile = autoplay::BundleAssets() + "/levels/level" + std::to_string(level) + ".csv";
        std::vector<std::shared_ptr<KCustomerGroup>> lobby;
        for (const auto& g : stage->getCustomerGroups())
            if (lobby.size() < 4 && g->getGroupState().getState() == KCustomerGroup::kStateComing &&
                g->initCustomers())
                lobby.push_back(g);
        ASSERT_EQ(lobby.size(), 4u);
        auto inside = [](const Thing& t, const lobbytaps::TPoint& p) {
            return t.x0 <= p.x && p.x < t.x1 && t.y0 <= p.y && p.y < t.y1;
        };
        for (int place = 0; place < 4; ++place) {
            // The front guest only: not the hearts over the group.
            const ZI50::TVec2 feet = lobby[place]->getCustomers().back()->getLocationSprite();
            const Thing guest{"front guest", feet.x - kScaled(16), feet.y - kScaled(80), feet.x + kScaled(16),
                              feet.y};
            EXPECT_TRUE(inside(guest, lobbytaps::Queue(1, place))) << guest.show() << " at place " << place;
        }
        std::vector<Thing> posts = postThings(*stage);
        const std::pair<const char*, lobbytaps::TPoint> taps[] = {{"towels", lobbytaps::Towels(levelFile, 1)},
                                                                  {"pillows", lobbytaps::Pillows(levelFile, 1)},
                                                                  {"trash", lobbytaps::Trash(levelFile, 1)}};
        for (const auto& tap : taps) {
            const auto post = std::find_if(posts.begin(), posts.end(), [&](const Thing& t) { return t.what == tap.first; });
            ASSERT_NE(post, posts.end()) << tap.first;
            EXPECT_TRUE(inside(*post, tap.second))
                << post->show() << " tapped at " << tap.second.x << "," << tap.second.y;
        }
        world.Close();
    }
}

namespace {

// Every sprite of the scene below root drawing the picture, with what it
// draws on the screen.
void findPictures(const ZI50::TSprite& root, const std::shared_ptr<ZI50::TTexture>& picture,
                  std::vector<ZI50::TRect>* found)
{
    for (const auto& child : root.mChildren) {
        if (picture && child->GetTexture() == picture && child->IsVisible())
            found->push_back(child->GetScreenRect(0));
        findPictures(*child, picture, found);
    }
}

// The same over the sprites of an entity and of all it holds.
void findPictures(const KGameEntity& entity, const std::shared_ptr<ZI50::TTexture>& picture,
                  std::vector<ZI50::TRect>* found)
{
    if (const auto sprite = entity.getSprite()) {
        if (picture && sprite->GetTexture() == picture && sprite->IsVisible())
            found->push_back(sprite->GetScreenRect(0));
        findPictures(*sprite, picture, found);
    }
    for (const auto& child : entity.getChildren())
        if (child)
            findPictures(*child, picture, found);
}

} // namespace

TEST(FirstHotelCrowd, TheWallShelfHangsOnlyUnderTheTowelCabinet)
{
    autoplay::LevelWorld world;
    // The first level has no closet; the second has, its cabinet on the
    // shelf over the queue.
    for (int level : {1, 2}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::shared_ptr<KStage> stage = world.Story(level, 1);
        ASSERT_TRUE(stage);
        std::vector<ZI50::TRect> shelves, cabinets;
        const auto shelf = ZI50::TTexture::Get("hotel/items/towel_shelf");
        ASSERT_TRUE(shelf) << "the hotel's pictures hold the shelf";
        findPictures(*stage, shelf, &shelves);
        findPictures(*stage, ZI50::TTexture::Get("hotel/items/towel_post"), &cabinets);
        if (!stage->mCloset) {
            EXPECT_TRUE(shelves.empty()) << "an empty shelf on the wall";
        } else {
            ASSERT_EQ(shelves.size(), 1u);
            ASSERT_EQ(cabinets.size(), 1u);
            const ZI50::TRect& plank = shelves[0];
            const ZI50::TRect& cabinet = cabinets[0];
            EXPECT_TRUE(plank.left <= cabinet.left && cabinet.right <= plank.right && cabinet.bottom < plank.bottom &&
                        plank.bottom - cabinet.bottom <= kScaled(12))
                << "the cabinet " << cabinet.left << "," << cabinet.top << "-" << cabinet.right << ","
                << cabinet.bottom << " stands on its shelf " << plank.left << "," << plank.top << "-" << plank.right
                << "," << plank.bottom;
        }
        world.Close();
    }
}
