// KGameInput's look at the window system: the name of the top modal window.
#include "cv/modalwindow.h"
#include "cv/windowmanager.h"
#include "toskel/input/gameinput.h"

ZI50::str KGameInput::topModalWindowName()
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    if (!manager)
        return ZI50::str();
    ZI50::TModalWindow* top = manager->GetTopModalWindow();
    return top ? top->GetName() : ZI50::str();
}
