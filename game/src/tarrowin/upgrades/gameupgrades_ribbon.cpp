// KGameUpgrades: where the Recommended ribbon stands. It lies level with its
// own coin, right of it pointing left at it, or mirrored left of it pointing
// right, and a little higher or lower, wherever it covers least: nothing of
// another coin, the dialog's boxes or another ribbon, and then as little as
// can be of the hotel's art a player reads (a ribbon across a lift's lobby
// doors or a lantern hid what the player looks for on the board); its own
// post's picture it may cover.
#include "tarrowin/upgrades/gameupgrades.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/posts/itempost.h"
#include "tarrowin/rooms/room.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <climits>

namespace {
using ZI50::OverlapArea;

void addShown(std::vector<ZI50::TRect>* boxes, const std::shared_ptr<ZI50::TSprite>& sprite)
{
    if (!sprite || !sprite->GetTexture() || !sprite->IsShownOnScreen())
        return;
    const ZI50::TRect r = sprite->GetScreenRect(0);
    if (!r.IsEmpty())
        boxes->push_back(r);
}

ZI50::TRect movedTo(ZI50::TRect r, int left, int top)
{
    r.right += left - r.left;
    r.bottom += top - r.top;
    r.left = left;
    r.top = top;
    return r;
}
} // namespace

std::vector<ZI50::TRect> KGameUpgrades::hotelArtBoxes() const
{
    std::vector<ZI50::TRect> art = getPostBoxes();
    if (mMap) {
        for (const auto& room : mMap->getRooms()) {
            addShown(&art, room->getDoor());
            addShown(&art, room->getDoormat());
        }
        for (const auto& lift : mMap->getElevators())
            addShown(&art, lift->getDoor());
        if (mMap->mLightsLayer && mMap->mLightsLayer->getSprite())
            for (const auto& lamp : mMap->mLightsLayer->getSprite()->mChildren)
                addShown(&art, lamp);
    }
    // The reception's sign: the counter's middle, its ends are plain wood.
    if (mLobbyCounter && mLobbyCounter->getSprite()) {
        ZI50::TRect counter = mLobbyCounter->getSprite()->GetScreenRect(-1);
        const int end = counter.Width() / 5;
        counter.left += end;
        counter.right -= end;
        if (!counter.IsEmpty())
            art.push_back(counter);
    }
    return art;
}

void KGameUpgrades::mirrorRibbon(const ButtonPtr& button, bool mirrored)
{
    const std::shared_ptr<KGameSprite>& ribbon = button->mRecommended;
    if (!ribbon || ribbon->isFlipped() == mirrored)
        return;
    ribbon->flipH(mirrored);
    // The letters keep reading left to right on the ribbon's body: they
    // undo the mirror they take from it and start past the point on
    // whichever end it is (mirrored, the body's plain end is on the left).
    const int past = kScaled(5);
    for (const auto& child : ribbon->mChildren) {
        child->mDrawSpec.mFlags ^= ZI50::TDrawSpec::kFlipHorizontal;
        child->mDrawSpec.mMatrix.m[2][0] += mirrored ? (float)-past : (float)past;
    }
}

