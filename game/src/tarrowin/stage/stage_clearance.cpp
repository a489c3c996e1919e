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
#include "tarrowin/stage/stage_covermemo.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"
#include <algorithm>

namespace {

using ZI50::OverlapArea;

// A post's touch area on the screen, from its sprite's corner.
void addPost(std::vector<ZI50::TRect>& out, const std::shared_ptr<KGameEntity>& post)
{
    // A null post, or one whose getScreenTouchArea returns false, adds no box, so callers hand
    // over their members unchecked.
    ZI50::TRect area;
    if (post && post->getScreenTouchArea(area))
        out.push_back(area);
}

// Null counts as not shown, so callers can pass a getter's result straight in.
bool shown(const ZI50::TSprite* s)
{
    return s && s->IsShownOnScreen();
}

// The digits a room's number label draws: three of its font's size, centred
// on the label's box (which is wider than its letters).
ZI50::TRect digitsBox(KGameTextSprite& label)
{
    const ZI50::TRect box = label.GetScreenRect(0);
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    // Three digits at 0.6 of the font size each make a width of 1.8 sizes, so 9/10 lies on either
    // side of the centre: a size of 20 gives a box 36 wide and 20 high. The multiplication comes
    // before the integer division, which would otherwise round 9 / 10 down to 0.
    const int halfW = label.getSize() * 9 / 10, halfH = label.getSize() / 2;
    return ZI50::TRect(cx - halfW, cy - halfH, cx + halfW, cy + halfH);
}

// Grows r by what the sprite and its shown children draw, skipped's tree
// left out.
void growByPictures(ZI50::TRect* r, const std::shared_ptr<ZI50::TSprite>& sprite, const ZI50::TSprite* skipped)
{
    // An invisible sprite ends the descent, so children that are themselves visible are left out
    // along with it.
    if (!sprite || sprite.get() == skipped || !sprite->IsVisible())
        return;
    // A sprite without a texture is a mere holder: it adds nothing of its own, but its children
    // are still measured below.
    const ZI50::TRect own = sprite->GetTexture() ? sprite->GetScreenRect(0) : ZI50::TRect();
    // The first picture replaces an empty r instead of being joined to it. Joined to a box of
    // zeros, a picture at (300, 200, 340, 260) would stretch to (0, 0, 340, 260).
    if (!own.IsEmpty())
        *r = r->IsEmpty() ? own
                          : ZI50::TRect(std::min(r->left, own.left), std::min(r->top, own.top),
                                        std::max(r->right, own.right), std::max(r->bottom, own.bottom));
    for (const auto& child : sprite->mChildren)
        growByPictures(r, child, skipped);
}

} // namespace

// Measures what the posts draw, where getPostBoxes takes their touch areas. Buffet dishes and
// laundry machines are not in this list.
std::vector<ZI50::TRect> KStage::postPictures() const
{
    // Entries may be null, as not each level need have every post; the loop below drops them.
    std::vector<std::shared_ptr<KItemPost>> posts = {mMopPost,     mTrash,     mFruitPost, mNewspaperPost,
                                                     mDogFoodBag,  mWakeUpPhone, mRadio};
    // The towel and pillow posts are reached through the closet, so without one there is nothing
    // to ask.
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
        // The highlight's tree is skipped so that the box keeps its size whether or not the post
        // is lit up.
        growByPictures(&r, post->getMainSprite(), post->getHighLightSprite().get());
        // A little round it: the letters' outline draws past their measure.
        const int clear = kScaled(2);
        // Emptiness is tested before the margin is added: a box of zeros grown by 2 on each side
        // would pass for a real one of 4 by 4 at the screen's corner.
        if (!r.IsEmpty())
            out.push_back(ZI50::TRect(r.left - clear, r.top - clear, r.right + clear, r.bottom + clear));
    }
    return out;
}

