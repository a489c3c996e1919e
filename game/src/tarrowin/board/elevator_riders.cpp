// KElevator: the riders seen in the cabin. Each rider is drawn as itself
// (the heroine standing still in her own look, guests in their own kinds
// and colours), between the cabin's inside and its door, side by side
// around the middle of the cabin when several ride together. A rider is hidden while it rides, so that it
// leaves the scene; the cabin shows it just for its own drawing, and what it
// takes along (the heroine's cart and what she holds) right after it.
// Depends on elevator.h, toskel/media/gamesprite.h, toskel/screenscale.h.
#include "tarrowin/board/elevator.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Riders stand this far apart, closer when many share the cabin, so that
// all of them stay inside it.
const float kRiderStep = 14.0f;
const float kRidersSpan = 30.0f;

// Draws the sprite with its children even while they are hidden, then
// hides again what was hidden.
void drawShown(ZI50::TSprite& sprite, const ZI50::TDrawSpec& parent)
{
    std::vector<ZI50::TSprite*> hidden;
    if (!sprite.IsVisible())
        hidden.push_back(&sprite);
    for (const auto& child : sprite.mChildren)
        if (child && !child->IsVisible())
            hidden.push_back(child.get());
    for (ZI50::TSprite* s : hidden)
        s->SetVisible(true);
    sprite.Draw(parent, -1);
    for (ZI50::TSprite* s : hidden)
        s->SetVisible(false);
}

} // namespace

void KElevator::setRiderLoad(const std::shared_ptr<KGameAnimatedSprite>& rider,
                             std::function<void(const ZI50::TVec2&)> draw)
{
    if (rider)
        mRiderLoads[rider.get()] = std::move(draw);
}

void KElevator::drawRiders(const ZI50::TDrawSpec& cabinSpec, const ZI50::TVec2& shift)
{
    const int count = (int)mRiders.size();
    if (count == 0)
        return;
    const float step =
        count > 1 ? std::min((float)kScaled(kRiderStep), (float)kScaled(kRidersSpan) / (float)(count - 1)) : 0.0f;
    // They stand around the middle of the cabin's inside picture (its
    // place and side differ by venue and wall), on its floor.
    ZI50::TVec2 place = riderPlace() + shift;
    if (mInside && mInside->GetTexture()) {
        const ZI50::TRect inside = mInside->GetRect(cabinSpec, 0);
        place.x = (float)(inside.left + inside.right) / 2.0f;
    }
    const ZI50::TVec2 cabin = cabinSpec.mMatrix.GetTranslation();
    int i = 0;
    for (const auto& rider : mRiders) {
        const float dx = ((float)i - (float)(count - 1) / 2.0f) * step;
        ++i;
        if (!rider)
            continue;
        // Each stands with its feet on the cabin's floor, whichever way it
        // faces (a mirrored sprite keeps an offset of its width from
        // flipping); its own place is left as it was.
        const ZI50::TVec2 at = rider->mDrawSpec.mMatrix.GetTranslation();
        const ZI50::TVec2 feet = place - cabin + ZI50::TVec2(dx, 0);
        rider->mDrawSpec.mMatrix.SetTranslation(feet.x, feet.y);
        drawShown(*rider, cabinSpec);
        rider->mDrawSpec.mMatrix.SetTranslation(at.x, at.y);
        const auto load = mRiderLoads.find(rider.get());
        if (load != mRiderLoads.end() && load->second)
            load->second(cabin + feet);
    }
}
