// KGameHUD: the closing hint. Once every group of a story level has gone,
// the day ends only when no room is left dirty and the heroine has taken the
// last laundry bag to the laundry; until then a line over the empty lobby tells the
// player what is left to do. It goes as soon as the level is done. The
// tutorial level has a lesson of its own for this moment and no hint.
// Depends on gamehud.h, level/stageservices.h, board/map.h,
// characters/olvi.h, toskel/factory.h, the sprites, the string table.
#include "tarrowin/hud/gamehud.h"
#include "cv/dbg.h"
#include "cv/textgraphic.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/guestkinds.h"
#include "tarrowin/level/refusalline.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/gametext.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"
#include <cmath>

namespace {
const char* const kCleanRoomsKey = "hint_close_clean_rooms";
// How long something may stand under the hint before it moves (ms).
const int kHintCoveredMoveMs = 1500;
const char* const kLaundryKey = "hint_close_laundry";
const int kHintSize = 20;
// One line over the front of the lobby floor, which is empty by then: clear
// of the rooms and the bottom bar.
const float kHintY = 500.0f;
const float kHintWidth = 760.0f;

// The hint's centre across the screen: the middle, left of the fourth
// hotel's buffet, which stands on the front of its lobby floor, or in the
// Regent right of the CLOSED sign at the lobby's left end.
float hintCentreX(int venue)
{
    return venue == 4 ? 290.0f : (venue == 3 ? 420.0f : 400.0f);
}
} // namespace

void KGameHUD::onUpdate(int dt)
{
    updateClosingHint();
    // A character who stops under the hint sends it elsewhere; one who only
    // walks past leaves it where it is, so it does not hop along ahead of them.
    if (mClosingHint && closingHintCover(mClosingHint->getLocation(), closingHintKeepOff()) > 0) {
        mClosingHintCoveredMs += dt;
        if (mClosingHintCoveredMs >= kHintCoveredMoveMs) {
            placeClosingHint();
            mClosingHintCoveredMs = 0;
        }
    } else {
        mClosingHintCoveredMs = 0;
    }
    noteShown();
}

std::vector<ZI50::TRect> KGameHUD::closingHintKeepOff() const
{
    std::vector<ZI50::TRect> out;
    std::shared_ptr<KStageServices> owner = stage();
    if (!owner)
        return out;
    for (const std::vector<ZI50::TRect>& rects :
         {owner->lobbyReading(), owner->postPictures(), owner->signPictures(), owner->characterFigures()})
        out.insert(out.end(), rects.begin(), rects.end());
    return out;
}

long KGameHUD::closingHintCover(ZI50::TVec2 centre, const std::vector<ZI50::TRect>& keepOff) const
{
    // The letters and a little round them: a character a step away is not
    // yet under them.
    return closingHintCover(centre, mClosingHintInk, keepOff);
}

long KGameHUD::closingHintCover(ZI50::TVec2 centre, ZI50::TVec2 letters, const std::vector<ZI50::TRect>& keepOff) const
{
    const ZI50::TVec2 half = letters / 2 + ZI50::TVec2((float)kScaled(8), (float)kScaled(4));
    const ZI50::TRect ink((int)(centre.x - half.x), (int)(centre.y - half.y), (int)(centre.x + half.x),
                          (int)(centre.y + half.y));
    long area = 0;
    for (const ZI50::TRect& r : keepOff)
        area += (long)ZI50::OverlapArea(ink, r);
    // The doors, posts, bubbles and hearts, only where nothing else lies.
    std::shared_ptr<KStageServices> owner = stage();
    if (area == 0 && owner)
        area = owner->coveredReading(ink, nullptr, nullptr);
    return area;
}

