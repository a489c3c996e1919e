// Taps on real levels of the bundle, each at the middle of the picture a
// player aims at and through the stage's touch path, whose marks and signs
// stand on what the finger tapped and which always reach something:
// - a shelf of the closet tapped three times at one spot keeps the three
//   check marks, and the forbidden sign of each tap refused, on that shelf
//   (a whole mark's step to the right put them on the next post, where a
//   player read the washing machine or the other shelf refusing);
// - the mop's bucket, where a guest waiting in the lobby has her hearts
//   drawn across it, takes the tap: the heroine fetches the mop;
// - the water a knocked-over vase spilled is mopped up when it is tapped,
//   as the vase is.
// TAPPED_SHOTS=<folder> writes each case's screen once the taps are shown.
#include "autoplay_world.h"
#include "golden.h"
#include "picture_taps.h"
#include "playeraim.h"
#include "render_gl.h"
#include "scene_frame.h"
#include "tarrowin/board/map.h"
#include "tarrowin/board/obstaclejar.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/customersqueue.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/pillowpost.h"
#include "tarrowin/posts/towelpost.h"
#include "tarrowin/rooms/room.h"
#include "cv/texture.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using picturetaps::Finger;
using picturetaps::StateOf;

namespace {

typedef KCustomerGroup G;

bool middleOn(const aim::Frame& what, const aim::Frame& on)
{
    return !what.empty() && what.midX() >= on.x0 && what.midX() < on.x1 && what.midY() >= on.y0 &&
           what.midY() < on.y1;
}

// The forbidden signs the queue shows now.
std::vector<aim::Frame> signsOnTheScreen(KActionsQueue& queue)
{
    std::vector<aim::Frame> signs;
    for (const auto& child : queue.refusalSprite()->mChildren)
        if (child->IsVisible() && child->GetTexture() == ZI50::TTexture::Get("hotel/misc/forbiddensign"))
            signs.push_back(aim::PictureOf(child));
    return signs;
}

} // namespace

TEST(TappedMarks, ThreeTapsOnAShelfKeepTheirMarksAndSignsOnIt)
{
    struct Case {
        const char* what;
        int level;
        bool pillows;  // else the towels
    } cases[] = {
        {"the pillow shelf beside the laundry", 50, true},
        {"the towel shelf beside the pillow shelf", 20, false},
        {"the pillow shelf beside the towel shelf", 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", level " + std::to_string(c.level));
        autoplay::LevelWorld world;
        const std::shared_ptr<KStage> stage = world.Story(c.level);
        ASSERT_TRUE(stage);
        ASSERT_TRUE(stage->mCloset);
        Finger finger(world);
        const std::shared_ptr<KItemPost> shelf = c.pillows
                                                     ? std::static_pointer_cast<KItemPost>(stage->mCloset->getPillowPost())
                                                     : std::static_pointer_cast<KItemPost>(stage->mCloset->getTowelPost());
        const aim::Frame picture = aim::PostPicture(*shelf);
        ASSERT_FALSE(picture.empty());
        // One hand free: the first tap is carried out, the second refused
        // (her hands full), the third dropped with it.
        const std::shared_ptr<KOlvi> olvi = stage->mOlvi;
        const auto freeSlots = [&] {
            const std::vector<bool>& slots = olvi->getFreeLocCarrying();
            return (int)std::count(slots.begin(), slots.end(), true);
        };
        while (freeSlots() > 1)
            ASSERT_TRUE(olvi->setCarry(ITEM_NEWSPAPER, 0, true));
        const std::shared_ptr<KActionsQueue> queue = stage->getActionsQueue();
        std::vector<KActionsQueue::End> ends;
        queue->mOnEnd = [&](const KActionsQueue::End& end) { ends.push_back(end); };
        for (int i = 0; i < 3; ++i)
            finger.tap(picturetaps::MidOf(picture));
        ASSERT_EQ(queue->getActionCount(), 3) << "the three taps are taken";
        for (const auto& mark : queue->getCheckSprites())
            EXPECT_TRUE(middleOn(aim::PictureOf(mark), picture))
                << "the mark " << aim::PictureOf(mark).show() << " stands on the shelf " << picture.show();
        ASSERT_TRUE(finger.until([&] { return ends.size() == 3; }, 30000)) << "the three taps end";
        sceneframe::WriteShot("TAPPED_SHOTS", "level" + std::to_string(c.level) + (c.pillows ? "_pillows" : "_towels"));
        queue->mOnEnd = nullptr;
        EXPECT_EQ(std::count_if(ends.begin(), ends.end(), [](const KActionsQueue::End& e) { return e.refused; }), 2)
            << "two refused";
        const std::vector<aim::Frame> signs = signsOnTheScreen(*queue);
        EXPECT_EQ(signs.size(), 2u) << "a sign for each";
        for (const aim::Frame& sign : signs)
            EXPECT_TRUE(middleOn(sign, picture)) << "the sign " << sign.show() << " stands on the shelf " << picture.show();
        world.Close();
    }
}

