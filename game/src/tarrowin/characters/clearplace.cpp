// Where a figure drawn aside of its place stands clear (see clearplace.h).
// Depends on clearplace.h, board/map.h, board/elevator.h, rooms/room.h,
// level/stageservices.h, cv/animatedtexture.h.
#include "tarrowin/characters/clearplace.h"
#include "cv/animatedtexture.h"
#include "tarrowin/board/elevator.h"
#include "tarrowin/board/map.h"
#include "tarrowin/level/stageservices.h"
#include "tarrowin/rooms/room.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace clearplace {

namespace {

bool rowsMeet(const ZI50::TRect& r, float top, float bottom)
{
    return (float)r.top < bottom && top < (float)r.bottom;
}

// Square pixels hidden of a post, a door, a sign, a bubble, a heart row or a
// clock weigh this much against those of a room's numbers or stars (a
// figure standing for seconds hides a bubble as long as a post).
const long kHard = 256;
// Where no place is clear, each pixel aside weighs as much as this many
// square pixels hidden.
const long kPerPixel = 24;
const float kStep = 2.0f;

// The inked rectangle of each frame of a sheet, in the frame's own pixels
// (empty where nothing is drawn), read once per sheet.
struct SheetInk {
    std::weak_ptr<ZI50::TTexture> sheet;
    std::vector<ZI50::TRect> frames;
};

std::vector<ZI50::TRect> readInk(ZI50::TTexture& texture)
{
    auto* anim = dynamic_cast<ZI50::TAnimatedTexture*>(&texture);
    const int count = anim ? anim->GetNumFrames() : 1;
    std::vector<ZI50::TRect> frames((size_t)std::max(count, 0));
    ZI50::TColor32* px = nullptr;
    uint32_t pitch = 0;
    if (count <= 0 || !texture.Lock(&px, &pitch, ZI50::TTexture::kLockReadOnly))
        return {};
    const int sw = (int)texture.GetWidth(), sh = (int)texture.GetHeight();
    for (int f = 0; f < count; ++f) {
        const ZI50::TRect r = anim ? anim->GetFrameRect(f) : ZI50::TRect(0, 0, sw, sh);
        int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
        for (int y = std::max(0, r.top); y < std::min(sh, r.bottom); ++y)
            for (int x = std::max(0, r.left); x < std::min(sw, r.right); ++x)
                if (px[(size_t)y * pitch + (size_t)x].Alpha() > 0) {
                    x0 = std::min(x0, x - r.left), x1 = std::max(x1, x - r.left + 1);
                    y0 = std::min(y0, y - r.top), y1 = std::max(y1, y - r.top + 1);
                }
        if (x1 >= 0)
            frames[(size_t)f] = ZI50::TRect(x0, y0, x1, y1);
    }
    texture.Unlock();
    return frames;
}

// The inked rectangle of the texture's frame (false where its pixels cannot
// be read): the sheets met are kept, a sheet freed is read again.
bool frameInk(const std::shared_ptr<ZI50::TTexture>& texture, int frame, ZI50::TRect* ink)
{
    static std::map<const ZI50::TTexture*, SheetInk> read;
    SheetInk& entry = read[texture.get()];
    if (entry.sheet.lock() != texture) {
        entry.sheet = texture;
        entry.frames = readInk(*texture);
    }
    if (frame < 0 || (size_t)frame >= entry.frames.size())
        return false;
    *ink = entry.frames[(size_t)frame];
    return true;
}

void addInk(std::vector<ZI50::TRect>& out, const std::shared_ptr<ZI50::TSprite>& sprite)
{
    const ZI50::TRect r = inkOf(sprite);
    if (!r.IsEmpty())
        out.push_back(r);
}

long overlapping(const ZI50::TRect& box, const std::vector<ZI50::TRect>& rects)
{
    long n = 0;
    for (const ZI50::TRect& r : rects)
        n += (long)ZI50::OverlapArea(box, r);
    return n;
}

} // namespace

