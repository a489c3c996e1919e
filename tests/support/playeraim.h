// Where a player aims at the things of a level: the middle of what is drawn
// for each of them (its picture's own frame on the screen), never a point
// picked from a touch area; where a figure or a bubble stands over that
// middle, the middle of what is left in sight. The scripted players (the
// autoplayer) and the layout tests tap there; a thing whose picture is not
// drawn now has no aim.
// Depends on the game's posts, guests, rooms and characters.
#pragma once
#include "cv/math.h"
#include <memory>
#include <string>
#include <vector>

class KBuffetTable;
class KCharacter;
class KCustomer;
class KCustomerGroup;
class KGameEntity;
class KGameSprite;
class KItemPost;
class KObstacleJar;
class KRoom;
class KStage;
namespace ZI50 {
class TSprite;
}

namespace aim {

// A screen rectangle (engine pixels, right and bottom outside); empty when
// nothing is drawn.
struct Frame {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int midX() const { return (x0 + x1) / 2; }
    int midY() const { return (y0 + y1) / 2; }
    void grow(const Frame& other);
    bool overlaps(const Frame& o) const { return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    std::string show() const;
};

// The picture of one sprite (its own texture, not its children) as drawn
// now; empty for a hidden sprite, one under a hidden parent, or one
// without a texture.
Frame PictureOf(const std::shared_ptr<ZI50::TSprite>& sprite);

// The columns of a sprite's picture (an animation's frame now) that
// something is drawn in, its clear margins left out (mirrored with the
// picture); the whole picture when its pixels cannot be read.
Frame InkOf(const std::shared_ptr<ZI50::TSprite>& sprite);
// The same, its clear rows left out too: what a text sprite's letters cover.
Frame InkBoxOf(const std::shared_ptr<ZI50::TSprite>& sprite);

// A service post's picture: the shelf's item for the closet's posts, the
// switch for a switch post, the machine for the ice machine, else every
// picture the post draws but its glow.
Frame PostPicture(const KItemPost& post);
// The dish of a buffet slot.
Frame DishPicture(const KBuffetTable& buffet, int slot);
// The front piece of a group's luggage at the counter (the one that
// carries the room number); empty when none lies there.
Frame LuggagePicture(const KCustomerGroup& group);
// A guest's or another walking character's body.
Frame BodyPicture(const KCharacter& character);
// A group as it waits in the lobby queue: its front guest (a player takes
// the group by any guest; the front one is never behind another).
Frame LobbyGroupPicture(const KCustomerGroup& group);
// The request bubble a group shows (empty when hidden).
Frame BubblePicture(const KCustomerGroup& group);
// The clock over a group's door while its wake-up call rings: the burst that
// shakes and flashes round it (any frame but the first, the calm clock with
// its z's that a call waiting to ring shows); empty while the call sleeps or
// no clock is drawn. The clock shows the frame it was last drawn with.
Frame RingingClockPicture(const KCustomerGroup& group);
// A room's door (the laundry's machine).
Frame DoorPicture(const KRoom& room);
// A vase standing in a corridor, or its puddle once fallen.
Frame VasePicture(const KObstacleJar& vase);

// What stands over the board's things and may hide part of them: the
// guests and the bubbles of the groups, the dogs and their bubbles, the
// faces of the staff a switch calls; but those of the group or dog given
// (the thing aimed at, or the group it belongs to).
std::vector<Frame> Figures(const KStage& stage, const KGameEntity* except = nullptr);
// The point a player taps on a picture: its middle, or, where one of the
// figures covers it, the point of the picture nearest the middle that none
// covers (on a grid of a few pixels). False when every point is covered.
bool InSight(const Frame& picture, const std::vector<Frame>& figures, int* x, int* y);

} // namespace aim
