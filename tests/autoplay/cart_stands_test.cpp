// The heroine's cart as a player meets it, on each hotel's last level and
// its endless shift at the busiest moment (busystage.h: the hotel's biggest
// cart bought, a group at every door), and at the doors served from the
// lifts on sloping walls that those do not reach (the manor's west wing,
// level 44; the Regent's rising run, level 25). Door after door, a tap at
// the middle of the door's picture sends her there, walking and riding as
// play does; then, on the whole levels, a tap on each post and on a dish of
// the buffet:
// - at every step she and the cart stand on her floor's corridor: what is
//   drawn of her (her body, what she holds) and of the cart lies on the
//   screen, within the corridor's ends and between its floor and ceiling
//   (where the screen shows less of the top floor than she is tall, she
//   stands as low as keeps her head on it), and off every lift's shaft, but
//   where she walks past one along her corridor (never waiting for a lift,
//   stepping out of one or standing);
// - at every step the cart stands beside her at one of its six placements
//   (its point and picture those of the placement for where she is drawn,
//   moved along the floor as far as it must to stand on it);
// - while she rides a lift, all the lift draws of her (body, what she
//   holds, the cart behind her) lies within the cabin's inside, the cart
//   centred behind her with its top in sight;
// - wherever it stands, it stands in the corridor with her: drawn whole
//   over the doors, the closet, the bin, the dog-food bag and every other
//   post (none of its opaque pixels changes with them hidden), and under
//   the guests, the doors' numbers and signs, the bubbles, hearts and
//   refusals (no pixel they draw opaque changes with the cart); checked
//   standing at each door and post, and on the way where its box meets one
//   of them;
// - it is drawn in one piece: nothing of its pictures (a neighbouring
//   frame of its sheet) shows apart from it;
// - where she rests (nothing left to do), neither she nor the cart covers a
//   post or switch, a buffet dish, a room's sign, a dog's bubble, a wake-up
//   clock or a group waiting in the lobby and its hearts: at the level's
//   start and after each door and post.
#include "autoplay_world.h"
#include "busystage.h"
#include "cv/animatedtexture.h"
#include "render_gl.h"
#include "scene_frame.h"
#include "screenrects.h"
#include "stage_posts.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/customerdog.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/hud/gamehud.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/posts/beveragedispenser.h"
#include "tarrowin/posts/buffettable.h"
#include "tarrowin/posts/closet.h"
#include "tarrowin/posts/dogfoodbag.h"
#include "tarrowin/posts/fruitpost.h"
#include "tarrowin/posts/itempost.h"
#include "tarrowin/posts/moppost.h"
#include "tarrowin/posts/newspaperpost.h"
#include "tarrowin/posts/pillowpost.h"
#include "tarrowin/posts/radio.h"
#include "tarrowin/posts/switchpost.h"
#include "tarrowin/posts/towelpost.h"
#include "tarrowin/posts/trash.h"
#include "tarrowin/posts/wakeupphone.h"
#include "tarrowin/rooms/room.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace cartstands {

using screenrects::describe;
using screenrects::overlap;

// Steps the walks to the counter and a door may take (rides included): 32 s
// of game time;
// and steps standing still that end it (1.5 s).
const int kWalkSteps = 2000;
const int kStandingSteps = 90;
// Steps she may take to choose where she rests (1.5 s), and to walk there
// (4 s more, across a floor).
const int kRestSteps = 90;
const int kRestWalkSteps = 240;
// Steps she may wait at a door for a group still on its way (21 s).
const int kAwaitSteps = 1320;
// On the way, the pixels are compared every this many steps (where the
// cart's box meets something to keep whole, or while she rides).
const int kLookEvery = 40;

using Frame = std::vector<uint32_t>;

Frame render(const std::function<void()>& draw, uint32_t clear)
{
    ZI50::rendertest::BeginFrame(clear);
    draw();
    ZI50::rendertest::EndFrame();
    return ZI50::rendertest::ScreenRect(0, 0, 1024, 768);
}

// What stays whole over the cart: the guests (their wake-up clocks), the
// rooms' number plates, numbers and signs, the bubbles, the hearts and the
// refusals' signs, and the buffet table where she stands behind it (drawn
// over her).
bool buffetOverHer(const KStage& stage)
{
    bool seenHer = false;
    for (const auto& child : stage.getChildren()) {
        seenHer = seenHer || child == stage.mOlvi;
        if (child == stage.mBuffetTable)
            return seenHer;
    }
    return false;
}

std::vector<std::shared_ptr<KGameEntity>> keptWhole(const KStage& stage)
{
    std::vector<std::shared_ptr<KGameEntity>> out = {stage.mCustomerContainer, stage.mDoorLabelLayer,
                                                     stage.mBubbleLayer, stage.mRoomSignContainer,
                                                     stage.mToppestLayer};
    if (buffetOverHer(stage))
        out.push_back(stage.mBuffetTable);
    return out;
}

// What the cart stands in front of, in the corridor with her: the doors,
// the closet and its shelves, the bin, the dog-food bag, every other post
// and switch (and the buffet where she stands in front of it).
std::vector<std::shared_ptr<KGameEntity>> behindCart(const KStage& stage)
{
    std::vector<std::shared_ptr<KGameEntity>> out;
    for (const auto& room : stage.getMap()->getRooms())
        out.push_back(room);
    for (const auto& e : {std::shared_ptr<KGameEntity>(stage.mTrash), std::shared_ptr<KGameEntity>(stage.mMopPost),
                          std::shared_ptr<KGameEntity>(stage.mFruitPost),
                          std::shared_ptr<KGameEntity>(stage.mNewspaperPost),
                          std::shared_ptr<KGameEntity>(stage.mDogFoodBag),
                          std::shared_ptr<KGameEntity>(stage.mWakeUpPhone), std::shared_ptr<KGameEntity>(stage.mRadio)})
        out.push_back(e);
    if (!buffetOverHer(stage))
        out.push_back(stage.mBuffetTable);
    if (stage.mCloset) {
        out.push_back(stage.mCloset);
        out.push_back(stage.mCloset->getTowelPost());
        out.push_back(stage.mCloset->getPillowPost());
    }
    for (const auto& d : stage.mBeverageDispensers)
        out.push_back(d);
    for (const auto& sw : stage.mBlackOutSwitches)
        out.push_back(sw);
    for (const auto& sw : stage.mFireAlarmSwitches)
        out.push_back(sw);
    return out;
}

