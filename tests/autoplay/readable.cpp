// What a player must read, and what covers or cuts it (see readable.h).
#include "readable.h"
#include "cv/sprite.h"
#include "cv/texture.h"
#include "playeraim.h"
#include "screenrects.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/board/obstaclejar.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customerdog.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/grouplayout.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/dogfoodbag.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/newspaperpost.h"
#include "tarrowin/posts/radio.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/posts/wakeupphone.h"
#include "tarrowin/posts/pillowpost.h"
#include "tarrowin/posts/towelpost.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/effects/progressbar.h"
#include "tarrowin/stage/stage.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"
#include <algorithm>

namespace readable {

namespace {

using screenrects::describe;
using screenrects::overlap;

bool shown(const ZI50::TSprite* s)
{
    return s && s->IsShownOnScreen();
}

bool empty(const ZI50::TRect& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// A post's touch area on the screen: the picture it answers over.
void addPost(std::vector<TShown>& out, const std::string& what, const std::shared_ptr<KGameEntity>& post)
{
    ZI50::TRect area;
    if (post && post->getScreenTouchArea(area))
        out.push_back({what, area});
}

std::vector<TShown> posts(KStage& stage)
{
    std::vector<TShown> out;
    addPost(out, "the mop", stage.mMopPost);
    addPost(out, "the bin", stage.mTrash);
    if (stage.mCloset) {
        addPost(out, "the towels", stage.mCloset->getTowelPost());
        addPost(out, "the pillows", stage.mCloset->getPillowPost());
    }
    addPost(out, "the fruit baskets", stage.mFruitPost);
    addPost(out, "the newspapers", stage.mNewspaperPost);
    addPost(out, "the dog food", stage.mDogFoodBag);
    addPost(out, "the wake-up phone", stage.mWakeUpPhone);
    addPost(out, "the radio", stage.mRadio);
    for (const auto& machine : stage.mBeverageDispensers)
        addPost(out, "the ice machine", machine);
    return out;
}

// The posts the board draws itself, under everything the stage adds (the
// heroine's cart too): the switches, the buffet's dishes, the laundry.
std::vector<TShown> boardPosts(KStage& stage)
{
    std::vector<TShown> out;
    for (const auto& post : stage.mBlackOutSwitches)
        addPost(out, "a power switch", post);
    for (const auto& post : stage.mFireAlarmSwitches)
        addPost(out, "a fire-alarm switch", post);
    if (const auto buffet = stage.getBuffetTable())
        for (int slot = 0; slot < KBuffetTable::kSlots; ++slot)
            if (const auto dish = buffet->getDishSprite(slot))
                if (shown(dish.get()))
                    out.push_back({"a buffet dish", dish->GetScreenRect(0)});
    if (const auto map = stage.getMap())
        for (const auto& room : map->getRooms())
            if (room->getRoomState() == KRoom::kStateLaundry && room->getLaundryMachine())
                out.push_back({"the laundry", room->getLaundryMachine()->GetScreenRect(0)});
    return out;
}

// The digits of a room's number where its label shows them: three digits
// of the label's font, centred on the label's box.
ZI50::TRect numberBox(KGameTextSprite& label)
{
    const ZI50::TRect box = label.GetScreenRect(0);
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const int halfW = label.getSize() * 9 / 10, halfH = label.getSize() / 2;
    return ZI50::TRect(cx - halfW, cy - halfH, cx + halfW, cy + halfH);
}

// Whether a sprite is drawn as a part of the root's tree.
bool drawnUnder(const ZI50::TSprite& sprite, const ZI50::TSprite& root)
{
    for (const ZI50::TSprite* p = &sprite; p; p = p->GetParent())
        if (p == &root)
            return true;
    return false;
}

struct Room {
    std::string name;
    const KRoom* room;
    ZI50::TRect door;
    std::vector<ZI50::TRect> numbers;
    ZI50::TRect stars;
    bool overGuests;  // the number labels are drawn over the guests
};

std::vector<Room> rooms(const KStage& stage)
{
    std::vector<Room> out;
    const auto map = stage.getMap();
    if (!map)
        return out;
    for (const auto& r : map->getRooms()) {
        if (r->getRoomState() == KRoom::kStateLaundry)
            continue;
        const auto labels = r->getLabelEntity();
        bool over = labels && labels->getEntityParent() == stage.mDoorLabelLayer;
        for (const auto& label : {r->getNumberClosed(), r->getNumberOpen(), r->getNumberClosed2(), r->getNumberOpen2()})
            if (label)
                over = over && drawnUnder(*label, *labels->getSprite());
        Room room{"room " + std::to_string(r->getNumber()), r.get(), r->getRoomAreaBox(), NumberBoxes(*r),
                  ZI50::TRect(), over};
        if (shown(r->getStarHolder().get()))
            room.stars = r->getStarHolder()->GetScreenRect(-1);
        out.push_back(room);
    }
    return out;
}

// A group shows what it reads to the player only while it stays somewhere:
// in its room's doorway, waiting there or asking for something.
bool settled(const KCustomerGroup& g)
{
    switch (g.getGroupState().getState()) {
    case KCustomerGroup::kStateLobby:
    case KCustomerGroup::kStateWalkingToRoom:
    case KCustomerGroup::kStateToArea:
    case KCustomerGroup::kStateFromArea:
    case KCustomerGroup::kStateToLounge:
    case KCustomerGroup::kStateFromLounge:
    case KCustomerGroup::kStateLeaving:
        return false;
    default:
        return g.getRoom() != nullptr && !g.isDragging();
    }
}

struct Reads {
    const KRoom* owner;  // null: nobody's (the heroine's cart)
    std::string what;
    ZI50::TRect rect;
};

// A guest drawn standing on its feet: 16 units either side, 80 units tall.
ZI50::TRect figure(const ZI50::TVec2& feet)
{
    return grouplayout::guestFigure(feet);
}

// What a sprite and its shown children draw, their texts aside (a text's
// box is wider than its letters).
ZI50::TRect pictures(ZI50::TSprite& s)
{
    ZI50::TRect r = s.GetScreenRect(0);
    for (const auto& child : s.mChildren) {
        if (!child->IsVisible() || dynamic_cast<KGameTextSprite*>(child.get()))
            continue;
        const ZI50::TRect c = pictures(*child);
        if (empty(c))
            continue;
        if (empty(r))
            r = c;
        r = ZI50::TRect(std::min(r.left, c.left), std::min(r.top, c.top), std::max(r.right, c.right),
                        std::max(r.bottom, c.bottom));
    }
    return r;
}

bool outside(const ZI50::TRect& r)
{
    return r.left < 0 || r.top < 0 || r.right > SCREEN_WIDTH || r.bottom > SCREEN_HEIGHT;
}

// What a sprite draws of its picture now (an animation's frame's ink).
ZI50::TRect inkOf(const std::shared_ptr<ZI50::TSprite>& sprite)
{
    const aim::Frame f = aim::InkBoxOf(sprite);
    return f.empty() ? ZI50::TRect() : ZI50::TRect(f.x0, f.y0, f.x1, f.y1);
}

// The barking dogs as drawn, and their bubbles: the hotel's at their bark
// spots and the dog lovers' before their owners' doors.
std::vector<Reads> barkingDogs(const KStage& stage)
{
    std::vector<Reads> out;
    int n = 0;
    for (const auto& dog : stage.mDogs) {
        ++n;
        if (!dog || !dog->isBarking())
            continue;
        const std::string whose = "hotel dog " + std::to_string(n);
        if (!inkOf(dog->getAnim()).IsEmpty())
            out.push_back({nullptr, whose, inkOf(dog->getAnim())});
        if (shown(dog->getBubble().get()))
            out.push_back({nullptr, whose + "'s bubble", dog->getBubble()->GetScreenRect(-1)});
    }
    for (const auto& g : stage.getCustomerGroups()) {
        const auto dog = g->getDog();
        if (!dog || !dog->isBarking() || !g->getRoom())
            continue;
        const std::string whose = "the dog of room " + std::to_string(g->getRoom()->getNumber());
        if (!inkOf(dog->getAnim()).IsEmpty())
            out.push_back({g->getRoom().get(), whose, inkOf(dog->getAnim())});
        if (shown(dog->getFoodBubble().get()))
            out.push_back({g->getRoom().get(), whose + "'s bubble", dog->getFoodBubble()->GetScreenRect(-1)});
    }
    return out;
}

} // namespace

std::vector<ZI50::TRect> NumberBoxes(const KRoom& room)
{
    std::vector<ZI50::TRect> out;
    for (const auto& label : {room.getNumberClosed(), room.getNumberOpen(), room.getNumberClosed2(),
                              room.getNumberOpen2()})
        if (label && shown(label.get()))
            out.push_back(numberBox(*label));
    return out;
}

bool PostsDrawnOver(KStage& stage, const std::shared_ptr<KGameEntity>& layer)
{
    const auto& children = stage.getChildren();
    const auto at = std::find(children.begin(), children.end(), layer);
    if (at == children.end())
        return false;
    for (const std::shared_ptr<KGameEntity>& post :
         {std::shared_ptr<KGameEntity>(stage.mMopPost), std::shared_ptr<KGameEntity>(stage.mTrash),
          std::shared_ptr<KGameEntity>(stage.mFruitPost), std::shared_ptr<KGameEntity>(stage.mNewspaperPost),
          std::shared_ptr<KGameEntity>(stage.mCloset), std::shared_ptr<KGameEntity>(stage.mWakeUpPhone),
          std::shared_ptr<KGameEntity>(stage.mCustomerContainer)})
        if (post && post->getEntityParent().get() == &stage &&
            std::find(children.begin(), at, post) != at)
            return false;
    return true;
}

std::set<std::string> Faults(KStage& stage)
{
    std::set<std::string> found;
    const std::vector<Room> doors = rooms(stage);
    std::vector<TShown> postBoxes = posts(stage);
    const std::vector<TShown> onBoard = boardPosts(stage);
    postBoxes.insert(postBoxes.end(), onBoard.begin(), onBoard.end());

    // What the settled groups show: bubbles, hearts and clocks read; guests
    // only stand.
    std::vector<Reads> marks, guests;
    for (const auto& g : stage.getCustomerGroups()) {
        if (!settled(*g))
            continue;
        const KRoom* owner = g->getRoom().get();
        const std::string whose = "room " + std::to_string(owner->getNumber()) + "'s ";
        if (shown(g->getBubble().get())) {
            marks.push_back({owner, whose + "bubble", g->getBubble()->GetScreenRect(-1)});
            const ZI50::TRect frame = g->getBubble()->GetScreenRect(0);
            const ZI50::TRect all = pictures(*g->getBubble());
            const int slack = 2;  // a pixel or two of an icon's edge
            if (all.left < frame.left - slack || all.top < frame.top - slack || all.right > frame.right + slack ||
                all.bottom > frame.bottom + slack)
                found.insert(whose + "request picture " + describe(all) + " sticks out of its bubble " +
                             describe(frame));
        }
        if (shown(g->getHeartsSprite().get()))
            marks.push_back({owner, whose + "hearts", g->getHeartsSprite()->GetScreenRect(-1)});
        if (g->getWakeUpClock() && shown(g->getWakeUpClock().get()) && g->getWakeUpBar() &&
            g->getWakeUpBar()->getEntityParent().get() == g.get())
            marks.push_back({owner, whose + "wake-up clock", g->getWakeUpClock()->GetScreenRect(0)});
        for (const auto& guest : g->getCustomers())
            if (guest->getSprite() && shown(guest->getSprite().get()))
                guests.push_back({owner, whose + "guest", figure(guest->getLocationSprite())});
    }
    // The cart while the heroine stands (walking, it passes by).
    std::vector<Reads> carts;
    if (const auto olvi = stage.mOlvi)
        if (olvi->hasCart() && olvi->getDirection() == KCharacter::kDirIdle && olvi->getCartSprite() &&
            shown(olvi->getCartSprite().get()))
            carts.push_back({nullptr, "the cart", olvi->getCartSprite()->GetScreenRect(-1)});

    auto check = [&](const Reads& m, bool againstOwnStars) {
        for (const Room& d : doors) {
            if (d.room == m.owner) {
                if (againstOwnStars && !empty(d.stars) && overlap(m.rect, d.stars))
                    found.insert(m.what + " " + describe(m.rect) + " covers its own room's stars");
                continue;
            }
            if (overlap(m.rect, d.door))
                found.insert(m.what + " " + describe(m.rect) + " covers the door of " + d.name + " " +
                             describe(d.door));
            if (!empty(d.stars) && overlap(m.rect, d.stars))
                found.insert(m.what + " " + describe(m.rect) + " covers the stars of " + d.name);
        }
        for (const TShown& p : postBoxes)
            if (overlap(m.rect, p.rect))
                found.insert(m.what + " " + describe(m.rect) + " covers " + p.what + " " + describe(p.rect));
        for (const Reads& o : marks)
            if (o.owner != m.owner && overlap(m.rect, o.rect))
                found.insert(m.what + " " + describe(m.rect) + " covers " + o.what + " " + describe(o.rect));
        if (outside(m.rect))
            found.insert(m.what + " " + describe(m.rect) + " is cut by the screen's edge");
    };
    for (const Reads& m : marks)
        check(m, m.what.find("hearts") != std::string::npos);
    // A bubble over the guests at another door reads as theirs: over one's
    // middle, not only beside its arm.
    for (const Reads& m : marks)
        if (m.what.find("bubble") != std::string::npos)
            for (const Reads& g : guests) {
                const int middle = (g.rect.left + g.rect.right) / 2;
                if (g.owner != m.owner && overlap(m.rect, g.rect) && m.rect.left < middle && middle < m.rect.right)
                    found.insert(m.what + " " + describe(m.rect) + " stands over " + g.what + " " +
                                 describe(g.rect));
            }
    // The lifts' doors above the lobby, which a barking dog leaves in sight.
    std::vector<TShown> lifts;
    if (const auto map = stage.getMap())
        for (const auto& lift : map->getElevators())
            if (lift && !empty(lift->getShaftOpening(false)))
                lifts.push_back({"a lift's door", lift->getShaftOpening(false)});
    // A barking dog and its bubble leave the posts, the lifts' doors and
    // the other rooms' doors in sight.
    for (const Reads& d : barkingDogs(stage)) {
        for (const TShown& p : postBoxes)
            if (overlap(d.rect, p.rect))
                found.insert(d.what + " " + describe(d.rect) + " covers " + p.what + " " + describe(p.rect));
        for (const TShown& l : lifts)
            if (overlap(d.rect, l.rect))
                found.insert(d.what + " " + describe(d.rect) + " covers " + l.what + " " + describe(l.rect));
        // (Its picture's edge may touch a door's: its frames differ a
        // little in width.)
        for (const Room& r : doors)
            if (r.room != d.owner && overlap(d.rect, r.door) &&
                std::min(d.rect.right, r.door.right) - std::max(d.rect.left, r.door.left) > kScaled(4))
                found.insert(d.what + " " + describe(d.rect) + " covers the door of " + r.name + " " +
                             describe(r.door));
    }
    for (const Reads& g : guests) {
        for (const Room& d : doors)
            if (d.room != g.owner && !d.overGuests)
                for (const ZI50::TRect& n : d.numbers)
                    if (overlap(g.rect, n))
                        found.insert(g.what + " " + describe(g.rect) + " stands over the number of " + d.name);
    }
    // The cart: the board draws it under its doors, and so under everything
    // a player reads (the cart test compares their pixels with and without
    // it); standing, it only keeps on the screen.
    for (const Reads& c : carts)
        if (outside(c.rect))
            found.insert("the cart " + describe(c.rect) + " is cut by the screen's edge");
    // The scene's own pieces: no post nor vase stands before a door, and no
    // vase behind (or before) a post.
    std::vector<TShown> pieces = postBoxes, vases;
    for (const auto& jar : stage.mObstacleJars)
        addPost(vases, "a vase", jar);
    for (const TShown& v : vases)
        for (const TShown& p : postBoxes)
            if (overlap(v.rect, p.rect))
                found.insert("a vase " + describe(v.rect) + " and " + p.what + " " + describe(p.rect) +
                             " stand on each other");
    pieces.insert(pieces.end(), vases.begin(), vases.end());
    for (const TShown& p : pieces)
        for (const Room& d : doors)
            if (overlap(p.rect, d.door))
                found.insert(p.what + " " + describe(p.rect) + " stands before the door of " + d.name + " " +
                             describe(d.door));
    // The doors and the heroine with what she carries lie whole on the
    // screen.
    for (const Room& d : doors) {
        for (const auto& piece : {d.room->getDoorFree(), d.room->getDoorOccupied()})
            if (piece && shown(piece.get()) && outside(piece->GetScreenRect(0)))
                found.insert("the door of " + d.name + " " + describe(piece->GetScreenRect(0)) +
                             " is cut by the screen's edge");
        if (!empty(d.stars) && outside(d.stars))
            found.insert("the stars of " + d.name + " " + describe(d.stars) + " are cut by the screen's edge");
    }
    if (const auto olvi = stage.mOlvi)
        if (olvi->getSprite() && shown(olvi->getSprite().get())) {
            const ZI50::TRect her = olvi->getSprite()->GetScreenRect(-1);
            if (outside(her))
                found.insert("the heroine " + describe(her) + " is cut by the screen's edge");
        }
    return found;
}

} // namespace readable
