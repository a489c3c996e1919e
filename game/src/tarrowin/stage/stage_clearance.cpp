// KStage: what a player reads of the scene, for the pieces that choose where
// they stand (a group's bubble and hearts, the heroine's cart): the rooms'
// doors with their numbers and groups, the posts, the shafts' openings, the
// groups' bubbles and hearts, and the screen's edges.
// Depends on stage.h, board/map.h, rooms/room.h, guests, posts.
#include "cv/sprite.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/characters/misteriouslady.h"
#include "tarrowin/characters/torvek.h"
#include "tarrowin/characters/drimsa.h"
#include "tarrowin/guests/customerdog.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/grouplayout.h"
#include "tarrowin/hud/gamehud.h"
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
#include "toskel/media/textsprite.h"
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

long coveredShown(const ZI50::TRect& box, const std::shared_ptr<ZI50::TSprite>& sprite, int depth)
{
    return sprite && sprite->IsShownOnScreen() ? (long)OverlapArea(box, sprite->GetScreenRect(depth)) : 0;
}

// The digits a room's number label draws: three of its font's size, centred
// on the label's box (which is wider than its letters).
ZI50::TRect digitsBox(KGameTextSprite& label)
{
    const ZI50::TRect box = label.GetScreenRect(0);
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const int halfW = label.getSize() * 9 / 10, halfH = label.getSize() / 2;
    return ZI50::TRect(cx - halfW, cy - halfH, cx + halfW, cy + halfH);
}

// Grows r by what the sprite and its shown children draw, skipped's tree
// left out.
void growByPictures(ZI50::TRect* r, const std::shared_ptr<ZI50::TSprite>& sprite, const ZI50::TSprite* skipped)
{
    if (!sprite || sprite.get() == skipped || !sprite->IsVisible())
        return;
    const ZI50::TRect own = sprite->GetTexture() ? sprite->GetScreenRect(0) : ZI50::TRect();
    if (!own.IsEmpty())
        *r = r->IsEmpty() ? own
                          : ZI50::TRect(std::min(r->left, own.left), std::min(r->top, own.top),
                                        std::max(r->right, own.right), std::max(r->bottom, own.bottom));
    for (const auto& child : sprite->mChildren)
        growByPictures(r, child, skipped);
}

} // namespace

std::vector<ZI50::TRect> KStage::postPictures() const
{
    std::vector<std::shared_ptr<KItemPost>> posts = {mMopPost,     mTrash,     mFruitPost, mNewspaperPost,
                                                     mDogFoodBag,  mWakeUpPhone, mRadio};
    if (mCloset) {
        posts.push_back(mCloset->getTowelPost());
        posts.push_back(mCloset->getPillowPost());
    }
    posts.insert(posts.end(), mBeverageDispensers.begin(), mBeverageDispensers.end());
    posts.insert(posts.end(), mBlackOutSwitches.begin(), mBlackOutSwitches.end());
    posts.insert(posts.end(), mFireAlarmSwitches.begin(), mFireAlarmSwitches.end());
    std::vector<ZI50::TRect> out;
    for (const auto& post : posts) {
        if (!post || !post->getEntityParent() || !shown(post->getMainSprite().get()))
            continue;
        ZI50::TRect r;
        growByPictures(&r, post->getMainSprite(), post->getHighLightSprite().get());
        // A little round it: the letters' outline draws past their measure.
        const int clear = kScaled(2);
        if (!r.IsEmpty())
            out.push_back(ZI50::TRect(r.left - clear, r.top - clear, r.right + clear, r.bottom + clear));
    }
    return out;
}

std::vector<ZI50::TRect> KStage::signPictures() const
{
    std::vector<ZI50::TRect> out;
    if (mMap)
        for (const auto& area : mMap->getRecreationAreas())
            if (area && shown(area->doorway.get()))
                out.push_back(area->doorway->GetScreenRect(0));
    return out;
}

std::vector<ZI50::TRect> KStage::characterFigures() const
{
    std::vector<std::shared_ptr<KGameEntity>> figures = {mOlvi, mTorvek, mDrimsa, mMisteriousLady};
    figures.insert(figures.end(), mDogs.begin(), mDogs.end());
    for (const auto& group : mCustomerGroups) {
        for (const auto& guest : group->getCustomers())
            figures.push_back(guest);
        if (const auto dog = group->getDog())
            figures.push_back(dog);
    }
    std::vector<ZI50::TRect> out;
    for (const auto& figure : figures)
        if (figure && shown(figure->getSprite().get())) {
            const ZI50::TRect r = figure->getSprite()->GetScreenRect(-1);
            if (!r.IsEmpty())
                out.push_back(r);
        }
    return out;
}

bool KStage::floorRowsAt(ZI50::TVec2 point, float* top, float* bottom) const
{
    if (!mMap || mMap->getTopology().empty())
        return false;
    // A floor's beam, under the line its feet stand on.
    const float beam = (float)kScaled(25);
    float above = 0;
    for (int floor = 3; floor >= 0; --floor) {
        const ZI50::TVec2 foot = mMap->calculatePosition(floor, mMap->getLocXGrid(floor, (int)point.x));
        if (foot.y <= 0)
            continue;
        if (point.y <= foot.y + beam) {
            *top = above;
            *bottom = foot.y + beam;
            return true;
        }
        above = foot.y + beam;
    }
    return false;
}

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

