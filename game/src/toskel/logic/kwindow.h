// KWindow: the engine window that hosts a game scene. Every 16 ms of its
// modal window's clock it gives the selected logic root the time that clock
// advanced, and it draws that root's entity tree. Which root is ticked and
// drawn is decided at each call by the selected name. The level windows and
// the game's scene dialogs derive from it. It has a class id of its own, so
// a cast to KWindow is empty for a plain engine window.
// Depends on cv/window.h, toskel/logic/gamelogic.h.
#pragma once
#include "cv/window.h"
#include <cstdint>

class KWindow : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(KWindow, ZI50::TWindow)

public:
    KWindow();
    ~KWindow() override;

    // The engine window's set-up, then the 16 ms animation (each run counted
    // from the previous one) and the clock time it starts from.
    void PostChildrenInit(ZI50::TWindowStyle& style) override;
    // Draws the selected root's tree inside a 2D pass.
    void Draw() override;
    // Gives the selected root the clock time since the previous tick.
    bool OnTaskAnimate() override;
    // Sets or clears the enabled flag on every direct child, then on itself.
    void showAllDialog(bool enable);

protected:
    uint32_t mLastTime;  // animation clock ms at the previous tick
};
