// KGameUpgrades: keeps every buy button alone on the screen. Once the
// dialog and the shop's HUD stand, each button in turn stays where its row
// put it when that place is free, else it moves to the nearest free place
// around it: clear of the buttons already placed, the HUD, the dialog's
// title, texts and buttons, and the lesson's bubble. A press then reaches
// exactly one button and no button hides a text.
#include "tarrowin/upgrades/gameupgrades.h"
#include "cv/modalwindow.h"
#include "cv/windowmanager.h"
#include "tarrowin/dialogs/dialogupgrade.h"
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
    if (!sprite)
        return ZI50::TRect();
    std::vector<ZI50::TSprite*> chain;
    for (ZI50::TSprite* p = sprite->GetParent(); p; p = p->GetParent())
        chain.push_back(p);
    ZI50::TDrawSpec spec;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        spec = (*it)->mDrawSpec.GetRelative(spec);
    return sprite->GetRect(spec, depth);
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

void KGameUpgrades::spreadButtons()
{
    std::vector<ZI50::TRect> taken = buttonKeepOut();
    const int step = kScaled(8);
    for (const ButtonPtr& button : mButtons) {
        if (!button->mIcon)
            continue;
        const ZI50::TVec2 home = button->mIcon->getLocation();
        const ZI50::TRect first = screenRectOf(button->mIcon, -1);
        ZI50::TVec2 best = home;
        bool found = false;
        // Rings of growing radius; in each ring up first, then the sides, then down.
        for (int ring = 0; ring <= 24 && !found; ++ring) {
            for (int i = 0; i < (ring == 0 ? 1 : 8 * ring) && !found; ++i) {
                int dx = 0, dy = 0;
                if (ring > 0) {
                    const int side = i / (2 * ring), at = i % (2 * ring) - ring;
                    dx = side == 0 ? at : side == 1 ? ring : side == 2 ? -at : -ring;
                    dy = side == 0 ? -ring : side == 1 ? at : side == 2 ? ring : -at;
                }
                ZI50::TRect r = first;
                r.left += dx * step;
                r.right += dx * step;
                r.top += dy * step;
                r.bottom += dy * step;
                if (!spreadOnScreen(r))
                    continue;
                bool free = true;
                for (const ZI50::TRect& t : taken)
                    free = free && !spreadOverlap(r, t);
                if (free) {
                    best = home + ZI50::TVec2((float)(dx * step), (float)(dy * step));
                    found = true;
                    taken.push_back(r);
                }
            }
        }
        if (!found) {
            taken.push_back(first);
            continue;
        }
        const ZI50::TVec2 moved = best - home;
        placeIcon(button, best);
        if (button->mRecommended)
            button->mRecommended->setLocation(button->mRecommended->getLocation() + moved);
    }
}
