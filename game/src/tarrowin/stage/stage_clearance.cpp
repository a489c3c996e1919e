// KStage: what a player reads of the scene, for the pieces that choose where
// they stand (a group's bubble and hearts, the heroine's cart): the rooms'
// doors, the posts, the groups' bubbles and hearts, and the screen's edges.
// Depends on stage.h, board/map.h, rooms/room.h, guests, posts.
#include "cv/sprite.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/guests/customerdog.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/dogfoodbag.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/newspaperpost.h"
#include "tarrowin/posts/pillowpost.h"
#include "tarrowin/posts/radio.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/posts/towelpost.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/posts/wakeupphone.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/stage.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>

namespace {

using ZI50::OverlapArea;

// A post's touch area on the screen, from its sprite's corner.
void addPost(std::vector<ZI50::TRect>& out, const std::shared_ptr<KGameEntity>& post)
{
    ZI50::TRect area;
    if (post && post->getScreenTouchArea(area))
        out.push_back(area);
}

bool shown(const ZI50::TSprite* s)
{
    return s && s->IsShownOnScreen();
}

} // namespace

std::vector<ZI50::TRect> KStage::getPostBoxes(bool onBoard) const
{
    std::vector<ZI50::TRect> out;
    for (const auto& post : mBlackOutSwitches)
        addPost(out, post);
    for (const auto& post : mFireAlarmSwitches)
        addPost(out, post);
    if (mBuffetTable)
        for (int slot = 0; slot < KBuffetTable::kSlots; ++slot)
            if (const auto dish = mBuffetTable->getDishSprite(slot))
                if (shown(dish.get()))
                    out.push_back(dish->GetScreenRect(0));
    if (mMap)
        for (const auto& room : mMap->getRooms())
            if (room->getRoomState() == KRoom::kStateLaundry && room->getLaundryMachine())
                out.push_back(room->getLaundryMachine()->GetScreenRect(0));
    if (onBoard)
        return out;
    addPost(out, mMopPost);
    addPost(out, mTrash);
    if (mCloset) {
        addPost(out, mCloset->getTowelPost());
        addPost(out, mCloset->getPillowPost());
    }
    addPost(out, mFruitPost);
    addPost(out, mNewspaperPost);
    addPost(out, mDogFoodBag);
    addPost(out, mWakeUpPhone);
    addPost(out, mRadio);
    for (const auto& machine : mBeverageDispensers)
        addPost(out, machine);
    return out;
}

long KStage::coveredUnderPosts(const ZI50::TRect& box) const
{
    const ZI50::TRect screen(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    long covered = (long)(box.right - box.left) * (box.bottom - box.top) - OverlapArea(box, screen);
    for (const ZI50::TRect& post : getPostBoxes(true))
        covered += OverlapArea(box, post);
    // A shaft's picture: a cart over it would stand in the wall. One whose
    // foot stands lower than the shaft's (in the lobby, before an elevator's
    // door) stands in front of it.
    if (mMap)
        for (const auto& lift : mMap->getElevators())
            for (const auto& hole : lift->getHoles())
                if (hole && hole->GetTexture()) {
                    const ZI50::TRect shaft = hole->GetScreenRect(0);
                    if (box.bottom <= shaft.bottom + kScaled(16))
                        covered += OverlapArea(box, shaft);
                }
    return covered;
}

long KStage::coveredReading(const ZI50::TRect& box, const KRoom* own, const KCustomerGroup* ownGroup) const
{
    long covered = 0;
    // What leaves the screen counts as covered.
    const ZI50::TRect screen(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    covered += (long)(box.right - box.left) * (box.bottom - box.top) - OverlapArea(box, screen);
    if (mMap)
        for (const auto& room : mMap->getRooms())
            if (room.get() != own && room->getRoomState() != KRoom::kStateLaundry)
                covered += OverlapArea(box, room->getRoomAreaBox());
    for (const ZI50::TRect& post : getPostBoxes())
        covered += OverlapArea(box, post);
    // The dogs' bubbles (the hotel dog's, a dog lover's dog's, its owners'
    // too), wherever they bark.
    for (const auto& dog : mDogs)
        if (dog->isBarking() && shown(dog->getBubble().get()))
            covered += OverlapArea(box, dog->getBubble()->GetScreenRect(-1));
    for (const auto& group : mCustomerGroups)
        if (const auto dog = group->getDog())
            if (dog->isBarking() && shown(dog->getFoodBubble().get()))
                covered += OverlapArea(box, dog->getFoodBubble()->GetScreenRect(-1));
    for (const auto& group : mCustomerGroups) {
        if (group.get() == ownGroup || !group->getRoom())
            continue;
        if (shown(group->getBubble().get()))
            covered += OverlapArea(box, group->getBubble()->GetScreenRect(0));
        if (shown(group->getHeartsSprite().get()))
            covered += OverlapArea(box, group->getHeartsSprite()->GetScreenRect(-1));
    }
    return covered;
}