// Their boxes on the screen, for telling where the cart meets them.
std::vector<ZI50::TRect> boxesOf(const std::vector<std::shared_ptr<KGameEntity>>& things)
{
    std::vector<ZI50::TRect> out;
    for (const auto& e : things)
        if (e && e->getSprite() && e->getSprite()->IsShownOnScreen()) {
            const ZI50::TRect r = e->getSprite()->GetScreenRect(-1);
            if (!r.IsEmpty())
                out.push_back(r);
        }
    return out;
}

// The scene drawn with some pictures fully transparent.
Frame sceneWithout(const std::vector<std::shared_ptr<ZI50::TSprite>>& hidden)
{
    std::vector<float> alpha;
    for (const auto& s : hidden)
        alpha.push_back(s->mDrawSpec.mAlpha), s->mDrawSpec.mAlpha = 0.0f;
    const Frame f = render([] { KGameLogic::getInstance()->draw(); }, 0xFF000000u);
    for (size_t i = 0; i < hidden.size(); ++i)
        hidden[i]->mDrawSpec.mAlpha = alpha[i];
    return f;
}

// The pixels that what is drawn of `over` (the same over black and over
// white: opaque) loses in the scene to `under` (the scene differs with
// `under` hidden). One line, or "" when none.
std::string overlapped(const std::function<void()>& drawOver, const std::vector<std::shared_ptr<ZI50::TSprite>>& under,
                       const std::string& what)
{
    const Frame onBlack = render(drawOver, 0xFF000000u);
    const Frame onWhite = render(drawOver, 0xFFFFFFFFu);
    const Frame with = sceneWithout({});
    const Frame without = sceneWithout(under);
    int changed = 0, x0 = 1024, y0 = 768, x1 = 0, y1 = 0;
    for (size_t i = 0; i < with.size(); ++i) {
        if (ZI50::rendertest::ColourDistance(onBlack[i], onWhite[i]) > 2)
            continue;
        if (ZI50::rendertest::ColourDistance(with[i], without[i]) <= 8)
            continue;
        ++changed;
        const int x = (int)(i % 1024), y = (int)(i / 1024);
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
    }
    if (changed == 0)
        return "";
    return what + " in " + describe(ZI50::TRect(x0, y0, x1, y1)) + " (" + std::to_string(changed) + " pixels)";
}

std::vector<std::shared_ptr<ZI50::TSprite>> spritesOf(const std::vector<std::shared_ptr<KGameEntity>>& things)
{
    std::vector<std::shared_ptr<ZI50::TSprite>> out;
    for (const auto& e : things)
        if (e && e->getSprite())
            out.push_back(e->getSprite());
    return out;
}

// Where the cart meets them: what stays whole over it changes none of its
// opaque pixels with the cart hidden, and the cart's own opaque pixels show
// over the doors and posts behind it (riding, the lift draws it in its
// cabin). One line each, none when so.
std::vector<std::string> layeredWrong(const KStage& stage, const KOlvi& olvi, const std::string& where,
                                      bool riding = false)
{
    std::vector<std::string> out;
    const std::shared_ptr<KGameSprite> cart = olvi.getCartSprite();
    const std::string at = where + ": the cart " + describe(cart->GetScreenRect(-1));
    const auto kept = keptWhole(stage);
    std::string f = overlapped(
        [&] {
            for (const auto& e : kept)
                if (e)
                    e->draw();
        },
        {cart}, "changes opaque pixels of a guest, number, sign, bubble, heart or the buffet");
    if (!f.empty())
        out.push_back(at + " " + f);
    if (riding)
        return out;
    f = overlapped([&] { cart->Draw(ZI50::TDrawSpec(), -1); }, spritesOf(behindCart(stage)),
                   "is drawn under a door or post");
    if (!f.empty())
        out.push_back(at + " " + f);
    return out;
}

// The cart stands beside her at the placement it has: its point and frame
// those of that placement for where her feet are drawn (moved along the
// floor as it is). "" when so.
std::string besideHer(const KOlvi& olvi)
{
    const KOlvi::cartDir_t dir = olvi.getCartDir();
    if ((int)dir < 0 || (int)dir > 5)
        return "the cart has no placement (" + std::to_string((int)dir) + ")";
    const ZI50::TVec2 want = olvi.cartPointFor(dir, olvi.drawnFeet(), olvi.cartSlide());
    const ZI50::TVec2 at = olvi.getCartSprite()->getLocation();
    if (std::fabs(at.x - want.x) > 1.0f || std::fabs(at.y - want.y) > 1.0f)
        return "the cart stands at (" + std::to_string((int)at.x) + "," + std::to_string((int)at.y) +
               "), not beside her at (" + std::to_string((int)want.x) + "," + std::to_string((int)want.y) +
               ") in placement " + std::to_string((int)dir);
    if (olvi.getCartAnim()->GetCurrentFrame() != KOlvi::cartFrameFor(dir))
        return "the cart shows frame " + std::to_string(olvi.getCartAnim()->GetCurrentFrame()) + " in placement " +
               std::to_string((int)dir);
    return "";
}

// Where a frame differs from another (over a black ground): the box of the
// differing pixels, empty when none.
ZI50::TRect drawnBox(const Frame& a, const Frame& b)
{
    int x0 = 1024, y0 = 768, x1 = 0, y1 = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (ZI50::rendertest::ColourDistance(a[i], b[i]) > 24) {
            const int x = (int)(i % 1024), y = (int)(i / 1024);
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
        }
    return x1 > x0 ? ZI50::TRect(x0, y0, x1, y1) : ZI50::TRect();
}

