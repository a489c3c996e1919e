// THelp: the help screen's window. It shows one full help picture at a time
// ("help/help<n>"); the help screen script turns the pages through the Lua
// global ShowHelpImages(n). Depends on cv/window.h, the game sprites.
#pragma once
#include "cv/window.h"
#include <memory>

class KGameSprite;

class THelp : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(THelp, ZI50::TWindow)
public:
    THelp();
    ~THelp() override;

    void Draw() override;
    // Replaces the page by the picture "help/help<page>", centred in the window.
    void ShowHelpImages(int page);
    const std::shared_ptr<KGameSprite>& GetPage() const { return mPage; }

private:
    std::shared_ptr<KGameSprite> mPage;  // empty before the first page: nothing drawn
    std::shared_ptr<THelp*> mSelf;       // the Lua global holds it weakly
};