bool KStage::isOnPost(int x, int y) const
{
    const ZI50::TPoint at(x, y);
    const std::vector<ZI50::TRect> posts = getPostBoxes();
    return std::any_of(posts.begin(), posts.end(), [&](const ZI50::TRect& r) { return r.Contains(at); });
}

long KStage::coveredUnderPosts(const ZI50::TRect& box) const
{
    long covered = 0;
    // Every post: the board's are drawn under the cart, and a cart behind
    // the others still crowds their pictures.
    for (const ZI50::TRect& post : getPostBoxes())
        covered += OverlapArea(box, post);
    // A shaft's opening above the lobby, where the cabin runs: a cart there
    // would stand in the lift (the wall beside it is free). In the lobby it
    // stands before the lift's door.
    if (mMap)
        for (const auto& lift : mMap->getElevators())
            covered += OverlapArea(box, lift->getShaftOpening(false));
    return covered;
}

long KStage::coveredOfRoom(const ZI50::TRect& box, const KRoom& room) const
{
    long covered = OverlapArea(box, room.getRoomAreaBox());
    covered += coveredShown(box, room.getPlate(), 0);
    covered += coveredShown(box, room.getStarHolder(), -1);
    // The door opens and closes: its numbers both ways.
    for (const auto& label : {room.getNumberClosed(), room.getNumberOpen(), room.getNumberClosed2(),
                              room.getNumberOpen2()})
        if (label && label->GetTexture())
            covered += OverlapArea(box, digitsBox(*label));
    const std::shared_ptr<KCustomerGroup> group = room.getCurrentCustomer();
    if (!group)
        return covered;
    covered += coveredShown(box, group->getBubble(), 0);
    covered += coveredShown(box, group->getHeartsSprite(), -1);
    for (const auto& guest : group->getCustomers())
        if (guest && guest->getSprite() && guest->getSprite()->IsShownOnScreen())
            covered += OverlapArea(box, grouplayout::guestFigure(guest->getLocationSprite()));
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

void KStage::coveredAtRest(const ZI50::TRect& box, long* hard, long* mid, long* soft) const
{
    const ZI50::TRect screen(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    long h = (long)(box.right - box.left) * (box.bottom - box.top) - OverlapArea(box, screen);
    long m = 0, s = 0;
    for (const ZI50::TRect& post : getPostBoxes())
        h += OverlapArea(box, post);
    if (mMap)
        for (const auto& room : mMap->getRooms()) {
            h += coveredShown(box, room->getForbiddenSign(), -1);
            if (const auto sign = room->getSignEntity())
                h += coveredShown(box, sign->getSprite(), -1);
            s += coveredShown(box, room->getPlate(), 0);
            s += coveredShown(box, room->getStarHolder(), -1);
            for (const auto& label : {room->getNumberClosed(), room->getNumberOpen(), room->getNumberClosed2(),
                                      room->getNumberOpen2()})
                if (label && shown(label.get()))
                    s += OverlapArea(box, digitsBox(*label));
        }
    for (const auto& dog : mDogs)
        if (dog->isBarking())
            h += coveredShown(box, dog->getBubble(), -1);
    for (const auto& group : mCustomerGroups) {
        m += coveredShown(box, group->getBubble(), 0);
        m += coveredShown(box, group->getHeartsSprite(), -1);
        h += coveredShown(box, group->getWakeUpClock(), 0);
        if (const auto dog = group->getDog())
            if (dog->isBarking())
                h += coveredShown(box, dog->getFoodBubble(), -1);
    }
    *hard = h;
    *mid = m;
    *soft = s;
}

std::vector<ZI50::TRect> KStage::lobbyReading() const
{
    std::vector<ZI50::TRect> shownHere;
    for (const auto& group : mCustomerGroups) {
        // The luggage left at the counter, its front piece labelled.
        for (const auto& piece : group->getLuggageSprites())
            if (shown(piece.get()))
                shownHere.push_back(piece->GetScreenRect(-1));
        if (group->getRoom())
            continue;
        if (shown(group->getHeartsSprite().get()))
            shownHere.push_back(group->getHeartsSprite()->GetScreenRect(-1));
        for (const auto& guest : group->getCustomers())
            if (guest && guest->getSprite() && shown(guest->getSprite().get()))
                shownHere.push_back(grouplayout::guestFigure(guest->getLocationSprite()));
    }
    return shownHere;
}

float KStage::scoreBarTop() const
{
    float top = (float)SCREEN_HEIGHT;
    if (!mHud)
        return top;
    // The panel and what stands on it (the meter and the clock rise over
    // its edge).
    for (const std::shared_ptr<ZI50::TSprite>& piece :
         {std::shared_ptr<ZI50::TSprite>(mHud->getPanel()), std::shared_ptr<ZI50::TSprite>(mHud->getScoreMeter()),
          std::shared_ptr<ZI50::TSprite>(mHud->getDayClock())})
        if (shown(piece.get())) {
            const ZI50::TRect r = piece->GetScreenRect(0);
            if (r.bottom > r.top)
                top = std::min(top, (float)r.top);
        }
    return top;
}