// Riding: all the lift draws of her (her body, what she holds, her cart
// behind her; the lift drawn with and without them) lies within the cabin's
// inside picture; the cart is drawn, centred on her feet, and its top shows
// under the cabin's (its load not cut off). "" when so.
std::string ridesInTheCabin(const KOlvi& olvi, const std::shared_ptr<KElevator>& lift)
{
    const std::shared_ptr<KGameSprite> cart = olvi.getCartSprite();
    std::vector<std::shared_ptr<ZI50::TSprite>> hers = {cart, olvi.getAnim()};
    for (const auto& item : olvi.getCarryingItems())
        hers.push_back(item->sprite);
    const auto drawLift = [&] { lift->draw(); };
    const auto without = [&](const std::vector<std::shared_ptr<ZI50::TSprite>>& hidden) {
        std::vector<float> alpha;
        for (const auto& s : hidden)
            alpha.push_back(s->mDrawSpec.mAlpha), s->mDrawSpec.mAlpha = 0.0f;
        const Frame f = render(drawLift, 0xFF000000u);
        for (size_t i = 0; i < hidden.size(); ++i)
            hidden[i]->mDrawSpec.mAlpha = alpha[i];
        return f;
    };
    const Frame all = render(drawLift, 0xFF000000u);
    const ZI50::TRect inside = lift->cabinInsideBox();
    const ZI50::TRect herAll = drawnBox(all, without(hers));
    if (herAll.left < inside.left - 2 || herAll.right > inside.right + 2 || herAll.top < inside.top - 2 ||
        herAll.bottom > inside.bottom + 2)
        return "while she rides, she and what she carries are drawn at " + describe(herAll) +
               ", out of the cabin at " + describe(inside);
    const ZI50::TRect box = drawnBox(all, without({cart}));
    if (box.IsEmpty())
        return "while she rides, the cart is not drawn";
    const ZI50::TRect own = cart->GetScreenRect(-1);
    // The shaft's frames, drawn over the cabin, may hide a side of it.
    const float feet = olvi.rideFeet().x, half = own.Width() / 2.0f;
    if (box.left < feet - half - 2 || box.right > feet + half + 2)
        return "while she rides, the cart is drawn at " + describe(box) + ", not behind her feet at x " +
               std::to_string((int)feet);
    if (box.top <= inside.top)
        return "while she rides, the cart drawn at " + describe(box) + " is cut by the cabin's top at y " +
               std::to_string(inside.top);
    return "";
}

// The pieces the cart draws, drawn by itself on a clear screen: its
// pixels grouped by touching neighbours (a piece of a few pixels counts).
int cartPieces(const KOlvi& olvi)
{
    const Frame pixels = render([&] { olvi.getCartSprite()->Draw(ZI50::TDrawSpec(), -1); }, 0xFF000000u);
    const int w = 1024, h = 768;
    std::vector<char> drawn(pixels.size(), 0);
    for (size_t i = 0; i < pixels.size(); ++i)
        drawn[i] = ZI50::rendertest::ColourDistance(pixels[i], 0xFF000000u) > 24;
    int pieces = 0;
    std::vector<int> todo;
    for (int i = 0; i < w * h; ++i) {
        if (!drawn[i])
            continue;
        int size = 0;
        todo.push_back(i);
        drawn[i] = 0;
        while (!todo.empty()) {
            const int p = todo.back();
            todo.pop_back();
            ++size;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = p % w + dx, y = p / w + dy;
                    if (x >= 0 && y >= 0 && x < w && y < h && drawn[y * w + x]) {
                        drawn[y * w + x] = 0;
                        todo.push_back(y * w + x);
                    }
                }
        }
        pieces += size >= 3;
    }
    return pieces;
}

// Where she and the cart may be drawn: her floor's corridor on the screen,
// off the lifts' shafts. A floor's corridor runs between its walls (from its
// first walkable column to its last, or to the outer edge of a shaft that
// serves it beyond them) and from its ceiling to its floor (the lobby's down
// to the HUD's panel); a shaft is its door frames' columns, from the top of
// the highest floor it serves to the bottom of the lowest. Walking by, along
// a corridor that goes on past both sides of a shaft, she and the cart pass
// in front of it; standing, waiting for a lift or stepping out of one, never.
struct Shaft {
    int left = 0, right = 0, top = 0, bottom = 0;
    std::vector<int> floors;
    bool serves(int floor) const { return std::find(floors.begin(), floors.end(), floor) != floors.end(); }
};

class Building
{
public:
    Building(const KStage& stage, const KOlvi& olvi) : mOlvi(olvi)
    {
        const std::shared_ptr<KMap> map = stage.getMap();
        mHudTop = 768;
        if (stage.getGameHud() && stage.getGameHud()->getPanel())
            mHudTop = aim::InkOf(stage.getGameHud()->getPanel()).y0;
        for (const auto& lift : map->getElevators()) {
            Shaft s;
            s.floors.assign(lift->getFloors().begin(), lift->getFloors().end());
            if (s.floors.empty() || lift->getDoorFrames().empty())
                continue;
            const aim::Frame frame = aim::InkOf(lift->getDoorFrames().front());
            const ZI50::TRect opening = lift->getShaftOpening();
            s.left = std::min(frame.x0, opening.left);
            s.right = std::max(frame.x1, opening.right);
            const int x = (s.left + s.right) / 2;
            const int high = *std::max_element(s.floors.begin(), s.floors.end());
            const int low = *std::min_element(s.floors.begin(), s.floors.end());
            s.top = (int)top(high, (float)x);
            s.bottom = (int)bottom(low, (float)x);
            mShafts.push_back(s);
        }
        for (int floor = 0; floor < 4; ++floor) {
            const int first = std::max(map->getFirstColumn(floor), 0);
            mLeft[floor] = (int)olvi.feetAt(floor, first).x;
            mRight[floor] = (int)olvi.feetAt(floor, map->getLastColumn(floor)).x;
            for (const Shaft& s : mShafts)
                if (s.serves(floor)) {
                    mLeft[floor] = std::min(mLeft[floor], s.left);
                    mRight[floor] = std::max(mRight[floor], s.right);
                }
        }
    }

