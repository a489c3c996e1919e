// KMisteriousLady: the two peek figures, their sounds and timers.
// Depends on misteriouslady.h, clearplace.h, specialhelpers.h,
// level/stageservices.h, board/map.h, rooms/room.h, toskel.
#include "tarrowin/characters/misteriouslady.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/clearplace.h"
#include "tarrowin/characters/specialhelpers.h"
#include "tarrowin/level/stageservices.h"
#include "tarrowin/rooms/room.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {
const char* const kStraight = "hotel/characters/misterious/misterious_lady.xml";
const char* const kOblique = "hotel/characters/misterious/misterious_lady_obl.xml";
// The top floor's corridor, where a walker's feet stand (design units).
const float kFeetY = 100.0f;
const int kTopFloor = 3;
// Her head, at her furthest in, is the middle of her frame; its width is
// this share of the frame's, and a few pixels more stay clear around it.
const float kHeadShare = 26.0f / 80.0f;
const float kHeadClear = 4.0f;
// How far along the floor a place with her head in sight is looked for.
const int kHeadSearch = 600;
// Her body, the frame's middle: this share of its width.
const float kBodyShare = 56.0f / 80.0f;

// How far to move a figure whose frame spans [left, right) so that her head
// stands clear of every top-floor door and machine, and of the posts beside
// her (posts, given on the screen, that her frame's rows [top, bottom)
// reach): she stays behind them, and where one stands at her edge she peeks
// out beside it, past its nearer side, margin clear of it. Positive moves
// her right.
float headClearance(const KMap& map, float left, float right, float top, float bottom,
                    const std::vector<ZI50::TRect>& posts, float margin)
{
    const float half = (right - left) * kHeadShare / 2.0f + margin;
    const float middle = (left + right) / 2.0f;
    std::vector<ZI50::TRect> fronts;
    for (const std::shared_ptr<KRoom>& room : map.getListRooms(kTopFloor)) {
        const std::shared_ptr<KGameAnimatedSprite> picture = room ? clearplace::frontPicture(*room) : nullptr;
        if (!picture)
            continue;
        // A door's picture has clear margins round the door: what it draws
        // is the door itself.
        const ZI50::TRect drawn = clearplace::inkOf(picture);
        fronts.push_back(drawn.IsEmpty() ? picture->GetScreenRect(0) : drawn);
        // And the door's frame round it.
        if (room->getRoomState() != KRoom::kStateLaundry)
            fronts.push_back(clearplace::inkOf(room->getDoorBase()));
    }
    for (const ZI50::TRect& post : posts)
        if ((float)post.top < bottom && top < (float)post.bottom)
            fronts.push_back(post);
    float shift = 0.0f;
    for (const ZI50::TRect& r : fronts) {
        const float head0 = middle + shift - half, head1 = middle + shift + half;
        if (r.IsEmpty() || (float)r.right <= head0 || (float)r.left >= head1)
            continue;
        // Out past the picture's nearer side.
        const float toRight = (float)r.right - head0, toLeft = head1 - (float)r.left;
        shift += toRight <= toLeft ? toRight : -toLeft;
    }
    return shift;
}

std::shared_ptr<KGameAnimatedSprite> figure(const char* file, bool mirrored, float x, float y)
{
    std::shared_ptr<KGameAnimatedSprite> f = KFactory::createAnim(file);
    if (mirrored)
        f->flipH(true);
    f->setLocation(ZI50::TVec2(x * kGameScreenScale, y * kGameScreenScale));
    f->SetVisible(false);
    return f;
}
} // namespace

KMisteriousLady::KMisteriousLady() = default;
KMisteriousLady::~KMisteriousLady() = default;

void KMisteriousLady::init()
{
    mStage = std::dynamic_pointer_cast<KStageServices>(getEntityParent());
    mSelf = std::static_pointer_cast<KMisteriousLady>(shared_from_this());
    setSprite(KFactory::createSprite(ZI50::str()));
    std::shared_ptr<KStageServices> stage = mStage.lock();
    // She is a guest's size and stands on the top floor's corridor (her
    // point is her feet), whole within that floor.
    if (stage && stage->getVenue() == 2) {
        mPeekLeft = figure(kOblique, true, 55, kFeetY);
        mPeekRight = figure(kStraight, true, 800, kFeetY);
    } else {
        mPeekLeft = figure(kStraight, false, 0, kFeetY);
        mPeekRight = figure(kOblique, false, 750, kFeetY);
    }
    mLeftAt = mPeekLeft->getLocation();
    mRightAt = mPeekRight->getLocation();
    // She peeks in from behind the doors and the laundry machine that stand
    // at the top floor's ends: the board draws her under its rooms.
    std::shared_ptr<KMap> map = stage ? stage->getMap() : nullptr;
    std::shared_ptr<ZI50::TSprite> holder = getSprite();
    if (map) {
        holder = KFactory::createSprite(ZI50::str());
        map->setUnderRooms(holder);
    }
    holder->AddChild(mPeekLeft, false);
    holder->AddChild(mPeekRight, false);
}