TEST(TappedMarks, TheBucketUnderALobbyGuestsHeartsTakesTheTap)
{
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = world.Story(20);
    ASSERT_TRUE(stage);
    Finger finger(world);
    const std::shared_ptr<KMopPost> mop = stage->getMopPost();
    ASSERT_TRUE(mop);
    const aim::Frame bucket = aim::PostPicture(*mop);
    // The lobby fills until a waiting group's hearts lie across the bucket.
    aim::Frame covered;
    ASSERT_TRUE(finger.until(
        [&] {
            if (!stage->getCustomerQueue()->isSettled())
                return false;
            for (const auto& g : stage->getCustomerGroups()) {
                if (StateOf(g) != G::kStateLobby || !g->getHeartsSprite() || !g->getHeartsSprite()->IsShownOnScreen())
                    continue;
                const ZI50::TRect h = g->getHeartsSprite()->GetScreenRect(-1);
                const aim::Frame hearts{h.left, h.top, h.right, h.bottom};
                if (hearts.overlaps(bucket)) {
                    covered = aim::Frame{std::max(hearts.x0, bucket.x0), std::max(hearts.y0, bucket.y0),
                                         std::min(hearts.x1, bucket.x1), std::min(hearts.y1, bucket.y1)};
                    return true;
                }
            }
            return false;
        },
        240000))
        << "a lobby group's hearts across the bucket " << bucket.show() << " (" << picturetaps::LobbyGroups(*stage)
        << " groups waiting)";
    // Water before a free room's door: the mop is needed.
    std::shared_ptr<KRoom> wet;
    for (const auto& room : stage->getMap()->getRooms())
        if (!wet && room->getFloor() == 1 && room->getRoomState() == KRoom::kStateFree)
            wet = room;
    ASSERT_TRUE(wet);
    wet->showLoadedJacuzziTimes();
    ASSERT_TRUE(mop->activeInput()) << "the mop post calls for a tap";
    const std::shared_ptr<KActionsQueue> queue = stage->getActionsQueue();
    finger.tap(picturetaps::MidOf(covered));
    sceneframe::WriteShot("TAPPED_SHOTS", "level20_bucket");
    EXPECT_EQ(queue->getActionCount(), 1) << "the tap on the bucket at " << covered.show() << " is taken";
    EXPECT_TRUE(finger.until([&] { return stage->mOlvi->isCarryingItem(ITEM_MOP, -1); }, 30000))
        << "she fetches the mop";
    world.Close();
}

TEST(TappedMarks, AVasesWaterIsMoppedUpWhenTappedAsTheVaseIs)
{
    struct Case {
        const char* what;
        bool water;  // the water tapped, else the vase
    } cases[] = {{"the broken vase", false}, {"its water", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        autoplay::LevelWorld world;
        const std::shared_ptr<KStage> stage = world.Story(10);
        ASSERT_TRUE(stage);
        ASSERT_FALSE(stage->mObstacleJars.empty());
        Finger finger(world);
        const std::shared_ptr<KObstacleJar> vase = stage->mObstacleJars.front();
        ASSERT_TRUE(vase->drop());
        // Its fall advances as it is drawn (off screen here).
        ASSERT_TRUE(finger.until(
            [&] {
                vase->getSprite()->Draw(ZI50::TDrawSpec(ZI50::TVec2(-4000.0f, 0.0f), 1.0f, 1.0f, 0), -1);
                return vase->getWaterSprite()->IsShownOnScreen();
            },
            5000))
            << "its water spreads";
        // She fetches the mop first.
        finger.tap(picturetaps::MidOf(aim::PostPicture(*stage->getMopPost())));
        ASSERT_TRUE(finger.until([&] { return stage->mOlvi->isCarryingItem(ITEM_MOP, -1); }, 30000));
        ASSERT_TRUE(finger.until([&] { return stage->getActionsQueue()->getActionCount() == 0; }, 5000));
        const aim::Frame water = aim::PictureOf(vase->getWaterSprite());
        const aim::Frame tapped = c.water ? water : aim::VasePicture(*vase);
        ASSERT_FALSE(tapped.empty());
        finger.tap(picturetaps::MidOf(tapped));
        const std::shared_ptr<KActionsQueue> queue = stage->getActionsQueue();
        ASSERT_EQ(queue->getActionCount(), 1) << "the tap at " << tapped.show() << " is taken";
        EXPECT_TRUE(middleOn(aim::PictureOf(queue->getCheckSprites().front()), tapped))
            << "its mark stands on what was tapped " << tapped.show();
        sceneframe::WriteShot("TAPPED_SHOTS", std::string("level10_") + (c.water ? "water" : "vase"));
        EXPECT_TRUE(finger.until([&] { return !vase->isBroken(); }, 30000)) << "the vase is mended, its water mopped";
        world.Close();
    }
}
