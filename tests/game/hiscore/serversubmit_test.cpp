// The score submission window: the submit button that follows the typed
// names, the script's starting values (set as values, never as Lua source,
// and never the password), anonymous and account submissions against the
// scripted service, failures shown in place, and the dialog's end.
#include "cv/message.h"
#include "cv/widgetapi.h"
#include "hiscore_fixture.h"
#include "serversubmit.h"

using namespace ZI50;
using hiscoretest::HiscoreWorld;

namespace {

// Opens a small dialog built from Lua, drives its TServerSubmit window, and checks what the player
// and the service would see. A test opens the dialog with Open(), sends messages or calls the Lua
// global SubmitToServer, and lets Settle() run the submission to its end. Only then does it read
// the outcome, which is spread over the widgets, Lua globals, the preferences and the requests the
// test server recorded. Scores are logged through the shared settings object beforehand, so that
// there is something to submit.
const char* const kSubmitDialog =
    "function SwitchModes(on) switched = on end "
    "MakeDialog{ SubmitWindow{ name = 'submit', x = 0, y = 0, w = 560, h = 500,"
    "  TextEdit{ name = 'nameedit', x = 20, y = 20, w = 300, h = 40, label = '', length = 30 },"
    "  TextEdit{ name = 'accountedit', x = 20, y = 80, w = 300, h = 40, label = '', length = 30 },"
    "  Window{ name = 'submittoserver', x = 20, y = 300, w = 100, h = 40 },"
    "  Text{ name = 'submiterror', x = 20, y = 200, w = 400, h = 60, label = '#' },"
    "  Text{ name = 'submitconnect', x = 20, y = 200, w = 400, h = 60, label = '#' },"
    "  Window{ name = 'submiterrorok', x = 20, y = 400, w = 100, h = 40 } } }";

class ServerSubmit : public HiscoreWorld
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the next line already uses its world.
        HiscoreWorld::SetUp();
        TServerSubmit::Register(&world->manager());
    }
    // Gives null when the child named "submit" is not a TServerSubmit. The error text and its
    // button are hidden here, so a test that later finds them visible knows the window itself
    // showed them.
    TServerSubmit* Open()
    {
        world->OpenDialog("submit", kSubmitDialog);
        TServerSubmit* w = TWindow::GetCast<TServerSubmit>(world->Child("submit"));
        if (w) {
            w->GetChildWindow("submiterror", -1)->SetFlag(TWindow::kVisible, false);
            w->GetChildWindow("submiterrorok", -1)->SetFlag(TWindow::kVisible, false);
        }
        return w;
    }
    // Setting the text and telling the window are two steps: the change message is built by hand,
    // and the window must report it as handled.
    void Type(TServerSubmit* w, const char* field, const char* text)
    {
        cvTextOf(w->GetChildWindow(field, -1))->SetText(text);
        TMessage changed(TMessage::kTextEditChanged, field, w);
        EXPECT_TRUE(w->OnMessage(&changed));
    }
    // Polls as the window's task does; true when the task ended.
    bool Settle(TServerSubmit* w)
    {
        // Starts as true and is overwritten at each poll, so if polling stops while the task still
        // runs, Settle() returns false.
        bool running = true;
        PollWhile([&] { return running = w->OnTaskAnimate(); });
        return !running;
    }
    // Reads the latest request, so at least one must have been recorded. The cipher is run twice:
    // first without a buffer, only to learn the size, then into a string of that size.
    std::string Payload()
    {
        std::string text = httptest::FormValue(server->requests().back().body, "score");
        TEncrypt cipher("QWERTYUIOPAS");
        unsigned size = cipher.DecryptBinary(text.data(), (unsigned)text.size(), nullptr, 0, true);
        std::string out(size, '\0');
        if (size)
            cipher.DecryptBinary(text.data(), (unsigned)text.size(), &out[0], size, true);
        return out;
    }
};

} // namespace

TEST_F(ServerSubmit, TheSubmitButtonFollowsTheTypedNames)
{
    TServerSubmit* w = Open();
    ASSERT_TRUE(w);
    // The steps build on each other, since the fields keep their text: "Ann" shows the button,
    // clearing it hides the button again, and only then is the account tried alone, which proves
    // that either field is enough.
    struct Step {
        const char* field;
        const char* text;
        bool shown;
    } steps[] = {
        {"nameedit", "Ann", true}, {"nameedit", "", false}, {"accountedit", "acct", true}, {"accountedit", "", false},
    };
    for (const Step& s : steps) {
        Type(w, s.field, s.text);
        EXPECT_EQ(Visible("submittoserver"), s.shown) << s.field << "=" << s.text;
    }
    // A message the window has no use for must come back unhandled.
    TMessage other(TMessage::kButtonPress, "x", w);
    EXPECT_FALSE(w->OnMessage(&other));
}

