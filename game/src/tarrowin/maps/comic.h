// KComic: the window of the comic screen (script type "Comic"). The comic
// script lays out the pages and buttons itself and keeps which comics were
// watched through the saved progress (isComicWatched, setComicsWatched);
// this window adds only the Lua hook "SendGameMessage", which the comic
// scripts may call freely and which does nothing. The hook is bound to the
// most recently initialised comic window; a call once it is gone is ignored.
// Main thread only. Depends on cv/window.h.
#pragma once
#include "cv/str.h"
#include "cv/window.h"
#include <memory>

class KComic : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(KComic, ZI50::TWindow)
public:
    KComic();
    ~KComic() override;
    // The window's set-up from its style, then the Lua hook.
    void Init(ZI50::TWindowStyle& style) override;
    // The hook: any text is accepted and nothing changes.
    void SendGameMessage(const ZI50::str& message) {}

private:
    void bindLuaFunctions();
    std::shared_ptr<KComic*> mSelf;  // the hook holds it weakly
};
