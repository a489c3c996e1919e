// KGameInput's look at the window system: the name of the top modal window.
#include "toskel/input/gameinput.h"

#if __has_include("cv/windowmanager.h")
#include "cv/windowmanager.h"

ZI50::str KGameInput::topModalWindowName()
{
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    if (!manager)
        return ZI50::str();
    ZI50::TModalWindow* top = manager->GetTopModalWindow();
    return top ? top->GetName() : ZI50::str();
}

#else

// Without a window system there is no modal window to host a scene.
ZI50::str KGameInput::topModalWindowName()
{
    return ZI50::str();
}

#endif
