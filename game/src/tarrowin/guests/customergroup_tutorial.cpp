// KCustomerGroup: the tutorial boxes a group opens (the towel request and a
// dog lover's dog food: each a modal dialog script queued on the window
// manager's script while the animations pause) and the note the first
// level's lesson takes of the room a group is dropped in.
// Depends on customergroup.h, level/stageservices.h, tutorial/tutorial.h,
// toskel/logic/gamelogic.h, the window manager's script.
#include "cv/script.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/level/stageservices.h"
#include "tarrowin/tutorial/tutorial.h"
#include "toskel/logic/gamelogic.h"

namespace {

// The lesson event during which the first dropped group colours the lesson's
// first arrow (two groups dragged to their rooms).
const int kEventDragTwoGroups = 19;

void runScreenLua(const char* text)
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    if (ZI50::TWindowScript* script = manager ? manager->GetScript() : nullptr)
        script->DoLuaString(text, -1, 0);
}

} // namespace

void KCustomerGroup::StartTutorialTowel(ZI50::TVec2 arrowPoint)
{
    mPosForArrow2 = arrowPoint;
    KGameLogic::getInstance()->pauseAnimations(true);
    runScreenLua("gTempFunction = function()   DoModal('scripts/tutorialtowel.lua'); end; "
                 "table.insert( gCommandQueue,gTempFunction ); ");
}

void KCustomerGroup::StartTutorialKibble()
{
    KGameLogic::getInstance()->pauseAnimations(true);
    runScreenLua("gCountTutorial = 1");
    runScreenLua("gTempFunction = function()   DoModal('scripts/tutorialkibble.lua'); end; "
                 "table.insert( gCommandQueue,gTempFunction ); ");
}

void KCustomerGroup::noteTutorialDrop()
{
    std::shared_ptr<KStageServices> stage = mStage.lock();
    auto lesson = std::dynamic_pointer_cast<KTutorial>(stage);
    if (lesson && lesson->getCurrentEventId() == kEventDragTwoGroups)
        lesson->setTutorialFirstArrowColor(mColor);
}