void KGameHUD::placeClosingHint()
{
    std::shared_ptr<KStageServices> owner = stage();
    if (!mClosingHint || !owner)
        return;
    const std::vector<ZI50::TRect> keepOff = closingHintKeepOff();
    const ZI50::TVec2 wanted((float)kScaled(hintCentreX(owner->getVenue())), (float)kScaled(kHintY));
    const int step = kScaled(8);
    ZI50::TVec2 best = wanted;
    size_t bestWay = mClosingHintWay;
    long least = -1;
    float nearest = 0;
    for (size_t way = 0; way < mClosingHintWays.size(); ++way) {
        const ZI50::TVec2 half = mClosingHintWays[way].second / 2;
        // Anywhere over the board, above the score bar (a little clear of it).
        const float lowest = owner->scoreBarTop() - half.y - kScaled(6);
        for (float y = lowest; y >= half.y + kScaled(4); y -= step)
            for (float x = half.x + kScaled(8); x <= SCREEN_WIDTH - half.x - kScaled(8); x += step) {
                // Up or down counts more than sideways: the hint stays over
                // its row where it can; two lines read a little harder.
                const float far = std::fabs(y - wanted.y) + std::fabs(x - wanted.x) / 4 + (float)(way * kScaled(60));
                if (least == 0 && far >= nearest)
                    continue;
                const long area = closingHintCover(ZI50::TVec2(x, y), mClosingHintWays[way].second, keepOff);
                if (least < 0 || area < least || (area == least && far < nearest)) {
                    best = ZI50::TVec2(x, y);
                    bestWay = way;
                    least = area;
                    nearest = far;
                }
            }
    }
    if (bestWay != mClosingHintWay && bestWay < mClosingHintWays.size()) {
        mClosingHintWay = bestWay;
        mClosingHintInk = mClosingHintWays[bestWay].second;
        mClosingHint->setText(ZI50::str("<outline color=\"000000\" size=2>") + mClosingHintWays[bestWay].first +
                              "</outline>");
    }
    mClosingHint->setLocation(best);
    ZI50::cvWriteDbg("HUD: closing hint at (%d, %d), covering %ld", (int)best.x, (int)best.y, least);
}

ZI50::str KGameHUD::closingHintKey() const
{
    std::shared_ptr<KStageServices> owner = stage();
    if (!owner || isEndless() || owner->isTutorialStage() || owner->isLevelDone() ||
        owner->isEndBlocked() || !owner->getCustomerGroups().empty())
        return ZI50::str();
    if (owner->getMap() && owner->getMap()->anyDirtyRoom())
        return kCleanRoomsKey;
    if (owner->getOlvi() && owner->getOlvi()->isCarryingItem(ITEM_LAUNDRY, -1))
        return kLaundryKey;
    return ZI50::str();
}

void KGameHUD::updateClosingHint()
{
    const ZI50::str key = closingHintKey();
    if (key == mClosingHintKey)
        return;
    mClosingHintKey = key;
    if (mClosingHint && getSprite())
        getSprite()->RemoveChild(mClosingHint);
    mClosingHint.reset();
    ZI50::cvWriteDbg("HUD: closing hint %s", key.empty() ? "gone" : key.get_utf8());
    if (key.empty() || !getSprite())
        return;
    const ZI50::str text = gametext::text(key.get_utf8());
    mClosingHint = KFactory::createTextSprite(
        ZI50::str("<outline color=\"000000\" size=2>") + text + "</outline>", "fonts/barmeno.mvec",
        kScaled((float)kHintSize), ZI50::TURect(0, 0, kScaled(kHintWidth), kScaled(80)),
        ZI50::kHAlignCenter | ZI50::kVAlignCenter,
        ZI50::TColor(1, 1, 1, 1));
    // A text sprite is drawn around its point.
    getSprite()->AddChild(mClosingHint);
    // Its letters, their outline included, on one line and on two.
    mClosingHintWays.clear();
    for (const refusalline::Layout& way : refusalline::layouts(text, {kScaled((float)kHintSize)}))
        mClosingHintWays.push_back({way.words, way.ink + ZI50::TVec2((float)kScaled(4), (float)kScaled(4))});
    if (mClosingHintWays.empty())
        mClosingHintWays.push_back({text, ZI50::TVec2((float)kScaled(kHintWidth), (float)kScaled(kHintSize))});
    mClosingHintWay = 0;
    mClosingHintInk = mClosingHintWays.front().second;
    placeClosingHint();
}