    // The board's point of a floor at screen x, between two columns.
    float boardY(int floor, float x) const
    {
        const std::shared_ptr<KMap> map = mOlvi.getMap();
        const float x0 = map->calculatePosition(floor, 0).x;
        const float at = (x - x0) / KMap::TOPOLOGY_SIZE_COLUMN;
        const int c = (int)std::floor(at);
        const float t = at - (float)c;
        return map->calculatePosition(floor, c).y * (1 - t) + map->calculatePosition(floor, c + 1).y * t;
    }
    float top(int floor, float x) const { return boardY(floor, x); }
    float bottom(int floor, float x) const
    {
        return floor == 0 ? (float)mHudTop : floor == 3 ? boardY(2, x) : boardY(floor - 1, x);
    }

    // What is wrong with a box drawn for her or the cart on her floor ("" when
    // nothing): off the screen, out of the corridor, over a shaft.
    std::string misplaced(const ZI50::TRect& box, int floor, bool walking, bool her = false) const
    {
        if (box.IsEmpty())
            return "";
        const int slack = 2;
        if (box.left < -slack || box.top < -slack || box.right > 1024 + slack || box.bottom > 768 + slack)
            return "off the screen";
        if (box.left < mLeft[floor] - slack || box.right > mRight[floor] + slack)
            return "past floor " + std::to_string(floor) + "'s walls at x " + std::to_string(mLeft[floor]) + " and " +
                   std::to_string(mRight[floor]);
        // On a slope the box's lower end meets the floor's lower end.
        const float ceiling = std::min(top(floor, (float)box.left), top(floor, (float)box.right));
        float ground = std::max(bottom(floor, (float)box.left), bottom(floor, (float)box.right));
        // Where the screen shows less of the top floor than she is tall, she
        // stands as low as keeps her head on it.
        if (her)
            ground = std::max(ground, (float)box.Height());
        if (box.top < ceiling - slack || box.bottom > ground + slack)
            return "above or below floor " + std::to_string(floor) + "'s corridor (y " + std::to_string((int)ceiling) +
                   " to " + std::to_string((int)ground) + ")";
        for (const Shaft& s : mShafts) {
            // One that stops above or below her floor stands outside her
            // corridor (the check above).
            if (floor > *std::max_element(s.floors.begin(), s.floors.end()) ||
                floor < *std::min_element(s.floors.begin(), s.floors.end()))
                continue;
            if (!overlap(box, ZI50::TRect(s.left + slack, s.top, s.right - slack, s.bottom)))
                continue;
            const int room = 40;
            const bool between = s.serves(floor) && s.left - mLeft[floor] >= room && mRight[floor] - s.right >= room;
            if (walking && between)
                continue;
            return "over the shaft at x " + std::to_string(s.left) + " to " + std::to_string(s.right);
        }
        return "";
    }

    // What a sprite's picture draws now: its picture's box less its clear
    // margins, each frame's pixels read once: her body
    // is looked at every step.
    aim::Frame inkNow(const std::shared_ptr<ZI50::TSprite>& sprite) const
    {
        aim::Frame f = aim::PictureOf(sprite);
        const std::shared_ptr<ZI50::TTexture> texture = f.empty() ? nullptr : sprite->GetTexture();
        const auto anim = std::dynamic_pointer_cast<ZI50::TAnimatedTexture>(texture);
        if (!anim)
            return f;
        const ZI50::TRect area = anim->GetFrameRect(anim->GetCurrentFrame());
        const auto key = std::make_tuple((const void*)texture.get(), area.left, area.top);
        auto found = mInk.find(key);
        if (found == mInk.end()) {
            ZI50::TRect ink(area.Width(), area.Height(), -1, -1);
            ZI50::TColor32* px = nullptr;
            uint32_t pitch = 0;
            if (texture->Lock(&px, &pitch, ZI50::TTexture::kLockReadOnly)) {
                for (int y = area.top; y < area.bottom; ++y)
                    for (int x = area.left; x < area.right; ++x)
                        if (px[(size_t)y * pitch + (size_t)x].Alpha() > 0) {
                            ink.left = std::min(ink.left, x - area.left);
                            ink.right = std::max(ink.right, x - area.left + 1);
                            ink.top = std::min(ink.top, y - area.top);
                            ink.bottom = std::max(ink.bottom, y - area.top + 1);
                        }
                texture->Unlock();
            }
            if (ink.right < 0)
                ink = ZI50::TRect(0, 0, area.Width(), area.Height());
            found = mInk.emplace(key, ink).first;
        }
        // The picture's own pixels; mirrored, its columns the other way.
        const ZI50::TRect& ink = found->second;
        const int w = area.Width();
        const bool flipped = (sprite->mDrawSpec.mFlags & ZI50::TDrawSpec::kFlipHorizontal) != 0;
        const float scale = w > 0 ? (float)(f.x1 - f.x0) / (float)w : 1.0f;
        const int a = flipped ? w - ink.right : ink.left, b = flipped ? w - ink.left : ink.right;
        const int x0 = f.x0;
        f.x0 = x0 + (int)std::floor((float)a * scale);
        f.x1 = x0 + (int)std::ceil((float)b * scale);
        const int y0 = f.y0;
        f.y0 = y0 + (int)std::floor((float)ink.top * scale);
        f.y1 = y0 + (int)std::ceil((float)ink.bottom * scale);
        return f;
    }

    // Whether a point of a floor lies by one of its shafts or by the
    // screen's edge (within a cart's length).
    bool byShaftOrEdge(int floor, float x) const
    {
        const float near = 150.0f;
        if (x < near || x > 1024.0f - near)
            return true;
        for (const Shaft& s : mShafts)
            if (s.serves(floor) && x > s.left - near && x < s.right + near)
                return true;
        return false;
    }

