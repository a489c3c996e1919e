// TServerSubmit: the window of the dialog that sends the player's best score,
// or the player's medals, to the online high-score service ("SubmitWindow").
// The player types a display name (an anonymous submission) or an account
// name with a password, optionally remembered. The submission script lays
// out the dialog and defines SwitchModes; this window gives the script its
// starting values, shows the submit button only while something is typed,
// starts the request, polls it every 20 ms, shows a failure in place, and on
// success closes the dialog with gReturnValue 'qualified' or 'success'.
// A remembered password never reaches Lua: the script gets gPassEdit = ''
// and gRemember = true, and a submission with the remembered account and an
// empty password uses the stored one.
// Depends on cv/window.h; the settings, the client and the widgets in the .cpp.
#pragma once
#include "cv/str.h"
#include "cv/window.h"
#include <memory>

struct lua_State;

namespace ZI50 {
class TCvHiscores;
class TWindowManager;
}

class TServerSubmit : public ZI50::TWindow
{
    CV_WINDOW_DYNAMIC(TServerSubmit, ZI50::TWindow)
public:
    // The player's last anonymous display name (per player).
    static const char* const kAnonUserName;  // "_anonusername"

    // Registers "SubmitWindow" and the Lua function GetLuaServerSubmitSetupVars.
    static void Register(ZI50::TWindowManager* manager);

    TServerSubmit();
    ~TServerSubmit() override;

    bool OnMessage(ZI50::TMessage* message) override;
    bool OnTaskAnimate() override;

    void SubmitToServer(const ZI50::str& name, const ZI50::str& account, const ZI50::str& password,
                        bool remember, bool medals);
    // Sets the script's starting values as Lua globals of L: gNameEdit,
    // gAccountEdit, gPassEdit (always ''), gRemember, gMedalsMode and, for a
    // score, gEligibleScore. Values travel as Lua strings, never as source.
    static void SetLuaSetupVars(lua_State* L, bool medals);
    // Runs the script's SwitchModes(on).
    void SwitchModes(bool on);

private:
    void RegisterLua();
    void ShowFailure(const ZI50::str& message);

    ZI50::TCvHiscores* mClient = nullptr;
    ZI50::str mRefusal;  // why the client sent nothing ("" when it sent)
    std::shared_ptr<TServerSubmit*> mSelf;  // the Lua global holds it weakly
};
