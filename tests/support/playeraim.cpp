// Where a player aims: the pictures of the level's things (see playeraim.h).
#include "playeraim.h"
#include "cv/animatedtexture.h"
#include "cv/sprite.h"
#include "tarrowin/board/obstaclejar.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/guests/customerdog.h"
#include "tarrowin/stage/stage.h"
#include "tarrowin/characters/character.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/posts/closetshelf.h"
#include "tarrowin/posts/itempost.h"
#include "tarrowin/posts/radio.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/rooms/room.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace aim {

namespace {

// Every picture of a sprite's tree that is drawn now, but the skipped one's.
void growByTree(Frame* frame, const std::shared_ptr<ZI50::TSprite>& sprite, const ZI50::TSprite* skipped)
{
    // A hidden or skipped sprite ends the descent, so its children are left out with it.
    if (!sprite || sprite.get() == skipped || !sprite->IsVisible())
        return;
    // A sprite without a texture adds nothing here, yet its children are still visited.
    frame->grow(PictureOf(sprite));
    for (const auto& child : sprite->mChildren)
        growByTree(frame, child, skipped);
}

} // namespace

void Frame::grow(const Frame& other)
{
    // An empty frame must not take part in the min and max: the zeros of a default one would pull
    // the corner of (100,100)-(150,150) to the screen's origin.
    if (other.empty())
        return;
    // For the same reason an empty frame takes over the other one whole instead of being merged
    // with it.
    if (empty()) {
        *this = other;
        return;
    }
    x0 = std::min(x0, other.x0), y0 = std::min(y0, other.y0);
    x1 = std::max(x1, other.x1), y1 = std::max(y1, other.y1);
}

std::string Frame::show() const
{
    return "(" + std::to_string(x0) + "," + std::to_string(y0) + ")-(" + std::to_string(x1) + "," +
           std::to_string(y1) + ")";
}

Frame PictureOf(const std::shared_ptr<ZI50::TSprite>& sprite)
{
    Frame f;
    if (!sprite || !sprite->GetTexture() || !sprite->IsShownOnScreen())
        return f;
    const ZI50::TRect r = sprite->GetScreenRect(0);
    if (r.IsEmpty())
        return f;
    f.x0 = r.left, f.y0 = r.top, f.x1 = r.right, f.y1 = r.bottom;
    return f;
}

namespace {

// The rectangle of a sprite's picture (an animation's frame now) that
// something is drawn in, in the picture's own pixels: false when its pixels
// cannot be read or nothing is drawn.
bool inkedPixels(const std::shared_ptr<ZI50::TSprite>& sprite, int* w, int* h, ZI50::TRect* ink)
{
    const std::shared_ptr<ZI50::TTexture> texture = sprite ? sprite->GetTexture() : nullptr;
    // An animation's frame now: its rectangle in the animation's sheet.
    const auto anim = std::dynamic_pointer_cast<ZI50::TAnimatedTexture>(texture);
    // Without a texture the area stays empty, so the size test further down returns before the
    // texture is used.
    ZI50::TRect area = anim ? anim->GetFrameRect(anim->GetCurrentFrame()) : ZI50::TRect();
    if (texture && !anim)
        area = ZI50::TRect(0, 0, (int)texture->GetWidth(), (int)texture->GetHeight());
    *w = area.right - area.left;
    *h = area.bottom - area.top;
    ZI50::TColor32* px = nullptr;
    uint32_t pitch = 0;
    if (*w <= 0 || *h <= 0 || !texture->Lock(&px, &pitch, ZI50::TTexture::kLockReadOnly))
        return false;
    // The bounds start inside out, so last stays below first when no pixel has any alpha.
    int first = *w, last = -1, top = *h, bottom = -1;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (px[(size_t)y * pitch + x].Alpha() > 0) {
                // Pixels are addressed in the whole sheet, but the bounds are kept relative to the
                // frame's own corner.
                first = std::min(first, x - area.left), last = std::max(last, x - area.left);
                top = std::min(top, y - area.top), bottom = std::max(bottom, y - area.top);
            }
    texture->Unlock();
    if (last < first)
        return false;
    // Mirroring swaps the edges as well as their sides: in a picture 10 wide, ink in columns 2 to
    // 4 becomes columns 5 to 7.
    if (sprite->mDrawSpec.mFlags & ZI50::TDrawSpec::kFlipHorizontal)
        std::swap(first, last), first = *w - 1 - first, last = *w - 1 - last;
    *ink = ZI50::TRect(first, top, last + 1, bottom + 1);
    return true;
}

} // namespace

