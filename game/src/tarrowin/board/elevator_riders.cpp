// KElevator: the riders seen in the cabin. Each rider is drawn as itself
// (the heroine standing still in her own look, guests in their own kinds
// and colours), between the cabin's inside and its door, side by side
// around the middle of the cabin when several ride together. A rider is hidden while it rides, so that it
// leaves the scene; the cabin shows it just for its own drawing, and what it
// takes along: her cart behind her and what she holds right after her, all
// of it within the cabin's inside picture.
// Depends on elevator.h, toskel/media/gamesprite.h, toskel/screenscale.h.
#include "cv/renderer.h"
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

// Draws with the renderer's clip narrowed to box (screen pixels: the board
// fills the window); without a renderer, draws as is.
template <typename Draw>
void drawWithin(const ZI50::TRect& box, Draw draw)
{
    ZI50::TRenderer* renderer = ZI50::TRenderer::PeekInstance();
    if (!renderer || box.IsEmpty()) {
        draw();
        return;
    }
    const ZI50::TURect base = renderer->GetClippingRectangle();
    const ZI50::TURect clip(std::max(base.left, box.left), std::max(base.top, box.top),
                            std::min(base.right, box.right), std::min(base.bottom, box.bottom));
    if (clip.left >= clip.right || clip.top >= clip.bottom)
        return;
    renderer->PushClippingRectangle(clip);
    draw();
    renderer->PopClippingRectangle();
}

} // namespace

void KElevator::setRiderLoad(const std::shared_ptr<KGameAnimatedSprite>& rider, RiderLoad draw)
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
    ZI50::TRect inside;
    if (mInside && mInside->GetTexture()) {
        inside = mInside->GetRect(cabinSpec, 0);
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
        const auto found = mRiderLoads.find(rider.get());
        const RiderLoad load = found != mRiderLoads.end() ? found->second : RiderLoad();
        // The rider and what it takes along are seen inside the cabin only.
        drawWithin(inside, [&] {
            if (load)
                load(cabin + feet, true, inside);
            rider->mDrawSpec.mMatrix.SetTranslation(feet.x, feet.y);
            drawShown(*rider, cabinSpec);
            rider->mDrawSpec.mMatrix.SetTranslation(at.x, at.y);
            if (load)
                load(cabin + feet, false, inside);
        });
    }
}