    // The stretches of a floor she may stand in: its corridor between its
    // ends, less the shafts across it, left to right.
    std::vector<std::pair<int, int>> standingStretches(int floor) const
    {
        std::vector<std::pair<int, int>> out = {{mLeft[floor], mRight[floor]}};
        for (const Shaft& s : mShafts) {
            if (floor > *std::max_element(s.floors.begin(), s.floors.end()) ||
                floor < *std::min_element(s.floors.begin(), s.floors.end()))
                continue;
            std::vector<std::pair<int, int>> cut;
            for (const auto& st : out) {
                if (s.left > st.first)
                    cut.push_back({st.first, std::min(st.second, s.left)});
                if (s.right < st.second)
                    cut.push_back({std::max(st.first, s.right), st.second});
            }
            out = cut;
        }
        return out;
    }

    // Her drawn box, not riding: her body's picture (the columns it draws in)
    // and what she holds in her hands, where she is drawn.
    ZI50::TRect herBox() const
    {
        aim::Frame f = inkNow(mOlvi.getAnim());
        for (const auto& item : mOlvi.getCarryingItems())
            if (item->sprite && item->sprite->IsShownOnScreen() && item->sprite->GetParent() == mOlvi.getSprite().get())
                f.grow(aim::PictureOf(item->sprite));
        const ZI50::TVec2 d = mOlvi.drawShift();
        return f.empty() ? ZI50::TRect()
                         : ZI50::TRect(f.x0 + (int)d.x, f.y0 + (int)d.y, f.x1 + (int)d.x, f.y1 + (int)d.y);
    }

private:
    const KOlvi& mOlvi;
    std::vector<Shaft> mShafts;
    int mLeft[4] = {0, 0, 0, 0}, mRight[4] = {1024, 1024, 1024, 1024};
    int mHudTop = 768;
    mutable std::map<std::tuple<const void*, int, int>, ZI50::TRect> mInk;
};

// Where she and the cart are drawn at this step, not riding: "" when both
// stand on her floor's corridor (see Building).
std::string outOfPlace(const Building& building, const KOlvi& olvi)
{
    const int floor = (int)olvi.getLocationGrid().x;
    const int dir = olvi.getDirection();
    const bool walking = dir != KCharacter::kDirIdle && dir != KCharacter::kDirElevator;
    const std::string state = " (floor " + std::to_string(floor) + ", column " +
                              std::to_string((int)olvi.getLocationGrid().y) + ", direction " +
                              std::to_string(dir) + ")";
    const ZI50::TRect her = building.herBox();
    std::string f = building.misplaced(her, floor, walking, true);
    if (!f.empty())
        return "she is drawn at " + describe(her) + ", " + f + state;
    const std::shared_ptr<KGameSprite> cart = olvi.getCartSprite();
    if (!cart || !olvi.hasCart())
        return "";
    if (!cart->IsShownOnScreen())
        return "her cart is not drawn" + state;
    const ZI50::TRect box = cart->GetScreenRect(-1);
    f = building.misplaced(box, floor, walking);
    return f.empty() ? "" : "the cart is drawn at " + describe(box) + ", " + f + state;
}

// The lift whose cabin holds her body now.
std::shared_ptr<KElevator> liftRidden(const KStage& stage, const KOlvi& olvi)
{
    for (const auto& lift : stage.getMap()->getElevators())
        for (const auto& rider : lift->getRiders())
            if (rider == olvi.getAnim())
                return lift;
    return nullptr;
}

using CartStandsShown = std::function<void(const std::string&, const std::shared_ptr<ZI50::TSprite>&, int)>;

// The groups' wake-up clocks and the dogs' bubbles as a player names them,
// with the groups' own bubbles (but the served room's) when asked.
void cartStandsClocksAndBubbles(const KStage& stage, const CartStandsShown& shownBox, bool bubbles,
                                const KRoom* served)
{
    for (const auto& group : stage.getCustomerGroups()) {
        const std::string name =
            group->getRoom() ? "room " + std::to_string(group->getRoom()->getNumber()) + "'s " : "a lobby group's ";
        if (bubbles && group->getRoom().get() != served)
            shownBox(name + "bubble", group->getBubble(), 0);
        shownBox(name + "wake-up clock", group->getWakeUpClock(), 0);
        if (group->getDog() && group->getDog()->isBarking())
            shownBox(name + "dog's bubble", group->getDog()->getFoodBubble(), -1);
    }
    for (const auto& dog : stage.mDogs)
        if (dog->isBarking())
            shownBox("the hotel dog's bubble", dog->getBubble(), -1);
}

// What a resting heroine and her cart keep clear of: what a player taps
// (the posts and switches where a tap takes them, the buffet's dishes) and
// what a player reads (the rooms' signs, the wake-up clocks, the dogs'
// bubbles), and the groups waiting in the lobby with their hearts, as drawn
// now. (With a
// group at every door, no place on a floor of rooms is clear of their
// bubbles and hearts: she covers as little of them as she can.)
std::vector<std::pair<std::string, ZI50::TRect>> readOrTapped(const KStage& stage)
{
    std::vector<std::pair<std::string, ZI50::TRect>> out;
    const auto post = [&](const std::string& what, const std::shared_ptr<KGameEntity>& e) {
        ZI50::TRect area;
        if (e && e->getScreenTouchArea(area) && !area.IsEmpty())
            out.push_back({what, area});
    };
    const auto shownBox = [&](const std::string& what, const std::shared_ptr<ZI50::TSprite>& s, int depth) {
        if (s && s->IsShownOnScreen() && !s->GetScreenRect(depth).IsEmpty())
            out.push_back({what, s->GetScreenRect(depth)});
    };
    for (const auto& named : stageposts::EveryPost(stage))
        post(named.first, named.second);
    if (stage.mBuffetTable)
        for (int slot = 0; slot < KBuffetTable::kSlots; ++slot)
            shownBox("a buffet dish", stage.mBuffetTable->getDishSprite(slot), 0);
    for (const auto& room : stage.getMap()->getRooms())
        if (room->getSignEntity())
            shownBox("room " + std::to_string(room->getNumber()) + "'s sign", room->getSignEntity()->getSprite(), -1);
    cartStandsClocksAndBubbles(stage, shownBox, false, nullptr);
    // The groups waiting in the lobby, which a player drags, and their
    // hearts.
    for (const auto& group : stage.getCustomerGroups()) {
        if (group->getGroupState().getState() != KCustomerGroup::kStateLobby)
            continue;
        shownBox("a lobby group's hearts", group->getHeartsSprite(), -1);
        for (const auto& guest : group->getCustomers())
            if (guest && guest->getSprite() && guest->getSprite()->IsShownOnScreen()) {
                const aim::Frame body = aim::InkBoxOf(guest->getAnim());
                if (!body.empty())
                    out.push_back({"a guest waiting in the lobby", ZI50::TRect(body.x0, body.y0, body.x1, body.y1)});
            }
    }
    return out;
}

