// TXSellWindow: reading the cross-promotion description, filling, hiding
// and placing the named children, opening links, and its two Lua globals.
#include "cv/xsell.h"
#include "cv/dbg.h"
#include "cv/platform.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "cv/windowstyle.h"
#include "cv/xml.h"
#include "widgetparts.h"
#include <lua.hpp>

namespace ZI50 {

namespace {
// The window the Lua globals act on; cleared when it is destroyed, so the
// globals then do nothing.
TXSellWindow* gBoundXSell = nullptr;

int LuaSetupXSell(lua_State*)
{
    if (gBoundXSell)
        gBoundXSell->SetupXSell();
    return 0;
}

int LuaLaunchGameLink(lua_State* L)
{
    // A missing or non-numeric argument becomes -1, which LaunchGameLink refuses with a warning.
    // Fractions are cut off, so 2.7 opens entry 2.
    if (gBoundXSell)
        gBoundXSell->LaunchGameLink(lua_isnumber(L, 1) ? (int)lua_tonumber(L, 1) : -1);
    return 0;
}

// A null element and a missing attribute both give an empty string, so callers can pass on a
// failed lookup but cannot tell the two cases apart.
str Attribute(const TiXmlElement* e, const char* name)
{
    const char* v = e ? e->Attribute(name) : nullptr;
    return v ? str(v) : str();
}

// A colour of exactly six hexadecimal digits; anything else (it would end up
// inside markup) is not a colour.
bool IsHexColour(const str& c)
{
    // Checked first, so that the loop below can read six characters without running past the end.
    if (c.length_u() != 6)
        return false;
    for (int i = 0; i < 6; ++i) {
        int ch = c[i];
        bool hex = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
        if (!hex)
            return false;
    }
    return true;
}
} // namespace

TXSellWindow::TXSellWindow()
    : mConfigFile("xsell/xsell.xml")
{
    BindLuaGlobals();
}

TXSellWindow::~TXSellWindow()
{
    // A window made later may have taken over the binding, which must then stay.
    if (gBoundXSell == this)
        gBoundXSell = nullptr;
}

TXSellWindow* TXSellWindow::GetBound()
{
    return gBoundXSell;
}

// The window bound last is the one Lua reaches. It is recorded even when there is no script to
// receive the two globals, and GetBound still returns it then.
void TXSellWindow::BindLuaGlobals()
{
    gBoundXSell = this;
    TWindowManager* m = TWindowManager::GetInstance();
    TWindowScript* script = m ? m->GetScript() : nullptr;
    if (!script)
        return;
    lua_State* L = script->GetMainState();
    lua_pushcfunction(L, LuaSetupXSell);
    lua_setglobal(L, "SetupXSell");
    lua_pushcfunction(L, LuaLaunchGameLink);
    lua_setglobal(L, "LaunchGameLink");
}

void TXSellWindow::Init(TWindowStyle& style)
{
    TWindow::Init(style);
    mConfigFile = style.GetString("config", str("xsell/xsell.xml"));
    mAutoExpand = style.GetBool("autoexpand", false);
}

// Entry 0 is the site's link and entries 1 to kGameSlots are the games, stored from index 0. Other
// numbers get the static empty string, which outlives the call as a returned reference must.
const str& TXSellWindow::GetGameLink(int n) const
{
    static const str empty;
    if (n == 0)
        return mSiteLink;
    if (n >= 1 && n <= kGameSlots)
        return mGameLinks[n - 1];
    return empty;
}

bool TXSellWindow::IsOpenableLink(const str& url)
{
    // A result of 0 means the address begins with the scheme, in upper or lower case.
    return url.find("http://", StrFlag(kStrIgnoreCase | kStrAtStartOnly), 0) == 0 ||
           url.find("https://", StrFlag(kStrIgnoreCase | kStrAtStartOnly), 0) == 0;
}

void TXSellWindow::OpenLink(const str& url)
{
    if (TPlatform* p = TPlatform::GetInstance())
        p->OpenBrowser(url);
}

void TXSellWindow::LaunchGameLink(int n)
{
    if (n < 0 || n > kGameSlots) {
        cvWriteDbg("Warning: LaunchGameLink(%d): no such entry", n);
        return;
    }
    const str& url = GetGameLink(n);
    // An entry without a link is normal and passes silently, unlike a number out of range or a
    // link of another kind, which are logged.
    if (url.empty())
        return;
    if (!IsOpenableLink(url)) {
        cvWriteDbg("Warning: LaunchGameLink(%d): only http and https links are opened", n);
        return;
    }
    OpenLink(url);
}

void TXSellWindow::SetupXSell()
{
    TiXmlDocument doc;
    const TiXmlElement* xsell = nullptr;
    if (doc.LoadFile(mConfigFile, TIXML_ENCODING_UTF8)) {
        // "xsell" is a child of the root element (a root named so also does).
        const TiXmlElement* root = doc.RootElement();
        xsell = root ? root->FirstChildElement("xsell") : nullptr;
        if (!xsell && root && root->ValueStr() == "xsell")
            xsell = root;
    } else
        cvWriteDbg("Warning: cross-promotion description %s did not load: %s", mConfigFile.get_utf8(),
                   doc.ErrorDesc());

    // If nothing was loaded, xsell is null and the count stays 0. The steps below still run, and
    // hide the descriptions, the buttons and the site's child.
    int games = 0;
    for (const TiXmlElement* info = xsell ? xsell->FirstChildElement("gameinfo") : nullptr; info;
         info = info->NextSiblingElement("gameinfo")) {
        // Tested before counting up, so n never exceeds kGameSlots and the index into mGameLinks
        // stays in range.
        if (games == kGameSlots) {
            cvWriteDbg("Warning: %s describes more than %d games; the rest are left out", mConfigFile.get_utf8(),
                       kGameSlots);
            break;
        }
        int n = ++games;
        TWindow* descrip = GetChildWindow(str::getFormatted("descrip%d", n), -1);
        str text = Attribute(info, "description");
        str colour = Attribute(info, "color");
        // A value such as "#ff0000" has seven characters and falls back to this default too.
        if (!IsHexColour(colour))
            colour = "003cff";
        str linkText = Attribute(info, "linktext");
        if (!linkText.empty()) {
            text += " <u><font color=\"";
            text += colour;
            text += "\"><a id='";
            // The anchor gets the same name under which the button is looked up further down, for
            // hiding and for placing.
            text += str::getFormatted("xsellbutton%d", n);
            text += "'>";
            text += linkText;
            text += "</a></font></u>";
        }
        widget::SetWindowText(descrip, text);
        mGameLinks[n - 1] = Attribute(info, "link");
    }

    const TiXmlElement* site = xsell ? xsell->FirstChildElement("sitelink") : nullptr;
    if (site) {
        mSiteLink = Attribute(site, "link");
    } else if (TWindow* gamesite = GetChildWindow("gamesite", -1)) {
        gamesite->SetFlag(kVisible, false);
    }

    if (const TiXmlElement* centre = xsell ? xsell->FirstChildElement("centertext") : nullptr) {
        widget::SetWindowText(GetChildWindow("centertext1", -1), Attribute(centre, "text1"));
        widget::SetWindowText(GetChildWindow("centertext2", -1), Attribute(centre, "text2"));
    }

    // Hides what the description did not fill: after two games this starts at descrip3. The loop
    // runs one number past the last slot, and names without a child are skipped.
    for (int n = games + 1; n <= kGameSlots + 1; ++n) {
        if (TWindow* w = GetChildWindow(str::getFormatted("descrip%d", n), -1))
            w->SetFlag(kVisible, false);
        if (TWindow* w = GetChildWindow(str::getFormatted("xsellbutton%d", n), -1))
            w->SetFlag(kVisible, false);
    }

    std::vector<str> placed;
    for (int n = 1; n <= kGameSlots; ++n)
        placed.push_back(str::getFormatted("xsellbutton%d", n));
    placed.push_back("sitelogo");
    placed.push_back("corvanelogo");
    placed.push_back("gamesite");
    for (const str& name : placed) {
        TWindow* w = GetChildWindow(name, -1);
        if (!w)
            continue;
        TRect r = w->GetWindowRect();
        // The rectangle is in screen coordinates; with automatic expansion both corners are
        // converted to the parent's before the new position is worked out.
        if (mAutoExpand && w->GetParent()) {
            TPoint a(r.left, r.top), b(r.right, r.bottom);
            w->GetParent()->ScreenToClient(&a);
            w->GetParent()->ScreenToClient(&b);
            r = TRect(a.x, a.y, b.x, b.y);
        }
        // Moves the window back by half its size, so its old top left corner becomes its centre: a
        // window from 100 to 140 goes to 80.
        w->SetWindowPos(r.left - (r.right - r.left) / 2, r.top - (r.bottom - r.top) / 2);
    }
}

} // namespace ZI50
