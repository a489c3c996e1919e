// KBackground: the refusal of a tap nothing took (its click, and its sign
// where it was made with a line saying why) and the arrow pointer.
// Depends on background.h, cv/windowmanager.h, toskel/factory.h,
// board/map.h, level/actionsqueue.h, level/stageservices.h, posts/itempost.h.
#include "tarrowin/stage/background.h"
#include "tarrowin/board/map.h"
#include "tarrowin/level/actionsqueue.h"
#include "tarrowin/level/stageservices.h"
#include "tarrowin/posts/itempost.h"
#include "cv/button.h"
#include "cv/dbg.h"
#include "cv/sound.h"
#include "cv/modalwindow.h"
#include "cv/windowmanager.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/factory.h"
#include "toskel/media/gameaudio.h"
#include "toskel/media/gamesprite.h"

namespace {
const char* const kNegativeClick = "audio/sfx/ui_click_negative";
const int kCursorArrow = 0;
// The pause button takes its taps even while disabled; any other button
// (the lesson's Next and Skip, the endless shift's shop, whatever a level
// script adds) only while it is enabled and shown.
const char* const kPauseButton = "pause";
} // namespace

KBackground::KBackground() {}

KBackground::~KBackground() {}

bool KBackground::isOnHudButton(int x, int y)
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    if (!top)
        return false;
    if (ZI50::TWindow* pause = top->GetChildWindow(kPauseButton, -1)) {
        const ZI50::TRect r = pause->GetWindowRect();
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    }
    // The window the tap reaches once the board has let it through.
    ZI50::TWindow* hit = top->ChildWindowFromPoint(ZI50::TPoint(x, y), -1);
    return hit && hit != top && dynamic_cast<ZI50::TButton*>(hit) && hit->IsEnabled();
}

bool KBackground::refusedAt(const KGameEntity& entity, int x, int y, KRefusal* why)
{
    for (const std::shared_ptr<KGameEntity>& child : entity.getChildren()) {
        if (!child)
            continue;
        auto post = std::dynamic_pointer_cast<KItemPost>(child);
        if (post && post->getSprite() && post->getSprite()->IsShownOnScreen() && post->refusesTap(x, y, why))
            return true;
        if (refusedAt(*child, x, y, why))
            return true;
    }
    return false;
}

bool KBackground::onOutingDoorway(KStageServices& stage, int x, int y)
{
    const std::shared_ptr<KMap>& map = stage.getMap();
    if (!map)
        return false;
    for (const auto& area : map->getRecreationAreas())
        if (area && area->doorway && area->doorway->IsShownOnScreen() &&
            area->doorway->GetScreenRect(0).Contains(ZI50::TPoint(x, y)))
            return true;
    return false;
}

bool KBackground::onMouseDown(int x, int y)
{
    if (isOnHudButton(x, y))
        return false;
    // A post that takes no tap now says why, a spa's, pool's or gym's
    // doorway that the guests go there on their own; elsewhere nothing is
    // there to do.
    std::shared_ptr<KGameEntity> stage = getEntityParent();
    auto services = std::dynamic_pointer_cast<KStageServices>(stage);
    KRefusal why = KRefusal::kNothingToDo;
    const bool post = stage && refusedAt(*stage, x, y, &why);
    const bool outing = !post && services && onOutingDoorway(*services, x, y);
    if (outing)
        why = KRefusal::kOutingArea;
    ZI50::cvWriteDbg("Tap at (%d, %d) on %s: negative click", x, y,
                     post ? "a post that takes no tap now" : outing ? "an outing's doorway" : "nothing");
    std::shared_ptr<KGameAssetSound> click = KFactory::createSound(kNegativeClick);
    if (std::shared_ptr<ZI50::TSound> sound = click ? click->getSound() : nullptr)
        sound->Play(false, 0.0f);
    // Seen as well as heard, where it was made (none once the level is over:
    // its dialogs take the taps then).
    std::shared_ptr<KActionsQueue> queue = services ? services->getActionsQueue() : nullptr;
    if (queue && !services->isLevelDone())
        queue->showRefusedTap(ZI50::TVec2((float)x, (float)y), &why);
    return false;
}

bool KBackground::onMouseMove(int, int)
{
    KGameCursor::ChangeCursor(kCursorArrow);
    return false;
}