// A group waiting in the lobby or its hearts, among readOrTapped.
bool inLobbyQueue(const std::string& thing)
{
    return thing == "a lobby group's hearts" || thing == "a guest waiting in the lobby";
}

// Whether her floor has a place as wide as she and the cart stand together
// (in the rows they are drawn in) where they would cover none of things:
// the widest stretch between the things crossing those rows, off the shafts
// and within the corridor's ends. Their width and 16 pixels more: the few
// pixels she keeps round her and the cart, and her arms, which reach past
// what her body draws.
bool hasClearPlace(const Building& building, int floor, const ZI50::TRect& hers,
                   const std::vector<ZI50::TRect>& things)
{
    const int need = hers.Width() + 16;
    for (const auto& stretch : building.standingStretches(floor)) {
        std::vector<std::pair<int, int>> taken;
        for (const ZI50::TRect& t : things)
            if (t.bottom > hers.top + 2 && t.top < hers.bottom - 2 && t.right > stretch.first &&
                t.left < stretch.second)
                taken.push_back({t.left + 2, t.right - 2});
        std::sort(taken.begin(), taken.end());
        int from = stretch.first;
        for (const auto& t : taken) {
            if (t.first - from >= need)
                return true;
            from = std::max(from, t.second);
        }
        if (stretch.second - from >= need)
            return true;
    }
    return false;
}

// Where she rests: what she and the cart cover of readOrTapped. "" when
// nothing, or when the place hides the least her floor allows: in a lobby
// where the waiting groups and the posts leave no place clear for her and
// the cart together (the test's own boxes show it), she may stand among the
// groups (drawn over her and the cart, nothing of them is hidden), never
// over a post; in a lobby named crowded (kCrowdedLobbies) where even the
// posts and bubbles leave no such place, over what she must.
std::string restsOver(const KStage& stage, const KOlvi& olvi, const Building& building, bool crowdedLobby)
{
    std::vector<std::pair<std::string, ZI50::TRect>> hers = {{"she", building.herBox()}};
    if (olvi.hasCart() && olvi.getCartSprite())
        hers.push_back({"the cart", olvi.getCartSprite()->GetScreenRect(-1)});
    std::string out;
    // A pixel or two of a picture's edge; the boxes' corners meeting (her
    // head is round) by a few pixels each way.
    const int slack = 2;
    const long corner = 40;
    const auto things = readOrTapped(stage);
    bool onlyLobby = true;
    ZI50::TRect both = hers.front().second;
    for (const auto& mine : hers) {
        const ZI50::TRect b(mine.second.left + slack, mine.second.top + slack, mine.second.right - slack,
                            mine.second.bottom - slack);
        both = ZI50::TRect(std::min(both.left, mine.second.left), std::min(both.top, mine.second.top),
                           std::max(both.right, mine.second.right), std::max(both.bottom, mine.second.bottom));
        for (const auto& thing : things)
            if (overlap(b, thing.second) && ZI50::OverlapArea(b, thing.second) > corner) {
                onlyLobby = onlyLobby && inLobbyQueue(thing.first);
                out += (out.empty() ? "" : "; ") + mine.first + " " + describe(mine.second) + " covers " +
                       thing.first + " " + describe(thing.second);
            }
    }
    if (out.empty())
        return out;
    const int floor = (int)olvi.getLocationGrid().x;
    std::vector<ZI50::TRect> all, apart;
    for (const auto& thing : things) {
        all.push_back(thing.second);
        if (!inLobbyQueue(thing.first))
            apart.push_back(thing.second);
    }
    if (onlyLobby)
        return hasClearPlace(building, floor, both, all) ? out + " (her floor has a clear place)" : "";
    // A lobby named crowded: even with no group waiting, no place there is
    // clear of the posts and bubbles.
    if (crowdedLobby && floor == 0)
        return hasClearPlace(building, floor, both, apart) ? out + " (the lobby has a place clear of all but the groups)"
                                                           : "";
    return out;
}

