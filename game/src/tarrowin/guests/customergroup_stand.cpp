// KCustomerGroup: where its guests are drawn while they stand at their door.
// Their board spots run on from three columns right of the door's column:
// at a narrow door the last of a party stood past the door's edge, over the
// post or the lift's door beside it. Drawn, such a party moves along or
// closes up until it stands clear of the posts and the lifts beside it; their
// board spots, and so their walks and times, stay.
// Depends on customergroup.h, customer.h, grouplayout.h, board/map.h,
// rooms/room.h, level/stageservices.h.
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/grouplayout.h"
#include "tarrowin/level/stageservices.h"
#include "tarrowin/rooms/room.h"
#include "toskel/screenscale.h"
#include <cmath>

namespace {

struct StandingGuest {
    std::shared_ptr<KCustomer> guest;
    ZI50::TVec2 board;  // its feet at its board spot
    float slope;        // the floor's rise per pixel to the right there
};

// How far the party may stand from its board spots, and how much closer
// together it may stand.
int standReachPx() { return kScaled(60); }
const float kStandSpacings[3] = {1.0f, 0.85f, 0.7f};

long standArea(const ZI50::TRect& r)
{
    return r.IsEmpty() ? 0 : (long)r.Width() * r.Height();
}

// What standing there costs: over a post or a lift's door, or off the
// screen. A party that hides neither stays where it walked to: drawn closer
// to its door's middle, its left guest's face went under its own request
// bubble, which keeps clear of the door's number.
long standCost(const KStageServices& stage, const std::vector<ZI50::TRect>& figures)
{
    const ZI50::TRect screen(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    long hard = 0;
    for (const ZI50::TRect& f : figures)
        hard += stage.coveredUnderPosts(f) + standArea(f) - ZI50::OverlapArea(f, screen);
    return 1000 * hard;
}

} // namespace

void KCustomerGroup::standClearAtDoor()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KMap> map = stage ? stage->getMap() : nullptr;
    if (!map || !mRoom || mCustomers.empty())
        return;
    std::vector<StandingGuest> party;
    float middle = 0.0f;
    for (const auto& guest : mCustomers) {
        const ZI50::TVec2 g = guest->getLocationGrid();
        const ZI50::TVec2 at = guest->getMapLocation(g);
        const ZI50::TVec2 left = guest->getMapLocation(ZI50::TVec2(g.x, g.y - 1));
        const ZI50::TVec2 right = guest->getMapLocation(ZI50::TVec2(g.x, g.y + 1));
        const float run = right.x - left.x;
        party.push_back({guest, at, run > 0.0f ? (right.y - left.y) / run : 0.0f});
        middle += at.x / (float)mCustomers.size();
    }
    const int reach = standReachPx(), step = std::max(1, kScaled(2));
    long best = -1;
    std::vector<float> chosen(party.size(), 0.0f);
    std::vector<float> shifts(party.size());
    std::vector<ZI50::TRect> figures(party.size());
    for (float spacing : kStandSpacings)
        for (int dx = -reach; dx <= reach; dx += step) {
            for (size_t i = 0; i < party.size(); ++i) {
                shifts[i] = middle + (party[i].board.x - middle) * spacing + (float)dx - party[i].board.x;
                figures[i] = grouplayout::guestFigure(
                    party[i].board + ZI50::TVec2(shifts[i], std::round(shifts[i] * party[i].slope)));
            }
            const long closing = (long)std::lround((1.0f - spacing) * 20.0f) * standArea(figures[0]);
            const long c = standCost(*stage, figures) + (long)dx * dx + closing;
            if (best < 0 || c < best) {
                best = c;
                chosen = shifts;
            }
        }
    for (size_t i = 0; i < party.size(); ++i)
        party[i].guest->standAside(ZI50::TVec2(std::round(chosen[i]), std::round(chosen[i] * party[i].slope)));
}
