// KBackground: the refusal click of an empty tap and the arrow pointer.
// Depends on background.h, cv/windowmanager.h, toskel/factory.h.
#include "tarrowin/stage/background.h"
#include "cv/dbg.h"
#include "cv/sound.h"
#include "cv/modalwindow.h"
#include "cv/windowmanager.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/factory.h"
#include "toskel/media/gameaudio.h"

namespace {
const char* const kNegativeClick = "audio/sfx/ui_click_negative";
const int kCursorArrow = 0;
// The pause button takes its taps even while disabled; the others only
// while enabled.
const struct {
    const char* name;
    bool whenDisabled;
} kHudButtons[] = {{"pause", true}, {"upgrades", false}, {"btNextTutorial", false}, {"skip", false}};
} // namespace

KBackground::KBackground() {}

KBackground::~KBackground() {}

bool KBackground::isOnHudButton(int x, int y)
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    if (!top)
        return false;
    for (const auto& button : kHudButtons) {
        ZI50::TWindow* window = top->GetChildWindow(button.name, -1);
        if (!window || (!button.whenDisabled && !window->IsEnabled()))
            continue;
        const ZI50::TRect r = window->GetWindowRect();
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    }
    return false;
}

bool KBackground::onMouseDown(int x, int y)
{
    if (isOnHudButton(x, y))
        return false;
    ZI50::cvWriteDbg("Tap at (%d, %d) on nothing: negative click", x, y);
    std::shared_ptr<KGameAssetSound> click = KFactory::createSound(kNegativeClick);
    if (std::shared_ptr<ZI50::TSound> sound = click ? click->getSound() : nullptr)
        sound->Play(false, 0.0f);
    return false;
}

bool KBackground::onMouseMove(int, int)
{
    KGameCursor::ChangeCursor(kCursorArrow);
    return false;
}