// While she works standing at a door (the action not done, the queue
// waiting), what her cart's drawn box covers that a player taps or reads:
// the other doors' bodies, the posts and switches (but one she works at),
// the rooms' signs, the bubbles of the other groups and of the
// dogs, the wake-up clocks and the other rooms' puddles. "" when nothing (a pixel or two
// of a picture's edge aside).
std::string workingCartOver(const KStage& stage, const KOlvi& olvi, const KRoom* served, const KItemPost* post)
{
    const ZI50::TRect cart = olvi.getCartSprite()->GetScreenRect(-1);
    const int slack = 2;
    const ZI50::TRect b(cart.left + slack, cart.top + slack, cart.right - slack, cart.bottom - slack);
    std::vector<std::pair<std::string, ZI50::TRect>> things;
    const auto shownBox = [&](const std::string& what, const std::shared_ptr<ZI50::TSprite>& sp, int depth) {
        if (sp && sp->IsShownOnScreen() && !sp->GetScreenRect(depth).IsEmpty())
            things.push_back({what, sp->GetScreenRect(depth)});
    };
    for (const auto& room : stage.getMap()->getRooms()) {
        const std::string name = "room " + std::to_string(room->getNumber());
        if (room.get() != served)
            things.push_back({name + "'s door", room->getRoomAreaBox()});
        if (room->getSignEntity())
            shownBox(name + "'s sign", room->getSignEntity()->getSprite(), -1);
        if (room.get() != served && room->needCleanWaterJacuzzi())
            shownBox(name + "'s puddle", room->getWater(), 0);
    }
    for (const auto& named : stageposts::EveryPost(stage)) {
        ZI50::TRect area;
        if (named.second.get() != post && named.second->getScreenTouchArea(area) && !area.IsEmpty())
            things.push_back({named.first, area});
    }
    cartStandsClocksAndBubbles(stage, shownBox, true, served);
    std::string out;
    for (const auto& thing : things)
        if (overlap(b, thing.second))
            out += (out.empty() ? "" : "; ") + thing.first + " " + describe(thing.second);
    return out.empty() ? out : "the cart " + describe(cart) + " covers " + out;
}

} // namespace cartstands

using namespace cartstands;

namespace cartstands {

// A level played door after door: every door, or only the doors named;
// then every post, or only the posts named, in that order.
struct CartCase {
    autoplay::LevelCase level;
    std::vector<int> rooms;
    std::vector<std::string> posts;
};

// The posts a case walks, in its order.
std::vector<stageposts::NamedPost> postsWalked(const KStage& stage, const std::vector<std::string>& names)
{
    const std::vector<stageposts::NamedPost> all = stageposts::EveryPost(stage);
    if (names.empty())
        return all;
    std::vector<stageposts::NamedPost> out;
    for (const std::string& name : names)
        for (const auto& post : all)
            if (post.first == name)
                out.push_back(post);
    return out;
}

} // namespace cartstands

class AutoplayCartStands : public ::testing::TestWithParam<CartCase>
{
};

// The lagoon's lobby in level 40 and its endless shift while the hotel dog
// barks among the waiting groups (the shift's dog barks there when the
// posts are walked in another order): the wake-up phone on the counter (x 158 to 206), the dog's bubble
// (356 to 412) and the towel shelf (530 to 590) leave at most 154 pixels
// between them, where she and the cart need over 160 (hasClearPlace shows
// it each time); there she rests where she hides least, a few pixels of
// the phone's edge.
const std::set<std::string> kCrowdedLobbies = {"level40", "endless4"};

