// KGameUpgrades: keeps every buy button alone on the screen. Once the
// dialog and the shop's HUD stand, each button in turn stays where its row
// put it when that place is free, else it moves to the nearest free place
// around it: clear of the buttons already placed (a recommended label
// counts as part of its button), the rooms' numbers, the HUD, the dialog's
// title, texts and buttons, and the lesson's bubble. A press then reaches
// exactly one button and no button hides a text.
#include "tarrowin/upgrades/gameupgrades.h"
#include "cv/modalwindow.h"
#include "cv/windowmanager.h"
#include "tarrowin/board/map.h"
#include "tarrowin/dialogs/dialogupgrade.h"
#include "tarrowin/posts/itempost.h"
#include "tarrowin/rooms/room.h"
#include "toskel/media/textsprite.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"
#include <vector>

namespace {
// Space kept between two buttons, or a button and a box.
const int kSpreadGap = 2;

bool spreadOverlap(const ZI50::TRect& a, const ZI50::TRect& b)
{
    return a.left < b.right + kSpreadGap && b.left < a.right + kSpreadGap && a.top < b.bottom + kSpreadGap &&
           b.top < a.bottom + kSpreadGap;
}

bool spreadOnScreen(const ZI50::TRect& r)
{
    return r.left >= 0 && r.top >= 0 && r.right <= SCREEN_WIDTH && r.bottom <= SCREEN_HEIGHT;
}

// The dialog's windows that stand over the scene for the whole visit.
const char* const kSpreadWindows[] = {"titleBanner", "cashCaption", "scoreUpgScreen", "pricestars",
                                       "continue",    "backUp",      "skip",           "next"};
} // namespace

ZI50::TRect KGameUpgrades::screenRectOf(const std::shared_ptr<ZI50::TSprite>& sprite, int depth)
{
    return sprite ? sprite->GetScreenRect(depth) : ZI50::TRect();
}

std::vector<ZI50::TRect> KGameUpgrades::buttonKeepOut() const
{
    std::vector<ZI50::TRect> boxes;
    for (const std::shared_ptr<ZI50::TSprite>& s :
         {std::static_pointer_cast<ZI50::TSprite>(mHud), std::static_pointer_cast<ZI50::TSprite>(mBuyStarsButton)})
        if (s)
            boxes.push_back(screenRectOf(s, 0));
    if (mTutorialEntity && mTutorialEntity->getSprite() && mTutorialStep != 0)
        boxes.push_back(screenRectOf(mTutorialEntity->getSprite(), 0));
    if (mDialog)
        for (const char* name : kSpreadWindows)
            if (ZI50::TWindow* w = mDialog->GetChildWindow(name, -1))
                // The lesson's Next counts only while it shows; the bottom
                // buttons take turns at their places.
                if (ZI50::str(name) != "next" || (w->GetFlags() & ZI50::TWindow::kVisible))
                    boxes.push_back(w->GetWindowRect());
    std::vector<ZI50::TRect> kept;
    for (const ZI50::TRect& r : boxes)
        if (!r.IsEmpty())
            kept.push_back(r);
    return kept;
}

namespace {
ZI50::TRect shifted(ZI50::TRect r, int dx, int dy)
{
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

// The candidate shifts around a button, in rings of growing radius; in each
// ring up first, then the sides, then down.
std::vector<std::pair<int, int>> spreadShifts(int step)
{
    std::vector<std::pair<int, int>> shifts;
    for (int ring = 0; ring <= 24; ++ring)
        for (int i = 0; i < (ring == 0 ? 1 : 8 * ring); ++i) {
            int dx = 0, dy = 0;
            if (ring > 0) {
                const int side = i / (2 * ring), at = i % (2 * ring) - ring;
                dx = side == 0 ? at : side == 1 ? ring : side == 2 ? -at : -ring;
                dy = side == 0 ? -ring : side == 1 ? at : side == 2 ? ring : -at;
            }
            shifts.push_back({dx * step, dy * step});
        }
    return shifts;
}
} // namespace

std::vector<ZI50::TRect> KGameUpgrades::roomNumbers() const
{
    std::vector<ZI50::TRect> out;
    if (!mMap)
        return out;
    for (const auto& room : mMap->getRooms())
        for (const auto& label : {room->getNumberClosed(), room->getNumberClosed2()})
            if (label && label->GetTexture()) {
                // Three digits of the font's size, centred on the label's
                // box (wider than its letters).
                const ZI50::TRect box = label->GetScreenRect(0);
                const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
                const int halfW = label->getSize() * 9 / 10, halfH = label->getSize() / 2;
                out.push_back(ZI50::TRect(cx - halfW, cy - halfH, cx + halfW, cy + halfH));
            }
    return out;
}

void KGameUpgrades::spreadButtons()
{
    std::vector<ZI50::TRect> taken = buttonKeepOut();
    const std::vector<ZI50::TRect> numbers = roomNumbers();
    taken.insert(taken.end(), numbers.begin(), numbers.end());
    // The posts' pictures: a coin there reads as that post's price.
    std::vector<std::pair<const KGameEntity*, ZI50::TRect>> posts;
    for (const ButtonPtr& button : mButtons)
        if (const auto post = std::dynamic_pointer_cast<KItemPost>(button->mEntity)) {
            const ZI50::TRect picture = post->pictureFrame();
            if (!picture.IsEmpty() && picture.right > 0 && picture.bottom > 0)
                posts.push_back({post.get(), picture});
        }
    const std::vector<std::pair<int, int>> shifts = spreadShifts(kScaled(8));
    for (const ButtonPtr& button : mButtons) {
        if (!button->mIcon)
            continue;
        // A button and its recommended label move as one: the label must
        // stand clear of every other coin as the coin itself does.
        std::vector<ZI50::TRect> parts = {screenRectOf(button->mIcon, -1)};
        if (button->mRecommended && button->mRecommended->GetParent())
            parts.push_back(screenRectOf(button->mRecommended, 0));  // the ribbon, not its text box
        bool found = false;
        for (const auto& shift : shifts) {
            bool free = true;
            for (const ZI50::TRect& part : parts) {
                const ZI50::TRect r = shifted(part, shift.first, shift.second);
                free = free && spreadOnScreen(r);
                for (const ZI50::TRect& t : taken)
                    free = free && !spreadOverlap(r, t);
                for (const auto& post : posts)
                    free = free && (post.first == button->mEntity.get() || !spreadOverlap(r, post.second));
            }
            if (!free)
                continue;
            for (const ZI50::TRect& part : parts)
                taken.push_back(shifted(part, shift.first, shift.second));
            const ZI50::TVec2 moved((float)shift.first, (float)shift.second);
            placeIcon(button, button->mIcon->getLocation() + moved);
            if (button->mRecommended)
                button->mRecommended->setLocation(button->mRecommended->getLocation() + moved);
            found = true;
            break;
        }
        if (!found)
            taken.insert(taken.end(), parts.begin(), parts.end());
    }
    // A coin moved carries its ribbon along: it chooses its side again there.
    for (const ButtonPtr& button : mButtons)
        if (button->mRecommended && button->mRecommended->GetParent())
            standBesideCoin(button);
}
