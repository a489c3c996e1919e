// TMainMenu: the welcome texts and the tell-a-friend mail. Player names are
// escaped before they reach the markup, so a name prints as typed.
#include "mainmenu.h"

#include "cv/dbg.h"
#include "cv/host.h"
#include "cv/link.h"
#include "cv/platform.h"
#include "cv/richtext.h"
#include "cv/stringtable.h"
#include "cv/textwindow.h"
#include "cv/widgetapi.h"
#include "namefit.h"
#include "settings.h"
#include "toskel/screenscale.h"

using namespace ZI50;

namespace {

TStringTable* Table()
{
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->GetStringTable() : nullptr;
}

str StringOf(const TStringTable* table, const char* label)
{
    return table ? table->GetString(label) : str("#####");
}

TText* TextOf(TWindow* menu, const char* name)
{
    return TWindow::GetCast<TText>(menu->GetChildWindow(name, -1));
}

void SetTextOf(TWindow* menu, const char* name, const str& text)
{
    if (TTextApi* window = cvTextOf(menu->GetChildWindow(name, -1)))
        window->SetText(text);
}

} // namespace

void TMainMenu::SetWelcomeName()
{
    static const char* const kPlayerWindows[] = {"welcome1", "welcome2", "welcome3", "changeplayer"};
    TSettings* settings = TSettings::GetInstance();
    bool players = settings && settings->GetNumUsers() > 0;
    // Without a player they are disabled; once the first player is made on
    // this menu they must answer again (the menu is not built anew for it).
    for (const char* name : kPlayerWindows)
        if (TWindow* w = GetChildWindow(name, -1))
            w->SetFlag(kEnabled, players);
    if (players) {
        str size = str::getFormatted("%d", kScaled(24));
        str name = settings->GetCurrentUserName();
        auto a = [&size](const str& shown) {
            return str("<outline color=\"f8eb00\" size=") + size +
                   str("><font color=\"5e2301\">Welcome </font><font color=\"5e2301\">") + cvEscapeMarkup(shown) +
                   str("</font></outline>");
        };
        auto b = [&size](const str& shown) {
            return str("<outline color=\"5e2301\" size=") + size +
                   str("><font color=\"f8ece0\">Welcome </font><font color=\"f8eb00\">") + cvEscapeMarkup(shown) +
                   str("</font></outline>");
        };
        // A long name gets smaller type, then is cut, to stay on the sign.
        FitNameToBox(TextOf(this, "welcome1"), name, b);
        FitNameToBox(TextOf(this, "welcome2"), name, a);
        FitNameToBox(TextOf(this, "welcome3"), name, b);
    }
    SetTextOf(this, "copyright",
              str("<outline color=\"000000\" size=1>") + StringOf(Table(), "copyright") + str("</outline>"));
}

str TMainMenu::TellAFriendLink(const TStringTable* table)
{
    str subject = StringOf(table, "tellafriendsubject");
    str body = StringOf(table, "tellafriendbody");
    body.replace("IMAGE_URL", StringOf(table, "tellafriendimage"));
    str full = StringOf(table, "tellafriendurl0");
    body.replace("FULL_VERSION_URL", full);
    body.replace("FULL_VERSION_URL", full);
    // The second link of the body.
    body.replace("LITE_VERSION_URL", StringOf(table, "tellafriendurl1"));
    // Each field is percent-escaped on its own: escaping the whole link could
    // not tell an "&" of the text from the one between the fields.
    return str("mailto:") + str("?subject=") + cvEscapeMailField(subject) + str("&body=") +
           cvEscapeMailField(str("<html><body>") + body + str("</body></html>"));
}

bool TMainMenu::OpenTellAFriend()
{
    TPlatform* platform = TPlatform::GetInstance();
    if (!platform)
        return false;
    // Without a mail program the link would go nowhere: the caller says so.
    if (!cvHostCanOpenMail()) {
        cvWriteDbg("Warning: tell a friend: no mail program to open the mail with");
        return false;
    }
    platform->OpenBrowser(TellAFriendLink(platform->GetStringTable()));
    return true;
}
