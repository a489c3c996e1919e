// Lesson boxes: which pointer events pass to the level under a box that is
// still opening (see lessonbox.h).
// Depends on lessonbox.h, cv/windowmanager.h, cv/modalwindow.h,
// toskel/input/gameinput.h.
#include "tarrowin/tutorial/lessonbox.h"
#include "cv/dbg.h"
#include "cv/modalwindow.h"
#include "cv/task.h"
#include "cv/windowmanager.h"
#include "toskel/input/gameinput.h"

namespace lessonbox {

const char* const kWindowName = "tutorial_box";

namespace {

// A press the level took is held (its moves and release are the level's).
bool gBoardPress = false;

ZI50::TModalWindow* topWindow()
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    return manager ? manager->GetTopModalWindow() : nullptr;
}

bool isLessonBox(const ZI50::TModalWindow* window)
{
    return window && window->GetName() == kWindowName;
}

} // namespace

bool opening()
{
    ZI50::TModalWindow* top = topWindow();
    if (!isLessonBox(top) || !top->GetClock())
        return false;
    // The box's own clock starts when it is put on screen.
    return top->GetClock()->GetTime() < (uint32_t)kOpeningMs;
}

bool toBoard(Pointer kind)
{
    ZI50::TModalWindow* top = topWindow();
    const bool lesson = isLessonBox(top);
    const bool early = lesson && opening();
    switch (kind) {
    case Pointer::kDown:
        if (early) {
            ZI50::cvWriteDbg("Lesson box: a tap made while it opens goes to the level");
            gBoardPress = true;
            return true;
        }
        gBoardPress = top && KGameInput::acceptsMouseUnder(top->GetName());
        return false;
    case Pointer::kMove:
        return lesson && (gBoardPress || early);
    case Pointer::kUp: {
        const bool held = gBoardPress;
        gBoardPress = false;
        return lesson && (held || early);
    }
    }
    return false;
}

} // namespace lessonbox