TEST_P(AutoplayCartStands, BesideHerRidingIncludedAndUnderWhatIsTapped)
{
    const autoplay::LevelCase& c = GetParam().level;
    const std::vector<int>& only = GetParam().rooms;
    const std::vector<std::string>& posts = GetParam().posts;
    autoplay::LevelWorld world;
    const std::shared_ptr<KStage> stage = c.level ? world.Story(c.level, 1) : world.Endless(c.venue, 0, 1);
    ASSERT_TRUE(stage);
    // A lesson box (the first endless shift opens one) is closed at once, as
    // a player does: while it is up the board's clock stands still.
    const std::function<void()> step = [&world] {
        world.Step();
        world.CloseLessonBoxes();
    };
    const busystage::Busy busy = busystage::MakeBusy(stage, step);
    ASSERT_FALSE(busy.atDoors.empty());
    const std::shared_ptr<KOlvi> olvi = stage->getOlvi();
    ASSERT_TRUE(olvi->hasCart());
    const bool drawn = ZI50::rendertest::Ready();
    const Building building(*stage, *olvi);
    std::set<std::string> faults;
    bool lookedAtPieces = false;
    int rides = 0;
    // Resting, she steps aside where she must (a second at most), then
    // covers nothing a player taps or reads.
    const auto rests = [&](const std::string& when) {
        for (int i = 0; i < kRestSteps + kRestWalkSteps && stage->getActionsQueue()->getActionCount() == 0 &&
                        (i < kRestSteps || olvi->restOffset() != olvi->restTarget());
             ++i)
            step();
        if (!olvi->isResting())
            return;
        const std::string f = restsOver(*stage, *olvi, building, kCrowdedLobbies.count(c.name) > 0);
        if (!f.empty())
            faults.insert("resting " + when + ": " + f);
    };
    rests("at the start");
    // Watches her on her way until she stands there (her actions done, or
    // standing still a while: she may wait for a group still on its way),
    // then there; her action ends (a wait gives up in its time) before the
    // next tap.
    const auto follow = [&](const std::string& name, const KRoom* served, const KItemPost* post) {
        int steps = 0, still = 0;
        bool worked = false;
        const auto standing = [&] {
            const int actions = stage->getActionsQueue()->getActionCount();
            return still > 0 && (actions == 0 || (actions == 1 && still >= kStandingSteps));
        };
        do {
            step();
            still = olvi->getDirection() == KCharacter::kDirIdle ? still + 1 : 0;
            const std::string where = "on the way to " + name;
            // Working there: standing where the action took her, the queue
            // waiting for its end.
            if (served && still > 0 && !worked && !olvi->isBodyInCabin() && !olvi->isResting() &&
                stage->getActionsQueue()->getActionCount() > 0 && olvi->getLocationGrid() == olvi->getDestination()) {
                worked = true;
                sceneframe::WriteShot("CART_SHOTS", c.name + "_working_at_" + name);
                const std::string f = workingCartOver(*stage, *olvi, served, post);
                if (!f.empty())
                    faults.insert("working at " + name + ": " + f);
            }
            // Her one-off strips (a head shake, mopping) end on the board's
            // clock; stopped, they would hold every later tap.
            if (const std::shared_ptr<ZI50::TClock> clock = olvi->getAnim()->GetClock(); clock && clock->IsPaused())
                faults.insert(where + ": her strips stand still, the board's clock stopped");
            const std::shared_ptr<KElevator> lift = olvi->isBodyInCabin() ? liftRidden(*stage, *olvi) : nullptr;
            if (!olvi->isBodyInCabin()) {
                std::string f = besideHer(*olvi);
                if (!f.empty())
                    faults.insert(where + ": " + f);
                f = outOfPlace(building, *olvi);
                if (!f.empty())
                    faults.insert(where + ": " + f);
            }
            if (!drawn || steps % kLookEvery != 0)
                continue;
            if (lift) {
                ++rides;
                const std::string f = ridesInTheCabin(*olvi, lift);
                if (!f.empty())
                    faults.insert(where + ": " + f);
            }
            bool meets = lift != nullptr;
            for (const ZI50::TRect& r : boxesOf(keptWhole(*stage)))
                meets = meets || overlap(r, olvi->getCartSprite()->GetScreenRect(-1));
            for (const ZI50::TRect& r : boxesOf(behindCart(*stage)))
                meets = meets || overlap(r, olvi->getCartSprite()->GetScreenRect(-1));
            if (meets)
                for (const std::string& f : layeredWrong(*stage, *olvi, where, lift != nullptr))
                    faults.insert(f);
        } while (++steps < kWalkSteps && !standing());
        EXPECT_LT(steps, kWalkSteps) << "she never stood still at " << name;
        if (drawn)
            for (const std::string& f : layeredWrong(*stage, *olvi, "served at " + name, olvi->isBodyInCabin()))
                faults.insert(f);
        if (!lookedAtPieces && drawn) {
            lookedAtPieces = true;
            EXPECT_EQ(cartPieces(*olvi), 1) << "served at " << name << ", the cart "
                                            << describe(olvi->getCartSprite()->GetScreenRect(-1))
                                            << " is drawn in more than one piece";
        }
        for (int wait = 0; wait < kAwaitSteps && stage->getActionsQueue()->getActionCount() > 0; ++wait)
            step();
        // After every door and post.
        rests("after " + name);
    };
    for (const auto& group : busy.atDoors) {
        const std::shared_ptr<KRoom> room = group->getRoom();
        if (!only.empty() && std::find(only.begin(), only.end(), room->getNumber()) == only.end())
            continue;
        const std::string name = "room " + std::to_string(room->getNumber());
        // On the whole levels, the door first: she goes there without the
        // luggage and shakes her head at the door, working there while the
        // queue waits.
        const aim::Frame door = aim::DoorPicture(*room);
        if (c.level && only.empty() && posts.empty() && busystage::PressAt(*stage, door.midX(), door.midY()))
            follow(name + " without its luggage", room.get(), nullptr);
        // Its luggage from the counter first, as a player serves a group at
        // its door, then the door.
        const aim::Frame luggage = aim::LuggagePicture(*group);
        if (!luggage.empty())
            busystage::PressAt(*stage, luggage.midX(), luggage.midY());
        ASSERT_TRUE(busystage::PressAt(*stage, door.midX(), door.midY())) << "a tap on " << name << " was not taken";
        follow(name, room.get(), nullptr);
    }
    // Then, on the whole levels, each post and a dish of the buffet, and
    // she rests after each; or the posts named.
    if (only.empty() || !posts.empty()) {
        for (const auto& named : postsWalked(*stage, posts)) {
            const aim::Frame picture = named.second ? aim::PostPicture(*named.second) : aim::Frame();
            if (!picture.empty() && busystage::PressAt(*stage, picture.midX(), picture.midY()))
                follow(named.first, nullptr, named.second.get());
        }
        for (int slot = 0; posts.empty() && stage->mBuffetTable && slot < KBuffetTable::kSlots; ++slot) {
            const aim::Frame dish = aim::PictureOf(stage->mBuffetTable->getDishSprite(slot));
            if (!dish.empty() && busystage::PressAt(*stage, dish.midX(), dish.midY())) {
                follow("the buffet", nullptr, nullptr);
                break;
            }
        }
    }
    std::string lines;
    for (const std::string& f : faults)
        lines += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << lines;
    if (drawn && c.level) {
        EXPECT_GT(rides, 0) << "she never rode a lift to a door";
    }
}

namespace cartstands {

// Each hotel's last level and endless shift whole; the Regent's nook
// between two lifts; the lagoon's bin with nothing to bin; and the doors
// served
// from a lift on a sloping wall that those do not reach: the manor's
// rising west wing (level 44: rooms 101, 201 and 302 by the old lift) and
// the Regent's rising run by its right lift (level 25: rooms 103 and 202).
std::vector<CartCase> lastLevelsAndShifts()
{
    std::vector<CartCase> out;
    for (int venue = 1; venue <= autoplay::kLastVenue; ++venue) {
        out.push_back({{"level" + std::to_string(venue * 10), venue * 10, venue}, {}, {}});
        out.push_back({{"endless" + std::to_string(venue), 0, venue}, {}, {}});
    }
    out.push_back({{"slope44", 44, 5}, {101, 201, 302}, {}});
    out.push_back({{"slope25", 25, 3}, {103, 202}, {}});
    // The Regent's first floor between its two left lifts: a stretch just
    // as wide as the cart (x 449 to 593). Resting there after the ice
    // machine, she waits for the lift beside it on her way to the mop, the
    // cart fitted between the shafts (the posts before leave her there).
    out.push_back({{"nook20", 20, 2}, {}, {"the wake-up phone", "the dog food", "the bin", "the fruit baskets", "an ice machine", "the mop"}});
    // The lagoon's bin tapped with nothing to throw away: she shakes her
    // head there and goes on to the pillows.
    out.push_back({{"bin1", 0, 1}, {}, {"the bin", "the pillows"}});
    return out;
}

} // namespace cartstands

INSTANTIATE_TEST_SUITE_P(Hotels, AutoplayCartStands, ::testing::ValuesIn(lastLevelsAndShifts()),
                         [](const ::testing::TestParamInfo<CartCase>& info) { return info.param.level.name; });