ZI50::TRect shifted(const ZI50::TRect& r, float dx, float dy)
{
    return ZI50::TRect(r.left + (int)std::lround(dx), r.top + (int)std::lround(dy), r.right + (int)std::lround(dx),
                       r.bottom + (int)std::lround(dy));
}

namespace {

// An ink rectangle in the pixels of the sprite's frame (area, in its sheet),
// on the screen where the sprite draws now, mirrored with it; empty for an
// empty one.
ZI50::TRect onScreen(ZI50::TSprite& sprite, const ZI50::TRect& area, const ZI50::TRect& ink)
{
    const ZI50::TRect whole = sprite.GetScreenRect(0);
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (whole.IsEmpty() || w <= 0 || h <= 0 || ink.IsEmpty())
        return ZI50::TRect();
    int left = ink.left, right = ink.right;
    if (sprite.mDrawSpec.mFlags & ZI50::TDrawSpec::kFlipHorizontal)
        left = w - ink.right, right = w - ink.left;
    const float sx = (float)whole.Width() / (float)w, sy = (float)whole.Height() / (float)h;
    return ZI50::TRect(whole.left + (int)std::floor((float)left * sx), whole.top + (int)std::floor((float)ink.top * sy),
                       whole.left + (int)std::ceil((float)right * sx),
                       whole.top + (int)std::ceil((float)ink.bottom * sy));
}

// The frame the sprite draws now (its rectangle in its sheet, and its index).
ZI50::TRect frameArea(ZI50::TTexture& texture, int* frame)
{
    auto* anim = dynamic_cast<ZI50::TAnimatedTexture*>(&texture);
    *frame = anim ? anim->GetCurrentFrame() : 0;
    return anim ? anim->GetFrameRect(*frame) : ZI50::TRect(0, 0, (int)texture.GetWidth(), (int)texture.GetHeight());
}

} // namespace

ZI50::TRect inkOf(const std::shared_ptr<ZI50::TSprite>& sprite)
{
    const std::shared_ptr<ZI50::TTexture> texture = sprite ? sprite->GetTexture() : nullptr;
    if (!texture || !sprite->IsShownOnScreen())
        return ZI50::TRect();
    int frame = 0;
    const ZI50::TRect area = frameArea(*texture, &frame);
    ZI50::TRect ink;
    if (!frameInk(texture, frame, &ink))
        return sprite->GetScreenRect(0);
    return onScreen(*sprite, area, ink);
}

std::vector<ZI50::TRect> doorBodies(const KMap& map)
{
    std::vector<ZI50::TRect> out;
    for (const std::shared_ptr<KRoom>& room : map.getRooms()) {
        if (!room)
            continue;
        if (room->getRoomState() == KRoom::kStateLaundry) {
            addInk(out, room->getLaundryMachine());
            continue;
        }
        addInk(out, room->getDoor());
        addInk(out, room->getDoorBase());
        addInk(out, room->getPlate());
        addInk(out, room->getItemSprite());
    }
    return out;
}

std::shared_ptr<KGameAnimatedSprite> frontPicture(const KRoom& room)
{
    return room.getRoomState() == KRoom::kStateLaundry ? room.getLaundryMachine() : room.getDoor();
}

