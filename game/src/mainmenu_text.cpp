// TMainMenu: the welcome texts and the tell-a-friend mail. Player names are
// escaped before they reach the markup, so a name prints as typed.
#include "mainmenu.h"

#include "cv/platform.h"
#include "cv/richtext.h"
#include "cv/stringtable.h"
#include "cv/widgetapi.h"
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

void SetTextOf(TWindow* menu, const char* name, const str& text)
{
    if (TTextApi* window = cvTextOf(menu->GetChildWindow(name, -1)))
        window->SetText(text);
}

} // namespace

void TMainMenu::SetWelcomeName()
{
    TSettings* settings = TSettings::GetInstance();
    if (settings && settings->GetNumUsers() > 0) {
        str size = str::getFormatted("%d", kScaled(24));
        str name = cvEscapeMarkup(settings->GetCurrentUserName());
        str a = str("<outline color=\"f8eb00\" size=") + size +
                str("><font color=\"5e2301\">Welcome </font><font color=\"5e2301\">") + name +
                str("</font></outline>");
        str b = str("<outline color=\"5e2301\" size=") + size +
                str("><font color=\"f8ece0\">Welcome </font><font color=\"f8eb00\">") + name +
                str("</font></outline>");
        SetTextOf(this, "welcome1", b);
        SetTextOf(this, "welcome2", a);
        SetTextOf(this, "welcome3", b);
    } else {
        static const char* const kDisabled[] = {"welcome1", "welcome2", "welcome3", "changeplayer"};
        for (const char* name : kDisabled)
            if (TWindow* w = GetChildWindow(name, -1))
                w->SetFlag(kEnabled, false);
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
    return str("mailto:") + str("?subject=") + subject + str("&body=") + str("<html><body>") + body +
           str("</body></html>");
}

void TMainMenu::OpenTellAFriend()
{
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->OpenBrowser(TellAFriendLink(platform->GetStringTable()));
}
