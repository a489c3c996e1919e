// VantrelHandleEvent: per-type handling, then the common path (input-time
// gate, cursor commit, console, window manager, swallowed-event reset).
#include "events.h"
#include "settings.h"
#include "cv/dbg.h"
#include "cv/message.h"
#include "cv/modalwindow.h"
#include "cv/platform.h"
#include "cv/script.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/gameflow/gameflow.h"
#include "toskel/input/gameinput.h"
#include "toskel/logic/gamelogic.h"

#include "toskel/media/gameaudio.h"
#include "tarrowin/stage/stageendless.h"
#include "tarrowin/stage/stageintro.h"
#include "tarrowin/tutorial/lessonbox.h"
#include <lua.hpp>

using ZI50::TEvent;

ZI50::TLuaConsole gLuaConsole;
uint32_t gs_InputTimestamp = 0;

bool IgnoreInputEvents()
{
    return ZI50::TPlatform::GetTime() < gs_InputTimestamp;
}

namespace {

void pauseSelectedRoot()
{
    KGameLogic::getInstance()->pauseAnimations(true);
}

// A story level or an endless shift is being played (paused or not): its
// progress is kept only at its end, so quitting now loses it. The previews
// behind the intros, the shop, and a level already over do not count.
bool levelUnderway()
{
    const ZI50::str root = KGameLogic::getSelectedName();
    if (root != "game" && root != "endless")
        return false;
    for (const std::shared_ptr<KGameEntity>& child : KGameLogic::getInstance()->getChildren()) {
        std::shared_ptr<KStage> stage = std::dynamic_pointer_cast<KStage>(child);
        if (!stage)
            continue;
        if (std::dynamic_pointer_cast<KStageIntro>(stage) || std::dynamic_pointer_cast<KStageEndlessIntro>(stage))
            return false;
        if (std::shared_ptr<KStageEndless> endless = std::dynamic_pointer_cast<KStageEndless>(stage))
            return !endless->isEnded();
        return !stage->isLevelDone();
    }
    return false;
}

// The quit request opens the confirmation screen over a paused game; the
// confirmation's own window keeps its clock. Its question says so when a
// level's progress would be lost ("gQuitLosesLevel").
void onQuitRequest()
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    if (manager && manager->GetScript()) {
        if (lua_State* L = manager->GetScript()->GetState()) {
            lua_pushboolean(L, levelUnderway() ? 1 : 0);
            lua_setglobal(L, "gQuitLosesLevel");
        }
        manager->GetScript()->RunScript("scripts/quitverify.lua");
    }
    pauseSelectedRoot();
    ZI50::TModalWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    if (top && top->GetClock())
        top->GetClock()->Start();
}

void onDeactivate()
{
    if (!gGameFlow)
        return;
    ZI50::str screen = gGameFlow->getCurrentScreen();
    if (screen != "game" && screen != "gameendless")
        return;
    KGameAudio::getInstance()->killAllFxSound();
    pauseSelectedRoot();
    gGameFlow->doTransition("goPause", true);
}

// Escape pauses a running level, as its pause button does, when the level
// window itself is on top; in menus and over the level's own dialogs the key
// goes on like any other. True when it paused.
bool pauseOnEscape()
{
    if (!gGameFlow)
        return false;
    const ZI50::str screen = gGameFlow->getCurrentScreen();
    if (screen != "game" && screen != "gameendless")
        return false;
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TModalWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    if (!top || top->GetName() != screen)
        return false;
    pauseSelectedRoot();
    gGameFlow->doTransition("goPause", true);
    return true;
}

bool isMouseEvent(uint32_t type)
{
    return type == TEvent::kMouseDownEvent || type == TEvent::kExtendedMouseEvent ||
           type == TEvent::kMouseUpEvent || type == TEvent::kMouseMoveEvent;
}

