// TChoosePlayer: the root window of the choose-player screen. It hands the
// player names to the screen script (UpdatePlayerChoices) and answers which
// player button ("button0" .. "button9", the one switched on) is selected.
// Creating, naming, selecting and deleting players are the settings' own
// Lua functions. Depends on cv/window.h; settings.h in the .cpp.
#pragma once
#include "cv/str.h"
#include "cv/window.h"
#include <memory>

class TChoosePlayer : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(TChoosePlayer, ZI50::TWindow)
public:
    // The most names handed to the script.
    static const int kMaxListed = 10;

    TChoosePlayer();
    ~TChoosePlayer() override;

    // The base's, then SetPlayerChoices.
    void PostChildrenInit(ZI50::TWindowStyle& style) override;
    bool OnTaskAnimate() override;

    // Calls the script's UpdatePlayerChoices(current, count, names) at once.
    // The names travel as Lua strings, never as Lua source, so any name is
    // passed exactly as typed.
    void SetPlayerChoices();
    // The number of the first player button that is on; 0 when none is.
    int GetCurrentSelectedUser();
    ZI50::str GetSelectedPlayerName();
    void DismissKeyboard();

private:
    void RegisterLua();
    std::shared_ptr<TChoosePlayer*> mSelf;  // the Lua globals hold it weakly
};
