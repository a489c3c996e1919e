// TServerSubmit: the submit button that follows the typed names, the
// submission, its polling, and the dialog's end.
#include "serversubmit.h"

#include "cv/cvhiscores.h"
#include "cv/dbg.h"
#include "cv/message.h"
#include "cv/modalwindow.h"
#include "cv/platform.h"
#include "cv/prefsdb.h"
#include "cv/richtext.h"
#include "cv/script.h"
#include "cv/stringtable.h"
#include "cv/widgetapi.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "settings.h"

using namespace ZI50;

const char* const TServerSubmit::kAnonUserName = "_anonusername";

namespace {

str ChildText(TWindow* root, const char* name)
{
    // A widget that offers no text interface reads as empty, the same as a field with nothing
    // typed.
    TTextApi* text = cvTextOf(root->GetChildWindow(name, -1));
    return text ? text->GetText() : str();
}

str SubmitText(const char* label)
{
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    // Without a string table the label itself is shown, so a failure still has some text.
    return table ? table->GetString(label) : str(label);
}

TWindowScript* SubmitScript()
{
    TWindowManager* manager = TWindowManager::GetInstance();
    return manager ? manager->GetScript() : nullptr;
}

} // namespace

// mSelf must exist before RegisterLua runs, because the Lua global is bound to a weak copy of it.
// The client pointer is fetched once here and stays null for this window's life if there are no
// settings.
TServerSubmit::TServerSubmit() : mSelf(std::make_shared<TServerSubmit*>(this))
{
    TSettings* settings = TSettings::GetInstance();
    mClient = settings ? settings->GetHiscores() : nullptr;
    RegisterLua();
}

// Reacts only to edits of a text field; other messages return false. The display name or the
// account name is enough to show the button, while a password alone is not.
bool TServerSubmit::OnMessage(TMessage* message)
{
    if (!message || message->GetKind() != TMessage::kTextEditChanged)
        return false;
    str text = ChildText(this, "nameedit");
    if (text.empty())
        text = ChildText(this, "accountedit");
    if (TWindow* button = GetChildWindow("submittoserver", -1)) {
        button->SetFlag(kVisible, !text.empty());
        // A hidden button drops its pressed or hover look.
        if (text.empty())
            button->OnMouseLeave();
    }
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->InvalidateScreen();
    return true;
}

// An account name takes precedence over the display name, which is used only when the account is
// empty. Either way the outcome is not shown here: mRefusal is filled and the polling task reports
// it.
void TServerSubmit::SubmitToServer(const str& name, const str& account, const str& password, bool remember,
                                   bool medals)
{
    const int mode = medals ? TCvHiscores::kSubmitMedals : -1;
    bool sent = false;
    TSettings* settings = TSettings::GetInstance();
    if (mClient && !account.empty()) {
        str pass = password;
        str rememberedName, rememberedPass;
        // The stored password stands in only when none was typed, remembering is on and the stored
        // name matches. With "ann" stored and "bob" typed, the password is sent empty.
        if (pass.empty() && remember && mClient->GetRememberedUserInfo(&rememberedName, &rememberedPass) &&
            rememberedName == account)
            pass = rememberedPass;
        sent = mClient->SubmitData(account, pass, remember, mode);
        mRefusal = sent ? str() : SubmitText(account.is_ascii() ? "submit_nothing" : "submit_badname");
    } else if (mClient) {
        // Saved before sending, so the name is offered again next time even if this submission is
        // refused.
        if (settings && settings->GetPrefs())
            settings->GetPrefs()->SetStr(kAnonUserName, name, TPrefsDB::kCurrentUser, true);
        sent = mClient->SubmitData(name, str(), false, mode);
        mRefusal = sent ? str() : SubmitText(name.is_ascii() ? "submit_nothing" : "submit_badname");
    } else
        mRefusal = SubmitText("submit_nothing");
    // Runs for a refused submission as well: the dialog changes mode first, and the first poll
    // then brings up the error.
    SwitchModes(true);
    StartWindowAnimation(20, TAnimTask::kFromNow);
}

// Turns the waiting dialog into an error display by swapping the connect window for the error text
// and its button. The message is escaped so that any markup characters in it print as plain text.
void TServerSubmit::ShowFailure(const str& message)
{
    if (TWindow* error = GetChildWindow("submiterror", -1)) {
        if (TTextApi* text = cvTextOf(error))
            text->SetText(cvEscapeMarkup(message));
        error->SetFlag(kVisible, true);
    }
    if (TWindow* connect = GetChildWindow("submitconnect", -1))
        connect->SetFlag(kVisible, false);
    if (TWindow* ok = GetChildWindow("submiterrorok", -1))
        ok->SetFlag(kVisible, true);
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->InvalidateScreen();
}

bool TServerSubmit::OnTaskAnimate()
{
    // With no client there is nothing to poll, so the reason stored by SubmitToServer is shown and
    // the task ends.
    if (!mClient) {
        ShowFailure(mRefusal);
        return false;
    }
    str message;
    bool accepted = false;
    int status = mClient->GetServerRequestStatus(&message, &accepted);
    // Returning true keeps the task running for another poll; each false below ends it.
    if (status == TCvHiscores::kBusy)
        return true;
    if (status == TCvHiscores::kFailure) {
        // A submission the client refused carries the reason given here.
        ShowFailure(message.empty() ? mRefusal : message);
        return false;
    }
    // The result must be in gReturnValue before the close message is posted, so that it is already
    // set when the dialog closes.
    if (TWindowScript* script = SubmitScript())
        script->DoLuaString(accepted ? "gReturnValue='qualified'" : "gReturnValue='success'");
    // The dialog closes through the window manager's close message, after
    // this task has returned.
    TWindowManager* manager = TWindowManager::GetInstance();
    // The message carries the dialog's ID, not this window's, since it is the enclosing dialog
    // that has to close.
    if (TModalWindow* modal = FindParentModal())
        if (manager)
            manager->PostWindowMessage(new TMessage(TMessage::kCloseWindow, modal->GetID(), nullptr));
    return false;
}

void TServerSubmit::SwitchModes(bool on)
{
    // Without a window manager or script the call does nothing, and the submission goes on
    // regardless.
    if (TWindowScript* script = SubmitScript())
        script->DoLuaString(on ? "SwitchModes(true)" : "SwitchModes(false)");
}