TEST_F(ServerSubmit, StartingValuesAreValuesAndNeverThePassword)
{
    settings->LogHighScore(4321, false, false, false, 0);
    TServerSubmit* w = Open();
    ASSERT_TRUE(w);
    // The global is cleared first, so the 4321 read below can only come from this call. The
    // function returns an empty string and delivers its values as globals.
    world->Lua("gEligibleScore = nil text = GetLuaServerSubmitSetupVars(false)");
    EXPECT_EQ(world->Str("text"), "");
    // Nothing sent yet: the field starts with the player's own name.
    EXPECT_EQ(world->Str("gNameEdit"), "Ann");
    EXPECT_EQ(world->Str("gAccountEdit"), "");
    EXPECT_FALSE(world->Bool("gRemember"));
    EXPECT_FALSE(world->Bool("gMedalsMode"));
    EXPECT_EQ(world->Num("gEligibleScore"), 4321);

    // An anonymous name is kept for the next dialog, quotes and all.
    world->Lua("SubmitToServer(\"O'Hara ]] --\", '', '', false, false)");
    // The dialog script's own SwitchModes stores its argument here, so a true value shows that the
    // submission called it.
    EXPECT_TRUE(world->Bool("switched"));
    ASSERT_TRUE(Settle(w));
    // Without the reset, the 4321 from the first call would still be there and hide whether medals
    // mode sets a score.
    world->Lua("gEligibleScore = nil GetLuaServerSubmitSetupVars(true)");
    EXPECT_EQ(world->Str("gNameEdit"), "O'Hara ]] --");
    EXPECT_TRUE(world->Bool("gMedalsMode"));
    EXPECT_EQ(world->Str("gEligibleScore"), "<nil>") << "no score in medals mode";

    // A remembered account fills the account, never the password.
    ASSERT_TRUE(Client().SubmitData("acct", "s3cret", true, TCvHiscores::kSubmitScore));
    world->Lua("GetLuaServerSubmitSetupVars(false)");
    EXPECT_EQ(world->Str("gAccountEdit"), "acct");
    EXPECT_EQ(world->Str("gPassEdit"), "");
    EXPECT_TRUE(world->Bool("gRemember"));
}

TEST_F(ServerSubmit, ASentScoreClosesTheDialogWithTheVerdict)
{
    settings->LogHighScore(77, false, false, false, 0);
    struct Case {
        const char* reply;
        const char* verdict;
    } cases[] = {
        {"<hiscore><score rank=\"7\"/></hiscore>", "qualified"},
        {"<hiscore/>", "success"},
    };
    for (const Case& c : cases) {
        Reply("submit", c.reply);
        settings->LogHighScore(78, false, false, false, 0);  // something to send again
        TServerSubmit* w = Open();
        ASSERT_TRUE(w);
        // The result of the previous case is cleared, so a dialog that fails to close cannot pass
        // with an old value.
        world->Lua("result = nil SubmitToServer('Guest', '', '', false, false)");
        ASSERT_TRUE(Settle(w));
        // The verdict is in gReturnValue as soon as the task has ended; the dialog's own result is
        // checked only after the updates below have given it time to close.
        EXPECT_EQ(world->Str("gReturnValue"), c.verdict);
        for (int i = 0; i < 5; ++i)
            world->manager().Update(0.02f);
        EXPECT_EQ(world->Str("result"), c.verdict) << "the dialog closed";
        EXPECT_EQ(settings->GetPrefs()->GetStr(TServerSubmit::kAnonUserName).std_str(), "Guest");
        // Lua's type() gives the string "nil" for a missing global, hence the comparison with
        // "nil" and not with "<nil>", which Str() gives for a global without a value.
        world->Lua("t = type(SubmitToServer)");
        EXPECT_EQ(world->Str("t"), "nil") << "the global goes with the window";
    }
}

TEST_F(ServerSubmit, AFailureStaysOnScreenWithItsMessage)
{
    settings->LogHighScore(77, false, false, false, 0);
    Reply("submit", "<hiscore><message>Name taken</message></hiscore>");
    TServerSubmit* w = Open();
    world->Lua("SubmitToServer('Taken', '', '', false, false)");
    ASSERT_TRUE(Settle(w));
    EXPECT_TRUE(Visible("submiterror"));
    EXPECT_EQ(cvTextOf(world->Child("submiterror"))->GetText(), str("Name taken"));
    // Both texts occupy the same rectangle in the dialog, so the connecting text has to go when
    // the error appears.
    EXPECT_FALSE(Visible("submitconnect"));
    EXPECT_TRUE(Visible("submiterrorok"));
    EXPECT_EQ(world->Child("submit"), w) << "the dialog stays open";

    // A name the service cannot take is refused at once, with a reason.
    size_t before = Requests();
    // The doubled backslashes leave the decimal escapes to Lua, which turns 195 and 188 into the
    // two UTF-8 bytes of one non-ASCII letter.
    world->Lua("SubmitToServer('Z\\195\\188rich', '', '', false, false)");
    // The task ends even though no request goes out, so the unchanged request count is checked
    // after the attempt is really over.
    ASSERT_TRUE(Settle(w));
    EXPECT_EQ(Requests(), before);
    EXPECT_EQ(cvTextOf(world->Child("submiterror"))->GetText(), str("submit_badname"));
}

TEST_F(ServerSubmit, ARememberedAccountSendsItsStoredPassword)
{
    settings->LogHighScore(55, false, false, false, 0);
    ASSERT_TRUE(Client().SubmitData("acct", "s3cret", true, TCvHiscores::kSubmitScore));
    // The first submission must be finished before the next one starts; otherwise the client would
    // still be busy with it.
    PollWhile([&] { return Client().GetServerRequestStatus(nullptr, nullptr) == TCvHiscores::kBusy; });
    settings->LogHighScore(66, false, false, false, 0);
    TServerSubmit* w = Open();
    // The password argument is empty, so the password found in the payload must come from what the
    // client stored.
    world->Lua("SubmitToServer('', 'acct', '', true, false)");
    ASSERT_TRUE(Settle(w));
    EXPECT_NE(Payload().find("password=\"s3cret\""), std::string::npos) << Payload();
    // Another account does not get it.
    settings->LogHighScore(67, false, false, false, 0);
    w = Open();
    world->Lua("SubmitToServer('', 'other', '', true, false)");
    ASSERT_TRUE(Settle(w));
    // Searches for the bare word, so even an empty password attribute would fail the test.
    EXPECT_EQ(Payload().find("password"), std::string::npos) << Payload();
}
