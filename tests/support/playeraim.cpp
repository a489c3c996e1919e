// Where a player aims: the pictures of the level's things (see playeraim.h).
#include "playeraim.h"
#include "cv/sprite.h"
#include "tarrowin/board/obstaclejar.h"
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

namespace aim {

namespace {

// Every picture of a sprite's tree that is drawn now, but the skipped one's.
void growByTree(Frame* frame, const std::shared_ptr<ZI50::TSprite>& sprite, const ZI50::TSprite* skipped)
{
    if (!sprite || sprite.get() == skipped || !sprite->IsVisible())
        return;
    frame->grow(PictureOf(sprite));
    for (const auto& child : sprite->mChildren)
        growByTree(frame, child, skipped);
}

} // namespace

void Frame::grow(const Frame& other)
{
    if (other.empty())
        return;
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

Frame PostPicture(const KItemPost& post)
{
    if (const auto* shelf = dynamic_cast<const KClosetShelf*>(&post))
        return PictureOf(shelf->getItemPicture());
    if (const auto* sw = dynamic_cast<const KSwitchPost*>(&post))
        return PictureOf(sw->getSwitchAnim());
    if (const auto* machine = dynamic_cast<const KBeverageDispenser*>(&post))
        return PictureOf(machine->getMachineAnim());
    if (const auto* radio = dynamic_cast<const KRadio*>(&post))
        return PictureOf(radio->getRadioAnim());
    Frame f;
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

Frame DoorPicture(const KRoom& room)
{
    if (room.getRoomState() == KRoom::kStateLaundry)
        return PictureOf(room.getLaundryMachine());
    return PictureOf(room.getDoor());
}

Frame VasePicture(const KObstacleJar& vase)
{
    const Frame jar = PictureOf(vase.getJarSprite());
    return jar.empty() ? PictureOf(vase.getWaterSprite()) : jar;
}

} // namespace aim
