// KStageTutorial: the Lua functions "SkipTutorial" and "NextEventTutorial"
// (bound weakly to the stage), the calls it queues on the level screen's
// script (ShowButtonSkip, HideButtonSkip, ShowButtonNext) and the Next
// button's place ("btNextTutorial" in the top modal window).
// Depends on stagetutorial.h, toskel/logic/luaweakbinding.h, the window manager.
#include "tarrowin/tutorial/stagetutorial.h"
#include "cv/dbg.h"
#include "cv/gamestate.h"
#include "cv/script.h"
#include "cv/window.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "tarrowin/guests/customergroup.h"
#include "toskel/logic/gamescript.h"
#include "toskel/logic/luaweakbinding.h"
#include "toskel/screenscale.h"
#include <lua.hpp>

// Ties two Lua globals to the stage and drives the screen's Skip and Next buttons. Lua calls land
// in onSkipButton or nextEventTutorial, while calls to the screen go out as Lua text appended to a
// queue. A skip raises tSkipPressed, which the next showNextBt reports and clears. The flag is
// static, so it is shared by instances and outlives a stage.
bool KStageTutorial::tSkipPressed = false;

KStageTutorial::KStageTutorial() {}

void KStageTutorial::registerTutorialFunctions()
{
    lua_State* L = kGameLuaState();
    if (!L)
        return;
    // Only a weak pointer is kept, so the Lua binding does not keep the stage alive.
    std::weak_ptr<KStageTutorial> self = std::static_pointer_cast<KStageTutorial>(mWeakThis.lock());
    kLuaSetWeakGlobal<KStageTutorial>(L, "SkipTutorial", self, [](KStageTutorial& s, lua_State*) {
        s.onSkipButton();
        return 0;
    });
    kLuaSetWeakGlobal<KStageTutorial>(L, "NextEventTutorial", self, [](KStageTutorial& s, lua_State*) {
        s.nextEventTutorial();
        return 0;
    });
}

void KStageTutorial::queueScreenCall(const ZI50::str& call)
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TWindowScript* script = manager ? manager->GetScript() : nullptr;
    if (!script)
        return;
    // The call is pasted in unescaped, so it must be complete Lua statements. The queue holds the
    // function itself, so reusing gTempFunction does not disturb earlier entries.
    const ZI50::str snippet =
        ZI50::str("gTempFunction = function()   ") + call + " end; table.insert( gCommandQueue,gTempFunction ); ";
    script->DoLuaString(snippet, -1, 0);
}

void KStageTutorial::showNextBt()
{
    const char* argument = "0";
    // One-shot: after a skip the first call sends "ShowButtonNext( 1 );", the following one 0.
    if (tSkipPressed) {
        argument = "1";
        tSkipPressed = false;
        mHideTextBoxes = false;
    }
    queueScreenCall(ZI50::str("ShowButtonNext( ") + argument + " );");
}

void KStageTutorial::hideNextBt()
{
    // With the offset added later this is about (-455, -325) before scaling, which nextButtonRect
    // reads as hidden.
    setLocationNextBt(kScaled(-400), kScaled(-400));
}

void KStageTutorial::setLocationNextBt(int x, int y)
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    // Looked up on each call; while another modal window is on top, the move is silently dropped.
    ZI50::TWindow* button = top ? top->GetChildWindow("btNextTutorial", -1) : nullptr;
    if (button)
        button->SetWindowPos(x + kScaled(-55), y + kScaled(75));
}

std::optional<ZI50::TRect> KStageTutorial::nextButtonRect()
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    ZI50::TWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    ZI50::TWindow* button = top ? top->GetChildWindow("btNextTutorial", -1) : nullptr;
    if (!button)
        return std::nullopt;
    const ZI50::TRect rect = button->GetWindowRect();
    // Hidden, it stands off the screen.
    if (rect.right <= 0 || rect.bottom <= 0)
        return std::nullopt;
    return rect;
}

void KStageTutorial::nextEventTutorial()
{
    // Unlike doneTutorialEvent, this leaves the new box unmarked, so board taps are filtered at
    // once.
    nextEvent();
}

void KStageTutorial::onSkipButton()
{
    queueScreenCall("HideButtonSkip();");
    if (ZI50::TGameState* bus = ZI50::TGameState::GetInstance())
        bus->SetState("TutorialEnd", 1);
    donePart4();
    if (std::shared_ptr<KCustomerGroup> first = mFirstGroup.lock())
        blinkHeartsCustomer(first, false);
    for (const std::shared_ptr<KCustomerGroup>& g : {mFourthGroup, mThirdGroup}) {
        if (!g)
            continue;
        g->enableClickOnLuggage(true);
        g->enableClickOnCustomer(true);
    }
    // Set after donePart4, so a showNextBt reached from there would not use up the flag.
    tSkipPressed = true;
    mHideTextBoxes = true;
}