float corridorClearance(const KMap& map, int floor, float left, float right, float top, float bottom, int dir)
{
    std::vector<std::pair<float, float>> spans;
    for (const std::shared_ptr<KElevator>& lift : map.getElevators()) {
        const ZI50::TRect o = lift ? lift->getShaftOpening(false) : ZI50::TRect();
        if (!o.IsEmpty() && rowsMeet(o, top, bottom))
            spans.push_back({(float)o.left, (float)o.right});
    }
    if (map.mVipRoomLayer && map.mVipRoomLayer->getSprite())
        for (const auto& piece : map.mVipRoomLayer->getSprite()->mChildren)
            if (piece && piece->IsShownOnScreen() && piece->GetTexture()) {
                const ZI50::TRect r = piece->GetScreenRect(0);
                if (!r.IsEmpty() && rowsMeet(r, top, bottom))
                    spans.push_back({(float)r.left, (float)r.right});
            }
    // Outside the building: left of the floor's first column, right of its
    // last (or of a room standing further out).
    float first = map.calculatePosition(floor, map.getFirstColumn(floor)).x;
    float last = map.calculatePosition(floor, map.getLastColumn(floor)).x + KMap::TOPOLOGY_SIZE_COLUMN;
    for (const std::shared_ptr<KRoom>& room : map.getListRooms(floor))
        if (const std::shared_ptr<KGameAnimatedSprite> picture = room ? frontPicture(*room) : nullptr) {
            const ZI50::TRect r = picture->GetScreenRect(0);
            first = std::min(first, (float)r.left);
            last = std::max(last, (float)r.right);
        }
    spans.push_back({-100000.0f, first});
    spans.push_back({last, 100000.0f});
    float shift = 0.0f;
    // Past each span in the way, inwards, until none is left under it.
    for (size_t pass = 0; pass <= spans.size(); ++pass) {
        bool moved = false;
        for (const auto& span : spans)
            if (span.first < right + shift && left + shift < span.second) {
                shift = dir > 0 ? span.second - left : span.first - right;
                moved = true;
            }
        if (!moved)
            break;
    }
    return shift;
}

bool nearest(float reach, float step, const std::function<bool(float)>& fits, float* by)
{
    for (float d = 0.0f; d <= reach; d += step)
        for (const float at : {d, -d})
            if (fits(at)) {
                *by = at;
                return true;
            }
    return false;
}

float placeAside(const KStageServices& stage, const KMap& map, const ZI50::TRect& box, const Rules& rules)
{
    if (box.IsEmpty())
        return 0.0f;
    std::vector<ZI50::TRect> keep = stage.postPictures();
    const std::vector<ZI50::TRect> doors = doorBodies(map);
    keep.insert(keep.end(), doors.begin(), doors.end());
    keep.insert(keep.end(), rules.keep.begin(), rules.keep.end());
    keep.insert(keep.end(), rules.never.begin(), rules.never.end());
    // Only what its rows reach can be hidden.
    keep.erase(std::remove_if(keep.begin(), keep.end(),
                              [&](const ZI50::TRect& r) { return !rowsMeet(r, (float)box.top, (float)box.bottom); }),
               keep.end());
    const auto onCorridor = [&](float by) {
        const ZI50::TRect b = shifted(box, by, 0.0f);
        if (rules.allowed && !rules.allowed(b))
            return false;
        return b.left >= 0 && b.right <= SCREEN_WIDTH &&
               corridorClearance(map, rules.floor, (float)b.left, (float)b.right, (float)b.top, (float)b.bottom, 1) ==
                   0.0f;
    };
    const auto weighed = [&](float by) {
        const ZI50::TRect b = shifted(box, by, 0.0f);
        long hard = 0, mid = 0, soft = 0;
        stage.coveredAtRest(b, &hard, &mid, &soft);
        return kHard * (hard + mid + overlapping(b, keep)) + soft;
    };
    float shift = 0.0f;
    if (nearest(rules.reach, kStep, [&](float by) { return onCorridor(by) && weighed(by) == 0; }, &shift))
        return shift;
    long best = LONG_MAX;
    for (float at = 0.0f; at <= rules.reach; at += kStep)
        for (const float by : {at, -at}) {
            if ((long)(at * (float)kPerPixel) >= best || !onCorridor(by) ||
                overlapping(shifted(box, by, 0.0f), rules.never) > 0)
                continue;
            const long cost = weighed(by) + (long)(at * (float)kPerPixel);
            if (cost < best)
                best = cost, shift = by;
        }
    return best == LONG_MAX ? 0.0f : shift;
}

} // namespace clearplace