void KGameUpgrades::standBesideCoin(const ButtonPtr& button)
{
    const std::shared_ptr<KGameSprite>& ribbon = button->mRecommended;
    const ZI50::TRect coin = screenRectOf(button->mIcon, 0);
    const ZI50::TRect now = screenRectOf(ribbon, 0);
    if (!ribbon || coin.IsEmpty() || now.IsEmpty())
        return;
    std::vector<ZI50::TRect> hard = buttonKeepOut();
    for (const ButtonPtr& other : mButtons) {
        if (other == button)
            continue;
        if (other->mIcon)
            hard.push_back(screenRectOf(other->mIcon, -1));
        if (other->mRecommended && other->mRecommended->GetParent())
            hard.push_back(screenRectOf(other->mRecommended, 0));
    }
    // The ribbon may lie on its own post: it names that post.
    std::vector<ZI50::TRect> art = hotelArtBoxes();
    ZI50::TRect own;
    if (button->mEntity && button->mEntity->getScreenTouchArea(own))
        art.erase(std::remove(art.begin(), art.end(), own), art.end());
    const auto artUnder = [&art](const ZI50::TRect& box) {
        long long covered = 0;
        for (const ZI50::TRect& a : art)
            covered += OverlapArea(box, a);
        return covered;
    };
    const auto offScreen = [](const ZI50::TRect& r) {
        return r.left < 0 || r.top < 0 || r.right > SCREEN_WIDTH || r.bottom > SCREEN_HEIGHT;
    };
    const long long coinArt = artUnder(coin);
    // A post's coin stays on the post's picture: read off it, it is the
    // price of what it lands on.
    const auto post = std::dynamic_pointer_cast<KItemPost>(button->mEntity);
    const ZI50::TRect picture = post ? post->pictureFrame() : ZI50::TRect();
    const auto offPost = [&picture](const ZI50::TRect& c) {
        const int x = (c.left + c.right) / 2, y = (c.top + c.bottom) / 2;
        return !picture.IsEmpty() && (x < picture.left || x >= picture.right || y < picture.top || y >= picture.bottom);
    };
    // Level with the coin: its middle within a quarter of the coin's height.
    const int gap = kScaled(2), reach = std::max(0, coin.Height() / 4 - 1), step = std::max(1, reach / 3);
    long long best = LLONG_MAX;
    bool bestLeft = false;
    ZI50::TVec2 bestMove;
    ZI50::TRect bestBox = now;
    // Where no side is clear, the coin may rise or sink a little with its
    // ribbon (it stays by what it buys), at a price for each pixel; a post's
    // coin may go anywhere on the post's picture.
    std::vector<ZI50::TPoint> moves;
    for (int lift : {0, -8, 8, -16, 16, -24, 24, -32, 32})
        moves.push_back(ZI50::TPoint(0, kScaled(lift)));
    if (!picture.IsEmpty()) {
        const int cx = (coin.left + coin.right) / 2, cy = (coin.top + coin.bottom) / 2, grid = kScaled(4);
        for (int y = picture.top; y < picture.bottom; y += grid)
            for (int x = picture.left; x < picture.right; x += grid)
                moves.push_back(ZI50::TPoint(x - cx, y - cy));
    }
    for (const ZI50::TPoint& move : moves) {
        const ZI50::TRect c = movedTo(coin, coin.left + move.x, coin.top + move.y);
        long long coinCost = ((long long)std::abs(move.x) + std::abs(move.y)) * 2;
        if (move.x != 0 || move.y != 0) {
            if (offScreen(c) || offPost(c))
                continue;
            for (const ZI50::TRect& h : hard)
                coinCost += OverlapArea(c, h) << 20;
            coinCost += std::max(0LL, artUnder(c) - coinArt);
        }
        const int mid = (c.top + c.bottom) / 2;
        for (bool left : {false, true})
            for (int dy = 0; dy <= reach; dy += step)
                for (int sign : {-1, 1}) {
                    if (dy == 0 && sign > 0)
                        continue;
                    const int x = left ? c.left - gap - now.Width() : c.right + gap;
                    const ZI50::TRect box = movedTo(now, x, mid - now.Height() / 2 + sign * dy);
                    long long cost = coinCost + artUnder(box);
                    if (offScreen(box))
                        cost += 1LL << 40;
                    for (const ZI50::TRect& h : hard)
                        cost += OverlapArea(box, h) << 20;
                    if (cost < best) {
                        best = cost;
                        bestLeft = left;
                        bestMove = ZI50::TVec2((float)move.x, (float)move.y);
                        bestBox = box;
                    }
                }
    }
    if (bestMove.x != 0 || bestMove.y != 0)
        placeIcon(button, button->mIcon->getLocation() + bestMove);
    mirrorRibbon(button, bestLeft);
    const ZI50::TRect at = screenRectOf(ribbon, 0);
    ribbon->setLocation(ribbon->getLocation() +
                        ZI50::TVec2((float)(bestBox.left - at.left), (float)(bestBox.top - at.top)));
}
