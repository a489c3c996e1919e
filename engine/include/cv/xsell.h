// TXSellWindow: the cross-promotion window. A window script builds the
// dialog with named children; SetupXSell fills and places them from an XML
// description of other games ("xsell/xsell.xml" by default): per game a
// description with an underlined link, a link address and a button; a link
// to the publisher's site; two centred texts. The Lua globals SetupXSell()
// and LaunchGameLink(n) act on the cross-promotion window made last.
// Links open in the browser only when they are http or https addresses.
// Main thread only. Depends on cv/window.h, cv/str.h.
#pragma once
#include "cv/str.h"
#include "cv/window.h"

namespace ZI50 {

class TXSellWindow : public TWindow {
    CV_WINDOW_DYNAMIC(TXSellWindow, TWindow)
public:
    // Game entries 1..7; entry 0 is the site link.
    static const int kGameSlots = 7;

    TXSellWindow();
    ~TXSellWindow() override;

    void Init(TWindowStyle& style) override;
    // Reads the description and fills, hides and places the children.
    void SetupXSell();
    // Opens the site link (0) or the link of game entry n (1..7).
    void LaunchGameLink(int n);

    const str& GetGameLink(int n) const;
    const str& GetConfigFile() const { return mConfigFile; }
    void SetConfigFile(const str& name) { mConfigFile = name; }
    bool GetAutoExpand() const { return mAutoExpand; }
    // Binds the Lua globals to the newest window in the window manager's
    // script (also run by the constructor when a script is attached).
    void BindLuaGlobals();
    static TXSellWindow* GetBound();

    // True for an address the window may open: http:// or https://.
    static bool IsOpenableLink(const str& url);

protected:
    // Hands a checked address to the platform's browser.
    virtual void OpenLink(const str& url);

private:
    str mGameLinks[kGameSlots];
    str mSiteLink;
    str mConfigFile;
    bool mAutoExpand = false;
};

} // namespace ZI50
