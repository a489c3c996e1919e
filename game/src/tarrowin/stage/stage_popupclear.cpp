// KStage: where a score's pop-ups stand so that, as they rise, their letters
// leave in sight what a player reads around the point they were earned: the
// doors' number plates, numbers and signs, the guests' faces, bubbles and
// hearts, the dogs' bubbles, the wake-up clocks, the posts, the staff
// member's faces, the heroine's and the troublemaker's faces and the
// reception's sign; whole on the screen above the score bar, clear of the
// texts still shown.
// Depends on stage.h, popupscore.h, board/map.h, rooms/room.h, characters
// (olvi, drimsa), guests (group, guest, layout), toskel sprites.
#include "cv/dbg.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/drimsa.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/grouplayout.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/popupscore.h"
#include "tarrowin/stage/stage.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"
#include <algorithm>

namespace popupclear {

// How far a pop-up may stand from its point (it still reads as the
// point's), and the step of the places tried.
const int kReach = 220;
const int kStep = 4;
// A guest's face: the top of the figure it is drawn in.
const int kGuestHead = 30;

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

ZI50::TRect moved(const ZI50::TRect& r, int dx, int dy)
{
    return ZI50::TRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

// The band the letters sweep over their life from r.
ZI50::TRect swept(const ZI50::TRect& r, int lifetime)
{
    const int rise = (int)(KPopUpScore::rise(lifetime) + 0.999f);
    return ZI50::TRect(r.left, r.top - rise, r.right, r.bottom);
}

// The digits a room's number label draws: three of its font's size, centred
// on the label's box (which is wider than its letters).
void addDigits(std::vector<ZI50::TRect>& out, const std::shared_ptr<KGameTextSprite>& label)
{
    if (!label || !label->IsShownOnScreen())
        return;
    const ZI50::TRect box = label->GetScreenRect(0);
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const int halfW = label->getSize() * 9 / 10, halfH = label->getSize() / 2;
    out.push_back(ZI50::TRect(cx - halfW, cy - halfH, cx + halfW, cy + halfH));
}

// Every shown guest's face, in the lobby, at the doors and on the way.
void addGuestFaces(std::vector<ZI50::TRect>& out, const std::list<std::shared_ptr<KCustomerGroup>>& groups)
{
    for (const auto& group : groups) {
        if (!group)
            continue;
        for (const auto& guest : group->getCustomers())
            if (guest && guest->getSprite() && guest->getSprite()->IsShownOnScreen()) {
                const ZI50::TRect figure = grouplayout::guestFigure(guest->getLocationSprite());
                out.push_back(ZI50::TRect(figure.left, figure.top, figure.right, figure.top + kScaled(kGuestHead)));
            }
    }
}

// The troublemaker's face: the upper part of the frame she is drawn in.
void addTroublemaker(std::vector<ZI50::TRect>& out, const std::shared_ptr<KDrimsa>& drimsa)
{
    const auto body = drimsa ? drimsa->getAnim() : nullptr;
    if (!body || !body->IsShownOnScreen())
        return;
    const ZI50::TRect frame = body->GetScreenRect(-1);
    if (!frame.IsEmpty())
        out.push_back(ZI50::TRect(frame.left, frame.top, frame.right, frame.top + frame.Height() / 2));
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
    popupclear::addGuestFaces(out, mCustomerGroups);
    popupclear::addTroublemaker(out, mDrimsa);
    // The posts' pictures and what a player taps on them (the buffet's
    // dishes, the laundry's machine too).
    for (const std::vector<ZI50::TRect>& posts : {postPictures(), getPostBoxes()})
        out.insert(out.end(), posts.begin(), posts.end());
    if (!mMap)
        return out;
    for (const auto& room : mMap->getRooms()) {
        popupclear::addShown(out, room->getPlate(), 0);
        for (const auto& label : {room->getNumberClosed(), room->getNumberOpen(), room->getNumberClosed2(),
                                  room->getNumberOpen2()})
            popupclear::addDigits(out, label);
        popupclear::addShown(out, room->getForbiddenSign(), -1);
        if (const auto sign = room->getSignEntity())
            popupclear::addShown(out, sign->getSprite(), -1);
    }
    return out;
}

ZI50::TVec2 KStage::clearPopUpsMove(const std::vector<std::shared_ptr<KPopUpScore>>& group,
                                    const std::vector<ZI50::TRect>& shown) const
{
    if (group.empty())
        return ZI50::TVec2();
    const int step = std::max(1, kScaled(popupclear::kStep)), reach = kScaled(popupclear::kReach);
    const int steps = reach / step;
    const int bottom = (int)scoreBarTop();
    // The letters where they stand, and what they could reach.
    std::vector<ZI50::TRect> bands, boxes;
    ZI50::TRect all;
    for (const auto& popUp : group) {
        bands.push_back(popUp->inkBand());
        boxes.push_back(popUp->box());
        const ZI50::TRect r = popupclear::swept(bands.back(), popUp->getLifetime());
        all = all.IsEmpty() ? r : ZI50::TRect(std::min(all.left, r.left), std::min(all.top, r.top),
                                              std::max(all.right, r.right), std::max(all.bottom, r.bottom));
    }
    const ZI50::TRect near(all.left - reach, all.top - reach, all.right + reach, all.bottom + reach);
    std::vector<ZI50::TRect> reading;
    for (const ZI50::TRect& mark : popUpReading())
        if (popupclear::meets(mark, near))
            reading.push_back(mark);
    // The nearest place where the texts cover nothing (else the least), each
    // box whole on the screen and its letters above the score bar all its
    // life, and clear of the earlier scores' texts, which rise with them
    // (where they stand is one of the places).
    long leastCovered = -1, nearest = 0;
    int bestX = 0, bestY = 0;
    for (int j = -steps; j <= steps; ++j)
        for (int i = -steps; i <= steps; ++i) {
            const int dx = i * step, dy = j * step;
            const long far = (long)dx * dx + (long)dy * dy;
            if (leastCovered == 0 && far >= nearest)
                continue;
            long covered = 0;
            bool fits = true;
            for (size_t k = 0; k < group.size() && fits; ++k) {
                const ZI50::TRect now = popupclear::moved(bands[k], dx, dy);
                const ZI50::TRect r = popupclear::swept(now, group[k]->getLifetime());
                const ZI50::TRect box = popupclear::swept(popupclear::moved(boxes[k], dx, dy), group[k]->getLifetime());
                fits = box.left >= 0 && box.top >= 0 && box.right <= SCREEN_WIDTH && box.bottom <= SCREEN_HEIGHT &&
                       r.bottom <= bottom;
                for (const ZI50::TRect& other : shown)
                    fits = fits && !popupclear::meets(now, other);
                for (const ZI50::TRect& mark : reading)
                    covered += ZI50::OverlapArea(r, mark);
            }
            if (fits && (leastCovered < 0 || covered < leastCovered || (covered == leastCovered && far < nearest))) {
                leastCovered = covered;
                nearest = far;
                bestX = dx;
                bestY = dy;
            }
        }
    if (leastCovered != 0)
        ZI50::cvWriteDbg("Score texts at (%d, %d) moved by (%d, %d) still cover %ld square pixels of what a player "
                         "reads (%d things near)", all.left, all.top, bestX, bestY, leastCovered, (int)reading.size());
    return ZI50::TVec2((float)bestX, (float)bestY);
}
