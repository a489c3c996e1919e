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

str StringOf(const char* label)
{
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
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
              str("<outline color=\"000000\" size=1>") + StringOf("copyright") + str("</outline>"));
}

str TMainMenu::TellAFriendLink()
{
    str subject = StringOf("tellafriendsubject");
    str body = StringOf("tellafriendbody");
    body.replace("IMAGE_URL", StringOf("tellafriendimage"));
    str full = StringOf("tellafriendurl0");
    body.replace("FULL_VERSION_URL", full);
    body.replace("FULL_VERSION_URL", full);
    body.replace("LITE_VERSION_URL", StringOf("tellafriendurl1"));
    return str("mailto:") + str("?subject=") + subject + str("&body=") + str("<html><body>") + body +
           str("</body></html>");
}

void TMainMenu::OpenTellAFriend()
{
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->OpenBrowser(TellAFriendLink());
}
