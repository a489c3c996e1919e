// KElevator: where a shaft ends at its top. A lift whose highest stop lies
// below the board's top floor ends under the corridor of the floor above:
// that corridor's floor runs across the lift's column, and whoever walks
// there passes in front of its wall, not over the shaft's hole. The holes'
// and door frames' pictures reach higher than one floor, so above that
// floor's front edge nothing of the shaft is drawn, and its opening stops
// there. The cabin rises above the edge at that stop, as every cabin
// reaches into the floor above its stop: it is drawn whole.
// Depends on elevator.h, map.h, cv/renderer.h.
#include "cv/renderer.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <climits>
#include <cmath>

namespace {
// Design units the door frames stand out of the cabin's inside picture on
// each side (as the shaft's band counts them without their pixels).
const float kFrameMargin = 6.5f;
} // namespace

int KElevator::shaftCeiling() const
{
    const std::shared_ptr<KMap> map = getMap();
    if (!map || mFloors.empty())
        return INT_MIN;
    const int top = *std::max_element(mFloors.begin(), mFloors.end());
    if (top >= KMap::FLOOR_COUNT - 1)
        return INT_MIN;
    const ZI50::TRect inside = insideWhereDrawn();
    if (inside.IsEmpty())
        return INT_MIN;
    // The floor above ends, on the screen, where the band of the lift's
    // highest stop begins: at each column the shaft spans, the lowest of
    // those (on a sloping run the corridor's edge falls across the shaft).
    const float margin = (float)kScaled(kFrameMargin);
    const float x0 = map->calculatePosition(top, 0).x;
    const float w = KMap::TOPOLOGY_SIZE_COLUMN;
    const int first = (int)std::floor(((float)inside.left - margin - x0) / w);
    const int last = (int)std::floor(((float)inside.right + margin - x0) / w);
    int ceiling = INT_MIN;
    for (int column = first; column <= last; ++column) {
        const ZI50::TVec2 p = map->calculatePosition(top, column);
        // A column off the runs answers the board's corner: not a floor.
        if (std::fabs(p.x - (x0 + (float)column * w)) > w)
            continue;
        ceiling = std::max(ceiling, (int)std::lround(p.y));
    }
    return ceiling;
}

void KElevator::drawUnderCeiling(const std::function<void()>& draw) const
{
    const int ceiling = shaftCeiling();
    ZI50::TRenderer* renderer = ZI50::TRenderer::PeekInstance();
    const ZI50::TURect base = renderer ? renderer->GetClippingRectangle() : ZI50::TURect();
    if (ceiling == INT_MIN || base.Width() <= 0 || base.Height() <= 0) {
        draw();
        return;
    }
    const ZI50::TURect clip(base.left, std::max(base.top, ceiling), base.right, base.bottom);
    if (clip.top >= clip.bottom)
        return;
    renderer->PushClippingRectangle(clip);
    draw();
    renderer->PopClippingRectangle();
}