void KMisteriousLady::place(const std::shared_ptr<KGameAnimatedSprite>& f, const ZI50::TVec2& at)
{
    f->setLocation(at);
    std::shared_ptr<KStageServices> stage = mStage.lock();
    std::shared_ptr<KMap> map = stage ? stage->getMap() : nullptr;
    const ZI50::TRect r = f->GetScreenRect(0);
    if (!map || r.IsEmpty())
        return;
    // The nearest place to her spot where what she draws stands on the
    // corridor (on the screen, in the building, off the shafts and the
    // sign), clear of every post, and her head shows beside the doors and
    // posts (she stands behind the doors); else the nearest such place
    // with her head hidden; else the one on the corridor that hides least of
    // the posts.
    const std::vector<ZI50::TRect> posts = stage->postPictures();
    const float top = (float)r.top, bottom = (float)r.bottom;
    // Her body, the middle of her picture, stands on the corridor; she
    // draws in any part of the picture as she comes in, leans and withdraws,
    // so all of it stays off the posts.
    const float inset = ((float)r.right - (float)r.left) * (1.0f - kBodyShare) / 2.0f;
    const auto onCorridor = [&](float by) {
        const float left = (float)r.left + inset + by, right = (float)r.right - inset + by;
        return left >= 0.0f && right <= (float)SCREEN_WIDTH &&
               clearplace::corridorClearance(*map, kTopFloor, left, right, top, bottom, 1) == 0.0f;
    };
    const auto postsHidden = [&](float by) {
        const ZI50::TRect b = clearplace::shifted(r, by, 0.0f);
        long n = 0;
        for (const ZI50::TRect& post : posts)
            n += (long)ZI50::OverlapArea(b, post);
        return n;
    };
    // A few pixels clear of them where there is room, else just clear, else
    // her face's middle clear.
    const auto headShows = [&](float by, float margin) {
        return headClearance(*map, (float)r.left + by, (float)r.right + by, top, bottom, posts, margin) == 0.0f;
    };
    float shift = 0.0f;
    bool found = false;
    // (A door's picture has clear margins: her face may go a little under
    // its frame.)
    for (const float margin : {kHeadClear, 0.0f, -2.0f * kHeadClear})
        found = found || clearplace::nearest((float)kHeadSearch, 2.0f, [&](float by) {
                    return onCorridor(by) && postsHidden(by) == 0 && headShows(by, margin);
                }, &shift);
    // Further along the floor, her face's middle still in sight; else hidden.
    found = found || clearplace::nearest((float)SCREEN_WIDTH, 2.0f, [&](float by) {
                return onCorridor(by) && postsHidden(by) == 0 && headShows(by, -2.0f * kHeadClear);
            }, &shift);
    found = found || clearplace::nearest((float)SCREEN_WIDTH, 2.0f,
                                         [&](float by) { return onCorridor(by) && postsHidden(by) == 0; }, &shift);
    long least = LONG_MAX;
    for (float d = 0.0f; !found && d <= (float)SCREEN_WIDTH; d += 2.0f)
        for (const float by : {d, -d})
            if (onCorridor(by) && postsHidden(by) < least)
                least = postsHidden(by), shift = by;
    // Her feet on the floor under her middle (the manor's ends slope).
    const float middle = ((float)r.left + (float)r.right) / 2.0f + shift;
    const float x0 = map->calculatePosition(kTopFloor, 0).x;
    const int column = std::max(0, (int)std::lround((middle - x0) / KMap::TOPOLOGY_SIZE_COLUMN));
    const float flat = map->calculatePosition(kTopFloor, 20).y;
    const float rise = map->calculatePosition(kTopFloor, column).y - flat;
    f->setLocation(at + ZI50::TVec2(shift, rise));
}

void KMisteriousLady::peek(const std::shared_ptr<KGameAnimatedSprite>& f, bool left)
{
    if (!f)
        return;
    place(f, left ? mLeftAt : mRightAt);
    f->SetVisible(true);
    f->Play("main");
    std::weak_ptr<KMisteriousLady> self = mSelf;
    specials::notify(self, kPeekMs, [self, left] {
        if (std::shared_ptr<KMisteriousLady> lady = self.lock())
            left ? lady->playLeftBack() : lady->playRightBack();
    });
    specials::playOnce("audio/sfx/sfx_mystery_character");
}

void KMisteriousLady::withdraw(const std::shared_ptr<KGameAnimatedSprite>& f)
{
    if (!f)
        return;
    f->SetVisible(true);
    f->Play("DoAnimBack");
    std::weak_ptr<KGameAnimatedSprite> weakFigure = f;
    specials::notify(mSelf, kBackMs, [weakFigure] {
        if (std::shared_ptr<KGameAnimatedSprite> g = weakFigure.lock())
            g->SetVisible(false);
    });
}

void KMisteriousLady::playLeft() { peek(mPeekLeft, true); }
void KMisteriousLady::playRight() { peek(mPeekRight, false); }
void KMisteriousLady::playLeftBack() { withdraw(mPeekLeft); }
void KMisteriousLady::playRightBack() { withdraw(mPeekRight); }
