// KStage: where a score's pop-ups stand so that, as they rise, their letters
// leave in sight what a player reads around the point they were earned: the
// doors' number plates and signs, the guests' bubbles and hearts, the dogs'
// bubbles, the wake-up clocks, the staff member's faces, the heroine's face
// and the reception's sign.
// Depends on stage.h, popupscore.h, board/map.h, rooms/room.h, characters/olvi.h,
// toskel sprites.
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/popupscore.h"
#include "tarrowin/stage/stage.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/screenscale.h"

namespace popupclear {

// How far a pop-up may stand from its point, and how much a pixel covered
// weighs against a pixel moved (squared).
const int kReach = 90;
const long kCoverWeight = 100;

void addShown(std::vector<ZI50::TRect>& out, const std::shared_ptr<ZI50::TSprite>& sprite, int depth)
{
    if (sprite && sprite->IsShownOnScreen()) {
        const ZI50::TRect r = sprite->GetScreenRect(depth);
        if (!r.IsEmpty())
            out.push_back(r);
    }
}

bool meets(const ZI50::TRect& a, const ZI50::TRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The band the pop-up's letters sweep over its life, moved by (dx, dy).
ZI50::TRect swept(const KPopUpScore& popUp, int dx, int dy)
{
    const ZI50::TRect r = popUp.inkBand();
    const int rise = (int)(KPopUpScore::rise(popUp.getLifetime()) + 0.999f);
    return ZI50::TRect(r.left + dx, r.top + dy - rise, r.right + dx, r.bottom + dy);
}

// Her face where she is drawn: every frame of hers is 112 x 128 with her
// feet at (56, 122), her head some 74 to 106 over them, 34 wide (in a lift's
// cabin the lift draws her, and no score is earned there).
void addFace(std::vector<ZI50::TRect>& out, const KOlvi& olvi)
{
    const auto body = olvi.getAnim();
    if (!body || !body->IsShownOnScreen() || olvi.isBodyInCabin())
        return;
    const ZI50::TRect frame = body->GetScreenRect(-1);
    if (frame.IsEmpty())
        return;
    const ZI50::TVec2 d = olvi.drawShift();
    const int w = frame.Width(), h = frame.Height();
    const int midX = (frame.left + frame.right) / 2 + (int)d.x, top = frame.top + (int)d.y;
    out.push_back(ZI50::TRect(midX - w * 19 / 112, top + h * 14 / 128, midX + w * 19 / 112, top + h * 50 / 128));
}

// The reception's sign: the counter's middle, its ends are plain wood.
void addReceptionSign(std::vector<ZI50::TRect>& out, const std::shared_ptr<KGameEntity>& counter)
{
    const auto sprite = counter ? counter->getSprite() : nullptr;
    if (!sprite || !sprite->IsShownOnScreen())
        return;
    ZI50::TRect r = sprite->GetScreenRect(-1);
    const int end = r.Width() / 5;
    r.left += end;
    r.right -= end;
    if (!r.IsEmpty())
        out.push_back(r);
}

} // namespace popupclear

std::vector<ZI50::TRect> KStage::popUpReading() const
{
    std::vector<ZI50::TRect> out = getGuestBoxes(nullptr);
    if (mOlvi)
        popupclear::addFace(out, *mOlvi);
    popupclear::addReceptionSign(out, mLobbyCounter);
    if (!mMap)
        return out;
    for (const auto& room : mMap->getRooms()) {
        popupclear::addShown(out, room->getPlate(), 0);
        popupclear::addShown(out, room->getForbiddenSign(), -1);
        if (const auto sign = room->getSignEntity())
            popupclear::addShown(out, sign->getSprite(), -1);
    }
    return out;
}

ZI50::TVec2 KStage::clearPopUpsMove(const std::vector<std::shared_ptr<KPopUpScore>>& group,
                                    const std::vector<ZI50::TRect>& shown) const
{
    const std::vector<ZI50::TRect> reading = popUpReading();
    const int step = std::max(1, kScaled(3)), steps = kScaled(popupclear::kReach) / step;
    long best = -1;
    int bestX = 0, bestY = 0;
    // The nearest place where the texts cover least, each whole on the
    // screen all its life and clear of the earlier scores' texts (where
    // they stand is one of the places).
    for (int j = -steps; j <= steps; ++j)
        for (int i = -steps; i <= steps; ++i) {
            const int dx = i * step, dy = j * step;
            const long moved = (long)dx * dx + (long)dy * dy;
            if (best >= 0 && moved >= best)
                continue;
            long covered = 0;
            bool fits = true;
            for (const auto& popUp : group) {
                const ZI50::TRect r = popupclear::swept(*popUp, dx, dy);
                fits = fits && r.left >= 0 && r.top >= 0 && r.right <= SCREEN_WIDTH && r.bottom <= SCREEN_HEIGHT;
                for (const ZI50::TRect& other : shown)
                    fits = fits && !popupclear::meets(r, other);
                for (const ZI50::TRect& mark : reading)
                    covered += ZI50::OverlapArea(r, mark);
            }
            const long cost = covered * popupclear::kCoverWeight + moved;
            if (fits && (best < 0 || cost < best)) {
                best = cost;
                bestX = dx;
                bestY = dy;
            }
        }
    return ZI50::TVec2((float)bestX, (float)bestY);
}