// A lesson box still opening, or a press the level took, sends the pointer
// event to the level under the box and not to the box; a tap on the board
// around a box being read is kept for later (lessonbox.h). True when the
// event went either way.
bool toLevelUnderLessonBox(const TEvent& event)
{
    lessonbox::Pointer kind;
    eInputEventType input;
    switch (event.mType) {
    case TEvent::kMouseDownEvent: kind = lessonbox::Pointer::kDown; input = kEventMouseDown; break;
    case TEvent::kMouseMoveEvent: kind = lessonbox::Pointer::kMove; input = kEventMouseMove; break;
    case TEvent::kMouseUpEvent: kind = lessonbox::Pointer::kUp; input = kEventMouseUp; break;
    default: return false;
    }
    const lessonbox::Route route = lessonbox::route(kind, event.mPoint.x, event.mPoint.y);
    if (route == lessonbox::Route::kWindows || IgnoreInputEvents())
        return false;
    if (route == lessonbox::Route::kKept)
        lessonbox::keep(kind, event.mPoint.x, event.mPoint.y);
    else
        KGameInput::GetInstance()->MouseEventUnder(input, event.mPoint.x, event.mPoint.y);
    KGameCursor::CommitChangeCursor();
    KGameLogic::getInstance()->setSwallowedEvent(KGameEntity::kNoSwallowedEvent);
    return true;
}

} // namespace

bool VantrelHandleEvent(ZI50::TPlatform* platform, const TEvent& original)
{
    (void)platform;
    TEvent event = original;
    if (toLevelUnderLessonBox(event))
        return true;
    switch (event.mType) {
    case TEvent::kQuitEvent:
        onQuitRequest();
        break;
    case TEvent::kMouseDownEvent:
        KGameInput::GetInstance()->MouseEvent(kEventMouseDown, event.mPoint.x, event.mPoint.y);
        break;
    case TEvent::kMouseUpEvent:
        KGameInput::GetInstance()->MouseEvent(kEventMouseUp, event.mPoint.x, event.mPoint.y);
        break;
    case TEvent::kMouseMoveEvent:
        KGameInput::GetInstance()->MouseEvent(kEventMouseMove, event.mPoint.x, event.mPoint.y);
        break;
    case TEvent::kKeyDownEvent:
        if (event.mValue == TEvent::kEscape && pauseOnEscape())
            return true;
        KGameInput::GetInstance()->KeyEvent(kEventKeyDown, (char)(signed char)(event.mValue & 0xff));
        break;
    case TEvent::kKeyUpEvent:
        KGameInput::GetInstance()->KeyEvent(kEventKeyUp, (char)(signed char)(event.mValue & 0xff));
        break;
    case TEvent::kMouseLeaveEvent:
        KGameInput::GetInstance()->MouseEvent(kEventMouseLeave);
        break;
    case TEvent::kExtendedMouseEvent:
        if (event.mValue == 1)
            KGameInput::GetInstance()->MouseEvent(kEventMouseRightDown, event.mPoint.x, event.mPoint.y);
        else if (event.mValue == 0)
            KGameInput::GetInstance()->MouseEvent(kEventMouseRightUp, event.mPoint.x, event.mPoint.y);
        break;
    case TEvent::kTouchEvent:
        // The translator sends mouse events back through the platform, each
        // of which comes here as its own event; the touch reaches nothing else.
        if (!event.mTouches)
            return false;
        return ZI50::TTouchToMouse::GetInstance()->ProcessTouches(*event.mTouches);
    case TEvent::kLowMemoryEvent:
        if (ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance())
            manager->PostWindowMessage(new ZI50::TMessage(ZI50::TMessage::kLowMemoryWarning, ZI50::str(), nullptr));
        return true;
    case TEvent::kActivateEvent:
        if (event.mValue == 0)
            onDeactivate();
        break;
    case TEvent::kDisplayModeEvent:
        if (TSettings* settings = TSettings::GetInstance())
            settings->UpdateFullScreen();
        break;
    default:
        break;
    }

    // The common path.
    if (isMouseEvent(event.mType) && IgnoreInputEvents())
        return true;
    KGameCursor::CommitChangeCursor();
    if (gLuaConsole.HandleEvent(event))
        return true;
    if (ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance())
        manager->HandleEvent(&event);
    KGameLogic::getInstance()->setSwallowedEvent(KGameEntity::kNoSwallowedEvent);
    return true;
}