// Boxes of the recreation areas' doorways that are on the screen now; without a map the list is
// empty.
std::vector<ZI50::TRect> KStage::signPictures() const
{
    std::vector<ZI50::TRect> out;
    if (mMap)
        for (const auto& area : mMap->getRecreationAreas())
            if (area && shown(area->doorway.get()))
                out.push_back(area->doorway->GetScreenRect(0));
    return out;
}

// The boxes carry no owner: a caller that is itself one of these figures finds its own box in the
// list too.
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

// Finds the band of rows holding the point, trying the floors from the top of the screen down.
// Bands join without gaps, as each starts where the one above ended. With a beam of 25 and feet at
// 150 and 290, a point at 170 gets rows 0 to 175 and one at 200 gets 175 to 315. When the result
// is false, top and bottom are left untouched, so the caller must check it before reading them.
bool KStage::floorRowsAt(ZI50::TVec2 point, float* top, float* bottom) const
{
    if (!mMap || mMap->getTopology().empty())
        return false;
    // A floor's beam, under the line its feet stand on.
    const float beam = (float)kScaled(25);
    float above = 0;
    for (int floor = 3; floor >= 0; --floor) {
        // The foot line is looked up at the grid column under the point's x, since the position
        // depends on both floor and column.
        const ZI50::TVec2 foot = mMap->calculatePosition(floor, mMap->getLocXGrid(floor, (int)point.x));
        // A floor with no usable position is passed over without moving above, so the next floor's
        // band takes in its rows.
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

// Touch areas of the posts, plus the shown dishes and the laundry machines. The order matters:
// what belongs to the board comes first, so that onBoard can end the list early.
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
    // A laundry room's machine works as a post here; coveredReading relies on this, as it leaves
    // laundry rooms out of its own room list.
    if (mMap)
        for (const auto& room : mMap->getRooms())
            if (room->getRoomState() == KRoom::kStateLaundry && room->getLaundryMachine())
                out.push_back(room->getLaundryMachine()->GetScreenRect(0));
    // From here on come the posts that a caller asking for the board's alone must not get.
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

// Gathers the boxes anew on each call, outside the memo, so the answer follows posts that come and
// go.
bool KStage::isOnPost(int x, int y) const
{
    const ZI50::TPoint at(x, y);
    const std::vector<ZI50::TRect> posts = getPostBoxes();
    return std::any_of(posts.begin(), posts.end(), [&](const ZI50::TRect& r) { return r.Contains(at); });
}

namespace {

// Boxes that overlap one another are counted once each, so the sum measures crowding rather than
// area: two equal boxes that both cover 40 pixels give 80, and the result may exceed the box's own
// size.
long sumOverlaps(const ZI50::TRect& box, const std::vector<ZI50::TRect>& boxes)
{
    long covered = 0;
    for (const ZI50::TRect& r : boxes)
        covered += (long)OverlapArea(box, r);
    return covered;
}

// What of box leaves the screen.
long offScreen(const ZI50::TRect& box)
{
    const ZI50::TRect screen(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    // The box's area less its part on the screen: a box 100 by 50 with 20 columns past the left
    // edge gives 5000 - 4000 = 1000.
    return (long)(box.right - box.left) * (box.bottom - box.top) - (long)OverlapArea(box, screen);
}

// The depth goes on to GetScreenRect as it is; a null or hidden sprite adds nothing.
void addShownBox(std::vector<ZI50::TRect>& out, const std::shared_ptr<ZI50::TSprite>& sprite, int depth)
{
    if (sprite && sprite->IsShownOnScreen())
        out.push_back(sprite->GetScreenRect(depth));
}

// The digits of a room's number labels, the door closed and open; with
// shownOnly, only the labels shown now, else every label with letters.
void addDigits(std::vector<ZI50::TRect>& out, const KRoom& room, bool shownOnly)
{
    // Without shownOnly a texture is test enough, so the number on the door's hidden side counts
    // too.
    for (const auto& label :
         {room.getNumberClosed(), room.getNumberOpen(), room.getNumberClosed2(), room.getNumberOpen2()})
        if (label && (shownOnly ? shown(label.get()) : label->GetTexture() != nullptr))
            out.push_back(digitsBox(*label));
}

} // namespace

// Holds are counted, so they may nest: the lists survive until the last one is released. While
// held, the covered answers come from kept lists and don't follow moving sprites, so a hold should
// span one round of comparisons and be paired with its release.
void KStage::holdCover(bool on) const
{
    // The floor at 0 keeps a surplus release from leaving the count at -1, where the next hold
    // would bring it to 0 and keep nothing.
    mCoverHolds = std::max(0, mCoverHolds + (on ? 1 : -1));
    if (mCoverHolds == 0)
        mCoverMemo.reset();
}

// The stage owns the memo. Unheld, the next call replaces it and leaves an earlier pointer
// dangling, so each method below fetches it once and must not call another covered method while
// using it.
KStage::CoverMemo* KStage::coverMemo() const
{
    // Unheld, each answer measures afresh.
    if (mCoverHolds == 0 || !mCoverMemo)
        mCoverMemo = std::make_shared<CoverMemo>();
    return mCoverMemo.get();
}

long KStage::coveredUnderPosts(const ZI50::TRect& box) const
{
    CoverMemo* memo = coverMemo();
    // A separate flag marks the list as gathered, because an empty list can be a valid answer.
    if (!memo->haveUnder) {
        // Every post: the board's are drawn under the cart, and a cart
        // behind the others still crowds their pictures.
        memo->under = getPostBoxes();
        // A shaft's opening above the lobby, where the cabin runs: a cart
        // there would stand in the lift (the wall beside it is free). In the
        // lobby it stands before the lift's door.
        if (mMap)
            for (const auto& lift : mMap->getElevators())
                memo->under.push_back(lift->getShaftOpening(false));
        memo->haveUnder = true;
    }
    return sumOverlaps(box, memo->under);
}

long KStage::coveredOfRoom(const ZI50::TRect& box, const KRoom& room) const
{
    // Lists are kept per room, keyed by the room's address, so a room must outlive the hold.
    CoverMemo* memo = coverMemo();
    auto kept = std::find_if(memo->ofRoom.begin(), memo->ofRoom.end(),
                             [&](const auto& entry) { return entry.first == &room; });
    if (kept == memo->ofRoom.end()) {
        // The whole room area is the base; a plate, number or guest lying inside it is added on
        // top, so covering one costs more than covering bare wall.
        std::vector<ZI50::TRect> boxes = {room.getRoomAreaBox()};
        addShownBox(boxes, room.getPlate(), 0);
        addShownBox(boxes, room.getStarHolder(), -1);
        // The door opens and closes: its numbers both ways.
        addDigits(boxes, room, false);
        if (const std::shared_ptr<KCustomerGroup> group = room.getCurrentCustomer()) {
            addShownBox(boxes, group->getBubble(), 0);
            addShownBox(boxes, group->getHeartsSprite(), -1);
            for (const auto& guest : group->getCustomers())
                if (guest && guest->getSprite() && guest->getSprite()->IsShownOnScreen())
                    boxes.push_back(grouplayout::guestFigure(guest->getLocationSprite()));
        }
        memo->ofRoom.emplace_back(&room, std::move(boxes));
        // Adding an entry may move the stored ones, so the iterator is taken afresh; the new entry
        // is the last.
        kept = memo->ofRoom.end() - 1;
    }
    return sumOverlaps(box, kept->second);
}

// Covered reading matter of others: the asker's own room and group are let off. Owners are stored
// with the boxes rather than filtered while gathering, so one kept list serves different askers.
long KStage::coveredReading(const ZI50::TRect& box, const KRoom* own, const KCustomerGroup* ownGroup) const
{
    CoverMemo* memo = coverMemo();
    if (!memo->haveReading) {
        auto& out = memo->reading;
        if (mMap)
            for (const auto& room : mMap->getRooms())
                if (room->getRoomState() != KRoom::kStateLaundry)
                    out.push_back({room->getRoomAreaBox(), room.get()});
        for (const ZI50::TRect& post : getPostBoxes())
            out.push_back({post, nullptr});
        // The dogs' bubbles (the hotel dog's, a dog lover's dog's, its
        // owners' too), wherever they bark.
        for (const auto& dog : mDogs)
            if (dog->isBarking() && shown(dog->getBubble().get()))
                out.push_back({dog->getBubble()->GetScreenRect(-1), nullptr});
        for (const auto& group : mCustomerGroups)
            if (const auto dog = group->getDog())
                if (dog->isBarking() && shown(dog->getFoodBubble().get()))
                    out.push_back({dog->getFoodBubble()->GetScreenRect(-1), nullptr});
        // Groups without a room are passed over here; lobbyReading covers their hearts and
        // figures.
        for (const auto& group : mCustomerGroups) {
            if (!group->getRoom())
                continue;
            if (shown(group->getBubble().get()))
                out.push_back({group->getBubble()->GetScreenRect(0), group.get()});
            if (shown(group->getHeartsSprite().get()))
                out.push_back({group->getHeartsSprite()->GetScreenRect(-1), group.get()});
        }
        memo->haveReading = true;
    }
    // What leaves the screen counts as covered.
    long covered = offScreen(box);
    // The test for no owner comes first: a caller passing null for own or ownGroup would otherwise
    // match the posts and dogs' bubbles, and they would drop out of the sum.
    for (const CoverMemo::Owned& r : memo->reading)
        if (!r.owner || (r.owner != own && r.owner != ownGroup))
            covered += (long)OverlapArea(box, r.box);
    return covered;
}

// Splits the cover into three sums for the caller to weigh: hard for posts, signs, clocks, barking
// dogs' bubbles and what leaves the screen, mid for groups' bubbles and hearts, soft for plates,
// stars and numbers. No owner is let off here, unlike in coveredReading. The three pointers are
// written unconditionally and must not be null.
void KStage::coveredAtRest(const ZI50::TRect& box, long* hard, long* mid, long* soft) const
{
    CoverMemo* memo = coverMemo();
    if (!memo->haveRest) {
        std::vector<ZI50::TRect>& h = memo->restHard;
        std::vector<ZI50::TRect>& m = memo->restMid;
        std::vector<ZI50::TRect>& s = memo->restSoft;
        // This assigns the whole list, so it has to come before the boxes appended to h below.
        h = getPostBoxes();
        if (mMap)
            for (const auto& room : mMap->getRooms()) {
                addShownBox(h, room->getForbiddenSign(), -1);
                if (const auto sign = room->getSignEntity())
                    addShownBox(h, sign->getSprite(), -1);
                addShownBox(s, room->getPlate(), 0);
                addShownBox(s, room->getStarHolder(), -1);
                // At rest the numbers count as the door stands now, where coveredOfRoom takes both
                // its sides.
                addDigits(s, *room, true);
            }
        for (const auto& dog : mDogs)
            if (dog->isBarking())
                addShownBox(h, dog->getBubble(), -1);
        // Groups still without a room are included.
        for (const auto& group : mCustomerGroups) {
            addShownBox(m, group->getBubble(), 0);
            addShownBox(m, group->getHeartsSprite(), -1);
            addShownBox(h, group->getWakeUpClock(), 0);
            if (const auto dog = group->getDog())
                if (dog->isBarking())
                    addShownBox(h, dog->getFoodBubble(), -1);
        }
        memo->haveRest = true;
    }
    *hard = offScreen(box) + sumOverlaps(box, memo->restHard);
    *mid = sumOverlaps(box, memo->restMid);
    *soft = sumOverlaps(box, memo->restSoft);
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

// Rows grow downwards, so the highest edge is the smallest top: a panel at 540 with a meter rising
// to 520 gives 520. With no HUD, or none of its pieces shown, the answer is the screen's height,
// as if no bar were there.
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
            // A piece without height is ignored; an empty box with its top at 0 would put the
            // bar's edge at the top of the screen.
            if (r.bottom > r.top)
                top = std::min(top, (float)r.top);
        }
    return top;
}