Frame InkOf(const std::shared_ptr<ZI50::TSprite>& sprite)
{
    Frame f = PictureOf(sprite);
    int w = 0, h = 0;
    ZI50::TRect ink;
    if (f.empty() || !inkedPixels(sprite, &w, &h, &ink))
        return f;
    // The picture may be drawn larger or smaller than its pixels. With 20 columns drawn 40 wide
    // the scale is 2, so ink from 5 to 8 covers 10 to 16 from the left edge. Floor and ceil round
    // outwards, so no partly covered column is lost.
    const float scale = (float)(f.x1 - f.x0) / (float)w;
    const int x0 = f.x0;
    f.x0 = x0 + (int)std::floor((float)ink.left * scale);
    f.x1 = x0 + (int)std::ceil((float)ink.right * scale);
    return f;
}

Frame InkBoxOf(const std::shared_ptr<ZI50::TSprite>& sprite)
{
    // InkOf has already narrowed the columns; only the rows are left to do here, measured against
    // the whole picture's height. When the pixels cannot be read, the frame is still the whole
    // picture.
    Frame f = InkOf(sprite);
    int w = 0, h = 0;
    ZI50::TRect ink;
    const Frame whole = PictureOf(sprite);
    if (f.empty() || !inkedPixels(sprite, &w, &h, &ink))
        return f;
    const float scale = (float)(whole.y1 - whole.y0) / (float)h;
    f.y0 = whole.y0 + (int)std::floor((float)ink.top * scale);
    f.y1 = whole.y0 + (int)std::ceil((float)ink.bottom * scale);
    return f;
}

Frame PostPicture(const KItemPost& post)
{
    // Posts of these four types answer with one chosen sprite; only the others reach the walk over
    // the sprite tree below.
    if (const auto* shelf = dynamic_cast<const KClosetShelf*>(&post))
        return PictureOf(shelf->getItemPicture());
    if (const auto* sw = dynamic_cast<const KSwitchPost*>(&post))
        return PictureOf(sw->getSwitchAnim());
    if (const auto* machine = dynamic_cast<const KBeverageDispenser*>(&post))
        return PictureOf(machine->getMachineAnim());
    if (const auto* radio = dynamic_cast<const KRadio*>(&post))
        return PictureOf(radio->getRadioAnim());
    Frame f;
    // The glow is passed on as the sprite to skip, since it would widen the frame beyond the post
    // itself.
    const std::shared_ptr<KGameSprite> glow = post.getHighLightSprite();
    growByTree(&f, post.getMainSprite(), glow.get());
    return f;
}

Frame DishPicture(const KBuffetTable& buffet, int slot)
{
    return PictureOf(buffet.getDishSprite(slot));
}

Frame LuggagePicture(const KCustomerGroup& group)
{
    // The first visible piece decides. If a hidden parent keeps it off the screen, the result is
    // empty and later pieces are not tried.
    for (const auto& piece : group.getLuggageSprites())
        if (piece && piece->IsVisible())
            return PictureOf(piece);
    return Frame();
}

Frame BodyPicture(const KCharacter& character)
{
    return PictureOf(character.getAnim());
}

Frame LobbyGroupPicture(const KCustomerGroup& group)
{
    // The front guest stands nearest the entrance, the first one made.
    return group.getCustomers().empty() ? Frame() : BodyPicture(*group.getCustomers().front());
}

Frame BubblePicture(const KCustomerGroup& group)
{
    return PictureOf(group.getBubble());
}

