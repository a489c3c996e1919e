// Lesson boxes: where each pointer event goes while a box is on top or
// while taps it kept wait to be played (see lessonbox.h). The keeping and
// the playing are in lessonbox_kept.cpp.
// Depends on lessonbox.h, cv/windowmanager.h, cv/modalwindow.h,
// toskel/input/gameinput.h.
#include "tarrowin/tutorial/lessonbox.h"
#include "cv/button.h"
#include "cv/dbg.h"
#include "cv/modalwindow.h"
#include "cv/task.h"
#include "cv/windowmanager.h"
#include "toskel/input/gameinput.h"
#include "toskel/screenscale.h"
#include <algorithm>

namespace lessonbox {

const char* const kWindowName = "tutorial_box";

namespace {

// The press under way: none, the level's (it goes on there), kept, or the
// windows'.
enum class Press { kNone, kBoard, kKept, kWindows };
Press gPress = Press::kNone;

ZI50::TModalWindow* topWindow()
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    return manager ? manager->GetTopModalWindow() : nullptr;
}

bool isLessonBox(const ZI50::TModalWindow* window)
{
    return window && window->GetName() == kWindowName;
}

// The box's arrows point at the board; they are not the box.
bool isArrow(const ZI50::TWindow& window)
{
    return window.GetName().std_str().rfind("gArrow", 0) == 0;
}

// Whether a button of the window's tree (shown and enabled) lies under the
// point: such a press does something on the box.
bool onButton(const ZI50::TWindow& window, int x, int y)
{
    for (const ZI50::TWindow* child : window.GetChildren()) {
        if (!child || !(child->GetFlags() & ZI50::TWindow::kVisible))
            continue;
        if (dynamic_cast<const ZI50::TButton*>(child) && child->IsEnabled() &&
            child->GetWindowRect().Contains(ZI50::TPoint(x, y)))
            return true;
        if (onButton(*child, x, y))
            return true;
    }
    return false;
}

bool onBox(int x, int y)
{
    const std::vector<ZI50::TRect> rects = boxRects(false);
    return std::any_of(rects.begin(), rects.end(),
                       [&](const ZI50::TRect& r) { return r.Contains(ZI50::TPoint(x, y)); });
}

Route routeDown(int x, int y)
{
    ZI50::TModalWindow* top = topWindow();
    if (isLessonBox(top)) {
        if (opening()) {
            ZI50::cvWriteDbg("Lesson box: a tap made while it opens goes to the level");
            gPress = Press::kBoard;
            return Route::kBoard;
        }
        if (onBox(x, y)) {
            // A press on the note itself, away from its buttons, does
            // nothing there: the line says what does.
            if (!onButton(*top, x, y))
                showOnBox(x, y);
            gPress = Press::kWindows;
            return Route::kWindows;
        }
        gPress = Press::kKept;
        return Route::kKept;
    }
    const bool level = top && KGameInput::acceptsMouseUnder(top->GetName());
    // Taps still waiting to be played keep their order: a new one on the
    // level waits behind them.
    if (level && keptCount() > 0) {
        gPress = Press::kKept;
        return Route::kKept;
    }
    gPress = level ? Press::kBoard : Press::kWindows;
    return Route::kWindows;
}

} // namespace

bool boxOnTop()
{
    return isLessonBox(topWindow());
}

bool opening()
{
    ZI50::TModalWindow* top = topWindow();
    if (!isLessonBox(top) || !top->GetClock())
        return false;
    // The box's own clock starts when it is put on screen.
    return top->GetClock()->GetTime() < (uint32_t)kOpeningMs;
}

std::vector<ZI50::TRect> boxRects(bool withArrows)
{
    std::vector<ZI50::TRect> rects;
    ZI50::TModalWindow* top = topWindow();
    if (!isLessonBox(top))
        return rects;
    for (const ZI50::TWindow* child : top->GetChildren()) {
        if (!child || (!withArrows && isArrow(*child)))
            continue;
        // A veil over the whole screen (a box that dims the level) is not
        // the box: the board shows through it.
        const ZI50::TRect rect = child->GetWindowRect();
        if (rect.Width() >= kScaled(800) && rect.Height() >= kScaled(600))
            continue;
        rects.push_back(rect);
    }
    return rects;
}

Route route(Pointer kind, int x, int y)
{
    if (kind == Pointer::kDown)
        return routeDown(x, y);
    const Press press = gPress;
    if (kind == Pointer::kUp)
        gPress = Press::kNone;
    if (press == Press::kKept)
        return Route::kKept;
    if (!isLessonBox(topWindow()))
        return Route::kWindows;
    // A release without a press, or a move with none under way, while the
    // box opens goes to the level as its press would.
    if (press == Press::kBoard || (press == Press::kNone && opening()))
        return Route::kBoard;
    return Route::kWindows;
}

} // namespace lessonbox