Frame RingingClockPicture(const KCustomerGroup& group)
{
    const std::shared_ptr<KGameAnimatedSprite> clock = group.getWakeUpClock();
    // Frame 0 is the calm clock, so only a later frame counts as ringing.
    if (!clock || clock->GetCurrentFrame() <= 0)
        return Frame();
    return PictureOf(clock);
}

Frame DoorPicture(const KRoom& room)
{
    if (room.getRoomState() == KRoom::kStateLaundry)
        return PictureOf(room.getLaundryMachine());
    return PictureOf(room.getDoor());
}

Frame VasePicture(const KObstacleJar& vase)
{
    // The jar's frame holds the whole fall, empty above the floor: the vase
    // and its broken foot are drawn in the lower 48 px of it.
    Frame jar = PictureOf(vase.getJarSprite());
    // Once the jar is no longer drawn, the aim moves to the water.
    if (jar.empty())
        return PictureOf(vase.getWaterSprite());
    // A jar frame from 100 to 260 is cut to 212 to 260. One shorter than 48 px keeps its own top.
    jar.y0 = std::max(jar.y0, jar.y1 - 48);
    return jar;
}

std::vector<Frame> Figures(const KStage& stage, const KGameEntity* except)
{
    std::vector<Frame> out;
    const auto add = [&out](const Frame& f) {
        if (!f.empty())
            out.push_back(f);
    };
    for (const auto& group : stage.getCustomerGroups()) {
        // Leaving out a group also leaves out its guests, its bubble and its dog. If except is the
        // dog, only the dog and its food bubble go, and the rest of its group still counts.
        if (!group || group.get() == except)
            continue;
        add(BubblePicture(*group));
        // A ghost is drawn see-through: what lies under it stays in sight.
        for (const auto& guest : group->getCustomers())
            if (guest && group->getType() != CUSTOMER_GHOST)
                add(BodyPicture(*guest));
        if (const auto dog = group->getDog(); dog && dog.get() != except) {
            add(BodyPicture(*dog));
            add(PictureOf(dog->getFoodBubble()));
        }
    }
    for (const auto& dog : stage.mDogs) {
        if (!dog || dog.get() == except)
            continue;
        add(BodyPicture(*dog));
        add(PictureOf(dog->getBubble()));
    }
    // The list holds pointers so that neither container of switches is copied.
    for (const auto* list : {&stage.mBlackOutSwitches, &stage.mFireAlarmSwitches})
        for (const auto& sw : *list)
            if (sw)
                add(PictureOf(sw->getStaffFace()));
    return out;
}

bool InSight(const Frame& picture, const std::vector<Frame>& figures, int* x, int* y)
{
    if (picture.empty())
        return false;
    // Right and bottom edges lie outside a figure, so a point exactly on them is not covered.
    const auto covered = [&figures](int px, int py) {
        for (const Frame& f : figures)
            if (px >= f.x0 && px < f.x1 && py >= f.y0 && py < f.y1)
                return true;
        return false;
    };
    const int mx = picture.midX(), my = picture.midY();
    const int step = 4;
    int best = -1;
    // Points are tried every 4 px, starting 2 px in. A picture at most 2 px wide or high has no
    // grid point, so only its middle can be hit.
    for (int py = picture.y0 + step / 2; py < picture.y1; py += step) {
        for (int px = picture.x0 + step / 2; px < picture.x1; px += step) {
            const int d = std::abs(px - mx) + std::abs(py - my);
            // The cheap distance test comes first and spares the walk over the figures. Since an
            // equal distance does not replace the best, ties go to the upper, then the left point.
            // For a picture (0,0)-(20,20) with a figure over (0,0)-(12,20), the middle (10,10) is
            // covered and (14,10) wins at distance 4.
            if ((best >= 0 && d >= best) || covered(px, py))
                continue;
            best = d, *x = px, *y = py;
        }
    }
    // A free middle overrides whatever the grid found, as it need not lie on the grid.
    if (!covered(mx, my)) {
        *x = mx, *y = my;
        return true;
    }
    // False means no point was stored, so *x and *y still hold what the caller put there.
    return best >= 0;
}

} // namespace aim
